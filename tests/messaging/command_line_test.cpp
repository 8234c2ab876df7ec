// The command-line split into recipients and message.
#include "messaging/send_preparation.h"
#include "platform/program.h"

#include <QTest>

using namespace platform;
using namespace messaging;

// Checks how a line is cut at the ® mark. With two or more marks, the text before the first is
// dropped, the text between the first two gives the recipients, and the rest is the message. With
// fewer, the whole line is the message and there are no recipients. split_data() feeds split(),
// while argumentsJoined() also covers the step from the argument list to the line.
class CommandLineTest : public QObject {
    Q_OBJECT
  private slots:
    void split_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("gsmNo");
        QTest::addColumn<QString>("mesaj");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("no mark") << "Merhaba dünya"
                                 << ""
                                 << "Merhaba dünya";
        // One mark cuts nothing: the number and the mark itself stay in the message.
        QTest::newRow("one mark") << "0532®Merhaba"
                                  << ""
                                  << "0532®Merhaba";
        QTest::newRow("two marks") << "x®05321112233,05334445566®Merhaba"
                                   << "05321112233,05334445566"
                                   << "Merhaba";
        QTest::newRow("side by side") << "x®®Merhaba"
                                      << ""
                                      << "Merhaba";
        QTest::newRow("marks only") << "®®"
                                    << ""
                                    << "";
        // Only the first two marks divide; the two after them are kept as part of the message.
        QTest::newRow("further marks in message") << "ilk®0532®Mer®haba®"
                                                  << "0532"
                                                  << "Mer®haba®";
        QTest::newRow("nothing after second") << "®0532 111®"
                                              << "0532 111"
                                              << "";
    }
    void split() {
        QFETCH(QString, line);
        QFETCH(QString, gsmNo);
        QFETCH(QString, mesaj);
        const KomutSatiri k = splitCommandLine(line);
        QCOMPARE(k.gsmNo, gsmNo);
        QCOMPARE(k.mesaj, mesaj);
    }

    // The program's arguments reach the split joined by single blanks.
    void argumentsJoined() {
        // From the second argument on, the line reads "®0532 111®Merhaba dünya". Text before the
        // first mark is dropped, so the program's path could not show up in either part.
        const QString line = commandLineText({QStringLiteral("/opt/velontra"), QStringLiteral("®0532"),
                                              QStringLiteral("111®Merhaba"), QStringLiteral("dünya")});
        const KomutSatiri k = splitCommandLine(line);
        QCOMPARE(k.gsmNo, QStringLiteral("0532 111"));
        QCOMPARE(k.mesaj, QStringLiteral("Merhaba dünya"));
    }
};

// The split works on plain text, so no application object is created.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
