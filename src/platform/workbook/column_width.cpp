// Digit widths of the fonts workbooks use, and Excel's conversion of column widths to pixels.
#include "platform/workbook/column_width.h"

#include <cmath>

namespace platform {

namespace column_width {

int maxDigitWidth(const QString& fontName, double points) {
    // Windows asks for a font of round(points * 96 / 72) pixels; digits are as wide as the font's digit
    // advance at that size, rounded as the screen's hinting does.
    const int pixels = int(std::lround(points * 96.0 / 72.0));
    const QString f = fontName.trimmed().toLower();
    double em = 1139.0 / 2048; // Arial and its metric twins
    if (f.startsWith(u"calibri") || f == u"carlito") {
        if (pixels == 15)
            return 7; // Calibri 11, the default since Excel 2007: hinted narrower than its outline
        em = 1038.0 / 2048;
    } else if (f.startsWith(u"times") || f == u"liberation serif" || f == u"tinos") {
        em = 1024.0 / 2048;
    } else if (f.startsWith(u"courier") || f == u"liberation mono" || f == u"cousine") {
        em = 1229.0 / 2048;
    } else if (f == u"tahoma") {
        em = 1118.0 / 2048;
    } else if (f == u"verdana" || f.startsWith(u"dejavu sans")) {
        em = 1302.0 / 2048;
    } else if (f == u"cambria" || f == u"caladea") {
        em = 1137.0 / 2048;
    }
    return std::max(1, int(std::lround(em * pixels)));
}

int pixelsFromUnits(int units, int digitWidth) {
    const int d = std::max(1, digitWidth);
    return int((qint64(units) + 128 / d) * d / 256);
}

int pixelsFromDefault(int digits, int digitWidth) {
    // Digits plus two pixels of margin on each side and one of grid line, rounded up to 8 pixels.
    const int px = digits * std::max(1, digitWidth) + 5;
    return (px + 7) / 8 * 8;
}

} // namespace column_width

} // namespace platform
