// Form2: the address book ("AJANDA"). Contacts with their edit panel, contact groups with their
// members, and the hand-off of checked numbers to the main window's recipients box.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace platform {
class DialogService;
class Grid;
class TextBox;
} // namespace platform

namespace core {
struct Ayarlar;
}

namespace addressbook {

class Form2 : public QDialog {
    Q_OBJECT
  public:
    // recipients is the main window's recipients text as it stands at the opening; setRecipients
    // replaces that text. The load runs here, as the window's Load did: each opening is a new Form2.
    Form2(core::Ayarlar& ayarlar, platform::DialogService& dialogs, QString recipients,
          std::function<void(const QString&)> setRecipients, QWidget* parent = nullptr);
    ~Form2() override;

    // Public procedures: contacts.
    void GSM_Goster();
    void User_Goster(std::int32_t KayitID);
    void Kaydet();
    void Sil();
    void Temizle();
    // Public procedures: groups.
    void Grup_Yukle();
    void GrupUser_Kaydet();
    void GrupUser_Goster();

    // The text of box txtUser(index), whichever kind of box it is.
    QString txtUserText(int index) const;
    void setTxtUserText(int index, const QString& text);
    // The field of Ajanda that box txtUser(index) shows and saves (its Tag).
    static QString txtUserTag(int index);

    // The edit panel.
    QGroupBox* Frame1 = nullptr;
    std::array<QLabel*, 11> Label{};   // Label1 to Label10 at their numbers; Label6 is the group panel's
    std::array<QWidget*, 9> txtUser{}; // 0 to 6 QLineEdit, 7 and 8 platform::TextBox
    QPushButton* Command5 = nullptr;   // "Ka&ydet (F3)"
    QPushButton* Command7 = nullptr;   // "Y&eni (F2)"
    // The contact grid and the bottom row.
    platform::Grid* vaSpread1 = nullptr;
    std::array<QPushButton*, 7> Command2{}; // graphical buttons
    QPushButton* Command6 = nullptr;        // "&Sil (F4)"
    // The group panel.
    QGroupBox* FrameGrup = nullptr;
    QListWidget* ListGrup = nullptr;
    QPushButton* Command1 = nullptr; // "Yeni &Grup"
    QPushButton* Command3 = nullptr; // "Grup Si&l"
    platform::Grid* vaSpread2 = nullptr;
    QPushButton* Cmdisaretle = nullptr;
    QLabel* LblGrupSayisi = nullptr;
    QMenu* MnuGrup = nullptr;
    QAction* MnuSil = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildWindow();
    void buildEditPanel();
    void buildGroupPanel();
    void buildGrids();
    void Form_Load();
    void GSM_Isaretle();

    void Command2_Click(int index);
    void Command1_Click();
    void Command3_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Cmdisaretle_Click();
    void MnuSil_Click();
    void ListGrup_Click();
    void vaSpread1_Click(int col, int row);
    void vaSpread1_KeyPress(int& keyAscii);
    void vaSpread1_LeaveRow(int row, int newRow);
    void vaSpread2_Click(int col, int row);
    void vaSpread2_RightClick(int clickType, int col, int row, int mouseX, int mouseY);

    // The key preview: F2, F3 and F4 anywhere in the window.
    bool Form_KeyDown(int key);
    bool txtUser_KeyDown(int index, int key);
    int txtUserIndex(const QObject* o) const;
    // The selected group's key; false when no group is selected.
    bool selectedGroup(std::int32_t& id) const;
    void setGroupFailed(const QString& text);

    core::Ayarlar& ayarlar_;
    platform::DialogService& dialogs_;
    QString recipients_;
    std::function<void(const QString&)> setRecipients_;
};

} // namespace addressbook
