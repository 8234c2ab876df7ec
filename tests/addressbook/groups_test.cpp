// The address book's group side: the group list, new and deleted groups, members added and removed,
// the member grid's marks and clicks.
#include "address_book_fixture.h"

#include <QAction>
#include <QMenu>

using namespace platform;
using namespace core;
using namespace addressbook;

using Answer = DialogService::Answer;
using Buttons = DialogService::Buttons;
using Icon = DialogService::Icon;

namespace {
// Reads the rows from top to bottom, so comparing the result checks the order of the list as well
// as its texts.
QStringList listItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}
} // namespace

// Each test fills a fresh AddressBook with contact() and group() before open(), because the form
// takes its lists from the tables as it opens. Prompts and questions are answered from queues in
// b.dialogs, so an answer has to be pushed before the click that asks for it. In both grids column
// 1 is the mark and column 2 the first name; the member grid goes on with surname, number and
// contact id in 3 to 5. Row 0 is the header.
class GroupsTest : public QObject {
    Q_OBJECT

  private slots:
    void listAndMembers() {
        AddressBook b;
        QVERIFY(b.ready);
        const int zeki = b.contact("Zeki", "Ak", "0532 1");
        const int ali = b.contact("Ali", "Kara", "0532 2");
        const int can = b.contact("Can");
        // "İş" is stored first but expected last in the list, so a list in order of insertion
        // would fail here.
        b.group("İş", {can});
        const int aile = b.group("Aile", {zeki, ali});
        b.group("Çalışma  "); // shown trimmed
        Form2& f = b.open();
        QCOMPARE(listItems(f.ListGrup), (QStringList{"Aile", "Çalışma", "İş"}));
        QCOMPARE(f.ListGrup->currentRow(), 0);
        // The item carries the group's id as user data, which ties a row to its record even if two
        // names look alike.
        QCOMPARE(f.ListGrup->item(0)->data(Qt::UserRole).toInt(), aile);
        Grid& m = *f.vaSpread2;
        // Zeki was created first and named first in the group, yet Ali is on top: members load in
        // name order.
        QCOMPARE(m.rowTexts(1), (QStringList{"", "Ali", "Kara", "0532 2", QString::number(ali)}));
        QCOMPARE(m.rowTexts(2), (QStringList{"", "Zeki", "Ak", "0532 1", QString::number(zeki)}));
        QCOMPARE(m.maxRows(), 2);
        QCOMPARE(f.LblGrupSayisi->text(), QStringLiteral("2"));

        clickCell(m, 1, 1); // a mark on a member of the group shown first
        // Changing the current row is enough to reload the grid. Index 2 is "İş" in the sorted
        // list, whose one member is Can.
        f.ListGrup->setCurrentRow(2);
        QCOMPARE(column(m, 2), QStringList{"Can"});
        QCOMPARE(column(m, 1), QStringList{""});
        QCOMPARE(f.LblGrupSayisi->text(), QStringLiteral("1"));
        // A group without members gives no rows and the count "0". With no group selected the
        // label stays blank instead, as noGroups checks.
        f.ListGrup->setCurrentRow(1);
        QCOMPARE(m.maxRows(), 0);
        QCOMPARE(f.LblGrupSayisi->text(), QStringLiteral("0"));
        f.ListGrup->setCurrentRow(0);
        QCOMPARE(column(m, 1), (QStringList{"", ""})); // loaded afresh, unchecked
    }

    void noGroups() {
        AddressBook b;
        QVERIFY(b.ready);
        b.contact("Ali");
        Form2& f = b.open();
        QCOMPARE(f.ListGrup->count(), 0);
        QCOMPARE(f.vaSpread2->maxRows(), 1); // the empty design row
        QCOMPARE(f.LblGrupSayisi->text(), QString());
        f.Command2[6]->click();
        clickCell(*f.vaSpread1, 1, 1);
        // Adding needs a selected group. Without one, the checked contact leads to a single
        // message and no row is written to GrupUser.
        f.Command2[2]->click();
        QCOMPARE(b.dialogs.boxes.size(), 1);
        QCOMPARE(b.dialogs.boxes[0].text, QStringLiteral("Lütfen bir grup seçiniz."));
        QCOMPARE(b.dialogs.boxes[0].icon, Icon::Information);
        QCOMPARE(b.dialogs.boxes[0].title, QStringLiteral("UYARI"));
        QCOMPARE(b.rows(QStringLiteral("SELECT COUNT(*) FROM GrupUser")), QStringList{"0"});
        // Both ways to delete are tried. The box count must stay at the one message from above; a
        // question from either would raise it.
        f.Command3->click(); // nothing to delete, nothing asked
        f.MnuSil->trigger();
        QCOMPARE(b.dialogs.boxes.size(), 1);
    }

