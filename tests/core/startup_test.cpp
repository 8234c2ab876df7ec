// Start-up: the database made from the template, its upgrade, and the loading of the settings.
#include "core/ayarlar.h"
#include "core/module1.h"
#include "core/password_hash.h"
#include "core/startup.h"
#include "demo_account.h"
#include "platform/database.h"
#include "platform/instance_guard.h"
#include "support/temp_folder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace platform;
using namespace core;

namespace {
// Runs statements straight on a database file, outside the program's own layer.
void rawExec(const QString& path, const QStringList& statements) {
    Database db;
    QVERIFY2(db.open(path), qPrintable(db.lastError()));
    for (const QString& s : statements)
        QVERIFY2(db.exec(s), qPrintable(db.lastError()));
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList upperTables(Database& db) {
    QStringList t;
    for (const QString& n : db.tableNames())
        t << n.toUpper();
    return t;
}
} // namespace

class StartupTest : public QObject {
    Q_OBJECT

    struct Fixture {
        TempProgramFolder folder;
        Ayarlar a;
        Fixture() {
            a.Uygulama_Yolu = folder.path();
            a.IlkSifre = QStringLiteral("Başla123");
        }
        QString mdb() const { return folder.file(QStringLiteral("startup.mdb")); }
        QString mdx() const { return folder.file(QStringLiteral("startup.mdx")); }
        // A database that has been through its first start already.
        void upgraded() {
            QVERIFY(folder.copyTemplate());
            QVERIFY(Veritabani_Ac(a));
            QVERIFY(Veritabani_Kapat(a));
            a = Ayarlar();
            a.Uygulama_Yolu = folder.path();
        }
    };

  private slots:
    void firstStartCopiesAndUpgradesOnce() {
        Fixture f;
        QVERIFY(f.folder.copyTemplate());
        QVERIFY(Veritabani_Ac(f.a));
        QVERIFY(QFile::exists(f.mdb()));
        QVERIFY(f.a.Veritabani && f.a.Veritabani->isOpen());
        const QStringList tables = upperTables(*f.a.Veritabani);
        QVERIFY(tables.contains("GRUP"));
        QVERIFY(tables.contains("GRUPUSER"));
        const QStringList cols = f.a.Veritabani->columnNames("SabitBilgiler");
        QVERIFY(cols.contains("Paket"));
        QVERIFY(cols.contains("Password"));
        // The template's settings: Turkish numbers and the simulator's demo account.
        QCOMPARE(f.a.GSMNo_Hane, 7);
        QCOMPARE(f.a.GSMKodu_Hane, 3);
        QCOMPARE(f.a.Ulke_Kodu, 90);
        QCOMPARE(f.a.SMS_Kullanici, QString::fromLatin1(gateway::gateway_demo::User));
        QCOMPARE(f.a.SMS_Sifre, QString::fromLatin1(gateway::gateway_demo::Password));
        QCOMPARE(f.a.Paket_Miktari, 100); // Paket default
        const QString hash = f.a.Veritabani->scalar("SELECT Password FROM SabitBilgiler")->toString();
        QVERIFY(Sifre_Dogrula("başla123", hash));
        QVERIFY(!hash.contains("123"));

        // An auto number works in the new tables.
        QVERIFY(f.a.Veritabani->exec("INSERT INTO Grup (Grup) VALUES (?)", {"Aile"}));
        QVERIFY(f.a.Veritabani->lastInsertId() > 0);

        // The second start finds Grup and leaves the password alone.
        QVERIFY(f.a.Veritabani->exec("UPDATE SabitBilgiler SET Password = 'x'"));
        QVERIFY(Veritabani_Kapat(f.a));
        QVERIFY(!f.a.Veritabani);
        QVERIFY(Veritabani_Ac(f.a));
        QCOMPARE(f.a.Veritabani->scalar("SELECT Password FROM SabitBilgiler")->toString(),
                 QStringLiteral("x"));
        QCOMPARE(f.a.Veritabani->scalar("SELECT count(*) FROM Grup")->toInt(), 1);
    }

    void tableGrupInAnyCaseMeansNoUpgrade() {
        Fixture f;
        QVERIFY(f.folder.copyTemplate());
        rawExec(f.mdx(), {"CREATE TABLE grup (x INTEGER)"});
        QVERIFY(Veritabani_Ac(f.a));
        QVERIFY(!upperTables(*f.a.Veritabani).contains("GRUPUSER"));
        QVERIFY(!f.a.Veritabani->columnNames("SabitBilgiler").contains("Password"));
        QCOMPARE(f.a.Paket_Miktari, 100); // no Paket column reads as empty
    }

