// CommandButton and GraphicalButton: Enter on the focused button, and the picture above the wrapped caption.
#include "platform/graphical_button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform {

namespace {
constexpr int Margin = 3;
constexpr int Gap = 2; // between the picture and the caption
constexpr int CaptionFlags = Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
} // namespace

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // In a dialog Qt makes every push button an automatic default, and the first one takes Enter from
    // every other control of the window.
    setAutoDefault(false);
    setDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        e->accept();
        if (isEnabled() && !e->isAutoRepeat()) click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

GraphicalButton::GraphicalButton(const QString& caption, QWidget* parent) : CommandButton(caption, parent) {
    setIconSize(QSize(32, 32));
}

void GraphicalButton::setDownPicture(const QIcon& picture) {
    downPicture_ = picture;
    update();
}

QIcon GraphicalButton::shownPicture() const {
    return isDown() && !downPicture_.isNull() ? downPicture_ : icon();
}

void GraphicalButton::layOut(QRect& picture, QRect& caption) const {
    QRect area = rect().adjusted(Margin, Margin, -Margin, -Margin);
    if (isDown()) {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
    }
    const QString text = this->text();
    const int textHeight = text.isEmpty() ? 0 : fontMetrics().boundingRect(area, CaptionFlags, text).height();
    int side = 0;
    if (!shownPicture().isNull()) {
        const int room = area.height() - textHeight - (text.isEmpty() ? 0 : Gap);
        side = std::max(0, std::min({iconSize().width(), iconSize().height(), area.width(), room}));
    }
    const int gap = side > 0 && !text.isEmpty() ? Gap : 0;
    // Picture and caption together, centred in the button.
    const int top = area.top() + std::max(0, (area.height() - side - gap - textHeight) / 2);
    picture = side > 0 ? QRect(area.left() + (area.width() - side) / 2, top, side, side) : QRect();
    caption = text.isEmpty() ? QRect() : QRect(area.left(), top + side + gap, area.width(), textHeight);
}

QRect GraphicalButton::pictureRect() const {
    QRect picture, caption;
    layOut(picture, caption);
    return picture;
}

QRect GraphicalButton::captionRect() const {
    QRect picture, caption;
    layOut(picture, caption);
    return caption;
}

void GraphicalButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style draws the bevel and the focus only; picture and caption are laid out here.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);

    QRect picture, caption;
    layOut(picture, caption);
    if (!picture.isEmpty())
        shownPicture().paint(&p, picture, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (!caption.isEmpty())
        p.drawItemText(caption, CaptionFlags | Qt::AlignTop, palette(), isEnabled(), text(),
                       QPalette::ButtonText);
}

} // namespace platform
