// Tests of the shared routines.
#include "core/ayarlar.h"
#include "core/module1.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <limits>

using namespace platform;
using namespace core;

namespace {
QString digits(int n) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + (i * 7 + 3) % 10);
    return s;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString bytesText(std::initializer_list<int> codes) {
    QString s;
    for (int c : codes)
        s += cp1254::fromByte(static_cast<unsigned char>(c));
    return s;
}
} // namespace

class Module1Test : public QObject {
    Q_OBJECT

  private slots:
    void gsmNo_data();
    void gsmNo();
    void gsmNoFromSettings();

    void turkceKarakter_data();
    void turkceKarakter();
    void turkceBuyukHarf_data();
    void turkceBuyukHarf();

    void nullTemizle_data();
    void nullTemizle();

    void iniArguments_data();
    void iniArguments();
    void iniRoundTrip_data();
    void iniRoundTrip();
    void iniGetMissing();

    void scrambleKnown_data();
    void scrambleKnown();
    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void scrambleOutOfRange_data();
    void scrambleOutOfRange();

    void sayisalDeger_data();
    void sayisalDeger();
    void tamsayiyaCevir_data();
    void tamsayiyaCevir();

    void programAyarlari();
};

void Module1Test::gsmNo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("c");
    QTest::addColumn<QString>("expected");

    const QString ok = QStringLiteral("00901234567890");
    QTest::newRow("trunk zero and blanks") << "0123 456 78 90" << 7 << 3 << 90 << ok;
    QTest::newRow("country code and punctuation") << "+90 (123) 456-7890" << 7 << 3 << 90 << ok;
    QTest::newRow("exactly N+P digits") << "1234567890" << 7 << 3 << 90 << ok;
    QTest::newRow("N+P-1 digits") << "123 456 789" << 7 << 3 << 90 << QString();
    QTest::newRow("more digits, leading dropped") << "44 0090 1234567890" << 7 << 3 << 90 << ok;
    QTest::newRow("typed country replaced by C") << "+49 123 4567890" << 7 << 3 << 90 << ok;
    QTest::newRow("letters and slashes dropped") << "a1b2c3/45-67.8x90" << 7 << 3 << 90 << ok;
    QTest::newRow("non-ASCII digits are not digits")
        << QString::fromUtf8("٠١٢٣٤٥٦٧٨٩123") << 7 << 3 << 90 << QString();
    QTest::newRow("country 0") << "1234567890" << 7 << 3 << 0 << "0001234567890";
    QTest::newRow("country 255") << "1234567890" << 7 << 3 << 255 << "002551234567890";
    QTest::newRow("N zero") << "1234567890" << 0 << 3 << 90 << QString();
    QTest::newRow("P zero") << "1234567890" << 7 << 0 << 90 << QString();
    QTest::newRow("empty text") << "" << 7 << 3 << 90 << QString();
    QTest::newRow("N+P = 255") << digits(300) << 200 << 55 << 90 << "0090" + digits(300).right(255);
    QTest::newRow("N+P = 256") << digits(300) << 200 << 56 << 90 << QString();
    QTest::newRow("N+P = 510") << digits(600) << 255 << 255 << 90 << QString();
}

void Module1Test::gsmNo() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(int, p);
    QFETCH(int, c);
    QFETCH(QString, expected);
    QCOMPARE(GSMNo_Duzenle(text, std::uint8_t(n), std::uint8_t(p), std::uint8_t(c)), expected);
}

void Module1Test::gsmNoFromSettings() {
    Ayarlar a;
    QCOMPARE(GSMNo_Duzenle(QStringLiteral("05321234567"), a), QString()); // no settings row loaded
    a.GSMNo_Hane = 7;
    a.GSMKodu_Hane = 3;
    a.Ulke_Kodu = 90;
    QCOMPARE(GSMNo_Duzenle(QStringLiteral("05321234567"), a), QStringLiteral("00905321234567"));
}

void Module1Test::turkceKarakter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the twelve letters") << "ŞşĞğÜüİıçÇÖö"
                                        << "SsGgUuIicCOo";
    QTest::newRow("sentence") << "Çiçek Güneş ılık"
                              << "Cicek Gunes ilik";
    QTest::newRow("other accents stay") << "Ärger â é ñ"
                                        << "Ärger â é ñ";
    QTest::newRow("plain") << "Hello, 123!"
                           << "Hello, 123!";
    QTest::newRow("separators stay") << QString(PaketAyiraci) + "ş" + AlanAyiraci
                                     << QString(PaketAyiraci) + "s" + AlanAyiraci;
}

