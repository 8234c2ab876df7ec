// Writing a whole file atomically: the old file stays as it was unless the new content is complete.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes data to a temporary file beside path and puts it in place of path. False, with path
// untouched and the reason in *error, when any part of it fails (a full disk among them).
bool saveFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace platform
