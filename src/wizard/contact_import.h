// The import of the preview's rows into the address book (table Ajanda), without widgets.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace platform {
class Database;
}

namespace wizard {

// The longest first name and surname taken from a cell.
inline constexpr int AdUzunlugu = 30;

// One preview row's cells; a name without a chosen column is nullopt.
struct ContactRow {
    std::optional<QString> ad;
    std::optional<QString> soyad;
    QString gsm;
};

// Each row with a number adds a contact, or updates the first contact whose A_GSM equals the number
// trimmed of blanks. Names are cut to AdUzunlugu characters and then trimmed; the number is stored trimmed,
// as written. A name without a column leaves an existing contact's field as it was and gives a new one
// an empty field. False when the database fails: the rows before stay stored, the failing one is dropped
// and the rest are not looked at.
bool importContacts(platform::Database& db, const QList<ContactRow>& rows);

} // namespace wizard
