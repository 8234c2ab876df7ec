// SQLite through Qt SQL in place of the DAO/Jet engine.
#include "platform/database.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace platform {

namespace {
QAtomicInt connectionCounter;

QString quoted(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Column names compare as the database compares them: without regard to letter case.
int indexOfName(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString columnSql(const Database::Column& c) {
    QString sql = quoted(c.name) + QLatin1Char(' ');
    switch (c.type) {
    case Database::Type::Long:
        // SQLite gives an auto number only to an INTEGER PRIMARY KEY column.
        sql +=
            c.autoIncrement ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
        break;
    case Database::Type::Double:
        sql += QStringLiteral("REAL");
        break;
    case Database::Type::Text:
        sql += c.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.size) : QStringLiteral("TEXT");
        break;
    case Database::Type::Memo:
        sql += QStringLiteral("TEXT");
        break;
    }
    if (c.defaultValue.isValid() && !c.defaultValue.isNull()) {
        if (c.type == Database::Type::Long || c.type == Database::Type::Double) {
            bool ok = false;
            const double v = c.defaultValue.toDouble(&ok);
            if (ok) sql += QStringLiteral(" DEFAULT ") + QString::number(v, 'g', 17);
        } else {
            QString t = c.defaultValue.toString();
            t.replace(QLatin1Char('\''), QStringLiteral("''"));
            sql += QStringLiteral(" DEFAULT '") + t + QLatin1Char('\'');
        }
    }
    return sql;
}
} // namespace

Database::Database()
    : connection_(QStringLiteral("velontra-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

Database::~Database() {
    close();
}

bool Database::open(const QString& path) {
    close();
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        lastError_ = QStringLiteral("missing database file: ") + path;
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            lastError_ = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection_);
            return false;
        }
    }
    path_ = path;
    // A file that is no database opens without complaint; the first read tells.
    auto check = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!check) {
        const QString err = lastError_;
        close();
        lastError_ = err;
        return false;
    }
    return true;
}

void Database::close() {
    if (!QSqlDatabase::contains(connection_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    path_.clear();
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(connection_, false);
}

QStringList Database::tableNames() {
    QStringList names;
    auto q = select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    if (!q) return names;
    names << QStringLiteral("sqlite_master");
    while (q->next())
        names << q->value(0).toString();
    return names;
}

QStringList Database::columnNames(const QString& table) {
    QStringList names;
    auto q = select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    if (!q) return names;
    while (q->next())
        names << q->value(0).toString();
    return names;
}

bool Database::createTable(const QString& table, const QVector<Column>& columns) {
    QStringList parts;
    for (const Column& c : columns)
        parts << columnSql(c);
    return exec(QStringLiteral("CREATE TABLE ") + quoted(table) + QStringLiteral(" (") +
                parts.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

bool Database::addColumn(const QString& table, const Column& column) {
    if (column.autoIncrement) {
        lastError_ = QStringLiteral("an auto number column cannot be added to an existing table");
        return false;
    }
    return exec(QStringLiteral("ALTER TABLE ") + quoted(table) + QStringLiteral(" ADD COLUMN ") +
                columnSql(column));
}

bool Database::exec(const QString& sql, const QVariantList& params) {
    if (!isOpen()) {
        lastError_ = QStringLiteral("database not open");
        return false;
    }
    QSqlQuery q(handle());
    if (!q.prepare(sql)) {
        lastError_ = q.lastError().text();
        return false;
    }
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        lastError_ = q.lastError().text();
        return false;
    }
    lastInsertId_ = q.lastInsertId().toLongLong();
    return true;
}

std::optional<QSqlQuery> Database::select(const QString& sql, const QVariantList& params) {
    if (!isOpen()) {
        lastError_ = QStringLiteral("database not open");
        return std::nullopt;
    }
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        lastError_ = q.lastError().text();
        return std::nullopt;
    }
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        lastError_ = q.lastError().text();
        return std::nullopt;
    }
    return q;
}

std::optional<QVariant> Database::scalar(const QString& sql, const QVariantList& params) {
    auto q = select(sql, params);
    if (!q || !q->next()) return std::nullopt;
    return q->value(0);
}

qint64 Database::lastInsertId() {
    return lastInsertId_;
}

bool Database::transaction() {
    if (!handle().transaction()) {
        lastError_ = handle().lastError().text();
        return false;
    }
    return true;
}

bool Database::commit() {
    if (!handle().commit()) {
        lastError_ = handle().lastError().text();
        return false;
    }
    return true;
}

bool Database::rollback() {
    return handle().rollback();
}

TableRecordset::TableRecordset(Database& db, const QString& table) : db_(db), table_(table) {
    columns_ = db.columnNames(table);
    if (columns_.isEmpty()) return;
    auto q = db.select(QStringLiteral("SELECT rowid, * FROM ") + quoted(table) +
                       QStringLiteral(" ORDER BY rowid"));
    if (!q) return;
    while (q->next()) {
        rowids_ << q->value(0).toLongLong();
        QVector<QVariant> row;
        row.reserve(columns_.size());
        for (int i = 0; i < columns_.size(); ++i)
            row << q->value(i + 1);
        rows_ << row;
    }
    ok_ = true;
}

QVariant TableRecordset::value(const QString& column) const {
    const int c = indexOfName(columns_, column);
    if (eof() || c < 0) return {};
    return rows_[pos_][c];
}

void TableRecordset::edit() {
    mode_ = eof() ? Mode::None : Mode::Edit;
    pending_.clear();
}

void TableRecordset::addNew() {
    mode_ = Mode::Add;
    pending_.clear();
}

void TableRecordset::setValue(const QString& column, const QVariant& value) {
    for (auto& p : pending_) {
        if (p.first.compare(column, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    pending_.append({column, value});
}

bool TableRecordset::update() {
    if (mode_ == Mode::None) return false;
    QStringList names;
    QVariantList values;
    for (const auto& p : pending_) {
        if (indexOfName(columns_, p.first) < 0) return false;
        names << quoted(p.first);
        values << p.second;
    }
    bool done = false;
    if (mode_ == Mode::Edit) {
        if (names.isEmpty()) {
            done = true;
        } else {
            QStringList sets;
            for (const QString& n : names)
                sets << n + QStringLiteral(" = ?");
            values << rowids_[pos_];
            done = db_.exec(QStringLiteral("UPDATE ") + quoted(table_) + QStringLiteral(" SET ") +
                                sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
                            values);
            if (done) {
                values.removeLast();
                for (int i = 0; i < pending_.size(); ++i)
                    rows_[pos_][indexOfName(columns_, pending_[i].first)] = pending_[i].second;
            }
        }
    } else {
        QString sql = QStringLiteral("INSERT INTO ") + quoted(table_);
        if (names.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks(names.size(), QStringLiteral("?"));
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        done = db_.exec(sql, values);
    }
    mode_ = Mode::None;
    pending_.clear();
    return done;
}

} // namespace platform
