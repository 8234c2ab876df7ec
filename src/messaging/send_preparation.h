// The send preparation without widgets: the command-line split, the recipients, the message with its
// signature and the compose-box limit.
#pragma once

#include <QString>
#include <QStringList>

namespace core {
struct Ayarlar;
}

namespace messaging {

// The compose box's limit for text and signature together.
inline constexpr int MesajSiniri = 450;
// Put between the message and a non-empty signature.
inline const QString ImzaAyiraci = QStringLiteral(" - ");

struct KomutSatiri {
    QString gsmNo; // Komut_GSMNo
    QString mesaj; // Komut_Mesaj
};

// Recipients between the first and the second "®", the message everything after the second;
// with fewer than two "®" no recipients and the whole line as the message.
KomutSatiri splitCommandLine(const QString& line);

// Leading and trailing blanks (the space character only) removed.
QString trimBlanks(const QString& text);

// The recipients: ";" counts as ",", every blank is removed and the text is split at ","; each item's
// normalised number, in order. Items that give no number (empty ones among them) are dropped. One pass
// without copies, as the text may hold a hundred thousand numbers.
QStringList recipientNumbers(const QString& text, const core::Ayarlar& ayarlar);

// signature is taken trimmed; when it is not empty, " - " and it follow the text.
QString messageWithSignature(const QString& text, const QString& signature);
// 450 less the length of " - " and the trimmed signature, or 450 without one.
int composeLimit(const QString& signature);

} // namespace messaging
