#include "platform/form_controls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <qdrawutil.h>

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

void setCovered(QWidget* panel, bool covered) {
    static const char* const OwnPolicy = "platform_ownFocusPolicy";
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (covered) {
            if (w->focusPolicy() == Qt::NoFocus || w->property(OwnPolicy).isValid()) continue;
            w->setProperty(OwnPolicy, int(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
        } else if (const QVariant own = w->property(OwnPolicy); own.isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(own.toInt()));
            w->setProperty(OwnPolicy, QVariant());
        }
    }
}

void setEnabledKeepingFocus(QWidget* control, bool enabled) {
    static const char* const KeptFocus = "platform_keptFocus";
    if (!enabled) {
        if (control->isEnabled() && control->window()->focusWidget() == control)
            control->setProperty(KeptFocus, true);
        control->setEnabled(false);
        return;
    }
    control->setEnabled(true);
    if (!control->property(KeptFocus).toBool()) return;
    control->setProperty(KeptFocus, QVariant());
    if (control->isVisible()) control->setFocus();
}

namespace {
constexpr int CaptionIndent = 6; // pixels from the frame's left edge to the caption's blank
constexpr int CaptionPadding = 2;
} // namespace

GroupFrame::GroupFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

int GroupFrame::lineY() const {
    return title().isEmpty() ? 0 : fontMetrics().height() / 2;
}

QRect GroupFrame::captionRect() const {
    if (title().isEmpty()) return {};
    const QRect text = fontMetrics().boundingRect(
        QRect(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, title());
    return QRect(CaptionIndent, 0, text.width() + 2 * CaptionPadding, fontMetrics().height());
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = rect().adjusted(0, lineY(), 0, 0);
    qDrawShadeRect(&p, box, palette(), true, 1, 0); // the etched line of a 3-D frame
    const QRect caption = captionRect();
    if (caption.isEmpty()) return;
    p.fillRect(caption, palette().brush(backgroundRole()));
    style()->drawItemText(&p, caption.adjusted(CaptionPadding, 0, -CaptionPadding, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(), isEnabled(),
                          title(), QPalette::WindowText);
}

} // namespace platform
