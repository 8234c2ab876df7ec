// GraphicalButton: the bevel from the style, then the picture and the wrapped caption.
#include "platform/graphical_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace platform {

GraphicalButton::GraphicalButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void GraphicalButton::setDownPicture(const QIcon& picture) {
    downPicture_ = picture;
    update();
}

void GraphicalButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    const QIcon picture = isDown() && !downPicture_.isNull() ? downPicture_ : icon();
    // The style draws the bevel and the focus only; picture and caption are laid out here.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);

    const int margin = 3;
    QRect area = rect().adjusted(margin, margin, -margin, -margin);
    if (isDown()) area.translate(1, 1);
    const QString caption = text();
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    const QRect textRect = p.fontMetrics().boundingRect(area, flags, caption);
    QRect pictureRect;
    if (!picture.isNull()) {
        const QSize size = iconSize().boundedTo(area.size());
        const int gap = caption.isEmpty() ? 0 : 2;
        const int top = area.top() + (area.height() - size.height() - gap - textRect.height()) / 2;
        pictureRect = QRect(QPoint(area.left() + (area.width() - size.width()) / 2, top), size);
        area.setTop(pictureRect.bottom() + 1 + gap);
        picture.paint(&p, pictureRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawItemText(area, flags | Qt::AlignTop, palette(), isEnabled(), caption, QPalette::ButtonText);
    } else {
        p.drawItemText(area, flags | Qt::AlignVCenter, palette(), isEnabled(), caption, QPalette::ButtonText);
    }
}

} // namespace platform
