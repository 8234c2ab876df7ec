#include "core/startup.h"

#include "core/ayarlar.h"
#include "core/module1.h"
#include "core/password_hash.h"
#include "platform/database.h"

#include <QFile>
#include <QFileInfo>

namespace core {

using namespace platform;

namespace {
bool upgradeDue(Database& db) {
    bool due = true;
    for (const QString& name : db.tableNames())
        if (name.toUpper() == QLatin1String("GRUP")) due = false;
    return due;
}

// The whole upgrade is one transaction: a failure leaves the file as it was, and the next
// start tries again.
bool upgrade(Database& db, const QString& ilkSifre) {
    using T = Database::Type;
    const QString hash = Sifre_Ozeti(ilkSifre);
    if (hash.isEmpty()) return false;
    if (!db.transaction()) return false;
    const bool ok =
        db.createTable(QStringLiteral("Grup"), {{QStringLiteral("KayitID"), T::Long, 0, true, {}},
                                                {QStringLiteral("Grup"), T::Text, 30, false, {}}}) &&
        db.createTable(QStringLiteral("GrupUser"), {{QStringLiteral("KayitID"), T::Long, 0, true, {}},
                                                    {QStringLiteral("GrupID"), T::Long, 0, false, {}},
                                                    {QStringLiteral("UserID"), T::Long, 0, false, {}}}) &&
        db.addColumn(QStringLiteral("SabitBilgiler"), {QStringLiteral("Paket"), T::Long, 0, false, 100}) &&
        db.addColumn(QStringLiteral("SabitBilgiler"), {QStringLiteral("Password"), T::Text, 0, false, {}}) &&
        db.exec(QStringLiteral("UPDATE SabitBilgiler SET Password = ?"), {hash});
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// A stored count: its numeric value rounded, within 0-255.
bool readByte(const QVariant& v, std::uint8_t& out) {
    const auto n = Tamsayiya_Cevir(Sayisal_Deger(Null_Temizle(v)), 0, 255);
    if (!n) return false;
    out = std::uint8_t(*n);
    return true;
}

bool loadSettings(Ayarlar& a, TableRecordset& rs) {
    if (rs.count() == 0) return true;
    rs.moveFirst();
    try {
        a.SMS_Kullanici = Sifre_Coz(Null_Temizle(rs.value(QStringLiteral("S_SMSUser")), true));
        a.SMS_Sifre = Sifre_Coz(Null_Temizle(rs.value(QStringLiteral("S_SMSPass")), true));
    } catch (const ScrambleError&) {
        return false;
    }
    const double paket = Sayisal_Deger(Null_Temizle(rs.value(QStringLiteral("Paket")), true));
    if (paket == 0) {
        a.Paket_Miktari = 100;
    } else {
        const auto n = Tamsayiya_Cevir(paket, INT32_MIN, INT32_MAX);
        if (!n) return false;
        a.Paket_Miktari = std::int32_t(*n);
    }
    if (!readByte(rs.value(QStringLiteral("S_GSMNo")), a.GSMNo_Hane) ||
        !readByte(rs.value(QStringLiteral("S_GSMPrefix")), a.GSMKodu_Hane) ||
        !readByte(rs.value(QStringLiteral("S_UlkeKodu")), a.Ulke_Kodu))
        return false;
    a.Gonderen_Adi = INI_Islem(QStringLiteral("GET"), ProgramDosyasi(a, QStringLiteral("sms.ini")),
                               QStringLiteral("Sender"), QStringLiteral("Name"));
    return true;
}
} // namespace

bool Veritabani_Ac(Ayarlar& a) {
    const QString path = ProgramDosyasi(a, QStringLiteral("startup.mdb"));
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        if (!QFile::copy(ProgramDosyasi(a, QStringLiteral("startup.mdx")), path)) return false;
        // The template may ship read-only; the copy must be writable.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
    }
    auto db = std::make_unique<Database>();
    if (!db->open(path)) return false;
    a.Veritabani = std::move(db);
    Database& d = *a.Veritabani;
    if (upgradeDue(d) && !upgrade(d, a.IlkSifre)) return false;
    TableRecordset rs(d, QStringLiteral("SabitBilgiler"));
    if (!rs.ok()) return false;
    return loadSettings(a, rs);
}

bool Veritabani_Kapat(Ayarlar& a) {
    if (!a.Veritabani || !a.Veritabani->isOpen()) return false;
    a.Veritabani->close();
    a.Veritabani.reset();
    return true;
}

} // namespace core
