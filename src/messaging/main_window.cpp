// Form1, the main window.
#include "messaging/main_window.h"

#include "core/ayarlar.h"
#include "core/startup.h"
#include "messaging/bulk_send_window.h"
#include "messaging/credit_query.h"
#include "messaging/date_time_picker.h"
#include "messaging/scheduled_tasks.h"
#include "messaging/send_preparation.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/form_controls.h"
#include "platform/geometry.h"
#include "platform/graphical_button.h"
#include "platform/grid.h"
#include "platform/http_client.h"
#include "platform/instance_guard.h"
#include "platform/save_file.h"
#include "platform/text_box.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <limits>

namespace messaging {

using namespace platform;
using namespace core;

namespace {
const QString GorevDosyasi = QStringLiteral("Gorev.ini");
const QString GsmIpucu = QStringLiteral("GSM numaralarını virgül veya noktalı virgülle ayırarak yazınız.");
const QColor KoyuKirmizi(128, 0, 0);
const QString GorevleriAc = QStringLiteral("Tanımlanmış Görevleri Aç");
const QString GorevleriKapat = QStringLiteral("Tanımlanmış Görevleri Kapat");
const QString TrayIpucu = QStringLiteral("Zervo SMS");

const Clock& systemClock() {
    static const Clock clock;
    return clock;
}

template <class W> W* place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h,
              Qt::Alignment align = Qt::AlignLeft) {
    auto* lb = place(new QLabel(caption, parent), name, l, t, w, h);
    lb->setAlignment(align | Qt::AlignTop);
    return lb;
}

void whiteBoxed(QLabel* lb) {
    lb->setFrameShape(QFrame::Panel);
    lb->setFrameShadow(QFrame::Sunken);
    lb->setLineWidth(1);
    lb->setAutoFillBackground(true);
    QPalette p = lb->palette();
    p.setColor(QPalette::Window, Qt::white);
    lb->setPalette(p);
}

void darkRed(QLabel* lb) {
    QPalette p = lb->palette();
    p.setColor(QPalette::WindowText, KoyuKirmizi);
    lb->setPalette(p);
    lb->setFont(uiFont(9.75, true));
}

GraphicalButton* button(QWidget* parent, const char* name, const QString& caption, const char* picture, int l,
                        int t, int w, int h) {
    auto* b = place(new GraphicalButton(caption, parent), name, l, t, w, h);
    if (picture) b->setIcon(QIcon(QLatin1String(picture)));
    return b;
}

// A line of the given colour, one pixel thick, from (x1, y) to (x2, y).
QFrame* line(QWidget* parent, const char* name, int x1, int x2, int y, const QColor& color) {
    auto* l = new QFrame(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(twips(x1), twips(y), twips(x2) - twips(x1), 1);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, color);
    l->setPalette(p);
    return l;
}
} // namespace

Form1::Form1(Ayarlar& ayarlar, InstanceGuard& guard, DialogService& dialogs, QWidget* parent)
    : Form1(ayarlar, guard, dialogs, systemClock(), parent) {}

Form1::Form1(Ayarlar& ayarlar, InstanceGuard& guard, DialogService& dialogs, const Clock& clock,
             QWidget* parent)
    : QMainWindow(parent), ayarlar_(ayarlar), guard_(guard), dialogs_(dialogs), clock_(clock) {
    setObjectName(QStringLiteral("Form1"));
    buildWindow();

    Inet1 = new HttpClient(this);
    Inet1->setObjectName(QStringLiteral("Inet1"));
    connect(Inet1, &HttpClient::stateChanged, this,
            [this](HttpClient::State s) { Inet1_StateChanged(int(s)); });
    soapHttp_ = new HttpClient(this);
    sms_ = std::make_unique<SmsProcessor>(ayarlar_, *soapHttp_, dialogs_, *this, this);
    form5_ = new Form5(
        ayarlar_, dialogs_,
        [this](const QString& gsm, const QString& mesaj, bool msg, bool multiple) {
            return SMS_Process(gsm, mesaj, msg, multiple);
        },
        this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    Mnu_TrayIcon = new QMenu(QStringLiteral("TrayIcon"), this);
    Mnu_TrayIcon->setObjectName(QStringLiteral("Mnu_TrayIcon"));
    Mnu_Goster = Mnu_TrayIcon->addAction(QStringLiteral("Göster"));
    Mnu_Goster->setObjectName(QStringLiteral("Mnu_Goster"));
    Mnu_Kapat = Mnu_TrayIcon->addAction(QStringLiteral("Kapat"));
    Mnu_Kapat->setObjectName(QStringLiteral("Mnu_Kapat"));
    connect(Mnu_Goster, &QAction::triggered, this, &Form1::Mnu_Goster_Click);
    connect(Mnu_Kapat, &QAction::triggered, this, &Form1::Mnu_Kapat_Click);
    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setContextMenu(Mnu_TrayIcon);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, &Form1::TrayIcon_Activated);
}

