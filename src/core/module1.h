// Shared routines: number normalisation, Turkish letters, null values, status texts, INI access,
// credential scrambling, and the reading of numbers from texts.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace core {

struct Ayarlar;

// Character that joins the items of a packet, and the one that replaces it on the wire.
inline constexpr QChar PaketAyiraci = QChar(6);
inline constexpr QChar AlanAyiraci = QChar(0x00AE);

// "00" + country code + operator digits + subscriber digits, or empty text when the text holds no number.
QString GSMNo_Duzenle(const QString& text, std::uint8_t gsmNoHane, std::uint8_t gsmKoduHane,
                      std::uint8_t ulkeKodu);
QString GSMNo_Duzenle(const QString& text, const Ayarlar& ayarlar);

// Folds the twelve Turkish letters to Latin ones; writes the result back into text too.
QString TurkceKarakter_Temizle(QString& text);
// Turkish upper case (i -> İ, ı -> I); text is left unchanged.
QString Turkce_BuyukHarf(const QString& text);

// Null as empty text, trimmed of blanks unless keepBlanks is given (whatever its value).
QString Null_Temizle(const QVariant& value, std::optional<bool> keepBlanks = std::nullopt);

QString Dil_Metni(int number, const QString& defaultText);

// mode "GET" / "WRITE" in any case; see the result texts "Mode Hatası" and so on.
QString INI_Islem(const QString& mode, const QString& file, const QString& section, const QString& key,
                  const QVariant& value = QVariant());

// Scrambling of the stored gateway credentials. A code that leaves 0-255 throws ScrambleError.
struct ScrambleError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
namespace scramble {
inline constexpr int Step = 1;
inline constexpr int Offset = 1;
inline int shift(int position) {
    return Step * position + Offset;
}
} // namespace scramble
QString Sifre_Coz(const QString& scrambled);
QString Kullanici_UnCrypt(const QString& Sifre);
QString Kullanici_Crypt(const QString& Sifre);

// The numeric value of a text: from its start, blanks ignored, sign, digits, one ".", exponent; else 0.
// Too large a value gives an infinity, which Tamsayiya_Cevir refuses.
double Sayisal_Deger(const QString& text);
// Rounds halves to even; nullopt outside [min, max] (or for NaN).
std::optional<std::int64_t> Tamsayiya_Cevir(double value, std::int64_t min, std::int64_t max);

} // namespace core