    // An empty optional stands for a cancelled prompt, while a text of blanks is a confirmed one.
    // Both must store nothing, so the expected list is empty for both.
    void newGroup_data() {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("blanks around") << std::optional<QString>("  Aile  ") << QStringList{"Aile"};
        // The name is cut to 30 characters, not bytes: "ş" takes two bytes in UTF-8, so a cut at
        // 30 bytes would leave just 15 letters.
        QTest::newRow("40 characters")
            << std::optional<QString>(QString(40, QChar(u'ş'))) << QStringList{QString(30, QChar(u'ş'))};
        // An apostrophe would end a quoted SQL text early, so this row fails if the name reaches
        // the statement neither bound nor escaped.
        QTest::newRow("quotes as typed")
            << std::optional<QString>("O'Neil \"dostlar\"") << QStringList{"O'Neil \"dostlar\""};
        QTest::newRow("blanks only") << std::optional<QString>("    ") << QStringList{};
        QTest::newRow("cancelled") << std::optional<QString>() << QStringList{};
    }
    void newGroup() {
        QFETCH(std::optional<QString>, typed);
        QFETCH(QStringList, stored);
        AddressBook b;
        QVERIFY(b.ready);
        // "Zafer" sorts after the names typed below, so a new group lands in row 0. Where nothing
        // is stored, "Zafer" itself is row 0, and the check on the current row holds for both
        // outcomes.
        b.group("Zafer");
        Form2& f = b.open();
        b.dialogs.inputs.push_back(typed);
        f.Command1->click();
        QCOMPARE(b.dialogs.prompts, QStringList{"Grup Adını giriniz :"});
        QCOMPARE(b.rows(QStringLiteral("SELECT Grup FROM Grup WHERE Grup <> 'Zafer'")), stored);
        QCOMPARE(f.ListGrup->count(), 1 + stored.size());
        QCOMPARE(f.ListGrup->currentRow(), 0); // the first by name, new or not
    }

