// FrmLogin: the program password asked for at every start; one attempt.
#pragma once

#include "platform/graphical_button.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
namespace platform {
class Database;
class DialogService;
} // namespace platform

namespace core {

struct Ayarlar;

// Whether some SabitBilgiler row's Password verifies the entry (trimmed, any letter case);
// nullopt when the lookup fails. A null or empty Password matches nothing.
std::optional<bool> Sifre_Eslesir(platform::Database* db, const QString& entry);

class FrmLogin : public QDialog {
    Q_OBJECT
  public:
    explicit FrmLogin(Ayarlar& ayarlar, QWidget* parent = nullptr);

    // True when the entry is a valid program password; false otherwise and on any error.
    bool LoginKontrol();

    // False while no password has been accepted; read by the caller once the window has closed.
    bool blnLogin = false;

    QLabel* Label1 = nullptr;
    QLineEdit* txtPassword = nullptr;
    platform::CommandButton* CmdExit = nullptr;
    platform::CommandButton* CmdOK = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void CmdOK_Click();
    void CmdExit_Click();

    Ayarlar& ayarlar_;
};

// Shows FrmLogin modally over owner and returns whether the password was accepted. On false the
// caller ends the program at once, without a message and without its closing steps.
bool FrmLogin_Goster(QWidget* owner, Ayarlar& ayarlar, platform::DialogService& dialogs);

} // namespace core
