// Shared routines used by several windows.
#include "core/module1.h"

#include "core/ayarlar.h"
#include "platform/codepage.h"
#include "platform/profile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace core {

using namespace platform;

QString GSMNo_Duzenle(const QString& text, std::uint8_t gsmNoHane, std::uint8_t gsmKoduHane,
                      std::uint8_t ulkeKodu) {
    try {
        const int need = int(gsmNoHane) + int(gsmKoduHane);
        if (gsmNoHane == 0 || gsmKoduHane == 0 || text.isEmpty() || need > 255) return {};

        // Only the last `need` digits are kept, so they are gathered from the end; no allocation.
        char16_t digits[255];
        int got = 0;
        for (qsizetype i = text.size(); i > 0 && got < need;) {
            const char16_t c = text[--i].unicode();
            if (c >= u'0' && c <= u'9') digits[need - 1 - got++] = c;
        }
        if (got < need) return {};

        char16_t country[3];
        int countryLen = 0;
        int c = ulkeKodu;
        do {
            country[2 - countryLen++] = char16_t(u'0' + c % 10);
            c /= 10;
        } while (c > 0);

        QString out(2 + countryLen + need, Qt::Uninitialized);
        char16_t* p = reinterpret_cast<char16_t*>(out.data());
        *p++ = u'0';
        *p++ = u'0';
        for (int i = 3 - countryLen; i < 3; ++i)
            *p++ = country[i];
        for (int i = 0; i < need; ++i)
            *p++ = digits[i];
        return out;
    } catch (...) {
        return {};
    }
}

QString GSMNo_Duzenle(const QString& text, const Ayarlar& ayarlar) {
    return GSMNo_Duzenle(text, ayarlar.GSMNo_Hane, ayarlar.GSMKodu_Hane, ayarlar.Ulke_Kodu);
}

QString TurkceKarakter_Temizle(QString& text) {
    // One pass: no replacement yields a letter that another would replace, so this equals the
    // twelve replacements one after the other.
    char16_t* p = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t to = 0;
        switch (text[i].unicode()) {
        case u'Ş': to = u'S'; break;
        case u'ş': to = u's'; break;
        case u'Ğ': to = u'G'; break;
        case u'ğ': to = u'g'; break;
        case u'Ü': to = u'U'; break;
        case u'ü': to = u'u'; break;
        case u'İ': to = u'I'; break;
        case u'ı': to = u'i'; break;
        case u'ç': to = u'c'; break;
        case u'Ç': to = u'C'; break;
        case u'Ö': to = u'O'; break;
        case u'ö': to = u'o'; break;
        default: continue;
        }
        if (!p) p = reinterpret_cast<char16_t*>(text.data()); // detaches once, only when needed
        p[i] = to;
    }
    return text;
}

QString Turkce_BuyukHarf(const QString& text) {
    QString s = text;
    // Done by hand first, so that the dotted and dotless i never meet the locale-free upper-casing.
    static constexpr char16_t pairs[][2] = {
        {u'i', u'İ'}, {u'ı', u'I'}, {u'ş', u'Ş'}, {u'ö', u'Ö'}, {u'ü', u'Ü'}, {u'ç', u'Ç'},
    };
    for (const auto& [from, to] : pairs)
        s.replace(QChar(from), QChar(to));
    return s.toUpper();
}

QString Null_Temizle(const QVariant& value, std::optional<bool> keepBlanks) {
    try {
        if (!value.isValid() || value.isNull()) return {};
        const QString s = value.toString();
        if (keepBlanks) return s;
        qsizetype b = 0, e = s.size();
        while (b < e && s[b] == u' ')
            ++b;
        while (e > b && s[e - 1] == u' ')
            --e;
        return s.mid(b, e - b);
    } catch (...) {
        return {};
    }
}

QString Dil_Metni(int /*number*/, const QString& defaultText) {
    return defaultText;
}

