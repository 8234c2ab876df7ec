// The database on SQLite through Qt SQL: one open connection, table definitions, parameterised
// statements, and row sets read-only or updatable, as the windows use them.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace platform {

class Database {
  public:
    enum class Type { Long, Double, Text, Memo };
    struct Column {
        QString name;
        Type type = Type::Text;
        int size = 0; // characters, for Text
        bool autoIncrement = false;
        QVariant defaultValue;
    };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (not exclusive, read-write) an existing file; false when it is missing or no database.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return path_; }
    QString lastError() const { return lastError_; }

    // Every table, system tables included, in the order the database lists them.
    QStringList tableNames();
    QStringList columnNames(const QString& table);

    bool createTable(const QString& table, const QVector<Column>& columns);
    bool addColumn(const QString& table, const Column& column);

    // Runs one statement with positional "?" parameters; false on error (see lastError()).
    bool exec(const QString& sql, const QVariantList& params = {});
    // Runs a SELECT; the query is positioned before its first row. nullopt on error.
    std::optional<QSqlQuery> select(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or nullopt when there is no row or on error.
    std::optional<QVariant> scalar(const QString& sql, const QVariantList& params = {});
    // Id given to the row the last INSERT added.
    qint64 lastInsertId();

    bool transaction();
    bool commit();
    bool rollback();

    QSqlDatabase handle() const;

  private:
    QString connection_;
    QString path_;
    QString lastError_;
    qint64 lastInsertId_ = 0;
};

// A table opened as a DAO table-type recordset: the rows in stored order, with edit, add and update.
class TableRecordset {
  public:
    TableRecordset(Database& db, const QString& table);
    bool ok() const { return ok_; }
    int count() const { return int(rows_.size()); }
    bool eof() const { return pos_ >= rows_.size(); }
    void moveFirst() { pos_ = 0; }
    void moveNext() { ++pos_; }
    QVariant value(const QString& column) const;

    void edit();   // the current row
    void addNew(); // a new row, written by update()
    void setValue(const QString& column, const QVariant& value);
    bool update(); // false on error; the row stays as it was in the database

  private:
    Database& db_;
    QString table_;
    bool ok_ = false;
    QStringList columns_;
    QVector<qint64> rowids_;
    QVector<QVector<QVariant>> rows_;
    qsizetype pos_ = 0;
    enum class Mode { None, Edit, Add } mode_ = Mode::None;
    QVector<QPair<QString, QVariant>> pending_;
};

} // namespace platform
