// Form2, the address book.
#include "addressbook/address_book_window.h"

#include "addressbook/address_book_data.h"
#include "addressbook/address_book_rules.h"
#include "core/ayarlar.h"
#include "core/module1.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/form_controls.h"
#include "platform/geometry.h"
#include "platform/graphical_button.h"
#include "platform/grid.h"
#include "platform/text_box.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace addressbook {

using namespace platform;
using namespace core;
using namespace ajanda;

namespace {
const QString Uyari = QStringLiteral("UYARI");
const QString GruplarCaption = QStringLiteral("Kullanıcı Grupları");
const QString IslemlerCaption = QStringLiteral("Kullanıcı İşlemleri");
// The two captions of Cmdisaretle are also its state: Cmdisaretle_Click compares the button's text
// with this one to decide whether to mark or to clear, so a changed wording must stay shared.
const QString TumuIsaretli = QStringLiteral("Tümü işaretli");
const QString TumuIsaretsiz = QStringLiteral("Tümü işaretsiz");
// On a box this property holds its field name; on Command2[6] it holds the view being shown, "1"
// for the contacts and "2" for the groups.
const char* const TagProperty = "Tag";

// The boxes of the edit panel: the field each one shows and saves, and the most characters it takes.
struct BoxDesign {
    // Serves both as the name looked up in the record by User_Goster and as the name handed to
    // saveContact by Kaydet.
    const char* tag;
    int maxLength; // TextBox::NoLimit: none
};
// The position here is the index into txtUser, and buildEditPanel lists its labels and rectangles
// in the same order. Entry 0 is the contact's key, and entries 7 and 8 are the multi-line boxes.
// An entry moved here has to move in those lists too, and in the code that tests for the indexes
// 0, 1, 2 and 7.
constexpr BoxDesign Boxes[9] = {{"KayitId", 32767}, {"A_Ad", 30},     {"A_Soyad", 30},
                                {"A_GSM", 20},      {"A_EMail", 100}, {"A_IsTel", 20},
                                {"A_EvTel", 20},    {"A_Adres", 250}, {"A_Aciklama", TextBox::NoLimit}};

// Takes its measures in twips (1/1440 inch) and returns the widget with its own type, so that
// creating, naming and placing fit into one expression.
template <class W> W* place(W* w, const QString& name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w, int h,
              Qt::Alignment align = Qt::AlignRight) {
    auto* lb = place(new QLabel(caption, parent), name, l, t, w, h);
    // The text keeps to the top in either case. For a right-aligned caption that needs 70 pixels
    // in a place of 61, the left edge moves 9 pixels outwards below and the right edge stays
    // beside its box.
    lb->setAlignment(align | Qt::AlignTop);
    // A right-aligned caption a little wider than its place grows to the left instead of being cut.
    if (align & Qt::AlignRight)
        if (const int need = lb->fontMetrics().horizontalAdvance(caption) + 2; need > lb->width())
            lb->setGeometry(lb->geometry().adjusted(lb->width() - need, 0, 0, 0));
    return lb;
}

void bordered(QLabel* lb, const QColor& background) {
    lb->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lb->setLineWidth(1);
    // A label does not fill its background by default, so the palette colour set below would not
    // show without this.
    lb->setAutoFillBackground(true);
    QPalette p = lb->palette();
    p.setColor(QPalette::Window, background);
    lb->setPalette(p);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w,
                    int h) {
    return place(new CommandButton(caption, parent), name, l, t, w, h);
}

// The index becomes part of the object name, for example "Command2_3", and is the same number that
// Command2_Click receives for this button.
QPushButton* graphical(QWidget* parent, int index, const QString& caption, int l, int t, int w, int h,
                       bool bold = false, const QString& picture = {}) {
    QPushButton* b =
        place(new GraphicalButton(caption, parent), QStringLiteral("Command2_%1").arg(index), l, t, w, h);
    if (bold) b->setFont(uiFont(8.25, true));
    if (!picture.isEmpty()) b->setIcon(QIcon(picture));
    return b;
}

// Shared set-up of both grids, so that the column constants hold for either one. widths is indexed
// by grid column, with column 0 in front of the five data columns.
void setupContactGrid(Grid* g, const double (&widths)[6]) {
    g->setMaxCols(5);
    const QStringList headers{QStringLiteral("Seç"), QStringLiteral("Ad"), QStringLiteral("Soyad"),
                              QStringLiteral("GSM Numarası"), QStringLiteral("KayitID")};
    // Row 0 carries the captions, which is why the click handlers treat a click on row 0 as a
    // request to sort and the data rows count from 1.
    for (int col = 1; col <= 5; ++col)
        g->setCellText(col, 0, headers[col - 1]);
    // A negative width leaves the column as the grid made it, as vaSpread2 does for AdCol. Both
    // grids pass 0 for KeyCol, which takes the key out of sight while rowKey can still read it.
    for (int col = 0; col <= 5; ++col)
        if (widths[col] >= 0) g->setColWidth(col, widths[col]);
    g->setColumnType(SecCol, Grid::CellType::CheckBox);
    // The marks change only by the window's own clicks and buttons, and nothing reads typed edits
    // back into the database: the user edits no cell.
    g->setReadOnly(true);
}
} // namespace

