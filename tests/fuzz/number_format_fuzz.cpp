// libFuzzer target: a number (the first 8 bytes) in a format code (the rest, as UTF-8).
#include "platform/workbook/number_format.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    double value;
    std::memcpy(&value, data, 8);
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data + 8), qsizetype(size - 8));
    const NumberFormat format(code);
    const DisplayLocale locale = DisplayLocale::english();
    format.format(value, locale, false);
    format.format(value, locale, true);
    format.format(-value, locale, false);
    format.formatText(code);
    return 0;
}