    // The same list is compared with the table by KayitID and with the list box by name. That
    // works because "Aile" comes before "İş" in both orders.
    void deleteGroup_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("No") << int(Answer::No) << QStringList{"Aile", "İş"};
        QTest::newRow("Yes") << int(Answer::Yes) << QStringList{"İş"};
    }
    void deleteGroup() {
        QFETCH(int, answer);
        QFETCH(QStringList, groups);
        AddressBook b;
        QVERIFY(b.ready);
        // Can belongs to both groups, so deleting "Aile" must take away his membership there and
        // leave the one in "İş".
        const int ali = b.contact("Ali"), can = b.contact("Can");
        const int aile = b.group("Aile", {ali, can});
        const int is = b.group("İş", {can});
        Form2& f = b.open();
        b.dialogs.answers.push_back(Answer(answer));
        f.Command3->click();
        QCOMPARE(b.dialogs.boxes.size(), 1);
        QCOMPARE(b.dialogs.boxes[0].text, QStringLiteral("Aile Grubunu silmek istiyor musunuz?"));
        QCOMPARE(b.dialogs.boxes[0].buttons, Buttons::YesNo);
        QCOMPARE(b.dialogs.boxes[0].icon, Icon::Question);
        QCOMPARE(b.dialogs.boxes[0].title, QStringLiteral("UYARI"));
        QCOMPARE(b.rows(QStringLiteral("SELECT Grup FROM Grup ORDER BY KayitID")), groups);
        QCOMPARE(listItems(f.ListGrup), groups);
        // Holds for both answers: the other group keeps its member whether or not "Aile" is
        // deleted.
        QCOMPARE(b.members(is), QStringList{QString::number(can)});
        if (Answer(answer) == Answer::Yes) {
            QCOMPARE(b.members(aile), QStringList{});
            QCOMPARE(column(*f.vaSpread2, 2), QStringList{"Can"}); // the next group shows
        } else {
            QCOMPARE(b.members(aile).size(), 2);
        }

        // The last group goes: no member rows, no count.
        while (f.ListGrup->count() > 0) {
            // Each click asks once, so each pass queues one Yes. After the answer No two groups
            // are left and the loop runs twice, after Yes it runs once.
            b.dialogs.answers.push_back(Answer::Yes);
            f.Command3->click();
        }
        // Deleting the last group empties the grid to 0 rows, while a form opened without groups
        // keeps its 1 design row.
        QCOMPARE(f.vaSpread2->maxRows(), 0);
        QCOMPARE(f.LblGrupSayisi->text(), QString());
        QCOMPARE(b.rows(QStringLiteral("SELECT COUNT(*) FROM GrupUser")), QStringList{"0"});
    }

    // Checked contacts join the selected group once each, at the end and unchecked; the group is stored.
    void addChecked() {
        AddressBook b;
        QVERIFY(b.ready);
        const int ali = b.contact("Ali", "Ak", "0532 1");
        const int can = b.contact("Can", "Er", "0532 2");
        const int deniz = b.contact("Deniz");
        // Can is a member from the start and is checked again below, so the add has to skip him
        // and take Ali alone.
        const int aile = b.group("Aile", {can});
        Form2& f = b.open();
        f.Command2[6]->click();
        clickCell(*f.vaSpread2, 1, 1); // the member's mark stays through the add
        for (int row : {b.rowOf("Can"), b.rowOf("Ali")})
            clickCell(*f.vaSpread1, 1, row);
        f.Command2[2]->click();
        // Ali sorts before Can but comes second: added members are appended, and the grid is not
        // sorted again.
        QCOMPARE(column(*f.vaSpread2, 2), (QStringList{"Can", "Ali"}));
        QCOMPARE(f.vaSpread2->rowTexts(2), (QStringList{"", "Ali", "Ak", "0532 1", QString::number(ali)}));
        QCOMPARE(column(*f.vaSpread2, 1), (QStringList{"1", ""}));
        // members() gives Ali before Can although the grid shows them the other way round, so this
        // compares who is stored and not the order on screen.
        QCOMPARE(b.members(aile), (QStringList{QString::number(ali), QString::number(can)}));
        QCOMPARE(f.LblGrupSayisi->text(), QStringLiteral("2"));
        // The marks in the contact grid survive the add. The second click below therefore tries
        // the same two contacts again.
        QCOMPARE(column(*f.vaSpread1, 1), (QStringList{"1", "1", ""}));
        Q_UNUSED(deniz);

        f.Command2[2]->click(); // both are members already
        QCOMPARE(f.vaSpread2->maxRows(), 2);
        QCOMPARE(b.members(aile).size(), 2);
    }

    // A deleted contact's membership shows as an empty row until the group is stored again.
    void membershipOfDeletedContact() {
        AddressBook b;
        QVERIFY(b.ready);
        const int ali = b.contact("Ali");
        const int can = b.contact("Can");
        const int aile = b.group("Aile", {ali, can});
        {
            Form2& f = b.open();
            // Sil() works on the contact marked here and asks first, hence the queued Yes.
            clickCell(*f.vaSpread1, 1, b.rowOf("Ali"));
            b.dialogs.answers.push_back(Answer::Yes);
            f.Sil();
            QCOMPARE(column(*f.vaSpread2, 2), (QStringList{"Ali", "Can"})); // not refreshed by the delete
        }
        // Deleting the contact leaves its row in GrupUser, so the group still has two memberships,
        // one of them without a contact.
        QCOMPARE(b.members(aile).size(), 2);
        Form2& f = b.open();
        // The orphaned membership has neither name nor id. Its empty name sorts before "Can",
        // which puts it in row 1.
        QCOMPARE(column(*f.vaSpread2, 2), (QStringList{"", "Can"}));
        QCOMPARE(column(*f.vaSpread2, 5), (QStringList{"", QString::number(can)}));
        QCOMPARE(f.LblGrupSayisi->text(), QStringLiteral("2"));
        f.Command2[6]->click();
        // Storing writes the ids found in the grid. The row without an id is left out, so two
        // memberships become one.
        f.Command2[2]->click(); // nothing checked: the group is stored all the same
        QCOMPARE(b.members(aile), QStringList{QString::number(can)});
        // The label counts grid rows, not stored members: the empty row is still on screen and the
        // count remains 2.
        QCOMPARE(f.LblGrupSayisi->text(), QStringLiteral("2"));
    }

    // "SİL" removes the active row, not the one under the pointer, and stores the group.
    void removeMember() {
        AddressBook b;
        QVERIFY(b.ready);
        const int ali = b.contact("Ali"), can = b.contact("Can"), ece = b.contact("Ece");
        const int aile = b.group("Aile", {ali, can, ece});
        Form2& f = b.open();
        f.Command2[6]->click();
        Grid& m = *f.vaSpread2;
        clickCell(m, 2, 1);
        // The left click before made row 1 active. This right click on row 3 opens the menu but
        // must not move the active row, so Ali is removed and Ece stays.
        clickCell(m, 2, 3, Qt::RightButton);
        // Waits with the event loop running, in case the menu shows only after the click has
        // returned.
        QTRY_VERIFY(f.MnuGrup->isVisible());
        QCOMPARE(m.activeRow(), 1);
        const QList<QAction*> items = f.MnuGrup->actions();
        QCOMPARE(items.size(), 3);
        QVERIFY(items[0]->isSeparator() && items[2]->isSeparator());
        QCOMPARE(items[1]->text(), QStringLiteral("SİL"));
        f.MnuSil->trigger();
        // Triggering the action from code does not close the popup, so it is hidden by hand.
        f.MnuGrup->hide();
        QCOMPARE(column(m, 2), (QStringList{"Can", "Ece"}));
        QCOMPARE(b.members(aile), (QStringList{QString::number(can), QString::number(ece)}));
        QCOMPARE(f.LblGrupSayisi->text(), QStringLiteral("2"));
    }

    void checkAllMembers() {
        AddressBook b;
        QVERIFY(b.ready);
        const int ali = b.contact("Ali"), can = b.contact("Can");
        const int aile = b.group("Aile", {ali, can});
        Form2& f = b.open();
        f.Command2[6]->click();
        f.Cmdisaretle->click();
        QCOMPARE(column(*f.vaSpread2, 1), (QStringList{"1", "1"}));
        // The caption follows the state: once the members are checked it offers to uncheck them,
        // and the next click turns it back.
        QCOMPARE(f.Cmdisaretle->text(), QStringLiteral("Tümü işaretsiz"));
        f.Cmdisaretle->click();
        // Unchecking through this button leaves empty marks, whereas clicking a checked cell
        // leaves "0", as memberGridClicks shows. Code that reads marks has to take both as
        // unchecked.
        QCOMPARE(column(*f.vaSpread2, 1), (QStringList{"", ""}));
        QCOMPARE(f.Cmdisaretle->text(), QStringLiteral("Tümü işaretli"));
        QCOMPARE(b.members(aile).size(), 2); // nothing stored
        QCOMPARE(column(*f.vaSpread1, 1), (QStringList{"", ""}));
    }

    void memberGridClicks() {
        AddressBook b;
        QVERIFY(b.ready);
        // The surnames run against the first names, so sorting by surname must swap the two rows.
        const int ali = b.contact("Ali", "Zorlu"), can = b.contact("Can", "Acar");
        b.group("Aile", {ali, can});
        Form2& f = b.open();
        f.Command2[6]->click();
        Grid& m = *f.vaSpread2;
        // "x" is a marker: if it is still there after a click, that click did not rewrite the
        // count. The header click leaves it, the click on a row replaces it with "2".
        f.LblGrupSayisi->setText(QStringLiteral("x"));
        clickCell(m, 3, 0);
        QCOMPARE(column(m, 2), (QStringList{"Can", "Ali"}));
        // The ids move together with the names. If they stayed behind, a later store would write
        // the wrong contacts.
        QCOMPARE(column(m, 5), (QStringList{QString::number(can), QString::number(ali)}));
        QCOMPARE(f.LblGrupSayisi->text(), QStringLiteral("x"));
        clickCell(m, 2, 1);
        QCOMPARE(f.LblGrupSayisi->text(), QStringLiteral("2"));
        QCOMPARE(column(m, 1), (QStringList{"", ""}));
        clickCell(m, 1, 2);
        QCOMPARE(column(m, 1), (QStringList{"", "1"}));
        clickCell(m, 1, 2);
        // The mark goes from "" to "1" and then to "0", not back to "".
        QCOMPARE(column(m, 1), (QStringList{"", "0"}));
        QCOMPARE(b.dialogs.boxes.size(), 0);
        QCOMPARE(f.txtUserText(1), QString()); // member clicks do not reach the edit panel
    }
};

QTEST_MAIN(GroupsTest)
#include "groups_test.moc"