Form2::Form2(Ayarlar& ayarlar, DialogService& dialogs, QString recipients,
             std::function<void(const QString&)> setRecipients, QWidget* parent)
    : QDialog(parent), ayarlar_(ayarlar), dialogs_(dialogs), recipients_(std::move(recipients)),
      setRecipients_(std::move(setRecipients)) {
    setObjectName(QStringLiteral("Form2"));
    buildWindow();
    // The key preview sees every key of the window before the control with the focus.
    qApp->installEventFilter(this);
    // Loading comes after building: it fills the grids, and selecting the first group reaches
    // ListGrup_Click through a connection made in buildGroupPanel.
    Form_Load();
    // Box 0 is hidden and disabled, so the first box to type in is Ad.
    txtUser[1]->setFocus();
}

Form2::~Form2() {
    // Taken off before the base class destroys the child widgets, so that events sent during their
    // destruction no longer pass through this window.
    qApp->removeEventFilter(this);
}

void Form2::buildWindow() {
    setWindowTitle(QStringLiteral("AJANDA"));
    setWindowIcon(QIcon(QStringLiteral(":/btn_book.png")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twips(9075), twips(7260));
    placeOnScreen(this, QPoint(twips(6420), twips(3990)));
    setFont(uiFont(8.25));

    // The three builders run before the rest because the connections and the tab order below use
    // widgets they create, among them Command2[5], Command5 and Command7.
    buildEditPanel();
    buildGroupPanel();
    buildGrids();

    Command2[0] = graphical(this, 0, QStringLiteral("Tümü İşaretli"), 30, 6660, 1215, 540, false,
                            QStringLiteral(":/check_all.png"));
    Command2[1] = graphical(this, 1, QStringLiteral("Tümü İşaretsiz"), 1416, 6660, 1185, 540, false,
                            QStringLiteral(":/check_none.png"));
    Command6 = button(this, QStringLiteral("Command6"), QStringLiteral("&Sil (F4)"), 2760, 6668, 1305, 525);
    // Lies on almost the same place as Command6, so just one of the two may be visible.
    // Command2_Click swaps them together with the view.
    Command2[2] = graphical(this, 2, QStringLiteral("Seçilenleri Gruba Ekle "), 2772, 6668, 1305, 525);
    Command2[2]->hide();
    Command2[6] = graphical(this, 6, GruplarCaption, 4248, 6660, 1305, 540);
    // The starting state has to agree with what the builders show: the contact view, with
    // FrameGrup hidden.
    Command2[6]->setProperty(TagProperty, QStringLiteral("1"));
    Command2[3] = graphical(this, 3, QStringLiteral("Seçilenlere Mesaj Gönder"), 5724, 6660, 1965, 540, true);
    Command2[4] = graphical(this, 4, QStringLiteral("İPTAL"), 7860, 6660, 1215, 540);
    // Covers Command2[5] as well, which lives in the group panel. i is captured by value, since
    // the loop variable is gone when a click arrives.
    for (int i = 0; i < int(Command2.size()); ++i)
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    connect(Command5, &QPushButton::clicked, this, &Form2::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form2::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form2::Command7_Click);

    // The chain runs through hidden widgets too, because the group panel's controls become
    // reachable when that view opens. txtUser_KeyDown moves along this same chain, so a change
    // here also changes where Enter and the arrow keys lead.
    QWidget* order[] = {txtUser[0],  txtUser[1],  txtUser[2],  txtUser[3],  txtUser[4],
                        txtUser[5],  txtUser[6],  txtUser[7],  txtUser[8],  Command5,
                        Command7,    vaSpread1,   Command2[0], Command2[1], ListGrup,
                        Command1,    Command3,    vaSpread2,   Command2[2], Command2[3],
                        Command2[4], Command2[5], Command2[6], Cmdisaretle, Command6};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Form2::buildEditPanel() {
    Frame1 = place(new GroupFrame(this), QStringLiteral("Frame1"), 0, -90, 8595, 2265);
    struct LabelDesign {
        int number;
        const char* caption;
        int l, t, w, h;
    };
    // Per box: its label, the label's place and the box's place.
    const LabelDesign labels[9] = {
        {1, "Kayıt No : ", 90, 1800, 1485, 285}, {2, "Ad : ", 30, 210, 915, 285},
        {3, "Soyad : ", 3000, 210, 735, 285},    {4, "GSM No : ", 5790, 210, 735, 285},
        {5, "E-Mail : ", 30, 600, 915, 285},     {7, "İş Tel. : ", 3000, 540, 735, 285},
        {8, "Ev Tel. : ", 5790, 540, 735, 285},  {9, "Adres : ", 30, 930, 915, 285},
        {10, "Açıklama : ", 30, 1380, 915, 285}};
    const QRect boxes[9] = {
        twipsRect(1590, 1800, 1875, 285), twipsRect(960, 180, 1905, 315), twipsRect(3750, 180, 1905, 315),
        twipsRect(6540, 180, 1905, 315),  twipsRect(960, 540, 1905, 315), twipsRect(3750, 510, 1905, 315),
        twipsRect(6540, 540, 1905, 315),  twipsRect(960, 900, 7485, 405), twipsRect(960, 1350, 7485, 405)};
    for (int i = 0; i < 9; ++i) {
        const LabelDesign& d = labels[i];
        Label[d.number] = label(Frame1, QStringLiteral("Label%1").arg(d.number), QString::fromUtf8(d.caption),
                                d.l, d.t, d.w, d.h);
        QWidget* box;
        // The split at 7 is relied on elsewhere: eventFilter casts the boxes from 7 on to TextBox
        // without a check, and txtUserText and setTxtUserText treat whatever is not a QLineEdit as
        // one.
        if (i < 7) {
            auto* edit = new QLineEdit(Frame1);
            edit->setMaxLength(Boxes[i].maxLength);
            selectAllOnFocus(edit);
            box = edit;
        } else {
            auto* text = new TextBox(Frame1);
            text->setMaxLength(Boxes[i].maxLength);
            // Tab then moves to the next control instead of putting a tab character into the text.
            text->setTabChangesFocus(true);
            text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box = text;
        }
        box->setObjectName(QStringLiteral("txtUser_%1").arg(i));
        box->setGeometry(boxes[i]);
        box->setProperty(TagProperty, QString::fromLatin1(Boxes[i].tag));
        txtUser[i] = box;
    }
    Label[1]->setFont(uiFont(8.25, true));
    bordered(Label[1], palette().color(QPalette::Window));
    Label[1]->hide();
    // The box is out of sight but still in use: User_Goster puts the shown contact's key into it,
    // and Kaydet reads it to decide which contact to write.
    txtUser[0]->hide();
    txtUser[0]->setEnabled(false);

    // Both buttons are children of Frame1, so the group panel covers them together with the boxes.
    Command5 =
        button(Frame1, QStringLiteral("Command5"), QStringLiteral("Ka&ydet (F3)"), 7080, 1800, 1275, 405);
    Command7 =
        button(Frame1, QStringLiteral("Command7"), QStringLiteral("Y&eni (F2)"), 5640, 1800, 1275, 405);
}

void Form2::buildGroupPanel() {
    // Its lower edge at 2655 stays just above vaSpread1, which starts at 2670, so the contacts
    // remain visible and can be checked while the group view is open.
    FrameGrup = place(new GroupFrame(GruplarCaption, this), QStringLiteral("FrameGrup"), 10, 0, 9075, 2655);
    FrameGrup->setAutoFillBackground(true); // it covers the edit panel
    FrameGrup->hide();
    ListGrup = place(new QListWidget(FrameGrup), QStringLiteral("ListGrup"), 30, 210, 2595, 1740);
    Command1 =
        button(FrameGrup, QStringLiteral("Command1"), QStringLiteral("Yeni &Grup"), 90, 2160, 1215, 345);
    Command3 =
        button(FrameGrup, QStringLiteral("Command3"), QStringLiteral("Grup Si&l"), 1350, 2160, 1215, 345);
    vaSpread2 = place(new Grid(FrameGrup), QStringLiteral("vaSpread2"), 2655, 240, 4695, 2295);
    // A child of the panel, so it comes and goes with it, but it is handled by Command2_Click like
    // the buttons of the bottom row.
    Command2[5] = graphical(FrameGrup, 5, QStringLiteral("Gruba Mesaj Gönder"), 7560, 210, 1335, 600, true);
    Cmdisaretle = button(FrameGrup, QStringLiteral("Cmdisaretle"), TumuIsaretli, 7560, 960, 1335, 480);
    Cmdisaretle->setFont(uiFont(8.25, true));
    Label[6] = label(FrameGrup, QStringLiteral("Label6"), QStringLiteral("Gruptaki Kişi Sayısı"), 7560, 1740,
                     1335, 480, Qt::AlignHCenter);
    Label[6]->setFont(uiFont(8.25, true));
    Label[6]->setWordWrap(true);
    bordered(Label[6], QColor(253, 253, 234));
    LblGrupSayisi =
        label(FrameGrup, QStringLiteral("LblGrupSayisi"), QString(), 7560, 2225, 1335, 300, Qt::AlignHCenter);
    LblGrupSayisi->setFont(uiFont(8.25, true));
    bordered(LblGrupSayisi, palette().color(QPalette::Base));

    MnuGrup = new QMenu(QStringLiteral("Grup"), this);
    MnuGrup->setObjectName(QStringLiteral("MnuGrup"));
    // By default a menu hides separators at its start and end, which here would drop both of them.
    MnuGrup->setSeparatorsCollapsible(false);
    MnuGrup->addSeparator();
    MnuSil = MnuGrup->addAction(QStringLiteral("SİL"));
    MnuSil->setObjectName(QStringLiteral("MnuSil"));
    MnuGrup->addSeparator();

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
    connect(Cmdisaretle, &QPushButton::clicked, this, &Form2::Cmdisaretle_Click);
    connect(MnuSil, &QAction::triggered, this, &Form2::MnuSil_Click);
    // Like a list box's Click: raised whenever the selected item changes, by the user or by code.
    connect(ListGrup, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, which means no selection and must not load members.
        if (row >= 0) ListGrup_Click();
    });
}

void Form2::buildGrids() {
    vaSpread1 = place(new Grid(this), QStringLiteral("vaSpread1"), 0, 2670, 9075, 3945);
    setupContactGrid(vaSpread1, {4.25, 5.37, 18.37, 22, 22.75, 0});
    vaSpread1->setColumnType(KeyCol, Grid::CellType::Number);
    vaSpread1->setColumnMaxLength(AdCol, 60);
    vaSpread1->setColumnMaxLength(SoyadCol, 30);
    vaSpread1->setColumnMaxLength(GsmCol, 20);
    vaSpread1->setMaxRows(0);

    setupContactGrid(vaSpread2, {3.12, 4, -1, 10.12, 10.87, 0});
    vaSpread2->setMaxRows(1);

    connect(vaSpread1, &Grid::Click, this, &Form2::vaSpread1_Click);
    // The handler changes keyAscii through the reference, and the grid has to see that change when
    // the signal returns. A queued call would come too late for that.
    connect(vaSpread1, &Grid::KeyPress, this, &Form2::vaSpread1_KeyPress, Qt::DirectConnection);
    connect(vaSpread1, &Grid::LeaveRow, this, &Form2::vaSpread1_LeaveRow);
    connect(vaSpread2, &Grid::Click, this, &Form2::vaSpread2_Click);
    connect(vaSpread2, &Grid::RightClick, this, &Form2::vaSpread2_RightClick);
}

// --- boxes ---

QString Form2::txtUserTag(int index) {
    return QString::fromLatin1(Boxes[index].tag);
}

QString Form2::txtUserText(int index) const {
    // The cast gives null for the two multi-line boxes, which the next line then reads as TextBox.
    if (auto* e = qobject_cast<QLineEdit*>(txtUser[index])) return e->text();
    return static_cast<TextBox*>(txtUser[index])->text();
}

// A stored text longer than the box's limit is shown whole, as the limit is for typing only: the box
// then takes no further characters, and a save does not cut the stored text.
void Form2::setTxtUserText(int index, const QString& text) {
    const int limit = Boxes[index].maxLength;
    if (auto* e = qobject_cast<QLineEdit*>(txtUser[index])) {
        // The limit is raised before the text is set, as a line edit cuts a text that exceeds it.
        // A stored A_Ad of 42 characters raises the limit from 30 to 42, and the next shorter
        // text, or Temizle's empty one, brings it back to 30.
        e->setMaxLength(std::max<int>(limit, int(text.size())));
        e->setText(text);
        return;
    }
    auto* t = static_cast<TextBox*>(txtUser[index]);
    // NoLimit is a marker and not a length, so it is passed on unchanged instead of being compared
    // with the text's size.
    t->setMaxLength(limit == TextBox::NoLimit ? limit : std::max<int>(limit, int(text.size())));
    t->setText(text);
}

// Finds the box by object identity. The result is -1 for every other object, which lets
// eventFilter pass in whatever it is watching.
int Form2::txtUserIndex(const QObject* o) const {
    for (int i = 0; i < int(txtUser.size()); ++i)
        if (txtUser[i] == o) return i;
    return -1;
}

// --- load ---

void Form2::Form_Load() {
    GSM_Goster();
    Grup_Yukle();
    // Must follow GSM_Goster, because the marks are set on the rows it loads. Kaydet and Sil
    // reload through GSM_Goster alone, so the recipients' marks are not set again after a save or
    // a delete.
    GSM_Isaretle();
}

void Form2::GSM_Isaretle() {
    checkRecipients(*vaSpread1, recipients_, ayarlar_);
}

// --- contacts ---

void Form2::GSM_Goster() {
    if (!ayarlar_.Veritabani) return;
    auto rows = contactRows(*ayarlar_.Veritabani);
    // After a database error the grid keeps the rows it had, since nothing has been cleared yet.
    if (!rows) return;
    // Going through 0 drops the old rows with their marks before the new ones are made. The loop
    // below writes from AdCol on and would leave an old mark in place.
    vaSpread1->setMaxRows(0);
    vaSpread1->setMaxRows(int(rows->size()));
    vaSpread1->beginUpdate();
    // drain counts from 0 and the grid from 1, so position 0 goes to row 1. The four texts land in
    // columns 2 to 5, with the key in KeyCol. Afterwards rows is empty and cannot be read again.
    rows->drain(
        [&](qsizetype i, const ContactRow& row) { vaSpread1->setRowTexts(int(i) + 1, row.texts(), AdCol); });
    vaSpread1->endUpdate();
}

void Form2::User_Goster(std::int32_t KayitID) {
    if (!ayarlar_.Veritabani) return;
    const auto record = contactRecord(*ayarlar_.Veritabani, KayitID);
    // When there is no such contact, or on an error, the boxes keep what they show.
    if (!record) return;
    for (int i = 0; i < int(txtUser.size()); ++i) {
        const int field = record->indexOf(txtUserTag(i)); // without regard to letter case
        if (field < 0) return;
        // Index 0 stores the contact's key in the hidden box, which ties a later save to this
        // contact.
        setTxtUserText(i, Null_Temizle(record->value(field)));
    }
}

void Form2::Kaydet() {
    // Ad and Soyad are required. The first empty one is reported, gets the focus and ends the save
    // before the database is touched.
    for (int i : {1, 2}) {
        if (!Null_Temizle(txtUserText(i)).isEmpty()) continue;
        dialogs_.messageBox(this,
                            i == 1 ? QStringLiteral("Lütfen Ad hanesini boş geçmeyiniz.")
                                   : QStringLiteral("Lütfen Soyad hanesini boş geçmeyiniz."),
                            DialogService::Buttons::Ok, DialogService::Icon::Information, Uyari);
        txtUser[i]->setFocus();
        return;
    }
    if (!ayarlar_.Veritabani) return;
    // An empty key box, as Temizle leaves it, reads as 0, and saveContact makes a new contact when
    // no contact has the key it is given. A key outside 32 bits ends the save.
    const auto key = Tamsayiya_Cevir(Sayisal_Deger(txtUserText(0)), INT32_MIN, INT32_MAX);
    if (!key) return;
    QList<QPair<QString, QString>> fields;
    // Starts at 1 because the key chooses the record and is not itself a field to write.
    for (int i = 1; i < int(txtUser.size()); ++i)
        fields.append({txtUserTag(i), txtUserText(i)});
    // After a failure the boxes keep their texts, so nothing typed is lost.
    if (!saveContact(*ayarlar_.Veritabani, std::int32_t(*key), fields)) return;
    GSM_Goster();
    // Runs Command7_Click, which also empties the key box. Otherwise the next save would write
    // over the contact just saved.
    Command7->click();
}

void Form2::Sil() {
    bool any = false;
    for (int row = 1; row <= vaSpread1->maxRows() && !any; ++row)
        any = vaSpread1->cellText(SecCol, row) == Isaretli;
    if (!any) {
        dialogs_.messageBox(this, QStringLiteral("Silmek için kayıt seçiniz."), DialogService::Buttons::Ok,
                            DialogService::Icon::Information);
        return;
    }
    // No and Cancel both count as a refusal, as does whatever else differs from Yes.
    if (dialogs_.messageBox(this, QStringLiteral("Seçili kayıtlar silinsin mi?"),
                            DialogService::Buttons::YesNoCancel) != DialogService::Answer::Yes)
        return;
    if (!ayarlar_.Veritabani) return;
    // The deletes go in transactions of DeletesPerCommit rows: one commit per row waits for the disk
    // every time. A failing row ends the loop with the deletes before it committed, as one statement
    // each would have left them. Pending events run only between transactions, when nothing is
    // uncommitted: the program may end there and close the database.
    const int count = vaSpread1->maxRows();
    // This local object hides the free function of the same name, so the calls below go through
    // the statement that is prepared once.
    ContactDeleter deleteContact(*ayarlar_.Veritabani);
    int inBatch = 0;
    // True while a transaction of this loop is open. If transaction() fails it stays false: the
    // deletes then run without one, and commit below has nothing to finish and reports success.
    bool batch = false;
    const auto commit = [&] {
        // The statement is let go before the commit and before events run, since the database may
        // be closed during those events.
        deleteContact.release();
        const bool ok = !batch || ayarlar_.Veritabani->commit();
        // Ends the transaction whose commit failed, so that the connection is not left inside it.
        if (!ok) ayarlar_.Veritabani->rollback();
        batch = false;
        inBatch = 0;
        return ok;
    };
    for (int row = 1; row <= count; ++row) {
        if (vaSpread1->cellText(SecCol, row) != Isaretli) continue;
        const auto key = rowKey(*vaSpread1, row);
        // The transaction opens at the first checked row of a batch, so unchecked rows do not
        // start one. With 2500 checked contacts the batches are 1000, 1000 and 500, the last one
        // committed after the loop.
        if (inBatch == 0) batch = ayarlar_.Veritabani->transaction();
        // A key that does not fit 32 bits ends the run in the same way as a failed delete.
        if (!key || !deleteContact(*key)) {
            commit();
            return;
        }
        if (++inBatch < DeletesPerCommit) continue;
        if (!commit()) return;
        // Repaint during a long run of deletes; no user input, so the rows still ahead stay as they are.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The events just handled may have closed the database, so the pointer is tested again
        // before the next batch uses it.
        if (!ayarlar_.Veritabani) return;
    }
    // Commits the last, incomplete batch. After exactly 1000 deletes no transaction is open here,
    // and the call simply returns true.
    if (!commit()) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!ayarlar_.Veritabani) return;
    GSM_Goster();
    // Empties the boxes, because the contact they show may be among those deleted.
    Command7->click();
}