void Module1Test::turkceKarakter() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString var = text;
    QCOMPARE(TurkceKarakter_Temizle(var), expected);
    QCOMPARE(var, expected); // written back into the caller's variable
}

void Module1Test::turkceBuyukHarf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dotted i") << "i"
                              << "İ";
    QTest::newRow("dotless i") << "ı"
                               << "I";
    QTest::newRow("six letters") << "iışöüç"
                                 << "İIŞÖÜÇ";
    QTest::newRow("g breve by the system rule") << "ğ"
                                                << "Ğ";
    QTest::newRow("words") << "istanbul ılık Çay"
                           << "İSTANBUL ILIK ÇAY";
    QTest::newRow("capitals stay") << "İI"
                                   << "İI";
    QTest::newRow("latin and digits") << "abc xyz 12"
                                      << "ABC XYZ 12";
}

void Module1Test::turkceBuyukHarf() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString before = text;
    QCOMPARE(Turkce_BuyukHarf(text), expected);
    QCOMPARE(text, before);
}

void Module1Test::nullTemizle_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("flag"); // -1 not given, 0 false, 1 true
    QTest::addColumn<QString>("expected");
    QTest::newRow("invalid") << QVariant() << -1 << "";
    QTest::newRow("database null") << QVariant(QMetaType::fromType<QString>()) << -1 << "";
    QTest::newRow("database null, flag") << QVariant(QMetaType::fromType<QString>()) << 1 << "";
    QTest::newRow("trimmed") << QVariant("  Ali Veli  ") << -1 << "Ali Veli";
    QTest::newRow("flag false keeps") << QVariant("  Ali  ") << 0 << "  Ali  ";
    QTest::newRow("flag true keeps") << QVariant("  Ali  ") << 1 << "  Ali  ";
    QTest::newRow("only spaces trimmed") << QVariant("\t Ali \n") << -1 << "\t Ali \n";
    QTest::newRow("whole number") << QVariant(42) << -1 << "42";
    QTest::newRow("fraction") << QVariant(1.5) << -1 << "1.5";
    QTest::newRow("blanks only") << QVariant("   ") << -1 << "";
}

void Module1Test::nullTemizle() {
    QFETCH(QVariant, value);
    QFETCH(int, flag);
    QFETCH(QString, expected);
    const auto keep = flag < 0 ? std::nullopt : std::optional<bool>(flag == 1);
    QCOMPARE(Null_Temizle(value, keep), expected);
}

void Module1Test::iniArguments_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << QVariant("v") << "Mode Hatası";
    QTest::newRow("empty mode first") << ""
                                      << "Sender"
                                      << "Name" << QVariant("v") << "Mode Hatası";
    QTest::newRow("section before invalid mode") << "BOGUS"
                                                 << ""
                                                 << "Name" << QVariant("v") << "Secname Hatası";
    QTest::newRow("section before key") << "WRITE"
                                        << ""
                                        << "" << QVariant("v") << "Secname Hatası";
    QTest::newRow("empty key") << "GET"
                               << "Sender"
                               << "" << QVariant("v") << "Keyname Hatası";
    QTest::newRow("write empty value") << "WRITE"
                                       << "Sender"
                                       << "Name" << QVariant("") << "ERROR KeyValue";
    QTest::newRow("write null value") << "Write"
                                      << "Sender"
                                      << "Name" << QVariant() << "ERROR KeyValue";
    QTest::newRow("write database null")
        << "WRITE"
        << "Sender"
        << "Name" << QVariant(QMetaType::fromType<QString>()) << "ERROR KeyValue";
    QTest::newRow("other mode") << "DELETE"
                                << "Sender"
                                << "Name" << QVariant("v") << "";
}

void Module1Test::iniArguments() {
    QFETCH(QString, mode);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TempProgramFolder dir;
    const QString file = dir.file(QStringLiteral("sms.ini"));
    QCOMPARE(INI_Islem(mode, file, section, key, value), expected);
    QVERIFY(!QFile::exists(file)); // nothing written
}

void Module1Test::iniRoundTrip_data() {
    QTest::addColumn<QString>("writeMode");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    const QString sixty = QString(u'x').repeated(30) + QString(u'ş').repeated(30);
    QTest::newRow("upper case") << "WRITE" << QVariant("Firma A.Ş.") << "Firma A.Ş.";
    QTest::newRow("lower case") << "write" << QVariant("Firma") << "Firma";
    QTest::newRow("number as text") << "WRITE" << QVariant(42) << "42";
    QTest::newRow("49 characters") << "WRITE" << QVariant(sixty.left(49)) << sixty.left(49);
    QTest::newRow("60 characters read as 49") << "WRITE" << QVariant(sixty) << sixty.left(49);
    QTest::newRow("begins Failed") << "WRITE" << QVariant("Failed attempt") << "";
    QTest::newRow("Failed is case-sensitive") << "WRITE" << QVariant("failed") << "failed";
    QTest::newRow("blank clears") << "WRITE" << QVariant(" ") << "";
}

