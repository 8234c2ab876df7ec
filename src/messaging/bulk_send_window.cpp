// Form5, the bulk-send window: the list in vaSpread1, sent in packets of Paket_Miktari rows.
#include "messaging/bulk_send_window.h"

#include "core/ayarlar.h"
#include "core/module1.h"
#include "platform/dialogs.h"
#include "platform/form_controls.h"
#include "platform/geometry.h"
#include "platform/graphical_button.h"
#include "platform/grid.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

namespace messaging {

using namespace platform;
using namespace core;

namespace {

const QString Isaretli = QStringLiteral("1");
const QString Isaretsiz = QStringLiteral("0");
constexpr int TasarimSatirSayisi = 500; // MaxRows of the empty window

QLabel* counterLabel(QWidget* parent, const char* name, const QString& text, QRect place, bool rightAligned,
                     const QColor& textColor) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    l->setFont(uiFont(8.25, true));
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    l->setLineWidth(1);
    l->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(0xFD, 0xFD, 0xEA)); // &H00EAFDFD& (blue, green, red)
    pal.setColor(QPalette::WindowText, textColor);
    l->setPalette(pal);
    return l;
}

GraphicalButton* pictureButton(QWidget* parent, const char* name, const QString& text, const QString& picture,
                               QRect place) {
    auto* b = new GraphicalButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setFont(uiFont(8.25, true));
    b->setIcon(QIcon(picture));
    return b;
}

// Blanks only, as the packet's emptiness test has always meant.
bool blankOnly(QStringView s) {
    for (const QChar c : s)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

} // namespace

// One packet while it is collected: both lists with a separator before every item, and its range of rows.
struct Form5::Paket {
    QString numaralar;
    QString mesajlar;
    int adet = 0;
    int ilkSatir = 1;
    int sonSatir = 0;

    void yenidenBasla(int ilk) {
        numaralar.resize(0); // keeps the capacity for the next packet
        mesajlar.resize(0);
        adet = 0;
        ilkSatir = ilk;
        sonSatir = 0;
    }
};

Form5::Form5(Ayarlar& ayarlar, DialogService& dialogs, SmsProcess smsProcess, QWidget* parent)
    : QDialog(parent), ayarlar_(ayarlar), dialogs_(dialogs), smsProcess_(std::move(smsProcess)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Toplu Mesaj Gönder"));
    setFixedSize(twips(12210), twips(6000));

    const QColor black(Qt::black);
    const QColor blue(0x00, 0x00, 0xC0); // &H00C00000&
    Label1 = counterLabel(this, "Label1", QStringLiteral(" Toplam Mesaj Adedi : "),
                          twipsRect(90, 60, 2415, 285), true, black);
    lblMesajAdedi =
        counterLabel(this, "lblMesajAdedi", QString(), twipsRect(2490, 60, 1875, 285), false, black);
    Label2 = counterLabel(this, "Label2", QStringLiteral(" Gönderilen Mesaj Adedi : "),
                          twipsRect(90, 360, 2415, 285), true, blue);
    lblGonderilenMesajAdedi = counterLabel(this, "lblGonderilenMesajAdedi", QString(),
                                           twipsRect(2490, 360, 1875, 285), false, blue);

    vaSpread1 = new Grid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGeometry(twipsRect(30, 690, 12105, 4425));
    vaSpread1->setMaxCols(3);
    vaSpread1->setCellText(1, 0, QStringLiteral("GSM No"));
    vaSpread1->setCellText(2, 0, QStringLiteral("Mesaj"));
    vaSpread1->setCellText(3, 0, QStringLiteral("Sonuç"));
    vaSpread1->setColumnMaxLength(1, 60);
    vaSpread1->setColumnMaxLength(2, 450);
    vaSpread1->setColumnType(3, Grid::CellType::CheckBox);
    vaSpread1->setColWidth(1, 11.37);
    vaSpread1->setColWidth(2, 77);
    vaSpread1->setColWidth(3, 4.87);
    vaSpread1->setReadOnly(true);
    vaSpread1->setMaxRows(TasarimSatirSayisi);

    Command2 = pictureButton(this, "Command2", QStringLiteral("SMS &Gönder"),
                             QStringLiteral(":/btn_send.png"), twipsRect(60, 5190, 1335, 690));
    Command1 = pictureButton(this, "Command1", QStringLiteral("Çı&kış"), QStringLiteral(":/btn_exit.png"),
                             twipsRect(10800, 5220, 1335, 690));
    connect(Command2, &QPushButton::clicked, this, &Form5::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);
}

