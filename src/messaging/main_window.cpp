// Form1, the main window.
#include "messaging/main_window.h"

#include "core/ayarlar.h"
#include "core/startup.h"
#include "platform/instance_guard.h"

Form1::Form1(Ayarlar& ayarlar, InstanceGuard& guard, DialogService& dialogs, QWidget* parent)
    : QMainWindow(parent), ayarlar_(ayarlar), guard_(guard), dialogs_(dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("SMS Gönder"));
    resize(640, 480);
}

bool Form1::Form_Load() {
    if (!guard_.acquire()) return false;
    if (!Veritabani_Ac(ayarlar_)) return false;
    show();
    return true;
}
