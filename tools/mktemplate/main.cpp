// Build step: runs a schema script into a fresh SQLite file (the template database).
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velontra-mktemplate SCRIPT.sql OUTPUT\n");
        return 2;
    }
    QFile script(QString::fromLocal8Bit(argv[1]));
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(tmp);
        ok = db.open();
        QString text;
        for (const QString& line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1String("--"))) text += line + QLatin1Char('\n');
        for (const QString& stmt : text.split(QLatin1Char(';'))) {
            if (!ok || stmt.trimmed().isEmpty()) continue;
            QSqlQuery q(db);
            if (!q.exec(stmt)) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    if (!ok) return 1;
    QFile::remove(out);
    return QFile::rename(tmp, out) ? 0 : 1;
}
