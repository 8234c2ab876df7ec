// The wizard window: pages and navigation, the reading of the workbook, the template and the message list,
// the hand-off to the bulk-send window and a send through the simulator.
#include "wizard_fixture.h"

#include "support/design_check.h"

#include "platform/geometry.h"
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>

using namespace platform;
using namespace core;
using namespace messaging;
using namespace wizard;

using Rows = QList<QStringList>;

namespace {
// The numbers as the message list shows them, in one international form whatever the worksheet's
// spelling: "5321112233" becomes 00905321112233 and "0533 444 55 66" becomes 00905334445566. There
// is no N3, because row 3 holds "abc" in column C and gives no message.
const QString N1 = QStringLiteral("00905321112233");
const QString N2 = QStringLiteral("00905334445566");
const QString N4 = QStringLiteral("00905051234567");
const QString N5 = QStringLiteral("00905369876543");
const QString N15 = QStringLiteral("00905427778899");

// Builds one expected row in the order rowTexts gives for the message list: check mark, number,
// text. The default mark "1" is a checked row, "0" an unchecked one.
QStringList msg(const QString& number, const QString& text, const char* mark = "1") {
    return {QLatin1String(mark), number, text};
}
} // namespace

// Qt Test runs the private slots one by one and, where a slot has a twin ending in _data, once per
// row of that twin. Each test builds its own WizardFixture, so no page, setting or recorded box
// carries over from one run to the next.
class WizardWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void designState() {
        WizardFixture f;
        FormExcel& w = *f.w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Excel ile Mesaj Gönderimi"));
        QCOMPARE(w.size(), QSize(twips(8340), twips(6105)));
        QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(w.currentPage(), 0);
        for (int i = 0; i < 4; ++i) {
            // isHidden reads the widget's own flag, not whether a parent hides it, so it tells the
            // pages apart whatever the state of the window.
            QCOMPARE(w.FrameWizard[i]->isHidden(), i != 0);
            // Just the corner is compared, since the four pages share a place but not a size: page
            // 3 is narrower and page 1 lower than the others.
            QCOMPARE(w.FrameWizard[i]->pos(), twipsRect(75, 15, 0, 0).topLeft());
            QVERIFY(!w.CmdNext[i]->isEnabled());
        }
        QCOMPARE(w.FrameWizard[3]->size(), twipsRect(0, 0, 7995, 5565).size());
        QVERIFY(w.cmdPrev[0]->isHidden());
        QVERIFY(w.txtExcelFile->text().isEmpty());
        QVERIFY(w.txtExcelFile->isReadOnly());
        QVERIFY(!w.cmdAjandaKaydet->isEnabled());
        // The label lies on page 2, which is hidden itself at this point. isHidden still reports
        // the label's own flag, where isVisible would be false in either case.
        QVERIFY(w.LabelDrag->isHidden());
        QCOMPARE(w.CmdNext[3]->text(), QStringLiteral("Gönder"));
        // There is one preview grid for pages 1 and 2. It starts as a child of page 1 and is moved
        // between the two pages, so its parent is part of the wizard's state.
        QCOMPARE(w.vaSpreadExcel->parentWidget(), w.FrameWizard[1]);
        // Grid cells are addressed as column, then row, both from 1. Row 0 holds the column
        // headings.
        QCOMPARE(w.vaSpreadMesaj->cellText(1, 0), QStringLiteral("Seç"));
        QCOMPARE(w.vaSpreadMesaj->cellText(3, 0), QStringLiteral("Mesaj"));
        // Controls are also found by object name, and members of an array carry their index after
        // an underscore, as Command2_1. The design table below uses the same names, so renaming an
        // object breaks these lookups.
        QCOMPARE(w.findChild<QWidget*>(QStringLiteral("Command2_1"))->geometry(),
                 twipsRect(1320, 4950, 1215, 540));
        QCOMPARE(w.findChild<QWidget*>(QStringLiteral("vaSpreadExcel"))->geometry(),
                 twipsRect(60, 2880, 7725, 1905));
        QCOMPARE(w.findChild<QWidget*>(QStringLiteral("cmdKapat"))->geometry(),
                 twipsRect(7155, 5655, 1125, 435));
    }

    // Every control of the four pages as the window opens: pages 1 to 3 hidden at page 0's place, Arial
    // 8.25 unless designed otherwise; places relative to each control's page or frame.
    void design_data() {
        // Each row gives object name, caption, rectangle in twips and font, then optionally
        // whether the control is enabled and whether it is shown. Both default to true: the Next
        // buttons pass one false for disabled, pages 1 to 3 pass true, false for enabled but
        // hidden.
        design::addColumns();
        const QString n = QStringLiteral("8.25"), b = QStringLiteral("8.25 b");
        const QString next = QStringLiteral("İleri >>"), prev = QStringLiteral("<< Geri");
        design::addRow("cmdKapat", "Ka&pat", {7155, 5655, 1125, 435}, n);
        design::addRow("FrameWizard_0", "", {75, 15, 8235, 5565}, n);
        design::addRow("FrameWizard_1", "", {75, 15, 8235, 5445}, n, true, false);
        design::addRow("FrameWizard_2", "", {75, 15, 8235, 5565}, n, true, false);
        design::addRow("FrameWizard_3", "", {75, 15, 7995, 5565}, n, true, false);
        // Page 0.
        design::addRow("Label1_1", "Örnek Excel dosyası", {150, 150, 2985, 225}, n);
        design::addRow("Frame2", "", {135, 345, 7980, 4440}, n);
        design::addRow("Image1", "*", {-30, 75, 14460, 10575}, "");
        design::addRow("Label1_0", "Excel dosyanızı seçiniz :", {135, 4875, 2985, 255}, n);
        design::addRow("txtExcelFile", "", {105, 5100, 4110, 345}, n);
        design::addRow("cmdExcel", "", {4260, 5100, 405, 345}, n);
        design::addRow("cmdPrev_0", prev, {5835, 5055, 1125, 435}, n, true, false);
        design::addRow("CmdNext_0", next, {7020, 5055, 1125, 435}, n, false);
        // Page 1.
        design::addRow("Image2", "*", {30, 180, 3870, 2520}, "");
        design::addRow("Label2", "Çalışma Sayfanız :", {4230, 240, 1515, 255}, n);
        design::addRow("comCalismaSayfasi", "", {4230, 510, 3345, 315}, n);
        design::addRow("Frame1", "Excell Bilgi Kolonları", {4200, 960, 3375, 1455}, n);
        design::addRow("Label9", "Adı :", {120, 270, 765, 255}, n);
        design::addRow("ComAd", "", {810, 240, 1185, 315}, n);
        design::addRow("Label10", "Soyadı :", {120, 630, 765, 255}, n);
        design::addRow("ComSoyad", "", {810, 600, 1185, 315}, n);
        design::addRow("Label3", "GSM No:", {120, 990, 765, 255}, n);
        design::addRow("comGSMNo", "", {810, 960, 1185, 315}, n);
        // The grid is listed among page 1's controls because that page is its parent when the
        // window opens, and its rectangle is relative to that page.
        design::addRow("vaSpreadExcel", "", {60, 2880, 7725, 1905}, n);
        design::addRow("cmdAjandaKaydet", "Ajandaya Ka&ydet", {3480, 4920, 1725, 435}, n, false);
        design::addRow("cmdPrev_1", prev, {5370, 4920, 1125, 435}, n);
        design::addRow("CmdNext_1", next, {6540, 4920, 1125, 435}, n, false);
        // Page 2.
        design::addRow("Label4", "Mesaj Metni :", {120, 240, 2655, 255}, b);
        design::addRow("RichTextBox1", "", {90, 480, 5025, 1965}, "");
        design::addRow("txtMesajLen", "", {4410, 2460, 705, 315}, n);
        design::addRow("LabelDrag", "", {120, 2460, 525, 255}, n, true, false);
        design::addRow("Label5", "Açıklama", {5190, 270, 2325, 255}, "8.25 bu");
        design::addRow(
            "Label6",
            "Aşağıda bulunan Excel dosyanızın içeriğini belirten tablodan mesaj içerisinde kullanmak "
            "istediğiniz alanları sürükleyip mesaj bölümünde bırakarak, parametrik mesajlar "
            "oluşturabilirsiniz. ",
            {5160, 570, 3000, 1770}, "9.75");
        design::addRow("cmdPrev_2", prev, {5310, 2355, 1125, 405}, n);
        design::addRow("CmdNext_2", next, {6480, 2355, 1125, 405}, n, false);
        // Page 3.
        design::addRow("Label7", "Mesajlar :", {120, 240, 2775, 285}, b);
        design::addRow("vaSpreadMesaj", "", {120, 480, 7695, 3885}, n);
        design::addRow("Label8", "*", {75, 4485, 7635, 405}, n);
        design::addRow("Command2_0", "Tümü İşaretli", {60, 4950, 1215, 540}, n);
        design::addRow("Command2_1", "Tümü İşaretsiz", {1320, 4950, 1215, 540}, n);
        design::addRow("cmdPrev_3", prev, {5490, 5040, 1125, 435}, n);
        design::addRow("CmdNext_3", "Gönder", {6660, 5040, 1125, 435}, n, false);
    }
    void design() {
        // Runs once per row of design_data, so every control is compared in a newly opened wizard
        // that no earlier step has changed.
        WizardFixture f;
        DESIGN_OK(design::mismatch(f.w.get()));
    }

    // On each page Tab goes round that page's controls in the design's order, the preview grid where it
    // lies, and "Ka&pat" last; hidden pages and disabled buttons take no focus. The template box takes no
    // tab character: Tab moves on from it.
    void focusCycles() {
        WizardFixture f;
        FormExcel& w = *f.w;
        // Qt gives the keyboard focus to a widget of the active window, so without this activation
        // the focusWidget checks below would have nothing to find.
        QVERIFY(design::activate(&w));
        QCOMPARE(QApplication::focusWidget(), w.txtExcelFile);
        // Page 0's Next is missing from the cycle as it is disabled until a file is chosen, and
        // its Back button is hidden.
        DESIGN_OK(design::tabCycle({w.txtExcelFile, w.cmdExcel, w.cmdKapat}));

        // Column C holds valid numbers, so choosing it enables both "Ajandaya Ka&ydet" and Next.
        // With no column chosen the two would drop out of the cycle checked below.
        f.toPage1(QStringLiteral("wizard.xls"), {}, QStringLiteral("C"));
        QCOMPARE(w.currentPage(), 1);
        // Each page change takes the keyboard along to the new page's first control.
        QCOMPARE(QApplication::focusWidget(), w.comCalismaSayfasi);
        DESIGN_OK(design::tabCycle({w.comCalismaSayfasi, w.ComAd, w.ComSoyad, w.comGSMNo, w.vaSpreadExcel,
                                    w.cmdAjandaKaydet, w.cmdPrev[1], w.CmdNext[1], w.cmdKapat}));

        QTest::mouseClick(w.CmdNext[1], Qt::LeftButton);
        QCOMPARE(w.currentPage(), 2);
        QCOMPARE(QApplication::focusWidget(), w.RichTextBox1);
        // The text has a second use: Next on page 2 stays disabled while the template is empty,
        // and the cycle below expects it to take the focus.
        QTest::keyClicks(w.RichTextBox1, "Merhaba");
        QTest::keyClick(w.RichTextBox1, Qt::Key_Tab);
        QCOMPARE(w.RichTextBox1->toPlainText(), QStringLiteral("Merhaba"));
        QCOMPARE(QApplication::focusWidget(), w.txtMesajLen);
        // The Tab above has moved the focus on to the length box, so it is put back on the first
        // control before the cycle is walked.
        w.RichTextBox1->setFocus();
        // On page 2 the grid comes after the Back and Next buttons, while on page 1 it comes
        // before them. The tab order therefore has to be set again whenever the grid changes
        // pages.
        DESIGN_OK(design::tabCycle(
            {w.RichTextBox1, w.txtMesajLen, w.cmdPrev[2], w.CmdNext[2], w.vaSpreadExcel, w.cmdKapat}));
        QCOMPARE(w.RichTextBox1->toPlainText(), QStringLiteral("Merhaba"));

        QTest::mouseClick(w.CmdNext[2], Qt::LeftButton);
        QCOMPARE(w.currentPage(), 3);
        QCOMPARE(QApplication::focusWidget(), w.vaSpreadMesaj);
        DESIGN_OK(design::tabCycle(
            {w.vaSpreadMesaj, w.Command2[0], w.Command2[1], w.cmdPrev[3], w.CmdNext[3], w.cmdKapat}));

        // Back on page 1 the preview grid is in its order there again.
        QTest::keyClick(w.cmdPrev[3], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.RichTextBox1);
        w.cmdPrev[2]->setFocus();
        QTest::keyClick(w.cmdPrev[2], Qt::Key_Return);
        QCOMPARE(w.currentPage(), 1);
        QCOMPARE(QApplication::focusWidget(), w.comCalismaSayfasi);
        // The number list is the control just before the grid in page 1's order. A single Tab from
        // it shows whether the grid has left the place it had on page 2, next to last.
        w.comGSMNo->setFocus();
        QTest::keyClick(w.comGSMNo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.vaSpreadExcel);
    }

    // Enter and the keypad's Enter press every button with the focus, the picture buttons too; Enter in the
    // file box, the template or a grid presses none.
    void enterPressesTheFocusedButton() {
        WizardFixture f;
        FormExcel& w = *f.w;
        QVERIFY(design::activate(&w));
        DESIGN_OK(design::enterPressesNone(&w, w.txtExcelFile));
        // The pages are shown directly instead of by Next, so no workbook, number column or
        // template is needed to reach the later ones.
        for (int page = 0; page < 4; ++page) {
            for (int i = 0; i < 4; ++i)
                w.FrameWizard[i]->setVisible(i == page);
            QList<QAbstractButton*> buttons{w.cmdKapat, w.CmdNext[page]};
            if (page > 0) buttons << w.cmdPrev[page];
            if (page == 0) buttons << w.cmdExcel;
            if (page == 1) buttons << w.cmdAjandaKaydet;
            if (page == 3) buttons << w.Command2[0] << w.Command2[1];
            // Several of these buttons start disabled, and a disabled button neither takes the
            // focus nor reacts to a key.
            for (QAbstractButton* b : buttons)
                b->setEnabled(true);
            DESIGN_OK(design::enterPresses(buttons));
            if (page == 2) DESIGN_OK(design::enterPressesNone(&w, w.RichTextBox1));
            if (page == 3) DESIGN_OK(design::enterPressesNone(&w, w.vaSpreadMesaj));
        }
        // "Ka&pat" was among the buttons on all four passes, and the wizard still has to be open
        // at the end.
        QVERIFY(w.isVisible());
    }

    // What the chooser gives decides page 0's Next.
    void fileChoice_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("an existing file") << "file" << true;
        QTest::newRow("a typed name of no file") << "missing" << false;
        QTest::newRow("a hidden file") << "hidden" << false;
        QTest::newRow("a folder") << "folder" << false;
    }
    void fileChoice() {
        QFETCH(QString, kind);
        QFETCH(bool, enabled);
        WizardFixture f;
        QTemporaryDir dir;
        // Both files are left empty. Choosing a file looks at its name and kind, not its content,
        // so an empty "liste.xls" is enough to enable Next; reading starts with the click on Next.
        for (const char* name : {"liste.xls", ".gizli.xls"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The folder's name ends in .xls too, so its refusal can't come from the extension.
        QDir(dir.path()).mkdir(QStringLiteral("klasor.xls"));
        // Any other kind, here "missing", falls through to "yok.xls", which is not created.
        const QString path = dir.filePath(kind == "file"     ? "liste.xls"
                                          : kind == "hidden" ? ".gizli.xls"
                                          : kind == "folder" ? "klasor.xls"
                                                             : "yok.xls");
        f.choose(path);
        // The box takes over the path even when it is refused. The refusal shows in the disabled
        // Next alone.
        QCOMPARE(f.w->txtExcelFile->text(), path);
        QCOMPARE(f.w->CmdNext[0]->isEnabled(), enabled);
        QCOMPARE(f.dialogs.fileDialogs.size(), 1);
        QCOMPARE(f.dialogs.fileDialogs[0].title, QStringLiteral("Excel dosyanızı seçiniz..."));
        QCOMPARE(f.dialogs.fileDialogs[0].filter, QStringLiteral("Excel dosyası (*.xls)"));
    }

    // The test runs only when the box's text changes: a cancel or the same file again changes nothing.
    void fileTestedOnChangeOnly() {
        WizardFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.xls"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.choose(path);
        QVERIFY(f.w->CmdNext[0]->isEnabled());
        // With the file gone a new test would fail, so if Next is still enabled after the second
        // choice, no test was run.
        QVERIFY(QFile::remove(path));
        f.choose(path);
        QVERIFY(f.w->CmdNext[0]->isEnabled());
        // No file name is queued for this click, so the scripted chooser returns nothing and the
        // path in the box has to stay.
        QTest::mouseClick(f.w->cmdExcel, Qt::LeftButton); // cancelled
        QCOMPARE(f.w->txtExcelFile->text(), path);
        QVERIFY(f.w->CmdNext[0]->isEnabled());
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    // Walks forward through all pages and back again, checking at each step which page shows,
    // where the preview grid is and which buttons are enabled. It ends with a second reading of
    // the workbook and the close.
    void navigation() {
        WizardFixture f;
        FormExcel& w = *f.w;
        // The position is relative to the parent page. The grid has to keep it on page 2 and again
        // on page 1, so it is noted before the first move.
        const QPoint gridAt = w.vaSpreadExcel->pos();
        f.toPage1(QStringLiteral("wizard.xls"), {}, QStringLiteral("C"));
        QCOMPARE(w.currentPage(), 1);
        // The worksheets are listed in the workbook's order with the first one selected, which is
        // why toPage1 works without a sheet name.
        QCOMPARE(WizardFixture::items(w.comCalismaSayfasi),
                 (QStringList{"Kişiler", "A1 boş", "Kolonlar", "Kontrol", "Aktar"}));
        QCOMPARE(w.comCalismaSayfasi->currentIndex(), 0);
        QVERIFY(w.CmdNext[1]->isEnabled());
        QVERIFY(w.cmdPrev[1]->isEnabled());

        QTest::mouseClick(w.CmdNext[1], Qt::LeftButton);
        QCOMPARE(w.currentPage(), 2);
        QCOMPARE(w.vaSpreadExcel->parentWidget(), w.FrameWizard[2]);
        QCOMPARE(w.vaSpreadExcel->pos(), gridAt);
        // Qt hides a widget when it gets a new parent, so a move without a following show would
        // leave the grid invisible on its new page.
        QVERIFY(w.vaSpreadExcel->isVisible());
        QVERIFY(!w.CmdNext[2]->isEnabled());
        QTest::keyClicks(w.RichTextBox1, "ab");
        QCOMPARE(w.txtMesajLen->text(), QStringLiteral("2"));
        QVERIFY(w.CmdNext[2]->isEnabled());
        // Two characters typed and two removed bring the length from 2 back to 0, and Next has to
        // follow in both directions.
        QTest::keyClick(w.RichTextBox1, Qt::Key_Backspace);
        QTest::keyClick(w.RichTextBox1, Qt::Key_Backspace);
        QCOMPARE(w.txtMesajLen->text(), QStringLiteral("0"));
        QVERIFY(!w.CmdNext[2]->isEnabled());
        // A template is needed to go on. This one is looked for again near the end, after the
        // workbook has been read a second time.
        QTest::keyClicks(w.RichTextBox1, "{A}");

        QTest::mouseClick(w.CmdNext[2], Qt::LeftButton);
        QCOMPARE(w.currentPage(), 3);
        QVERIFY(w.CmdNext[3]->isEnabled());
        QTest::mouseClick(w.cmdPrev[3], Qt::LeftButton);
        QCOMPARE(w.currentPage(), 2);
        QCOMPARE(w.vaSpreadExcel->parentWidget(), w.FrameWizard[2]);
        QTest::mouseClick(w.cmdPrev[2], Qt::LeftButton);
        QCOMPARE(w.currentPage(), 1);
        QCOMPARE(w.vaSpreadExcel->parentWidget(), w.FrameWizard[1]);
        QCOMPARE(w.vaSpreadExcel->pos(), gridAt);
        QVERIFY(w.vaSpreadExcel->isVisible());

        // Back and Next again read the workbook anew: the column choices start blank.
        QTest::mouseClick(w.cmdPrev[1], Qt::LeftButton);
        QCOMPARE(w.currentPage(), 0);
        QTest::mouseClick(w.CmdNext[0], Qt::LeftButton);
        QCOMPARE(w.currentPage(), 1);
        // Item 0 is the blank one, so the earlier choice of C is gone and Next and "Ajandaya
        // Ka&ydet" are off until a column is chosen again.
        QCOMPARE(w.comGSMNo->currentIndex(), 0);
        QVERIFY(!w.CmdNext[1]->isEnabled());
        QVERIFY(!w.cmdAjandaKaydet->isEnabled());
        // Reading the workbook anew resets the column choices but not the template the user has
        // typed.
        QCOMPARE(w.RichTextBox1->toPlainText(), QStringLiteral("{A}"));
        // Filling the lists again must not count as a choice of a column, which would bring the
        // warning about missing numbers.
        QVERIFY(f.dialogs.boxes.isEmpty());

        QTest::mouseClick(w.cmdKapat, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // The preview and the three column lists: item 0 blank, item i the letters of column i.
    void preview_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<Rows>("cells");
        QTest::addColumn<QList<int>>("widths");
        // The preview shows cells as they are, including "abc" and the spaces around "  Ayşe ".
        // Checking numbers and trimming values happen later, when the message list is made.
        QTest::newRow("names, surnames, numbers; A5 blank ends the rows")
            << "Kişiler" << QStringList{"A", "B", "C"} << 4
            << Rows{{"Ahmet", "Yılmaz", "5321112233"},
                    {"  Ayşe ", "Kaya", "0533 444 55 66"},
                    {"Mehmet", "Demir", "abc"},
                    {"Fatma", "Şahin", "5051234567"}}
            << QList<int>{105, 48, 62};
        QTest::newRow("A1 blank: no column, no row")
            << "A1 boş" << QStringList{} << 0 << Rows{} << QList<int>{};
        QTest::newRow("C1 blank ends the columns; blanks alone end a run; B cut at A's run")
            << "Kolonlar" << QStringList{"A", "B"} << 3 << Rows{{"a1", "b1"}, {" a2 ", "b2"}, {"a3", "b3"}}
            << QList<int>{48, 48};
    }
    void preview() {
        QFETCH(QString, sheet);
        QFETCH(QStringList, columns);
        QFETCH(int, rows);
        QFETCH(Rows, cells);
        QFETCH(QList<int>, widths);
        WizardFixture f;
        // No number column is given, so no number check runs and the lists keep their state from
        // just after the reading.
        f.toPage1(QStringLiteral("wizard.xls"), sheet);
        FormExcel& w = *f.w;
        Grid* g = w.vaSpreadExcel;
        QCOMPARE(g->maxCols(), int(columns.size()));
        QCOMPARE(g->maxRows(), rows);
        Rows shown;
        for (int r = 1; r <= rows; ++r)
            shown.append(g->rowTexts(r));
        QCOMPARE(shown, cells);
        // Grid columns count from 1 and the list of expected widths from 0, hence the shift by
        // one.
        for (int c = 1; c <= g->maxCols(); ++c)
            QCOMPARE(g->colWidthPixels(c), widths[c - 1]);
        for (QComboBox* combo : {w.ComAd, w.ComSoyad, w.comGSMNo}) {
            QCOMPARE(WizardFixture::items(combo), QStringList{""} + columns);
            QCOMPARE(combo->currentIndex(), 0);
        }
        // The place of an item in the list equals its column number, as item 0 is blank: item 3 is
        // column 3, "C". The chosen index can thus serve as the column number directly.
        for (int i = 1; i < w.comGSMNo->count(); ++i)
            QCOMPARE(w.comGSMNo->itemText(i), w.GetExcelCoulumn(i));
        QVERIFY(!w.CmdNext[1]->isEnabled());
        QVERIFY(!w.cmdAjandaKaydet->isEnabled());
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    // Column letters count in base 26 without a zero digit, so Z is followed by AA. 52 is 1 * 26 +
    // 26, "AZ"; 256 is 9 * 26 + 22, "IV"; 703 is 1 * 676 + 1 * 26 + 1, "AAA". Zero and negative
    // numbers give an empty string, which the drag from the row headers relies on.
    void getExcelCoulumn() {
        WizardFixture f;
        const QList<QPair<int, QString>> cases{{0, ""},     {-5, ""},    {1, "A"},    {26, "Z"},
                                               {27, "AA"},  {52, "AZ"},  {53, "BA"},  {256, "IV"},
                                               {701, "ZY"}, {702, "ZZ"}, {703, "AAA"}};
        for (const auto& [n, letters] : cases)
            QCOMPARE(f.w->GetExcelCoulumn(n), letters);
    }

    // Choices of the number column in a row, each checked against rows 1 to 100 of the worksheet.
    void numberCheck_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<int>("subscriberDigits");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("warnings");
        QTest::newRow("numbers") << "Kişiler" << QStringList{"C"} << 7 << true << 0;
        QTest::newRow("names") << "Kişiler" << QStringList{"A"} << 7 << false << 1;
        // C passes silently and B fails, so the one warning belongs to the second choice, which
        // also has to take back what the first had enabled.
        QTest::newRow("a passing, then a failing column")
            << "Kişiler" << QStringList{"C", "B"} << 7 << false << 1;
        // The blank item means no column. It disables the buttons like a failing column but is no
        // mistake, so no warning appears.
        QTest::newRow("a passing column, then the blank item")
            << "Kişiler" << QStringList{"C", ""} << 7 << false << 0;
        QTest::newRow("first number in row 100") << "Kontrol" << QStringList{"A"} << 7 << true << 0;
        QTest::newRow("first number in row 101, shown in the preview")
            << "Kontrol" << QStringList{"B"} << 7 << false << 1;
        // With a setting of 0 digits no number is accepted, so even column C, which passes with 7,
        // is refused.
        QTest::newRow("settings never saved") << "Kişiler" << QStringList{"C"} << 0 << false << 1;
    }
    void numberCheck() {
        QFETCH(QString, sheet);
        QFETCH(QStringList, choices);
        QFETCH(int, subscriberDigits);
        QFETCH(bool, enabled);
        QFETCH(int, warnings);
        WizardFixture f;
        // The setting is changed after the wizard has been built, so the check has to read it when
        // the column is chosen and not keep an earlier copy.
        f.a.GSMNo_Hane = std::uint8_t(subscriberDigits);
        f.toPage1(QStringLiteral("wizard.xls"), sheet);
        // The preview reaches row 101, one further than the check. Column B's number is thus in
        // view of the user and still not found.
        if (sheet == "Kontrol") QCOMPARE(f.w->vaSpreadExcel->maxRows(), 101);
        // pick emits activated itself, because Qt sends that signal for a user's choice and not
        // when code sets the index.
        for (const QString& c : choices)
            WizardFixture::pick(f.w->comGSMNo, c);
        // A refused column stays selected. Just the buttons and the warning tell that it failed.
        QCOMPARE(f.w->comGSMNo->currentText(), choices.last());
        QCOMPARE(f.w->CmdNext[1]->isEnabled(), enabled);
        QCOMPARE(f.w->cmdAjandaKaydet->isEnabled(), enabled);
        QCOMPARE(f.dialogs.boxes.size(), warnings);
        for (const auto& b : f.dialogs.boxes) {
            QCOMPARE(b.text,
                     QStringLiteral("GSM No sütununuzda geçerli GSM No bulunamadı. Lütfen kontrol ediniz."));
            QCOMPARE(b.title, QStringLiteral("UYARI"));
            QCOMPARE(b.icon, DialogService::Icon::Warning);
            QCOMPARE(b.buttons, DialogService::Buttons::Ok);
        }
    }

    // The list is made from the worksheet, not the preview, with the signature label's caption.
    void messageList_data() {
        QTest::addColumn<QString>("sablon");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<Rows>("rows");
        // The worksheet has no column D, so {D} stays in the text as written. N5 and N15 have a
        // blank column A, which leaves two spaces after "Sayın". Cell values and the signature are
        // trimmed before they are put in.
        QTest::newRow("placeholders; rows below the preview; nine blanks, not ten")
            << "Sayın {A} {B}, {C}{D}"
            << "  Velontra  "
            << Rows{msg(N1, "Sayın Ahmet Yılmaz, 5321112233{D} - Velontra"),
                    msg(N2, "Sayın Ayşe Kaya, 0533 444 55 66{D} - Velontra"),
                    msg(N4, "Sayın Fatma Şahin, 5051234567{D} - Velontra"),
                    msg(N5, "Sayın  Öztürk, 5369876543{D} - Velontra"),
                    msg(N15, "Sayın  Dokuz, 0542 777 88 99{D} - Velontra")};
        // The separator is added even without a signature, and its trailing space stays: "M"
        // becomes "M - ".
        QTest::newRow("empty signature")
            << "M"
            << ""
            << Rows{msg(N1, "M - "), msg(N2, "M - "), msg(N4, "M - "), msg(N5, "M - "), msg(N15, "M - ")};
    }
    void messageList() {
        QFETCH(QString, sablon);
        QFETCH(QString, signature);
        QFETCH(Rows, rows);
        WizardFixture f;
        // The signature has to be set before toPage3, since page 2's Next builds the messages with
        // it.
        f.form1->Lbl_Sender->setText(signature);
        f.toPage1(QStringLiteral("wizard.xls"), {}, QStringLiteral("C"));
        f.toPage3(sablon);
        QCOMPARE(f.w->currentPage(), 3);
        QCOMPARE(f.messages(), rows);
        // Black marks a message within the length limit; longer ones turn red, as checkMarks
        // shows.
        for (int r = 1; r <= rows.size(); ++r)
            QCOMPARE(f.w->vaSpreadMesaj->cellForeColor(2, r), QColor(0, 0, 0));
        QVERIFY(f.w->CmdNext[3]->isEnabled());
    }

    // Long messages start unchecked and red; the check boxes and the check-all buttons drive "Gönder".
    void checkMarks() {
        WizardFixture f;
        FormExcel& w = *f.w;
        f.toPage1(QStringLiteral("wizard.xls"), {}, QStringLiteral("C"));
        // The shortest case decides the 448: N5 and N15 have a blank column A and the signature
        // adds at least " - ", so they come to 448 + 0 + 3 = 451 characters, one over the limit.
        f.toPage3(QString(448, u'x') + QStringLiteral("{A}")); // every message over 450 characters
        QCOMPARE(w.vaSpreadMesaj->maxRows(), 5);
        for (int r = 1; r <= 5; ++r) {
            QCOMPARE(w.vaSpreadMesaj->cellText(1, r), QStringLiteral("0"));
            QCOMPARE(w.vaSpreadMesaj->cellForeColor(2, r), QColor(255, 0, 0));
            QVERIFY(w.vaSpreadMesaj->cellText(3, r).size() > 450); // kept whole
        }
        QVERIFY(!w.CmdNext[3]->isEnabled());
        // The button sets all the marks but leaves "Gönder" as it was. The state of "Gönder" is
        // worked out when a single check box is clicked, which the next steps trace.
        QTest::mouseClick(w.Command2[0], Qt::LeftButton);
        QCOMPARE(w.vaSpreadMesaj->cellText(1, 5), QStringLiteral("1"));
        QVERIFY(!w.CmdNext[3]->isEnabled());

        // Clicks on a check box: off, then on again.
        Grid* g = w.vaSpreadMesaj;
        // visualRect depends on the scroll position, so the list is brought to the top to have the
        // row inside the viewport for the clicks.
        g->scrollToTop();
        // Model indexes count from 0 and run row first, so index(1, 0) is the check box that
        // cellText(1, 2) reads: column 1, row 2.
        const QPoint box = g->visualRect(g->model()->index(1, 0)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(g->cellText(1, 2), QStringLiteral("0"));
        // Row 2 is now off and the other four are still checked, so the click enables "Gönder".
        QVERIFY(w.CmdNext[3]->isEnabled());
        QTest::mouseClick(w.Command2[1], Qt::LeftButton);
        QCOMPARE(g->cellText(1, 1), QStringLiteral("0"));
        QVERIFY(w.CmdNext[3]->isEnabled());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(g->cellText(1, 2), QStringLiteral("1"));
        QVERIFY(w.CmdNext[3]->isEnabled());
        // Row 2 is the last one checked after Command2[1] cleared the list, so switching it off
        // leaves none and disables "Gönder".
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(!w.CmdNext[3]->isEnabled());
        // Number and message are locked against editing; the check column has to stay open or the
        // user could not choose rows.
        QVERIFY(g->isCellLocked(2, 1) && g->isCellLocked(3, 1) && !g->isCellLocked(1, 1));
    }

    // The checked rows go to the bulk-send window with their own texts; the credit follows its close.
    void handOff_data() {
        QTest::addColumn<QList<int>>("unchecked");
        QTest::addColumn<Rows>("sent");
        // Each sent row is number, text and "0". Column A is blank for N5 and N15, so nothing but
        // the signature part is left of their text, and it arrives without the leading space: "-
        // S".
        QTest::newRow("all checked") << QList<int>{}
                                     << Rows{{N1, "Ahmet - S", "0"},
                                             {N2, "Ayşe - S", "0"},
                                             {N4, "Fatma - S", "0"},
                                             {N5, "- S", "0"},
                                             {N15, "- S", "0"}};
        QTest::newRow("two unchecked")
            << QList<int>{2, 4} << Rows{{N1, "Ahmet - S", "0"}, {N4, "Fatma - S", "0"}, {N15, "- S", "0"}};
        // Rows that are all unchecked still count as a list, so the window opens with no rows. A
        // list without rows is another case, tested in handOffEmptyList.
        QTest::newRow("none checked: the window opens empty") << QList<int>{1, 2, 3, 4, 5} << Rows{};
    }
    void handOff() {
        QFETCH(QList<int>, unchecked);
        QFETCH(Rows, sent);
        // The gateway is needed because the credit query after the close has to reach the
        // simulator and be counted.
        WizardFixture f(true);
        QVERIFY2(f.gw->isRunning(), qPrintable(f.gw->errorText()));
        FormExcel& w = *f.w;
        f.form1->Lbl_Sender->setText(QStringLiteral("S"));
        f.toPage1(QStringLiteral("wizard.xls"), {}, QStringLiteral("C"));
        f.toPage3(QStringLiteral("{A}"));
        // The marks are set in the grid directly and not by clicks, so "Gönder" stays enabled even
        // when all five are taken off.
        for (int r : unchecked)
            w.vaSpreadMesaj->setCellText(1, r, QStringLiteral("0"));
        const Rows before = f.messages();
        // The main window hands out the same bulk-send window for both rounds, so what one round
        // leaves in it would show in the next.
        Form5* form5 = f.form1->bulkSendWindow();
        // The second round proves that the rows replace those of the first instead of being added,
        // and that the list can be handed off again.
        for (int round = 1; round <= 2; ++round) {
            Rows rows;
            // These start with the opposite of what is expected, so the checks fail if the hook
            // does not run.
            bool multiple = false, mainSendEnabled = true, open = false;
            QWidget* owner = nullptr;
            // The hook runs while the window counts as open. The values are taken there because
            // the disabled main button, the open flag and the changed parent are all put back by
            // the time the click returns.
            f.dialogs.modalHooks.push_back([&](QDialog* d) {
                QCOMPARE(d, form5);
                for (int r = 1; r <= form5->vaSpread1->maxRows(); ++r)
                    rows.append(form5->vaSpread1->rowTexts(r));
                multiple = form5->eMultiple;
                mainSendEnabled = f.form1->Command2->isEnabled();
                open = f.form1->bulkSendOpen();
                owner = form5->parentWidget();
            });
            QTest::mouseClick(w.CmdNext[3], Qt::LeftButton);
            QCOMPARE(f.dialogs.modals.size(), round);
            QCOMPARE(rows, sent);
            QVERIFY(multiple);
            QVERIFY(!mainSendEnabled);
            QVERIFY(open);
            QCOMPARE(owner, &w);
            // During the hand-off the wizard is the parent, so the window lies over it. Afterwards
            // it goes back to the main window, since Qt deletes children with their parent and
            // closing down the wizard would otherwise take the bulk-send window along.
            QCOMPARE(form5->parentWidget(), f.form1.get());
            QVERIFY(!f.form1->bulkSendOpen());
            QVERIFY(f.form1->Command2->isEnabled());
            // One query per hand-off: the count equals the round, so nothing asks for the credit
            // when the wizard opens or changes pages.
            QCOMPARE(f.creditQueries(), round);
            QCOMPARE(f.form1->lblKalanMesaj->text(), QStringLiteral("1000"));
            QCOMPARE(w.currentPage(), 3);
            // The hand-off only reads the list, so marks and texts are the same after both rounds.
            QCOMPARE(f.messages(), before);
        }
    }

    // A template without a row to send: no bulk-send window, the credit query all the same.
    void handOffEmptyList() {
        WizardFixture f(true);
        f.toPage1(QStringLiteral("wizard.xls"), {}, QStringLiteral("C"));
        f.toPage3(QStringLiteral("x"));
        // The rows are removed and "Gönder" enabled by hand, because a list that ends up empty on
        // the normal way leaves the button disabled, as refusedDuringBuild shows.
        f.w->vaSpreadMesaj->setMaxRows(0);
        f.w->CmdNext[3]->setEnabled(true);
        QTest::mouseClick(f.w->CmdNext[3], Qt::LeftButton);
        QVERIFY(f.dialogs.modals.isEmpty());
        QCOMPARE(f.creditQueries(), 1);
        // The main window's send button has to be usable afterwards on this path too, although no
        // window was opened.
        QVERIFY(f.form1->Command2->isEnabled());
    }

    // The whole road: one text per number reaches the simulator by the method for own texts.
    void sendThroughSimulator() {
        WizardFixture f(true);
        QVERIFY2(f.gw->isRunning(), qPrintable(f.gw->errorText()));
        f.form1->Lbl_Sender->setText(QStringLiteral("Velontra"));
        f.toPage1(QStringLiteral("wizard.xls"), {}, QStringLiteral("C"));
        f.toPage3(QStringLiteral("Sayın {A} {B}"));
        // Rows 4 and 5 are N5 and N15, so three messages remain to be sent.
        f.w->vaSpreadMesaj->setCellText(1, 4, QStringLiteral("0"));
        f.w->vaSpreadMesaj->setCellText(1, 5, QStringLiteral("0"));
        // The hook presses the send button of the bulk-send window from inside its modal run, so
        // the whole send is over when the click on "Gönder" below returns.
        f.dialogs.modalHooks.push_back(
            [](QDialog* d) { QTest::mouseClick(qobject_cast<Form5*>(d)->Command2, Qt::LeftButton); });
        QTest::mouseClick(f.w->CmdNext[3], Qt::LeftButton);
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].text, QStringLiteral("Mesajlarınız Gönderildi."));
        const QList<GatewayProcess::Message> m = f.gw->messages();
        QCOMPARE(m.size(), 3);
        const QStringList numbers{N1, N2, N4};
        // Turkish letters arrive as their plain Latin counterparts: "Sayın Ayşe" as "Sayin Ayse",
        // "Şahin" as "Sahin". The wizard's own list keeps them, as messageList checks.
        const QStringList texts{"Sayin Ahmet Yilmaz - Velontra", "Sayin Ayse Kaya - Velontra",
                                "Sayin Fatma Sahin - Velontra"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(m[i].method, QStringLiteral("MULTIPLE"));
            QCOMPARE(m[i].number, numbers[i]);
            QCOMPARE(m[i].text, texts[i]);
        }
    }

    // A workbook the reader refuses is named in a box; the wizard stays on page 0 and stays open.
    void refusedWorkbook_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::newRow("password") << "encrypted.xls" << int(WorkbookError::Kind::Encrypted);
        QTest::newRow("not a workbook") << "not_xls.xls" << int(WorkbookError::Kind::NotCompoundFile);
        QTest::newRow("Excel 95") << "biff5.xls" << int(WorkbookError::Kind::OlderFormat);
        // An empty file name means that nothing is copied in place of the removed workbook, so the
        // path leads nowhere when Next reads it.
        QTest::newRow("removed after the choice") << "" << int(WorkbookError::Kind::CannotOpen);
    }
    void refusedWorkbook() {
        QFETCH(QString, file);
        QFETCH(int, kind);
        WizardFixture f;
        QTemporaryDir dir;
        // First a good workbook, so that its preview and column choice are there to be left behind.
        const QString path = dir.filePath(QStringLiteral("liste.xls"));
        // The workbook is copied to a temporary folder so that it can be swapped under the same
        // path without touching the fixture.
        QVERIFY(QFile::copy(fixture(QStringLiteral("wizard.xls")), path));
        f.choose(path);
        QTest::mouseClick(f.w->CmdNext[0], Qt::LeftButton);
        WizardFixture::pick(f.w->comGSMNo, QStringLiteral("C"));
        QVERIFY(f.w->CmdNext[1]->isEnabled());
        // Page 0's Next is still enabled here and stays so after the swap, because the file is
        // tested when the path in the box changes and the path remains the same.
        QTest::mouseClick(f.w->cmdPrev[1], Qt::LeftButton);

        // QFile::copy does not overwrite an existing file, so the good workbook has to go first.
        QVERIFY(QFile::remove(path));
        if (!file.isEmpty()) QVERIFY(QFile::copy(fixture(file), path));
        QString why;
        try {
            // The workbook is opened directly to learn the reader's own message, which the box has
            // to repeat. If nothing is thrown, why stays empty and the check below fails.
            Workbook::Open(path);
        } catch (const WorkbookError& e) {
            QCOMPARE(int(e.kind()), kind);
            why = e.message();
        }
        QVERIFY(!why.isEmpty());
        QTest::mouseClick(f.w->CmdNext[0], Qt::LeftButton);
        QCOMPARE(f.dialogs.boxes.size(), 1);
        // The box joins a fixed sentence, a blank line and the reader's reason, so the user learns
        // which of the four cases it is.
        QCOMPARE(f.dialogs.boxes[0].text, QStringLiteral("Excel dosyanız okunamadı.\n\n") + why);
        QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("UYARI"));
        QCOMPARE(f.dialogs.boxes[0].icon, DialogService::Icon::Warning);
        QCOMPARE(f.w->currentPage(), 0);
        QVERIFY(f.w->isVisible());
        // The worksheets of the earlier good workbook must not remain in the list, as they belong
        // to a file that is no longer there.
        QCOMPARE(f.w->comCalismaSayfasi->count(), 0);
    }

    // The file turned bad between page 1 and page 2's Next: told, and page 3 shows an empty list.
    void refusedDuringBuild() {
        WizardFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.xls"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("wizard.xls")), path));
        f.choose(path);
        QTest::mouseClick(f.w->CmdNext[0], Qt::LeftButton);
        WizardFixture::pick(f.w->comGSMNo, QStringLiteral("C"));
        // The preview and the number check have already used the good file. The swap therefore
        // comes to light when page 2's Next opens the workbook again to make the list.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(fixture(QStringLiteral("not_xls.xls")), path));
        f.toPage3(QStringLiteral("{A}"));
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QVERIFY(f.dialogs.boxes[0].text.startsWith(QStringLiteral("Excel dosyanız okunamadı.")));
        // Unlike page 0's Next, this one changes the page in spite of the error. The empty list
        // then keeps "Gönder" disabled.
        QCOMPARE(f.w->currentPage(), 3);
        QCOMPARE(f.w->vaSpreadMesaj->maxRows(), 0);
        QVERIFY(!f.w->CmdNext[3]->isEnabled());
    }

    // A press on the preview on page 2 names the column under the mouse; the drop goes to the caret.
    void placeholderDrag_data() {
        QTest::addColumn<int>("col"); // 0: the row headers
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<int>("selectTo");
        QTest::addColumn<QString>("result");
        // The template is "Sayın  - ", nine characters. Caret 4 is before the "n", and equal ends
        // mean no selection, so {B} goes in between. In the next row 0 to 5 covers "Sayın", which
        // {C} replaces.
        QTest::newRow("column B at the caret") << 2 << 4 << 4 << "Sayı{B}n  - ";
        QTest::newRow("column C over a selection") << 3 << 0 << 5 << "{C}  - ";
        QTest::newRow("row headers: no letters") << 0 << 6 << 6 << "Sayın {} - ";
    }
    void placeholderDrag() {
        QFETCH(int, col);
        QFETCH(int, selectFrom);
        QFETCH(int, selectTo);
        QFETCH(QString, result);
        WizardFixture f;
        FormExcel& w = *f.w;
        f.toPage1(QStringLiteral("wizard.xls"), {}, QStringLiteral("C"));
        Grid* g = w.vaSpreadExcel;
        // Gives a point in the grid's own coordinates for a column counted from 1. The row headers
        // lie left of the viewport, so column 0 takes a negative x of half the header's width and
        // borrows the height from the first column's cell.
        const auto pointOf = [&](int c) {
            const QRect cell = g->visualRect(g->model()->index(1, std::max(c, 1) - 1));
            const QPoint inViewport =
                c == 0 ? QPoint(-g->verticalHeader()->width() / 2, cell.center().y()) : cell.center();
            return g->viewport()->mapTo(g, inViewport);
        };
        // Not on page 1.
        emit g->MouseDown(Qt::LeftButton, {}, pointOf(2).x(), pointOf(2).y());
        // On page 1 a press just uses the preview, so no placeholder may be made.
        QVERIFY(w.LabelDrag->text().isEmpty());

        QTest::mouseClick(w.CmdNext[1], Qt::LeftButton);
        w.RichTextBox1->setPlainText(QStringLiteral("Sayın  - "));
        QTextCursor cursor = w.RichTextBox1->textCursor();
        cursor.setPosition(selectFrom);
        cursor.setPosition(selectTo, QTextCursor::KeepAnchor);
        w.RichTextBox1->setTextCursor(cursor);
        const QPoint at = pointOf(col);
        // Makes sure that the computed point really hits the wanted column, so that a wrong point
        // is not taken for a wrong placeholder.
        QCOMPARE(g->cellAt(at).col, col);
        emit g->MouseDown(Qt::LeftButton, {}, at.x(), at.y());
        QCOMPARE(w.LabelDrag->text(),
                 col == 0 ? QStringLiteral("{}") : QLatin1Char('{') + w.GetExcelCoulumn(col) + '}');

        // Dropped far from the caret: the position is not looked at.
        QMimeData mime;
        // The placeholder travels under the template box's own type, as UTF-8, with the text of
        // the label that the press has filled.
        mime.setData(TemplateBox::PlaceholderMime, w.LabelDrag->text().toUtf8());
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // A scroll area gets its drag events through the viewport, so they are sent there. The
        // enter event comes first, as in a real drag, and must be accepted.
        QCoreApplication::sendEvent(w.RichTextBox1->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.RichTextBox1->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // The drop point (2, 2) is near the start of the text, yet the result follows the caret or
        // selection set before.
        QCOMPARE(w.RichTextBox1->toPlainText(), result);
        // The drop has to update the length like typing does: {B} brings nine characters to 12,
        // and {C} over five selected ones gives 9 - 5 + 3 = 7.
        QCOMPARE(w.txtMesajLen->text(), QString::number(result.size()));
        QVERIFY(w.LabelDrag->isHidden());
    }
};

QTEST_MAIN(WizardWindowTest)
#include "wizard_window_test.moc"
