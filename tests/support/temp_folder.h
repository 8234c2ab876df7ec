// A temporary program folder for one test, removed afterwards.
#pragma once

#include <QString>
#include <QTemporaryDir>

class TempProgramFolder {
public:
    TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    // Copies the built template database into the folder.
    bool copyTemplate() const;
    static QString templatePath();

private:
    QTemporaryDir dir_;
};
