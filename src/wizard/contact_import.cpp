// Import of worksheet rows into Ajanda.
#include "wizard/contact_import.h"

#include "core/module1.h"
#include "platform/database.h"

#include <QHash>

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

bool importRow(Database& db, const ContactRow& row, QHash<QString, qint64>& first) {
    const QString gsm = Null_Temizle(row.gsm);
    if (const auto found = first.constFind(gsm); found != first.cend()) {
        QStringList sets;
        QVariantList values;
        if (row.ad) {
            sets << QStringLiteral("A_Ad = ?");
            values << nameField(*row.ad);
        }
        if (row.soyad) {
            sets << QStringLiteral("A_Soyad = ?");
            values << nameField(*row.soyad);
        }
        sets << QStringLiteral("A_GSM = ?");
        values << gsm << *found;
        return db.exec(QStringLiteral("UPDATE Ajanda SET ") + sets.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE KayitID = ?"),
                       values);
    }
    if (!db.exec(
            QStringLiteral("INSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM) VALUES (?, ?, ?)"),
            {row.ad ? nameField(*row.ad) : QString(), row.soyad ? nameField(*row.soyad) : QString(), gsm}))
        return false;
    first.insert(gsm, db.lastInsertId());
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
    for (const ContactRow& row : rows) {
        if (row.gsm.isEmpty()) continue;
        if (!importRow(db, row, *first)) return end(false);
    }
    return end(true);
}

} // namespace wizard