Form1::~Form1() = default;

void Form1::buildWindow() {
    setWindowTitle(QStringLiteral("SMS Gönder"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const QFont font = uiFont(8.25, true);

    MnuParametrikMesaj = menuBar()->addMenu(QStringLiteral("Özel Seçenekler"));
    MnuParametrikMesaj->setObjectName(QStringLiteral("MnuParametrikMesaj"));
    MnuExcel = MnuParametrikMesaj->addAction(QStringLiteral("Excel ile Mesaj Gönderimi"));
    MnuExcel->setObjectName(QStringLiteral("MnuExcel"));
    connect(MnuExcel, &QAction::triggered, this, &Form1::MnuExcel_Click);

    auto* c = new QWidget(this);
    c->setObjectName(QStringLiteral("Form1_client"));
    c->setFont(font);
    setCentralWidget(c);

    Picture1 = place(new QFrame(c), "Picture1", 0, 0, 7695, 405);
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);
    Label3 = label(Picture1, "Label3", QStringLiteral("Kalan Mesaj : "), -330, 30, 1815, 315, Qt::AlignRight);
    darkRed(Label3);
    lblKalanMesaj = label(Picture1, "lblKalanMesaj", QString(), 1590, 30, 1815, 315);
    darkRed(lblKalanMesaj);

    Label1 = label(c, "Label1", QStringLiteral("GSM :"), 120, 540, 615, 315, Qt::AlignRight);
    Label1->setToolTip(GsmIpucu);
    Txt_GSMNo = place(new QLineEdit(c), "Txt_GSMNo", 780, 480, 5985, 372);
    Txt_GSMNo->setMaxLength(std::numeric_limits<int>::max());
    Txt_GSMNo->setToolTip(GsmIpucu);
    Cmd_Rehber = button(c, "Cmd_Rehber", QStringLiteral("Ajanda"), nullptr, 6810, 480, 855, 405);
    connect(Cmd_Rehber, &QPushButton::clicked, this, &Form1::Cmd_Rehber_Click);

    Txt_Msg = place(new TextBox(c), "Txt_Msg", 60, 960, 7665, 1665);
    Txt_Msg->setFont(uiFont(10.5, true));
    Txt_Msg->setMaxLength(MesajSiniri);
    Txt_Msg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Txt_Msg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(Txt_Msg, &TextBox::textChanged, this, &Form1::Txt_Msg_Change);

    Lbl_Msg = label(c, "Lbl_Msg", QString(), 60, 2700, 615, 315);
    whiteBoxed(Lbl_Msg);
    Label4 = label(c, "Label4", QStringLiteral("Gönderici :"), 840, 2700, 975, 255);
    Label4->setFont(uiFont(9, true));
    Lbl_Sender = label(c, "Lbl_Sender", QString(), 1905, 2685, 5835, 330);
    whiteBoxed(Lbl_Sender);
    Lbl_Sender->setFont(uiFont(9, true));

    Command4 =
        button(c, "Command4", QStringLiteral("Görevlere &Ekle"), ":/btn_tasks.png", 60, 3060, 1545, 780);
    Command2 = button(c, "Command2", QStringLiteral("SMS &Gönder"), ":/btn_send.png", 2520, 3060, 1335, 780);
    Command3 = button(c, "Command3", QStringLiteral("&Ayarlar"), ":/btn_settings.png", 3900, 3060, 1335, 780);
    Command1 = button(c, "Command1", QStringLiteral("Çı&kış"), ":/btn_exit.png", 6360, 3060, 1335, 780);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);

    // The task panel: a title strip with its switch, and below it the task grid and "Görev Sil".
    for (int i = 0; i < 2; ++i) {
        ImageIco[i] =
            place(new QLabel(c), i == 0 ? "ImageIco_0" : "ImageIco_1", 1680, i == 0 ? 3150 : 3480, 240, 240);
        ImageIco[i]->setPixmap(
            QPixmap(i == 0 ? QStringLiteral(":/task_closed.png") : QStringLiteral(":/task_open.png")));
        ImageIco[i]->hide();
    }
    FrameGorevler = place(new QFrame(c), "FrameGorevler", 0, 3870, 7695, 1995);
    FrameGorevler->setFrameShape(QFrame::NoFrame);
    PictureGorevler = place(new QFrame(FrameGorevler), "PictureGorevler", -30, 0, 7635, 345);
    PictureGorevler->setAutoFillBackground(true);
    QPalette strip = PictureGorevler->palette();
    strip.setColor(QPalette::Window, QColor(237, 239, 252));
    PictureGorevler->setPalette(strip);
    ImageImg = place(new QLabel(PictureGorevler), "ImageImg", 60, 60, 240, 240);
    ImageImg->setCursor(Qt::PointingHandCursor);
    ImageImg->setPixmap(ImageIco[0]->pixmap());
    ImageImg->setProperty("tag", QStringLiteral("1"));
    ImageImg->setToolTip(GorevleriAc);
    ImageImg->installEventFilter(this);
    Label2 = label(PictureGorevler, "Label2", QStringLiteral("Tanımlanmış Görevler"), 330, 60, 3465, 255);
    Line1 = line(PictureGorevler, "Line1", 30, 6000, 330, Qt::white);
    Line2 = line(PictureGorevler, "Line2", 0, 5970, 0, Qt::black);
    vaSpread1 = place(new Grid(FrameGorevler), "vaSpread1", 60, 390, 6945, 1575);
    vaSpread1->setFont(uiFont(8.25));
    vaSpread1->setMaxCols(4);
    vaSpread1->setMaxRows(0);
    const QStringList headers{QStringLiteral("Tarih"), QStringLiteral("Saat"), QStringLiteral("Mesaj"),
                              QStringLiteral("GSM")};
    const double widths[] = {3, 7.75, 6, 26.12, 11.37};
    for (int col = 0; col <= 4; ++col) {
        vaSpread1->setColWidth(col, widths[col]);
        if (col > 0) vaSpread1->setCellText(col, 0, headers[col - 1]);
    }
    vaSpread1->setColumnType(1, Grid::CellType::Date);
    vaSpread1->setColumnType(2, Grid::CellType::Time);
    vaSpread1->setColumnMaxLength(3, 250);
    vaSpread1->setColumnMaxLength(4, 250);
    // Edits in place could break the order the timer relies on.
    vaSpread1->setReadOnly(true);
    Command5 = button(FrameGorevler, "Command5", QStringLiteral("Görev Sil"), nullptr, 7050, 390, 645, 1560);
    Command5->setDownPicture(QIcon(QStringLiteral(":/btn_delete.png")));
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    // The window's cancel button: Esc presses it wherever the focus is.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, Command5, &QPushButton::click);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFont(font);
    StatusBar1->setFixedHeight(twips(285));
    StatusBar1->setSizeGripEnabled(false); // the window's size is fixed
    StatusBar1_Panel1 = new QLabel(StatusBar1);
    StatusBar1_Panel1->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    StatusBar1->addWidget(StatusBar1_Panel1, 1);
    setStatusBar(StatusBar1);

    // The design's order; labels and pictures take no focus, and the panel's two controls only while it is
    // open.
    QWidget* const order[] = {Txt_GSMNo, Cmd_Rehber, Txt_Msg,   Command4, Command2,
                              Command3,  Command1,   vaSpread1, Command5};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    Txt_GSMNo->setFocus();

    setFixedSize(twips(7695), twips(3870 + 1995 + 285) + menuBar()->sizeHint().height());
}

