// Form3, the settings window.
#include "core/settings_window.h"

#include "core/ayarlar.h"
#include "core/change_password.h"
#include "core/module1.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/form_controls.h"
#include "platform/geometry.h"
#include "platform/graphical_button.h"
#include "platform/profile.h"
#include "platform/shell.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QUrl>
#include <algorithm>

namespace core {

using namespace platform;

namespace {
const QString kTable = QStringLiteral("SabitBilgiler");
const QString kUlkeKodu = QStringLiteral("Ülke Kodu");
const QString kGSMNoHane = QStringLiteral("GSM No Hane Sayısı");
const QString kGSMKoduHane = QStringLiteral("GSM Kodu Hane Sayısı");
const QString kKullanici = QStringLiteral("Kullanıcı Adı");
const QString kSifre = QStringLiteral("Kullanıcı Şifre");

QString decimal(double v) {
    return QString::number(v == 0 ? 0.0 : v, 'g', 15);
}

QString trimBlanks(const QString& s) {
    return Null_Temizle(s);
}

QString percent(const QString& s) {
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}
} // namespace

QString HesapSayfasi_Adresi(const QString& smsSunucu, const QString& scrambledUser,
                            const QString& scrambledPass) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString base =
        scheme.match(smsSunucu).hasMatch() ? smsSunucu : QStringLiteral("http://") + smsSunucu;
    return base + QStringLiteral("?User=") + percent(scrambledUser) + QStringLiteral("&Pass=") +
           percent(scrambledPass);
}

Form3::Form3(Ayarlar& ayarlar, DialogService& dialogs, std::function<void(const QString&)> setSenderCaption,
             QWidget* parent)
    : QDialog(parent), ayarlar_(ayarlar), dialogs_(dialogs), setSenderCaption_(std::move(setSenderCaption)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Ayarlar"));
    resize(twips(3870), twips(5610));
    setFont(uiFont(8.25, true));

    const auto label = [](QWidget* parent, const QString& name, const QString& text, QRect place,
                          Qt::Alignment align) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setGeometry(place);
        l->setAlignment(align | Qt::AlignTop);
        return l;
    };
    const auto box = [this](const QString& name, const QString& text, QRect place) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        e->setGeometry(place);
        return e;
    };
    const auto line = [this](const QString& name, QRect place) {
        auto* f = new QFrame(this);
        f->setObjectName(name);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        f->setGeometry(place);
        return f;
    };
    const auto button = [this](const QString& name, const QString& text, const QString& picture,
                               QRect place) {
        auto* b = new GraphicalButton(text, this);
        b->setObjectName(name);
        b->setIcon(QIcon(picture));
        b->setGeometry(place);
        return b;
    };
    const Qt::Alignment right = Qt::AlignRight;

    Label2[4] = label(this, QStringLiteral("Label2_4"), kGSMNoHane, twipsRect(60, 60, 2004, 276), right);
    Txt_GSMNoHane = box(QStringLiteral("Txt_GSMNoHane"), QStringLiteral("7"), twipsRect(2100, 36, 912, 288));
    Label2[5] = label(this, QStringLiteral("Label2_5"), kGSMKoduHane, twipsRect(60, 420, 2004, 276), right);
    Txt_GSMKoduHane =
        box(QStringLiteral("Txt_GSMKoduHane"), QStringLiteral("3"), twipsRect(2100, 408, 912, 288));
    Label2[6] = label(this, QStringLiteral("Label2_6"), kUlkeKodu, twipsRect(60, 780, 2004, 276), right);
    Txt_UlkeKodu = box(QStringLiteral("Txt_UlkeKodu"), QStringLiteral("90"), twipsRect(2100, 780, 912, 288));
    Frame1 = line(QStringLiteral("Frame1"), twipsRect(0, 1104, 3852, 72));
    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("Kullanıcı Adı : "),
                   twipsRect(60, 1284, 1344, 252), right);
    Text1 = box(QStringLiteral("Text1"), QString(), twipsRect(1440, 1284, 1632, 288));
    Label2[0] = label(this, QStringLiteral("Label2_0"), QStringLiteral("Kullanıcı Şifre : "),
                      twipsRect(60, 1644, 1344, 252), right);
    Text2 = box(QStringLiteral("Text2"), QString(), twipsRect(1440, 1644, 1632, 288));
    setPasswordChar(Text2);
    Command3 = button(QStringLiteral("Command3"), QString(), QStringLiteral(":/btn_web.png"),
                      twipsRect(3120, 1284, 672, 672));
    Frame2 = line(QStringLiteral("Frame2"), twipsRect(0, 1980, 3852, 72));

    Frame3 = new GroupFrame(QStringLiteral("Bir Seferde Gönderilecek Mesaj Miktarı"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(twipsRect(30, 2100, 3795, 2205));
    Label4 =
        label(Frame3, QStringLiteral("Label4"),
              QStringLiteral("Internet hızına ve yoğunluğa bağlı olarak gönderilebilecek mesaj miktarları "
                             "değişmektedir. Bu yüzden mesajlarınız paketler halinde gönderilecektir. "
                             "Eğer mesaj gönderimlerinizde başarısız olursanız daha düşük mesaj "
                             "miktarları seçerek mesajlarınızı sorunsuz gönderebilirsiniz."),
              twipsRect(90, 240, 3645, 1245), Qt::AlignLeft);
    Label4->setFont(uiFont(8.25));
    Label4->setWordWrap(true);
    Slider1 = new QSlider(Qt::Horizontal, Frame3);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setGeometry(twipsRect(90, 1500, 3585, 315));
    Slider1->setRange(5, 100);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(10);
    Slider1->setSingleStep(5); // arrow keys
    Slider1->setPageStep(10);  // Page keys
    Slider1->setValue(10);
    Label3 = label(Frame3, QStringLiteral("Label3"), QString(), twipsRect(1230, 1830, 1245, 285),
                   Qt::AlignHCenter);
    Label3->setFrameShape(QFrame::Box);
    Label3->setAutoFillBackground(true);
    QPalette pal = Label3->palette();
    pal.setColor(QPalette::Window, QColor(0xFD, 0xFD, 0xEA));
    Label3->setPalette(pal);

    Label2[1] = label(this, QStringLiteral("Label2_1"), QStringLiteral("Mesaj Gönderen "),
                      twipsRect(0, 4440, 1410, 255), right);
    Txt_Sender = box(QStringLiteral("Txt_Sender"), QString(), twipsRect(1452, 4410, 2388, 315));
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("Şifre &Değiştir"),
                      QStringLiteral(":/btn_key.png"), twipsRect(15, 4860, 1248, 672));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("K&aydet"), QStringLiteral(":/btn_save.png"),
                      twipsRect(1305, 4845, 1248, 672));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Çı&kış"), QStringLiteral(":/btn_exit.png"),
                      twipsRect(2595, 4845, 1248, 672));

    const QWidget* order[] = {Text1,    Text2,    Txt_UlkeKodu, Txt_GSMKoduHane, Txt_GSMNoHane, Command3,
                              Command2, Command1, Txt_Sender,   Slider1,         Command4};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
    Text1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form3::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form3::Command4_Click);

    SabitBilgiler_Goster();
    // Connected after the load's own setting, as the design value leaves Label3 empty.
    connect(Slider1, &QSlider::valueChanged, this, &Form3::Slider1_Change);
}

