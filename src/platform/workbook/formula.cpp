// The formula evaluator: a stack machine over the parsed tokens, with Excel's conversions between numbers,
// texts and booleans and its error propagation. Anything it does not know makes the result Unsupported.
#include "platform/workbook/formula.h"

#include "platform/workbook/number_format.h"

#include <QDate>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <optional>
#include <vector>

namespace platform::formula {

namespace {

// The limit is measured in UTF-16 units, because it is compared with QString::size(). A longer
// result becomes #VALUE! where textTooLong is consulted, rather than being cut.
constexpr int kMaxText = 32767; // Excel's longest text
// The loop in run() tests the depth before each token, so a token list that only pushes operands
// ends as Unsupported instead of growing the stack without bound.
constexpr qsizetype kMaxStack = 4096;

// Assembled byte by byte, so the pointer needs no alignment and the host's byte order does not
// matter. The caller must have checked that two bytes are there.
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// A reference or a value on the evaluation stack.
struct Operand {
    // Val holds its result in v. Area is a rectangle of cells that has not been read yet, and a
    // lone cell is an Area whose corners coincide. Missing is an argument slot left empty, kept
    // apart from a blank value so that IF, CHOOSE and AND can treat it in their own way.
    enum Kind : uint8_t { Val, Area, Missing };
    Kind kind = Val;
    Value v;
    // Meaningful for an Area only, with both corners inclusive. area() orders them so that r1 <=
    // r2 and c1 <= c2, which the range tests in deref() rely on.
    int sheet = 0, r1 = 0, c1 = 0, r2 = 0, c2 = 0;

    static Operand value(Value v) {
        Operand o;
        o.v = std::move(v);
        return o;
    }
    // Also false for values and missing arguments, so a true result means the operand really is a
    // reference to one cell.
    bool single() const { return kind == Area && r1 == r2 && c1 == c2; }
};

// Only U+0020 counts. A no-break space or a tab stays in the text and makes parseNumber refuse it,
// unless the locale uses that character as a separator.
bool isSpace(QChar c) {
    return c == u' ';
}

QString trimSpaces(const QString& s) {
    int a = 0, b = int(s.size());
    while (a < b && isSpace(s[a]))
        ++a;
    while (b > a && isSpace(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

// A text as a number the way Excel reads one typed into a cell: blanks around it, a sign, group separators,
// the decimal separator, an exponent and a percent sign.
bool parseNumber(const QString& text, const DisplayLocale& locale, double& out) {
    // The text is rewritten into a plain ASCII form that std::from_chars accepts, and percent
    // signs are counted on the side. With '.' and ',' as separators, " 1,234.5% " becomes "1234.5"
    // with one percent sign and gives 12.345. On failure out is left untouched, so callers must
    // test the result before using it.
    const QString s = trimSpaces(text);
    std::string buf;
    buf.reserve(size_t(s.size()));
    int i = 0;
    const int n = int(s.size());
    if (i < n && (s[i] == u'+' || s[i] == u'-')) buf.push_back(char(s[i++].unicode()));
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            buf.push_back(char(c.unicode()));
            digits = true;
        } else if (c == locale.decimalPoint && !point) {
            buf.push_back('.');
            // A second decimal separator no longer matches this branch, so it ends the digits and
            // the text is refused at the end as having characters left over.
            point = true;
        } else if (c == locale.groupSeparator && !point && digits && i + 1 < n && s[i + 1].isDigit()) {
            // A group separator is dropped when a digit stands before it somewhere and directly
            // after it, and no decimal point has been seen. The size of the groups is not checked,
            // so "1,2" reads as 12, while "1," is refused.
            continue;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        std::string exp = "e";
        if (j < n && (s[j] == u'+' || s[j] == u'-')) exp.push_back(char(s[j++].unicode()));
        const int start = j;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128)
            exp.push_back(char(s[j++].unicode()));
        // An exponent letter must be followed by at least one digit: "1e" and "1e+" are texts, not
        // the number 1.
        if (j == start) return false;
        buf += exp;
        i = j;
    }
    int percent = 0;
    while (i < n && s[i] == u'%') {
        ++percent;
        ++i;
    }
    while (i < n && isSpace(s[i]))
        ++i;
    // Everything must have been consumed. "12 kg" stops at the k and is refused rather than read
    // as 12.
    if (i != n) return false;
    const char* b = buf.data();
    // std::from_chars takes a leading minus but not a leading plus, so the plus is stepped over.
    // The buffer holds at least one digit here, so reading its first character is valid.
    if (*b == '+') ++b;
    double d = 0;
    const auto r = std::from_chars(b, buf.data() + buf.size(), d);
    // A number too large for a double is reported by from_chars as an error, so "1e999" is not a
    // number here, and the result handed out is finite.
    if (r.ec != std::errc() || r.ptr != buf.data() + buf.size() || !std::isfinite(d)) return false;
    // Each sign divides once more: "50%%" gives 0.005.
    for (int k = 0; k < percent; ++k)
        d /= 100;
    out = d;
    return true;
}

// Excel's numbers have 15 significant digits: the digits (no trailing zeros) and the power of ten of the
// first one.
struct Digits {
    // digitsOf writes at most 15 characters here, one before the point and 14 after it. There is
    // no terminating zero, so readers must go by count.
    char d[24];
    int count = 0;
    int exponent = 0;
};

// Splits the magnitude of v; the sign is dropped and callers put it back themselves. 1234.5 prints
// as 1.23450000000000e+03 and gives the digits 12345 with exponent 3. The value must be finite,
// since an infinity has no exponent part to parse. 0.1 + 0.2 comes out as the single digit 3 with
// exponent -1, which hides the binary residue.
Digits digitsOf(double v) {
    Digits out;
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const char* p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') out.d[out.count++] = *p;
    // p stands on the 'e'. from_chars does not accept a plus sign, so "e+03" is parsed from the 0,
    // while "e-03" is parsed from its minus.
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, out.exponent);
    // One digit is kept whatever its value, so count is at least 1 and d[0] can be read without a
    // test.
    while (out.count > 1 && out.d[out.count - 1] == '0')
        --out.count;
    return out;
}

enum class Rounding { Half, Up, Down };

// Rounds to `places` decimals (negative: to tens, hundreds, ...) on the 15 digits Excel keeps.
double roundDecimal(double v, int places, Rounding mode) {
    if (v == 0 || !std::isfinite(v)) return v;
    const Digits g = digitsOf(v);
    const int keep = g.exponent + 1 + places; // digits kept before the cut
    // Nothing significant lies beyond the cut, so the value is returned exactly as it came. This
    // also guarantees below that keep is less than count, hence at most 14 digits, which fit a
    // long long.
    if (keep >= g.count) return v;
    bool up = false;
    long long kept = 0;
    // With keep at 0 the cut falls just before the first digit: 7 rounded to tens keeps nothing,
    // sees the 7, becomes 1 and is scaled to 10.
    if (keep >= 0) {
        for (int i = 0; i < keep; ++i)
            kept = kept * 10 + (g.d[i] - '0');
        if (mode == Rounding::Half)
            up = keep < g.count && g.d[keep] >= '5';
        else if (mode == Rounding::Up)
            up = true; // some digit after the cut is not zero, or keep would have reached count
    } else {
        // The cut lies at least one place above the first digit, so the value is below a tenth of
        // the rounding unit. Half and Down give zero and Up gives one whole unit: 4 rounded up to
        // thousands has keep -2 and becomes "1e3".
        up = mode == Rounding::Up;
    }
    if (up) ++kept;
    // The kept digits count units of ten to the power of -places. 1234 at places -2 keeps 12, and
    // "12e2" gives 1200. Reading the text back yields the double nearest to the decimal result.
    const int scale = -places;
    char buf[48];
    auto r = std::to_chars(buf, buf + 30, kept);
    *r.ptr++ = 'e';
    r = std::to_chars(r.ptr, buf + sizeof buf, scale);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return v < 0 ? -d : d;
}

bool textTooLong(qsizetype n) {
    return n > kMaxText;
}


// Civil date of a serial day; day 0 is "0 January 1900", and 1900 has its 29 February, as in Excel.
bool dateOfSerial(double serial, bool dates1904, int& y, int& m, int& d) {
    // Written as a negated comparison so that NaN is refused too. The upper bound is one past the
    // largest serial that date() returns.
    if (!(serial >= 0) || serial >= 2958466) return false;
    const qint64 s = qint64(std::floor(serial));
    if (dates1904) {
        const QDate q = QDate(1904, 1, 1).addDays(s);
        y = q.year(), m = q.month(), d = q.day();
        return true;
    }
    // Plain date arithmetic would give 31 December 1899 here, while DAY of 0 has to be 0.
    if (s == 0) {
        y = 1900, m = 1, d = 0;
        return true;
    }
    // QDate has no such day, so the parts are set by hand.
    if (s == 60) {
        y = 1900, m = 2, d = 29;
        return true;
    }
    // Serials after 60 are one ahead of the real calendar because of the extra day. 59 gives 28
    // February 1900, and 61 is taken as 60 days after 31 December 1899, which is 1 March.
    const QDate q = QDate(1899, 12, 31).addDays(s < 60 ? s : s - 1);
    y = q.year(), m = q.month(), d = q.day();
    return true;
}

// Evaluates one formula. run() reads the tokens in postfix order: operands are pushed, and
// operators and functions replace their arguments on the stack by one result. References stay
// unread as areas until deref(), aggregate() or logical() asks Cells for them, so functions can
// tell a reference from a value. Excel errors travel as ordinary values; Unsupported means that no
// result can be vouched for and it ends the evaluation or passes through to the end.
class Evaluator {
  public:
    // The token bytes, the cells and the locale are held by pointer or reference and not copied,
    // so they must outlive the evaluator. settings.locale must not be null.
    Evaluator(const uint8_t* tokens, size_t size, const Position& at, bool shared, Cells& cells,
              const Settings& settings)
        : t_(tokens), size_(size), at_(at), shared_(shared), cells_(cells), locale_(*settings.locale),
          dates1904_(settings.dates1904) {}