void Form1::setWindowHeight(int height) {
    // A fixed size: the window manager offers no maximise and no resizing, and the toggle still works.
    setFixedSize(width(), height);
}

// ---- public procedures

bool Form1::SMS_Process(const QString& GSM, const QString& Mesaj, bool Msg, bool blnMultiple) {
    return sms_->SMS_Process(GSM, Mesaj, Msg, blnMultiple);
}

void Form1::KalanMesaj() {
    Inet1->cancel();
    const HttpResult r = Inet1->get(creditQueryUrl(ayarlar_.SMSSunucu, ayarlar_.SMS_Kullanici));
    // Every failure is silent: the label keeps what it showed.
    if (!r.ok || r.cancelled) return;
    if (const auto credit = creditFromReply(r.body)) lblKalanMesaj->setText(*credit);
}

void Form1::setStatusText(const QString& text) {
    StatusBar1_Panel1->setText(text);
}

QString Form1::statusText() const {
    return StatusBar1_Panel1->text();
}

bool Form1::bulkSendOpen() const {
    // The wizard shows the same window without this window's preparation.
    return bulkSendOpen_ || form5_->isVisible();
}

int Form1::showBulkSendWindow(QWidget* owner) {
    QWidget* const home = form5_->parentWidget();
    // Owned by the window it is shown over, so that it stays in front of that window.
    if (owner && owner != home) form5_->setParent(owner, form5_->windowFlags());
    bulkSendOpen_ = true;
    const int result = dialogs_.showModal(form5_);
    bulkSendOpen_ = false;
    if (form5_->parentWidget() != home) form5_->setParent(home, form5_->windowFlags());
    return result;
}

