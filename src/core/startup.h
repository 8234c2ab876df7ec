// Start-up and close of the database, and the loading of the settings record.
#pragma once

namespace core {

struct Ayarlar;

// Provides startup.mdb (from the template when missing), upgrades its schema, opens it into
// ayarlar.Veritabani and loads the settings. False on any failure, without a message.
bool Veritabani_Ac(Ayarlar& ayarlar);
bool Veritabani_Kapat(Ayarlar& ayarlar);

} // namespace core
