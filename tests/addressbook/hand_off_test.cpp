// The address book's hand-off: the marks set from the recipients box at opening, the check-all buttons,
// the numbers sent back to the recipients box, and cancelling.
#include "address_book_fixture.h"

using namespace platform;
using namespace core;
using namespace addressbook;

// b.open(recipients) sets the marks from the given text, and b.handedOff collects one entry for
// each text sent back. An empty list means nothing was sent, which differs from a list holding one
// empty text.
class HandOffTest : public QObject {
    Q_OBJECT

    // Contacts in name order: A and B share a number, D's number is no number, E has none.
    static void contacts(AddressBook& b) {
        b.contact("A", "Bir", "0532 111 22 33");
        b.contact("B", "İki", "05321112233");
        // The blanks around this number are stored on purpose; the send tests expect it without
        // them.
        b.contact("C", "Üç", " 0544 555 66 77 ");
        b.contact("D", "Dört", "abc");
        b.contact("E", "Beş", "");
    }

  private slots:
    void preCheck_data() {
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<int>("digits"); // subscriber digits of the settings
        QTest::addColumn<QStringList>("marks");
        const QStringList none(5, QString());
        QTest::newRow("empty") << "" << 7 << none;
        // A and B hold the same number in different writings, and the mark goes to the first row
        // alone, so the number is not sent twice.
        QTest::newRow("first of the same number") << "5321112233" << 7 << QStringList{"1", "", "", "", ""};
        QTest::newRow("other writings")
            << "+90 532 111 22 33; 0 544 555 6677" << 7 << QStringList{"1", "", "1", "", ""};
        // The pieces between the separators are empty, and so is E's number. An empty piece must
        // not match it.
        QTest::newRow("empty pieces") << "05445556677,,;, " << 7 << QStringList{"", "", "1", "", ""};
        // "abc" is exactly what D has stored, yet D stays unmarked: a text that is no valid number
        // matches nothing.
        QTest::newRow("unknown and invalid numbers") << "05551234567,abc,12" << 7 << none;
        // With 0 subscriber digits no writing counts as a number, so even A's own number marks
        // nobody.
        QTest::newRow("no digit counts") << "05321112233" << 0 << none;
    }
    void preCheck() {
        QFETCH(QString, recipients);
        QFETCH(int, digits);
        QFETCH(QStringList, marks);
        AddressBook b;
        QVERIFY(b.ready);
        contacts(b);
        // Has to be set before open(), since the marks are worked out while the form opens.
        b.a.GSMNo_Hane = std::uint8_t(digits);
        Form2& f = b.open(recipients);
        QCOMPARE(column(*f.vaSpread1, 2), (QStringList{"A", "B", "C", "D", "E"}));
        QCOMPARE(column(*f.vaSpread1, 1), marks);
        QVERIFY(b.handedOff.isEmpty());
    }

    void sendChecked_data() {
        QTest::addColumn<int>("sortCol"); // 0: as loaded
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("handed");
        // Sending with nothing checked still hands over one text, an empty one, which replaces
        // what was typed before.
        QTest::newRow("nothing checked") << 0 << QStringList{} << "";
        // C is checked before A but sent after it: the order comes from the grid, not from the
        // clicks.
        QTest::newRow("as stored, in grid order")
            << 0 << QStringList{"C", "A"} << "0532 111 22 33,0544 555 66 77";
        // D's "abc" is sent as stored, and E's empty number leaves the trailing comma.
        QTest::newRow("empty number leaves an empty piece")
            << 0 << QStringList{"E", "C", "D"} << "0544 555 66 77,abc,";
        // By surname the grid reads Beş, Bir, Dört, İki, Üç, that is E, A, D, B, C. The checked E,
        // A and B are sent in that order, so the text starts with E's empty piece.
        QTest::newRow("in the order the user sorted")
            << 3 << QStringList{"A", "E", "B"} << ",0532 111 22 33,05321112233";
    }
    void sendChecked() {
        QFETCH(int, sortCol);
        QFETCH(QStringList, checked);
        QFETCH(QString, handed);
        AddressBook b;
        QVERIFY(b.ready);
        contacts(b);
        // Typed recipients that match no checked contact are gone after the send.
        Form2& f = b.open(QStringLiteral("05001234567"));
        // Sorting comes first, so that rowOf() below finds the contacts at their sorted rows.
        if (sortCol) clickCell(*f.vaSpread1, sortCol, 0);
        for (const QString& n : checked)
            clickCell(*f.vaSpread1, 1, b.rowOf(n));
        f.Command2[3]->click();
        QCOMPARE(b.handedOff, QStringList{handed});
        QVERIFY(!f.isVisible());
    }

