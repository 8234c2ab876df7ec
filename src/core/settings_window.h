// Form3: the settings window. Number format, gateway credentials, packet size and sender name.
#pragma once

#include "platform/graphical_button.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
namespace platform {
class DialogService;
class GroupFrame;
}

namespace core {

struct Ayarlar;

// The gateway's account page for two scrambled credentials. The server may name its own scheme;
// the credentials are percent-encoded (UTF-8), since a scrambled text may hold "&", "#" or "+".
QString HesapSayfasi_Adresi(const QString& smsSunucu, const QString& scrambledUser,
                            const QString& scrambledPass);

class Form3 : public QDialog {
    Q_OBJECT
  public:
    // setSenderCaption sets the caption of the main window's Lbl_Sender; the save calls it.
    // The load runs here, as the window's Load did.
    Form3(Ayarlar& ayarlar, platform::DialogService& dialogs,
          std::function<void(const QString&)> setSenderCaption, QWidget* parent = nullptr);

    // Opens the URL in the user's browser; every failure is dropped.
    void Gotoweb(const QString& URL);
    // The window's own scrambling of one credential; throw ScrambleError as the shared routines do.
    QString Kullanici_Crypt(const QString& Sifre);
    QString Kullanici_UnCrypt(const QString& Sifre);
    void SabitBilgiler_Kayit();
    void SabitBilgiler_Goster();

    std::array<QLabel*, 7> Label2{}; // indexes 0, 1, 4, 5, 6
    QLineEdit* Txt_GSMNoHane = nullptr;
    QLineEdit* Txt_GSMKoduHane = nullptr;
    QLineEdit* Txt_UlkeKodu = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    platform::GraphicalButton* Command3 = nullptr;
    QFrame* Frame2 = nullptr;
    platform::GroupFrame* Frame3 = nullptr;
    QLabel* Label4 = nullptr;
    QSlider* Slider1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Txt_Sender = nullptr;
    platform::GraphicalButton* Command4 = nullptr;
    platform::GraphicalButton* Command2 = nullptr;
    platform::GraphicalButton* Command1 = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Slider1_Change();

    void refuse(QLineEdit* box, const QString& text);
    std::optional<QString> scrambledOrRefused(QLineEdit* box, const QString& name, const QString& text);
    void failed(const QString& text);

    Ayarlar& ayarlar_;
    platform::DialogService& dialogs_;
    std::function<void(const QString&)> setSenderCaption_;
};

} // namespace core
