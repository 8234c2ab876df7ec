#include "core/password_hash.h"

#include "core/module1.h"

#include <sodium.h>

namespace core {

namespace {
// OWASP's minimum for Argon2id (19 MiB, 2 passes): a login stays well under a second.
constexpr unsigned long long kOps = 2;
constexpr size_t kMem = 19u * 1024u * 1024u;

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

QString Sifre_Bicimi(const QString& plain) {
    // After the Turkish upper case i is İ and ı is I; one letter for all four, so that Caps Lock on a
    // layout of either kind gives the same password.
    QString s = Turkce_BuyukHarf(plain.trimmed());
    s.replace(QChar(0x0130), QLatin1Char('I'));
    return s;
}

QString Sifre_EskiBicimi(const QString& plain) {
    return Turkce_BuyukHarf(plain.trimmed());
}

QString Sifre_Ozeti(const QString& plain) {
    if (!sodiumReady()) return {};
    const QByteArray bytes = Sifre_Bicimi(plain).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), kOps, kMem) != 0) return {};
    return QString::fromLatin1(out);
}

namespace {
bool verify(const QString& form, const QString& hash) {
    if (!sodiumReady() || hash.isEmpty()) return false;
    const QByteArray h = hash.toLatin1();
    if (h.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray bytes = form.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}
} // namespace

bool Sifre_Dogrula(const QString& plain, const QString& hash) {
    return verify(Sifre_Bicimi(plain), hash);
}

bool Sifre_EskiBicimle_Dogrula(const QString& plain, const QString& hash) {
    const QString old = Sifre_EskiBicimi(plain);
    return old != Sifre_Bicimi(plain) && verify(old, hash);
}

} // namespace core
