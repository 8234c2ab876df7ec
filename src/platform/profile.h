// Private-profile (INI) files, with the semantics of the Windows profile functions.
// Files are written in UTF-8, atomically; a file that is not valid UTF-8 is read as Windows-1254.
#pragma once

#include <QString>

namespace platform {

namespace profile {
// Returns the value of key in section, or defaultText when the file, section or key is missing.
// Like the Windows function, at most size - 1 characters are returned.
QString getString(const QString& section, const QString& key, const QString& defaultText, int size,
                  const QString& file);
// Writes the value, making the file, section or key when missing. False when the file cannot be written.
bool writeString(const QString& section, const QString& key, const QString& value, const QString& file);
} // namespace profile

} // namespace platform