Form5::~Form5() = default;

void Form5::Listeyi_Bosalt() {
    vaSpread1->setMaxRows(0);
}

void Form5::Satir_Ekle(const QString& gsmNo, const QString& mesaj) {
    const int row = vaSpread1->maxRows() + 1;
    vaSpread1->setMaxRows(row);
    vaSpread1->setRow(row);
    // Texts are kept whole, also a filler's text beyond the 450 characters a user could type.
    vaSpread1->setRowTexts(row, {gsmNo, mesaj, Isaretsiz});
}

void Form5::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    lblMesajAdedi->setText(QStringLiteral(" %1").arg(vaSpread1->maxRows()));
}

void Form5::Command1_Click() {
    close();
}

void Form5::Command2_Click() {
    if (sending_) return;
    sending_ = true;
    gonderilen_ = 0;
    lblGonderilenMesajAdedi->setText(QStringLiteral(" 0"));
    setEnabledKeepingFocus(Command1, false);
    setEnabledKeepingFocus(Command2, false);

    const bool sent = gonder();
    if (sent)
        dialogs_.messageBox(this, QStringLiteral("Mesajlarınız Gönderildi."), DialogService::Buttons::Ok,
                            DialogService::Icon::Information, QStringLiteral("UYARI"));
    else
        dialogs_.messageBox(
            this, QStringLiteral("İşaretsiz mesajlarınız gönderilemedi.\r\nLütfen tekrar deneyiniz."),
            DialogService::Buttons::Ok, DialogService::Icon::Information, QStringLiteral("UYARI"));
    setEnabledKeepingFocus(Command1, true);
    setEnabledKeepingFocus(Command2, true);
    sending_ = false;
}

bool Form5::gonder() {
    const int n = vaSpread1->maxRows();
    const int paketMiktari = ayarlar_.Paket_Miktari;
    Paket paket;
    for (int i = 1; i <= n; ++i) {
        if (vaSpread1->cellText(3, i) == Isaretli) continue;
        paket.sonSatir = i;
        ++paket.adet;
        paket.numaralar += PaketAyiraci;
        paket.numaralar += vaSpread1->cellText(1, i);
        paket.mesajlar += PaketAyiraci;
        paket.mesajlar += vaSpread1->cellText(2, i); // folded with the whole packet, letter by letter
        if (paket.adet == paketMiktari && !Paket_Gonder(paket)) return false;
    }
    return Paket_Gonder(paket);
}

bool Form5::Paket_Gonder(Paket& paket) {
    const QStringView numaralar = QStringView(paket.numaralar).mid(1);
    if (blankOnly(numaralar)) return true;
    const QString gsm = numaralar.toString();
    QString mesaj = QStringView(paket.mesajlar).mid(1).toString();
    TurkceKarakter_Temizle(mesaj);
    if (!smsProcess_ || !smsProcess_(gsm, mesaj, false, eMultiple)) return false;

    vaSpread1->setBlockText(3, paket.ilkSatir, paket.sonSatir, Isaretli);
    gonderilen_ += paket.sonSatir - paket.ilkSatir + 1;
    lblGonderilenMesajAdedi->setText(QStringLiteral(" %1").arg(gonderilen_));
    paket.yenidenBasla(paket.sonSatir + 1);
    return true;
}

void Form5::done(int result) {
    if (sending_) return; // the close box waits like the disabled buttons
    QDialog::done(result);
    // Closing discards the list: the window is back as designed.
    vaSpread1->setMaxRows(0);
    vaSpread1->setMaxRows(TasarimSatirSayisi);
    lblGonderilenMesajAdedi->clear();
}

void Form5::keyPressEvent(QKeyEvent* e) {
    // The window has no cancel button: Escape does not close it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace messaging