void Form3::Gotoweb(const QString& URL) {
    try {
        openUrl(URL);
    } catch (...) {
        // The user sees no browser and no message.
    }
}

QString Form3::Kullanici_Crypt(const QString& Sifre) {
    return core::Kullanici_Crypt(Sifre);
}

QString Form3::Kullanici_UnCrypt(const QString& Sifre) {
    return core::Kullanici_UnCrypt(Sifre);
}

void Form3::refuse(QLineEdit* box, const QString& text) {
    dialogs_.messageBox(this, text, DialogService::Buttons::Ok, DialogService::Icon::Information,
                        QStringLiteral("UYARI"));
    box->setFocus();
    box->selectAll();
}

std::optional<QString> Form3::scrambledOrRefused(QLineEdit* box, const QString& name, const QString& text) {
    try {
        return Kullanici_Crypt(text);
    } catch (const ScrambleError&) {
        // Only a long credential leaves the code range.
        refuse(box, QStringLiteral("%1 şifrelenemiyor. Lütfen daha kısa bir değer giriniz.").arg(name));
        return std::nullopt;
    }
}

void Form3::failed(const QString& text) {
    const QString detail = ayarlar_.Veritabani ? ayarlar_.Veritabani->lastError() : QString();
    dialogs_.messageBox(this, detail.isEmpty() ? text : text + u'\n' + detail, DialogService::Buttons::Ok,
                        DialogService::Icon::Critical, QString());
}