QString INI_Islem(const QString& mode, const QString& file, const QString& section, const QString& key,
                  const QVariant& value) {
    try {
        if (mode.isEmpty()) return QStringLiteral("Mode Hatası");
        if (section.isEmpty()) return QStringLiteral("Secname Hatası");
        if (key.isEmpty()) return QStringLiteral("Keyname Hatası");

        if (mode.compare(QLatin1String("WRITE"), Qt::CaseInsensitive) == 0) {
            const QString text = value.isNull() ? QString() : value.toString();
            if (text.isEmpty()) return QStringLiteral("ERROR KeyValue");
            profile::writeString(section, key, text, file); // callers do not look at the outcome
            return {};
        }
        if (mode.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0) {
            const QString failed = QStringLiteral("Failed");
            const QString read = profile::getString(section, key, failed, 50, file);
            if (read.startsWith(failed)) return {};
            return read;
        }
        return {};
    } catch (...) {
        return {};
    }
}

namespace {
QString shifted(const QString& text, int direction) {
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = cp1254::toByte(text[i]) + direction * scramble::shift(int(i + 1));
        if (code < 0 || code > 255)
            throw ScrambleError("credential code outside 0-255 at position " + std::to_string(i + 1));
        out[i] = cp1254::fromByte(static_cast<unsigned char>(code));
    }
    return out;
}
} // namespace

QString Sifre_Coz(const QString& scrambled) {
    return shifted(scrambled, +1);
}
QString Kullanici_UnCrypt(const QString& Sifre) {
    return shifted(Sifre, +1);
}
QString Kullanici_Crypt(const QString& Sifre) {
    return shifted(Sifre, -1);
}

double Sayisal_Deger(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    // The next character that is not a blank, tab or line feed; 0 at the end.
    auto peek = [&]() -> char16_t {
        while (i < n) {
            const char16_t c = text[i].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n') return c;
            ++i;
        }
        return 0;
    };
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };

    std::string num;
    bool negative = false;
    char16_t c = peek();
    if (c == u'+' || c == u'-') {
        negative = c == u'-';
        ++i;
        c = peek();
    }
    bool anyDigit = false, point = false;
    // Decimal order of the mantissa's first significant digit, to tell overflow from underflow.
    long long order = 0;
    bool significant = false;
    for (;; ++i, c = peek()) {
        if (isDigit(c)) {
            num += char(c);
            anyDigit = true;
            if (c != u'0') significant = true;
            if (!point && significant) ++order;
            if (point && !significant) --order;
        } else if (c == u'.' && !point) {
            num += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return 0.0;
    if (c == u'e' || c == u'E') {
        ++i;
        std::string exp = "e";
        char16_t d = peek();
        if (d == u'+' || d == u'-') {
            exp += char(d);
            ++i;
            d = peek();
        }
        long long e = 0;
        for (; isDigit(d); ++i, d = peek()) {
            exp += char(d);
            e = std::min(e * 10 + (d - u'0'), 1LL << 40);
        }
        if (exp.size() > 1 && exp.back() != '+' && exp.back() != '-') {
            num += exp;
            order += exp[1] == '-' ? -e : e;
        }
    }
    double v = 0.0;
    const auto r = std::from_chars(num.data(), num.data() + num.size(), v); // locale-free
    if (r.ec == std::errc::result_out_of_range)
        v = significant && order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -v : v;
}

std::optional<std::int64_t> Tamsayiya_Cevir(double value, std::int64_t min, std::int64_t max) {
    if (std::isnan(value)) return std::nullopt;
    double r = std::floor(value);
    const double frac = value - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return std::nullopt;
    const auto whole = static_cast<std::int64_t>(r);
    if (whole < min || whole > max) return std::nullopt;
    return whole;
}

void ProgramAyarlari_Oku(Ayarlar& a) {
    const QString file = ProgramDosyasi(a, QStringLiteral("sms.ini"));
    auto read = [&](const char* section, const char* key, QString& field) {
        // Endpoints can be long; only INI_Islem cuts values at 49 characters.
        const QString v =
            profile::getString(QLatin1String(section), QLatin1String(key), QString(), 32768, file);
        if (!v.isEmpty()) field = v;
    };
    read("Program", "IlkSifre", a.IlkSifre);
    read("Gateway", "WSAdresi", a.WSAdresi);
    read("Gateway", "WSNamespace", a.WSNamespace);
    read("Gateway", "SMSSunucu", a.SMSSunucu);
}

} // namespace core
