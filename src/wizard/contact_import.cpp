// Import of worksheet rows into Ajanda.
#include "wizard/contact_import.h"

#include "core/module1.h"
#include "platform/database.h"

namespace {
QString nameField(const QString& cell) {
    return Null_Temizle(cell.left(AdUzunlugu));
}

bool importRow(Database& db, const ContactRow& row) {
    const QString gsm = Null_Temizle(row.gsm);
    auto found = db.select(
        QStringLiteral("SELECT KayitID FROM Ajanda WHERE A_GSM = ? ORDER BY KayitID LIMIT 1"), {gsm});
    if (!found) return false;
    if (found->next()) {
        const QVariant id = found->value(0);
        found->finish();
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
        values << gsm << id;
        return db.exec(QStringLiteral("UPDATE Ajanda SET ") + sets.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE KayitID = ?"),
                       values);
    }
    return db.exec(
        QStringLiteral("INSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM) VALUES (?, ?, ?)"),
        {row.ad ? nameField(*row.ad) : QString(), row.soyad ? nameField(*row.soyad) : QString(), gsm});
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
    for (const ContactRow& row : rows) {
        if (row.gsm.isEmpty()) continue;
        if (!importRow(db, row)) return end(false);
    }
    return end(true);
}
