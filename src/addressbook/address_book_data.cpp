// The address book's tables.
#include "addressbook/address_book_data.h"

#include "core/module1.h"
#include "platform/database.h"

#include <QCollator>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>
#include <vector>

namespace addressbook {

using namespace platform;
using namespace core;

namespace {
// SQLite's own ORDER BY compares code points; names sort as a Turkish reader expects instead. Nulls
// come first, as the database the tables come from put them.
template <class T> QList<T> inTurkishOrder(QList<T> items, const QList<QVariant>& names) {
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QVariant& n : names)
        keys.push_back(collator.sortKey(n.isNull() ? QString() : n.toString()));
    std::vector<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const bool na = names[a].isNull(), nb = names[b].isNull();
        if (na != nb) return na;
        return keys[a].compare(keys[b]) < 0;
    });
    QList<T> sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order)
        sorted.append(std::move(items[i]));
    return sorted;
}

QString keyText(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

std::optional<QList<ContactRow>> readContacts(Database& db, const QString& sql, const QVariantList& params) {
    auto q = db.select(sql, params);
    if (!q) return std::nullopt;
    QList<ContactRow> rows;
    QList<QVariant> names;
    while (q->next()) {
        rows.append({Null_Temizle(q->value(1)), Null_Temizle(q->value(2)), Null_Temizle(q->value(3)),
                     keyText(q->value(0))});
        names.append(q->value(1));
    }
    if (q->lastError().isValid()) return std::nullopt;
    return inTurkishOrder(std::move(rows), names);
}

// Runs the statements in one transaction; false, with everything undone, when one fails.
template <class F> bool inTransaction(Database& db, F body) {
    if (!db.transaction()) return false;
    if (body() && db.commit()) return true;
    db.rollback();
    return false;
}
} // namespace

std::optional<QList<ContactRow>> contactRows(Database& db) {
    return readContacts(
        db, QStringLiteral("SELECT KayitID, A_Ad, A_Soyad, A_GSM FROM Ajanda ORDER BY KayitID"), {});
}

std::optional<QList<ContactRow>> memberRows(Database& db, std::int32_t groupId) {
    return readContacts(db,
                        QStringLiteral("SELECT K.KayitID, K.A_Ad, K.A_Soyad, K.A_GSM FROM GrupUser AS G "
                                       "LEFT JOIN Ajanda AS K ON K.KayitID = G.UserID "
                                       "WHERE G.GrupID = ? ORDER BY G.KayitID"),
                        {groupId});
}

std::optional<QList<GroupItem>> groupItems(Database& db) {
    auto q = db.select(QStringLiteral("SELECT KayitID, Grup FROM Grup ORDER BY KayitID"));
    if (!q) return std::nullopt;
    QList<GroupItem> items;
    QList<QVariant> names;
    while (q->next()) {
        const auto id = Tamsayiya_Cevir(q->value(0).toDouble(), INT32_MIN, INT32_MAX);
        if (!id) return std::nullopt;
        items.append({std::int32_t(*id), Null_Temizle(q->value(1))});
        names.append(q->value(1));
    }
    if (q->lastError().isValid()) return std::nullopt;
    return inTurkishOrder(std::move(items), names);
}

std::optional<QSqlRecord> contactRecord(Database& db, std::int32_t id) {
    auto q = db.select(QStringLiteral("SELECT * FROM Ajanda WHERE KayitID = ?"), {id});
    if (!q || !q->next()) return std::nullopt;
    return q->record();
}

bool saveContact(Database& db, std::int32_t id, const QList<QPair<QString, QString>>& fields) {
    // The field names are the window's own, never the user's; the texts go as parameters.
    QStringList names;
    QVariantList values;
    for (const auto& [field, text] : fields) {
        names << QLatin1Char('"') + field + QLatin1Char('"');
        values << text;
    }
    const auto found = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Ajanda WHERE KayitID = ?"), {id});
    if (!found) return false;
    if (found->toLongLong() > 0) {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        values << id;
        return db.exec(QStringLiteral("UPDATE Ajanda SET ") + sets.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE KayitID = ?"),
                       values);
    }
    const QStringList marks(names.size(), QStringLiteral("?"));
    return db.exec(QStringLiteral("INSERT INTO Ajanda (") + names.join(QStringLiteral(", ")) +
                       QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                   values);
}

bool deleteContact(Database& db, std::int32_t id) {
    return db.exec(QStringLiteral("DELETE FROM Ajanda WHERE KayitID = ?"), {id});
}

bool addGroup(Database& db, const QString& name) {
    return db.exec(QStringLiteral("INSERT INTO Grup (Grup) VALUES (?)"), {name});
}

bool deleteGroup(Database& db, std::int32_t id) {
    return inTransaction(db, [&] {
        return db.exec(QStringLiteral("DELETE FROM Grup WHERE KayitID = ?"), {id}) &&
               db.exec(QStringLiteral("DELETE FROM GrupUser WHERE GrupID = ?"), {id});
    });
}

bool storeMembers(Database& db, std::int32_t groupId, const QList<std::int32_t>& userIds) {
    return inTransaction(db, [&] {
        if (!db.exec(QStringLiteral("DELETE FROM GrupUser WHERE GrupID = ?"), {groupId})) return false;
        for (std::int32_t user : userIds)
            if (!db.exec(QStringLiteral("INSERT INTO GrupUser (GrupID, UserID) VALUES (?, ?)"),
                         {groupId, user}))
                return false;
        return true;
    });
}

} // namespace addressbook