    Value run() {
        size_t pos = 0;
        while (pos < size_) {
            // Each token is paid for from the allowance kept by Cells. When it runs out the result
            // is Unsupported, so a costly formula gives up rather than showing a partial value.
            if (!cells_.charge(1) || stack_.size() > kMaxStack) return Value::unsupported();
            const uint8_t token = t_[pos++];
            // Tokens from 0x20 up come in several classes that differ in the upper bits. They are
            // folded onto one code: 0x44 and 0x64 both become 0x24, a cell. Tokens below 0x20 have
            // no class and are used as they are.
            const uint8_t base = token < 0x20 ? token : uint8_t((token & 0x1F) | 0x20);
            // Tells whether n more bytes lie after the current position. It must be asked before
            // any operand byte is read, because the token list may be cut short.
            auto need = [&](size_t n) { return pos + n <= size_; };
            switch (base) {
            case 0x03: // + - * / ^ & < <= = >= > <>
            case 0x04:
            case 0x05:
            case 0x06:
            case 0x07:
            case 0x08:
            case 0x09:
            case 0x0A:
            case 0x0B:
            case 0x0C:
            case 0x0D:
            case 0x0E:
                if (stack_.size() < 2) return Value::unsupported();
                binary(base);
                break;
            case 0x12: // unary plus: the operand as it is
                if (stack_.empty()) return Value::unsupported();
                break;
            case 0x13: { // unary minus
                if (stack_.empty()) return Value::unsupported();
                // number() turns a text such as "5" into 5 first, and an error passes through with
                // no sign change.
                Value v = number(deref(stack_.back()));
                if (v.type == Value::Number) v.number = -v.number;
                stack_.back() = Operand::value(v);
                break;
            }
            case 0x14: { // percent
                if (stack_.empty()) return Value::unsupported();
                Value v = number(deref(stack_.back()));
                if (v.type == Value::Number) v.number /= 100;
                stack_.back() = Operand::value(v);
                break;
            }
            case 0x15: // parentheses
                if (stack_.empty()) return Value::unsupported();
                break;
            case 0x16: { // a missing argument
                Operand o;
                o.kind = Operand::Missing;
                // Kept on the stack as a placeholder so that the argument count of the function
                // that follows still matches.
                stack_.push_back(std::move(o));
                break;
            }
            case 0x17: { // a text
                if (!need(2)) return Value::unsupported();
                const int cch = t_[pos];
                // The second header byte tells whether characters take two bytes or one. One-byte
                // characters are the code points U+0000 to U+00FF.
                const bool high = t_[pos + 1] & 0x01;
                pos += 2;
                const size_t bytes = size_t(cch) * (high ? 2 : 1);
                if (!need(bytes)) return Value::unsupported();
                // A column of formulas repeats the same literal ("" or " " between names): the last one
                // decoded is shared rather than made again for every cell.
                thread_local QByteArray lastLiteral;
                // One cache per thread, so evaluators on different threads do not race for it.
                thread_local QString lastText;
                // The comparison starts at the two header bytes, so length and character width are
                // part of the key. Without them, two one-byte characters and one two-byte
                // character with the same bytes would be confused.
                const char* raw = reinterpret_cast<const char*>(t_ + pos - 2);
                // The stored literal starts out with size 0 while a key has at least 2 bytes, so
                // the first literal is decoded in any case, even an empty one.
                if (lastLiteral.size() != qsizetype(bytes + 2) ||
                    std::memcmp(lastLiteral.constData(), raw, bytes + 2) != 0) {
                    QString s(cch, Qt::Uninitialized);
                    QChar* out = s.data();
                    for (int i = 0; i < cch; ++i)
                        out[i] = high ? QChar(le16(t_ + pos + 2 * i)) : QChar(t_[pos + i]);
                    lastLiteral = QByteArray(raw, qsizetype(bytes + 2));
                    lastText = s;
                }
                pos += bytes;
                Operand& o = stack_.emplace_back();
                o.v.type = Value::Text;
                o.v.text = lastText;
                break;
            }
            case 0x19: { // attributes
                if (!need(3)) return Value::unsupported();
                const uint8_t flags = t_[pos];
                const uint16_t data = le16(t_ + pos + 1);
                pos += 3;
                // A stored token list with this flag is not evaluated at all, since its value may
                // change without any cell changing.
                if (flags & 0x01) return Value::unsupported(); // volatile: recalculated on every opening
                if (flags & 0x04) {                              // choose: a jump table follows
                    if (!need((size_t(data) + 1) * 2)) return Value::unsupported();
                    // The table has one 16-bit entry more than the count says: a count of 3 means
                    // 8 bytes to step over. Leaving them would make the loop read offsets as
                    // tokens.
                    pos += (size_t(data) + 1) * 2;
                }
                if (flags & 0x10) { // SUM of one argument
                    if (stack_.empty()) return Value::unsupported();
                    // The operand is moved out before its slot is overwritten. It is handed over
                    // unread, so a whole area is summed instead of being reduced to one cell.
                    std::vector<Operand> args{std::move(stack_.back())};
                    stack_.back() = Operand::value(aggregate(4, args));
                }
                // IF and the skips after each branch: every branch is evaluated and the function picks
                // one, so that the jumps need not be followed. Spaces show nothing.
                break;
            }
            case 0x1C: // an error
                if (!need(1)) return Value::unsupported();
                stack_.push_back(Operand::value(Value::err(t_[pos++])));
                break;
            case 0x1D: // a boolean
                if (!need(1)) return Value::unsupported();
                stack_.push_back(Operand::value(Value::boolean(t_[pos++] != 0)));
                break;
            case 0x1E: // an integer
                if (!need(2)) return Value::unsupported();
                // The integer is unsigned, 0 to 65535; a negative constant arrives as a positive
                // one followed by the unary minus.
                stack_.push_back(Operand::value(Value::num(le16(t_ + pos))));
                pos += 2;
                break;
            case 0x1F: { // a number
                if (!need(8)) return Value::unsupported();
                // The eight bytes are put together from the last to the first, which gives the
                // same bits on any host, and memcpy then reinterprets them without breaking
                // aliasing rules.
                uint64_t bits = 0;
                for (int i = 7; i >= 0; --i)
                    bits = bits << 8 | t_[pos + i];
                double d;
                std::memcpy(&d, &bits, 8);
                pos += 8;
                stack_.push_back(Operand::value(std::isfinite(d) ? Value::num(d) : Value::err(kNum)));
                break;
            }
            case 0x21: // a function with a fixed count of arguments
            case 0x22: { // a function with a variable count
                int argc;
                uint16_t index;
                if (base == 0x21) {
                    if (!need(2)) return Value::unsupported();
                    index = le16(t_ + pos);
                    pos += 2;
                    argc = fixedArgs(index);
                    // A function that fixedArgs does not list cannot be skipped, because the
                    // number of operands to remove would be unknown.
                    if (argc < 0) return Value::unsupported();
                } else {
                    if (!need(3)) return Value::unsupported();
                    argc = t_[pos] & 0x7F;
                    // The top bit of both the count and the index is masked off, as neither
                    // belongs to the number.
                    index = le16(t_ + pos + 1) & 0x7FFF;
                    pos += 3;
                }
                if (int(stack_.size()) < argc) return Value::unsupported();
                // The topmost argc operands become the arguments in the order they were pushed, so
                // args[0] is the leftmost. They are moved, and the emptied slots are removed right
                // after.
                std::vector<Operand> args(std::make_move_iterator(stack_.end() - argc),
                                          std::make_move_iterator(stack_.end()));
                stack_.resize(stack_.size() - argc);
                Operand result;
                // False means that the function cannot be evaluated here, and the formula ends. An
                // Excel error such as #DIV/0! is a normal result, which a later ISERROR can still
                // test.
                if (!call(index, args, result)) return Value::unsupported();
                stack_.push_back(std::move(result));
                break;
            }
            case 0x24: // a cell
            case 0x2C: { // a cell relative to the formula's own (shared formulas)
                if (!need(4)) return Value::unsupported();
                int row = 0, column = 0;
                cellOf(le16(t_ + pos), le16(t_ + pos + 2), base == 0x2C, row, column);
                Operand& o = stack_.emplace_back(); // made in place: the most common token
                o.kind = Operand::Area;
                o.sheet = at_.sheet;
                o.r1 = o.r2 = row;
                o.c1 = o.c2 = column;
                pos += 4;
                break;
            }
            case 0x25: // an area
            case 0x2D: {
                if (!need(8)) return Value::unsupported();
                // The corners are stored as row, row, column, column, which area() takes apart.
                stack_.push_back(area(at_.sheet, t_ + pos, base == 0x2D));
                pos += 8;
                break;
            }
            case 0x3A: { // a cell on another sheet
                if (!need(6)) return Value::unsupported();
                const int sheet = cells_.sheetOfReference(le16(t_ + pos));
                // -1 stands for a reference that cannot be resolved here and gives up. Any other
                // negative number means the sheet is gone and becomes #REF!, which the formula can
                // go on working with.
                if (sheet == -1) return Value::unsupported();
                Operand o;
                if (sheet < 0) {
                    o = Operand::value(Value::err(kRef));
                } else {
                    o.kind = Operand::Area;
                    o.sheet = sheet;
                    // Unlike references to the own sheet, these tokens have no separate relative
                    // form, so whether offsets apply depends on the formula being a shared one.
                    cellOf(le16(t_ + pos + 2), le16(t_ + pos + 4), shared_, o.r1, o.c1);
                    o.r2 = o.r1, o.c2 = o.c1;
                }
                pos += 6;
                stack_.push_back(std::move(o));
                break;
            }
            case 0x3B: { // an area on another sheet
                if (!need(10)) return Value::unsupported();
                const int sheet = cells_.sheetOfReference(le16(t_ + pos));
                if (sheet == -1) return Value::unsupported();
                stack_.push_back(sheet < 0 ? Operand::value(Value::err(kRef)) : area(sheet, t_ + pos + 2, shared_));
                pos += 10;
                break;
            }
            case 0x26: // the areas of a sub-expression that follows: nothing to do here
            case 0x27:
            case 0x28:
                if (!need(6)) return Value::unsupported();
                pos += 6;
                break;
            case 0x29:
            case 0x2E:
            case 0x2F:
                if (!need(2)) return Value::unsupported();
                pos += 2;
                break;
            case 0x2A: // deleted references
            case 0x2B:
            case 0x3C:
            case 0x3D: {
                // Each size equals that of the live reference the token replaces: 4 for a cell, 8
                // for an area, and two more for the sheet index when it is on another sheet.
                const size_t n = base == 0x2A ? 4 : base == 0x2B ? 8 : base == 0x3C ? 6 : 10;
                if (!need(n)) return Value::unsupported();
                pos += n;
                stack_.push_back(Operand::value(Value::err(kRef)));
                break;
            }
            default:
                // Array constants, defined and external names, tables, ranges and unions, and what no
                // known writer puts there.
                return Value::unsupported();
            }
        }
        // A well-formed formula leaves exactly one operand. Anything else means the tokens did not
        // fit together, and no value is trusted.
        if (stack_.size() != 1) return Value::unsupported();
        Value v = deref(stack_.back());
        // A formula cannot yield a blank: =A1 with an empty A1 shows 0.
        if (v.type == Value::Empty) return Value::num(0);
        return v;
    }