void Form2::Temizle() {
    // Includes the key box, which is what turns the next save into a new contact. Setting the
    // empty text also restores the typing limits that a long stored text had raised.
    for (int i = 0; i < int(txtUser.size()); ++i)
        setTxtUserText(i, QString());
}

void Form2::Command5_Click() {
    Kaydet();
}

void Form2::Command6_Click() {
    Sil();
}

void Form2::Command7_Click() {
    Temizle();
    txtUser[1]->setFocus();
}

void Form2::vaSpread1_Click(int col, int row) {
    if (row == 0) {
        // Sorting changes which contact stands in which row. The handlers therefore read the key
        // from the row each time and do not keep row numbers between events.
        vaSpread1->sortRows(1, vaSpread1->maxRows(), col);
        return;
    }
    if (row < 1 || row > vaSpread1->maxRows()) return;
    if (col == SecCol) {
        // Just "1" counts as marked, so a cell that is still empty becomes "1" on the first click
        // and "0" on the second. The return keeps a click on the mark from loading the contact
        // into the boxes.
        vaSpread1->setCellText(SecCol, row,
                               vaSpread1->cellText(SecCol, row) == Isaretli ? QStringLiteral("0") : Isaretli);
        return;
    }
    if (const auto key = rowKey(*vaSpread1, row)) User_Goster(*key);
}

