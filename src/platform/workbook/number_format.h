// Excel number formats: a format code compiled once, then applied to numbers and texts as Excel displays
// them.
#pragma once

#include "platform/workbook/workbook.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace platform {

class NumberFormat {
  public:
    // Any code is accepted; what is not understood shows as literal text.
    explicit NumberFormat(const QString& code = QStringLiteral("General"));

    // The code of built-in format `index` (0 to 49); "General" for numbers without one.
    static QString builtInCode(int index, const DisplayLocale& locale);
    // Excel's General format: at most 11 characters besides the sign, scientific beyond.
    static QString general(double value, const DisplayLocale& locale);

    // The 15 significant digits of a value above 0, without trailing zeros, and the place of the point:
    // value = 0.digits x 10^point. `quick` lets the integer path take the values it can; else the exact
    // conversion. Both give the same digits.
    static std::pair<std::string, int> significantDigits(double value, bool quick = true);

    // `hashes` is how many '#' stand for a date or time that cannot be shown (negative, after 9999).
    QString format(double value, const DisplayLocale& locale, bool dates1904 = false, int hashes = 8) const;
    // A text in this format: its text section when there is one, else the text as it is.
    QString formatText(const QString& text) const;
    QString formatText(QString&& text) const { return textSection_ < 0 ? std::move(text) : formatText(text); }

    bool isGeneral() const { return general_; }

    struct Token {
        enum Kind : unsigned char {
            Literal,
            Digit,
            Point,
            Comma,
            Thousands,
            Scale,
            Percent,
            Exponent,
            Slash,
            Text,
            General,
            Year,
            Month,
            Day,
            Hour,
            Minute,
            Second,
            SubSecond,
            AmPm,
            ElapsedHours,
            ElapsedMinutes,
            ElapsedSeconds,
        };
        Kind kind;
        char16_t ch = 0; // the placeholder (0 # ?), the exponent's sign, or 'A' / 'a' for AM/PM letters
        int count = 1;   // letters of a date code
        QString text;    // literal text; AM/PM: the code as written
    };
    struct Section {
        std::vector<Token> tokens;
        bool date = false;
        bool fraction = false;
        bool hasCondition = false;
        QString conditionOp;
        double conditionValue = 0;
        // Numbers: placeholders before the point, after it, and of the exponent.
        int integerDigits = 0;
        int fractionDigits = 0;
        bool grouping = false;
        int shift = 0; // powers of ten from percent signs and scaling commas
        bool engineering = false;
        bool hasExponent = false;
        int exponentDigits = 0; // placeholders after the exponent
        int subSecondDigits = 0;
        bool twelveHour = false;
        // A locale tag ([$-41F]) gives the language of month and day names and of AM/PM.
        const DisplayLocale* names = nullptr;
        bool matches(double value) const;
    };

  private:
    QString formatNumber(const Section& s, double value, bool negative, const DisplayLocale& locale) const;
    QString formatDate(const Section& s, double value, const DisplayLocale& locale, bool dates1904,
                       int hashes) const;
    QString formatFraction(const Section& s, double value, bool negative, const DisplayLocale& locale) const;
    const Section* sectionFor(double value, bool& showMinus) const;

    std::vector<Section> sections_;
    int textSection_ = -1;
    bool general_ = false;
};

} // namespace platform
