// Form4: the date and time picker of "Görevlere &Ekle", and TarihSaat_Sec that shows it.
#pragma once

#include "platform/graphical_button.h"

#include <QDialog>
#include <QString>

class QDateEdit;
class QLabel;
class QTimeEdit;

namespace platform {
class Clock;
class DialogService;
} // namespace platform

namespace messaging {

class Form4 : public QDialog {
    Q_OBJECT
  public:
    explicit Form4(const platform::Clock& clock, QWidget* parent = nullptr);

    // The choice as "dd.mm.yyyy" and "hh:MM:ss"; both empty unless "Tamam" was pressed.
    QString tarih;
    QString saat;

    QLabel* Label1 = nullptr;
    QDateEdit* DTPicker1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimeEdit* DTPicker2 = nullptr;
    platform::CommandButton* Command1 = nullptr; // "Tamam"
    platform::CommandButton* Command2 = nullptr; // "İptal"

  public slots:
    void Command1_Click();
    void Command2_Click();

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    void Form_Load(const platform::Clock& clock);
};

// Shows Form4 modally over owner; tarih and saat receive its texts when it has closed (empty: cancelled).
void TarihSaat_Sec(QWidget* owner, QString& tarih, QString& saat, platform::DialogService& dialogs,
                   const platform::Clock& clock);

} // namespace messaging
