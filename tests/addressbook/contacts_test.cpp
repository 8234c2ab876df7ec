// The address book's contact side: the grid, the edit panel, saving, deleting, marks, sorting, type-ahead.
#include "address_book_fixture.h"

#include "platform/text_box.h"

#include <QPlainTextEdit>
#include <QTimer>

using namespace platform;
using namespace core;
using namespace addressbook;

using Answer = DialogService::Answer;
using Buttons = DialogService::Buttons;
using Icon = DialogService::Icon;

// QTest hands test data on as QVariant, so the list type must be a known metatype before the
// "rows" column of typeAhead can be added and fetched.
Q_DECLARE_METATYPE(QList<int>)

class ContactsTest : public QObject {
    Q_OBJECT

  private slots:
    // The window over an empty database opens in the contact view. functionKeysInGroupView checks
    // the same controls after the switch to the group view and back, so a change to the opening
    // state usually touches both tests.
    void openingState() {
        AddressBook b;
        QVERIFY(b.ready);
        Form2& f = b.open();
        QCOMPARE(f.windowTitle(), QStringLiteral("AJANDA"));
        // The two views share one button row: Command2[2] belongs to the group view and Command6
        // to the contact view, so exactly one of them shows at a time.
        QVERIFY(!f.FrameGrup->isVisible());
        QVERIFY(!f.Command2[2]->isVisible());
        QVERIFY(f.Command6->isVisible());
        // The caption names the view a click leads to, not the one on screen. The Tag holds the
        // current view: "1" for contacts, "2" for groups.
        QCOMPARE(f.Command2[6]->text(), QStringLiteral("Kullanıcı Grupları"));
        QCOMPARE(f.Command2[6]->property("Tag").toString(), QStringLiteral("1"));
        QCOMPARE(f.Cmdisaretle->text(), QStringLiteral("Tümü işaretli"));
        // Box 0 holds the key of the shown contact, empty for a new one. It is hidden and
        // disabled, so the focus starts at box 1.
        QVERIFY(!f.txtUser[0]->isVisible());
        QVERIFY(!f.txtUser[0]->isEnabled());
        QCOMPARE(QApplication::focusWidget(), f.txtUser[1]);
        QCOMPARE(f.vaSpread1->maxRows(), 0);
        QVERIFY(f.findChild<QWidget*>(QStringLiteral("txtUser_8")));
    }

    // Names in Turkish order of the stored text: null first, a leading blank before the letters, I before
    // İ, and letters in any case together; the grid shows the texts trimmed.
    void gridInNameOrder() {
        AddressBook b;
        QVERIFY(b.ready);
        const QStringList names{"Zeynep", "  Berk ", "ali", "Çiğdem", "İsmail", "Ismail", "Ömer", "Ahmet"};
        QHash<QString, int> ids;
        // The ids are filed under the trimmed name because the expected list below holds the names
        // as the grid shows them. Surname and number get outer blanks too, for the trim checks at
        // the end.
        for (const QString& n : names)
            ids[n.trimmed()] = b.contact(n, QStringLiteral(" Kaya "), QStringLiteral(" 0532 111 22 33 "));
        ids[QString()] = b.contact(QString(), QStringLiteral("Adsız"));
        // An explicit UPDATE makes sure the column is NULL, whatever the insert stored for a null
        // string. The grid must show such a name as an empty text.
        b.db().exec(QStringLiteral("UPDATE Ajanda SET A_Ad = NULL WHERE KayitID = ?"), {ids[QString()]});

        Form2& f = b.open();
        // Berk comes before Ahmet only because the stored text starts with blanks: the order is
        // taken from the stored name, and the trimming touches the display alone.
        const QStringList expected{"",       "Berk",   "Ahmet", "ali",   "Çiğdem",
                                   "Ismail", "İsmail", "Ömer",  "Zeynep"};
        QCOMPARE(column(*f.vaSpread1, 2), expected);
        // Grid rows count from 1 and the list from 0, so row 2 is expected[1], Berk. Column 1 is
        // the mark, empty until clicked, and column 5 holds the record key, which ties each row to
        // the contact it was built from.
        for (int r = 1; r <= f.vaSpread1->maxRows(); ++r) {
            QCOMPARE(f.vaSpread1->cellText(1, r), QString());
            QCOMPARE(f.vaSpread1->cellText(5, r), QString::number(ids[expected[r - 1]]));
        }
        QCOMPARE(f.vaSpread1->cellText(3, 2), QStringLiteral("Kaya"));
        QCOMPARE(f.vaSpread1->cellText(4, 2), QStringLiteral("0532 111 22 33"));
    }

