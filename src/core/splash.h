// FrmSplash: the start form. Admits a single instance, pauses, records the program folder and
// opens the main window.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QFrame;
namespace platform {
class InstanceGuard;
}

namespace core {

struct Ayarlar;

class FrmSplash : public QWidget {
    Q_OBJECT
public:
    // showMain is called once the form has closed and Uygulama_Yolu is set.
  FrmSplash(Ayarlar& ayarlar, platform::InstanceGuard& guard, std::function<void()> showMain,
            QWidget* parent = nullptr);

  // The load: false when another instance runs (the program then ends at once).
  bool Form_Load();
  int pauseMs = 800;

  QFrame* Shape1 = nullptr;
  QLabel* Image1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Activate();

    Ayarlar& ayarlar_;
    platform::InstanceGuard& guard_;
    std::function<void()> showMain_;
    bool activated_ = false;
};

} // namespace core
