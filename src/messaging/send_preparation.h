// The send preparation without widgets: the command-line split, the recipients, the message with its
// signature and the compose-box limit.
#pragma once

#include <QString>
#include <QStringList>

struct Ayarlar;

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

// ";" counts as ",", every blank is removed, then the text is split at ","; empty items stay,
// and a text that is empty once the blanks are gone gives no items.
QStringList recipientItems(const QString& text);
// The normalised numbers of the items, in order; items that give no number are dropped.
QStringList recipientNumbers(const QString& text, const Ayarlar& ayarlar);

// signature is taken trimmed; when it is not empty, " - " and it follow the text.
QString messageWithSignature(const QString& text, const QString& signature);
// 450 less the length of " - " and the trimmed signature, or 450 without one.
int composeLimit(const QString& signature);
