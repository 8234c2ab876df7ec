// FormExcel, the spreadsheet wizard: its pages and their navigation, the reading of the workbook, the
// template and the message list with the hand-off to the bulk-send window, and the import of the rows.
#include "wizard/wizard_window.h"

#include "core/ayarlar.h"
#include "core/module1.h"
#include "messaging/bulk_send_window.h"
#include "messaging/main_window.h"
#include "messaging/send_preparation.h"
#include "platform/dialogs.h"
#include "platform/form_controls.h"
#include "platform/geometry.h"
#include "platform/graphical_button.h"
#include "platform/grid.h"
#include "platform/workbook/workbook.h"
#include "wizard/contact_import.h"
#include "wizard/message_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>

namespace wizard {

using namespace platform;
using namespace core;
using namespace messaging;

// Takes the user over four frames, one shown at a time, from a workbook to a list of messages.
// Each step that reads the workbook opens the file again by the path in txtExcelFile and closes
// it, and refused_ tells a failed reading from a column without numbers. The column combos keep a
// blank entry 0, so an index is also a column number. One preview grid moves between pages 1 and
// 2; a press there puts a placeholder in LabelDrag, and TemplateBox signals the drop. The checked
// rows end in the bulk-send window.
const QString TemplateBox::PlaceholderMime = QStringLiteral("application/x-velontra-placeholder");

// Qt sends move and drop events only to a widget that accepted the enter event, so the placeholder
// is accepted here first. Other drags go to the base class and behave as in a plain text box.
void TemplateBox::dragEnterEvent(QDragEnterEvent* e) {
    if (!e->mimeData()->hasFormat(PlaceholderMime)) return QPlainTextEdit::dragEnterEvent(e);
    e->acceptProposedAction();
}

void TemplateBox::dragMoveEvent(QDragMoveEvent* e) {
    // The caret stays where it is: the placeholder goes there, not under the mouse.
    if (!e->mimeData()->hasFormat(PlaceholderMime)) return QPlainTextEdit::dragMoveEvent(e);
    e->acceptProposedAction();
}

void TemplateBox::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasFormat(PlaceholderMime)) return QPlainTextEdit::dropEvent(e);
    e->acceptProposedAction();
    // The base class is not called for a placeholder, so nothing is inserted by the drop itself;
    // RichTextBox1_DragDrop does it on this signal.
    emit DragDrop();
}

namespace {
// A check box cell holds its state as text, and these two values are what the list writes and
// later compares with.
const QString Isaretli = QStringLiteral("1");
const QString Isaretsiz = QStringLiteral("0");
const QColor Kirmizi(255, 0, 0); // colour value 255
const QColor Siyah(0, 0, 0);
const QString Uyari = QStringLiteral("UYARI");

// Returns the widget's own type, so a control can be created, named and placed in one expression.
// The position is in twips and relative to the parent given to the constructor, which also owns
// the widget.
template <class W> W* place(W* w, const QString& name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w, int h) {
    auto* lb = place(new QLabel(caption, parent), name, l, t, w, h);
    lb->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return lb;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w,
                    int h) {
    return place(new CommandButton(caption, parent), name, l, t, w, h);
}

GraphicalButton* pictureButton(QWidget* parent, const QString& name, const QString& caption,
                               const QString& picture, int l, int t, int w, int h) {
    auto* b = place(new GraphicalButton(caption, parent), name, l, t, w, h);
    b->setIcon(QIcon(picture));
    return b;
}

QComboBox* dropDownList(QWidget* parent, const QString& name, int l, int t, int w, int h) {
    auto* c = place(new QComboBox(parent), name, l, t, w, h);
    c->setEditable(false);
    return c;
}

// A frame with the default single border and no caption.
QGroupBox* frame(QWidget* parent, const QString& name, int l, int t, int w, int h) {
    return place(new GroupFrame(parent), name, l, t, w, h);
}

QLabel* picture(QWidget* parent, const QString& name, const QString& file, int l, int t, int w, int h) {
    auto* p = place(new QLabel(parent), name, l, t, w, h);
    p->setFrameStyle(QFrame::Box | QFrame::Plain);
    p->setLineWidth(1);
    p->setPixmap(QPixmap(file));
    p->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return p;
}

QFont templateFont() {
    QFont f(QFontDatabase::families().contains(QStringLiteral("Courier New"))
                ? QStringLiteral("Courier New")
                : QStringLiteral("Liberation Mono"));
    f.setPointSizeF(9.75);
    return f;
}

bool blank(const QString& text) {
    return trimBlanks(text).isEmpty();
}

// The function holds a reference to the worksheet, which belongs to its Workbook: use it only
// while that workbook exists and before its Close, after which reads throw.
CellText cellsOf(const Worksheet& sheet) {
    return [&sheet](int r, int c) { return sheet.Cells(r, c).Text(); };
}
} // namespace

