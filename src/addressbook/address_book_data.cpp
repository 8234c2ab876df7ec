// The address book's tables.
#include "addressbook/address_book_data.h"

#include "core/module1.h"
#include "platform/database.h"

#include <QCollator>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <thread>
#include <numeric>
#include <vector>

namespace addressbook {

using namespace platform;
using namespace core;

namespace {
// SQLite's own ORDER BY compares code points; names sort as a Turkish reader expects instead. Nulls
// come first, as the database the tables come from put them. Each name is noted as its row is read;
// a long list gets its sort keys and its sort on a few threads, each with a collator of its own.
class TurkishOrder {
  public:
    void reserve(qsizetype n) {
        names_.reserve(n);
        null_.reserve(size_t(n));
    }
    void add(const QVariant& name) {
        const bool isNull = name.isNull();
        null_.push_back(isNull);
        names_.append(isNull ? QString() : name.toString());
    }
    template <class T> QList<T> apply(QList<T> items) const {
        const size_t n = size_t(items.size());
        const size_t parts = n < ParallelFrom ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
        std::vector<std::optional<QCollatorSortKey>> keys(n);
        const auto slice = [&](size_t part) { return std::pair(n * part / parts, n * (part + 1) / parts); };
        std::vector<qsizetype> order(n);
        std::iota(order.begin(), order.end(), 0);
        // Equal names keep their order by the index as the last key.
        const auto before = [&](qsizetype a, qsizetype b) {
            if (null_[size_t(a)] != null_[size_t(b)]) return bool(null_[size_t(a)]);
            const int c = keys[size_t(a)]->compare(*keys[size_t(b)]);
            return c != 0 ? c < 0 : a < b;
        };
        const auto sortPart = [&](size_t part) {
            const QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
            const auto [from, to] = slice(part);
            for (size_t i = from; i < to; ++i)
                keys[i].emplace(collator.sortKey(names_[qsizetype(i)]));
            std::sort(order.begin() + qsizetype(from), order.begin() + qsizetype(to), before);
        };
        std::vector<std::thread> threads;
        for (size_t part = 1; part < parts; ++part)
            threads.emplace_back(sortPart, part);
        sortPart(0);
        for (std::thread& t : threads)
            t.join();
        // The sorted parts merged, the first with each next one.
        for (size_t part = 1; part < parts; ++part)
            std::inplace_merge(order.begin(), order.begin() + qsizetype(slice(part).first),
                               order.begin() + qsizetype(slice(part).second), before);
        QList<T> sorted;
        sorted.reserve(items.size());
        for (qsizetype i : order)
            sorted.append(std::move(items[i]));
        return sorted;
    }

  private:
    static constexpr size_t ParallelFrom = 20000;
    QStringList names_;
    std::vector<char> null_;
};

QString keyText(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

std::optional<QList<ContactRow>> readContacts(Database& db, const QString& sql, const QVariantList& params,
                                              const QString& countSql = {}) {
    QList<ContactRow> rows;
    TurkishOrder order;
    // Sized beforehand where the count is cheap: growing a list of a million rows copies it over and over.
    if (!countSql.isEmpty())
        if (const auto n = db.scalar(countSql, params); n && n->toLongLong() > 0) {
            rows.reserve(n->toLongLong());
            order.reserve(n->toLongLong());
        }
    auto q = db.select(sql, params);
    if (!q) return std::nullopt;
    while (q->next()) {
        const QVariant name = q->value(1);
        rows.append({Null_Temizle(name), Null_Temizle(q->value(2)), Null_Temizle(q->value(3)), keyText(q->value(0))});
        order.add(name);
    }
    if (q->lastError().isValid()) return std::nullopt;
    return order.apply(std::move(rows));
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
    return readContacts(db, QStringLiteral("SELECT KayitID, A_Ad, A_Soyad, A_GSM FROM Ajanda ORDER BY KayitID"), {},
                        QStringLiteral("SELECT COUNT(*) FROM Ajanda"));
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
    TurkishOrder order;
    while (q->next()) {
        const auto id = Tamsayiya_Cevir(q->value(0).toDouble(), INT32_MIN, INT32_MAX);
        if (!id) return std::nullopt;
        items.append({std::int32_t(*id), Null_Temizle(q->value(1))});
        order.add(q->value(1));
    }
    if (q->lastError().isValid()) return std::nullopt;
    return order.apply(std::move(items));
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

ContactDeleter::ContactDeleter(Database& db) : db_(db) {}
ContactDeleter::~ContactDeleter() = default;

bool ContactDeleter::operator()(std::int32_t id) {
    if (!query_) {
        auto q = std::make_unique<QSqlQuery>(db_.handle());
        if (!q->prepare(QStringLiteral("DELETE FROM Ajanda WHERE KayitID = ?"))) return false;
        query_ = std::move(q);
    }
    query_->bindValue(0, id);
    const bool ok = query_->exec();
    query_->finish();
    return ok;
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
        // Prepared once: preparing it again for every member costs more than the insert itself.
        QSqlQuery insert(db.handle());
        if (!insert.prepare(QStringLiteral("INSERT INTO GrupUser (GrupID, UserID) VALUES (?, ?)")))
            return false;
        for (std::int32_t user : userIds) {
            insert.bindValue(0, groupId);
            insert.bindValue(1, user);
            if (!insert.exec()) return false;
        }
        return true;
    });
}

} // namespace addressbook