void Module1Test::iniRoundTrip() {
    QFETCH(QString, writeMode);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TempProgramFolder dir;
    const QString file = dir.file(QStringLiteral("sms.ini"));
    QCOMPARE(INI_Islem(QStringLiteral("WRITE"), file, QStringLiteral("Sender"), QStringLiteral("Name"),
                       QVariant("old")),
             QString());
    QCOMPARE(INI_Islem(writeMode, file, QStringLiteral("Sender"), QStringLiteral("Name"), value), QString());
    QCOMPARE(INI_Islem(QStringLiteral("get"), file, QStringLiteral("Sender"), QStringLiteral("Name")),
             expected);
}

void Module1Test::iniGetMissing() {
    TempProgramFolder dir;
    const QString file = dir.file(QStringLiteral("sms.ini"));
    QCOMPARE(INI_Islem(QStringLiteral("GET"), file, QStringLiteral("Sender"), QStringLiteral("Name")),
             QString());
    writeFile(file, "[Other]\nName=x\n");
    QCOMPARE(INI_Islem(QStringLiteral("GET"), file, QStringLiteral("Sender"), QStringLiteral("Name")),
             QString());
}

void Module1Test::scrambleKnown_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("scrambled");
    // shift(i) = i + 1
    QTest::newRow("abc") << "abc"
                         << "___";
    QTest::newRow("Turkish letters by their codes") << "şİ" << bytesText({0xFE - 2, 0xDD - 3});
    QTest::newRow("outside the code page is ?") << QString::fromUtf8("中") << QString(QChar(u'?' - 2));
    QTest::newRow("empty") << ""
                           << "";
}

void Module1Test::scrambleKnown() {
    QFETCH(QString, plain);
    QFETCH(QString, scrambled);
    QCOMPARE(Kullanici_Crypt(plain), scrambled);
    if (plain != QString::fromUtf8("中")) {
        QCOMPARE(Kullanici_UnCrypt(scrambled), plain);
        QCOMPARE(Sifre_Coz(scrambled), plain);
    }
}

void Module1Test::scrambleRoundTrip_data() {
    QTest::addColumn<QString>("plain");
    QTest::newRow("user name") << "demo_user";
    QTest::newRow("password with Turkish letters") << "Şifre-ğüİ 1!";
    QTest::newRow("blanks and controls") << QString(" \t a ");
    // Scrambled forms full of undefined and control bytes must come back whole.
    QTest::newRow("undefined bytes") << bytesText({0x81 + 2, 0x8D + 3, 0x9E + 4, 0x00 + 5, 0x7F + 6});
    QTest::newRow("long") << QString(u'z').repeated(100);
}

void Module1Test::scrambleRoundTrip() {
    QFETCH(QString, plain);
    const QString s = Kullanici_Crypt(plain);
    QCOMPARE(s.size(), plain.size());
    QCOMPARE(Kullanici_UnCrypt(s), plain);
    QCOMPARE(Sifre_Coz(s), plain);
}

void Module1Test::scrambleOutOfRange_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("crypt");
    QTest::newRow("crypt below 0") << QString(QChar(1)) << true;
    QTest::newRow("uncrypt above 255") << QString(QChar(0xFF)) << false;
    QTest::newRow("crypt long credential") << QString(u'z').repeated(200) << true;
    QTest::newRow("uncrypt long credential") << QString(u'a').repeated(200) << false;
}

void Module1Test::scrambleOutOfRange() {
    QFETCH(QString, text);
    QFETCH(bool, crypt);
    if (crypt) {
        QVERIFY_THROWS_EXCEPTION(ScrambleError, Kullanici_Crypt(text));
    } else {
        QVERIFY_THROWS_EXCEPTION(ScrambleError, Kullanici_UnCrypt(text));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Sifre_Coz(text));
    }
}