  private:
    // A reference's row and column: absolute, or an offset from the formula's cell where it is relative.
    void cellOf(uint16_t row, uint16_t col, bool relativeOffsets, int& r, int& c) const {
        const bool rowRel = col & 0x8000, colRel = col & 0x4000;
        r = row;
        c = col & 0xFF;
        if (relativeOffsets) {
            // The offset is signed and the sum wraps within 65536 rows. From row 2 a stored 0xFFFF
            // means -1 and gives row 1; from row 0 it gives row 65535. Columns wrap in the same
            // way within 256.
            if (rowRel) r = (at_.row + int16_t(row)) & 0xFFFF;
            if (colRel) c = (at_.column + int8_t(col & 0xFF)) & 0xFF;
        }
    }

    Operand area(int sheet, const uint8_t* p, bool relativeOffsets) const {
        Operand o;
        o.kind = Operand::Area;
        o.sheet = sheet;
        cellOf(le16(p), le16(p + 4), relativeOffsets, o.r1, o.c1);
        cellOf(le16(p + 2), le16(p + 6), relativeOffsets, o.r2, o.c2);
        // Relative corners can change places once offsets are applied and wrapped, so they are put
        // in order after cellOf.
        if (o.r1 > o.r2) std::swap(o.r1, o.r2);
        if (o.c1 > o.c2) std::swap(o.c1, o.c2);
        return o;
    }

