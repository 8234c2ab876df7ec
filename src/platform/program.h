// The program folder and the command-line text.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Folder holding the executable, without a trailing separator.
QString programFolder();
// The arguments after the program name, joined by single blanks.
QString commandLineText(const QStringList& arguments);

} // namespace platform
