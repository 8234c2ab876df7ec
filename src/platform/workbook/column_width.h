// Column widths as Excel computes them from the width of a digit in the workbook's default font.
#pragma once

#include <QString>

namespace platform {

namespace column_width {
// Widest digit of a font at 96 dots per inch, in pixels.
int maxDigitWidth(const QString& fontName, double points);
// A width in 1/256 of a digit, padding included (COLINFO, STANDARDWIDTH), in pixels.
int pixelsFromUnits(int units, int digitWidth);
// The default width in whole digits without padding (DEFCOLWIDTH), in pixels.
int pixelsFromDefault(int digits, int digitWidth);
} // namespace column_width

} // namespace platform