FormExcel::FormExcel(Form1& form1, Ayarlar& ayarlar, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), form1_(form1), ayarlar_(ayarlar), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FormExcel"));
    buildWindow();
    // Comes after buildWindow because it moves the frames created there.
    Form_Load();
}

FormExcel::~FormExcel() = default;

void FormExcel::buildWindow() {
    setWindowTitle(QStringLiteral("Excel ile Mesaj Gönderimi"));
    setWindowIcon(QIcon(QStringLiteral(":/wizard_icon.png")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(uiFont(8.25));
    resize(twips(8340), twips(6105));
    placeOnScreen(this, QPoint(twips(3180), twips(1470)));

    cmdKapat = button(this, QStringLiteral("cmdKapat"), QStringLiteral("Ka&pat"), 7155, 5655, 1125, 435);
    connect(cmdKapat, &QPushButton::clicked, this, &FormExcel::cmdKapat_Click);

    const int heights[] = {5565, 5445, 5565, 5565};
    const int widths[] = {8235, 8235, 8235, 7995};
    for (int i = 0; i < 4; ++i) {
        // Pages 1 to 3 get page 0's place at the load.
        FrameWizard[i] = frame(this, QStringLiteral("FrameWizard_%1").arg(i), 75, 15, widths[i], heights[i]);
        FrameWizard[i]->setVisible(i == 0);
    }

    // Page 0: the workbook.
    QWidget* p0 = FrameWizard[0];
    Label1[1] =
        label(p0, QStringLiteral("Label1_1"), QStringLiteral("Örnek Excel dosyası"), 150, 150, 2985, 225);
    Frame2 = frame(p0, QStringLiteral("Frame2"), 135, 345, 7980, 4440);
    Image1 = picture(Frame2, QStringLiteral("Image1"), QStringLiteral(":/wizard_sample.png"), -30, 75, 14460,
                     10575);
    Label1[0] = label(p0, QStringLiteral("Label1_0"), QStringLiteral("Excel dosyanızı seçiniz :"), 135, 4875,
                      2985, 255);
    txtExcelFile = place(new QLineEdit(p0), QStringLiteral("txtExcelFile"), 105, 5100, 4110, 345);
    txtExcelFile->setReadOnly(true);
    cmdExcel = pictureButton(p0, QStringLiteral("cmdExcel"), QString(), QStringLiteral(":/btn_xls.png"), 4260,
                             5100, 405, 345);
    cmdExcel->setToolTip(QStringLiteral("Excel dosyanızı seçiniz."));
    connect(cmdExcel, &QPushButton::clicked, this, &FormExcel::cmdExcel_Click);
    // The box is read-only for the user, but textChanged is also emitted for setText, so the path
    // set by cmdExcel_Click is checked through this connection.
    connect(txtExcelFile, &QLineEdit::textChanged, this, &FormExcel::txtExcelFile_Change);

    // Page 1: the worksheet, its columns and the import.
    QWidget* p1 = FrameWizard[1];
    Image2 = picture(p1, QStringLiteral("Image2"), QStringLiteral(":/wizard_tabs.png"), 30, 180, 3870, 2520);
    Label2 = label(p1, QStringLiteral("Label2"), QStringLiteral("Çalışma Sayfanız :"), 4230, 240, 1515, 255);
    comCalismaSayfasi = dropDownList(p1, QStringLiteral("comCalismaSayfasi"), 4230, 510, 3345, 315);
    Frame1 = place(new GroupFrame(QStringLiteral("Excell Bilgi Kolonları"), p1), QStringLiteral("Frame1"),
                   4200, 960, 3375, 1455);
    Label9 = label(Frame1, QStringLiteral("Label9"), QStringLiteral("Adı :"), 120, 270, 765, 255);
    ComAd = dropDownList(Frame1, QStringLiteral("ComAd"), 810, 240, 1185, 315);
    Label10 = label(Frame1, QStringLiteral("Label10"), QStringLiteral("Soyadı :"), 120, 630, 765, 255);
    ComSoyad = dropDownList(Frame1, QStringLiteral("ComSoyad"), 810, 600, 1185, 315);
    Label3 = label(Frame1, QStringLiteral("Label3"), QStringLiteral("GSM No:"), 120, 990, 765, 255);
    comGSMNo = dropDownList(Frame1, QStringLiteral("comGSMNo"), 810, 960, 1185, 315);
    vaSpreadExcel = place(new Grid(p1), QStringLiteral("vaSpreadExcel"), 60, 2880, 7725, 1905);
    vaSpreadExcel->setMaxCols(0);
    vaSpreadExcel->setMaxRows(0);
    // A preview: its cells are the worksheet's, and a press on it starts a placeholder drag.
    vaSpreadExcel->setReadOnly(true);
    cmdAjandaKaydet = button(p1, QStringLiteral("cmdAjandaKaydet"), QStringLiteral("Ajandaya Ka&ydet"), 3480,
                             4920, 1725, 435);
    // activated comes only from a choice by the user, not from clear or setCurrentIndex. Code that
    // fills or resets these combos therefore has to call the handler itself.
    connect(comCalismaSayfasi, &QComboBox::activated, this, &FormExcel::comCalismaSayfasi_Click);
    connect(comGSMNo, &QComboBox::activated, this, &FormExcel::comGSMNo_Click);
    connect(cmdAjandaKaydet, &QPushButton::clicked, this, &FormExcel::cmdAjandaKaydet_Click);
    connect(vaSpreadExcel, &Grid::MouseDown, this, &FormExcel::vaSpreadExcel_MouseDown);
    connect(vaSpreadExcel, &Grid::MouseMove, this, &FormExcel::vaSpreadExcel_MouseMove);

    // Page 2: the template.
    QWidget* p2 = FrameWizard[2];
    Label4 = label(p2, QStringLiteral("Label4"), QStringLiteral("Mesaj Metni :"), 120, 240, 2655, 255);
    Label4->setFont(uiFont(8.25, true));
    RichTextBox1 = place(new TemplateBox(p2), QStringLiteral("RichTextBox1"), 90, 480, 5025, 1965);
    // Tab moves on, as in every other box; a tab character would go out to the gateway.
    RichTextBox1->setTabChangesFocus(true);
    RichTextBox1->setFont(templateFont());
    txtMesajLen = place(new QLineEdit(p2), QStringLiteral("txtMesajLen"), 4410, 2460, 705, 315);
    txtMesajLen->setReadOnly(true);
    // Stays hidden on the page: it keeps the placeholder's text from the press to the drop, and
    // its white rectangle is grabbed as the picture under the mouse.
    LabelDrag = label(p2, QStringLiteral("LabelDrag"), QString(), 120, 2460, 525, 255);
    LabelDrag->setAutoFillBackground(true);
    QPalette white = LabelDrag->palette();
    white.setColor(QPalette::Window, Qt::white);
    LabelDrag->setPalette(white);
    LabelDrag->hide();
    Label5 = label(p2, QStringLiteral("Label5"), QStringLiteral("Açıklama"), 5190, 270, 2325, 255);
    QFont underlined = uiFont(8.25, true);
    underlined.setUnderline(true);
    Label5->setFont(underlined);
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label6 = label(
        p2, QStringLiteral("Label6"),
        QStringLiteral("Aşağıda bulunan Excel dosyanızın içeriğini belirten tablodan mesaj içerisinde "
                       "kullanmak istediğiniz alanları sürükleyip mesaj bölümünde bırakarak, parametrik "
                       "mesajlar oluşturabilirsiniz. "),
        5160, 570, 3000, 1770);
    Label6->setFont(uiFont(9.75));
    Label6->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label6->setWordWrap(true);
    connect(RichTextBox1, &QPlainTextEdit::textChanged, this, &FormExcel::RichTextBox1_Change);
    connect(RichTextBox1, &TemplateBox::DragDrop, this, &FormExcel::RichTextBox1_DragDrop);

    // Page 3: the message list.
    QWidget* p3 = FrameWizard[3];
    Label7 = label(p3, QStringLiteral("Label7"), QStringLiteral("Mesajlar :"), 120, 240, 2775, 285);
    Label7->setFont(uiFont(8.25, true));
    vaSpreadMesaj = place(new Grid(p3), QStringLiteral("vaSpreadMesaj"), 120, 480, 7695, 3885);
    vaSpreadMesaj->setMaxCols(3);
    vaSpreadMesaj->setMaxRows(0);
    // The grid takes the column before the row. Row 0 holds the headings, so messages start at row
    // 1; row -1 below addresses the whole column.
    vaSpreadMesaj->setCellText(1, 0, QStringLiteral("Seç"));
    vaSpreadMesaj->setCellText(2, 0, QStringLiteral("GSM No"));
    vaSpreadMesaj->setCellText(3, 0, QStringLiteral("Mesaj"));
    vaSpreadMesaj->setColumnType(1, Grid::CellType::CheckBox);
    vaSpreadMesaj->setColumnMaxLength(2, 20);
    vaSpreadMesaj->setColumnMaxLength(3, MesajUzunlukSiniri);
    vaSpreadMesaj->setCellLocked(2, -1, true);
    vaSpreadMesaj->setCellLocked(3, -1, true);
    vaSpreadMesaj->setColWidth(1, 4.5);
    vaSpreadMesaj->setColWidth(2, 11.75);
    vaSpreadMesaj->setColWidth(3, 41.1);
    Label8 = label(p3, QStringLiteral("Label8"),
                   QStringLiteral("Not : GSM No bölümü kırmızı olan mesajlarınızın uzunluğu 160 karakterden "
                                  "uzundur."),
                   75, 4485, 7635, 405);
    Label8->setWordWrap(true);
    Command2[0] = pictureButton(p3, QStringLiteral("Command2_0"), QStringLiteral("Tümü İşaretli"),
                                QStringLiteral(":/check_all.png"), 60, 4950, 1215, 540);
    Command2[1] = pictureButton(p3, QStringLiteral("Command2_1"), QStringLiteral("Tümü İşaretsiz"),
                                QStringLiteral(":/check_none.png"), 1320, 4950, 1215, 540);
    for (int i = 0; i < 2; ++i)
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    connect(vaSpreadMesaj, &Grid::ButtonClicked, this, &FormExcel::vaSpreadMesaj_ButtonClicked);

    // Next and Back on every page.
    const int prev[4][4] = {
        {5835, 5055, 1125, 435}, {5370, 4920, 1125, 435}, {5310, 2355, 1125, 405}, {5490, 5040, 1125, 435}};
    const int next[4][4] = {
        {7020, 5055, 1125, 435}, {6540, 4920, 1125, 435}, {6480, 2355, 1125, 405}, {6660, 5040, 1125, 435}};
    for (int i = 0; i < 4; ++i) {
        cmdPrev[i] = button(FrameWizard[i], QStringLiteral("cmdPrev_%1").arg(i), QStringLiteral("<< Geri"),
                            prev[i][0], prev[i][1], prev[i][2], prev[i][3]);
        CmdNext[i] = button(FrameWizard[i], QStringLiteral("CmdNext_%1").arg(i),
                            i == 3 ? QStringLiteral("Gönder") : QStringLiteral("İleri >>"), next[i][0],
                            next[i][1], next[i][2], next[i][3]);
        // Every page starts closed and is opened by its own check: page 0 by an existing file,
        // page 1 by a column with a valid number, page 2 by a template that is not empty, page 3
        // by a checked message.
        CmdNext[i]->setEnabled(false);
        // The page number is captured by value; a reference to the loop variable would no longer
        // be valid when the button is clicked.
        connect(cmdPrev[i], &QPushButton::clicked, this, [this, i] { cmdPrev_Click(i); });
        connect(CmdNext[i], &QPushButton::clicked, this, [this, i] { CmdNext_Click(i); });
    }
    cmdPrev[0]->hide();
    cmdAjandaKaydet->setEnabled(false);
    // Needs all controls to exist, since focusOrder lists them by their pointers.
    setFocusOrder();
    txtExcelFile->setFocus(); // the first of the order
}

QList<QWidget*> FormExcel::focusOrder() const {
    // Page by page in the design's order, the preview grid where it lies now, "Ka&pat" last; the hidden
    // pages and the disabled buttons take no focus.
    const bool previewOnPage2 = vaSpreadExcel->parentWidget() == FrameWizard[2];
    QList<QWidget*> order{txtExcelFile,      cmdExcel, cmdPrev[0], CmdNext[0],
                          comCalismaSayfasi, ComAd,    ComSoyad,   comGSMNo};
    if (!previewOnPage2) order.append(vaSpreadExcel);
    order.append(
        {cmdAjandaKaydet, cmdPrev[1], CmdNext[1], RichTextBox1, txtMesajLen, cmdPrev[2], CmdNext[2]});
    if (previewOnPage2) order.append(vaSpreadExcel);
    order.append({vaSpreadMesaj, Command2[0], Command2[1], cmdPrev[3], CmdNext[3], cmdKapat});
    return order;
}

void FormExcel::setFocusOrder() {
    // The grid's place in the order depends on its parent, so this runs again after each move of
    // the grid between pages 1 and 2.
    const QList<QWidget*> order = focusOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FormExcel::Form_Load() {
    for (int i = 1; i < int(FrameWizard.size()); ++i)
        FrameWizard[i]->move(FrameWizard[0]->pos());
}

int FormExcel::currentPage() const {
    // isHidden tells whether the frame itself was hidden. isVisible would be false for all four
    // frames as long as the window is not on the screen.
    for (int i = 0; i < int(FrameWizard.size()); ++i)
        if (!FrameWizard[i]->isHidden()) return i;
    return 0;
}

void FormExcel::keyPressEvent(QKeyEvent* e) {
    // The window closes by its button and its close box only; Escape would lose the whole work.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- public procedures

QString FormExcel::GetExcelCoulumn(const std::int32_t& iCellNo) const {
    return columnLetters(iCellNo);
}

void FormExcel::AjandayaKaydet() {
    // A combo whose text is empty gives no column.
    const auto column = [](const QComboBox* c) { return c->currentText().isEmpty() ? 0 : c->currentIndex(); };
    const int ad = column(ComAd), soyad = column(ComSoyad), g = column(comGSMNo);
    if (g > 0) {
        if (!ayarlar_.Veritabani) return;
        QList<ContactRow> rows;
        // The rows come from the preview and not from the file, so the import ends where column
        // A's run of filled cells ended. A number column shorter than that gives empty numbers,
        // which importContacts passes over.
        const int n = vaSpreadExcel->maxRows();
        rows.reserve(n);
        for (int i = 1; i <= n; ++i) {
            ContactRow row;
            row.gsm = vaSpreadExcel->cellText(g, i);
            // A chosen column sets the optional even when the cell is empty, and importContacts
            // then writes that field; only an unchosen column leaves a stored name alone.
            if (ad > 0) row.ad = vaSpreadExcel->cellText(ad, i);
            if (soyad > 0) row.soyad = vaSpreadExcel->cellText(soyad, i);
            rows.append(std::move(row));
        }
        if (!importContacts(*ayarlar_.Veritabani, rows)) return;
    }
    dialogs_.messageBox(this, QStringLiteral("İşlem tamamlandı."), DialogService::Buttons::Ok,
                        DialogService::Icon::None);
}

// ---- pages and navigation

void FormExcel::showPage(int from, int to) {
    FrameWizard[from]->hide();
    FrameWizard[to]->show();
    FrameWizard[to]->raise();
    // The keyboard goes along to the new page's first control, not on to "Ka&pat", where a second Enter
    // would close the wizard.
    for (QWidget* w : focusOrder())
        if (FrameWizard[to]->isAncestorOf(w) && w->isEnabled() && !w->isHidden() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            // The first match in focusOrder wins: going to page 1 it is comCalismaSayfasi, to page
            // 2 RichTextBox1, to page 3 vaSpreadMesaj. The order is asked for anew, so the grid
            // must already have its new parent when showPage is called.
            w->setFocus(Qt::TabFocusReason);
            break;
        }
}

void FormExcel::cmdExcel_Click() {
    const auto path = dialogs_.openFileName(this, QStringLiteral("Excel dosyanızı seçiniz..."),
                                            QStringLiteral("Excel dosyası (*.xls)"));
    // A cancelled dialog leaves the earlier path and the state of the button as they were.
    if (!path) return;
    txtExcelFile->setText(*path);
}

void FormExcel::txtExcelFile_Change() {
    // Switched off before the checks, so that each way out below leaves it off unless the path
    // passed.
    CmdNext[0]->setEnabled(false);
    const QString path = txtExcelFile->text();
    if (path.isEmpty()) return;
    // A plain file: no folder, no hidden file.
    const QFileInfo fi(path);
    if (fi.isFile() && !fi.isHidden()) CmdNext[0]->setEnabled(true);
}

void FormExcel::CmdNext_Click(int Index) {
    switch (Index) {
    case 0:
        // A refused workbook keeps the wizard here, so that no page shows what an earlier workbook left.
        if (!CalismaSayfalari_Yukle()) return;
        showPage(0, 1);
        break;
    case 1: {
        // setParent hides a widget and moves it to the new parent's corner, so the position is
        // kept beforehand and both it and the visibility are restored afterwards. The content and
        // the active cell travel with the grid, and the workbook is not read again.
        const QPoint at = vaSpreadExcel->pos();
        vaSpreadExcel->setParent(FrameWizard[2]);
        vaSpreadExcel->move(at);
        vaSpreadExcel->show();
        setFocusOrder();
        showPage(1, 2);
        break;
    }
    case 2:
        // The list is made anew each time page 2 is left forwards, so check marks changed on page
        // 3 do not outlast a trip back to the template. The button is set afterwards because it
        // depends on the new rows.
        Mesajlari_Olustur();
        CmdNext[3]->setEnabled(Isaretli_Var());
        showPage(2, 3);
        break;
    case 3:
        ExcelGonderim_Hazirla();
        form1_.KalanMesaj();
        break;
    default:
        break;
    }
}

void FormExcel::cmdPrev_Click(int Index) {
    switch (Index) {
    case 1:
        // Page 1 keeps its content behind page 0, but the next step forward reads the workbook and
        // fills it again.
        showPage(1, 0);
        break;
    case 2: {
        const QPoint at = vaSpreadExcel->pos();
        vaSpreadExcel->setParent(FrameWizard[1]);
        vaSpreadExcel->move(at);
        vaSpreadExcel->show();
        setFocusOrder();
        showPage(2, 1);
        break;
    }
    case 3:
        showPage(3, 2);
        break;
    default:
        break;
    }
}

void FormExcel::cmdKapat_Click() {
    close();
}

// ---- reading the workbook

std::unique_ptr<Workbook> FormExcel::openWorkbook() const {
    // Throws WorkbookError for a file it cannot read, so each caller opens within a try block. The
    // locale decides how numbers and dates read as text; with the same one in all readings, the
    // preview and the messages show the same cell alike.
    return Workbook::Open(txtExcelFile->text(), DisplayLocale::fromLocale(QLocale()));
}

void FormExcel::workbookRefused(const QString& why) {
    // Set so that comGSMNo_Click, which gets only false from GSMKolon_Kontrol, can tell this
    // failure from a column without a valid number and does not show a second message.
    refused_ = true;
    dialogs_.messageBox(this, QStringLiteral("Excel dosyanız okunamadı.\n\n") + why,
                        DialogService::Buttons::Ok, DialogService::Icon::Warning, Uyari);
}

namespace {
QString reason(const std::exception& e) {
    // A WorkbookError carries its message as a QString, which needs no decoding. For other
    // exceptions only the bytes of what() are there, read in the system's local encoding.
    if (const auto* w = dynamic_cast<const WorkbookError*>(&e)) return w->message();
    return QString::fromLocal8Bit(e.what());
}
} // namespace

bool FormExcel::CalismaSayfalari_Yukle() {
    refused_ = false;
    comCalismaSayfasi->clear();
    std::unique_ptr<Workbook> book;
    try {
        book = openWorkbook();
        const int n = book->Worksheets().Count();
        for (int i = 1; i <= n; ++i)
            comCalismaSayfasi->addItem(book->Worksheets(i).Name());
    } catch (const std::exception& e) {
        workbookRefused(reason(e));
        return false;
    }
    // A workbook without worksheets leaves no preview of an earlier one behind either.
    if (comCalismaSayfasi->count() == 0)
        cmdAjandaKaydet->setEnabled(false);
    else
        comCalismaSayfasi->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not emit activated. It runs for an empty combo
    // too, and then only clears the preview and the column combos.
    comCalismaSayfasi_Click();
    book->Close();
    return true;
}

void FormExcel::comCalismaSayfasi_Click() {
    CalismaSayfasi_Goster();
}

void FormExcel::CalismaSayfasi_Goster() {
    vaSpreadExcel->setMaxCols(0);
    for (QComboBox* c : {ComAd, ComSoyad, comGSMNo}) {
        c->clear();
        // The blank entry stands for "no column" and shifts the letters by one, so that entry 1 is
        // "A" and index and column number agree.
        c->addItem(QString());
        // Adding the first entry to an empty combo selects it, so the selection is taken back. If
        // the reading fails, the combos stay at -1, which the later index checks treat as no
        // column.
        c->setCurrentIndex(-1);
    }
    vaSpreadExcel->setMaxRows(0);
    CmdNext[1]->setEnabled(false);
    const QString name = comCalismaSayfasi->currentText();
    if (blank(name)) return;

    refused_ = false;
    try {
        auto book = openWorkbook();
        const Worksheet& sheet = book->Worksheets(name);
        const int rows = sheet.Rows().Count();
        const int cols = sheet.Columns().Count();
        for (int c = 1; c <= cols; ++c) {
            // The first blank cell in row 1 ends the columns: with A1, B1 and D1 filled and C1
            // blank, the preview has two columns and D cannot be chosen.
            if (blank(sheet.Cells(1, c).Text())) break;
            vaSpreadExcel->setMaxCols(c);
            // Column A's run gives the rows; later columns are cut there.
            const int last = c == 1 ? rows : vaSpreadExcel->maxRows();
            QStringList texts;
            for (int r = 1; r <= last; ++r) {
                QString t = sheet.Cells(r, c).Text();
                // A column is read down to its first blank cell. With A1 to A5 and B1 to B3
                // filled, the preview gets five rows, and column B stays empty in rows 4 and 5
                // even if B5 has a value.
                if (blank(t)) break;
                texts.append(std::move(t));
            }
            // Set before column A's texts are written and before column B asks for maxRows as its
            // limit.
            if (c == 1) vaSpreadExcel->setMaxRows(int(texts.size()));
            for (int r = 1; r <= int(texts.size()); ++r)
                vaSpreadExcel->setCellText(c, r, texts[r - 1]);
            // Points times twips per pixel, in twips: one screen pixel per point.
            vaSpreadExcel->setColWidthPixels(c, qRound(sheet.Cells(1, c).Width()));
            // Added once per column in ascending order, which keeps entry n on column n.
            const QString letters = GetExcelCoulumn(c);
            ComAd->addItem(letters);
            ComSoyad->addItem(letters);
            comGSMNo->addItem(letters);
        }
        book->Close();
    } catch (const std::exception& e) {
        workbookRefused(reason(e));
        return;
    }
    // The active cell starts at the first cell, so that a press on the preview can drag a placeholder.
    if (vaSpreadExcel->maxRows() > 0 && vaSpreadExcel->maxCols() > 0) vaSpreadExcel->setActiveCell(1, 1);
    ComAd->setCurrentIndex(0);
    ComSoyad->setCurrentIndex(0);
    comGSMNo->setCurrentIndex(0);
    // The blank entry just selected makes this switch off both the next button and the import,
    // without a message, until the user picks a column.
    comGSMNo_Click();
}

bool FormExcel::GSMKolon_Kontrol() {
    const int column = comGSMNo->currentIndex();
    if (column < 1) return false;
    try {
        auto book = openWorkbook();
        const Worksheet& sheet = book->Worksheets(comCalismaSayfasi->currentText());
        // Looks at the worksheet and not at the preview, so a number below a blank cell still
        // counts if it lies within the rows the check reads.
        const bool found = columnHasNumber(cellsOf(sheet), column, ayarlar_);
        book->Close();
        return found;
    } catch (const std::exception& e) {
        workbookRefused(reason(e));
        return false;
    }
}

void FormExcel::comGSMNo_Click() {
    // Cleared first, as a flag left by an earlier refusal would suppress the message about a
    // column without numbers.
    refused_ = false;
    bool passed = false;
    if (!comGSMNo->currentText().isEmpty()) {
        passed = GSMKolon_Kontrol();
        // After a refused workbook the user knows why; the column itself was not looked at.
        if (!passed && !refused_)
            dialogs_.messageBox(
                this, QStringLiteral("GSM No sütununuzda geçerli GSM No bulunamadı. Lütfen kontrol ediniz."),
                DialogService::Buttons::Ok, DialogService::Icon::Warning, Uyari);
    }
    // Going on and importing hang on the same check, so both follow it each time; choosing the
    // blank entry switches both off.
    CmdNext[1]->setEnabled(passed);
    cmdAjandaKaydet->setEnabled(passed);
}

void FormExcel::cmdAjandaKaydet_Click() {
    AjandayaKaydet();
}

// ---- template and placeholders

void FormExcel::RichTextBox1_Change() {
    // Counts the template as typed: "{A}" is three characters whatever the cells hold, and the
    // signature is not included. The length of a finished message is measured in buildMessages.
    const int length = int(RichTextBox1->toPlainText().size());
    txtMesajLen->setText(QString::number(length));
    CmdNext[2]->setEnabled(length > 0);
}

void FormExcel::vaSpreadExcel_MouseDown(Qt::MouseButtons, Qt::KeyboardModifiers, int X, int Y) {
    // Disarmed before the test, so that a press that may not drag does not leave an earlier one
    // armed.
    dragArmed_ = false;
    // Drags start only on page 2, where the template is, and only with an active cell. On page 1 a
    // press just works the preview.
    if (FrameWizard[2]->isHidden() || vaSpreadExcel->activeRow() <= 0) return;
    // Over the row headers, or off the columns, the placeholder names no column: "{}".
    LabelDrag->setText(placeholder(vaSpreadExcel->cellAt(QPoint(X, Y)).col));
    dragArmed_ = true;
    dragStart_ = QPoint(X, Y);
}

void FormExcel::vaSpreadExcel_MouseMove(Qt::MouseButtons Button, Qt::KeyboardModifiers, int X, int Y) {
    LabelDrag->move(vaSpreadExcel->x() + X, vaSpreadExcel->y() + Y);
    if (!dragArmed_) return;
    // A move without a button means the press has ended, so its drag must not start later.
    if (Button == Qt::NoButton) {
        dragArmed_ = false;
        return;
    }
    // The drag leaves the grid once the mouse has really moved, as the toolkit's drags do.
    if ((QPoint(X, Y) - dragStart_).manhattanLength() < QApplication::startDragDistance()) return;
    // Disarmed before exec, which runs its own event loop and returns only when the drag is over;
    // further moves must not start a second one.
    dragArmed_ = false;
    auto* mime = new QMimeData;
    // The data's type is what TemplateBox recognises; the text inserted at the drop is taken from
    // LabelDrag, which therefore has to stay unchanged until then.
    mime->setData(TemplateBox::PlaceholderMime, LabelDrag->text().toUtf8());
    // Not to be deleted here: QDrag owns the mime data, and Qt disposes of the drag object when
    // the drag has ended.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // Fitted to its text only for the picture, so that a placeholder with several letters is not
    // cut off; the design's size comes back right after.
    LabelDrag->adjustSize();
    drag->setPixmap(LabelDrag->grab());
    LabelDrag->resize(twips(525), twips(255));
    drag->exec(Qt::CopyAction);
}

void FormExcel::RichTextBox1_DragDrop() {
    QTextCursor cursor = RichTextBox1->textCursor();
    cursor.insertText(LabelDrag->text()); // replaces the selection
    // textCursor gives a copy, so it is set back to put the caret behind the inserted placeholder,
    // and a second drop follows the first. The insertion also raises textChanged, which updates
    // the length and the button.
    RichTextBox1->setTextCursor(cursor);
}

// ---- the message list

void FormExcel::Mesajlari_Olustur() {
    vaSpreadMesaj->setMaxRows(0);
    const int g = comGSMNo->currentIndex();
    const QString sablon = RichTextBox1->toPlainText();
    QList<MessageRow> rows;
    if (g >= 1) {
        refused_ = false;
        try {
            auto book = openWorkbook();
            const Worksheet& sheet = book->Worksheets(comCalismaSayfasi->currentText());
            // The row count is only an upper limit, as a run of blank number cells ends the scan
            // sooner. Placeholders are looked for up to the preview's last column: with three
            // columns, "{D}" stays in the message as typed.
            buildMessages(cellsOf(sheet), sheet.Rows().Count(), g, sablon, vaSpreadExcel->maxCols(),
                          form1_.signature(), ayarlar_, rows);
            book->Close();
        } catch (const std::exception& e) {
            // The rows made until then stay.
            workbookRefused(reason(e));
        }
    }
    vaSpreadMesaj->setMaxRows(int(rows.size()));
    for (int i = 1; i <= int(rows.size()); ++i) {
        const MessageRow& m = rows[i - 1];
        // A message that is too long starts unchecked and red but stays in the list, and the user
        // can still check it.
        vaSpreadMesaj->setRowTexts(i, {m.tooLong ? Isaretsiz : Isaretli, m.gsmNo, m.mesaj});
        vaSpreadMesaj->setCellForeColor(2, i, m.tooLong ? Kirmizi : Siyah);
    }
}

bool FormExcel::Isaretli_Var() const {
    const int n = vaSpreadMesaj->maxRows();
    // An empty list gives false, which keeps "Gönder" off.
    for (int i = 1; i <= n; ++i)
        if (vaSpreadMesaj->cellText(1, i) == Isaretli) return true;
    return false;
}

void FormExcel::Command2_Click(int Index) {
    // Red rows too; "Gönder" keeps its state.
    vaSpreadMesaj->setCellText(1, -1, Index == 0 ? Isaretli : Isaretsiz);
}

void FormExcel::vaSpreadMesaj_ButtonClicked(int Col, int Row, int) {
    // Asked again over the whole list, since unchecking one row switches the button off only when
    // no other row is checked.
    CmdNext[3]->setEnabled(Isaretli_Var());
    vaSpreadMesaj->setCol(Col);
    vaSpreadMesaj->setRow(Row);
}

void FormExcel::ExcelGonderim_Hazirla() {
    // The one bulk-send window is never refilled while it is open.
    if (form1_.bulkSendOpen()) return;
    setEnabledKeepingFocus(form1_.Command2, false);
    const int n = vaSpreadMesaj->maxRows();
    // With an empty list the bulk-send window is neither fetched nor shown, and the button
    // switched off above comes back on.
    if (n >= 1) {
        Form5* form5 = form1_.bulkSendWindow();
        form5->eMultiple = true;
        // Emptied before the rows are added, so that the list holds this hand-off's messages and
        // no earlier ones.
        form5->Listeyi_Bosalt();
        for (int i = 1; i <= n; ++i) {
            if (vaSpreadMesaj->cellText(1, i) != Isaretli) continue;
            // Works on the grid's text, so the number goes through GSMNo_Duzenle again; a row it
            // gives no number for is left out, like an unchecked one.
            const QString gsm = GSMNo_Duzenle(vaSpreadMesaj->cellText(2, i), ayarlar_);
            if (gsm.isEmpty()) continue;
            form5->Satir_Ekle(gsm, trimBlanks(vaSpreadMesaj->cellText(3, i)));
        }
        // Shown only after the loop, when the list is complete.
        form1_.showBulkSendWindow(this);
    }
    setEnabledKeepingFocus(form1_.Command2, true);
}

} // namespace wizard
