// FrmChangePass: the change of the program password, shown over the settings window.
#pragma once

#include "platform/graphical_button.h"

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
namespace platform {
class DialogService;
}

namespace core {

struct Ayarlar;

class FrmChangePass : public QDialog {
    Q_OBJECT
  public:
    FrmChangePass(Ayarlar& ayarlar, platform::DialogService& dialogs, QWidget* parent = nullptr);

    // True when the password has been changed; false otherwise and on any error.
    bool ChangePassword();

    // Longest new password taken, as the column always held.
    static constexpr int EnUzunSifre = 25;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* Frame1 = nullptr;
    std::array<QLineEdit*, 3> txtPassword{}; // old, new, new again
    platform::CommandButton* CmdExit = nullptr;
    platform::CommandButton* CmdOK = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void CmdOK_Click();
    void CmdExit_Click();
    void uyari(int index, const QString& text);

    Ayarlar& ayarlar_;
    platform::DialogService& dialogs_;
};

} // namespace core