QString Form1::signature() const {
    return trimBlanks(Lbl_Sender->text());
}

// ---- load, activation, unload

bool Form1::Form_Load() {
    firstActivation_ = true;
    if (!guard_.acquire() || !Veritabani_Ac(ayarlar_)) {
        endProgram();
        return false;
    }
    Timer1->start();
    Gorevler_AcKapat(1);
    show();
    activateWindow(); // a shown window takes the keyboard, also where no window manager hands it over
    if (login && !login(*this)) {
        endProgram();
        return false;
    }
    Lbl_Msg->setText(QString::number(Txt_Msg->maxLength()));
    ayarlar_.Komut_Modu = false;
    commandLine_ = commandLineArguments;
    const QString gorev = ProgramDosyasi(ayarlar_, GorevDosyasi);
    if (QFileInfo(gorev).isFile() && !gorevDosyasiniYukle(gorev)) gorevDosyasiniSakla(gorev);
    loaded_ = true;
    // Activation follows the load. The owner of a closed modal window gets the keyboard back, also where
    // no window manager hands it over; when the window is active already, no further event will say so.
    activateWindow();
    if (isActiveWindow()) QMetaObject::invokeMethod(this, &Form1::Form_Activate, Qt::QueuedConnection);
    return true;
}

bool Form1::gorevDosyasiniYukle(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    // A grid of another shape (a hand-edited or foreign file) would change the task grid's columns
    // and cut the fields of every task added later.
    Grid probe;
    if (!probe.loadFromBytes(data) || probe.maxCols() != vaSpread1->maxCols()) return false;
    return vaSpread1->loadFromBytes(data);
}

void Form1::gorevDosyasiniSakla(const QString& path) {
    // Kept aside, so that the save at unload does not destroy it; an earlier one is never replaced.
    QString aside;
    for (int n = 1; n <= 9999 && aside.isEmpty(); ++n) {
        const QString name = QStringLiteral("%1.%2.bad").arg(path).arg(n);
        const QFileInfo taken(name);
        if (taken.exists() || taken.isSymLink()) continue;
        if (QFile::rename(path, name))
            aside = name;
        else if (!QFileInfo::exists(name))
            break; // the folder refuses it
    }
    QString text = QStringLiteral("Görev dosyası okunamadı:\n") + QDir::toNativeSeparators(path) + u'\n';
    if (aside.isEmpty()) {
        unreadableTaskFileInPlace_ = true;
        text += QStringLiteral("Dosya yerinde bırakıldı.");
    } else {
        text += QStringLiteral("Dosya şu adla saklandı: ") + QDir::toNativeSeparators(aside);
    }
    dialogs_.messageBox(this, text, DialogService::Buttons::Ok, DialogService::Icon::Warning, QString());
}

