#include "platform/program.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString programFolder() {
    QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath());
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    return dir;
}

QString commandLineText(const QStringList& arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

} // namespace platform
