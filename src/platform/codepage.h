// Windows-1254 (Turkish) single-byte code page.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace platform {

namespace cp1254 {
// Code of a character; characters without a counterpart become '?' (63), as Windows converts them.
unsigned char toByte(QChar c);
QChar fromByte(unsigned char b);
QByteArray encode(const QString& s);
QString decode(const QByteArray& bytes);
} // namespace cp1254

} // namespace platform