    void checkAllAndClearAll() {
        AddressBook b;
        QVERIFY(b.ready);
        contacts(b);
        // Id 1 is contact A, the first one stored in the new database.
        const int g = b.group("Aile", {1});
        Q_UNUSED(g);
        Form2& f = b.open();
        f.Command2[0]->click();
        QCOMPARE(column(*f.vaSpread1, 1), QStringList(5, QStringLiteral("1")));
        QCOMPARE(column(*f.vaSpread2, 1), QStringList{""});
        f.Command2[1]->click();
        // Clearing writes "0" into the marks, not the empty text they had after loading.
        QCOMPARE(column(*f.vaSpread1, 1), QStringList(5, QStringLiteral("0")));
        f.Command2[0]->click();
        f.Command2[3]->click();
        // The number shared by A and B is sent twice; equal numbers are not merged.
        QCOMPARE(b.handedOff, QStringList{"0532 111 22 33,05321112233,0544 555 66 77,abc,"});
    }

    // Each send button hands over its own grid's marks only.
    void groupSend() {
        AddressBook b;
        QVERIFY(b.ready);
        contacts(b);
        const int gone = b.contact("F", "Altı", "0533 000 00 00");
        b.group("Aile", {1, 3, gone});
        // Deleting straight in the table leaves the membership behind, which gives the member grid
        // a first row without name or number.
        b.db().exec(QStringLiteral("DELETE FROM Ajanda WHERE KayitID = ?"), {gone});
        // Sending closes the form, so each pass opens a new one and marks rows in both grids.
        // Button 5 sends the member rows 1 and 3, an empty number and C's; button 3 sends B from
        // the contacts.
        for (int button : {5, 3}) {
            Form2& f = b.open();
            f.Command2[6]->click();
            QCOMPARE(column(*f.vaSpread2, 2), (QStringList{"", "A", "C"}));
            clickCell(*f.vaSpread1, 1, b.rowOf("B"));
            for (int row : {1, 3})
                clickCell(*f.vaSpread2, 1, row);
            f.Command2[button]->click();
            QVERIFY(!f.isVisible());
        }
        QCOMPARE(b.handedOff, (QStringList{",0544 555 66 77", "05321112233"}));
    }

    void cancelKeepsRecipients() {
        AddressBook b;
        QVERIFY(b.ready);
        contacts(b);
        {
            Form2& f = b.open(QStringLiteral("05321112233"));
            // Changes the marks before cancelling, so that anything kept would show up at the next
            // opening.
            f.Command2[0]->click();
            f.Command2[4]->click();
            QVERIFY(!f.isVisible());
        }
        Form2& f = b.open(QStringLiteral("05321112233"));
        QCOMPARE(column(*f.vaSpread1, 1), (QStringList{"1", "", "", "", ""})); // nothing kept from before
        f.close();                                                             // the close box
        QVERIFY(!f.isVisible());
        QVERIFY(b.handedOff.isEmpty());
    }

    // The window is modal through the dialog service and gives the recipients box its new text.
    void throughTheDialogService() {
        AddressBook b;
        QVERIFY(b.ready);
        contacts(b);
        QString recipients = QStringLiteral("0544 555 66 77");
        // The hook plays the user while showModal() runs, so it must be queued before that call. A
        // failed check inside it leaves just the lambda; the send is then skipped and the
        // comparison of recipients fails too.
        b.dialogs.modalHooks.push_back([](QDialog* d) {
            auto* f = static_cast<Form2*>(d);
            QCOMPARE(column(*f->vaSpread1, 1), (QStringList{"", "", "1", "", ""}));
            clickCell(*f->vaSpread1, 1, 1);
            f->Command2[3]->click();
        });
        Form2 f(b.a, b.dialogs, recipients, [&](const QString& t) { recipients = t; });
        b.dialogs.showModal(&f);
        // C was marked from the initial text and A by the click. A stands higher in the grid and
        // is sent first.
        QCOMPARE(recipients, QStringLiteral("0532 111 22 33,0544 555 66 77"));
        QCOMPARE(b.dialogs.modals.size(), 1);
    }
};

QTEST_MAIN(HandOffTest)
#include "hand_off_test.moc"
