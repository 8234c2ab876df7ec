// The program password is kept only as an Argon2id hash of its trimmed, case-folded form, which keeps
// the case-insensitive comparison the password always had.
#pragma once

#include <QString>

namespace core {

// The form that is hashed: blanks at both ends removed, Turkish upper case, then İ as I (so i, İ, ı
// and I are one letter).
QString Sifre_Bicimi(const QString& plain);
// The form earlier versions hashed: Turkish upper case only, İ kept apart from I.
QString Sifre_EskiBicimi(const QString& plain);
// Empty text when hashing fails (out of memory).
QString Sifre_Ozeti(const QString& plain);
// False for an empty or malformed hash.
bool Sifre_Dogrula(const QString& plain, const QString& hash);
// True when the hash is of the earlier form and that form differs from today's; such a hash is
// replaced by today's at the login it lets in.
bool Sifre_EskiBicimle_Dogrula(const QString& plain, const QString& hash);

} // namespace core
