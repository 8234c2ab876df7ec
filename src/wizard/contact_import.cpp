// Import of worksheet rows into Ajanda.
#include "wizard/contact_import.h"

#include "core/module1.h"
#include "platform/database.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace wizard {

using namespace platform;
using namespace core;

namespace {
QString nameField(const QString& cell) {
    return Null_Temizle(cell.left(AdUzunlugu));
}

// The first contact (lowest KayitID) of every stored number, compared as the database compares texts.
// Read once, so that a long worksheet does not scan the table once per row.
std::optional<QHash<QString, qint64>> firstContacts(Database& db) {
    auto q = db.select(
        QStringLiteral("SELECT KayitID, A_GSM FROM Ajanda WHERE A_GSM IS NOT NULL ORDER BY KayitID"));
    if (!q) return std::nullopt;
    QHash<QString, qint64> first;
    while (q->next()) {
        const QString gsm = q->value(1).toString();
        if (!first.contains(gsm)) first.insert(gsm, q->value(0).toLongLong());
    }
    return first;
}

// The statements of the import, each prepared once for all rows: preparing one per row costs as
// much as running it.
class Statements {
  public:
    explicit Statements(Database& db) : db_(db) {}

    QSqlQuery* insert() {
        return prepared(insert_, QStringLiteral("INSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM) VALUES (?, ?, ?)"));
    }
    // The update of a found contact; only the names that have a column are written.
    QSqlQuery* update(bool ad, bool soyad) {
        QStringList sets;
        if (ad) sets << QStringLiteral("A_Ad = ?");
        if (soyad) sets << QStringLiteral("A_Soyad = ?");
        sets << QStringLiteral("A_GSM = ?");
        return prepared(update_[(ad ? 2 : 0) + (soyad ? 1 : 0)],
                        QStringLiteral("UPDATE Ajanda SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE KayitID = ?"));
    }

  private:
    QSqlQuery* prepared(std::optional<QSqlQuery>& q, const QString& sql) {
        if (!q) {
            q.emplace(db_.handle());
            if (!q->prepare(sql)) {
                q.reset();
                return nullptr;
            }
        }
        return &*q;
    }

    Database& db_;
    std::optional<QSqlQuery> insert_;
    std::optional<QSqlQuery> update_[4];
};

bool importRow(Statements& statements, const ContactRow& row, QHash<QString, qint64>& first) {
    const QString gsm = Null_Temizle(row.gsm);
    if (const auto found = first.constFind(gsm); found != first.cend()) {
        QSqlQuery* q = statements.update(bool(row.ad), bool(row.soyad));
        if (!q) return false;
        int at = 0;
        if (row.ad) q->bindValue(at++, nameField(*row.ad));
        if (row.soyad) q->bindValue(at++, nameField(*row.soyad));
        q->bindValue(at++, gsm);
        q->bindValue(at, *found);
        const bool ok = q->exec();
        q->finish();
        return ok;
    }
    QSqlQuery* q = statements.insert();
    if (!q) return false;
    q->bindValue(0, row.ad ? nameField(*row.ad) : QString());
    q->bindValue(1, row.soyad ? nameField(*row.soyad) : QString());
    q->bindValue(2, gsm);
    if (!q->exec()) return false;
    first.insert(gsm, q->lastInsertId().toLongLong());
    q->finish();
    return true;
}
} // namespace

bool importContacts(Database& db, const QList<ContactRow>& rows) {
    // One transaction for speed; after a failure what was stored before is committed all the same.
    const bool batch = db.transaction();
    const auto end = [&](bool ok) {
        if (batch && !db.commit()) {
            db.rollback();
            return false;
        }
        return ok;
    };
    auto first = firstContacts(db);
    if (!first) return end(false);
    first->reserve(first->size() + rows.size()); // every row may add a number
    Statements statements(db);
    for (const ContactRow& row : rows) {
        if (row.gsm.isEmpty()) continue;
        if (!importRow(statements, row, *first)) return end(false);
    }
    return end(true);
}

} // namespace wizard
