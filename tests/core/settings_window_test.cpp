// The settings window: loading and saving the stored settings, the account page, the slider.
#include "core/ayarlar.h"
#include "core/change_password.h"
#include "core/module1.h"
#include "core/settings_window.h"
#include "core/startup.h"
#include "platform/database.h"
#include "platform/form_controls.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "support/design_check.h"
#include "support/full_disk.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSqlRecord>
#include <QTest>
#include <QUrlQuery>
#include <memory>
#include <stdexcept>

using namespace platform;
using namespace core;

namespace {
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of SabitBilgiler, every column, in stored order.
QList<QVariantList> rows(Database& db) {
    QList<QVariantList> out;
    auto q = db.select(QStringLiteral("SELECT * FROM SabitBilgiler ORDER BY rowid"));
    if (!q) return out;
    while (q->next()) {
        QVariantList r;
        for (int i = 0; i < q->record().count(); ++i)
            r << q->value(i);
        out << r;
    }
    return out;
}

struct Fixture {
    TempProgramFolder folder;
    Ayarlar a;
    ScriptedDialogs dialogs;
    QStringList captions; // the main window's Lbl_Sender, as set by the save
    QStringList opened;   // URLs sent to the browser

    Fixture() {
        a.Uygulama_Yolu = folder.path();
        setUrlOpenerForTests([this](const QString& url) { opened << url; });
    }
    ~Fixture() { setUrlOpenerForTests({}); }
    bool open() { return folder.copyTemplate() && Veritabani_Ac(a); }
    QString ini() const { return folder.file(QStringLiteral("sms.ini")); }
    Database& db() { return *a.Veritabani; }
    QVariant first(const QString& column) {
        return db()
            .scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM SabitBilgiler"))
            .value_or(QVariant());
    }
    std::unique_ptr<Form3> form() {
        return std::make_unique<Form3>(a, dialogs, [this](const QString& s) { captions << s; });
    }
};
} // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void loadShowsStoredValues() {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(profile::writeString("Sender", "Name", "Ali Veli", f.ini()));
        auto w = f.form();
        QCOMPARE(w->Txt_GSMNoHane->text(), QStringLiteral("7"));
        QCOMPARE(w->Txt_GSMKoduHane->text(), QStringLiteral("3"));
        QCOMPARE(w->Txt_UlkeKodu->text(), QStringLiteral("90"));
        QCOMPARE(w->Text1->text(), QStringLiteral("demo"));
        QCOMPARE(w->Text2->text(), QStringLiteral("demo123"));
        QCOMPARE(w->Text2->displayText(), QStringLiteral("*******"));
        QCOMPARE(w->Text1->displayText(), QStringLiteral("demo"));
        QCOMPARE(w->Txt_Sender->text(), QStringLiteral("Ali Veli"));
        QCOMPARE(w->Slider1->value(), 100);
        QCOMPARE(w->Label3->text(), QStringLiteral("100"));
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    // Without a row nothing is read; the save then adds the row.
    void withoutRowTheDesignStaysAndTheSaveAddsTheRow() {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.db().exec("DELETE FROM SabitBilgiler"));
        QVERIFY(profile::writeString("Sender", "Name", "Ali Veli", f.ini()));
        auto w = f.form();
        QCOMPARE(w->Txt_GSMNoHane->text(), QStringLiteral("7"));
        QCOMPARE(w->Txt_GSMKoduHane->text(), QStringLiteral("3"));
        QCOMPARE(w->Txt_UlkeKodu->text(), QStringLiteral("90"));
        QCOMPARE(w->Text1->text(), QString());
        QCOMPARE(w->Slider1->value(), 10);
        QCOMPARE(w->Label3->text(), QString());
        QCOMPARE(w->Txt_Sender->text(), QString());

        w->Text1->setText("demo");
        w->Command2->click();
        QCOMPARE(rows(f.db()).size(), 1);
        QCOMPARE(f.first("S_SMSUser").toString(), QStringLiteral("bbij"));
        QCOMPARE(f.first("Paket").toInt(), 10);
        QCOMPARE(f.first("S_UlkeKodu").toDouble(), 90.0);
    }

    void numberBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("inMemory");
        QTest::newRow("digits then letters") << "Txt_GSMNoHane"
                                             << "12abc"
                                             << "S_GSMNo" << 12.0 << 12;
        QTest::newRow("empty") << "Txt_GSMKoduHane"
                               << ""
                               << "S_GSMPrefix" << 0.0 << 0;
        QTest::newRow("word alone") << "Txt_UlkeKodu"
                                    << "abc"
                                    << "S_UlkeKodu" << 0.0 << 0;
        QTest::newRow("blanks around") << "Txt_UlkeKodu"
                                       << " 255 "
                                       << "S_UlkeKodu" << 255.0 << 255;
        QTest::newRow("half to even down") << "Txt_GSMNoHane"
                                           << "2.5"
                                           << "S_GSMNo" << 2.5 << 2;
        QTest::newRow("half to even up") << "Txt_GSMNoHane"
                                         << "3.5"
                                         << "S_GSMNo" << 3.5 << 4;
        QTest::newRow("small negative") << "Txt_GSMKoduHane"
                                        << "-0.4"
                                        << "S_GSMPrefix" << -0.4 << 0;
    }
    void numberBoxes() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, column);
        QFETCH(double, stored);
        QFETCH(int, inMemory);
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        w->findChild<QLineEdit*>(box)->setText(text);
        w->Command2->click();
        QVERIFY(f.dialogs.boxes.isEmpty());
        QCOMPARE(f.first(column).toDouble(), stored);
        const std::uint8_t field = column == "S_GSMNo"       ? f.a.GSMNo_Hane
                                   : column == "S_GSMPrefix" ? f.a.GSMKodu_Hane
                                                             : f.a.Ulke_Kodu;
        QCOMPARE(int(field), inMemory);
        // The next start reads the same.
        QVERIFY(Veritabani_Kapat(f.a));
        Ayarlar again;
        again.Uygulama_Yolu = f.folder.path();
        QVERIFY(Veritabani_Ac(again));
        QCOMPARE(int(column == "S_GSMNo"       ? again.GSMNo_Hane
                     : column == "S_GSMPrefix" ? again.GSMKodu_Hane
                                               : again.Ulke_Kodu),
                 inMemory);
    }

    // A refused save writes nothing: not the table, not sms.ini, not the settings record.
    void refusedSave_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("country 256") << "Txt_UlkeKodu"
                                     << "256"
                                     << "Ülke Kodu";
        QTest::newRow("digits -1") << "Txt_GSMNoHane"
                                   << "-1"
                                   << "GSM No Hane Sayısı";
        QTest::newRow("rounds to 256") << "Txt_GSMKoduHane"
                                       << "255.5"
                                       << "GSM Kodu Hane Sayısı";
        QTest::newRow("too large for a double") << "Txt_GSMNoHane"
                                                << "1e400"
                                                << "GSM No Hane Sayısı";
        QTest::newRow("long user name") << "Text1" << QString(60, u'0') << "Kullanıcı Adı";
        QTest::newRow("long password") << "Text2" << QString(60, u'0') << "Kullanıcı Şifre";
    }
    void refusedSave() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, named);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(profile::writeString("Sender", "Name", "Eski Ad", f.ini()));
        const auto before = rows(f.db());
        const QByteArray iniBefore = fileBytes(f.ini());
        auto w = f.form();
        w->Text1->setText("yeni");
        w->Text2->setText("yeni123");
        w->Txt_Sender->setText("Yeni Ad");
        w->Txt_GSMNoHane->setText("8");
        w->Slider1->setValue(50);
        w->findChild<QLineEdit*>(box)->setText(text);
        w->Command2->click();

        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("UYARI"));
        QVERIFY2(f.dialogs.boxes[0].text.startsWith(named), qPrintable(f.dialogs.boxes[0].text));
        QCOMPARE(rows(f.db()), before);
        QCOMPARE(fileBytes(f.ini()), iniBefore);
        QCOMPARE(f.a.SMS_Kullanici, QStringLiteral("demo"));
        QCOMPARE(f.a.SMS_Sifre, QStringLiteral("demo123"));
        QCOMPARE(f.a.GSMNo_Hane, 7);
        QCOMPARE(f.a.GSMKodu_Hane, 3);
        QCOMPARE(f.a.Ulke_Kodu, 90);
        QCOMPARE(f.a.Gonderen_Adi, QString());
        QVERIFY(f.captions.isEmpty());
        QCOMPARE(w->findChild<QLineEdit*>(box)->text(), text); // what the user typed stays
        QCOMPARE(w->focusWidget(), w->findChild<QLineEdit*>(box));
    }

    // The save trims the credentials; the account page takes the boxes as they stand.
    void userNameSavedTrimmedAccountPageUntrimmed() {
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        w->Text1->setText("  demo  ");
        w->Text2->setText(" demo123 ");
        const QString page = "http://127.0.0.1:8642?User=%1E%1D%60%60gh%18%17&Pass=%1Eaahi%2A%2A%2A%16";
        w->Command3->click();
        w->Command2->click();
        w->Command3->click();
        QCOMPARE(f.opened, QStringList({page, page}));
        QCOMPARE(f.first("S_SMSUser").toString(), QStringLiteral("bbij"));
        QCOMPARE(f.first("S_SMSPass").toString(), QStringLiteral("bbij+++"));
        QCOMPARE(f.a.SMS_Kullanici, QStringLiteral("demo"));
        QCOMPARE(f.a.SMS_Sifre, QStringLiteral("demo123"));
        QCOMPARE(w->Text1->text(), QStringLiteral("  demo  "));
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    void accountPageUrl_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("url");
        QTest::newRow("host and port") << "127.0.0.1:8642"
                                       << "demo"
                                       << "demo123"
                                       << "http://127.0.0.1:8642?User=bbij&Pass=bbij%2B%2B%2B";
        QTest::newRow("name and port") << "localhost:8642"
                                       << "demo"
                                       << "demo123"
                                       << "http://localhost:8642?User=bbij&Pass=bbij%2B%2B%2B";
        QTest::newRow("own scheme") << "https://sms.example.com/hesap.asp"
                                    << "demo"
                                    << "demo123"
                                    << "https://sms.example.com/hesap.asp?User=bbij&Pass=bbij%2B%2B%2B";
        // "a&b" scrambles to "_#^", "ş" (254 in the code page) to "ü" (252).
        QTest::newRow("signs and Turkish letters") << "127.0.0.1:8642"
                                                   << "a&b"
                                                   << "ş"
                                                   << "http://127.0.0.1:8642?User=_%23%5E&Pass=%C3%BC";
        QTest::newRow("empty credentials") << "127.0.0.1:8642"
                                           << ""
                                           << ""
                                           << "http://127.0.0.1:8642?User=&Pass=";
    }
    void accountPageUrl() {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, pass);
        QFETCH(QString, url);
        Fixture f;
        QVERIFY(f.open());
        f.a.SMSSunucu = server;
        auto w = f.form();
        w->Text1->setText(user);
        w->Text2->setText(pass);
        w->Command3->click();
        QCOMPARE(f.opened, QStringList{url});
        // Read back as the page would, the scrambled texts arrive whole.
        const QUrlQuery q(QUrl(url).query());
        QCOMPARE(q.queryItemValue("User", QUrl::FullyDecoded), Kullanici_Crypt(user));
        QCOMPARE(q.queryItemValue("Pass", QUrl::FullyDecoded), Kullanici_Crypt(pass));
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    void accountPageRefusesWhatCannotBeScrambled() {
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        w->Text2->setText(QString(60, u'0'));
        w->Command3->click();
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("UYARI"));
        QVERIFY(f.dialogs.boxes[0].text.startsWith("Kullanıcı Şifre"));
    }

    void browserFailureIsIgnored() {
        Fixture f;
        QVERIFY(f.open());
        setUrlOpenerForTests([](const QString&) { throw std::runtime_error("no browser"); });
        auto w = f.form();
        w->Command3->click();
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    void senderName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");    // the box, Gonderen_Adi and the caption afterwards
        QTest::addColumn<QString>("readBack"); // what sms.ini gives for the key afterwards
        QTest::newRow("empty becomes a blank") << ""
                                               << " "
                                               << "";
        QTest::newRow("blanks stay") << "   "
                                     << "   "
                                     << "";
        QTest::newRow("untrimmed") << " Ali Veli "
                                   << " Ali Veli "
                                   << "Ali Veli";
    }
    void senderName() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, readBack);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(profile::writeString("Sender", "Name", "Eski Ad", f.ini()));
        auto w = f.form();
        w->Txt_Sender->setText(typed);
        w->Command2->click();
        QCOMPARE(w->Txt_Sender->text(), saved);
        QCOMPARE(f.a.Gonderen_Adi, saved);
        QCOMPARE(f.captions, QStringList{saved});
        QCOMPARE(INI_Islem("GET", f.ini(), "Sender", "Name"), readBack);
        // Written as saved: an empty name is stored as the single blank, not as nothing.
        QFile ini(f.ini());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(ini.readAll()).split(QLatin1Char('\n')).contains("Name=" + saved));
    }

    void packetSizeTakesEffectAtTheNextStart() {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.a.Paket_Miktari, 100);
        auto w = f.form();
        w->Slider1->setValue(35);
        QCOMPARE(w->Label3->text(), QStringLiteral("35"));
        w->Command2->click();
        QCOMPARE(f.a.Paket_Miktari, 100);
        QCOMPARE(f.first("Paket").toInt(), 35);
        QVERIFY(Veritabani_Kapat(f.a));
        Ayarlar again;
        again.Uygulama_Yolu = f.folder.path();
        QVERIFY(Veritabani_Ac(again));
        QCOMPARE(again.Paket_Miktari, 35);
    }

    void storedPacketSize_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("null") << QVariant() << 100;
        QTest::newRow("empty") << QVariant(QString()) << 100;
        QTest::newRow("zero") << QVariant(0) << 100;
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 100;
        QTest::newRow("in range") << QVariant(35) << 35;
        QTest::newRow("rounded, half to even") << QVariant(42.5) << 42;
        QTest::newRow("below the range") << QVariant(3) << 5;
        QTest::newRow("negative") << QVariant(-5) << 5;
        QTest::newRow("above the range") << QVariant(250) << 100;
    }
    void storedPacketSize() {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.db().exec("UPDATE SabitBilgiler SET Paket = ?", {stored}));
        auto w = f.form();
        QCOMPARE(w->Slider1->value(), shown);
        QCOMPARE(w->Label3->text(), QString::number(shown));
    }

    void sliderKeys_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("right arrow") << 50 << int(Qt::Key_Right) << 55;
        QTest::newRow("left arrow") << 50 << int(Qt::Key_Left) << 45;
        QTest::newRow("page up") << 50 << int(Qt::Key_PageUp) << 60;
        QTest::newRow("page down") << 50 << int(Qt::Key_PageDown) << 40;
        QTest::newRow("stops at the top") << 100 << int(Qt::Key_Right) << 100;
        QTest::newRow("stops at the bottom") << 10 << int(Qt::Key_PageDown) << 5;
    }
    void sliderKeys() {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        w->Slider1->setValue(start);
        QTest::keyClick(w->Slider1, Qt::Key(key));
        QCOMPARE(w->Slider1->value(), expected);
        QCOMPARE(w->Label3->text(), QString::number(expected));
    }

    void loadFailureShowsMessage() {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.db().exec("DROP TABLE SabitBilgiler"));
        auto w = f.form();
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].icon, DialogService::Icon::Critical);
        QCOMPARE(w->Txt_GSMNoHane->text(), QStringLiteral("7")); // the design text
    }

    // A failing database shows a message and keeps what the user typed.
    void saveFailure_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("iniWritten"); // the row is written last, after sms.ini
        QTest::newRow("table gone") << "DROP TABLE SabitBilgiler" << false;
        QTest::newRow("row refused")
            << "CREATE TRIGGER refuse BEFORE UPDATE ON SabitBilgiler BEGIN SELECT RAISE(ABORT, 'locked'); END"
            << true;
    }
    void saveFailure() {
        QFETCH(QString, sql);
        QFETCH(bool, iniWritten);
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        QVERIFY(f.db().exec(sql));
        w->Text1->setText("yeni");
        w->Txt_Sender->setText("Yeni Ad");
        w->Command2->click();
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].icon, DialogService::Icon::Critical);
        QVERIFY(f.dialogs.boxes[0].text.startsWith("Ayarlar kaydedilemedi."));
        QCOMPARE(w->Text1->text(), QStringLiteral("yeni"));
        QCOMPARE(w->Txt_Sender->text(), QStringLiteral("Yeni Ad"));
        QCOMPARE(QFile::exists(f.ini()), iniWritten);
        if (iniWritten) QCOMPARE(f.first("S_SMSUser").toString(), QStringLiteral("bbij"));
    }

    // On a full disk the save says so and leaves sms.ini as it was, every entry of it kept; the row
    // is not written either.
    void fullDiskKeepsSmsIni() {
        Fixture f;
        SmallFileSystem disk(f.folder.path());
        if (!disk.mounted()) QSKIP(qPrintable(disk.why()));
        QVERIFY(f.open());
        const QByteArray old =
            "[Program]\nIlkSifre=ilk\n[Gateway]\nWSAdresi=http://gw.example/Service1.asmx\n"
            "[Sender]\nName=Eski Ad\n";
        {
            QFile file(f.ini());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        const QVariant userBefore = f.first("S_SMSUser");
        auto w = f.form();
        w->Text1->setText("yeni");
        w->Txt_Sender->setText("Yeni Ad");
        QVERIFY(disk.fill());
        w->Command2->click();
        disk.unfill();
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].icon, DialogService::Icon::Critical);
        QVERIFY(f.dialogs.boxes[0].text.startsWith("Ayarlar kaydedilemedi."));
        QFile file(f.ini());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(f.first("S_SMSUser"), userBefore);
        QVERIFY(f.captions.isEmpty());
        QCOMPARE(w->Txt_Sender->text(), QStringLiteral("Yeni Ad"));
    }

    void focusOrder() {
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        QVERIFY(design::activate(w.get()));
        QCOMPARE(QApplication::focusWidget(), w->Text1);
        DESIGN_OK(design::tabCycle({w->Text1, w->Text2, w->Txt_UlkeKodu, w->Txt_GSMKoduHane, w->Txt_GSMNoHane,
                                    w->Command3, w->Command2, w->Command1, w->Txt_Sender, w->Slider1,
                                    w->Command4}));
    }

    void design_data() {
        design::addColumns();
        const QString b = QStringLiteral("8.25 b");
        design::addRow("Label2_4", "GSM No Hane Sayısı", {60, 60, 2004, 276}, b);
        design::addRow("Txt_GSMNoHane", "7", {2100, 36, 912, 288}, b);
        design::addRow("Label2_5", "GSM Kodu Hane Sayısı", {60, 420, 2004, 276}, b);
        design::addRow("Txt_GSMKoduHane", "3", {2100, 408, 912, 288}, b);
        design::addRow("Label2_6", "Ülke Kodu", {60, 780, 2004, 276}, b);
        design::addRow("Txt_UlkeKodu", "90", {2100, 780, 912, 288}, b);
        design::addRow("Frame1", "", {0, 1104, 3852, 72}, "");
        design::addRow("Label1", "Kullanıcı Adı : ", {60, 1284, 1344, 252}, b);
        design::addRow("Text1", "demo", {1440, 1284, 1632, 288}, b);
        design::addRow("Label2_0", "Kullanıcı Şifre : ", {60, 1644, 1344, 252}, b);
        design::addRow("Text2", "demo123", {1440, 1644, 1632, 288}, b);
        design::addRow("Command3", "", {3120, 1284, 672, 672}, b);
        design::addRow("Frame2", "", {0, 1980, 3852, 72}, "");
        design::addRow("Frame3", "Bir Seferde Gönderilecek Mesaj Miktarı", {30, 2100, 3795, 2205}, b);
        design::addRow("Label4",
                       "Internet hızına ve yoğunluğa bağlı olarak gönderilebilecek mesaj miktarları "
                       "değişmektedir. Bu yüzden mesajlarınız paketler halinde gönderilecektir. Eğer mesaj "
                       "gönderimlerinizde başarısız olursanız daha düşük mesaj miktarları seçerek "
                       "mesajlarınızı sorunsuz gönderebilirsiniz.",
                       {90, 240, 3645, 1245}, "8.25");
        design::addRow("Slider1", "", {90, 1500, 3585, 315}, b);
        design::addRow("Label3", "100", {1230, 1830, 1245, 285}, b);
        design::addRow("Label2_1", "Mesaj Gönderen ", {0, 4440, 1410, 255}, b);
        design::addRow("Txt_Sender", "", {1452, 4410, 2388, 315}, b);
        design::addRow("Command4", "Şifre &Değiştir", {15, 4860, 1248, 672}, b);
        design::addRow("Command2", "K&aydet", {1305, 4845, 1248, 672}, b);
        design::addRow("Command1", "Çı&kış", {2595, 4845, 1248, 672}, b);
    }
    // Every control as designed, with the template database's stored values loaded.
    void design() {
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ayarlar"));
        DESIGN_OK(design::mismatch(w.get()));
    }

    // The frame's caption sits on its line, and the line crosses none of the frame's children: the first
    // line of Label4 is whole.
    void frameLineClearOfItsChildren() {
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QImage frame(w->Frame3->size(), QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        w->Frame3->render(&frame, {}, {}, QWidget::RenderFlags()); // the frame alone, without its children
        for (QWidget* child : {static_cast<QWidget*>(w->Label4), static_cast<QWidget*>(w->Slider1),
                               static_cast<QWidget*>(w->Label3)})
            for (int y = child->y(); y <= child->geometry().bottom(); ++y)
                for (int x = child->x(); x <= child->geometry().right(); ++x)
                    QVERIFY2(
                        frame.pixelColor(x, y).alpha() == 0,
                        qPrintable(
                            QStringLiteral("%1 crossed at %2,%3").arg(child->objectName()).arg(x).arg(y)));
        // Whatever the frame paints stands above the first child: its caption and its top line.
        bool painted = false;
        for (int y = 0; y < w->Label4->y() && !painted; ++y)
            for (int x = 0; x < frame.width() && !painted; ++x)
                painted = frame.pixelColor(x, y).alpha() != 0;
        QVERIFY(painted);
    }

    // Enter and the keypad's Enter press each button with the focus, and no button from a box or the slider.
    void enterPressesTheFocusedButton() {
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        QVERIFY(design::activate(w.get()));
        DESIGN_OK(design::enterPresses({w->Command3, w->Command2, w->Command1, w->Command4}));
        DESIGN_OK(design::enterPressesNone(w.get(), {w->Text2, w->Txt_Sender, w->Slider1}));
    }

    // Enter presses nothing in a box; Esc closes the window without saving.
    void enterPressesNothingEscCloses() {
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Txt_Sender->setText("Yeni Ad");
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QVERIFY(w->isVisible());
        QVERIFY(!QFile::exists(f.ini()));
        QTest::keyClick(w->Text1, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!QFile::exists(f.ini()));
        QVERIFY(f.captions.isEmpty());
    }

    void changePasswordOpensOverTheWindow() {
        Fixture f;
        QVERIFY(f.open());
        auto w = f.form();
        QWidget* parent = nullptr;
        bool isChangeWindow = false;
        f.dialogs.modalHooks.push_back([&](QDialog* d) {
            isChangeWindow = qobject_cast<FrmChangePass*>(d) != nullptr;
            parent = d->parentWidget();
        });
        w->Command4->click();
        QVERIFY(isChangeWindow);
        QCOMPARE(parent, w.get());
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