    // Each row gives the two names typed, the message expected, the box that ends with the focus,
    // and the table's contents as lines joined with "|". An empty list for the contents means that
    // nothing was inserted.
    void saveNew_data() {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("soyad");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<int>("focusBox");
        QTest::addColumn<QStringList>("stored");
        // Eight selected columns give seven separators. The blanks around Ali are stored as typed,
        // though the grid shows the name trimmed.
        QTest::newRow("saved as typed") << " Ali "
                                        << "Veli"
                                        << "" << 1 << QStringList{" Ali |Veli||||||"};
        QTest::newRow("blank Ad") << "   "
                                  << "Veli"
                                  << "Lütfen Ad hanesini boş geçmeyiniz." << 1 << QStringList{};
        QTest::newRow("blank Soyad") << "Ali"
                                     << "  "
                                     << "Lütfen Soyad hanesini boş geçmeyiniz." << 2 << QStringList{};
        // With both names blank only the first complaint appears: Ad is checked before Soyad, and
        // the focus goes to the box that was refused.
        QTest::newRow("both blank") << ""
                                    << ""
                                    << "Lütfen Ad hanesini boş geçmeyiniz." << 1 << QStringList{};
    }
    void saveNew() {
        QFETCH(QString, ad);
        QFETCH(QString, soyad);
        QFETCH(QString, message);
        QFETCH(int, focusBox);
        QFETCH(QStringList, stored);
        AddressBook b;
        QVERIFY(b.ready);
        Form2& f = b.open();
        f.setTxtUserText(1, ad);
        f.setTxtUserText(2, soyad);
        // The description box shows whether the panel was emptied: a save clears it, a refusal
        // must leave it. The query below selects '' in its place, so this text does not turn up in
        // the expected rows.
        f.setTxtUserText(8, QStringLiteral("not cleared on refusal"));
        // The window opens with the focus on box 1. Starting from box 6 makes the focus check
        // below prove that the save or the refusal moved it.
        f.txtUser[6]->setFocus();
        QTest::keyClick(f.txtUser[6], Qt::Key_F3);

        QCOMPARE(b.rows(QStringLiteral("SELECT A_Ad, A_Soyad, A_GSM, A_EMail, A_IsTel, A_EvTel, A_Adres, "
                                       "'' FROM Ajanda")),
                 stored);
        QCOMPARE(QApplication::focusWidget(), f.txtUser[focusBox]);
        if (message.isEmpty()) {
            QVERIFY(b.dialogs.boxes.isEmpty());
            // Nine empty texts are the key box and the eight visible boxes, so the panel is ready
            // for a new contact and another F3 would not write over the one just saved.
            QCOMPARE(b.boxTexts(), QStringList(9, QString()));
            QCOMPARE(column(*f.vaSpread1, 2), QStringList{ad.trimmed()});
        } else {
            QCOMPARE(b.dialogs.boxes.size(), 1);
            QCOMPARE(b.dialogs.boxes[0].text, message);
            QCOMPARE(b.dialogs.boxes[0].title, QStringLiteral("UYARI"));
            QCOMPARE(b.dialogs.boxes[0].icon, Icon::Information);
            QCOMPARE(b.dialogs.boxes[0].buttons, Buttons::Ok);
            QCOMPARE(f.txtUserText(8), QStringLiteral("not cleared on refusal"));
        }
    }