bool Form1::gorevleriKaydet() {
    const QString path = ProgramDosyasi(ayarlar_, GorevDosyasi);
    QString why;
    if (unreadableTaskFileInPlace_) {
        if (vaSpread1->maxRows() == 0) return true;
        why = QStringLiteral("Okunamayan görev dosyası yerinde duruyor.");
    } else if (saveFileAtomically(path, vaSpread1->saveToBytes(), &why)) {
        return true;
    }
    QString text = QStringLiteral("Görev listesi kaydedilemedi.\n") + QDir::toNativeSeparators(path);
    if (!why.isEmpty()) text += u'\n' + why;
    dialogs_.messageBox(this, text, DialogService::Buttons::Ok, DialogService::Icon::Critical, QString());
    return false;
}

void Form1::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // The window has no maximised state; a window manager that maximises it all the same is undone.
    if (e->type() == QEvent::WindowStateChange &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)); },
            Qt::QueuedConnection);
    if (e->type() == QEvent::WindowStateChange) Form_Resize();
    // Queued, so that the modal windows the activation may open do not run inside this event.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && firstActivation_ && loaded_)
        QMetaObject::invokeMethod(this, &Form1::Form_Activate, Qt::QueuedConnection);
}

void Form1::Form_Activate() {
    if (!firstActivation_ || !loaded_ || ended_) return;
    firstActivation_ = false;
    signaturePending_ = true;
    KalanMesaj();
    Lbl_Sender->setText(ayarlar_.Gonderen_Adi);
    signaturePending_ = false;
    if (commandLine_.isEmpty()) return;
    ayarlar_.Komut_Modu = true;
    const KomutSatiri k = splitCommandLine(commandLine_);
    ayarlar_.Komut_GSMNo = k.gsmNo;
    ayarlar_.Komut_Mesaj = k.mesaj;
    Txt_GSMNo->setText(ayarlar_.Komut_GSMNo);
    Txt_Msg->setText(ayarlar_.Komut_Mesaj);
    Command2->click();
}

void Form1::closeEvent(QCloseEvent* e) {
    // After the program has ended (a refused login, say) nothing of the closing steps runs.
    if (!ended_) Form_Unload();
    e->accept();
}

void Form1::Form_Unload() {
    Inet1->cancel();
    // A program ended from the tray while a task's window is open closes that window: the task is done,
    // and kept it would be sent again at the next start.
    if (firingTask_) {
        vaSpread1->deleteRow(1);
        firingTask_ = false;
    }
    // Before the load has read the task file ("Kapat" in the tray while the login waits) the grid is not
    // the list, and saving it would wipe the file.
    if (loaded_ && !gorevleriKaydet()) {
        endProgram();
        return;
    }
    Veritabani_Kapat(ayarlar_);
    endProgram();
}

void Form1::endProgram() {
    if (ended_) return;
    ended_ = true;
    Timer1->stop();
    emit programEnded();
}

// ---- send preparation

void Form1::Gonderim_Hazirla() {
    // The one bulk-send window is never refilled while it is open.
    if (bulkSendOpen_) return;
    const QStringList numbers = recipientNumbers(Txt_GSMNo->text(), ayarlar_);
    const QString mesaj = messageWithSignature(Txt_Msg->text(), signature());
    setEnabledKeepingFocus(Command2, false);
    form5_->eMultiple = false;
    form5_->Listeyi_Bosalt();
    for (const QString& n : numbers)
        form5_->Satir_Ekle(n, mesaj);
    bulkSendOpen_ = true;
    dialogs_.showModal(form5_);
    bulkSendOpen_ = false;
    setEnabledKeepingFocus(Command2, true);
}

void Form1::Command2_Click() {
    Gonderim_Hazirla();
    if (ayarlar_.Komut_Modu) {
        close();
        return;
    }
    KalanMesaj();
}

void Form1::Txt_Msg_Change() {
    Lbl_Sender->setText(trimBlanks(Lbl_Sender->text()));
    const int limit = composeLimit(Lbl_Sender->text());
    // A signature that leaves no room lets nothing more in; it never lifts the limit.
    Txt_Msg->setMaxLength(qMax(0, limit));
    Lbl_Msg->setText(QString::number(limit - Txt_Msg->length()));
}

// ---- other buttons

void Form1::Command1_Click() {
    close();
}

void Form1::Command3_Click() {
    if (showSettings) showSettings(*this);
}

void Form1::Cmd_Rehber_Click() {
    if (showAddressBook) showAddressBook(*this);
}

