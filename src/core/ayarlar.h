// The settings record: one object made by main and handed to the windows that use it.
#pragma once

#include "platform/database.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace core {

// Defaults of the settings kept in sms.ini beside the sender name.
namespace defaults {
inline const QString IlkSifre = QStringLiteral("velontra");
inline const QString WSAdresi = QStringLiteral("http://127.0.0.1:8642/Service1.asmx");
inline const QString WSNamespace = QStringLiteral("http://tempuri.org/");
// A host; "http://" goes in front unless it names its own scheme (https works too).
inline const QString SMSSunucu = QStringLiteral("127.0.0.1:8642");
} // namespace defaults

struct Ayarlar {
    QString SMS_Kullanici;
    QString SMS_Sifre;
    std::int32_t Paket_Miktari = 0;
    std::uint8_t GSMNo_Hane = 0;
    std::uint8_t GSMKodu_Hane = 0;
    std::uint8_t Ulke_Kodu = 0;
    QString Gonderen_Adi;
    QString Uygulama_Yolu;
    std::unique_ptr<platform::Database> Veritabani; // opened by Veritabani_Ac, closed by Veritabani_Kapat

    QString Komut_GSMNo;
    QString Komut_Mesaj;
    bool Komut_Modu = false;

    // sms.ini, sections "Program" and "Gateway"; read by ProgramAyarlari_Oku.
    QString IlkSifre = defaults::IlkSifre;
    QString WSAdresi = defaults::WSAdresi;
    QString WSNamespace = defaults::WSNamespace;
    QString SMSSunucu = defaults::SMSSunucu;
};

// Path of a file in the program folder.
QString ProgramDosyasi(const Ayarlar& a, const QString& name);
// Reads IlkSifre and the gateway endpoints from sms.ini; a missing or empty key keeps the default.
void ProgramAyarlari_Oku(Ayarlar& a);

} // namespace core