    // A shown contact is saved back over its own record; its fields come back trimmed, as shown.
    void editShownContact() {
        // A save picks between update and insert by the key in box 0. The first half shows Ali and
        // expects an update; the second removes the record behind the shown key and expects an
        // insert.
        AddressBook b;
        QVERIFY(b.ready);
        const int ali = b.contact(QStringLiteral("Ali"));
        // The blanks around the address are lost on the way through the panel: the box shows the
        // text trimmed, and the save writes back what the box holds. The line break in the
        // description must survive the same trip.
        b.db().exec(QStringLiteral("UPDATE Ajanda SET A_EMail = '  ali@ornek.com ', A_Aciklama = ? WHERE "
                                   "KayitID = ?"),
                    {QStringLiteral("iki\nsatır"), ali});
        b.contact(QStringLiteral("Can"));
        Form2& f = b.open();
        // Clicking the mark column also shows that row's contact, so Ali has to be clicked second
        // for the panel to hold him when the save comes.
        clickCell(*f.vaSpread1, 1, b.rowOf(QStringLiteral("Can"))); // a mark, cleared by the save
        clickCell(*f.vaSpread1, 3, b.rowOf(QStringLiteral("Ali")));
        QCOMPARE(b.boxTexts(), (QStringList{QString::number(ali), "Ali", "Yılmaz", "", "ali@ornek.com", "",
                                            "", "", "iki\nsatır"}));

        f.setTxtUserText(2, QStringLiteral("Demir"));
        f.Command5->click();
        QCOMPARE(b.rows(QStringLiteral("SELECT KayitID, A_Ad, A_Soyad, A_EMail, A_Aciklama FROM Ajanda "
                                       "ORDER BY KayitID"))
                     .first(),
                 QStringLiteral("%1|Ali|Demir|ali@ornek.com|iki\nsatır").arg(ali));
        // Still two records: the save changed Ali's own and added none.
        QCOMPARE(b.rows(QStringLiteral("SELECT COUNT(*) FROM Ajanda")), QStringList{"2"});
        // The marks are empty, not "0" as a second click would leave them, so both rows are back
        // in their unclicked state.
        QCOMPARE(column(*f.vaSpread1, 1), (QStringList{"", ""}));
        QCOMPARE(column(*f.vaSpread1, 3), (QStringList{"Demir", "Yılmaz"}));
        QCOMPARE(b.boxTexts(), QStringList(9, QString()));
        QCOMPARE(QApplication::focusWidget(), f.txtUser[1]);

        // The shown contact is deleted behind the panel: its key matches nothing, the save adds a contact.
        clickCell(*f.vaSpread1, 2, b.rowOf(QStringLiteral("Can")));
        // The grid and the panel do not hear of this DELETE. The panel still holds Can's key and
        // texts, and those texts are what the save inserts.
        b.db().exec(QStringLiteral("DELETE FROM Ajanda WHERE A_Ad = 'Can'"));
        f.Command5->click();
        QCOMPARE(b.rows(QStringLiteral("SELECT A_Ad FROM Ajanda ORDER BY KayitID")),
                 (QStringList{"Ali", "Can"}));
    }

    // Typing stops at a box's limit; a stored text longer than that shows and saves whole.
    void tooLongEntries() {
        // Three limits are met here: 30 characters for box 1, 250 for box 7 and 20 for box 3. They
        // bind typing only, so a record that already holds a longer text is not cut by being shown
        // and saved.
        AddressBook b;
        QVERIFY(b.ready);
        Form2& f = b.open();
        auto* ad = static_cast<QLineEdit*>(f.txtUser[1]);
        // Of 35 typed characters the last five are dropped, and no message is involved.
        QTest::keyClicks(ad, QString(35, QLatin1Char('a')));
        QCOMPARE(ad->text(), QString(30, QLatin1Char('a')));
        auto* adres = static_cast<TextBox*>(f.txtUser[7]);
        adres->setFocus();
        QTest::keyClicks(adres, QString(260, QLatin1Char('b')));
        QCOMPARE(adres->text().size(), 250);
        f.setTxtUserText(2, QStringLiteral("Veli"));
        f.Command5->click();
        QCOMPARE(b.rows(QStringLiteral("SELECT length(A_Ad), length(A_Adres) FROM Ajanda")),
                 QStringList{"30|250"});

        // This text has 31 characters, 11 more than box 3 accepts from the keyboard.
        const QString longNumber = QStringLiteral("0532 111 22 33 / 0544 555 66 77");
        const int id = b.contact(QStringLiteral("Uzun"), QStringLiteral("Numara"), longNumber);
        // The contact was added behind the open window, so the grid is filled again before its row
        // can be looked up and clicked.
        f.GSM_Goster();
        clickCell(*f.vaSpread1, 2, b.rowOf(QStringLiteral("Uzun")));
        QCOMPARE(f.txtUserText(3), longNumber);
        f.txtUser[3]->setFocus();
        QTest::keyClick(f.txtUser[3], Qt::Key_End);
        // The box is already past its limit, so one more character at the end is refused while the
        // long text stays whole.
        QTest::keyClick(f.txtUser[3], Qt::Key_X);
        QCOMPARE(f.txtUserText(3), longNumber);
        f.Command5->click();
        QCOMPARE(b.rows(QStringLiteral("SELECT A_GSM FROM Ajanda WHERE KayitID = ?"), {id}),
                 QStringList{longNumber});
        // The limit is back for the next contact.
        QTest::keyClicks(f.txtUser[3], QString(25, QLatin1Char('5')));
        // The save emptied the box, so the 25 digits were typed from nothing and stop at 20. A
        // limit left raised for the long number would have let all of them in.
        QCOMPARE(f.txtUserText(3).size(), 20);
    }