    // The value an operand stands for; an area in place of one value gives the cell in the formula's own
    // row or column, as Excel's implicit intersection does.
    Value deref(const Operand& o) {
        switch (o.kind) {
        case Operand::Missing:
            return {};
        case Operand::Val:
            return o.v;
        case Operand::Area:
            break;
        }
        // Tested first, because a reference to one cell has to work from any row or column.
        if (o.single()) return cells_.value(o.sheet, o.r1, o.c1);
        // A formula in row 5 that names A1:A10 reads A5; the same formula in row 12 falls outside
        // and gets #VALUE!. Only the row or column number counts, not the sheet.
        if (o.c1 == o.c2 && at_.row >= o.r1 && at_.row <= o.r2) return cells_.value(o.sheet, at_.row, o.c1);
        if (o.r1 == o.r2 && at_.column >= o.c1 && at_.column <= o.c2)
            return cells_.value(o.sheet, o.r1, at_.column);
        return Value::err(kValue);
    }

    // An operand's value, moved out of it when it holds one.
    Value take(Operand& o) {
        if (o.kind == Operand::Val) return std::move(o.v);
        return deref(o);
    }

    // Gives a Number, or an Error or Unsupported that passes through unchanged. Callers must check
    // for failure before they read the number field.
    Value number(const Value& v) {
        switch (v.type) {
        case Value::Empty:
            return Value::num(0);
        case Value::Number:
            return v;
        case Value::Bool:
            // A boolean keeps its truth in the error field, as 0 or 1. The same field is read that
            // way wherever a Bool is handled in this class.
            return Value::num(v.error);
        case Value::Text: {
            double d;
            return parseNumber(v.text, locale_, d) ? Value::num(d) : Value::err(kValue);
        }
        default:
            return v;
        }
    }

