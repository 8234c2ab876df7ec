// Form1: the main window (for now its load only; the window itself comes with the send road).
#pragma once

#include <QMainWindow>

struct Ayarlar;
class InstanceGuard;
class DialogService;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    Form1(Ayarlar& ayarlar, InstanceGuard& guard, DialogService& dialogs, QWidget* parent = nullptr);

    // The load; false means the program ends without a message.
    bool Form_Load();

private:
    Ayarlar& ayarlar_;
    InstanceGuard& guard_;
    DialogService& dialogs_;
};