    // A mark cell has three states: empty until the first click, then "1", then "0". Code that
    // reads marks must treat empty and "0" alike as not marked, while sorting keeps them apart.
    void markClicks() {
        AddressBook b;
        QVERIFY(b.ready);
        const int ali = b.contact(QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("0532"));
        b.contact(QStringLiteral("Can"));
        Form2& f = b.open();
        Grid& g = *f.vaSpread1;
        clickCell(g, 1, 1);
        QCOMPARE(column(g, 1), (QStringList{"1", ""}));
        QCOMPARE(f.txtUserText(0), QString::number(ali)); // the row shows as the active cell moves to it
        QCOMPARE(f.txtUserText(3), QStringLiteral("0532"));
        clickCell(g, 1, 1);
        QCOMPARE(column(g, 1), (QStringList{"0", ""}));
        clickCell(g, 2, 2); // a name: shows the contact, marks nothing
        QCOMPARE(column(g, 1), (QStringList{"0", ""}));
        QCOMPARE(f.txtUserText(1), QStringLiteral("Can"));
        // Space neither marks the row nor moves the active cell, so the Up that follows goes from
        // row 2 to row 1, and the panel follows it to Ali.
        QTest::keyClick(&g, Qt::Key_Space); // the keyboard does not mark
        QTest::keyClick(&g, Qt::Key_Up);
        QCOMPARE(f.txtUserText(1), QStringLiteral("Ali"));
        QCOMPARE(column(g, 1), (QStringList{"0", ""}));
    }

