// The address book's reads in Turkish order of the name, also for a book long enough to be sorted on
// several threads: the same order as one collator and a stable sort give, nulls first.
#include "address_book_fixture.h"

#include "addressbook/address_book_data.h"

#include <QCollator>

using namespace platform;
using namespace addressbook;

class AddressBookDataTest : public QObject {
    Q_OBJECT
  private slots:
    void fieldsAsTheGridsShowThem_data();
    void fieldsAsTheGridsShowThem();
    void longBookInTurkishOrder_data() {
        QTest::addColumn<int>("contacts");
        QTest::newRow("short") << 500;
        QTest::newRow("long") << 45001;
        QTest::newRow("long, odd number of parts") << 140001;
    }
    void longBookInTurkishOrder() {
        QFETCH(int, contacts);
        AddressBook b;
        QVERIFY(b.ready);
        const QStringList first = {"ılgın", "Işık", "irem", "İrem", "çağla", "Cem",  "ş", "Şule", "zafer",
                                   " Oya",  "oya",  "Ömer", "omer", "ümit",  "Ugur", "",  "ali",  "Ali"};
        QList<QVariant> names;
        QVERIFY(b.db().transaction());
        QSqlQuery q(b.db().handle());
        q.prepare(QStringLiteral("INSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM) VALUES (?, ?, ?)"));
        for (int i = 0; i < contacts; ++i) {
            // Many equal names, so that the order among them shows too; now and then a null.
            const QVariant name =
                i % 97 == 5 ? QVariant() : QVariant(first[i * 7 % first.size()] + QString::number(i % 13));
            names << name;
            q.bindValue(0, name);
            q.bindValue(1, QString::number(i));
            q.bindValue(2, QString());
            QVERIFY(q.exec());
        }
        QVERIFY(b.db().commit());

        auto rows = contactRows(b.db());
        QVERIFY(rows);
        QCOMPARE(rows->size(), contacts);
        QList<int> order(contacts);
        std::iota(order.begin(), order.end(), 0);
        QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            if (names[x].isNull() != names[y].isNull()) return names[x].isNull();
            return collator.compare(names[x].toString(), names[y].toString()) < 0;
        });
        for (int i = 0; i < contacts; ++i)
            QCOMPARE(rows->at(i).soyad, QString::number(order[i])); // the key into the inserted rows

        // Drained, every row comes once, with the position at() gives it.
        QStringList drained(contacts);
        int handed = 0;
        rows->drain([&](qsizetype i, const ContactRow& row) {
            ++handed;
            if (i >= 0 && i < contacts && drained[i].isEmpty()) drained[i] = row.soyad;
        });
        QCOMPARE(handed, contacts);
        for (int i = 0; i < contacts; ++i)
            QCOMPARE(drained[i], QString::number(order[i]));
        QCOMPARE(rows->size(), 0);
    }
};

// Each field comes back as the grids show it, whatever it holds; a membership whose contact is gone
// gives an empty row.
void AddressBookDataTest::fieldsAsTheGridsShowThem_data() {
    QTest::addColumn<QVariant>("ad");
    QTest::addColumn<QVariant>("soyad");
    QTest::addColumn<QVariant>("gsm");
    QTest::addColumn<QString>("shownAd");
    QTest::addColumn<QString>("shownSoyad");
    QTest::addColumn<QString>("shownGsm");
    const QString longText = QString(200, u'ğ') + QStringLiteral("son"); // its length takes two bytes
    QTest::newRow("plain") << QVariant("Ahmet") << QVariant("Kaya") << QVariant("05321234567") << "Ahmet"
                           << "Kaya"
                           << "05321234567";
    QTest::newRow("blanks around") << QVariant("  Şule  ") << QVariant(" Çelik ") << QVariant(" 0532 ")
                                   << "Şule"
                                   << "Çelik"
                                   << "0532";
    QTest::newRow("nulls") << QVariant() << QVariant() << QVariant() << ""
                           << ""
                           << "";
    QTest::newRow("empty") << QVariant("") << QVariant("") << QVariant("") << ""
                           << ""
                           << "";
    QTest::newRow("long and outside the BMP")
        << QVariant(longText) << QVariant("😀 𝄞") << QVariant("ıİ") << longText << "😀 𝄞"
        << "ıİ";
    QTest::newRow("control characters")
        << QVariant("a\tb\nc") << QVariant("x\ry") << QVariant("1") << "a\tb\nc"
        << "x\ry"
        << "1";
}

void AddressBookDataTest::fieldsAsTheGridsShowThem() {
    QFETCH(QVariant, ad);
    QFETCH(QVariant, soyad);
    QFETCH(QVariant, gsm);
    QFETCH(QString, shownAd);
    QFETCH(QString, shownSoyad);
    QFETCH(QString, shownGsm);
    AddressBook b;
    QVERIFY(b.ready);
    QVERIFY(b.db().exec(QStringLiteral("INSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM) VALUES (?, ?, ?)"),
                        {ad, soyad, gsm}));
    const qint64 id = b.db().lastInsertId();
    QVERIFY(b.db().exec(QStringLiteral("INSERT INTO Grup (Grup) VALUES ('G')")));
    const qint64 g = b.db().lastInsertId();
    QVERIFY(b.db().exec(QStringLiteral("INSERT INTO GrupUser (GrupID, UserID) VALUES (?, ?), (?, ?)"),
                        {g, id, g, id + 1000}));

    const auto rows = contactRows(b.db());
    QVERIFY(rows);
    QCOMPARE(rows->size(), 1);
    const ContactRow row = rows->at(0);
    QCOMPARE(row.ad, shownAd);
    QCOMPARE(row.soyad, shownSoyad);
    QCOMPARE(row.gsm, shownGsm);
    QCOMPARE(row.key, QString::number(id));
    QCOMPARE(row.texts(), (QStringList{shownAd, shownSoyad, shownGsm, QString::number(id)}));

    const auto members = memberRows(b.db(), std::int32_t(g));
    QVERIFY(members);
    QCOMPARE(members->size(), 2);
    // The gone contact's null name sorts first, unless the contact's own is null too: then the
    // memberships keep their order.
    const QStringList gone = {"", "", "", ""};
    const bool contactFirst = ad.isNull();
    QCOMPARE(members->at(contactFirst ? 1 : 0).texts(), gone);
    QCOMPARE(members->at(contactFirst ? 0 : 1).texts(), row.texts());
}

QTEST_MAIN(AddressBookDataTest)
#include "address_book_data_test.moc"
