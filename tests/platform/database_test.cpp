// The database layer: opening, table definitions, parameters and the table recordset.
#include "platform/database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

// The tests share one temporary directory, removed with the object, but each opens a file name of
// its own, so none depends on what another left behind.
class DatabaseTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Needed because open() refuses a file that does not exist. The QFile closes as it goes out of
    // scope, before the caller opens the path.
    QString freshFile(const QString& name) {
        const QString p = dir.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly); // an empty file is a valid, empty SQLite database
        return p;
    }

  private slots:
    void refusesMissingAndForeignFiles() {
        Database db;
        QVERIFY(!db.open(dir.filePath("none.mdb")));
        // SQLite by default creates a missing file on opening; a mistyped path must not leave an
        // empty database behind.
        QVERIFY(!QFile::exists(dir.filePath("none.mdb")));
        const QString junk = dir.filePath("junk.mdb");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database, just some text that is long enough to have a header");
        // Closing writes out the buffered text. Without it open() could find an empty file, which
        // is a valid database.
        f.close();
        QVERIFY(!db.open(junk));
        QVERIFY(!db.isOpen());
        // After a failed open, a statement has to fail by its return value.
        QVERIFY(!db.exec("SELECT 1"));
    }

    void tablesColumnsAndParameters() {
        Database db;
        QVERIFY(db.open(freshFile("a.mdb")));
        using T = Database::Type;
        QVERIFY(db.createTable("Kisi", {{"KayitID", T::Long, 0, true, {}}, {"Ad", T::Text, 30, false, {}}}));
        // The last value is the default: the row inserted below names no Paket and reads back 100.
        QVERIFY(db.addColumn("Kisi", {"Paket", T::Long, 0, false, 100}));
        QVERIFY(!db.addColumn("Kisi", {"Paket", T::Long, 0, false, {}})); // already there
        QVERIFY(db.tableNames().contains("Kisi"));
        // SQLite makes this table once some table uses AUTOINCREMENT, so it also shows that
        // KayitID got it.
        QVERIFY(db.tableNames().contains("sqlite_sequence")); // system tables are listed too
        QCOMPARE(db.columnNames("Kisi"), QStringList({"KayitID", "Ad", "Paket"}));

        // Text goes in as a parameter, never as SQL.
        const QString evil = "x'); DROP TABLE Kisi; --";
        QVERIFY(db.exec("INSERT INTO Kisi (Ad) VALUES (?)", {evil}));
        const qint64 id = db.lastInsertId();
        QVERIFY(id > 0);
        QCOMPARE(db.scalar("SELECT Ad FROM Kisi WHERE KayitID = ?", {id})->toString(), evil);
        QCOMPARE(db.scalar("SELECT Paket FROM Kisi")->toInt(), 100);
        // No matching row gives an empty result, not a null value inside one.
        QVERIFY(!db.scalar("SELECT Ad FROM Kisi WHERE KayitID = ?", {id + 1}));
        QVERIFY(!db.exec("SELECT * FROM Yok"));
        QVERIFY(!db.lastError().isEmpty());
    }

    void transactionRollsBackDdl() {
        Database db;
        QVERIFY(db.open(freshFile("t.mdb")));
        QVERIFY(db.transaction());
        // SQLite puts table definitions under the transaction as well, so the rollback has to take
        // the whole table away.
        QVERIFY(db.createTable("Gecici", {{"a", Database::Type::Long, 0, false, {}}}));
        QVERIFY(db.rollback());
        QVERIFY(!db.tableNames().contains("Gecici"));
    }

    void recordsetEditAndAdd() {
        Database db;
        QVERIFY(db.open(freshFile("r.mdb")));
        QVERIFY(db.exec("CREATE TABLE S (a TEXT, b REAL)"));
        {
            TableRecordset rs(db, "S");
            QVERIFY(rs.ok());
            QCOMPARE(rs.count(), 0);
            QVERIFY(rs.eof());
            // With no rows there is no current one; the refused update must not spoil the addNew
            // that follows.
            rs.edit();
            QVERIFY(!rs.update()); // nothing to edit on an empty table
            rs.addNew();
            rs.setValue("a", "bir");
            // Column names match in any case: the value set as "B" is read back as "b".
            rs.setValue("B", 1.5);
            QVERIFY(rs.update());
            rs.addNew();
            rs.setValue("a", "iki");
            QVERIFY(rs.update());
        }
        // A second recordset reads the rows from the table afresh and stands on the first one
        // without a move.
        TableRecordset rs(db, "S");
        QCOMPARE(rs.count(), 2);
        QCOMPARE(rs.value("a").toString(), QStringLiteral("bir"));
        QCOMPARE(rs.value("b").toDouble(), 1.5);
        rs.edit();
        rs.setValue("a", "ilk");
        rs.setValue("yok", 1); // unknown column: the update fails and changes nothing
        QVERIFY(!rs.update());
        // Asked by SQL, since the recordset's own value would not prove what the table holds.
        QCOMPARE(db.scalar("SELECT a FROM S ORDER BY rowid")->toString(), QStringLiteral("bir"));
        // The failed update is not resumed: editing starts over and the value is set again.
        rs.edit();
        rs.setValue("a", "ilk");
        QVERIFY(rs.update());
        QCOMPARE(rs.value("a").toString(), QStringLiteral("ilk"));
        QCOMPARE(db.scalar("SELECT a FROM S ORDER BY rowid")->toString(), QStringLiteral("ilk"));
        rs.moveNext();
        QCOMPARE(rs.value("a").toString(), QStringLiteral("iki"));
        // The constructor cannot return a failure, so a missing table shows in ok().
        QVERIFY(!TableRecordset(db, "Yok").ok());
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "database_test.moc"