    // The names are the expected order from top to bottom after one click on the header of the
    // given column.
    void headerSorts_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Seç: empty, 0, 1") << 1 << QStringList{"Deniz", "Can", "Ali"};
        QTest::newRow("Soyad") << 3 << QStringList{"Can", "Ali", "Deniz"};
        // As text "0531 9" comes before "05319", since a blank sorts before 9 at the fifth
        // character, and both come before "0533".
        QTest::newRow("GSM Numarası as text") << 4 << QStringList{"Can", "Deniz", "Ali"};
        QTest::newRow("Ad") << 2 << QStringList{"Ali", "Can", "Deniz"};
    }
    void headerSorts() {
        QFETCH(int, col);
        QFETCH(QStringList, names);
        AddressBook b;
        QVERIFY(b.ready);
        QHash<QString, int> ids{{"Ali", b.contact("Ali", "Şahin", "0533")},
                                {"Can", b.contact("Can", "Acar", "0531 9")},
                                {"Deniz", b.contact("Deniz", "Zengin", "05319")}};
        Form2& f = b.open();
        Grid& g = *f.vaSpread1;
        // The grid opens in name order, so row 1 is Ali and row 2 is Can. One click on Ali and two
        // on Can, with Deniz left alone, give one row in each mark state.
        clickCell(g, 1, 1); // Ali "1"
        clickCell(g, 1, 2);
        clickCell(g, 1, 2); // Can "0"
        const QStringList panel = b.boxTexts();
        // Row 0 is the header. The panel's texts are taken just before this click because the sort
        // must not change which contact the panel shows, although rows move under the active cell.
        clickCell(g, col, 0);
        QCOMPARE(column(g, 2), names);
        for (int r = 1; r <= 3; ++r) // whole rows move
            QCOMPARE(g.cellText(5, r), QString::number(ids[names[r - 1]]));
        // A mark must travel with its contact. Sorted by number, Ali is at index 2 of the names,
        // so his "1" is expected in row 3.
        QCOMPARE(g.cellText(1, names.indexOf("Ali") + 1), QStringLiteral("1"));
        QCOMPARE(g.cellText(1, names.indexOf("Can") + 1), QStringLiteral("0"));
        QCOMPARE(b.boxTexts(), panel);
    }

    // Start is the active row before typing, and rows gives the active row after each key. The
    // search begins below the active row and wraps past the end: from row 8, three times "a"
    // visits 2, 3 and 2.
    void typeAhead_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<int>>("rows");
        // Rows: 1 (no name), 2 Ali, 3 ayşe, 4 Ilgaz, 5 ıtır, 6 İlker, 7 ismail, 8 Zeki.
        QTest::newRow("a steps and wraps") << 8 << QStringList{"a", "a", "a"} << QList<int>{2, 3, 2};
        QTest::newRow("A is a") << 8 << QStringList{"A"} << QList<int>{2};
        QTest::newRow("i finds İ and i") << 8 << QStringList{"i", "i", "i"} << QList<int>{6, 7, 6};
        QTest::newRow("İ finds İ and i") << 6 << QStringList{"İ"} << QList<int>{7};
        QTest::newRow("ı finds I and ı") << 8 << QStringList{"ı", "ı", "ı"} << QList<int>{4, 5, 4};
        QTest::newRow("I finds I and ı") << 4 << QStringList{"I"} << QList<int>{5};
        QTest::newRow("from the last match to the first") << 3 << QStringList{"a"} << QList<int>{2};
        // A blank does not find the nameless row 1 either; a key without a match leaves the active
        // row where it is.
        QTest::newRow("no match stays") << 3 << QStringList{"q", " "} << QList<int>{3, 3};
        QTest::newRow("Z from the top") << 1 << QStringList{"z"} << QList<int>{8};
    }
    void typeAhead() {
        QFETCH(int, start);
        QFETCH(QStringList, typed);
        QFETCH(QList<int>, rows);
        AddressBook b;
        QVERIFY(b.ready);
        // The names go in out of order, and the row numbers in the data rely on the grid's
        // sorting. The check of column 2 below guards them: if it fails, the expected rows mean
        // nothing.
        for (const char* n : {"ismail", "Zeki", "ayşe", "İlker", "Ali", "ıtır", "Ilgaz"})
            b.contact(QString::fromUtf8(n));
        b.contact(QString());
        Form2& f = b.open();
        Grid& g = *f.vaSpread1;
        QCOMPARE(column(g, 2), (QStringList{"", "Ali", "ayşe", "Ilgaz", "ıtır", "İlker", "ismail", "Zeki"}));
        g.setFocus();
        // Cell arguments are column first, then row, as in cellText and clickCell. The active cell
        // starts in the name column, and the typed letters must keep it there.
        g.setActiveCell(2, start);
        for (int i = 0; i < typed.size(); ++i) {
            typeChar(&g, typed[i]);
            QCOMPARE(g.activeRow(), rows[i]);
            QCOMPARE(g.activeCol(), 2);
        }
        // The panel is compared only when the last key ended on another row than the start, since
        // it is a move of the active row that brings a contact into the panel.
        if (rows.last() != start) QCOMPARE(f.txtUserText(1), g.cellText(2, rows.last()));
    }

    // Without rows, neither the letter search nor a header click has anything to work on, and both
    // must end quietly. F4 then gives the same message as a full grid with nothing marked.
    void typeAheadOnEmptyBook() {
        AddressBook b;
        QVERIFY(b.ready);
        Form2& f = b.open();
        f.vaSpread1->setFocus();
        typeChar(f.vaSpread1, QStringLiteral("a"));
        clickCell(*f.vaSpread1, 2, 0);
        QCOMPARE(f.vaSpread1->maxRows(), 0);
        QTest::keyClick(f.vaSpread1, Qt::Key_F4);
        QCOMPARE(b.dialogs.boxes.size(), 1);
        QCOMPARE(b.dialogs.boxes[0].text, QStringLiteral("Silmek için kayıt seçiniz."));
    }

    void deleteChecked_data() {
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<QStringList>("left");
        QTest::newRow("nothing checked") << QStringList{} << -1 << QStringList{"Ali", "Can", "Deniz"};
        QTest::newRow("No") << QStringList{"Ali"} << int(Answer::No) << QStringList{"Ali", "Can", "Deniz"};
        QTest::newRow("Cancel") << QStringList{"Ali"} << int(Answer::Cancel)
                                << QStringList{"Ali", "Can", "Deniz"};
        // The two marked rows have an unmarked one between them, so the delete has to pass over
        // Can and still reach Deniz.
        QTest::newRow("Yes") << QStringList{"Ali", "Deniz"} << int(Answer::Yes) << QStringList{"Can"};
    }
    void deleteChecked() {
        QFETCH(QStringList, checked);
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        AddressBook b;
        QVERIFY(b.ready);
        const int ali = b.contact("Ali");
        b.contact("Can");
        b.contact("Deniz");
        // Ali is in a group, and the test expects his membership to remain even in the case where
        // his contact is deleted.
        const int aile = b.group("Aile", {ali});
        Form2& f = b.open();
        for (const QString& n : checked)
            clickCell(*f.vaSpread1, 1, b.rowOf(n));
        // A click in the name column shows Can without marking him. This separates the marks from
        // the panel: F4 works on the marked rows, not on the contact shown.
        clickCell(*f.vaSpread1, 2, b.rowOf("Can")); // the panel shows a contact that is not checked
        // The answer must be queued before F4, because the question is asked while the key is
        // being handled. With nothing marked no question comes, so none is queued.
        if (answer >= 0) b.dialogs.answers.push_back(Answer(answer));
        QTest::keyClick(f.vaSpread1, Qt::Key_F4);

        QCOMPARE(b.rows(QStringLiteral("SELECT A_Ad FROM Ajanda ORDER BY A_Ad")), left);
        QCOMPARE(b.members(aile), QStringList{QString::number(ali)}); // memberships stay
        QCOMPARE(b.dialogs.boxes.size(), 1);
        const auto& box = b.dialogs.boxes[0];
        QCOMPARE(box.title, QStringLiteral("Velontra"));
        if (answer < 0) {
            QCOMPARE(box.text, QStringLiteral("Silmek için kayıt seçiniz."));
            QCOMPARE(box.icon, Icon::Information);
            QCOMPARE(box.buttons, Buttons::Ok);
        } else {
            QCOMPARE(box.text, QStringLiteral("Seçili kayıtlar silinsin mi?"));
            QCOMPARE(box.icon, Icon::None);
            QCOMPARE(box.buttons, Buttons::YesNoCancel);
        }
        QCOMPARE(column(*f.vaSpread1, 2), left);
        // For the row without a question, -1 equals no real answer and goes to the else branch,
        // where the panel and marks must be untouched. After Yes the panel is emptied although
        // Can, whom it showed, still exists.
        if (Answer(answer) == Answer::Yes) {
            QCOMPARE(b.boxTexts(), QStringList(9, QString()));
            QCOMPARE(QApplication::focusWidget(), f.txtUser[1]);
            QCOMPARE(column(*f.vaSpread1, 1), QStringList{""});
        } else {
            QCOMPARE(f.txtUserText(1), QStringLiteral("Can"));
            for (const QString& n : checked)
                QCOMPARE(f.vaSpread1->cellText(1, b.rowOf(n)), QStringLiteral("1"));
        }
    }

    // The delete lets timers run between rows: a due task's bulk-send window can open there, and the
    // program can end from the tray and close the database before the loop goes on.
    void deleteWhileDatabaseCloses() {
        AddressBook b;
        QVERIFY(b.ready);
        b.contact("Ali");
        b.contact("Can");
        Form2& f = b.open();
        clickCell(*f.vaSpread1, 1, b.rowOf("Ali"));
        // Two marked contacts give the loop another row to go on to after the timer has run.
        clickCell(*f.vaSpread1, 1, b.rowOf("Can"));
        b.dialogs.answers.push_back(Answer::Yes);
        // A zero timer does not fire here but when events are next processed, which is inside the
        // delete that F4 starts. Set after the key, it would miss the loop.
        QTimer::singleShot(0, &f, [&] { Veritabani_Kapat(b.a); });
        QTest::keyClick(f.vaSpread1, Qt::Key_F4);
        // Getting this far without a crash is half the check: the loop has to notice that the
        // database is gone before it uses it again. The line itself confirms that the timer did
        // close it.
        QVERIFY(!b.a.Veritabani);
    }

    // Enter and Down go on along the tab order, Up back; the boxes select their text as they get the focus.
    void boxKeys() {
        AddressBook b;
        QVERIFY(b.ready);
        Form2& f = b.open();
        for (int i = 1; i <= 8; ++i)
            f.setTxtUserText(i, QStringLiteral("t%1").arg(i));
        f.txtUser[1]->setFocus();
        for (int i = 2; i <= 8; ++i) {
            // The keys take turns: Return leads to the even boxes and Down to the odd ones, so 1
            // to 2 is Return and 2 to 3 is Down. Return thus also leaves box 7, which takes
            // several lines.
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Down : Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), f.txtUser[i]);
            if (auto* e = qobject_cast<QLineEdit*>(f.txtUser[i]))
                QCOMPARE(e->selectedText(), QStringLiteral("t%1").arg(i));
            else
                QCOMPARE(static_cast<QPlainTextEdit*>(f.txtUser[i])->textCursor().selectedText(),
                         QStringLiteral("t%1").arg(i));
        }
        // Return leaves the last box for the save button and does not press it. Only a second
        // Return, with the button focused, would save.
        QTest::keyClick(f.txtUser[8], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.Command5);
        QCOMPARE(f.txtUserText(7), QStringLiteral("t7")); // no line break went in
        QCOMPARE(f.txtUserText(8), QStringLiteral("t8"));
        f.txtUser[4]->setFocus();
        QTest::keyClick(f.txtUser[4], Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f.txtUser[3]);
        f.txtUser[1]->setFocus();
        QTest::keyClick(f.txtUser[1], Qt::Key_Up); // over the hidden key box to the last control
        QCOMPARE(QApplication::focusWidget(), f.Command6);

        f.Command5->setFocus();
        QTest::keyClick(f.Command5, Qt::Key_Return); // presses it
        // The record proves that Return ran the save. Box 1 and box 8 stand for the first and last
        // fields of the panel.
        QCOMPARE(b.rows(QStringLiteral("SELECT A_Ad, A_Aciklama FROM Ajanda")), QStringList{"t1|t8"});
        QTest::keyClick(f.txtUser[1], Qt::Key_Escape); // no cancel button
        QVERIFY(f.isVisible());
    }

    // F2, F3 and F4 act on the edit panel and the contact grid in the group view too.
    void functionKeysInGroupView() {
        AddressBook b;
        QVERIFY(b.ready);
        b.contact("Ali");
        Form2& f = b.open();
        // Command2[6] switches between the views, and the checks after it are the reverse of those
        // in openingState.
        f.Command2[6]->click();
        QVERIFY(f.FrameGrup->isVisible());
        QVERIFY(!f.Command6->isVisible());
        QVERIFY(f.Command2[2]->isVisible());
        QCOMPARE(f.Command2[6]->text(), QStringLiteral("Kullanıcı İşlemleri"));
        QCOMPARE(f.Command2[6]->property("Tag").toString(), QStringLiteral("2"));

        clickCell(*f.vaSpread1, 2, 1);
        QCOMPARE(f.txtUserText(1), QStringLiteral("Ali"));
        // Shift here and Ctrl with F4 below make no difference: the function keys act whatever
        // modifier is held.
        QTest::keyClick(f.vaSpread1, Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(b.boxTexts(), QStringList(9, QString()));
        f.setTxtUserText(1, "Can");
        f.setTxtUserText(2, "Ak");
        // The focus is in the group list, outside the edit panel, and F3 must still save what the
        // panel holds.
        f.ListGrup->setFocus();
        QTest::keyClick(f.ListGrup, Qt::Key_F3);
        QCOMPARE(b.rows(QStringLiteral("SELECT A_Ad FROM Ajanda ORDER BY A_Ad")),
                 (QStringList{"Ali", "Can"}));
        QCOMPARE(QApplication::focusWidget(), f.txtUser[1]); // the save ends in the new state
        QTest::keyClick(f.txtUser[1], Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(b.dialogs.boxes.size(), 1);
        QCOMPARE(b.dialogs.boxes[0].text, QStringLiteral("Silmek için kayıt seçiniz."));

        // A second click goes back, and every control the first one switched must return to its
        // opening state.
        f.Command2[6]->click();
        QVERIFY(!f.FrameGrup->isVisible());
        QVERIFY(f.Command6->isVisible());
        QVERIFY(!f.Command2[2]->isVisible());
        QCOMPARE(f.Command2[6]->text(), QStringLiteral("Kullanıcı Grupları"));
        QCOMPARE(f.Command2[6]->property("Tag").toString(), QStringLiteral("1"));
    }
};

// Supplies main with a QApplication, which the widgets need, and runs each private slot, once per
// data row where a matching _data slot exists. The moc include after it is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ContactsTest)
#include "contacts_test.moc"