    // Gives a Text, or the failure it was handed. Numbers go through numberText, so 0.1 + 0.2
    // joins as "0.3".
    Value text(const Value& v) {
        switch (v.type) {
        case Value::Empty:
            return Value::str({});
        case Value::Number:
            return Value::str(numberText(v.number, locale_));
        case Value::Bool:
            return Value::str(v.error ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        default:
            return v;
        }
    }

    // Gives a Bool or a failure. Only the English words TRUE and FALSE are read from a text; "1"
    // is #VALUE!, although the number 1 is true.
    Value boolean(const Value& v) {
        switch (v.type) {
        case Value::Empty:
            return Value::boolean(false);
        case Value::Number:
            return Value::boolean(v.number != 0);
        case Value::Bool:
            return v;
        case Value::Text:
            if (v.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return Value::boolean(true);
            if (v.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return Value::boolean(false);
            return Value::err(kValue);
        default:
            return v;
        }
    }

    // Letter case follows the user's language: a Turkish i has a dotted capital.
    const QLocale& caseLocale() {
        // Built on first use, since many formulas compare or change no text and need no QLocale.
        if (!caseLocale_) caseLocale_.emplace(locale_.language);
        return *caseLocale_;
    }
    QString upper(const QString& s, const DisplayLocale&) { return caseLocale().toUpper(s); }
    QString lower(const QString& s, const DisplayLocale&) { return caseLocale().toLower(s); }

    // True for both kinds of failure, so that one test covers an Excel error and a result that
    // cannot be computed.
    static bool failed(const Value& v) { return v.type == Value::Error || v.type == Value::Unsupported; }

    // Overflow and invalid operations show up as infinity or NaN and are turned into #NUM! here,
    // so neither gets into a cell.
    static Value checked(double d) { return std::isfinite(d) ? Value::num(d) : Value::err(kNum); }

    // The common exit for texts that may have grown. Building them is charged by length, one unit
    // for each 16 characters, so texts under 16 characters cost nothing extra.
    Value textResult(QString s) {
        if (textTooLong(s.size())) return Value::err(kValue);
        if (!cells_.charge(size_t(s.size()) / 16)) return Value::unsupported();
        return Value::str(std::move(s));
    }

    // Replaces the two topmost operands by one result. The codes fall into three groups: 0x08
    // joins texts, 0x09 and above compare, and the rest, 0x03 to 0x07, are arithmetic. Unsupported
    // is dealt with before all of them, and if both sides hold errors the left one is the result.
    void binary(uint8_t op) {
        // Taken where they lie, left first: a reference may evaluate another formula, in that order.
        Value a = take(stack_[stack_.size() - 2]);
        Value b = take(stack_.back());
        stack_.pop_back();
        Value r;
        if (a.type == Value::Unsupported || b.type == Value::Unsupported) {
            r = Value::unsupported();
        } else if (op == 0x08) {
            if (a.type != Value::Text) a = text(a);
            if (b.type != Value::Text) b = text(b);
            if (failed(a)) {
                r = std::move(a);
            } else if (failed(b)) {
                r = std::move(b);
            } else {
                if (a.text.capacity() - a.text.size() >= b.text.size()) {
                    a.text += b.text; // in place when the left text is this formula's own with room
                    r = textResult(std::move(a.text));
                } else {
                    // One allocation of the joined size, rather than a copy of the left text then a
                    // larger one for the right (a shared string's view has no room of its own).
                    QString joined(a.text.size() + b.text.size(), Qt::Uninitialized);
                    QChar* out = joined.data();
                    std::copy(a.text.cbegin(), a.text.cend(), out);
                    std::copy(b.text.cbegin(), b.text.cend(), out + a.text.size());
                    r = textResult(std::move(joined));
                }
            }
        } else if (op >= 0x09) {
            r = compare(a, b, op);
        } else {
            a = number(a);
            b = number(b);
            if (failed(a))
                r = a;
            else if (failed(b))
                r = b;
            else
                r = arithmetic(op, a.number, b.number);
        }
        // The remaining slot is reused for the result. All its fields are reset because it may
        // have been an Area, and a stale kind would make the result be read as a reference.
        Operand& top = stack_.back();
        top.kind = Operand::Val;
        top.v = std::move(r);
        top.sheet = top.r1 = top.c1 = top.r2 = top.c2 = 0;
    }

    static Value arithmetic(uint8_t op, double x, double y) {
        switch (op) {
        case 0x03:
            return checked(x + y);
        case 0x04:
            return checked(x - y);
        case 0x05:
            return checked(x * y);
        case 0x06:
            // Zero is tested before dividing; otherwise the infinity or NaN would be reported as
            // #NUM! instead of #DIV/0!.
            return y == 0 ? Value::err(kDiv0) : checked(x / y);
        default:
            // Power also serves the POWER function. std::pow would give 1 for 0^0 and infinity for
            // 0^-1, so these are decided beforehand as #NUM! and #DIV/0!. A negative base with a
            // fractional exponent has no real result.
            if (x == 0 && y == 0) return Value::err(kNum);
            if (x == 0 && y < 0) return Value::err(kDiv0);
            if (x < 0 && y != std::floor(y)) return Value::err(kNum);
            return checked(std::pow(x, y));
        }
    }

    // Numbers sort before texts, texts before booleans; texts without regard to letter case; a blank is
    // the zero of the other side's kind.
    Value compare(Value a, Value b, uint8_t op) {
        if (a.type == Value::Error) return a;
        if (b.type == Value::Error) return b;
        auto blankAs = [](Value& blank, const Value& other) {
            if (blank.type != Value::Empty) return;
            if (other.type == Value::Text)
                blank = Value::str({});
            else if (other.type == Value::Bool)
                blank = Value::boolean(false);
            else
                blank = Value::num(0);
        };
        // The second call sees the outcome of the first: with two blanks the left becomes 0 and
        // then the right does too, so they are equal. A blank also equals "", 0 and FALSE.
        blankAs(a, b);
        blankAs(b, a);
        auto rank = [](const Value& v) { return v.type == Value::Number ? 0 : v.type == Value::Text ? 1 : 2; };
        int c;
        if (rank(a) != rank(b)) {
            // Different kinds are not converted: the text "5" is greater than the number 10, and
            // FALSE is greater than any text.
            c = rank(a) < rank(b) ? -1 : 1;
        } else if (a.type == Value::Number) {
            c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        } else if (a.type == Value::Text) {
            c = lower(a.text, locale_).compare(lower(b.text, locale_));
            c = c < 0 ? -1 : c > 0 ? 1 : 0;
        } else {
            c = int(a.error) - int(b.error);
        }
        switch (op) {
        case 0x09:
            return Value::boolean(c < 0);
        case 0x0A:
            return Value::boolean(c <= 0);
        case 0x0B:
            return Value::boolean(c == 0);
        case 0x0C:
            return Value::boolean(c >= 0);
        case 0x0D:
            return Value::boolean(c > 0);
        default:
            return Value::boolean(c != 0);
        }
    }

    // The argument count of functions whose token carries none; -1 for any other. A new function
    // of this sort needs an entry here and a case in call(). The same functions may also arrive
    // with an explicit count, which is why call() checks arity again.
    static int fixedArgs(uint16_t index) {
        switch (index) {
        case 10: // NA
        case 34: // TRUE
        case 35: // FALSE
            return 0;
        case 2: // ISNA
        case 3: // ISERROR
        case 24: // ABS
        case 25: // INT
        case 32: // LEN
        case 33: // VALUE
        case 38: // NOT
        case 67: // DAY
        case 68: // MONTH
        case 69: // YEAR
        case 112: // LOWER
        case 113: // UPPER
        case 114: // PROPER
        case 118: // TRIM
        case 126: // ISERR
        case 127: // ISTEXT
        case 128: // ISNUMBER
        case 129: // ISBLANK
        case 190: // ISNONTEXT
        case 198: // ISLOGICAL
            return 1;
        case 27: // ROUND
        case 30: // REPT
        case 39: // MOD
        case 48: // TEXT
        case 117: // EXACT
        case 212: // ROUNDUP
        case 213: // ROUNDDOWN
            return 2;
        case 31: // MID
        case 65: // DATE
            return 3;
        default:
            return -1;
        }
    }

    // Arguments that a function takes as one value each.
    bool values(const std::vector<Operand>& args, std::vector<Value>& out, Value& failure) {
        out.clear();
        for (const Operand& a : args) {
            out.push_back(deref(a));
            if (out.back().type == Value::Unsupported) {
                failure = out.back();
                return false;
            }
        }
        return true;
    }

    // When it returns false, d is unset and failure holds what the function has to return. textArg
    // and countArg follow the same convention.
    bool numberArg(const Value& v, double& d, Value& failure) {
        const Value n = number(v);
        if (failed(n)) {
            failure = n;
            return false;
        }
        d = n.number;
        return true;
    }

    bool textArg(const Value& v, QString& s, Value& failure) {
        const Value t = text(v);
        if (failed(t)) {
            failure = t;
            return false;
        }
        s = t.text;
        return true;
    }

    // A count of characters or a position: the number truncated; below `min` it is #VALUE!.
    bool countArg(const Value& v, qint64 min, qint64& n, Value& failure) {
        double d;
        if (!numberArg(v, d, failure)) return false;
        // The limit is tested before rounding down, so 0.5 is refused where at least 1 is
        // required, and 1.9 counts as 1.
        if (d < double(min)) {
            failure = Value::err(kValue);
            return false;
        }
        // The cap of 1e9 is far beyond any text length and keeps the conversion to an integer
        // within range.
        n = qint64(std::min(std::floor(d), 1e9));
        return true;
    }

    // SUM, AVERAGE, MIN, MAX, COUNT, COUNTA. In a reference only numbers count (COUNTA: every value);
    // given directly, booleans and texts that read as numbers count too.
    Value aggregate(uint16_t fn, const std::vector<Operand>& args) {
        double sum = 0, count = 0;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        Value failure;
        bool stop = false;
        auto add = [&](double d) {
            sum += d;
            ++count;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        };
        // COUNTA counts an error as a value and COUNT ignores it; for the others the first error
        // ends the walk and becomes the result. Returning false tells the walk that nothing more
        // is needed.
        auto visitReferenced = [&](const Value& v) {
            if (v.type == Value::Unsupported) {
                failure = v;
                stop = true;
            } else if (fn == 169) {
                if (v.type != Value::Empty) ++count;
            } else if (v.type == Value::Number) {
                add(v.number);
            } else if (v.type == Value::Error && fn != 0) {
                failure = v;
                stop = true;
            }
            return !stop;
        };
        for (const Operand& a : args) {
            if (a.kind == Operand::Area) {
                // Charged per area, so that a formula naming many empty areas still uses up its
                // allowance.
                if (!cells_.charge(1)) return Value::unsupported();
                cells_.forEach(a.sheet, a.r1, a.c1, a.r2, a.c2, visitReferenced);
                if (stop) return failure;
                continue;
            }
            const Value v = deref(a);
            if (v.type == Value::Unsupported) return v;
            if (fn == 169) {
                // A directly given argument counts for COUNTA even when it is missing or blank,
                // unlike a blank cell in a reference.
                ++count;
                continue;
            }
            const Value n = number(v);
            if (n.type == Value::Error) {
                // A direct text that is no number is skipped by COUNT but makes the other
                // functions fail.
                if (fn == 0) continue;
                return n;
            }
            add(n.number);
        }
        switch (fn) {
        case 0:
        case 169:
            return Value::num(count);
        case 4:
            return checked(sum);
        case 5:
            return count == 0 ? Value::err(kDiv0) : checked(sum / count);
        case 6:
            // With no number seen, lo is still infinite, so 0 is returned; the same goes for hi.
            return Value::num(count == 0 ? 0 : lo);
        default:
            return Value::num(count == 0 ? 0 : hi);
        }
    }

    // AND and OR: booleans and numbers count; texts and blanks in references do not.
    Value logical(bool isAnd, const std::vector<Operand>& args) {
        // The result starts as the neutral value, true for AND and false for OR, and any records
        // whether something counted at all.
        bool any = false, result = isAnd;
        Value failure;
        bool stop = false;
        auto take = [&](const Value& v, bool referenced) {
            if (v.type == Value::Unsupported || v.type == Value::Error) {
                // There is no early exit once the outcome is settled: AND(FALSE, #N/A) is #N/A,
                // because later arguments are still read for errors.
                failure = v;
                stop = true;
                return false;
            }
            Value b;
            if (v.type == Value::Text) {
                // A text in a cell is passed over, while a text given directly must read as TRUE
                // or FALSE or the whole function is #VALUE!.
                if (referenced) return true;
                b = boolean(v);
                if (b.type == Value::Error) {
                    failure = b;
                    stop = true;
                    return false;
                }
            } else if (v.type == Value::Empty) {
                return true;
            } else {
                b = boolean(v);
            }
            any = true;
            if (isAnd)
                result = result && b.error;
            else
                result = result || b.error;
            return true;
        };
        for (const Operand& a : args) {
            if (a.kind == Operand::Area) {
                if (!cells_.charge(1)) return Value::unsupported();
                cells_.forEach(a.sheet, a.r1, a.c1, a.r2, a.c2, [&](const Value& v) { return take(v, true); });
            } else if (a.kind == Operand::Val) {
                take(a.v, false);
            }
            if (stop) return failure;
        }
        // Without a single boolean or number there is nothing to decide, hence #VALUE!.
        return any ? Value::boolean(result) : Value::err(kValue);
    }

    // Where `find` first occurs in `within` from `from` (0-based), or -1. SEARCH: letter case does not
    // count, '?' stands for one character and '*' for any run, '~' takes the next one literally.
    qsizetype search(const QString& find, const QString& within, qsizetype from, bool wildcards) {
        if (!wildcards) return within.indexOf(find, from, Qt::CaseSensitive);
        const QString w = lower(within, locale_);
        // The pattern in segments between stars; each segment's characters, with '?' as a wildcard.
        struct Segment {
            QString chars;
            // Runs parallel to chars, one flag per character. It tells a bare '?' from one written
            // as "~?", since both store the same character.
            std::vector<bool> any;
        };
        // There is one segment from the start, so segs[0] exists even for an empty pattern. A
        // leading star leaves it empty, and it then matches right at the start position.
        std::vector<Segment> segs(1);
        const QString f = lower(find, locale_);
        for (qsizetype i = 0; i < f.size(); ++i) {
            const QChar c = f[i];
            if (c == u'~' && i + 1 < f.size() && (f[i + 1] == u'*' || f[i + 1] == u'?' || f[i + 1] == u'~')) {
                segs.back().chars += f[++i];
                segs.back().any.push_back(false);
            } else if (c == u'*') {
                segs.emplace_back();
            } else {
                segs.back().chars += c;
                segs.back().any.push_back(c == u'?');
            }
        }
        auto matchesAt = [&](const Segment& s, qsizetype at) {
            if (at + s.chars.size() > w.size()) return false;
            for (qsizetype k = 0; k < s.chars.size(); ++k)
                if (!s.any[size_t(k)] && w[at + k] != s.chars[k]) return false;
            return true;
        };
        // "b*d" in "abcd" has the segments b and d. b matches at 1, d is sought from 2 and found
        // at 3, so the result is 1, where the first segment began.
        for (qsizetype p = from; p + segs[0].chars.size() <= w.size(); ++p) {
            if (!cells_.charge(1)) return -2;
            if (!matchesAt(segs[0], p)) continue;
            // The later segments, each at its first place after the one before; if they do not fit after
            // this start they fit after no later one.
            qsizetype at = p + segs[0].chars.size();
            for (size_t k = 1; k < segs.size(); ++k) {
                qsizetype q = at;
                while (q + segs[k].chars.size() <= w.size() && !matchesAt(segs[k], q)) {
                    if (!cells_.charge(1)) return -2;
                    ++q;
                }
                if (q + segs[k].chars.size() > w.size()) return -1;
                at = q + segs[k].chars.size();
            }
            return p;
        }
        return -1;
    }

    // Month and day may lie outside their usual ranges and carry over, so the date is worked out
    // from the first of the resolved month plus a count of days. The early limits keep the integer
    // arithmetic below from overflowing.
    Value date(double y, double m, double d) {
        if (y < 0 || y >= 10000 || std::fabs(m) > 1e6 || std::fabs(d) > 1e8) return Value::err(kNum);
        qint64 year = qint64(std::floor(y));
        // Years below 1900 are counted from 1900: 99 means 1999 and 0 means 1900.
        if (year < 1900) year += 1900;
        // Months are counted through from year 0. DATE(2023,14,1) gives 24289, which is year 2024
        // with remainder 1, so February 2024; month 0 gives December of the year before.
        const qint64 months = year * 12 + qint64(std::floor(m)) - 1;
        // Division truncates toward zero, so a negative count is rounded down by hand; otherwise
        // the month would come out below 1.
        year = months >= 0 ? months / 12 : -((-months + 11) / 12);
        const int month = int(months - year * 12) + 1;
        if (year < 0 || year > 9999) return Value::err(kNum);
        const qint64 day = qint64(std::floor(d));
        qint64 serial;
        const QDate first(int(year), month, 1);
        if (dates1904_) {
            serial = QDate(1904, 1, 1).daysTo(first) + day - 1;
        } else {
            serial = QDate(1899, 12, 31).daysTo(first);
            // 1 March 1900 lies 60 days after 31 December 1899 but has serial 61. The correction
            // goes on the first of the month, before the days are added, so DATE(1900,2,29) is 32
            // + 28 = 60, the extra day itself.
            if (serial >= 60) ++serial; // Excel's 29 February 1900
            serial += day - 1;
        }
        if (serial < 0 || serial > 2958465) return Value::err(kNum);
        return Value::num(double(serial));
    }

    // Excel's PROPER: a letter after a letter is small, any other letter capital.
    QString proper(const QString& s) {
        const QString lo = lower(s, locale_);
        QString out;
        out.reserve(s.size());
        bool afterLetter = false;
        for (qsizetype i = 0; i < lo.size(); ++i) {
            const QChar c = lo[i];
            if (c.isLetter()) {
                // Anything that is not a letter starts a new word, so "it's" becomes "It'S". The
                // capital is handled as a string because one letter may turn into two.
                out += afterLetter ? QString(c) : upper(QString(c), locale_);
                afterLetter = true;
            } else {
                out += c;
                afterLetter = false;
            }
        }
        return out;
    }

    QString trim(const QString& s) {
        QString out;
        out.reserve(s.size());
        for (QChar c : s) {
            // Drops leading blanks and all but the first of a run, which leaves at most one blank
            // at the end for the chop below.
            if (c == u' ' && (out.isEmpty() || out.back() == u' ')) continue;
            out += c;
        }
        if (!out.isEmpty() && out.back() == u' ') out.chop(1);
        return out;
    }

    // False for a function outside the evaluator's set, or with a count of arguments it cannot have.
    bool call(uint16_t fn, std::vector<Operand>& args, Operand& result) {
        const int argc = int(args.size());
        auto arity = [&](int lo, int hi) { return argc >= lo && argc <= hi; };
        Value failure;
        std::vector<Value> v;
        // Returns true so that a case can set its result and leave in one statement, even when
        // that result is a failure.
        auto give = [&](Value x) {
            result = Operand::value(std::move(x));
            return true;
        };
        switch (fn) {
        case 1: { // IF
            if (!arity(2, 3)) return false;
            const Value c = deref(args[0]);
            if (c.type == Value::Unsupported) return give(c);
            const Value b = boolean(c);
            if (failed(b)) return give(b);
            if (b.error) {
                // A branch left empty, as in IF(A1,,2), gives 0, while a third argument that is
                // not there at all gives FALSE.
                if (args[1].kind == Operand::Missing) return give(Value::num(0));
                // The operand is handed on unread, so SUM(IF(A1,B1:B9,C1:C9)) still gets a whole
                // area, and a plain reference in the other branch is not looked up.
                result = std::move(args[1]);
                return true;
            }
            if (argc < 3) return give(Value::boolean(false));
            if (args[2].kind == Operand::Missing) return give(Value::num(0));
            result = std::move(args[2]);
            return true;
        }
        case 100: { // CHOOSE
            if (argc < 2) return false;
            double d;
            const Value i = deref(args[0]);
            if (i.type == Value::Unsupported) return give(i);
            if (!numberArg(i, d, failure)) return give(failure);
            // argc includes the index argument, so valid choices run from 1 to argc - 1.
            // CHOOSE(2.9,"a","b","c") has argc 4, truncates to 2 and gives "b".
            const int k = d >= 1 && d < argc ? int(d) : -1;
            if (k < 0) return give(Value::err(kValue));
            if (args[size_t(k)].kind == Operand::Missing) return give(Value::num(0));
            result = std::move(args[size_t(k)]);
            return true;
        }
        case 0:   // COUNT
        case 4:   // SUM
        case 5:   // AVERAGE
        case 6:   // MIN
        case 7:   // MAX
        case 169: // COUNTA
            if (argc < 1 || argc > 255) return false;
            return give(aggregate(fn, args));
        case 36: // AND
        case 37: // OR
            if (argc < 1) return false;
            return give(logical(fn == 36, args));
        case 10:
            return give(Value::err(kNA));
        case 34:
        case 35:
            return give(Value::boolean(fn == 34));
        case 129: { // ISBLANK
            if (!arity(1, 1)) return false;
            // Only a reference to one cell can be blank. Other operands are still read, so that an
            // Unsupported one is passed on rather than answered with FALSE.
            if (!args[0].single()) {
                const Value x = deref(args[0]);
                return give(x.type == Value::Unsupported ? x : Value::boolean(false));
            }
            const Value x = deref(args[0]);
            return give(x.type == Value::Unsupported ? x : Value::boolean(x.type == Value::Empty));
        }
        case 2:   // ISNA
        case 3:   // ISERROR
        case 126: // ISERR
        case 127: // ISTEXT
        case 128: // ISNUMBER
        case 190: // ISNONTEXT
        case 198: { // ISLOGICAL
            if (!arity(1, 1)) return false;
            // Errors are what these functions examine, so they must not be returned early as
            // failures; only Unsupported is passed on.
            const Value x = deref(args[0]);
            if (x.type == Value::Unsupported) return give(x);
            const bool error = x.type == Value::Error;
            bool r = false;
            switch (fn) {
            case 2:
                r = error && x.error == kNA;
                break;
            case 3:
                r = error;
                break;
            case 126:
                r = error && x.error != kNA;
                break;
            case 127:
                r = x.type == Value::Text;
                break;
            case 128:
                r = x.type == Value::Number;
                break;
            case 190:
                r = x.type != Value::Text;
                break;
            default:
                r = x.type == Value::Bool;
                break;
            }
            return give(Value::boolean(r));
        }
        default:
            break;
        }

        // The rest take their arguments as plain values.
        if (!values(args, v, failure)) return give(failure);
        switch (fn) {
        case 38: { // NOT
            if (!arity(1, 1)) return false;
            const Value b = boolean(v[0]);
            return give(failed(b) ? b : Value::boolean(!b.error));
        }
        case 24: // ABS
        case 25: // INT
        case 197: { // TRUNC
            // TRUNC may have a second argument, the number of decimals; ABS and INT take exactly
            // one.
            if (fn == 197 ? !arity(1, 2) : !arity(1, 1)) return false;
            double d, places = 0;
            if (!numberArg(v[0], d, failure)) return give(failure);
            if (argc == 2 && !numberArg(v[1], places, failure)) return give(failure);
            if (fn == 24) return give(Value::num(std::fabs(d)));
            // INT goes down and TRUNC goes toward zero: for -2.5 they give -3 and -2.
            if (fn == 25) return give(checked(std::floor(d)));
            return give(Value::num(roundDecimal(d, int(std::clamp(std::trunc(places), -400.0, 400.0)),
                                                Rounding::Down)));
        }
        case 27:    // ROUND
        case 212:   // ROUNDUP
        case 213: { // ROUNDDOWN
            if (!arity(2, 2)) return false;
            double d, places;
            // The arguments are converted from left to right and the first failure is the result.
            if (!numberArg(v[0], d, failure) || !numberArg(v[1], places, failure)) return give(failure);
            const Rounding mode = fn == 27 ? Rounding::Half : fn == 212 ? Rounding::Up : Rounding::Down;
            // The clamp keeps the conversion to int defined for huge arguments; 400 places already
            // exceed the decimal range of a double on either side.
            return give(Value::num(roundDecimal(d, int(std::clamp(std::trunc(places), -400.0, 400.0)), mode)));
        }
        case 39: { // MOD
            if (!arity(2, 2)) return false;
            double a, b;
            if (!numberArg(v[0], a, failure) || !numberArg(v[1], b, failure)) return give(failure);
            if (b == 0) return give(Value::err(kDiv0));
            // The result takes the sign of the divisor, unlike std::fmod: MOD(-3,2) is -3 - 2 * -2
            // = 1, and MOD(3,-2) is -1.
            return give(checked(a - b * std::floor(a / b)));
        }
        case 337: { // POWER
            if (!arity(2, 2)) return false;
            double a, b;
            if (!numberArg(v[0], a, failure) || !numberArg(v[1], b, failure)) return give(failure);
            // 0x07 is the token of the ^ operator, so both share the same special cases.
            return give(arithmetic(0x07, a, b));
        }
        case 65: { // DATE
            if (!arity(3, 3)) return false;
            double y, m, d;
            if (!numberArg(v[0], y, failure) || !numberArg(v[1], m, failure) || !numberArg(v[2], d, failure))
                return give(failure);
            return give(date(y, m, d));
        }
        case 67:    // DAY
        case 68:    // MONTH
        case 69: { // YEAR
            if (!arity(1, 1)) return false;
            double s;
            if (!numberArg(v[0], s, failure)) return give(failure);
            int y, m, d;
            if (!dateOfSerial(s, dates1904_, y, m, d)) return give(Value::err(kNum));
            return give(Value::num(fn == 67 ? d : fn == 68 ? m : y));
        }
        case 336: { // CONCATENATE
            if (argc < 1) return false;
            QString out;
            for (const Value& x : v) {
                QString s;
                if (!textArg(x, s, failure)) return give(failure);
                out += s;
                // Tested after each piece, so that many long arguments cannot build up a huge text
                // before it is refused.
                if (textTooLong(out.size())) return give(Value::err(kValue));
            }
            return give(textResult(out));
        }
        case 115:   // LEFT
        case 116: { // RIGHT
            if (!arity(1, 2)) return false;
            QString s;
            qint64 n = 1;
            if (!textArg(v[0], s, failure)) return give(failure);
            // An argument left out counts as 0, as an argument not given at all counts as 1.
            if (argc == 2 && !countArg(v[1], 0, n, failure)) return give(failure);
            // A count beyond the length gives the whole text, as QString::left and right do.
            return give(Value::str(fn == 115 ? s.left(qsizetype(n)) : s.right(qsizetype(n))));
        }
        case 31: { // MID
            if (!arity(3, 3)) return false;
            QString s;
            qint64 start, n;
            if (!textArg(v[0], s, failure) || !countArg(v[1], 1, start, failure) ||
                !countArg(v[2], 0, n, failure))
                return give(failure);
            // A start past the end is an empty text and not an error; a start below 1 has already
            // failed in countArg.
            if (start > s.size()) return give(Value::str({}));
            return give(Value::str(s.mid(qsizetype(start - 1), qsizetype(n))));
        }
        case 32: { // LEN
            if (!arity(1, 1)) return false;
            QString s;
            if (!textArg(v[0], s, failure)) return give(failure);
            // Counts UTF-16 units, so a character outside the basic plane counts as 2.
            return give(Value::num(double(s.size())));
        }
        case 112: // LOWER
        case 113: // UPPER
        case 114: // PROPER
        case 118: { // TRIM
            if (!arity(1, 1)) return false;
            QString s;
            if (!textArg(v[0], s, failure)) return give(failure);
            if (!cells_.charge(size_t(s.size()) / 16)) return false;
            switch (fn) {
            case 112:
                return give(Value::str(lower(s, locale_)));
            case 113:
                return give(Value::str(upper(s, locale_)));
            case 114:
                return give(Value::str(proper(s)));
            default:
                return give(Value::str(trim(s)));
            }
        }
        case 117: { // EXACT
            if (!arity(2, 2)) return false;
            QString a, b;
            if (!textArg(v[0], a, failure) || !textArg(v[1], b, failure)) return give(failure);
            return give(Value::boolean(a == b));
        }
        case 30: { // REPT
            if (!arity(2, 2)) return false;
            QString s;
            qint64 n;
            if (!textArg(v[0], s, failure) || !countArg(v[1], 0, n, failure)) return give(failure);
            if (s.isEmpty() || n == 0) return give(Value::str({}));
            // A non-empty text repeated more than 32767 times is too long whatever its size, so
            // that is settled before the product is formed, and repeated() is not called for an
            // oversized result.
            if (n > kMaxText || textTooLong(s.size() * n)) return give(Value::err(kValue));
            return give(textResult(s.repeated(qsizetype(n))));
        }
        case 120: { // SUBSTITUTE
            if (!arity(3, 4)) return false;
            QString s, from, to;
            qint64 instance = 0;
            if (!textArg(v[0], s, failure) || !textArg(v[1], from, failure) || !textArg(v[2], to, failure))
                return give(failure);
            if (argc == 4 && !countArg(v[3], 1, instance, failure)) return give(failure);
            // An empty search text would be found at the same place again and again and the loop
            // would not advance, so the text is returned as it is.
            if (from.isEmpty()) return give(Value::str(s));
            QString out;
            qsizetype at = 0;
            qint64 seen = 0;
            while (true) {
                const qsizetype hit = s.indexOf(from, at);
                if (hit < 0) break;
                ++seen;
                out += QStringView(s).mid(at, hit - at);
                // Instance 0 stands for "all", which a formula cannot ask for itself since
                // countArg demands at least 1. SUBSTITUTE("a-b-c","-","+",2) puts the first hyphen
                // back, replaces the second and gives "a-b+c".
                out += (instance == 0 || seen == instance) ? to : from;
                at = hit + from.size();
                if (textTooLong(out.size())) return give(Value::err(kValue));
                if (!cells_.charge(1)) return false;
            }
            out += QStringView(s).mid(at);
            return give(textResult(out));
        }
        case 124:  // FIND
        case 82: { // SEARCH
            if (!arity(2, 3)) return false;
            QString find, within;
            qint64 start = 1;
            if (!textArg(v[0], find, failure) || !textArg(v[1], within, failure)) return give(failure);
            if (argc == 3 && !countArg(v[2], 1, start, failure)) return give(failure);
            // With an empty search text the position just after the last character is still
            // allowed, and the start itself is then the answer.
            if (start > within.size() + (find.isEmpty() ? 1 : 0)) return give(Value::err(kValue));
            if (find.isEmpty()) return give(Value::num(double(start)));
            if (find.size() > 255) return give(Value::err(kValue));
            // Positions are 1-based in Excel and 0-based in search(), hence the shift by one here
            // and back in the result.
            const qsizetype at = search(find, within, qsizetype(start - 1), fn == 82);
            if (at == -2) return false;
            return give(at < 0 ? Value::err(kValue) : Value::num(double(at + 1)));
        }
        case 33: { // VALUE
            if (!arity(1, 1)) return false;
            const Value& x = v[0];
            // Refused explicitly, since number() would turn TRUE into 1.
            if (x.type == Value::Bool) return give(Value::err(kValue));
            return give(number(x));
        }
        case 48: { // TEXT
            if (!arity(2, 2)) return false;
            QString code;
            if (!textArg(v[1], code, failure)) return give(failure);
            const Value& x = v[0];
            if (x.type == Value::Error) return give(x);
            if (x.type == Value::Bool) return give(text(x));
            double d = 0;
            const NumberFormat format(code);
            // A text that reads as a number is formatted as that number; any other goes through
            // the text part of the format. A blank matches neither test and is formatted as the
            // initial 0.
            if (x.type == Value::Text && !parseNumber(x.text, locale_, d)) return give(Value::str(format.formatText(x.text)));
            if (x.type == Value::Number) d = x.number;
            return give(textResult(format.format(d, locale_, dates1904_)));
        }
        case 14: { // FIXED
            if (!arity(1, 3)) return false;
            double d, places = 2;
            if (!numberArg(v[0], d, failure)) return give(failure);
            if (argc >= 2 && !numberArg(v[1], places, failure)) return give(failure);
            bool noCommas = false;
            if (argc == 3) {
                const Value b = boolean(v[2]);
                if (failed(b)) return give(b);
                noCommas = b.error;
            }
            // Checked before the format code is built, so that at most 127 zeros are appended to
            // it.
            if (places > 127) return give(Value::err(kValue));
            const int p = int(std::max(-400.0, std::trunc(places)));
            // Rounding comes first, on decimal digits, and the format then only lays out the
            // result. With '.' and ',' as separators, FIXED(1234.567,1) becomes 1234.6 under
            // "#,##0.0" and shows 1,234.6; with -2 places it becomes 1200 and shows 1,200.
            d = roundDecimal(d, p, Rounding::Half);
            QString code = noCommas ? QStringLiteral("0") : QStringLiteral("#,##0");
            if (p > 0) code += QLatin1Char('.') + QString(p, u'0');
            return give(Value::str(NumberFormat(code).format(d, locale_)));
        }
        default:
            return false;
        }
    }

    const uint8_t* t_;
    size_t size_;
    Position at_;
    bool shared_;
    Cells& cells_;
    const DisplayLocale& locale_;
    bool dates1904_;
    // Up to eight operands fit inside the object itself, so a formula of ordinary depth needs no
    // heap allocation for its stack.
    QVarLengthArray<Operand, 8> stack_;
    std::optional<QLocale> caseLocale_;
};

} // namespace

// The text a number has when a formula joins it or measures it, with up to 15 significant digits
// and no group separators. The decimal separator comes from the locale.
QString numberText(double value, const DisplayLocale& locale) {
    if (value == 0) return QStringLiteral("0");
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    const Digits g = digitsOf(value);
    QString out;
    if (value < 0) out += QLatin1Char('-');
    const int e = g.exponent;
    // From 1E+15 up and below 1E-9 the exponent form is used: 1.5e20 gives "1.5E+20", while 1e-9
    // is still written out as "0.000000001".
    if (e >= 15 || e < -9) {
        out += QLatin1Char(g.d[0]);
        if (g.count > 1) {
            out += locale.decimalPoint;
            for (int i = 1; i < g.count; ++i)
                out += QLatin1Char(g.d[i]);
        }
        out += e < 0 ? QLatin1String("E-") : QLatin1String("E+");
        const int a = std::abs(e);
        if (a < 10) out += QLatin1Char('0');
        out += QString::number(a);
        return out;
    }
    if (e < 0) {
        out += QLatin1Char('0');
        out += locale.decimalPoint;
        // Writes the zeros between the separator and the first digit, one fewer than the size of
        // the exponent: 0.00123 has exponent -3, so two zeros come before 123.
        for (int i = -1; i > e; --i)
            out += QLatin1Char('0');
        for (int i = 0; i < g.count; ++i)
            out += QLatin1Char(g.d[i]);
        return out;
    }
    // Zeros stripped by digitsOf are put back in the whole part: 1500 has the digits 15 and
    // exponent 3, so two zeros follow.
    for (int i = 0; i <= e; ++i)
        out += QLatin1Char(i < g.count ? g.d[i] : '0');
    if (g.count > e + 1) {
        out += locale.decimalPoint;
        for (int i = e + 1; i < g.count; ++i)
            out += QLatin1Char(g.d[i]);
    }
    return out;
}

// Builds a fresh evaluator for each call, so no stack or locale is carried over between formulas;
// only the cached literal in run() lives on in the thread. The result is not Empty, but it may be
// an error or Unsupported, which the caller has to tell apart from a value.
Value evaluate(const uint8_t* tokens, size_t size, const Position& at, bool shared, Cells& cells,
               const Settings& settings) {
    return Evaluator(tokens, size, at, shared, cells, settings).run();
}

} // namespace platform::formula
