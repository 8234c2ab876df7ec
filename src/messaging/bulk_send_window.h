// Form5: the bulk-send window. Its fillers write the list into vaSpread1, then show it modally.
#pragma once

#include "platform/graphical_button.h"

#include <QDialog>
#include <functional>

class QLabel;

namespace platform {
class DialogService;
class Grid;
} // namespace platform

namespace core {
struct Ayarlar;
}

namespace messaging {

class Form5 : public QDialog {
    Q_OBJECT
  public:
    // The call that sends one packet: SMS_Process(GSM, Mesaj, Msg, blnMultiple).
    using SmsProcess = std::function<bool(const QString&, const QString&, bool, bool)>;

    Form5(core::Ayarlar& ayarlar, platform::DialogService& dialogs, SmsProcess smsProcess,
          QWidget* parent = nullptr);

    bool eMultiple = false;

    // The filling contract: Listeyi_Bosalt, then Satir_Ekle per message in send order.
    void Listeyi_Bosalt();
    void Satir_Ekle(const QString& gsmNo, const QString& mesaj);

    platform::Grid* vaSpread1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblMesajAdedi = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblGonderilenMesajAdedi = nullptr;
    platform::GraphicalButton* Command2 = nullptr; // "SMS &Gönder"
    platform::GraphicalButton* Command1 = nullptr; // "Çı&kış"

  public slots:
    void Command2_Click();
    void Command1_Click();

  public:
    ~Form5() override;
    // Closing (Command1, the close box) discards the list; refused while a send runs.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* e) override; // the Activate
    void keyPressEvent(QKeyEvent* e) override;

  private:
    struct Paket;
    bool gonder();
    bool Paket_Gonder(Paket& paket);

    core::Ayarlar& ayarlar_;
    platform::DialogService& dialogs_;
    SmsProcess smsProcess_;
    bool sending_ = false;
    int gonderilen_ = 0;
};

} // namespace messaging
