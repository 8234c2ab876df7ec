// FrmSplash, the start form.
#include "core/splash.h"

#include "core/ayarlar.h"
#include "platform/geometry.h"
#include "platform/instance_guard.h"
#include "platform/program.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace core {

using namespace platform;

FrmSplash::FrmSplash(Ayarlar& ayarlar, InstanceGuard& guard, std::function<void()> showMain, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ayarlar_(ayarlar), guard_(guard),
      showMain_(std::move(showMain)) {
    setObjectName(QStringLiteral("FrmSplash"));
    setFixedSize(twips(5865), twips(7860));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(twips(60), twips(60), twips(5715), twips(7665));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/splash.jpg")));
    Image1->setGeometry(twips(150), twips(150), twips(5535), twips(7485));

    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

bool FrmSplash::Form_Load() {
    return guard_.acquire();
}

void FrmSplash::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (activated_) return;
    activated_ = true;
    // Activation comes after the form is on screen.
    QTimer::singleShot(0, this, &FrmSplash::Form_Activate);
}

void FrmSplash::Form_Activate() {
    QApplication::processEvents();
    QThread::msleep(pauseMs);
    close();
    ayarlar_.Uygulama_Yolu = programFolder();
    if (showMain_) showMain_();
}

} // namespace core