// Jumps to the next name that begins with the typed character. The search starts below the active
// row, so repeated typing walks through the matches: with names in "A" at rows 2 and 5, pressing
// it goes to 2, then 5, then 2 again.
void Form2::vaSpread1_KeyPress(int& keyAscii) {
    const char32_t c = char32_t(keyAscii);
    // Read before setActiveCell moves the cell, as the comparison below needs the old row.
    const int before = vaSpread1->activeRow();
    const int hit = typeAheadRow(*vaSpread1, before, QString::fromUcs4(&c, 1));
    if (hit > 0) {
        vaSpread1->setActiveCell(AdCol, hit);
        // The type-ahead is the user's own move, so the panel follows it as it follows the arrow keys.
        if (hit != before)
            if (const auto key = rowKey(*vaSpread1, hit)) User_Goster(*key);
    }
    // The cells take no typing; the view's own keyboard search would move the active cell once more.
    if (keyAscii >= 32) keyAscii = 0;
}

void Form2::vaSpread1_LeaveRow(int, int newRow) {
    // Leaving for no data row, or for the header, keeps the boxes as they are.
    if (newRow <= 0) return;
    if (const auto key = rowKey(*vaSpread1, newRow)) User_Goster(*key);
}

// --- keys ---

bool Form2::Form_KeyDown(int key) {
    switch (key) {
    case Qt::Key_F2:
        // The handlers are called directly and not through the buttons, so the keys work whatever
        // state the buttons are in.
        Command7_Click();
        return true;
    case Qt::Key_F3:
        Command5_Click();
        return true;
    case Qt::Key_F4: // also in the group view, where the button is hidden
        Command6_Click();
        return true;
    default:
        return false;
    }
}

