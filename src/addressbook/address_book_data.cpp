// The address book's tables.
#include "addressbook/address_book_data.h"

#include "core/module1.h"
#include "platform/database.h"

#include <QCollator>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

namespace addressbook {

using namespace platform;
using namespace core;

namespace {
// Runs work(0) .. work(count - 1), each on a thread of its own, the first on this one.
template <class F> void onThreads(size_t count, const F& work) {
    std::vector<std::thread> threads;
    for (size_t t = 1; t < count; ++t)
        threads.emplace_back(work, t);
    work(0);
    for (std::thread& t : threads)
        t.join();
}

// SQLite's own ORDER BY compares code points; names sort as a Turkish reader expects instead. Nulls
// come first, as the database the tables come from put them. The positions 0..n-1 come back in the order
// of name(i) (nullopt for a null), equal names in their order; name must be safe to call from several
// threads at once.
// A long list is cut into parts of a bounded size, sorted by their sort keys a part at a time on each of
// a few threads, so that only a few parts' keys exist at once (a million keys take several times the
// names' own size); the sorted parts are then merged pairwise, comparing the names themselves.
template <class Name> std::vector<qsizetype> turkishOrder(size_t n, const Name& name) {
    constexpr size_t ParallelFrom = 20000, PartSize = 8192;
    const size_t parts = n < ParallelFrom ? 1 : std::max<size_t>(4, (n + PartSize - 1) / PartSize);
    const size_t threads = parts == 1 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<size_t> bounds(parts + 1);
    for (size_t part = 0; part <= parts; ++part)
        bounds[part] = n * part / parts;
    std::vector<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    onThreads(threads, [&](size_t first) {
        const QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
        std::vector<std::optional<QCollatorSortKey>> keys; // unset for a null
        for (size_t part = first; part < parts; part += threads) {
            const size_t from = bounds[part], to = bounds[part + 1];
            keys.clear();
            keys.resize(to - from);
            for (size_t i = from; i < to; ++i)
                if (const std::optional<QString> s = name(qsizetype(i)))
                    keys[i - from].emplace(collator.sortKey(*s));
            // Equal names keep their order by the index as the last key.
            const auto before = [&](qsizetype a, qsizetype b) {
                const auto &ka = keys[size_t(a) - from], &kb = keys[size_t(b) - from];
                if (ka.has_value() != kb.has_value()) return !ka.has_value();
                const int c = ka ? ka->compare(*kb) : 0;
                return c != 0 ? c < 0 : a < b;
            };
            std::sort(order.begin() + qsizetype(from), order.begin() + qsizetype(to), before);
        }
    });
    // Each round merges neighbouring parts into the spare list; a name is read once per round, as it
    // comes to the head of its part. On equal names the earlier part goes first, which keeps them in order.
    std::vector<qsizetype> spare(parts > 1 ? n : 0);
    while (bounds.size() > 2) {
        const size_t pairs = (bounds.size() - 1) / 2;
        onThreads(std::min(threads, pairs), [&](size_t first) {
            const QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
            for (size_t p = first; p < pairs; p += threads) {
                size_t i = bounds[2 * p], j = bounds[2 * p + 1], out = i;
                const size_t mid = j, to = bounds[2 * p + 2];
                std::optional<QString> a = name(order[i]), b = name(order[j]);
                while (i < mid && j < to) {
                    const bool right = !b ? a.has_value() : a && collator.compare(*b, *a) < 0;
                    if (right) {
                        spare[out++] = order[j++];
                        if (j < to) b = name(order[j]);
                    } else {
                        spare[out++] = order[i++];
                        if (i < mid) a = name(order[i]);
                    }
                }
                // What is left of either part follows as it is.
                const auto rest = [&](size_t from, size_t end) {
                    std::copy(order.begin() + qsizetype(from), order.begin() + qsizetype(end),
                              spare.begin() + qsizetype(out));
                    out += end - from;
                };
                rest(i, mid);
                rest(j, to);
            }
        });
        // An odd last part waits for the next round as it is.
        if ((bounds.size() - 1) % 2)
            std::copy(order.begin() + qsizetype(bounds[bounds.size() - 2]), order.end(),
                      spare.begin() + qsizetype(bounds[bounds.size() - 2]));
        std::swap(order, spare);
        std::vector<size_t> merged;
        for (size_t k = 0; k < bounds.size(); k += 2)
            merged.push_back(bounds[k]);
        if (merged.back() != n) merged.push_back(n);
        bounds = std::move(merged);
    }
    return order;
}

// A row's texts in the buffer: each as its length, then its UTF-8 bytes. The length is a base-128
// number, least significant group first; the name's is twice the length, plus one for a null.
void putLength(std::vector<char>& out, std::size_t n) {
    do {
        const unsigned char low = n & 0x7F;
        n >>= 7;
        out.push_back(char(n ? low | 0x80 : low));
    } while (n);
}
std::size_t takeLength(const char*& at) {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto c = static_cast<unsigned char>(*at++);
        n |= std::size_t(c & 0x7F) << shift;
        if (!(c & 0x80)) return n;
    }
}
void putText(std::vector<char>& out, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    putLength(out, std::size_t(utf8.size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
}
QString takeText(const char*& at, std::size_t n) {
    const QString s = QString::fromUtf8(at, qsizetype(n));
    at += n;
    return s;
}

QString keyText(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

std::optional<ContactRows> readContacts(Database& db, const QString& sql, const QVariantList& params,
                                        const QString& countSql = {}) {
    ContactRows rows;
    // Sized beforehand where the count is cheap: growing a list of a million rows copies it over and over.
    if (!countSql.isEmpty())
        if (const auto n = db.scalar(countSql, params); n && n->toLongLong() > 0)
            rows.reserve(n->toLongLong());
    auto q = db.select(sql, params);
    if (!q) return std::nullopt;
    while (q->next())
        rows.append(q->value(1), Null_Temizle(q->value(2)), Null_Temizle(q->value(3)), keyText(q->value(0)));
    if (q->lastError().isValid()) return std::nullopt;
    q.reset(); // the statement and its cache go before the sort needs its keys
    rows.reorder(turkishOrder(size_t(rows.size()), [&](qsizetype i) { return rows.storedName(i); }));
    return rows;
}

// Runs the statements in one transaction; false, with everything undone, when one fails.
template <class F> bool inTransaction(Database& db, F body) {
    if (!db.transaction()) return false;
    if (body() && db.commit()) return true;
    db.rollback();
    return false;
}
} // namespace

void ContactRows::reserve(qsizetype n) {
    starts_.reserve(size_t(n));
}

void ContactRows::append(const QVariant& name, const QString& soyad, const QString& gsm, const QString& key) {
    row_.clear();
    const bool isNull = !name.isValid() || name.isNull();
    const QByteArray ad = isNull ? QByteArray() : name.toString().toUtf8();
    putLength(row_, 2 * std::size_t(ad.size()) + (isNull ? 1 : 0));
    row_.insert(row_.end(), ad.begin(), ad.end());
    putText(row_, soyad);
    putText(row_, gsm);
    putText(row_, key);
    // Blocks rather than one growing buffer: no copy of everything read so far on growth, little spare.
    constexpr std::size_t BlockSize = 1 << 20;
    if (row_.size() > room_) {
        const std::size_t size = std::max(BlockSize, row_.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        blockRows_.push_back(0);
        next_ = blocks_.back().get();
        room_ = size;
    }
    std::memcpy(next_, row_.data(), row_.size());
    starts_.push_back(next_);
    ++blockRows_.back();
    next_ += row_.size();
    room_ -= row_.size();
}

namespace {
ContactRow rowAt(const char* at) {
    const std::size_t n = takeLength(at);
    ContactRow row;
    // Shown as Null_Temizle shows the field: a null empty, the blanks around it gone.
    if (!(n & 1)) row.ad = Null_Temizle(takeText(at, n / 2));
    row.soyad = takeText(at, takeLength(at));
    row.gsm = takeText(at, takeLength(at));
    row.key = takeText(at, takeLength(at));
    return row;
}
} // namespace

std::optional<QString> ContactRows::storedName(qsizetype i) const {
    const char* at = starts_[size_t(order_.empty() ? i : order_[size_t(i)])];
    const std::size_t n = takeLength(at);
    if (n & 1) return std::nullopt;
    return takeText(at, n / 2);
}

ContactRow ContactRows::at(qsizetype i) const {
    return rowAt(starts_[size_t(order_.empty() ? i : order_[size_t(i)])]);
}

void ContactRows::reorder(std::vector<qsizetype> order) {
    if (!order_.empty())
        for (qsizetype& i : order)
            i = order_[size_t(i)];
    order_ = std::move(order);
}

void ContactRows::drain(const std::function<void(qsizetype, const ContactRow&)>& f) {
    // Where each row read goes.
    std::vector<qsizetype> place(order_.empty() ? 0 : starts_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        place[size_t(order_[i])] = qsizetype(i);
    order_ = {};
    size_t read = 0;
    for (size_t b = 0; b < blocks_.size(); ++b) {
        for (size_t r = 0; r < blockRows_[b]; ++r, ++read)
            f(place.empty() ? qsizetype(read) : place[read], rowAt(starts_[read]));
        blocks_[b].reset();
    }
    *this = ContactRows();
}

std::optional<ContactRows> contactRows(Database& db) {
    return readContacts(db, QStringLiteral("SELECT KayitID, A_Ad, A_Soyad, A_GSM FROM Ajanda ORDER BY KayitID"), {},
                        QStringLiteral("SELECT COUNT(*) FROM Ajanda"));
}

std::optional<ContactRows> memberRows(Database& db, std::int32_t groupId) {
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
    QList<GroupItem> sorted;
    sorted.reserve(items.size());
    for (qsizetype i : turkishOrder(size_t(items.size()), [&](qsizetype i) -> std::optional<QString> {
             if (names.at(i).isNull()) return std::nullopt;
             return names.at(i).toString();
         }))
        sorted.append(std::move(items[i]));
    return sorted;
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