    void upgradeWritesInitialPasswordIntoEveryRow_data() {
        QTest::addColumn<int>("extraRows");
        QTest::addColumn<bool>("emptyTable");
        QTest::newRow("one row") << 0 << false;
        QTest::newRow("three rows") << 2 << false;
        QTest::newRow("no row") << 0 << true;
    }
    void upgradeWritesInitialPasswordIntoEveryRow() {
        QFETCH(int, extraRows);
        QFETCH(bool, emptyTable);
        Fixture f;
        QVERIFY(f.folder.copyTemplate());
        QStringList sql;
        if (emptyTable) sql << "DELETE FROM SabitBilgiler";
        for (int i = 0; i < extraRows; ++i)
            sql << "INSERT INTO SabitBilgiler VALUES ('', '', 1, 1, 1)";
        if (!sql.isEmpty()) rawExec(f.mdx(), sql);
        QVERIFY(Veritabani_Ac(f.a));
        auto q = f.a.Veritabani->select("SELECT Password FROM SabitBilgiler");
        QVERIFY(q);
        int rows = 0;
        while (q->next()) {
            ++rows;
            QVERIFY(Sifre_Dogrula(f.a.IlkSifre, q->value(0).toString()));
        }
        QCOMPARE(rows, emptyTable ? 0 : 1 + extraRows);
    }

    void loadedValues_data() {
        QTest::addColumn<QString>("update"); // SET clause applied after the first start
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("paket");
        QTest::addColumn<int>("gsmNo");
        QTest::newRow("Paket null") << "Paket = NULL" << true << 100 << 7;
        QTest::newRow("Paket 0") << "Paket = 0" << true << 100 << 7;
        QTest::newRow("Paket empty") << "Paket = ''" << true << 100 << 7;
        QTest::newRow("Paket text") << "Paket = 'abc'" << true << 100 << 7;
        QTest::newRow("Paket -5") << "Paket = -5" << true << -5 << 7;
        QTest::newRow("Paket 2.5 to even") << "Paket = 2.5" << true << 2 << 7;
        QTest::newRow("Paket beyond 32 bits") << "Paket = 3000000000" << false << 0 << 0;
        QTest::newRow("digits 255") << "S_GSMNo = 255" << true << 100 << 255;
        QTest::newRow("digits 0") << "S_GSMNo = 0" << true << 100 << 0;
        QTest::newRow("digits as text") << "S_GSMNo = ' 8x'" << true << 100 << 8;
        QTest::newRow("digits 256") << "S_GSMNo = 256" << false << 0 << 0;
        QTest::newRow("digits -1") << "S_GSMNo = -1" << false << 0 << 0;
        QTest::newRow("operator 256") << "S_GSMPrefix = 256" << false << 0 << 0;
        QTest::newRow("country -1") << "S_UlkeKodu = -1" << false << 0 << 0;
        QTest::newRow("digits 255.5 rounds to 256") << "S_GSMNo = 255.5" << false << 0 << 0;
        QTest::newRow("digits 254.5 rounds to 254") << "S_GSMNo = 254.5" << true << 100 << 254;
    }
    void loadedValues() {
        QFETCH(QString, update);
        QFETCH(bool, opens);
        QFETCH(int, paket);
        QFETCH(int, gsmNo);
        Fixture f;
        f.upgraded();
        rawExec(f.mdb(), {"UPDATE SabitBilgiler SET " + update});
        QCOMPARE(Veritabani_Ac(f.a), opens);
        if (!opens) return;
        QCOMPARE(f.a.Paket_Miktari, paket);
        QCOMPARE(int(f.a.GSMNo_Hane), gsmNo);
    }

    void noSettingsRowLoadsNothing() {
        Fixture f;
        f.upgraded();
        rawExec(f.mdb(), {"DELETE FROM SabitBilgiler"});
        QVERIFY(INI_Islem("WRITE", f.folder.file("sms.ini"), "Sender", "Name", "Firma").isEmpty());
        QVERIFY(Veritabani_Ac(f.a));
        QCOMPARE(f.a.SMS_Kullanici, QString());
        QCOMPARE(f.a.SMS_Sifre, QString());
        QCOMPARE(f.a.Gonderen_Adi, QString());
        QCOMPARE(f.a.Paket_Miktari, 0);
        QCOMPARE(int(f.a.GSMNo_Hane), 0);
        QCOMPARE(int(f.a.GSMKodu_Hane), 0);
        QCOMPARE(int(f.a.Ulke_Kodu), 0);
    }