// True means that the key is used up. This holds for the multi-line boxes too: there, Enter starts
// no new line, and Up and Down leave the box instead of moving between its lines.
bool Form2::txtUser_KeyDown(int, int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        focusNextChild();
        return true;
    case Qt::Key_Up:
        focusPreviousChild();
        return true;
    default:
        return false;
    }
}

bool Form2::eventFilter(QObject* watched, QEvent* e) {
    // The filter sits on the application and sees the events of every object. Key presses also
    // pass through objects that are not widgets, and this test makes the cast below valid.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Once per key: where the key is delivered first, not again as it travels up to the parents.
        QWidget* target = focusWidget() ? focusWidget() : this;
        // The window test leaves out the keys of other windows, such as a message box opened from
        // here.
        if (w == target && w->window() == this) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // The result is not used, so after F2, F3 or F4 the key still goes on to the control
            // with the focus.
            Form_KeyDown(key);
            if (const int i = txtUserIndex(w); i >= 0 && txtUser_KeyDown(i, key)) return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // The line edits select their text themselves; the two multi-line boxes do it here.
        if (const int i = txtUserIndex(watched); i >= 7) {
            // The index is at least 7 here, and buildEditPanel made those boxes as TextBox.
            auto* t = static_cast<TextBox*>(txtUser[i]);
            t->selectAll();
            // A mouse press places the cursor after the focus arrives; select again behind it.
            QTimer::singleShot(0, t, [p = QPointer<TextBox>(t)] {
                // By the time this runs the box may be gone or the focus may have moved on, and a
                // box without the focus should not be selected.
                if (p && p->hasFocus()) p->selectAll();
            });
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Form2::keyPressEvent(QKeyEvent* e) {
    // No default and no cancel button: Enter and Escape do nothing here.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

// --- groups ---

bool Form2::selectedGroup(std::int32_t& id) const {
    // id is written just when a group is selected, so callers must test the result before they use
    // it.
    const QListWidgetItem* item = ListGrup->currentItem();
    if (!item) return false;
    id = item->data(Qt::UserRole).toInt();
    return true;
}

void Form2::setGroupFailed(const QString& text) {
    dialogs_.messageBox(this, text, DialogService::Buttons::Ok, DialogService::Icon::Critical, Uyari);
}

void Form2::Grup_Yukle() {
    // Reports row -1 when an item was selected, which the connection in buildGroupPanel ignores.
    ListGrup->clear();
    if (!ayarlar_.Veritabani) return;
    const auto items = groupItems(*ayarlar_.Veritabani);
    if (!items) return;
    for (const GroupItem& g : *items) {
        // Constructing the item with the list as its parent appends it, and the list then owns it.
        auto* item = new QListWidgetItem(g.name, ListGrup);
        // The id travels with the item, so selectedGroup does not depend on the name or on the
        // position in the list.
        item->setData(Qt::UserRole, g.id);
    }
    // Selecting the row raises ListGrup_Click, which loads the members. With no group in the list
    // nothing is raised, and the member grid stays as it is.
    if (ListGrup->count() > 0) ListGrup->setCurrentRow(0);
}

void Form2::GrupUser_Goster() {
    std::int32_t g = 0;
    if (!selectedGroup(g) || !ayarlar_.Veritabani) return;
    auto rows = memberRows(*ayarlar_.Veritabani, g);
    if (!rows) return;
    vaSpread2->setMaxRows(0);
    vaSpread2->setMaxRows(int(rows->size()));
    vaSpread2->beginUpdate();
    rows->drain(
        [&](qsizetype i, const ContactRow& row) { vaSpread2->setRowTexts(int(i) + 1, row.texts(), AdCol); });
    vaSpread2->endUpdate();
    // Counts the grid's rows, so a membership whose contact is gone is included until the next
    // GrupUser_Kaydet drops it.
    LblGrupSayisi->setText(QString::number(vaSpread2->maxRows()));
}

// Stores what vaSpread2 shows as the selected group's whole membership. Callers change the grid
// first and then call this; a row missing from the grid is a membership removed.
void Form2::GrupUser_Kaydet() {
    std::int32_t g = 0;
    if (!selectedGroup(g) || !ayarlar_.Veritabani) return;
    QList<std::int32_t> users;
    for (int row = 1; row <= vaSpread2->maxRows(); ++row) {
        const auto key = rowKey(*vaSpread2, row);
        // The keys are collected completely before anything is written, so one that does not fit
        // 32 bits leaves the stored membership untouched.
        if (!key) return;
        if (*key > 0) users.append(*key); // a membership whose contact is gone is dropped here
    }
    if (!storeMembers(*ayarlar_.Veritabani, g, users)) return;
    LblGrupSayisi->setText(QString::number(vaSpread2->maxRows()));
}

void Form2::ListGrup_Click() {
    GrupUser_Goster();
}

void Form2::Command1_Click() {
    // A cancelled box gives no value and is turned into an empty text, so it ends the same way as
    // an empty entry. The name is cut to 30 characters after it has been cleaned.
    const QString name =
        Null_Temizle(
            dialogs_.inputBox(this, QStringLiteral("Grup Adını giriniz :"), QStringLiteral("Yeni Grup"), {})
                .value_or(QString()))
            .left(30);
    if (name.isEmpty() || !ayarlar_.Veritabani) return;
    if (!addGroup(*ayarlar_.Veritabani, name)) {
        setGroupFailed(QStringLiteral("Grup kaydedilemedi."));
        return;
    }
    // The reloaded list selects its first group, which need not be the one just added.
    Grup_Yukle();
}

void Form2::Command3_Click() {
    std::int32_t g = 0;
    // The id is taken before the question is asked, so the answer applies to the group that was
    // selected at that moment.
    if (!selectedGroup(g) || !ayarlar_.Veritabani) return;
    if (dialogs_.messageBox(
            this, ListGrup->currentItem()->text() + QStringLiteral(" Grubunu silmek istiyor musunuz?"),
            DialogService::Buttons::YesNo, DialogService::Icon::Question,
            Uyari) != DialogService::Answer::Yes)
        return;
    if (!deleteGroup(*ayarlar_.Veritabani, g)) {
        setGroupFailed(QStringLiteral("Grup silinemedi."));
        return;
    }
    // The old members and their count are removed first. When the last group has been deleted,
    // Grup_Yukle selects nothing and so would not replace them.
    vaSpread2->setMaxRows(0);
    LblGrupSayisi->clear();
    Grup_Yukle();
}

void Form2::Cmdisaretle_Click() {
    const bool check = Cmdisaretle->text() == TumuIsaretli;
    // Row -1 addresses the whole column. Clearing writes an empty text here and "0" in
    // Command2_Click; both count as unmarked, because the readers compare with "1".
    vaSpread2->setCellText(SecCol, -1, check ? Isaretli : QString());
    Cmdisaretle->setText(check ? TumuIsaretsiz : TumuIsaretli);
}

void Form2::MnuSil_Click() {
    const int row = vaSpread2->activeRow();
    // Stops when no data row is active, as in an empty group.
    if (row < 1 || vaSpread2->maxRows() == 0) return;
    vaSpread2->deleteRow(row);
    // The row is already out of the grid, so storing the rest removes this one membership. The
    // contact itself stays in vaSpread1 and in its table.
    GrupUser_Kaydet();
}

void Form2::vaSpread2_Click(int col, int row) {
    if (row == 0) {
        vaSpread2->sortRows(1, vaSpread2->maxRows(), col);
        return;
    }
    if (row < 1 || row > vaSpread2->maxRows()) return;
    if (col == SecCol)
        vaSpread2->setCellText(SecCol, row,
                               vaSpread2->cellText(SecCol, row) == Isaretli ? QStringLiteral("0") : Isaretli);
    LblGrupSayisi->setText(QString::number(vaSpread2->maxRows()));
}

// The mouse position comes relative to the grid, while a menu is placed in screen coordinates,
// hence the conversion.
void Form2::vaSpread2_RightClick(int, int, int, int mouseX, int mouseY) {
    // Not a blocking menu loop: the choice arrives through MnuSil's trigger.
    MnuGrup->popup(vaSpread2->mapToGlobal(QPoint(mouseX, mouseY)));
}

// --- buttons of the bottom row and of the group panel ---

void Form2::Command2_Click(int index) {
    switch (index) {
    case 0:
    case 1:
        // Index 0 marks and index 1 clears, both on the whole column at once through row -1.
        vaSpread1->setCellText(SecCol, -1, index == 0 ? Isaretli : QStringLiteral("0"));
        break;
    case 2: {
        std::int32_t g = 0;
        if (!selectedGroup(g)) {
            dialogs_.messageBox(this, QStringLiteral("Lütfen bir grup seçiniz."), DialogService::Buttons::Ok,
                                DialogService::Icon::Information, Uyari);
            return;
        }
        // The members' keys are read once and grow with every row added, so the test "already a
        // member" costs the same for the last checked contact as for the first. A key too large for
        // 32 bits matches another such key, as comparing the two rows' keys would.
        QSet<std::int32_t> members;
        bool memberWithoutKey = false;
        // Used first for the members already in the grid and then for every contact accepted
        // below, so both are held against the same record of keys.
        const auto note = [&](std::optional<std::int32_t> key) {
            if (key)
                members.insert(*key);
            else
                memberWithoutKey = true;
        };
        for (int m = 1; m <= vaSpread2->maxRows(); ++m)
            note(rowKey(*vaSpread2, m));
        // Collects row numbers of vaSpread1 first, so that vaSpread2 is enlarged once and not for
        // each contact.
        QList<int> added;
        for (int row = 1; row <= vaSpread1->maxRows(); ++row) {
            if (vaSpread1->cellText(SecCol, row) != Isaretli) continue;
            const auto key = rowKey(*vaSpread1, row);
            // With member 7 in the group and checked contacts 7, 9 and 9, the first is skipped,
            // the second is accepted and noted, and the third is skipped because of that note.
            if (key ? members.contains(*key) : memberWithoutKey) continue; // no contact is in a group twice
            note(key);
            added.append(row);
        }
        // With four members and two contacts to add, first is 5, the grid grows to six rows, and
        // rows 5 and 6 are filled.
        const int first = vaSpread2->maxRows() + 1;
        vaSpread2->setMaxRows(first - 1 + int(added.size()));
        vaSpread2->beginUpdate();
        // mid(AdCol - 1) drops the text of the mark column, so the new members arrive without the
        // mark that selected them.
        for (int i = 0; i < added.size(); ++i)
            vaSpread2->setRowTexts(first + i, vaSpread1->rowTexts(added[i]).mid(AdCol - 1), AdCol);
        vaSpread2->endUpdate();
        // Stores the old and the new members together, since storeMembers replaces the whole
        // membership.
        GrupUser_Kaydet();
        break;
    }
    case 3:
    case 5:
        // The old recipients are replaced, not extended.
        if (setRecipients_) setRecipients_(checkedNumbers(index == 3 ? *vaSpread1 : *vaSpread2));
        // Clicks the button of index 4, which comes back into this function and closes the window.
        Command2[4]->click();
        break;
    case 4:
        close();
        break;
    case 6:
        // The tag decides and not the caption: the caption names the view that the next click
        // opens, the tag the one that is open now.
        if (Command2[6]->property(TagProperty).toString() == QLatin1String("1")) {
            Command2[6]->setProperty(TagProperty, QStringLiteral("2"));
            Command2[6]->setText(IslemlerCaption);
            // The add button takes the place of Command6. Deleting contacts then has no visible
            // button, but F4 still reaches it.
            Command2[2]->show();
            Command6->hide();
            FrameGrup->show();
            // Frame1 occupies the same part of the window, so the panel has to be above it in the
            // stacking order.
            FrameGrup->raise();
            setCovered(Frame1, true); // the edit panel behind it cannot be seen
        } else {
            Command2[6]->setProperty(TagProperty, QStringLiteral("1"));
            Command2[6]->setText(GruplarCaption);
            Command2[2]->hide();
            Command6->show();
            FrameGrup->setAutoFillBackground(true); // it covers the edit panel
            FrameGrup->hide();
            // Undoes the call made on opening the panel, so that the edit panel can be used again.
            setCovered(Frame1, false);
        }
        break;
    default:
        break;
    }
}

} // namespace addressbook
