// The address book's tables: contacts (Ajanda), groups (Grup) and their members (GrupUser). Reads
// come back whole and in Turkish order of the name; every write takes its texts as parameters.
#pragma once

#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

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

struct GroupItem {
    std::int32_t id = 0;
    QString name; // trimmed
};

// Every contact, ordered by the stored A_Ad (untrimmed, null first) in Turkish collation; nullopt on
// a database error.
std::optional<QList<ContactRow>> contactRows(platform::Database& db);
// The members of a group with their contacts' fields, ordered by the contact's A_Ad like contactRows.
std::optional<QList<ContactRow>> memberRows(platform::Database& db, std::int32_t groupId);
// Every group, ordered by its stored name in Turkish collation.
std::optional<QList<GroupItem>> groupItems(platform::Database& db);

// The contact's whole record; nullopt when there is none or on error.
std::optional<QSqlRecord> contactRecord(platform::Database& db, std::int32_t id);
// Writes the named fields (field, text) into contact id, or into a new contact when no contact has
// that key. False on error, with nothing written.
bool saveContact(platform::Database& db, std::int32_t id, const QList<QPair<QString, QString>>& fields);
bool deleteContact(platform::Database& db, std::int32_t id);

bool addGroup(platform::Database& db, const QString& name);
// The group and its memberships, in one transaction.
bool deleteGroup(platform::Database& db, std::int32_t id);
// Replaces the group's memberships by the given contact keys, in one transaction, so that a failure
// keeps the stored membership whole.
bool storeMembers(platform::Database& db, std::int32_t groupId, const QList<std::int32_t>& userIds);

} // namespace addressbook