    void senderNameFromIni() {
        Fixture f;
        f.upgraded();
        QVERIFY(Veritabani_Ac(f.a));
        QCOMPARE(f.a.Gonderen_Adi, QString()); // no sms.ini
        Veritabani_Kapat(f.a);
        INI_Islem("WRITE", f.folder.file("sms.ini"), "Sender", "Name", "Çiçek Ltd");
        QVERIFY(Veritabani_Ac(f.a));
        QCOMPARE(f.a.Gonderen_Adi, QStringLiteral("Çiçek Ltd"));
    }

    void missingFilesFail() {
        Fixture f; // neither startup.mdb nor startup.mdx
        QVERIFY(!Veritabani_Ac(f.a));
        QVERIFY(!QFile::exists(f.mdb()));
        QVERIFY(!Veritabani_Kapat(f.a));
    }

    void damagedDatabaseFails() {
        Fixture f;
        QFile out(f.mdb());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(4096, 'x'));
        out.close();
        QVERIFY(!Veritabani_Ac(f.a));
        QCOMPARE(QFile(f.mdb()).size(), 4096); // left as found
    }

    void credentialWithBlanksAtItsEndsIsUnscrambledWhole() {
        Fixture f;
        f.upgraded();
        const QString user = Kullanici_Crypt(QStringLiteral("  ali "));
        const QString pass = Kullanici_Crypt(QStringLiteral("şifre "));
        rawExec(f.mdb(), {QStringLiteral("UPDATE SabitBilgiler SET S_SMSUser = '%1', S_SMSPass = '%2'")
                              .arg(QString(user).replace("'", "''"), QString(pass).replace("'", "''"))});
        QVERIFY(Veritabani_Ac(f.a));
        QCOMPARE(f.a.SMS_Kullanici, QStringLiteral("  ali "));
        QCOMPARE(f.a.SMS_Sifre, QStringLiteral("şifre "));
    }

    void credentialThatCannotBeUnscrambledFails() {
        Fixture f;
        f.upgraded();
        // A stored code near 255 leaves the code page once the shift is added.
        rawExec(f.mdb(), {QStringLiteral("UPDATE SabitBilgiler SET S_SMSUser = 'ÿÿÿ'")});
        QVERIFY(!Veritabani_Ac(f.a));
    }

    void failedUpgradeLeavesTheFileUnchanged() {
        Fixture f;
        QVERIFY(f.folder.copyTemplate());
        // A template that already has Paket makes the upgrade fail after Grup and GrupUser.
        rawExec(f.mdx(), {"ALTER TABLE SabitBilgiler ADD COLUMN Paket INTEGER"});
        QVERIFY(!Veritabani_Ac(f.a));
        Veritabani_Kapat(f.a);
        const QByteArray before = fileHash(f.mdb());
        QVERIFY(!before.isEmpty());
        QVERIFY(!Veritabani_Ac(f.a)); // tried again, fails again
        Veritabani_Kapat(f.a);
        QCOMPARE(fileHash(f.mdb()), before);
        Database db;
        QVERIFY(db.open(f.mdb()));
        QVERIFY(!upperTables(db).contains("GRUP"));
        QVERIFY(!db.columnNames("SabitBilgiler").contains("Password"));
    }

    void secondInstanceEndsBeforeTouchingAnyFile() {
        TempProgramFolder folder;
        const QString exe = folder.file("velontra");
        QVERIFY(QFile::copy(QStringLiteral(VELONTRA_BUILD_DIR "/velontra"), exe));
        QVERIFY(folder.copyTemplate());
        InstanceGuard first(folder.path());
        QVERIFY(first.acquire());
        QProcess p;
        p.setProcessEnvironment([] {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            return env;
        }());
        p.start(exe, {});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(folder.file("startup.mdb")));
        QVERIFY(!QFile::exists(folder.file("sms.ini")));
        InstanceGuard second(folder.path());
        QVERIFY(!second.acquire());
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
