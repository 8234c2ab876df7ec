// Form1: the main window. Recipients and compose box, the send preparation, the credit query, the
// scheduled tasks with their panel and timer, the tray icon, and the load and unload that frame the run.
#pragma once

#include "messaging/gateway_client.h"
#include "platform/graphical_button.h"

#include <QMainWindow>
#include <QSystemTrayIcon>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;

namespace platform {
class Clock;
class DialogService;
class Grid;
class HttpClient;
class InstanceGuard;
class TextBox;
} // namespace platform

namespace core {
struct Ayarlar;
}

namespace messaging {

class Form5;

class Form1 : public QMainWindow, public StatusPanel {
    Q_OBJECT
  public:
    // Time for the scheduled tasks and the picker comes from clock.
    Form1(core::Ayarlar& ayarlar, platform::InstanceGuard& guard, platform::DialogService& dialogs,
          const platform::Clock& clock, QWidget* parent = nullptr);
    // With the system clock.
    Form1(core::Ayarlar& ayarlar, platform::InstanceGuard& guard, platform::DialogService& dialogs,
          QWidget* parent = nullptr);
    ~Form1() override;

    // Public procedures.
    bool SMS_Process(const QString& GSM, const QString& Mesaj, bool Msg, bool blnMultiple);
    void KalanMesaj();

    // The load, in its order. False when the program has ended during it (programEnded was emitted).
    bool Form_Load();

    // Panel 1 of StatusBar1.
    void setStatusText(const QString& text) override;
    QString statusText() const override;

    // Hooks that main wires to the windows of other parts. The login's false ends the program; without
    // a login hook the load goes on. A window hook left empty makes its button do nothing.
    std::function<bool(Form1&)> login;
    std::function<void(Form1&)> showSettings;    // Form3, "&Ayarlar"
    std::function<void(Form1&)> showAddressBook; // Form2, "Ajanda"
    std::function<void(Form1&)> showWizard;      // FormExcel, "Excel ile Mesaj Gönderimi"

    // The program's command-line text, kept by the load for the first activation.
    QString commandLineArguments;

    // The single bulk-send window, and whether it is open now (whoever opened it).
    Form5* bulkSendWindow() const { return form5_; }
    bool bulkSendOpen() const;
    // Shows the bulk-send window, filled by the caller, modally over owner and marked open meanwhile;
    // afterwards it belongs to this window again. Returns the dialog's result.
    int showBulkSendWindow(QWidget* owner);
    // The signature: Lbl_Sender's caption without leading and trailing blanks.
    QString signature() const;

    QFrame* Picture1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblKalanMesaj = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Txt_GSMNo = nullptr;
    platform::GraphicalButton* Cmd_Rehber = nullptr;
    platform::TextBox* Txt_Msg = nullptr;
    QLabel* Lbl_Msg = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Lbl_Sender = nullptr;
    platform::GraphicalButton* Command4 = nullptr; // "Görevlere &Ekle"
    platform::GraphicalButton* Command2 = nullptr; // "SMS &Gönder"
    platform::GraphicalButton* Command3 = nullptr; // "&Ayarlar"
    platform::GraphicalButton* Command1 = nullptr; // "Çı&kış"
    QFrame* FrameGorevler = nullptr;
    QFrame* PictureGorevler = nullptr;
    QLabel* ImageImg = nullptr; // the panel's switch; its "tag" property is "1" closed, "2" open
    QLabel* Label2 = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    platform::Grid* vaSpread1 = nullptr;           // the task grid
    platform::GraphicalButton* Command5 = nullptr; // "Görev Sil", also Esc
    std::array<QLabel*, 2> ImageIco{};   // hidden: the switch's pictures, closed and open
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusBar1_Panel1 = nullptr;
    QTimer* Timer1 = nullptr;
    platform::HttpClient* Inet1 = nullptr; // the credit query's transfer
    QMenu* MnuParametrikMesaj = nullptr;
    QAction* MnuExcel = nullptr;
    QMenu* Mnu_TrayIcon = nullptr; // the tray icon's pop-up menu, never in the menu bar
    QAction* Mnu_Goster = nullptr;
    QAction* Mnu_Kapat = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr; // shown only while the window sits in the tray

  signals:
    // The program ends now (load failure, login refused, or the unload's end).
    void programEnded();

  public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Cmd_Rehber_Click();
    void MnuExcel_Click();
    void Txt_Msg_Change();
    void Command4_Click();
    void Command5_Click();
    void ImageImg_Click();
    void Timer1_Timer();
    void Inet1_StateChanged(int state);
    void TrayIcon_Activated(QSystemTrayIcon::ActivationReason reason);
    void Mnu_Goster_Click();
    void Mnu_Kapat_Click();

  protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildWindow();
    // The window's size: its width and the height that the task panel's state gives; no other size.
    void setWindowHeight(int height);
    void Form_Activate();
    void Form_Unload();
    void Gonderim_Hazirla();
    void Gorevler_AcKapat(int mode);
    // Loads Gorev.ini into the task grid; false (grid unchanged) for a bad file or one of another shape.
    bool gorevDosyasiniYukle(const QString& path);
    // Moves an unreadable task file aside under the next free numbered name and says where.
    void gorevDosyasiniSakla(const QString& path);
    // Writes the task grid to Gorev.ini; a failure is said in a message box, and false.
    bool gorevleriKaydet();
    void Form_Resize();
    void showFromTray();
    void endProgram();

    core::Ayarlar& ayarlar_;
    platform::InstanceGuard& guard_;
    platform::DialogService& dialogs_;
    const platform::Clock& clock_;
    platform::HttpClient* soapHttp_ = nullptr; // the gateway client's own connection
    std::unique_ptr<SmsProcessor> sms_;
    Form5* form5_ = nullptr;
    bool bulkSendOpen_ = false;
    bool firingTask_ = false; // row 1 of the task grid is the task whose bulk-send window is open
    bool firstActivation_ = false;
    bool signaturePending_ = false; // the first activation waits for its credit query
    bool loaded_ = false;
    bool unreadableTaskFileInPlace_ = false; // it could not be moved aside: never written over
    bool unloaded_ = false;
    bool ended_ = false;
    QString commandLine_;
};

} // namespace messaging
