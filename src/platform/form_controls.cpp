#include "platform/form_controls.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace platform {

namespace {
bool isEnter(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

class SelectAllFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            auto* edit = static_cast<QLineEdit*>(o);
            edit->selectAll();
            // A mouse press places the cursor after the focus arrives; select again behind it.
            QTimer::singleShot(0, edit, [p = QPointer<QLineEdit>(edit)] {
                if (p && p->hasFocus()) p->selectAll();
            });
        }
        return false;
    }
};

class EnterTabFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!isEnter(e)) return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(o, &tab);
        return true;
    }
};

class EnterClickFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!isEnter(e)) return false;
        auto* b = static_cast<QAbstractButton*>(o);
        if (b->isEnabled()) b->click();
        return true;
    }
};
} // namespace

void setPasswordChar(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void selectAllOnFocus(QLineEdit* edit) {
    edit->installEventFilter(new SelectAllFilter(edit));
}

void enterMovesFocus(QLineEdit* edit) {
    edit->installEventFilter(new EnterTabFilter(edit));
}

void enterPressesButton(QAbstractButton* button) {
    if (auto* pb = qobject_cast<QPushButton*>(button)) {
        pb->setAutoDefault(false);
        pb->setDefault(false);
    }
    button->installEventFilter(new EnterClickFilter(button));
}

} // namespace platform
