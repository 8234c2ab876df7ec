// The program password is kept only as an Argon2id hash of its trimmed, Turkish-upper-cased form,
// which keeps the case-insensitive comparison the password always had.
#pragma once

#include <QString>

namespace core {

// The form that is hashed: blanks at both ends removed, then Turkish upper case.
QString Sifre_Bicimi(const QString& plain);
// Empty text when hashing fails (out of memory).
QString Sifre_Ozeti(const QString& plain);
// False for an empty or malformed hash.
bool Sifre_Dogrula(const QString& plain, const QString& hash);

} // namespace core
