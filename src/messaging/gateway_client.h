// SMSWebService: the SOAP request of one packet; SmsProcessor: SMS_Process, which reads its reply
// into a status text. The main window owns one SmsProcessor.
#pragma once

#include <QString>

class QWidget;

namespace platform {
class HttpClient;
class DialogService;
} // namespace platform

namespace core {
struct Ayarlar;
}

namespace messaging {

// Panel 1 of the main window's status bar.
class StatusPanel {
  public:
    virtual ~StatusPanel() = default;
    virtual void setStatusText(const QString& text) = 0;
    virtual QString statusText() const = 0;
};

namespace SMSWebService {
// The envelope exactly as it goes on the wire (before the well-formedness check of SOAP_Gonder).
QString Zarf_Olustur(const QString& wsNamespace, const QString& user, const QString& password,
                     const QString& method, const QString& mesajTuru, const QString& gsms,
                     const QString& messages);
QString WS_ReceiveSMS(platform::HttpClient& http, const core::Ayarlar& ayarlar, const QString& user,
                      const QString& password, const QString& method, const QString& mesajTuru,
                      const QString& gsms, const QString& messages);
// The result text, or "Error: N - description".
QString SOAP_Gonder(platform::HttpClient& http, const QString& endpoint, const QString& action,
                    const QString& envelope);
// The cut of the result out of a reply body; nullopt-like failure is reported through ok.
QString Sonuc_Kes(const QString& reply, bool* ok);
// Status number and text for a result text.
int Durum_Numarasi(const QString& result);
QString Durum_Metni(int number);

// Number of the "Error: " text when the result cannot be cut out of the reply (the HTTP layer's
// number for a reply it cannot make sense of, QNetworkReply::ProtocolFailure).
inline constexpr int SonucKesilemedi = 399;
} // namespace SMSWebService

class SmsProcessor {
  public:
    SmsProcessor(core::Ayarlar& ayarlar, platform::HttpClient& http, platform::DialogService& dialogs,
                 StatusPanel& panel, QWidget* owner = nullptr);
    // One packet: numbers and texts joined by PaketAyiraci. True when the gateway accepted it.
    bool SMS_Process(const QString& GSM, const QString& Mesaj, bool Msg, bool blnMultiple);

  private:
    core::Ayarlar& ayarlar_;
    platform::HttpClient& http_;
    platform::DialogService& dialogs_;
    StatusPanel& panel_;
    QWidget* owner_;
};

} // namespace messaging
