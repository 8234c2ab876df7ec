// Excel number formats: General, the built-in formats, custom codes, dates and times, text sections.
#include "platform/workbook/column_width.h"
#include "platform/workbook/number_format.h"

#include <QTest>

#include <cmath>

using namespace platform;

namespace {

// Starts from the English locale and overrides five fields, so month and day names stay English
// here. Rows that need Turkish names get their locale from DisplayLocale::fromLocale instead.
DisplayLocale turkish() {
    DisplayLocale l = DisplayLocale::english();
    l.decimalPoint = u',';
    l.groupSeparator = u'.';
    l.shortDate = QStringLiteral("dd.mm.yyyy");
    l.am = QStringLiteral("ÖÖ");
    l.pm = QStringLiteral("ÖS");
    return l;
}

// A serial day number in the 1900 date system. The same day in the 1904 system is 1462 lower,
// 43889.
const double kLeapDay2024 = 45351; // 29 February 2024

} // namespace

// Each _data slot fills a table, and Qt Test runs the slot of the same name once per row. QFETCH
// finds a column by its name and type, so a change to either has to be made in both slots.
// Expected texts are compared exactly, trailing spaces included.
class NumberFormatTest : public QObject {
    Q_OBJECT
  private slots:
    void general_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("integer") << 42.0 << "42";
        QTest::newRow("negative") << -7.0 << "-7";
        // General writes a whole number in full up to 11 digits, and a minus sign does not count
        // against them. The 12-digit phone number below is the first that turns scientific.
        QTest::newRow("10-digit phone") << 5321234567.0 << "5321234567";
        QTest::newRow("11 digits") << 90532123456.0 << "90532123456";
        QTest::newRow("11 digits negative") << -12345678901.0 << "-12345678901";
        QTest::newRow("12-digit phone") << 905321234567.0 << "9.05321E+11";
        // The scientific form keeps at most six significant digits here, so 9.99999999999 rounds
        // up to 10 and the carry moves the exponent from 11 to 12.
        QTest::newRow("12 nines") << 999999999999.0 << "1E+12";
        // The choice of form has to follow rounding. The whole part has 11 digits, but rounding
        // makes it 100000000000, which has 12 and no longer fits.
        QTest::newRow("rounds up to 12 digits") << 99999999999.5 << "1E+11";
        QTest::newRow("15 digits") << 123456789012345.0 << "1.23457E+14";
        QTest::newRow("pi") << 3.14159265358979 << "3.141592654";
        QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
        // The decimal point counts towards the 11 characters: seven digits, the point and three
        // decimals. The fourth decimal is rounded away.
        QTest::newRow("decimals cut at 11 characters") << 1234567.891234 << "1234567.891";
        QTest::newRow("trailing zeros dropped") << 12345.678901234 << "12345.6789";
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("ten thousandth") << 0.0001 << "0.0001";
        QTest::newRow("small with digits") << 0.000123456789 << "0.000123457";
        // 0.0001 is still written as a decimal, while a tenth of it goes scientific, with at least
        // two exponent digits.
        QTest::newRow("hundred thousandth") << 0.00001 << "1E-05";
        QTest::newRow("tiny") << 1.5e-7 << "1.5E-07";
        QTest::newRow("huge") << 1e100 << "1E+100";
        // A three-digit exponent takes one character from the mantissa, so this shows 1.2346 where
        // 1E+14 leaves room for 1.23457. Both texts are 11 characters long.
        QTest::newRow("huge with digits") << 1.23456789e100 << "1.2346E+100";
        QTest::newRow("negative small") << -0.25 << "-0.25";
    }
    // General can be reached through the static function and through a parsed "General" code. Both
    // have to give the same text.
    void general() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat::general(value, DisplayLocale::english()), text);
        QCOMPARE(NumberFormat(QStringLiteral("General")).format(value, DisplayLocale::english()), text);
    }

    // The integer path for the digits of common values must give what the exact conversion gives.
    void quickDigits_data() {
        // The rows sit on and just beside powers of ten, where a wrong estimate of the exponent
        // would show. No expected digits are listed, because the exact conversion supplies them.
        QTest::addColumn<double>("value");
        QTest::newRow("one") << 1.0;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2;
        QTest::newRow("tenth") << 0.1;
        QTest::newRow("1e15 just below") << std::nextafter(1e15, 0.0);
        QTest::newRow("1e15") << 1e15;
        QTest::newRow("1e14") << 1e14;
        QTest::newRow("1e14 just below") << std::nextafter(1e14, 0.0);
        QTest::newRow("1e-7") << 1e-7;
        QTest::newRow("1e-7 just below") << std::nextafter(1e-7, 0.0);
        QTest::newRow("1e-8") << 1e-8;
        QTest::newRow("12-digit phone") << 905321234567.0;
        // The largest odd whole number a double holds exactly. It has 16 digits, one more than the
        // row of 15 nines.
        QTest::newRow("2^53 - 1") << 9007199254740991.0;
        QTest::newRow("15 nines") << 999999999999999.0;
        // Rounding to 15 digits carries through all the nines, so the digits become a single 1 and
        // the exponent goes up by one.
        QTest::newRow("16 nines carry") << 0.9999999999999999;
        QTest::newRow("rounds up to a power of ten") << 9.9999999999999995;
        // The half is exact in binary at this size, so this is a true tie at the fifteenth digit.
        // The next row ends in an odd digit before the half, so the pair tells rounding to even
        // from rounding always up or always down.
        QTest::newRow("tie to even down") << 123456789012344.5;
        QTest::newRow("tie to even up") << 123456789012345.5;
        QTest::newRow("eighth") << 0.125;
        QTest::newRow("amount") << 1234.56;
        QTest::newRow("amount noise") << 81919.0 * 1.25 + 0.005;
        QTest::newRow("seventh") << 1.0 / 7;
        QTest::newRow("pi") << 3.141592653589793;
        QTest::newRow("smallest double") << 4.9e-324;
        QTest::newRow("largest double") << 1.7976931348623157e308;
    }
    // The flag selects the integer path when true and the exact conversion when false. This proves
    // only that the two agree; the expected texts of the other tests pin the digits themselves.
    void quickDigits() {
        QFETCH(double, value);
        QCOMPARE(NumberFormat::significantDigits(value, true), NumberFormat::significantDigits(value, false));
    }
    // Runs 200000 values through both conversions, taking five kinds of value in turn. The seed is
    // fixed, so a failure comes back on the next run.
    void quickDigitsSweep() {
        // Values of every size the integer path takes, and of the shapes sheets hold: whole numbers, short
        // decimals, quotients, and neighbours of powers of ten.
        quint64 state = 0x9E3779B97F4A7C15ull;
        // A xorshift generator. The state must not start at zero, since shifts and exclusive-ors
        // of zero give zero for ever. It is captured by reference so that each call moves it on.
        auto next = [&] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        for (int i = 0; i < 200000; ++i) {
            const quint64 r = next();
            const int scale = int(r % 25) - 9; // 1e-9 to 1e15
            double v = 0;
            switch (i % 5) {
            case 0: // any double of that size
                // The top 53 bits fill a double's precision and give a fraction from 0 up to 1.
                // Adding 0.1 keeps it away from zero: a fraction of 0.5 with scale 3 gives 600.
                v = (double(r >> 11) / double(1ull << 53) + 0.1) * std::pow(10.0, scale);
                break;
            case 1:
                // Below 1e15 every whole number is exact in a double, so the conversion from the
                // integer loses nothing.
                v = double(r % 1000000000000000ull);
                break;
            case 2:
                // At most eight digits with the point moved by 0 to 11 places: 12345678 with a
                // remainder of 2 gives 123456.78.
                v = double(r % 100000000) / std::pow(10.0, double(r % 12));
                break;
            case 3:
                // The divisor runs from 1 to 97, the added 1 ruling out a division by zero.
                // Quotients give long binary fractions, and the multiples of 1.25 add amounts like
                // those of a price column.
                v = double(r % 65536) / double(r % 97 + 1) + double(r % 1000) * 1.25;
                break;
            default:
                // The low bit of r chooses the neighbour just below or just above the power of
                // ten.
                v = std::nextafter(std::pow(10.0, scale), (r & 1) ? 0.0 : 1e300);
                break;
            }
            // The remainders in cases 1 to 3 can be zero, and zero has no leading digit to
            // compare.
            if (!(v > 0)) continue;
            const auto quick = NumberFormat::significantDigits(v, true);
            const auto exact = NumberFormat::significantDigits(v, false);
            // Compares the digits and the exponent together. QFAIL leaves the function at the
            // first mismatch, and the 17 digits in its message are enough to rebuild the very same
            // double.
            if (quick != exact)
                QFAIL(qPrintable(QStringLiteral("%1: %2e%3 instead of %4e%5")
                                     .arg(v, 0, 'g', 17)
                                     .arg(QString::fromStdString(quick.first))
                                     .arg(quick.second)
                                     .arg(QString::fromStdString(exact.first))
                                     .arg(exact.second)));
        }
    }

    void numbers_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Halves go away from zero on both sides, not to the even neighbour, which would be 2 for
        // this row and -2 for the next.
        QTest::newRow("0 rounds half away from zero") << "0" << 2.5 << "3";
        QTest::newRow("0 negative") << "0" << -2.5 << "-3";
        // The double nearest to 2.675 lies slightly below it, so rounding the binary value would
        // give 2.67. The expected 2.68 needs rounding on the decimal digits.
        QTest::newRow("0.00 decimal rounding") << "0.00" << 2.675 << "2.68";
        QTest::newRow("0.00 pads") << "0.00" << 1234.5 << "1234.50";
        QTest::newRow("thousands") << "#,##0" << 1234567.0 << "1,234,567";
        QTest::newRow("thousands rounding") << "#,##0" << 1234.5 << "1,235";
        QTest::newRow("thousands decimals negative") << "#,##0.00" << -1234.567 << "-1,234.57";
        QTest::newRow("thousands zero") << "#,##0" << 0.0 << "0";
        // A # shows no digit for a leading zero, so zero leaves an empty text. The 0 in the row
        // above forces one digit.
        QTest::newRow("hashes zero") << "#,###" << 0.0 << "";
        QTest::newRow("no integer digit") << "#.##" << 0.5 << ".5";
        QTest::newRow("optional decimals") << "0.0#" << 1.234 << "1.23";
        QTest::newRow("optional decimal dropped") << "0.0#" << 1.2 << "1.2";
        // An unused ? becomes a space, which keeps decimal points aligned, where # leaves nothing
        // and 0 writes a zero.
        QTest::newRow("question marks") << "0.0?" << 1.2 << "1.2 ";
        QTest::newRow("leading zeros") << "000000" << 42.0 << "000042";
        QTest::newRow("more digits than placeholders") << "00" << 12345.0 << "12345";
        QTest::newRow("percent") << "0%" << 0.256 << "26%";
        QTest::newRow("percent decimals") << "0.00%" << 0.125 << "12.50%";
        QTest::newRow("scientific") << "0.00E+00" << 12345.0 << "1.23E+04";
        QTest::newRow("scientific small") << "0.00E+00" << 0.000123 << "1.23E-04";
        QTest::newRow("scientific minus sign only") << "0.0E-0" << 12345.0 << "1.2E4";
        // 9.9999 rounds to 10.0 at one decimal, so the mantissa has to be scaled back to 1.0 and
        // the exponent raised from 4 to 5.
        QTest::newRow("scientific carries") << "0.0E+00" << 99999.0 << "1.0E+05";
        // Three integer placeholders make the exponent a multiple of three: 12345 is written as
        // 12.3 times 10 to the 3, not 1.2 times 10 to the 4.
        QTest::newRow("engineering") << "##0.0E+0" << 12345.0 << "12.3E+3";
        QTest::newRow("engineering small") << "##0.0E+0" << 0.00123 << "1.2E-3";
        // Each comma after the last digit placeholder divides by a thousand. Here 12345 becomes
        // 12.345 and shows as 12.3; two commas below turn 1234567890 into 1234.56789, shown as
        // 1,235.
        QTest::newRow("scaled by thousand") << "0.0," << 12345.0 << "12.3";
        QTest::newRow("scaled by million") << "#,##0,," << 1234567890.0 << "1,235";
        // Digits fill the placeholders from the right, and literals between them stay in place.
        QTest::newRow("phone with literal text")
            << "\"Tel: \"000 000 00 00" << 5321234567.0 << "Tel: 532 123 45 67";
        QTest::newRow("dashes between digits") << "000-000-0000" << 5551234567.0 << "555-123-4567";
        QTest::newRow("unit after") << "0\" adet\"" << 12.0 << "12 adet";
        QTest::newRow("escaped character") << "\\$#,##0" << 5.0 << "$5";
        // With a single section the sign is added automatically, and it goes before the literal,
        // not between the literal and the digits.
        QTest::newRow("minus before literal") << "\\$#,##0" << -5.0 << "-$5";
        QTest::newRow("currency bracket") << "[$TL-41F] #,##0" << 5.0 << "TL 5";
        // The second section receives the value without its sign, so the minus in the text comes
        // from the code itself. The "0;(0)" row shows the same without one.
        QTest::newRow("colours ignored") << "[Red]0.00;[Blue]-0.00" << -1.5 << "-1.50";
        QTest::newRow("negative section without sign") << "0;(0)" << -5.0 << "(5)";
        QTest::newRow("zero section") << "0;-0;\"sıfır\"" << 0.0 << "sıfır";
        QTest::newRow("empty zero section") << "0;-0;;@" << 0.0 << "";
        QTest::newRow("empty negative section") << "0.00;;" << -1.0 << "";
        // An underscore reserves the width of the next character, written here as one space, so
        // positive amounts line up with negative ones in parentheses.
        QTest::newRow("padding for parentheses") << "#,##0.00_);(#,##0.00)" << 5.0 << "5.00 ";
        QTest::newRow("parentheses") << "#,##0.00_);(#,##0.00)" << -5.0 << "(5.00)";
        QTest::newRow("fill ignored") << "* #,##0" << 5.0 << "5";
        QTest::newRow("general inside a code") << "General\" kg\"" << 2.5 << "2.5 kg";
        // A condition replaces the usual split by sign: 1234567 is within the limit and takes the
        // first section, while 5551234567 falls through to the second.
        QTest::newRow("condition first section")
            << "[<=9999999]###-####;(###) ###-####" << 1234567.0 << "123-4567";
        QTest::newRow("condition second section")
            << "[<=9999999]###-####;(###) ###-####" << 5551234567.0 << "(555) 123-4567";
        QTest::newRow("fraction") << "# ?/?" << 1.25 << "1 1/4";
        QTest::newRow("fraction two digits") << "# ?\?/?\?" << 2.5 << "2  1/2 ";
        QTest::newRow("fraction best approximation") << "# ?/?" << 0.3333 << " 1/3";
        // The closest fraction with up to three digits in the denominator is taken: 355/113, less
        // the whole 3, leaves 16/113.
        QTest::newRow("fraction three digits") << "# ?\?\?/?\?\?" << 3.14159265 << "3  16/113";
        // A whole number leaves the fraction blank but keeps its width: one space for the literal
        // and three for the numerator, slash and denominator.
        QTest::newRow("fraction whole") << "# ?/?" << 3.0 << "3    ";
        // The denominator is fixed, so only the numerator is rounded: 0.3 times 4 is 1.2, shown as
        // 1.
        QTest::newRow("fixed denominator") << "# ?/4" << 1.3 << "1 1/4";
        // Without an integer placeholder the whole part goes into the numerator.
        QTest::newRow("improper fraction") << "?/?" << 1.5 << "3/2";
        QTest::newRow("text format shows numbers as General") << "@" << 5.5 << "5.5";
    }
    void numbers() {
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat(code).format(value, DisplayLocale::english()), text);
    }

    void dates_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("dates1904");
        QTest::addColumn<QString>("text");
        QTest::newRow("day.month.year") << "dd.mm.yyyy" << kLeapDay2024 << false << "29.02.2024";
        QTest::newRow("first day") << "m/d/yyyy" << 1.0 << false << "1/1/1900";
        QTest::newRow("day zero") << "m/d/yyyy" << 0.0 << false << "1/0/1900";
        // The 1900 system counts a 29 February 1900 that never existed, and serial 60 must show
        // it. Real dates line up with their serials from 61 on.
        QTest::newRow("29 February 1900") << "m/d/yyyy" << 60.0 << false << "2/29/1900";
        QTest::newRow("1 March 1900") << "m/d/yyyy" << 61.0 << false << "3/1/1900";
        // 1 January 1900 was really a Monday. Because of the extra day in February, weekdays
        // before 1 March 1900 come out one day early.
        QTest::newRow("weekday of day 1") << "dddd" << 1.0 << false << "Sunday";
        QTest::newRow("weekday of 1 March 1900") << "ddd" << 61.0 << false << "Thu";
        QTest::newRow("weekday of 2024 leap day") << "dddd" << kLeapDay2024 << false << "Thursday";
        QTest::newRow("month names") << "d mmmm yyyy" << kLeapDay2024 << false << "29 February 2024";
        QTest::newRow("month abbreviation") << "d-mmm-yy" << kLeapDay2024 << false << "29-Feb-24";
        QTest::newRow("month letter") << "mmmmm" << kLeapDay2024 << false << "F";
        QTest::newRow("m alone is the month") << "m" << kLeapDay2024 << false << "2";
        // The meaning of m depends on its neighbours: minutes after an hour or before seconds,
        // otherwise the month.
        QTest::newRow("m after h is minutes") << "h:m" << 0.5 + 5.0 / 1440 << false << "12:5";
        QTest::newRow("mm before ss is minutes") << "mm:ss" << 0.5 + 5.0 / 1440 << false << "05:00";
        QTest::newRow("time") << "h:mm:ss" << (13 * 3600 + 45 * 60 + 30) / 86400.0 << false << "13:45:30";
        // The 30 seconds are cut off, since a clock without seconds must not run ahead.
        QTest::newRow("minutes not rounded up")
            << "h:mm" << (13 * 3600 + 45 * 60 + 30) / 86400.0 << false << "13:45";
        // The 59.6 seconds round to 60, and the carry has to pass through the minutes to give
        // 10:30:00, never 10:29:60.
        QTest::newRow("seconds rounded")
            << "h:mm:ss" << (10 * 3600 + 29 * 60 + 59.6) / 86400.0 << false << "10:30:00";
        QTest::newRow("afternoon") << "h:mm AM/PM" << 0.75 << false << "6:00 PM";
        QTest::newRow("midnight") << "h:mm AM/PM" << 0.0 << false << "12:00 AM";
        QTest::newRow("A/P") << "h A/P" << 0.75 << false << "6 P";
        QTest::newRow("a/p") << "h a/p" << 0.25 << false << "6 a";
        // Brackets turn off the wrap at 24 hours or 60 minutes, so a day and a half is 36 hours.
        QTest::newRow("elapsed hours") << "[h]:mm:ss" << 1.5 << false << "36:00:00";
        QTest::newRow("elapsed minutes") << "[mm]:ss" << 1.0 / 48 << false << "30:00";
        QTest::newRow("elapsed seconds") << "[ss]" << 1.0 / 1440 << false << "60";
        QTest::newRow("tenths of a second") << "mm:ss.0" << 1.5 / 86400 << false << "00:01.5";
        QTest::newRow("date and time")
            << "yyyy-mm-dd hh:mm:ss" << kLeapDay2024 + 0.75 << false << "2024-02-29 18:00:00";
        QTest::newRow("quoted text in a date")
            << "d \"of\" mmmm" << kLeapDay2024 << false << "29 of February";
        QTest::newRow("negative date") << "dd.mm.yyyy" << -1.0 << false << "########";
        // One day past 31 December 9999. Values outside the calendar, like the negative one above,
        // give hashes instead of a wrong date.
        QTest::newRow("after 9999") << "dd.mm.yyyy" << 2958466.0 << false << "########";
        QTest::newRow("1904 day zero") << "yyyy-mm-dd" << 0.0 << true << "1904-01-01";
        QTest::newRow("1904 leap day") << "yyyy-mm-dd" << kLeapDay2024 - 1462 << true << "2024-02-29";
        // The 1904 system starts on a real Friday and lies after the false leap day, so its
        // weekdays need no correction.
        QTest::newRow("1904 weekday") << "dddd" << 0.0 << true << "Friday";
    }
    void dates() {
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(bool, dates1904);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat(code).format(value, DisplayLocale::english(), dates1904), text);
    }

    void builtIn_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << 1234.5 << "1234.5";
        QTest::newRow("1") << 1 << 1234.5 << "1235";
        QTest::newRow("2") << 2 << 1234.5 << "1234.50";
        QTest::newRow("3") << 3 << 1234.5 << "1,235";
        QTest::newRow("4") << 4 << 1234.5 << "1,234.50";
        QTest::newRow("5") << 5 << -1234.5 << "($1,235)";
        QTest::newRow("7") << 7 << 1234.5 << "$1,234.50 ";
        QTest::newRow("9") << 9 << 0.5 << "50%";
        QTest::newRow("10") << 10 << 0.125 << "12.50%";
        QTest::newRow("11") << 11 << 1234.5 << "1.23E+03";
        QTest::newRow("12") << 12 << 1.5 << "1 1/2";
        // Index 14 has no fixed code: it follows the short date of the locale passed to
        // builtInCode.
        QTest::newRow("14") << 14 << kLeapDay2024 << "2/29/2024";
        QTest::newRow("15") << 15 << kLeapDay2024 << "29-Feb-24";
        QTest::newRow("16") << 16 << kLeapDay2024 << "29-Feb";
        QTest::newRow("17") << 17 << kLeapDay2024 << "Feb-24";
        QTest::newRow("18") << 18 << 0.75 << "6:00 PM";
        QTest::newRow("19") << 19 << 0.75 << "6:00:00 PM";
        QTest::newRow("20") << 20 << 0.75 << "18:00";
        QTest::newRow("21") << 21 << 0.75 << "18:00:00";
        QTest::newRow("22") << 22 << kLeapDay2024 + 0.75 << "2/29/2024 18:00";
        // An index with no format of its own falls back to General.
        QTest::newRow("23 (none) is General") << 23 << 1234.5 << "1234.5";
        QTest::newRow("37") << 37 << -1234.0 << "(1,234)";
        QTest::newRow("38") << 38 << 1234.0 << "1,234 ";
        QTest::newRow("39") << 39 << 1234.0 << "1,234.00 ";
        QTest::newRow("41") << 41 << 1234.0 << " 1,234 ";
        QTest::newRow("41 zero") << 41 << 0.0 << " - ";
        QTest::newRow("43 negative") << 43 << -1234.0 << " (1,234.00)";
        // The accounting format replaces zero by a dash; the ? placeholders and the reserved
        // parenthesis width become the spaces after it.
        QTest::newRow("44 zero") << 44 << 0.0 << " $-   ";
        QTest::newRow("45") << 45 << 90.0 / 86400 << "01:30";
        QTest::newRow("46") << 46 << 1.5 << "36:00:00";
        QTest::newRow("47") << 47 << 90.5 / 86400 << "01:30.5";
        QTest::newRow("48") << 48 << 12345.0 << "12.3E+3";
        QTest::newRow("49") << 49 << 5.0 << "5";
    }
    void builtIn() {
        QFETCH(int, index);
        QFETCH(double, value);
        QFETCH(QString, text);
        const DisplayLocale l = DisplayLocale::english();
        // The same locale goes to both calls, since one chooses the code and the other the
        // separators and names.
        QCOMPARE(NumberFormat(NumberFormat::builtInCode(index, l)).format(value, l), text);
    }

    void texts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("General") << "General"
                                 << "abc";
        QTest::newRow("number format") << "0.00"
                                       << "abc";
        QTest::newRow("text format") << "@"
                                     << "abc";
        QTest::newRow("text section") << "0;-0;0;\"[\"@\"]\""
                                      << "[abc]";
        // A lone section containing @ serves as the text section, whereas "0.00" above leaves text
        // unchanged.
        QTest::newRow("single section with @") << "\"Ad: \"@"
                                               << "Ad: abc";
        QTest::newRow("accounting") << NumberFormat::builtInCode(41, DisplayLocale::english()) << " abc ";
    }
    void texts() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat(code).formatText(QStringLiteral("abc")), text);
    }

    void userLocale_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Codes are written with a point for decimals and a comma for groups in every locale. Only
        // the output changes, so "#,##0.00" gives 1.234.567,89 below.
        QTest::newRow("General") << "General" << 3.25 << "3,25";
        QTest::newRow("General scientific") << "General" << 905321234567.0 << "9,05321E+11";
        QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1.234.567,89";
        QTest::newRow("percent") << "0.0%" << 0.125 << "12,5%";
        QTest::newRow("short date") << NumberFormat::builtInCode(14, turkish()) << kLeapDay2024
                                    << "29.02.2024";
        QTest::newRow("afternoon") << "h:mm AM/PM" << 0.75 << "6:00 ÖS";
        QTest::newRow("tenths") << "ss.0" << 1.5 / 86400 << "01,5";
    }
    void userLocale() {
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat(code).format(value, turkish()), text);
    }

    // A locale tag chooses the language of month and day names and of AM/PM, whatever the user's locale;
    // without one they follow the user's.
    void localeTags_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("turkishUser");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const double monday = 45306; // 15 January 2024
        QTest::newRow("Turkish names for an English user")
            << "[$-41F]d mmmm yyyy dddd" << false << monday << "15 Ocak 2024 Pazartesi";
        // Adding 35 days gives 19 February, again a Monday, so the day name stays comparable while
        // the month changes.
        QTest::newRow("Turkish abbreviations") << "[$-41F]d mmm ddd" << false << monday + 35 << "19 Şub Pzt";
        QTest::newRow("English names for a Turkish user")
            << "[$-409]d mmmm yyyy dddd" << true << monday << "15 January 2024 Monday";
        QTest::newRow("Turkish AM/PM") << "[$-41F]h:mm AM/PM" << false << 0.75 << "6:00 ÖS";
        QTest::newRow("English AM/PM for a Turkish user") << "[$-409]h:mm AM/PM" << true << 0.25 << "6:00 AM";
        // One bracket does two jobs: the part before the hyphen is printed, and the tag after it
        // sets the language.
        QTest::newRow("currency with a tag") << "[$TL-41F] mmmm" << false << monday << "TL Ocak";
        // Only the low 16 bits, 041F, name the language and country, so the higher digit must not
        // hide them.
        QTest::newRow("calendar bits above the language") << "[$-1041F]mmmm" << false << monday << "Ocak";
        // The low ten bits hold the language alone. 101F and 041F share 01F there, so an unlisted
        // country still finds Turkish.
        QTest::newRow("another country of a known language")
            << "[$-101F]mmmm" << false << monday << "Ocak";
        QTest::newRow("unknown tag: the user's names") << "[$-7F]mmmm" << true << monday << "Ocak";
        QTest::newRow("no tag: the user's names") << "mmmm dddd" << true << monday << "Ocak Pazartesi";
    }
    void localeTags() {
        QFETCH(QString, code);
        QFETCH(bool, turkishUser);
        QFETCH(double, value);
        QFETCH(QString, text);
        const DisplayLocale user = turkishUser ? DisplayLocale::fromLocale(QLocale(QLocale::Turkish, QLocale::Turkey))
                                               : DisplayLocale::english();
        QCOMPARE(NumberFormat(code).format(value, user), text);
    }

    void localeFromSystemSettings() {
        const DisplayLocale l = DisplayLocale::fromLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        QCOMPARE(l.decimalPoint, QChar(u','));
        QCOMPARE(l.groupSeparator, QChar(u'.'));
        QCOMPARE(l.monthNames.value(0), QStringLiteral("Ocak"));
        // The day list begins with Sunday, the month list with January.
        QCOMPARE(l.dayNames.value(0), QStringLiteral("Pazar"));
        QCOMPARE(NumberFormat(NumberFormat::builtInCode(14, l)).format(kLeapDay2024, l),
                 QStringLiteral("29.02.2024"));
        QCOMPARE(NumberFormat(QStringLiteral("dddd d mmmm")).format(kLeapDay2024, l),
                 QStringLiteral("Perşembe 29 Şubat"));
        // As Windows has it: four-digit years in the short date.
        const DisplayLocale us = DisplayLocale::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // QLocale writes the month as a capital M, while number format codes use a small m, so the
        // pattern needs converting as well as the longer year.
        QCOMPARE(us.shortDate, QStringLiteral("m/d/yyyy"));
    }

    // Unfinished brackets, quotes, escapes and fractions, and more placeholders than a double has
    // digits. No text is expected; a row passes if parsing and formatting return.
    void oddCodesNeverFail_data() {
        QTest::addColumn<QString>("code");
        for (const char* c : {"",
                              ";",
                              ";;;;;",
                              "[",
                              "\"",
                              "\\",
                              "_",
                              "*",
                              "0/",
                              "/0",
                              "E+",
                              "0E+",
                              ".",
                              ",",
                              "%%%",
                              "[h",
                              "[>",
                              "[<=abc]0",
                              "#,##0.00_);[Red](#,##0.00",
                              "0000000000000000000000.0000",
                              "0.000000000000000000000000000000",
                              "?/??????",
                              "# ?/??????"}) {
            QTest::newRow(c[0] ? c : "(empty)") << QString::fromLatin1(c);
        }
    }
    void oddCodesNeverFail() {
        QFETCH(QString, code);
        const NumberFormat f(code);
        // The set covers zero, both signs, and sizes so extreme that writing out the digits or
        // searching for a fraction could overflow.
        for (double v : {0.0, 1.0, -1.0, 0.5, 1e300, -1e-300, 123456.789, 1.44217408211856e14})
            f.format(v, DisplayLocale::english());
        f.formatText(QStringLiteral("x"));
    }

    void columnWidths_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("digit");
        QTest::newRow("Arial 10") << "Arial" << 10.0 << 7;
        QTest::newRow("Liberation Sans 10") << "Liberation Sans" << 10.0 << 7;
        QTest::newRow("Calibri 11") << "Calibri" << 11.0 << 7;
        QTest::newRow("Arial 12") << "Arial" << 12.0 << 9;
        QTest::newRow("Times New Roman 12") << "Times New Roman" << 12.0 << 8;
        QTest::newRow("Courier New 10") << "Courier New" << 10.0 << 8;
        // A font that is not known still has to yield a usable width, the same 7 pixels as Arial
        // 10.
        QTest::newRow("unknown font") << "Nonesuch" << 10.0 << 7;
    }
    void columnWidths() {
        QFETCH(QString, font);
        QFETCH(double, points);
        QFETCH(int, digit);
        QCOMPARE(column_width::maxDigitWidth(font, points), digit);
    }

    void columnPixels() {
        // Excel's own default 8.43 columns are 64 pixels, saved as 2340/256 digits with the padding.
        QCOMPARE(column_width::pixelsFromUnits(2340, 7), 64);
        // Units are 1/256 of a digit width: 20 digits of 7 pixels make 140. In the row above 2340
        // units come to 63.98 pixels and must round to 64, not be cut to 63.
        QCOMPARE(column_width::pixelsFromUnits(20 * 256, 7), 140);
        QCOMPARE(column_width::pixelsFromUnits(0, 7), 0);
        // A default width counts digits without padding, so the result exceeds 8 times 7, which is
        // 56. The three expected widths are all multiples of eight.
        QCOMPARE(column_width::pixelsFromDefault(8, 7), 64);
        QCOMPARE(column_width::pixelsFromDefault(10, 7), 80);
        QCOMPARE(column_width::pixelsFromDefault(8, 8), 72);
    }
};

// Runs with a core application only, so the column widths must be found without a display or Qt's
// GUI fonts.
QTEST_GUILESS_MAIN(NumberFormatTest)
#include "number_format_test.moc"
