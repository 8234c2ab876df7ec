// Places in twips become pixels at 15 twips per pixel (96 dpi); fonts are Arial or its metric twin.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QPoint>
#include <QRect>
#include <QStringList>

class QWidget;

namespace platform {

inline constexpr int TwipsPerPixel = 15;

// Rounded to the nearest pixel, halves away from zero, so that negative places (-30, -90) round alike.
constexpr int twips(int t) {
    return t >= 0 ? (t + TwipsPerPixel / 2) / TwipsPerPixel : -((-t + TwipsPerPixel / 2) / TwipsPerPixel);
}
inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

inline QFont uiFont(double pointSize, bool bold = false) {
    static const QString family = QFontDatabase::families().contains(QStringLiteral("Arial"))
                                      ? QStringLiteral("Arial")
                                      : QStringLiteral("Liberation Sans");
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

// Moves a top-level window to a designed screen place, pulled back inside the screen where the place
// would leave part of it off a smaller screen.
void placeOnScreen(QWidget* window, const QPoint& designed);

} // namespace platform
