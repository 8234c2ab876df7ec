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
    void longBookInTurkishOrder_data() {
        QTest::addColumn<int>("contacts");
        QTest::newRow("short") << 500;
        QTest::newRow("long") << 45001;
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

        const auto rows = contactRows(b.db());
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
    }
};

QTEST_MAIN(AddressBookDataTest)
#include "address_book_data_test.moc"
