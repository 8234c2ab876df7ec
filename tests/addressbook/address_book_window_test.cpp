// The address book as designed, and its keyboard: the focus order of both views, Enter on every button,
// and Tab through the contact grid, which leaves a contact being typed alone.
#include "address_book_fixture.h"

#include "support/design_check.h"

#include <QAbstractButton>

class AddressBookWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Every control of the window as it opens over a database without groups, in the contact view. Arial
    // 8.25 unless designed bold; the places are relative to each control's frame.
    void design_data() {
        design::addColumns();
        const QString n = QStringLiteral("8.25"), b = QStringLiteral("8.25 b");
        design::addRow("Frame1", "", {0, -90, 8595, 2265}, n);
        design::addRow("FrameGrup", "Kullanıcı Grupları", {10, 0, 9075, 2655}, n, true, false);
        design::addRow("vaSpread1", "", {0, 2670, 9075, 3945}, n);
        design::addRow("Command2_0", "Tümü İşaretli", {30, 6660, 1215, 540}, n);
        design::addRow("Command2_1", "Tümü İşaretsiz", {1416, 6660, 1185, 540}, n);
        design::addRow("Command6", "&Sil (F4)", {2760, 6668, 1305, 525}, n);
        design::addRow("Command2_2", "Seçilenleri Gruba Ekle ", {2772, 6668, 1305, 525}, n, true, false);
        design::addRow("Command2_6", "Kullanıcı Grupları", {4248, 6660, 1305, 540}, n);
        design::addRow("Command2_3", "Seçilenlere Mesaj Gönder", {5724, 6660, 1965, 540}, b);
        design::addRow("Command2_4", "İPTAL", {7860, 6660, 1215, 540}, n);
        // The edit panel.
        design::addRow("Label1", "Kayıt No : ", {90, 1800, 1485, 285}, b, true, false);
        design::addRow("txtUser_0", "", {1590, 1800, 1875, 285}, n, false, false);
        design::addRow("Label2", "Ad : ", {30, 210, 915, 285}, n);
        design::addRow("txtUser_1", "", {960, 180, 1905, 315}, n);
        design::addRow("Label3", "Soyad : ", {3000, 210, 735, 285}, n);
        design::addRow("txtUser_2", "", {3750, 180, 1905, 315}, n);
        design::addRow("Label4", "GSM No : ", {5790, 210, 735, 285}, n);
        design::addRow("txtUser_3", "", {6540, 180, 1905, 315}, n);
        design::addRow("Label5", "E-Mail : ", {30, 600, 915, 285}, n);
        design::addRow("txtUser_4", "", {960, 540, 1905, 315}, n);
        design::addRow("Label7", "İş Tel. : ", {3000, 540, 735, 285}, n);
        design::addRow("txtUser_5", "", {3750, 510, 1905, 315}, n);
        design::addRow("Label8", "Ev Tel. : ", {5790, 540, 735, 285}, n);
        design::addRow("txtUser_6", "", {6540, 540, 1905, 315}, n);
        design::addRow("Label9", "Adres : ", {30, 930, 915, 285}, n);
        design::addRow("txtUser_7", "", {960, 900, 7485, 405}, n);
        design::addRow("Label10", "Açıklama : ", {30, 1380, 915, 285}, n);
        design::addRow("txtUser_8", "", {960, 1350, 7485, 405}, n);
        design::addRow("Command5", "Ka&ydet (F3)", {7080, 1800, 1275, 405}, n);
        design::addRow("Command7", "Y&eni (F2)", {5640, 1800, 1275, 405}, n);
        // The group panel.
        design::addRow("ListGrup", "", {30, 210, 2595, 1740}, n);
        design::addRow("Command1", "Yeni &Grup", {90, 2160, 1215, 345}, n);
        design::addRow("Command3", "Grup Si&l", {1350, 2160, 1215, 345}, n);
        design::addRow("vaSpread2", "", {2655, 240, 4695, 2295}, n);
        design::addRow("Command2_5", "Gruba Mesaj Gönder", {7560, 210, 1335, 600}, b);
        design::addRow("Cmdisaretle", "Tümü işaretli", {7560, 960, 1335, 480}, b);
        design::addRow("Label6", "Gruptaki Kişi Sayısı", {7560, 1740, 1335, 480}, b);
        design::addRow("LblGrupSayisi", "", {7560, 2225, 1335, 300}, b);
    }
    void design() {
        AddressBook b;
        QVERIFY(b.ready);
        Form2& f = b.open();
        QCOMPARE(f.windowTitle(), QStringLiteral("AJANDA"));
        DESIGN_OK(design::mismatch(&f));
    }

    // The tab order of each view, round and back; the hidden key box and the hidden buttons take no focus,
    // a grid is one stop, and in the group view the edit panel that the group panel covers is passed by.
    void focusCycle() {
        AddressBook b;
        QVERIFY(b.ready);
        b.contact("Ali");
        b.group("Aile");
        Form2& f = b.open();
        QCOMPARE(QApplication::focusWidget(), f.txtUser[1]);
        QList<QWidget*> panel;
        for (int i = 1; i <= 8; ++i)
            panel << f.txtUser[i];
        panel << f.Command5 << f.Command7;
        const QList<QWidget*> contacts{f.vaSpread1, f.Command2[0], f.Command2[1]};
        const QList<QWidget*> contactView = panel + contacts +
                                            QList<QWidget*>{f.Command2[3], f.Command2[4], f.Command2[6], f.Command6};
        DESIGN_OK(design::tabCycle(contactView));

        f.Command2[6]->click();
        f.vaSpread1->setFocus();
        DESIGN_OK(design::tabCycle(contacts + QList<QWidget*>{f.ListGrup, f.Command1, f.Command3, f.vaSpread2,
                                                              f.Command2[2], f.Command2[3], f.Command2[4],
                                                              f.Command2[5], f.Command2[6], f.Cmdisaretle}));
        // F2 still acts on the covered panel and gives its Ad box the focus, as the button does.
        QTest::keyClick(f.vaSpread1, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), f.txtUser[1]);

        f.Command2[6]->click();
        f.txtUser[1]->setFocus();
        DESIGN_OK(design::tabCycle(contactView));
    }

    // Enter and the keypad's Enter press every button of both views while it has the focus.
    void enterPressesTheFocusedButton() {
        AddressBook b;
        QVERIFY(b.ready);
        Form2& f = b.open();
        DESIGN_OK(design::enterPresses({f.Command5, f.Command7, f.Command2[0], f.Command2[1], f.Command2[3],
                                        f.Command2[4], f.Command6}));
        f.Command2[6]->click();
        DESIGN_OK(design::enterPresses(
            {f.Command1, f.Command3, f.Command2[2], f.Command2[5], f.Cmdisaretle, f.Command2[6]}));
        QVERIFY(f.isVisible());
    }

    // A new contact typed into the panel stays there while the user tabs through the contact grid, from
    // whatever cell: Tab leaves the grid without moving to another row, so no row's contact replaces it.
    void tabThroughTheGridKeepsTheTypedContact_data() {
        QTest::addColumn<bool>("back");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }
    void tabThroughTheGridKeepsTheTypedContact() {
        QFETCH(bool, back);
        AddressBook b;
        QVERIFY(b.ready);
        b.contact("Ali", "Ak", "5321112233");
        b.contact("Can", "Er", "5324445566");
        Form2& f = b.open();
        clickCell(*f.vaSpread1, 4, 1); // the panel shows Ali; the active cell is his last column
        QCOMPARE(f.txtUserText(1), QStringLiteral("Ali"));
        f.Command7->click(); // a new contact
        QTest::keyClicks(f.txtUser[1], "Deniz");
        QTest::keyClick(f.txtUser[1], Qt::Key_Tab);
        QTest::keyClicks(f.txtUser[2], "Tan");
        if (back) {
            f.Command2[0]->setFocus();
            QTest::keyClick(f.Command2[0], Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            f.Command7->setFocus();
            QTest::keyClick(f.Command7, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), f.vaSpread1);
        for (int i = 0; i < 3; ++i) { // out and in again
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Tab : Qt::Key_Backtab,
                            back ? Qt::NoModifier : Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), f.vaSpread1);
        }
        QTest::keyClick(f.vaSpread1, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), back ? static_cast<QWidget*>(f.Command7) : f.Command2[0]);
        QCOMPARE(f.txtUserText(1), QStringLiteral("Deniz"));
        QCOMPARE(f.txtUserText(2), QStringLiteral("Tan"));
        QCOMPARE(f.txtUserText(0), QString()); // still a new contact: F3 adds it
        QCOMPARE(f.vaSpread1->activeRow(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(b.rows(QStringLiteral("SELECT A_Ad FROM Ajanda ORDER BY A_Ad")),
                 (QStringList{"Ali", "Can", "Deniz"}));
        // The arrow keys still move between rows, and the panel follows them.
        f.vaSpread1->setFocus();
        f.vaSpread1->setActiveCell(2, 1);
        QTest::keyClick(f.vaSpread1, Qt::Key_Down);
        QCOMPARE(f.txtUserText(1), QStringLiteral("Can"));
    }
};

QTEST_MAIN(AddressBookWindowTest)
#include "address_book_window_test.moc"
