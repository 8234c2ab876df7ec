// Whole-file writes on a full file system: each writer fails and leaves the old file as it was.
#include "platform/grid.h"
#include "platform/profile.h"
#include "platform/save_file.h"
#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace platform;

namespace {
using Writer = std::function<bool(const QString& path)>;

// The marker differs from the old content of each row, so a file lost during the failed write
// fails the comparison.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}
} // namespace

// Lets a Writer travel through the test table, which stores its columns by meta type. The macro
// has to stand outside all namespaces.
Q_DECLARE_METATYPE(Writer)

class SaveFileTest : public QObject {
    Q_OBJECT
  private slots:
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<Writer>("write");
        // Larger than Qt's write buffer too, so that write() itself meets the full disk.
        const QByteArray big(256 * 1024, 'b');
        QTest::newRow("small file") << QByteArray("old content\n")
                                    << Writer([](const QString& p) { return saveFileAtomically(p, "new"); });
        // big is captured by value because the writer runs after this function has returned; a
        // reference to it would dangle.
        QTest::newRow("large file") << QByteArray("old content\n")
                                    << Writer([big](const QString& p) { return saveFileAtomically(p, big); });
        QTest::newRow("profile entry")
            << QByteArray("[Gateway]\nWSAdresi=http://gw.example/Service1.asmx\n[Sender]\nName=Eski\n")
            << Writer([](const QString& p) {
                   return profile::writeString(QStringLiteral("Sender"), QStringLiteral("Name"),
                                               QStringLiteral("Yeni"), p);
               });
        QTest::newRow("grid") << QByteArray("VelontraGrid 1\n0 4\n\t\t\t\t\nend\n")
                              << Writer([](const QString& p) {
                                     Grid g;
                                     g.setMaxCols(4);
                                     g.setMaxRows(2);
                                     g.setRowTexts(1, {"01.02.2027", "10:00:00", "Toplantı", "05321112233"});
                                     return g.saveToFile(p);
                                 });
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(QByteArray, old);
        QFETCH(Writer, write);
        QTemporaryDir dir;
        // Declared after dir and so destroyed before it, while the folder still exists.
        SmallFileSystem disk(dir.path());
        if (!disk.mounted()) QSKIP(qPrintable(disk.why()));
        const QString path = dir.filePath(QStringLiteral("file.ini"));
        {
            // The inner block closes f, which flushes the old content before fill() takes the
            // remaining space.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        QVERIFY(disk.fill());
        QVERIFY(!write(path));
        QCOMPARE(read(path), old);
        // Nothing left behind of the attempt.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral(".filler"), QStringLiteral("file.ini")}));

        // With space available again the same writer has to succeed, which shows that the full
        // disk caused the failure above and not the writer's own input.
        disk.unfill();
        QVERIFY(write(path));
        QVERIFY(read(path) != old);
    }

    void reasonIsGiven() {
        QTemporaryDir dir;
        QString why;
        // The parent folders do not exist, so no file can be made. The writers above leave the
        // third argument out: the reason is optional.
        QVERIFY(!saveFileAtomically(dir.filePath(QStringLiteral("no/such/folder/file")), "x", &why));
        QVERIFY(!why.isEmpty());
    }
};

QTEST_MAIN(SaveFileTest)
#include "save_file_test.moc"