void Module1Test::sayisalDeger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("digits then letters") << "12abc" << 12.0;
    QTest::newRow("letter first") << "abc" << 0.0;
    QTest::newRow("blanks everywhere") << " - 1 2 . 5e1" << -125.0;
    QTest::newRow("tabs and line feeds") << "\t1\n2\t3" << 123.0;
    QTest::newRow("carriage return stops") << "1\r2" << 1.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("bare exponent letter") << "1e" << 1.0;
    QTest::newRow("exponent sign only") << "1e+" << 1.0;
    QTest::newRow("capital exponent, sign") << "25E-1" << 2.5;
    QTest::newRow("exponent with blanks") << "1 e 2" << 100.0;
    QTest::newRow("plus") << "+5" << 5.0;
    QTest::newRow("minus") << "-5" << -5.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("minus point") << "-.5" << -0.5;
    QTest::newRow("trailing point") << "7." << 7.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("comma stops") << "1,5" << 1.0;
    QTest::newRow("hex is not read") << "0x10" << 0.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("overflow") << "1e400" << inf;
    QTest::newRow("negative overflow") << "-1e400" << -inf;
    QTest::newRow("overflow by small mantissa") << "0.0001e400" << inf;
    QTest::newRow("huge exponent") << "1e99999999999999999999" << inf;
    QTest::newRow("underflow") << "123e-330" << 0.0;
    QTest::newRow("zero with huge exponent") << "0e999" << 0.0;
}

void Module1Test::sayisalDeger() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Sayisal_Deger(text), expected);
}

void Module1Test::tamsayiyaCevir_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("expected");
    const qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
    QTest::newRow("0.5") << 0.5 << lo << hi << true << qint64(0);
    QTest::newRow("1.5") << 1.5 << lo << hi << true << qint64(2);
    QTest::newRow("2.5") << 2.5 << lo << hi << true << qint64(2);
    QTest::newRow("3.5") << 3.5 << lo << hi << true << qint64(4);
    QTest::newRow("-2.5") << -2.5 << lo << hi << true << qint64(-2);
    QTest::newRow("-1.5") << -1.5 << lo << hi << true << qint64(-2);
    QTest::newRow("below half") << 2.4999 << lo << hi << true << qint64(2);
    QTest::newRow("above half") << 2.5001 << lo << hi << true << qint64(3);
    QTest::newRow("byte top") << 255.4 << qint64(0) << qint64(255) << true << qint64(255);
    QTest::newRow("byte rounds over") << 255.5 << qint64(0) << qint64(255) << false << qint64(0);
    QTest::newRow("byte -0.5 is 0") << -0.5 << qint64(0) << qint64(255) << true << qint64(0);
    QTest::newRow("byte -0.6") << -0.6 << qint64(0) << qint64(255) << false << qint64(0);
    QTest::newRow("int32 top") << 2147483647.0 << qint64(INT32_MIN) << qint64(INT32_MAX) << true
                               << qint64(INT32_MAX);
    QTest::newRow("int32 over") << 2147483648.0 << qint64(INT32_MIN) << qint64(INT32_MAX) << false
                                << qint64(0);
    QTest::newRow("int64 bottom") << -9223372036854775808.0 << lo << hi << true << lo;
    QTest::newRow("int64 over") << 9223372036854775808.0 << lo << hi << false << qint64(0);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << lo << hi << false << qint64(0);
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << lo << hi << false << qint64(0);
}

void Module1Test::tamsayiyaCevir() {
    QFETCH(double, value);
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(bool, ok);
    QFETCH(qint64, expected);
    const auto r = Tamsayiya_Cevir(value, min, max);
    QCOMPARE(r.has_value(), ok);
    if (ok) QCOMPARE(*r, expected);
}

void Module1Test::programAyarlari() {
    TempProgramFolder dir;
    Ayarlar a;
    a.Uygulama_Yolu = dir.path();
    ProgramAyarlari_Oku(a); // no file: defaults
    QCOMPARE(a.IlkSifre, defaults::IlkSifre);
    QCOMPARE(a.WSAdresi, defaults::WSAdresi);

    const QString url = "https://gateway.example.org/" + QString(u'p').repeated(100) + "/Service1.asmx";
    writeFile(dir.file(QStringLiteral("sms.ini")), "[Sender]\nName=Firma\n[Program]\nIlkSifre = gizli \n"
                                                   "[gateway]\nwsadresi=" +
                                                       url.toUtf8() + "\nWSNamespace=\n");
    ProgramAyarlari_Oku(a);
    QCOMPARE(a.IlkSifre, QStringLiteral("gizli"));
    QCOMPARE(a.WSAdresi, url);                      // longer than 49 characters: read whole
    QCOMPARE(a.WSNamespace, defaults::WSNamespace); // empty keeps the default
    QCOMPARE(a.SMSSunucu, defaults::SMSSunucu);     // missing keeps the default
}

QTEST_GUILESS_MAIN(Module1Test)
#include "module1_test.moc"
