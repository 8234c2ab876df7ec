-- The template database shipped beside the program as startup.mdx.
-- It lacks Grup, GrupUser, Paket and Password: the first start adds them.
CREATE TABLE "Ajanda" (
  "KayitID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "A_Ad" VARCHAR(30),
  "A_Soyad" VARCHAR(30),
  "A_GSM" VARCHAR(20),
  "A_EMail" VARCHAR(100),
  "A_IsTel" VARCHAR(20),
  "A_EvTel" VARCHAR(20),
  "A_Adres" VARCHAR(250),
  "A_Aciklama" TEXT
);
CREATE TABLE "SabitBilgiler" (
  "S_SMSUser" VARCHAR(50),
  "S_SMSPass" VARCHAR(50),
  "S_GSMNo" REAL,
  "S_GSMPrefix" REAL,
  "S_UlkeKodu" REAL
);
-- Turkish numbers (7 subscriber digits, 3 operator digits, country 90) and the loopback
-- simulator's demo account "demo" / "demo123", in their scrambled stored form.
INSERT INTO "SabitBilgiler" VALUES ('bbij', 'bbij+++', 7, 3, 90);
