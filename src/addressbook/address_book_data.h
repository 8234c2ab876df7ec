// The address book's tables: contacts (Ajanda), groups (Grup) and their members (GrupUser). Reads
// come back whole and in Turkish order of the name; every write takes its texts as parameters.
#pragma once

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Database;
}

namespace addressbook {

// One row of a contact grid: Ad, Soyad and GSM as the grids show them (trimmed, null as empty), and
// the contact's key in decimal (empty for a membership whose contact is gone).
struct ContactRow {
    QString ad;
    QString soyad;
    QString gsm;
    QString key;
    QStringList texts() const { return {ad, soyad, gsm, key}; }
};

// Contact rows in little memory, for books of a million contacts: every row's texts one after another
// as UTF-8 in large blocks, which never move, each row found by where it starts. Rows come out as
// ContactRow.
class ContactRows {
  public:
    qsizetype size() const { return qsizetype(starts_.size()); }
    bool isEmpty() const { return starts_.empty(); }
    ContactRow at(qsizetype i) const;
    // The stored name as read, untrimmed; nullopt for a null.
    std::optional<QString> storedName(qsizetype i) const;
    void reserve(qsizetype n);
    // name is the stored A_Ad, kept untrimmed for the order; the row shows it trimmed.
    void append(const QVariant& name, const QString& soyad, const QString& gsm, const QString& key);
    // Puts the rows in the given order of their current positions.
    void reorder(std::vector<qsizetype> order);
    // Hands every row to f(i, row), i its position as at() counts, in the order the rows were read, and
    // lets each block go as soon as its rows are handed over: a grid filled this way never holds the
    // rows twice. Nothing is left afterwards.
    void drain(const std::function<void(qsizetype, const ContactRow&)>& f);

  private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::size_t> blockRows_; // rows in each block
    char* next_ = nullptr;               // the free end of the last block
    std::size_t room_ = 0;
    std::vector<const char*> starts_; // in the order read
    std::vector<qsizetype> order_;    // position i is starts_[order_[i]]; empty: as read
    std::vector<char> row_;           // the row being appended
};

struct GroupItem {
    std::int32_t id = 0;
    QString name; // trimmed
};

// Every contact, ordered by the stored A_Ad (untrimmed, null first) in Turkish collation; nullopt on
// a database error.
std::optional<ContactRows> contactRows(platform::Database& db);
// The members of a group with their contacts' fields, ordered by the contact's A_Ad like contactRows.
std::optional<ContactRows> memberRows(platform::Database& db, std::int32_t groupId);
// Every group, ordered by its stored name in Turkish collation.
std::optional<QList<GroupItem>> groupItems(platform::Database& db);

// The contact's whole record; nullopt when there is none or on error.
std::optional<QSqlRecord> contactRecord(platform::Database& db, std::int32_t id);
// Writes the named fields (field, text) into contact id, or into a new contact when no contact has
// that key. False on error, with nothing written.
bool saveContact(platform::Database& db, std::int32_t id, const QList<QPair<QString, QString>>& fields);
bool deleteContact(platform::Database& db, std::int32_t id);
// Deletes contacts one statement each, the statement prepared once for all of them.
class ContactDeleter {
  public:
    explicit ContactDeleter(platform::Database& db);
    ~ContactDeleter();
    bool operator()(std::int32_t id);
    // Lets the statement go, as before the database may close.
    void release() { query_.reset(); }

  private:
    platform::Database& db_;
    std::unique_ptr<QSqlQuery> query_;
};
// The checked contacts' deletes are committed in groups of this many rows.
inline constexpr int DeletesPerCommit = 1000;

bool addGroup(platform::Database& db, const QString& name);
// The group and its memberships, in one transaction.
bool deleteGroup(platform::Database& db, std::int32_t id);
// Replaces the group's memberships by the given contact keys, in one transaction, so that a failure
// keeps the stored membership whole.
bool storeMembers(platform::Database& db, std::int32_t groupId, const QList<std::int32_t>& userIds);

} // namespace addressbook