void Form1::MnuExcel_Click() {
    if (showWizard) showWizard(*this);
}

// ---- task panel and timer

void Form1::Gorevler_AcKapat(int mode) {
    // Closed, only the title strip shows; open, the grid with a margin below it.
    const bool closing = mode == 1;
    ImageImg->setPixmap(ImageIco[closing ? 0 : 1]->pixmap());
    ImageImg->setProperty("tag", closing ? QStringLiteral("1") : QStringLiteral("2"));
    ImageImg->setToolTip(closing ? GorevleriAc : GorevleriKapat);
    const int h = closing ? PictureGorevler->height() : vaSpread1->y() + vaSpread1->height() + twips(100);
    FrameGorevler->resize(FrameGorevler->width(), h);
    // What the closed panel clips off cannot be seen, and so takes no focus (nor a Space meant elsewhere).
    vaSpread1->setVisible(!closing);
    Command5->setVisible(!closing);
    setWindowHeight(menuBar()->sizeHint().height() + FrameGorevler->y() + h + StatusBar1->height());
}

bool Form1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ImageImg && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
        ImageImg->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        ImageImg_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void Form1::ImageImg_Click() {
    Gorevler_AcKapat(ImageImg->property("tag").toString() == QLatin1String("1") ? 2 : 1);
}

void Form1::Command4_Click() {
    QString tarih, saat;
    TarihSaat_Sec(this, tarih, saat, dialogs_, clock_);
    if (tarih.isEmpty() || saat.isEmpty()) return;
    // The boxes are read now: a task that fired while the picker was open may have changed them.
    const Gorev gorev{tarih, saat, Txt_Msg->text(), Txt_GSMNo->text()};
    const int row = vaSpread1->maxRows() + 1;
    vaSpread1->setMaxRows(row);
    vaSpread1->setRowTexts(row, gorev.satir());
    // Stable: of two tasks at the same moment the one added first stays first.
    vaSpread1->sortRows(1, row, QList<int>{1, 2});
    Gorevler_AcKapat(2);
}

void Form1::Command5_Click() {
    const int row = vaSpread1->activeRow();
    if (vaSpread1->maxRows() > 0 && row > 0) vaSpread1->deleteRow(row);
}

void Form1::Timer1_Timer() {
    // A task never refills the bulk-send window while it is open; the first task waits for the next tick.
    // Nor before the first activation has put the signature in place: an overdue task could otherwise go
    // out without it while the first credit query waits.
    if (ended_ || firstActivation_ || signaturePending_ || bulkSendOpen() || vaSpread1->maxRows() < 1) return;
    const Gorev gorev = Gorev::satirdan(vaSpread1->rowTexts(1));
    switch (gorevDurumu(gorev.tarih, gorev.saat, clock_.now())) {
    case GorevDurumu::Bekliyor:
        return;
    case GorevDurumu::Gecersiz:
        vaSpread1->deleteRow(1);
        return;
    case GorevDurumu::Vakti:
        break;
    }
    Txt_Msg->setText(gorev.mesaj);
    Txt_GSMNo->setText(gorev.gsm);
    firingTask_ = true;
    Gonderim_Hazirla();
    // The task is done once its window has closed, sent or not; no credit query, no end of a command-line
    // start. An unload meanwhile has taken it out already.
    if (firingTask_) vaSpread1->deleteRow(1);
    firingTask_ = false;
}

// ---- tray icon

void Form1::Form_Resize() {
    if (!isMinimized()) return;
    // Without a notification area the window stays minimised in the taskbar.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    TrayIcon->setIcon(windowIcon());
    TrayIcon->setToolTip(TrayIpucu);
    TrayIcon->show();
    // Hidden after the state change has been handled, not inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isMinimized()) hide();
        },
        Qt::QueuedConnection);
}

void Form1::TrayIcon_Activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) showFromTray();
}

void Form1::showFromTray() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    activateWindow();
    TrayIcon->hide();
}

void Form1::Mnu_Goster_Click() {
    showFromTray();
}

void Form1::Mnu_Kapat_Click() {
    TrayIcon->hide();
    close();
}

// ---- credit query states

void Form1::Inet1_StateChanged(int state) {
    if (const auto text = creditStateText(state)) setStatusText(*text);
}

} // namespace messaging