void Form3::SabitBilgiler_Kayit() {
    if (!ayarlar_.Veritabani) {
        failed(QStringLiteral("Ayarlar kaydedilemedi."));
        return;
    }
    TableRecordset rs(*ayarlar_.Veritabani, kTable);
    if (!rs.ok()) {
        failed(QStringLiteral("Ayarlar kaydedilemedi."));
        return;
    }
    if (rs.count() > 0) {
        rs.moveFirst();
        rs.edit();
    } else {
        rs.addNew();
    }

    // Bytes in memory: a value that cannot be one is refused before anything is written.
    struct Number {
        QLineEdit* box;
        QString column;
        const QString& name;
        std::uint8_t& field;
        std::uint8_t value = 0;
    };
    Number numbers[] = {
        {Txt_UlkeKodu, QStringLiteral("S_UlkeKodu"), kUlkeKodu, ayarlar_.Ulke_Kodu},
        {Txt_GSMNoHane, QStringLiteral("S_GSMNo"), kGSMNoHane, ayarlar_.GSMNo_Hane},
        {Txt_GSMKoduHane, QStringLiteral("S_GSMPrefix"), kGSMKoduHane, ayarlar_.GSMKodu_Hane}};
    for (Number& n : numbers) {
        const double v = Sayisal_Deger(n.box->text());
        const auto whole = Tamsayiya_Cevir(v, 0, 255);
        if (!whole) {
            refuse(n.box, QStringLiteral("%1 0 ile 255 arasında bir sayı olmalıdır.").arg(n.name));
            return;
        }
        n.value = std::uint8_t(*whole);
        rs.setValue(n.column, v);
    }

    const QString user = trimBlanks(Text1->text());
    const QString pass = trimBlanks(Text2->text());
    const auto scrambledUser = scrambledOrRefused(Text1, kKullanici, user);
    if (!scrambledUser) return;
    const auto scrambledPass = scrambledOrRefused(Text2, kSifre, pass);
    if (!scrambledPass) return;
    rs.setValue(QStringLiteral("S_SMSUser"), *scrambledUser);
    rs.setValue(QStringLiteral("S_SMSPass"), *scrambledPass);
    rs.setValue(QStringLiteral("Paket"), qint32(Slider1->value()));

    // Paket_Miktari keeps its value: the bulk send takes the new size at the next start.
    ayarlar_.SMS_Kullanici = user;
    ayarlar_.SMS_Sifre = pass;
    for (const Number& n : numbers)
        n.field = n.value;

    // The ini file stores no empty value; a blank replaces a name that was cleared.
    if (Txt_Sender->text().isEmpty()) Txt_Sender->setText(QStringLiteral(" "));
    ayarlar_.Gonderen_Adi = Txt_Sender->text();
    // The write of INI_Islem, whose outcome is looked at here: a failed one (a full disk) keeps the old
    // file and is said, and the row is not written either.
    const QString ini = ProgramDosyasi(ayarlar_, QStringLiteral("sms.ini"));
    if (!profile::writeString(QStringLiteral("Sender"), QStringLiteral("Name"), ayarlar_.Gonderen_Adi, ini)) {
        dialogs_.messageBox(this, QStringLiteral("Ayarlar kaydedilemedi.") + u'\n' + ini,
                            DialogService::Buttons::Ok, DialogService::Icon::Critical, QString());
        return;
    }
    if (setSenderCaption_) setSenderCaption_(ayarlar_.Gonderen_Adi);

    if (!rs.update()) failed(QStringLiteral("Ayarlar kaydedilemedi."));
}

void Form3::SabitBilgiler_Goster() {
    if (!ayarlar_.Veritabani) {
        failed(QStringLiteral("Ayarlar okunamadı."));
        return;
    }
    TableRecordset rs(*ayarlar_.Veritabani, kTable);
    if (!rs.ok()) {
        failed(QStringLiteral("Ayarlar okunamadı."));
        return;
    }
    if (rs.count() == 0) return; // the boxes keep their design texts
    rs.moveFirst();
    const auto number = [&](const char* column) {
        return Sayisal_Deger(Null_Temizle(rs.value(QLatin1String(column))));
    };
    QString user, pass;
    try {
        user = Kullanici_UnCrypt(Null_Temizle(rs.value(QStringLiteral("S_SMSUser")), true));
        pass = Kullanici_UnCrypt(Null_Temizle(rs.value(QStringLiteral("S_SMSPass")), true));
    } catch (const ScrambleError&) {
        failed(QStringLiteral("Ayarlar okunamadı: kayıtlı kullanıcı bilgileri çözülemedi."));
        return;
    }
    // A hand-edited size beyond the slider's range shows at its nearest end.
    double paket = number("Paket");
    if (paket == 0) paket = 100;
    const int slider = int(Tamsayiya_Cevir(std::clamp(paket, 5.0, 100.0), 5, 100).value_or(100));

    Txt_UlkeKodu->setText(decimal(number("S_UlkeKodu")));
    Txt_GSMNoHane->setText(decimal(number("S_GSMNo")));
    Txt_GSMKoduHane->setText(decimal(number("S_GSMPrefix")));
    Text1->setText(user);
    Text2->setText(pass);
    Txt_Sender->setText(INI_Islem(QStringLiteral("GET"), ProgramDosyasi(ayarlar_, QStringLiteral("sms.ini")),
                                  QStringLiteral("Sender"), QStringLiteral("Name")));
    Slider1->setValue(slider);
    Label3->setText(QString::number(Slider1->value()));
}

void Form3::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Command1->click(); // the Cancel button
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return; // no default button
    QDialog::keyPressEvent(e);
}

void Form3::Command1_Click() {
    close();
}

void Form3::Command2_Click() {
    SabitBilgiler_Kayit();
}

void Form3::Command3_Click() {
    // The boxes as they stand, saved or not, blanks included.
    const auto user = scrambledOrRefused(Text1, kKullanici, Text1->text());
    if (!user) return;
    const auto pass = scrambledOrRefused(Text2, kSifre, Text2->text());
    if (!pass) return;
    Gotoweb(HesapSayfasi_Adresi(ayarlar_.SMSSunucu, *user, *pass));
}

void Form3::Command4_Click() {
    FrmChangePass dlg(ayarlar_, dialogs_, this);
    dialogs_.showModal(&dlg);
}

void Form3::Slider1_Change() {
    Label3->setText(QString::number(Slider1->value()));
}

} // namespace core
