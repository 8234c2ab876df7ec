// FormExcel: the spreadsheet wizard. Four pages: the workbook, the worksheet and its columns with the
// import into the address book, the message template, and the message list handed to the bulk-send window.
#pragma once

#include "platform/graphical_button.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class DialogService;
class Grid;
class Workbook;
class Worksheet;
} // namespace platform

namespace core {
struct Ayarlar;
}

namespace messaging {
class Form1;
}

namespace wizard {

// The template box. A dragged placeholder is not dropped where the mouse lets go: the box reports the drop
// and the wizard inserts the placeholder at the caret.
class TemplateBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    using QPlainTextEdit::QPlainTextEdit;
    static const QString PlaceholderMime;

  signals:
    void DragDrop();

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class FormExcel : public QDialog {
    Q_OBJECT
  public:
    // The main window gives the signature, its send button, the bulk-send window and the credit query.
    FormExcel(messaging::Form1& form1, core::Ayarlar& ayarlar, platform::DialogService& dialogs,
              QWidget* parent = nullptr);
    ~FormExcel() override;

    // Public procedures.
    QString GetExcelCoulumn(const std::int32_t& iCellNo) const;
    void AjandayaKaydet();

    // The page shown, 0 to 3.
    int currentPage() const;

    QPushButton* cmdKapat = nullptr;
    std::array<QGroupBox*, 4> FrameWizard{};
    std::array<QPushButton*, 4> CmdNext{};
    std::array<QPushButton*, 4> cmdPrev{};

    // Page 0.
    std::array<QLabel*, 2> Label1{};
    QGroupBox* Frame2 = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* txtExcelFile = nullptr;
    platform::GraphicalButton* cmdExcel = nullptr;

    // Page 1.
    QLabel* Image2 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* comCalismaSayfasi = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label9 = nullptr;
    QComboBox* ComAd = nullptr;
    QLabel* Label10 = nullptr;
    QComboBox* ComSoyad = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* comGSMNo = nullptr;
    platform::Grid* vaSpreadExcel = nullptr; // in page 2 while page 2 shows
    QPushButton* cmdAjandaKaydet = nullptr;

    // Page 2.
    QLabel* Label4 = nullptr;
    TemplateBox* RichTextBox1 = nullptr;
    QLineEdit* txtMesajLen = nullptr;
    QLabel* LabelDrag = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;

    // Page 3.
    QLabel* Label7 = nullptr;
    platform::Grid* vaSpreadMesaj = nullptr;
    QLabel* Label8 = nullptr;
    std::array<platform::GraphicalButton*, 2> Command2{};

  public slots:
    void cmdExcel_Click();
    void txtExcelFile_Change();
    void CmdNext_Click(int Index);
    void cmdPrev_Click(int Index);
    void cmdKapat_Click();
    void comCalismaSayfasi_Click();
    void comGSMNo_Click();
    void cmdAjandaKaydet_Click();
    void RichTextBox1_Change();
    void vaSpreadExcel_MouseDown(Qt::MouseButtons Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void vaSpreadExcel_MouseMove(Qt::MouseButtons Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void RichTextBox1_DragDrop();
    void Command2_Click(int Index);
    void vaSpreadMesaj_ButtonClicked(int Col, int Row, int ButtonDown);

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void buildWindow();
    QList<QWidget*> focusOrder() const;
    void setFocusOrder();
    void Form_Load();
    void showPage(int from, int to);

    // False when the reader refused the workbook (the user has been told).
    bool CalismaSayfalari_Yukle();
    void CalismaSayfasi_Goster();
    bool GSMKolon_Kontrol();
    void Mesajlari_Olustur();
    bool Isaretli_Var() const;
    void ExcelGonderim_Hazirla();

    // The workbook named in txtExcelFile, opened anew for one step.
    std::unique_ptr<platform::Workbook> openWorkbook() const;
    // Tells the user why the reader refused the workbook.
    void workbookRefused(const QString& why);

    messaging::Form1& form1_;
    core::Ayarlar& ayarlar_;
    platform::DialogService& dialogs_;
    bool dragArmed_ = false;
    QPoint dragStart_;
    bool refused_ = false; // the running step has told the user of a refused workbook
};

} // namespace wizard
