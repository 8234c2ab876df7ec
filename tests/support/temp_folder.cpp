/*
 * Gives each test a folder that vanishes with its object; copyTemplate() fails if startup.mdx is
 * already there.
 */
#include "support/temp_folder.h"

#include <QFile>

TempProgramFolder::TempProgramFolder() { dir_.setAutoRemove(true); }

QString TempProgramFolder::templatePath() { return QStringLiteral(VELONTRA_BUILD_DIR "/startup.mdx"); }

bool TempProgramFolder::copyTemplate() const {
    return QFile::copy(templatePath(), file(QStringLiteral("startup.mdx")));
}
