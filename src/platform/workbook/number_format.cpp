// Excel number formats: parsing a format code into sections and applying them.
#include "platform/workbook/number_format.h"

#include <QDate>
#include <QVarLengthArray>

#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <cmath>
#include <string>

namespace platform {

namespace {

// A non-negative number as decimal digits: value = 0.digits x 10^point, digits without trailing zeros.
// Excel keeps 15 significant digits; rounding on these digits (half away from zero) is what it shows.
// At most 16 digits (15 and a carry), kept in place: numbers are formatted by the hundred thousand.
class DigitString {
  public:
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    char back() const { return d_[n_ - 1]; }
    void pop_back() { --n_; }
    void push_back(char c) {
        // A character beyond the 24 bytes is dropped without a sign. The digit strings built here
        // stay at 16 or fewer, so the limit is a guard and not a way to truncate.
        if (n_ < sizeof d_) d_[n_++] = c;
    }
    void reserve(size_t) {}
    // Writing through this pointer does not change the count. Whoever fills the buffer must call
    // setSize afterwards, as quickDecimal does, or the digits stay invisible to size() and
    // empty().
    char* data() { return d_; }
    void setSize(size_t n) { n_ = uint8_t(std::min(n, sizeof d_)); }
    // Can only shorten: a larger n leaves the size as it is, so bytes of d_ that were never
    // written do not turn into digits.
    void resize(size_t n) { n_ = uint8_t(std::min(n, size_t(n_))); }
    void assign(const char* p, size_t n) {
        n_ = uint8_t(std::min(n, sizeof d_));
        std::memcpy(d_, p, n_);
    }
    // Needed when a rounding carry runs past the first digit. The memmove copes with the overlap,
    // and in a full buffer the last digit falls off.
    void prepend(char c) {
        std::memmove(d_ + 1, d_, std::min<size_t>(n_, sizeof d_ - 1));
        d_[0] = c;
        n_ = uint8_t(std::min<size_t>(n_ + 1, sizeof d_));
    }
    char& operator[](size_t i) { return d_[i]; }
    char operator[](size_t i) const { return d_[i]; }
    std::string substr(size_t from, size_t count = std::string::npos) const {
        if (from >= n_) return {};
        return std::string(d_ + from, std::min(count, n_ - from));
    }

  private:
    char d_[24];
    uint8_t n_ = 0;
};

// 123.45 is held as digits "12345" with point 3, and 0.00123 as "123" with point -2. Zero is the
// empty digit string with point 0. Multiplying by a power of ten only moves the point, so scaling
// a number costs no precision.
struct Decimal {
    DigitString digits;
    int point = 0;
    bool zero() const { return digits.empty(); }
};

// Restores the two rules of Decimal after a change to its digits: no trailing zeros, and point 0
// when nothing is left. Code that asks zero() or compares digits.size() with point relies on both.
void trimZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
}

// The exact conversion: 15 digits correctly rounded from the double's binary value.
Decimal exactDecimal(double v) {
    Decimal d;
    // Written as a negated comparison so that NaN also ends here, together with zero and negative
    // values. Callers take the sign off first.
    if (!(v > 0)) return d;
    char buf[48];
    // Precision 14 means one digit before the point and 14 after it, 15 in all. The layout is
    // therefore fixed: the first digit at 0, the point at 1, the other digits at 2 to 15 and the
    // 'e' at 16.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    // Always d.dddddddddddddde+XX (or e-XXX): the digits without the point, then the trailing zeros cut.
    char digits[15];
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    int n = 15;
    while (n > 0 && digits[n - 1] == '0')
        --n;
    if (n == 0) return d;
    int exp = 0;
    const char* e = buf + 16; // 'e'
    // from_chars accepts a minus sign but not a plus sign, so the plus is stepped over while the
    // minus is left for it to read.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exp);
    d.digits.assign(digits, size_t(n));
    // The text has one digit before its point, while Decimal puts the point in front of all
    // digits, hence the one added. 1234.5 prints as 1.2345...e+03 and becomes "12345" with point
    // 4.
    d.point = exp + 1;
    return d;
}

// Indexed by the exponent, 0 to 22. The largest entry is below 2^52, so its product with a 53-bit
// mantissa stays below 2^105 and fits the 128-bit arithmetic of quickDecimal with room to spare.
constexpr uint64_t kPowersOfFive[] = {1ull,
                                      5ull,
                                      25ull,
                                      125ull,
                                      625ull,
                                      3125ull,
                                      15625ull,
                                      78125ull,
                                      390625ull,
                                      1953125ull,
                                      9765625ull,
                                      48828125ull,
                                      244140625ull,
                                      1220703125ull,
                                      6103515625ull,
                                      30517578125ull,
                                      152587890625ull,
                                      762939453125ull,
                                      3814697265625ull,
                                      19073486328125ull,
                                      95367431640625ull,
                                      476837158203125ull,
                                      2384185791015625ull};

// The two characters of a number i from 0 to 99 start at offset 2 x i, which lets quickDecimal
// write two digits for one division.
constexpr char kTwoDigits[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";

// The same 15 digits in integer arithmetic for the values sheets mostly hold, 1e-7 up to 1e15: the
// value is M x 2^E with M below 2^53, so value x 10^m = M x 5^m x 2^(E+m) is exact in 128 bits for m up
// to 22, and its integer part and remainder give the digits, rounded half to even as above.
bool quickDecimal(double v, Decimal& d) {
    // NaN fails both comparisons and is refused too. What passes is positive and normal, so the
    // sign bit is 0 and the top bits are the bare exponent, and the hidden leading bit of the
    // mantissa can be put back without a test.
    if (!(v >= 1e-7 && v < 1e15)) return false;
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    const int biased = int(bits >> 52);
    const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    // The exponent bias of 1023 plus the 52 fraction bits, since the mantissa is used here as a
    // whole number and not as 1.fraction.
    const int binaryExponent = biased - 1075;
    // The decimal exponent of the first digit, or one off; the integer part shows which, and mends it.
    int e = ((biased - 1023) * 78913) >> 18;
    constexpr uint64_t kLow = 100'000'000'000'000ull, kHigh = 1'000'000'000'000'000ull;
    for (int tries = 0; tries < 3; ++tries) {
        // Scaling by 10^m puts the first digit in the 10^14 place, so that the integer part has
        // exactly 15 digits when e is right.
        const int m = 14 - e;
        if (m < 0 || m > 22) return false;
        const unsigned __int128 x = static_cast<unsigned __int128>(mantissa) * kPowersOfFive[m];
        const int shift = binaryExponent + m;
        uint64_t q;
        bool up = false;
        // A left shift loses no bits, so the digits are exact and nothing has to be rounded.
        if (shift >= 0) {
            if (shift > 12) return false;
            q = uint64_t(x << shift);
        } else {
            const int s = -shift;
            if (s > 120) return false;
            q = uint64_t(x >> s);
            const unsigned __int128 rest = x & ((static_cast<unsigned __int128>(1) << s) - 1);
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
            // Compares the bits shifted out with one half; a tie goes up only when q is odd. This
            // has to match the rounding of to_chars, or the quick and the exact way would give
            // different digits for the same value.
            up = rest > half || (rest == half && (q & 1));
        }
        // The size of q is tested before rounding. A wrong estimate shows up as 16 or 14 digits
        // and is moved by one for another try; if the tries run out, the function returns false
        // and exactDecimal takes over.
        if (q >= kHigh) {
            ++e;
            continue;
        }
        if (q < kLow) {
            --e;
            continue;
        }
        // 1e-7 is stored slightly below its name, so with m = 22 the scaled value is about
        // 999999999999999.95 and rounds up to 10^15, which has 16 digits. It is put back to 10^14
        // and the point raised from -7 to -6, giving "1" with point -6.
        uint64_t n = q + (up ? 1 : 0); // 10^15 where the rounding carries over
        int point = 15 - m;
        if (n == kHigh) {
            n = kLow;
            ++point;
        }
        // The 15 digits written in place, two a step in two halves of 32 bits.
        char* buf = d.digits.data();
        // n has 15 digits: seven go into the upper half and eight into the lower. The upper half
        // writes its odd first digit alone, then three pairs at 1 to 6; the lower half writes four
        // pairs at 7 to 14.
        uint32_t high = uint32_t(n / 100'000'000), low = uint32_t(n % 100'000'000); // high < 10^7
        buf[0] = char('0' + high / 1'000'000);
        high %= 1'000'000;
        for (int i = 2; i >= 0; --i) {
            std::memcpy(buf + 1 + 2 * i, kTwoDigits + 2 * (high % 100), 2);
            high /= 100;
        }
        for (int i = 3; i >= 0; --i) {
            std::memcpy(buf + 7 + 2 * i, kTwoDigits + 2 * (low % 100), 2);
            low /= 100;
        }
        // n is at least 10^14 here, so the first digit is not 0 and at least one digit remains.
        int count = 15;
        while (count > 0 && buf[count - 1] == '0')
            --count;
        d.digits.setSize(size_t(count));
        d.point = point;
        return true;
    }
    return false;
}

Decimal toDecimal(double v) {
    Decimal d;
    // quickDecimal touches d only when it succeeds, so a refusal leaves nothing behind that
    // exactDecimal would have to clear.
    if (!quickDecimal(v, d)) d = exactDecimal(v);
    return d;
}

std::pair<std::string, int> asPair(const Decimal& d) {
    return {d.digits.substr(0), d.point};
}

// Keeps the first `keep` digits, rounding the rest away.
void roundKeep(Decimal& d, int keep) {
    if (keep >= int(d.digits.size())) return;
    if (keep < 0) {
        d = {};
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        // The carry turns nines into zeros from the right. 9.996 to two decimals keeps "999",
        // which becomes "000", then "1000" with the point raised from 1 to 2, and trimming leaves
        // "1" with point 2, that is 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i < 0) {
            d.digits.prepend('1');
            ++d.point;
        } else {
            ++d.digits[i];
        }
    }
    trimZeros(d);
}

void roundDecimals(Decimal& d, int decimals) {
    if (!d.zero()) roundKeep(d, d.point + decimals);
}

// Gives no digits at all for a value below 1, not a "0"; formatNumber depends on that to let a #
// placeholder stay blank. Zeros trimmed from the digits are put back up to the point: "12" with
// point 4 gives "1200".
std::string integerDigits(const Decimal& d) {
    if (d.point <= 0) return {};
    std::string s = d.digits.substr(0, std::min<size_t>(d.point, d.digits.size()));
    s.append(d.point - s.size(), '0');
    return s;
}

// j counts from 0 at the first decimal. Places before the first digit or after the last one read
// as '0': 0.05 is "5" with point -1, so j = 0 gives '0' and j = 1 gives '5'.
char fractionDigit(const Decimal& d, int j) {
    const int i = d.point + j;
    return i < 0 || i >= int(d.digits.size()) ? '0' : d.digits[i];
}

// A text built in place and made a QString once: formatting appends one character at a time.
class TextOut {
  public:
    TextOut& operator+=(QChar c) {
        put(c.unicode());
        return *this;
    }
    TextOut& operator+=(QLatin1Char c) {
        put(char16_t(uchar(c.toLatin1())));
        return *this;
    }
    TextOut& operator+=(const QString& s) {
        for (QChar c : s)
            put(c.unicode());
        return *this;
    }
    TextOut& operator+=(QLatin1String s) {
        for (char c : s)
            put(char16_t(uchar(c)));
        return *this;
    }
    operator QString() const {
        // char16_t and QChar have the same size and meaning, so the buffer is handed over as it is
        // and copied once into the QString.
        QString out(reinterpret_cast<const QChar*>(buf_), n_);
        if (!more_.empty()) out += QStringView(more_.data(), qsizetype(more_.size()));
        return out;
    }

  private:
    // n_ never goes back down, so once the in-place part is full every later character goes to
    // more_. This is what makes joining the two parts in the conversion keep the order.
    void put(char16_t c) {
        if (n_ < kInPlace) [[likely]]
            buf_[n_++] = c;
        else
            spill(c);
    }
    void spill(char16_t c);
    static constexpr int kInPlace = 64;
    char16_t buf_[kInPlace];
    int n_ = 0;
    std::u16string more_; // what does not fit in place, in order after it
};

void TextOut::spill(char16_t c) {
    more_.push_back(c);
}

template <class Out>
void appendDigits(Out& out, const std::string& s) {
    for (char c : s)
        out += QLatin1Char(c);
}

// Rounds `m` in place: the callers have no more use for it.
QString scientific(Decimal& m, const DisplayLocale& locale) {
    const int e0 = m.point - 1;
    // An exponent of three digits takes the room of one mantissa digit. The test starts at 99
    // because rounding may still carry 9.999999E+99 up to 1E+100.
    roundKeep(m, std::abs(e0) >= 99 ? 5 : 6);
    // Read again after rounding, since a carry raises the point by one. The mantissa must not be
    // zero when it comes here, as its first digit is read unconditionally; generalAbs has already
    // returned "0" in that case.
    const int e = m.point - 1;
    TextOut out;
    out += QLatin1Char(m.digits[0]);
    if (m.digits.size() > 1) {
        out += locale.decimalPoint;
        appendDigits(out, m.digits.substr(1));
    }
    out += e < 0 ? QLatin1String("E-") : QLatin1String("E+");
    const int a = std::abs(e);
    if (a >= 100) out += QLatin1Char(char('0' + a / 100));
    out += QLatin1Char(char('0' + a / 10 % 10));
    out += QLatin1Char(char('0' + a % 10));
    return out;
}

// Expects a finite value that is not negative; general() and format() put the minus sign in front.
// Whole numbers are printed directly, values with an exponent from -4 to 10 in plain notation and
// the rest by scientific().
QString generalAbs(double v, const DisplayLocale& locale) {
    // Whole numbers of up to 11 digits show as they are, the common case of phone numbers and counts.
    if (v < 1e11 && v == std::floor(v)) {
        char16_t buf[12];
        int i = 12;
        // The test i == 12 makes the loop run once even for zero, which would otherwise give an
        // empty text.
        for (uint64_t n = uint64_t(v); i == 12 || n > 0; n /= 10)
            buf[--i] = char16_t(u'0' + n % 10);
        return QString(reinterpret_cast<const QChar*>(buf + i), 12 - i);
    }
    Decimal d = toDecimal(v);
    if (d.zero()) return QStringLiteral("0");
    const int e = d.point - 1;
    if (e >= -4 && e <= 10) {
        Decimal& r = d; // rounded in place; made again in the rare case that it ends up scientific
        // From 1 up, the decimals shrink as the integer digits grow, so that ten significant
        // digits remain: 1234.56789012 has e = 3, gets six decimals and shows 1234.56789. Below 1
        // there are nine decimals, leading zeros included.
        roundDecimals(r, e >= 0 ? std::max(0, 9 - e) : 9);
        // Rounding can add an integer digit. 99999999999.7 rounds to 100000000000, which has 12
        // digits and point 12, so it is converted anew and shown as 1E+11.
        if (r.point <= 11) {
            // At most 11 integer digits and 9 decimals (13 after the point's leading zeros), made in place.
            char16_t out[32];
            int n = 0;
            const int size = int(r.digits.size()), point = r.point;
            if (point <= 0)
                out[n++] = u'0';
            for (int i = 0; i < point; ++i)
                out[n++] = char16_t(i < size ? r.digits[size_t(i)] : '0');
            if (size > point) {
                out[n++] = locale.decimalPoint.unicode();
                for (int j = 0; j < size - point; ++j)
                    out[n++] = char16_t(fractionDigit(r, j));
            }
            return QString(reinterpret_cast<const QChar*>(out), n);
        }
        d = toDecimal(v);
    }
    return scientific(d, locale);
}

// SubSecond is left out on purpose to be read as a rule: that kind is created only after a section
// has been recognised as a date, so it can never be the reason for one.
bool isDateKind(NumberFormat::Token::Kind k) {
    using T = NumberFormat::Token;
    return k == T::Year || k == T::Month || k == T::Day || k == T::Hour || k == T::Minute || k == T::Second ||
           k == T::AmPm || k == T::ElapsedHours || k == T::ElapsedMinutes || k == T::ElapsedSeconds;
}

// Splits a code at the semicolons that separate sections (not those quoted, escaped or in brackets).
QStringList splitSections(const QString& code) {
    QStringList out;
    QString cur;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const int end = code.indexOf(u'"', i + 1);
            const int stop = end < 0 ? code.size() : end + 1;
            cur += code.mid(i, stop - i);
            i = stop - 1;
        } else if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            cur += c;
            cur += code[++i];
        } else if (c == u'[') {
            const int end = code.indexOf(u']', i + 1);
            const int stop = end < 0 ? code.size() : end + 1;
            cur += code.mid(i, stop - i);
            i = stop - 1;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Neighbouring literals are merged into one token. formatFraction needs this to find a fixed
// denominator whole: in "# ?/16" the characters 1 and 6 arrive one by one but end up as a single
// literal "16".
void addLiteral(std::vector<NumberFormat::Token>& tokens, const QString& text) {
    using T = NumberFormat::Token;
    if (!tokens.empty() && tokens.back().kind == T::Literal)
        tokens.back().text += text;
    else
        tokens.push_back({T::Literal, 0, 1, text});
}

// c must be given in lower case. An empty text yields false, so "[]" is not mistaken for an
// elapsed time.
bool allOf(const QString& s, QChar c) {
    for (QChar x : s)
        if (x.toLower() != c) return false;
    return !s.isEmpty();
}

// The month and day names and AM/PM of a Windows locale identifier (its low 16 bits; other bits choose a
// calendar or digits); null for one this table does not know.
const DisplayLocale* namesOfLanguage(uint lcid) {
    struct Known {
        uint16_t id;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    static const Known known[] = {
        {0x0409, QLocale::English, QLocale::UnitedStates}, {0x0809, QLocale::English, QLocale::UnitedKingdom},
        {0x041F, QLocale::Turkish, QLocale::Turkey},       {0x0407, QLocale::German, QLocale::Germany},
        {0x040C, QLocale::French, QLocale::France},        {0x0410, QLocale::Italian, QLocale::Italy},
        {0x0C0A, QLocale::Spanish, QLocale::Spain},        {0x040A, QLocale::Spanish, QLocale::Spain},
        {0x0413, QLocale::Dutch, QLocale::Netherlands},    {0x0419, QLocale::Russian, QLocale::Russia},
        {0x0416, QLocale::Portuguese, QLocale::Brazil},    {0x0816, QLocale::Portuguese, QLocale::Portugal},
        {0x0401, QLocale::Arabic, QLocale::SaudiArabia},   {0x0408, QLocale::Greek, QLocale::Greece},
        {0x0415, QLocale::Polish, QLocale::Poland},        {0x0405, QLocale::Czech, QLocale::CzechRepublic},
        {0x040E, QLocale::Hungarian, QLocale::Hungary},    {0x041D, QLocale::Swedish, QLocale::Sweden},
        {0x0406, QLocale::Danish, QLocale::Denmark},       {0x0414, QLocale::NorwegianBokmal, QLocale::Norway},
        {0x040B, QLocale::Finnish, QLocale::Finland},      {0x0411, QLocale::Japanese, QLocale::Japan},
        {0x0412, QLocale::Korean, QLocale::SouthKorea},    {0x0804, QLocale::Chinese, QLocale::China},
        {0x0404, QLocale::Chinese, QLocale::Taiwan},       {0x0422, QLocale::Ukrainian, QLocale::Ukraine},
        {0x0418, QLocale::Romanian, QLocale::Romania},     {0x0402, QLocale::Bulgarian, QLocale::Bulgaria},
        {0x041A, QLocale::Croatian, QLocale::Croatia},     {0x042C, QLocale::Azerbaijani, QLocale::Azerbaijan},
        {0x0429, QLocale::Persian, QLocale::Iran},         {0x040D, QLocale::Hebrew, QLocale::Israel},
    };
    const uint16_t id = uint16_t(lcid & 0xFFFF);
    const Known* hit = nullptr;
    // An exact match is looked for over the whole table before any relative is accepted. Otherwise
    // a country's own entry could lose to another one of the same language that stands earlier.
    for (const Known& k : known)
        if (k.id == id) hit = &k;
    // The low ten bits name the language and the bits above them the country. 0x0C07 is not in the
    // table, but its low bits are 7 like those of 0x0407, so it gets the German names. Among
    // several candidates the first in the table wins, so the order of entries matters.
    for (const Known& k : known) // another country of a known language
        if (!hit && (k.id & 0x3FF) == (id & 0x3FF)) hit = &k;
    if (!hit) return nullptr;
    // The locales are built on first use and shared under a lock. They are neither removed nor
    // changed afterwards, so the returned pointer stays valid for the sections that keep it,
    // without the lock.
    static std::mutex mutex;
    static std::map<uint16_t, std::unique_ptr<DisplayLocale>> made;
    const std::lock_guard<std::mutex> lock(mutex);
    auto& slot = made[hit->id];
    if (!slot) {
        slot = std::make_unique<DisplayLocale>(hit->language == QLocale::English
                                                   ? DisplayLocale::english()
                                                   : DisplayLocale::fromLocale(QLocale(hit->language, hit->territory)));
        // english() fills in only the names, so the language is set here.
        if (hit->language == QLocale::English) slot->language = QLocale::English;
    }
    return slot.get();
}

// Works in passes: characters become tokens, then a date section gets its minutes and fractions of
// a second settled and returns, then a fraction is recognised and returns, and what remains is
// counted as a number. The order matters, since a slash, point or comma means something else in
// each kind.
NumberFormat::Section parseSection(const QString& code) {
    using T = NumberFormat::Token;
    NumberFormat::Section s;
    auto& tk = s.tokens;
    const int n = code.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = code[i];
        const char16_t u = c.unicode();
        const char16_t lower = c.toLower().unicode();
        // Counts a run of the same letter in either case and leaves i on its last letter, so that
        // the loop's own increment moves past the run.
        auto run = [&](char16_t letter) {
            int j = i;
            while (j < n && code[j].toLower().unicode() == letter)
                ++j;
            const int count = j - i;
            i = j - 1;
            return count;
        };
        if (u == u'"') {
            int end = code.indexOf(u'"', i + 1);
            if (end < 0) end = n;
            addLiteral(tk, code.mid(i + 1, end - i - 1));
            i = end;
        } else if (u == u'\\') {
            if (i + 1 < n) addLiteral(tk, code.mid(++i, 1));
        } else if (u == u'_') {
            ++i; // the width of the next character: a blank
            addLiteral(tk, QStringLiteral(" "));
        } else if (u == u'*') {
            ++i; // fills the column: nothing in the text
        } else if (u == u'[') {
            int end = code.indexOf(u']', i + 1);
            if (end < 0) end = n;
            const QString inner = code.mid(i + 1, end - i - 1);
            i = end;
            if (inner.startsWith(u'$')) {
                const int dash = inner.indexOf(u'-');
                // "[$€-407]" gives the literal € and the names for 0x407; "[$-409]" only chooses
                // names. Without a dash there is no identifier, ok stays false and s.names is left
                // alone.
                addLiteral(tk, inner.mid(1, dash < 0 ? -1 : dash - 1));
                bool ok = false;
                const uint lcid = dash < 0 ? 0 : inner.mid(dash + 1).toUInt(&ok, 16);
                if (ok) s.names = namesOfLanguage(lcid);
            } else if (allOf(inner, u'h')) {
                tk.push_back({T::ElapsedHours, 0, int(inner.size()), {}});
            } else if (allOf(inner, u'm')) {
                tk.push_back({T::ElapsedMinutes, 0, int(inner.size()), {}});
            } else if (allOf(inner, u's')) {
                tk.push_back({T::ElapsedSeconds, 0, int(inner.size()), {}});
            } else if (!inner.isEmpty() && (inner[0] == u'<' || inner[0] == u'>' || inner[0] == u'=')) {
                // The operator is every leading <, > and =, so ">=100" splits into ">=" and 100.
                // If no number follows, the bracket is ignored like a colour.
                int k = 1;
                while (k < inner.size() && (inner[k] == u'<' || inner[k] == u'>' || inner[k] == u'='))
                    ++k;
                bool ok = false;
                const double v = inner.mid(k).trimmed().toDouble(&ok);
                if (ok) {
                    s.hasCondition = true;
                    s.conditionOp = inner.left(k);
                    s.conditionValue = v;
                }
            }
            // Colours and other switches do not change the text.
        } else if (u == u'0' || u == u'#' || u == u'?') {
            tk.push_back({T::Digit, u, 1, {}});
        } else if (u == u'.') {
            tk.push_back({T::Point, 0, 1, {}});
        } else if (u == u',') {
            tk.push_back({T::Comma, 0, 1, {}});
        } else if (u == u'%') {
            tk.push_back({T::Percent, 0, 1, {}});
        } else if (lower == u'e' && i + 1 < n && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
            // The token keeps the sign character in ch and the case of the letter in count, 1 for
            // E. An e without a sign after it is not an exponent and ends up as a literal.
            tk.push_back({T::Exponent, code[i + 1].unicode(), u == u'E' ? 1 : 0, {}});
            ++i;
        } else if (u == u'/') {
            tk.push_back({T::Slash, 0, 1, {}});
        } else if (u == u'@') {
            tk.push_back({T::Text, 0, 1, {}});
        } else if (lower == u'g' &&
                   code.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            tk.push_back({T::General, 0, 1, {}});
            i += 6;
        } else if (lower == u'a' &&
                   code.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            tk.push_back({T::AmPm, 0, 5, code.mid(i, 5)});
            i += 4;
        } else if (lower == u'a' && code.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            tk.push_back({T::AmPm, u, 3, code.mid(i, 3)});
            i += 2;
        } else if (lower == u'y') {
            tk.push_back({T::Year, 0, run(u'y'), {}});
        } else if (lower == u'm') {
            // Taken as a month for now; whether it means minutes depends on its neighbours and is
            // settled once all tokens are known.
            tk.push_back({T::Month, 0, run(u'm'), {}});
        } else if (lower == u'd') {
            tk.push_back({T::Day, 0, run(u'd'), {}});
        } else if (lower == u'h') {
            tk.push_back({T::Hour, 0, run(u'h'), {}});
        } else if (lower == u's') {
            tk.push_back({T::Second, 0, run(u's'), {}});
        } else {
            addLiteral(tk, QString(c));
        }
    }

    for (const T& t : tk)
        if (isDateKind(t.kind)) s.date = true;

    if (s.date) {
        std::vector<T> out;
        for (size_t i = 0; i < tk.size(); ++i) {
            T t = tk[i];
            // In a date a point followed by zeros is a fraction of a second. All the zeros are
            // consumed, but no more than three count, so thousandths are the finest step. The
            // section remembers the widest such field, because formatDate rounds to it.
            if (t.kind == T::Point && i + 1 < tk.size() && tk[i + 1].kind == T::Digit &&
                tk[i + 1].ch == u'0') {
                int k = 0;
                while (i + 1 < tk.size() && tk[i + 1].kind == T::Digit && tk[i + 1].ch == u'0') {
                    ++i;
                    ++k;
                }
                t = {T::SubSecond, 0, std::min(k, 3), {}};
                s.subSecondDigits = std::max(s.subSecondDigits, t.count);
            } else if (t.kind == T::AmPm) {
                // Holds for the whole section, so hours written before the AM/PM mark are shown on
                // the twelve-hour clock as well.
                s.twelveHour = true;
            } else if (t.kind == T::Digit || t.kind == T::Point || t.kind == T::Comma || t.kind == T::Slash ||
                       t.kind == T::Percent) {
                const char16_t ch = t.kind == T::Digit   ? t.ch
                                    : t.kind == T::Point ? u'.'
                                    : t.kind == T::Comma ? u','
                                    : t.kind == T::Slash ? u'/'
                                                         : u'%';
                // Number symbols have no role in a date and are shown as they stand, which is how
                // the slashes of "d/m/yyyy" reach the text.
                addLiteral(out, QString(QChar(ch)));
                continue;
            } else if (t.kind == T::Literal && !out.empty() && out.back().kind == T::Literal) {
                out.back().text += t.text;
                continue;
            }
            out.push_back(t);
        }
        // "m" is minutes right after hours or right before seconds.
        for (size_t i = 0; i < out.size(); ++i) {
            // Looks at the nearest token on each side that is not a literal. In "yyyy-mm-dd hh:mm"
            // the first mm stands between year and day and stays a month, while the second follows
            // the hours and becomes minutes. Three or more letters name a month wherever they
            // stand.
            if (out[i].kind != T::Month || out[i].count > 2) continue;
            bool minute = false;
            for (int j = int(i) - 1; j >= 0; --j) {
                if (out[j].kind == T::Literal) continue;
                minute = out[j].kind == T::Hour || out[j].kind == T::ElapsedHours;
                break;
            }
            for (size_t j = i + 1; !minute && j < out.size(); ++j) {
                if (out[j].kind == T::Literal) continue;
                minute = out[j].kind == T::Second || out[j].kind == T::ElapsedSeconds;
                break;
            }
            if (minute) out[i].kind = T::Minute;
        }
        tk = std::move(out);
        return s;
    }

    // Numbers: the mantissa runs up to the exponent.
    size_t mantissaEnd = tk.size();
    for (size_t i = 0; i < tk.size(); ++i)
        if (tk[i].kind == T::Exponent) {
            mantissaEnd = i;
            break;
        }
    size_t slash = tk.size();
    for (size_t i = 0; i < mantissaEnd; ++i)
        if (tk[i].kind == T::Slash) {
            slash = i;
            break;
        }
    // A fraction needs a placeholder directly before the slash and a placeholder or a literal
    // digit directly after it. formatFraction reads these neighbours without checking them again.
    // Any other slash is turned into plain text below.
    if (slash < tk.size() && slash > 0 && tk[slash - 1].kind == T::Digit) {
        const bool denominator =
            slash + 1 < tk.size() && (tk[slash + 1].kind == T::Digit ||
                                      (tk[slash + 1].kind == T::Literal && !tk[slash + 1].text.isEmpty() &&
                                       tk[slash + 1].text[0].isDigit()));
        if (denominator) {
            s.fraction = true;
            // The counts of digits stay at their defaults here, as formatFraction takes its widths
            // from the tokens.
            return s;
        }
    }
    for (size_t i = 0; i < tk.size(); ++i)
        if (tk[i].kind == T::Slash) tk[i] = {T::Literal, 0, 1, QStringLiteral("/")};

    // Without a point this stays at the end of the mantissa, so that all placeholders count as
    // integer places.
    size_t point = mantissaEnd;
    for (size_t i = 0; i < mantissaEnd; ++i)
        if (tk[i].kind == T::Point) {
            point = i;
            break;
        }
    bool digitBefore = false;
    bool hashInInteger = false;
    for (size_t i = 0; i < mantissaEnd; ++i) {
        T& t = tk[i];
        if (t.kind == T::Digit) {
            digitBefore = true;
            if (i < point) {
                ++s.integerDigits;
                hashInInteger |= t.ch == u'#';
            } else {
                ++s.fractionDigits;
            }
        } else if (t.kind == T::Percent) {
            s.shift += 2;
        } else if (t.kind == T::Comma) {
            // What a run of commas means depends on what follows it. In "#,##0," the first comma
            // has integer places on both sides and switches grouping on, while the last is
            // followed by no digit and divides by a thousand, so 1234567 shows as 1,235. Each
            // further trailing comma divides by another thousand.
            size_t j = i + 1;
            while (j < mantissaEnd && tk[j].kind == T::Comma)
                ++j;
            if (!digitBefore) {
                t = {T::Literal, 0, 1, QStringLiteral(",")};
            } else if (i < point && j < point && tk[j].kind == T::Digit) {
                t.kind = T::Thousands;
                s.grouping = true;
            } else if (j < mantissaEnd && tk[j].kind == T::Digit) {
                t = {T::Literal, 0, 1, QStringLiteral(",")};
            } else {
                t.kind = T::Scale;
                s.shift -= 3;
            }
        }
    }
    // With several integer places and a # among them the exponent moves in steps of that many
    // places: "##0.0E+0" shows 12345 as 12.3E+3.
    s.engineering = mantissaEnd < tk.size() && s.integerDigits > 1 && hashInInteger;
    bool afterExponent = false;
    for (const T& t : tk) {
        afterExponent |= t.kind == T::Exponent;
        s.exponentDigits += afterExponent && t.kind == T::Digit;
    }
    s.hasExponent = afterExponent;
    s.shift = std::clamp(s.shift, -400, 400); // beyond, every double shows as 0 or as digits of its own
    return s;
}

// Civil date of a serial day number; weekday 0 is Sunday.
struct Ymd {
    int year, month, day, weekday;
};

// Expects days of 0 or more, as formatDate ensures. The weekday is computed from the serial number
// and not from the QDate, because the extra day shifts the two against each other before 1 March
// 1900.
Ymd dateOf(qint64 days, bool dates1904) {
    if (dates1904) {
        const QDate d = QDate(1904, 1, 1).addDays(days);
        return {d.year(), d.month(), d.day(), int((days + 5) % 7)};
    }
    // Excel counts 29 February 1900, which never was; day 0 is "0 January 1900".
    const int weekday = int((days + 6) % 7);
    if (days == 0) return {1900, 1, 0, weekday};
    if (days == 60) return {1900, 2, 29, weekday};
    // Past the day that never was, one day is taken off: serial 61 is 60 days after 31 December
    // 1899, which is 1 March 1900. Serial 59 needs no correction and is 28 February.
    const QDate d = QDate(1899, 12, 31).addDays(days < 60 ? days : days - 1);
    return {d.year(), d.month(), d.day(), weekday};
}

QString padded(qint64 v, int width) {
    return QString::number(v).rightJustified(width, u'0');
}

QString nameAt(const QStringList& names, int i) {
    return i >= 0 && i < names.size() ? names[i] : QString();
}

// The fraction p/q closest to x with q at most maxDen, from the continued fraction of x.
void bestFraction(double x, qint64 maxDen, qint64& num, qint64& den) {
    // The last two convergents are p0/q0 and p1/q1, started at 0/1 and 1/0 so that the usual
    // recurrence yields the first one too. Every step checks for overflow before it replaces them,
    // so a break leaves a valid pair.
    qint64 p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double rest = x;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(rest);
        if (a > 1e15) break;
        const qint64 ai = qint64(a);
        qint64 q2, p2;
        if (__builtin_mul_overflow(ai, q1, &q2) || __builtin_add_overflow(q2, q0, &q2) || q2 > maxDen) break;
        if (__builtin_mul_overflow(ai, p1, &p2) || __builtin_add_overflow(p2, p0, &p2)) break;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        const double frac = rest - a;
        // The rest is zero but for rounding noise, and its reciprocal would only add a huge
        // meaningless term.
        if (frac < 1e-12) break;
        rest = 1 / frac;
    }
    if (q1 == 0) { // x beyond what any allowed denominator shows
        num = qint64(std::llround(x));
        den = 1;
        return;
    }
    // The best semiconvergent below the next convergent may be closer still.
    const qint64 k = (maxDen - q0) / q1;
    qint64 ps = 0, qs = 1;
    const bool fits = k > 0 && !__builtin_mul_overflow(k, p1, &ps) && !__builtin_add_overflow(ps, p0, &ps) &&
                      !__builtin_mul_overflow(k, q1, &qs) && !__builtin_add_overflow(qs, q0, &qs);
    if (fits && std::fabs(x - double(ps) / qs) < std::fabs(x - double(p1) / q1)) {
        num = ps;
        den = qs;
    } else {
        num = p1;
        den = q1;
    }
}

} // namespace

std::pair<std::string, int> NumberFormat::significantDigits(double value, bool quick) {
    Decimal d;
    // With quick unset the conversion goes through exactDecimal even where integer arithmetic
    // would do. Zero and negative values give an empty string and 0 either way.
    if (quick && quickDecimal(value, d)) return asPair(d);
    return asPair(exactDecimal(value));
}

bool NumberFormat::Section::matches(double v) const {
    const QString& op = conditionOp;
    const double c = conditionValue;
    if (op == u"<") return v < c;
    if (op == u"<=" || op == u"=<") return v <= c;
    if (op == u">") return v > c;
    if (op == u">=" || op == u"=>") return v >= c;
    if (op == u"<>") return v != c;
    // Reached for "=" and also for any other mix of signs that parseSection collected.
    return v == c;
}

NumberFormat::NumberFormat(const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        general_ = true;
        return;
    }
    // The untrimmed code is split, as blanks at its ends are literals that belong in the result.
    // Trimming serves only the test for General.
    const QStringList parts = splitSections(code);
    for (const QString& p : parts.mid(0, 4))
        sections_.push_back(parseSection(p));
    // A fourth section is for text whatever it contains. With fewer, only the last can be the text
    // section, and only if it has an @; sectionFor then leaves it out of the choice for numbers.
    if (sections_.size() == 4) {
        textSection_ = 3;
    } else {
        const Section& last = sections_.back();
        for (const Token& t : last.tokens)
            if (t.kind == Token::Text) textSection_ = int(sections_.size()) - 1;
    }
}

QString NumberFormat::builtInCode(int index, const DisplayLocale& locale) {
    // Quoted so that letters or points in a currency symbol are not read as parts of the format.
    const QString cur = QLatin1Char('"') + locale.currency + QLatin1Char('"');
    switch (index) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 5:
        return cur + QStringLiteral("#,##0_);(") + cur + QStringLiteral("#,##0)");
    case 6:
        return cur + QStringLiteral("#,##0_);[Red](") + cur + QStringLiteral("#,##0)");
    case 7:
        return cur + QStringLiteral("#,##0.00_);(") + cur + QStringLiteral("#,##0.00)");
    case 8:
        return cur + QStringLiteral("#,##0.00_);[Red](") + cur + QStringLiteral("#,##0.00)");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 12:
        return QStringLiteral("# ?/?");
    case 13:
        return QStringLiteral("# ?\?/?\?");
    case 14:
        return locale.shortDate;
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return locale.shortDate + QStringLiteral(" h:mm");
    case 37:
        return QStringLiteral("#,##0_);(#,##0)");
    case 38:
        return QStringLiteral("#,##0_);[Red](#,##0)");
    case 39:
        return QStringLiteral("#,##0.00_);(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00_);[Red](#,##0.00)");
    case 41:
        return QStringLiteral("_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)");
    case 42:
        return QStringLiteral("_(") + cur + QStringLiteral("* #,##0_);_(") + cur +
               QStringLiteral("* (#,##0);_(") + cur + QStringLiteral("* \"-\"_);_(@_)");
    case 43:
        return QStringLiteral("_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)");
    case 44:
        return QStringLiteral("_(") + cur + QStringLiteral("* #,##0.00_);_(") + cur +
               QStringLiteral("* (#,##0.00);_(") + cur + QStringLiteral("* \"-\"??_);_(@_)");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mm:ss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return QStringLiteral("General");
    }
}

QString NumberFormat::general(double value, const DisplayLocale& locale) {
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    if (value < 0) return QLatin1Char('-') + generalAbs(-value, locale);
    return generalAbs(value, locale);
}

const NumberFormat::Section* NumberFormat::sectionFor(double v, bool& showMinus) const {
    // The number of sections open to numbers, three at most. A text section at the end is not
    // counted, so "@" alone leaves none and the caller falls back to the general form.
    const int numeric = textSection_ >= 0 && textSection_ == int(sections_.size()) - 1 && textSection_ < 3
                            ? textSection_
                            : std::min<int>(sections_.size(), 3);
    showMinus = false;
    if (numeric == 0) return nullptr;
    bool conditions = false;
    for (int i = 0; i < numeric; ++i)
        conditions |= sections_[i].hasCondition;
    if (conditions) {
        // A section whose condition lets only negative numbers in is expected to show the sign
        // itself, so "[<0](0);0" turns -5 into (5). Under other conditions a negative number gets
        // its minus, since the reader could not tell otherwise.
        auto signFor = [&](const Section& s) {
            const bool negativeByCondition = s.hasCondition && s.conditionOp.startsWith(u'<') &&
                                             s.conditionOp != u"<>" && s.conditionValue <= 0;
            showMinus = v < 0 && !negativeByCondition;
            return &s;
        };
        const Section& first = sections_[0];
        if (!first.hasCondition || first.matches(v)) return signFor(first);
        if (numeric >= 2) {
            const Section& second = sections_[1];
            if (!second.hasCondition || second.matches(v)) return signFor(second);
            // The third section takes whatever the first two refused, and a condition of its own
            // is not looked at. With fewer sections an unmatched number goes back to the first.
            if (numeric >= 3) return signFor(sections_[2]);
        }
        return signFor(first);
    }
    // With one section a negative number needs a minus. With two, zero belongs to the first; with
    // three, it has the last one to itself. A section meant for negatives gets no minus, as its
    // literals mark the sign.
    if (numeric == 1 || (numeric == 2 && v >= 0) || (numeric == 3 && v > 0)) {
        showMinus = v < 0;
        return &sections_[0];
    }
    if (v < 0) return &sections_[1];
    return &sections_[2];
}

QString NumberFormat::format(double value, const DisplayLocale& locale, bool dates1904, int hashes) const {
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    // Minus zero compares equal to 0 and is replaced by plain zero, so no later step can see its
    // sign bit.
    if (value == 0) value = 0; // no negative zero
    if (general_) return general(value, locale);
    bool minus = false;
    const Section* s = sectionFor(value, minus);
    if (!s) return general(value, locale);
    // A date gets the signed value, because a negative one is answered with hashes. The other two
    // get the magnitude and learn from `minus` whether to write a sign.
    if (s->date) return formatDate(*s, value, locale, dates1904, hashes);
    if (s->fraction) return formatFraction(*s, std::fabs(value), minus, locale);
    return formatNumber(*s, std::fabs(value), minus, locale);
}

QString NumberFormat::formatText(const QString& text) const {
    // Without a text section the text is shown unchanged. With one, only its literals and @ count,
    // so a section without @ hides the text.
    if (textSection_ < 0) return text;
    QString out;
    for (const Token& t : sections_[textSection_].tokens) {
        if (t.kind == Token::Literal)
            out += t.text;
        else if (t.kind == Token::Text)
            out += text;
    }
    return out;
}

QString NumberFormat::formatNumber(const Section& s, double value, bool negative,
                                   const DisplayLocale& locale) const {
    Decimal d = toDecimal(value);
    // Percent signs and scaling commas are applied by moving the point before rounding, so 0.125
    // under "0%" is rounded as 12.5 and not as 0.125. Zero is skipped because its point must stay
    // 0.
    if (!d.zero()) d.point += s.shift;
    const bool hasExponent = s.hasExponent;
    int exponent = 0;
    if (hasExponent && !d.zero()) {
        const int k = std::max(1, s.integerDigits);
        auto placeOf = [&](const Decimal& x) {
            const int e = x.point - 1;
            if (s.engineering) {
                // Rounds down to a multiple of k for negative exponents too: 0.5 has e = -1, and
                // with k = 3 that gives -3, so the mantissa is 500.
                const int q = e >= 0 ? e / k : -((-e + k - 1) / k);
                return q * k;
            }
            return e - (k - 1);
        };
        exponent = placeOf(d);
        Decimal m = d;
        m.point -= exponent;
        roundDecimals(m, s.fractionDigits);
        Decimal back = m;
        back.point += exponent;
        // Rounding may push the mantissa over its range. 999.96 under "##0.0E+0" starts with
        // exponent 0 and rounds to 1000.0; the exponent is then chosen again as 3 and the mantissa
        // becomes 1.0.
        if (!m.zero() && placeOf(back) != exponent) {
            exponent = placeOf(back);
            m = back;
            m.point -= exponent;
            roundDecimals(m, s.fractionDigits);
        }
        d = m;
    } else {
        roundDecimals(d, s.fractionDigits);
    }

    const std::string ip = integerDigits(d);
    const int len = int(ip.size());
    const int k = s.integerDigits;
    // Decimals up to the last one that is not zero are printed whatever their placeholder. After
    // it, # prints nothing, 0 a zero and ? a blank, so 1.5 under "0.0##" shows 1.5.
    int lastSignificant = -1;
    for (int j = 0; j < s.fractionDigits; ++j)
        if (fractionDigit(d, j) != '0') lastSignificant = j;
    const std::string ep = hasExponent ? std::to_string(std::abs(exponent)) : std::string();

    TextOut out;
    if (negative) out += QLatin1Char('-');
    // Called after a digit with the number of integer digits still to come. In 1234567 the
    // separators follow the 1, with six to come, and the 4, with three; nothing follows the units.
    auto group = [&](int fromRight) {
        if (s.grouping && fromRight > 0 && fromRight % 3 == 0) out += locale.groupSeparator;
    };
    int intIndex = 0, fracIndex = 0, expIndex = 0;
    bool pointSeen = false, exponentSeen = false, integerShown = false;
    const int expPlaces = s.exponentDigits;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Percent:
            out += QLatin1Char('%');
            break;
        case Token::General:
            out += generalAbs(value, locale);
            break;
        case Token::Point:
            if (pointSeen || exponentSeen) {
                out += QLatin1Char('.');
                break;
            }
            // A code such as ".00" has no place for the integer part, so its digits are written
            // just before the point: 12.5 shows as 12.50.
            if (k == 0 && !integerShown && len > 0) {
                appendDigits(out, ip);
                integerShown = true;
            }
            pointSeen = true;
            out += locale.decimalPoint;
            break;
        case Token::Exponent:
            exponentSeen = true;
            out += t.count ? QLatin1Char('E') : QLatin1Char('e');
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (t.ch == u'+')
                out += QLatin1Char('+');
            break;
        case Token::Digit:
            if (exponentSeen) {
                const int p = expPlaces - 1 - expIndex;
                const int elen = int(ep.size());
                // The first placeholder also writes the digits that have no place of their own, so
                // an exponent of 12 under "E+0" is shown in full.
                if (expIndex == 0)
                    for (int i = 0; i < elen - expPlaces; ++i)
                        out += QLatin1Char(ep[i]);
                if (p < elen)
                    out += QLatin1Char(ep[elen - 1 - p]);
                else if (t.ch == u'0')
                    out += QLatin1Char('0');
                else if (t.ch == u'?')
                    out += QLatin1Char(' ');
                ++expIndex;
            } else if (!pointSeen) {
                // p is the place counted from the units. The first placeholder writes the surplus
                // digits on the left, as a number is never cut to the width of its code. Places
                // beyond the number print by kind, and a padding 0 is grouped as well: 5 under
                // "0,000" shows 0,005.
                const int p = k - 1 - intIndex;
                if (intIndex == 0)
                    for (int i = 0; i < len - k; ++i) {
                        out += QLatin1Char(ip[i]);
                        group(len - 1 - i);
                    }
                if (p < len) {
                    out += QLatin1Char(ip[len - 1 - p]);
                    group(p);
                } else if (t.ch == u'0') {
                    out += QLatin1Char('0');
                    group(p);
                } else if (t.ch == u'?') {
                    out += QLatin1Char(' ');
                }
                integerShown = true;
                ++intIndex;
            } else {
                if (fracIndex <= lastSignificant)
                    out += QLatin1Char(fractionDigit(d, fracIndex));
                else if (t.ch == u'0')
                    out += QLatin1Char('0');
                else if (t.ch == u'?')
                    out += QLatin1Char(' ');
                ++fracIndex;
            }
            break;
        // Thousands and Scale tokens print nothing here; their effect is already in s.grouping and
        // s.shift.
        default:
            break;
        }
    }
    return out;
}

QString NumberFormat::formatFraction(const Section& s, double value, bool negative,
                                     const DisplayLocale& locale) const {
    const auto& tk = s.tokens;
    size_t slash = 0;
    // Needs no bound, because parseSection sets `fraction` only after finding a slash with
    // something on either side.
    while (tk[slash].kind != Token::Slash)
        ++slash;
    // The placeholders touching the slash are the numerator, and those further left the whole
    // part. In "# ?/?" the blank separates them. Without a whole part the fraction may exceed one:
    // 1.5 under "?/?" shows 3/2.
    size_t numStart = slash;
    while (numStart > 0 && tk[numStart - 1].kind == Token::Digit)
        --numStart;
    int intPlaces = 0;
    for (size_t i = 0; i < numStart; ++i)
        intPlaces += tk[i].kind == Token::Digit;
    const int numPlaces = int(slash - numStart);
    size_t denEnd = slash + 1;
    qint64 fixedDen = 0;
    int denPlaces = 0;
    if (tk[slash + 1].kind == Token::Literal) {
        const QString& lit = tk[slash + 1].text;
        int j = 0;
        while (j < lit.size() && lit[j].isDigit() && fixedDen < 100000)
            fixedDen = fixedDen * 10 + lit[j++].digitValue();
        denPlaces = j;
        denEnd = slash + 2;
    } else {
        while (denEnd < tk.size() && tk[denEnd].kind == Token::Digit)
            ++denEnd;
        denPlaces = int(denEnd - slash - 1);
    }

    if (value >= 1e15) return (negative ? QStringLiteral("-") : QString()) + generalAbs(value, locale);
    double whole = 0, part = value;
    if (intPlaces > 0) {
        whole = std::floor(value);
        part = value - whole;
    }
    qint64 num = 0, den = 1;
    if (fixedDen > 0) {
        den = fixedDen;
        num = qint64(std::llround(part * den));
    } else {
        // Two places allow denominators up to 99. Six places are the most that count, which also
        // bounds the search.
        const qint64 maxDen = qint64(std::pow(10, std::min(denPlaces, 6))) - 1;
        bestFraction(part, std::max<qint64>(1, maxDen), num, den);
    }
    // The part may round up to a full one: 2.99 under "# ?/?" gives 1/1, so the whole becomes 3
    // and the fraction disappears.
    if (intPlaces > 0 && num == den) {
        whole += 1;
        num = 0;
    }

    QString out;
    if (negative) out += QLatin1Char('-');
    bool wroteWhole = false;
    for (size_t i = 0; i < numStart; ++i) {
        const Token& t = tk[i];
        if (t.kind == Token::Literal) {
            out += t.text;
        } else if (t.kind == Token::Digit && !wroteWhole) {
            wroteWhole = true;
            if (whole != 0)
                out += NumberFormat(QStringLiteral("0")).format(whole, locale);
            else if (num == 0 || t.ch == u'0')
                out += QLatin1Char('0');
        }
    }
    QString tail;
    if (fixedDen > 0) tail = tk[slash + 1].text.mid(denPlaces);
    for (size_t i = denEnd; i < tk.size(); ++i)
        if (tk[i].kind == Token::Literal) tail += tk[i].text;
    if (num == 0 && intPlaces > 0) {
        // Blanks as wide as the numerator, slash and denominator keep whole numbers aligned with
        // fractions in the same column.
        out += QString(numPlaces + 1 + denPlaces, u' ');
        return out + tail;
    }
    QString n = QString::number(num);
    QString dd = QString::number(den);
    bool numSpaces = false, denSpaces = false;
    for (size_t i = numStart; i < slash; ++i)
        numSpaces |= tk[i].ch == u'?';
    for (size_t i = slash + 1; i < denEnd; ++i)
        denSpaces |= tk[i].kind == Token::Digit && tk[i].ch == u'?';
    // The numerator is padded on the left and the denominator on the right, so that the slashes of
    // a column stand below each other.
    if (numSpaces && n.size() < numPlaces) n = n.rightJustified(numPlaces, u' ');
    if (denSpaces && dd.size() < denPlaces) dd = dd.leftJustified(denPlaces, u' ');
    out += n + QLatin1Char('/') + dd + tail;
    return out;
}

QString NumberFormat::formatDate(const Section& s, double value, const DisplayLocale& locale, bool dates1904,
                                 int hashes) const {
    // Serial 2958466 would be 1 January 10000 in the 1900 system. At least one hash is returned,
    // even if the caller asks for none.
    if (value < 0 || value >= 2958466) return QString(std::max(1, hashes), u'#');
    // The time is rounded once, to the smallest step the section shows, and all fields are taken
    // from that integer. A carry thus reaches every field: 0.999999 under "h:mm:ss" is 86399.91
    // seconds, rounds to 86400 and shows 0:00:00 of the next day instead of a 60.
    qint64 unit = 1;
    for (int i = 0; i < s.subSecondDigits; ++i)
        unit *= 10;
    const qint64 perDay = 86400 * unit;
    const qint64 total = std::llround(value * double(perDay));
    const qint64 days = total / perDay;
    const qint64 inDay = total % perDay;
    const qint64 seconds = inDay / unit;
    const qint64 fraction = inDay % unit;
    const int hour = int(seconds / 3600), minute = int(seconds / 60 % 60), second = int(seconds % 60);
    const Ymd date = dateOf(days, dates1904);
    const DisplayLocale& names = s.names ? *s.names : locale;

    TextOut out;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Year:
            // padded() fills up but does not cut, so the two-digit year needs the remainder.
            out += t.count <= 2 ? padded(date.year % 100, 2) : padded(date.year, 4);
            break;
        case Token::Month:
            if (t.count <= 2)
                out += padded(date.month, t.count);
            else if (t.count == 3)
                out += nameAt(names.monthAbbreviations, date.month - 1);
            else if (t.count == 5)
                out += nameAt(names.monthNames, date.month - 1).left(1);
            else
                out += nameAt(names.monthNames, date.month - 1);
            break;
        case Token::Day:
            if (t.count <= 2)
                out += padded(date.day, t.count);
            else if (t.count == 3)
                out += nameAt(names.dayAbbreviations, date.weekday);
            else
                out += nameAt(names.dayNames, date.weekday);
            break;
        case Token::Hour: {
            int h = hour;
            if (s.twelveHour) {
                h %= 12;
                if (h == 0) h = 12;
            }
            out += padded(h, std::min(t.count, 2));
            break;
        }
        case Token::Minute:
            out += padded(minute, std::min(t.count, 2));
            break;
        case Token::Second:
            out += padded(second, std::min(t.count, 2));
            break;
        case Token::SubSecond: {
            out += locale.decimalPoint;
            // Padded to the widest field of the section first, so that leading zeros count, then
            // cut for a narrower field.
            const QString f = padded(fraction, s.subSecondDigits);
            out += f.left(t.count);
            break;
        }
        case Token::ElapsedHours:
            // Elapsed fields include the whole days: 1.5 under "[h]" gives 36.
            out += padded(days * 24 + hour, t.count);
            break;
        case Token::ElapsedMinutes:
            out += padded((days * 24 + hour) * 60 + minute, t.count);
            break;
        case Token::ElapsedSeconds:
            out += padded(((days * 24 + hour) * 60 + minute) * 60 + second, t.count);
            break;
        case Token::AmPm:
            // The length tells the two spellings apart: five characters for AM/PM, which uses the
            // locale's words, and three for A/P, which keeps the case of the letter in the code.
            if (t.count == 5) {
                out += hour < 12 ? names.am : names.pm;
            } else {
                const bool upper = t.ch == u'A';
                const QChar c = hour < 12 ? QLatin1Char('a') : QLatin1Char('p');
                out += upper ? c.toUpper() : c;
            }
            break;
        default:
            break;
        }
    }
    return out;
}

DisplayLocale DisplayLocale::english() {
    DisplayLocale l;
    l.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                    "July",    "August",   "September", "October", "November", "December"};
    l.monthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Sunday comes first, to match weekday 0 in dateOf.
    l.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    l.dayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return l;
}

namespace {
// A Qt date pattern ("d.MM.yyyy") as an Excel format code ("d.mm.yyyy").
QString excelDateCode(const QString& qt) {
    QString out;
    for (int i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == u'\'') {
            int end = qt.indexOf(u'\'', i + 1);
            if (end < 0) end = qt.size();
            out += QLatin1Char('"') + qt.mid(i + 1, end - i - 1) + QLatin1Char('"');
            i = end;
        } else if (c == u'd' || c == u'y') {
            out += c;
        } else if (c == u'M' || c == u'L') {
            out += QLatin1Char('m');
        } else if (c.isLetter()) {
            // Other letters of a Qt pattern are escaped, or parseSection could take them for
            // format fields of its own.
            out += QLatin1Char('\\');
            out += c;
        } else {
            out += c;
        }
    }
    // Windows writes years with four digits in its short dates.
    if (out.contains(QLatin1String("yy")) && !out.contains(QLatin1String("yyy")))
        out.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return out;
}
} // namespace

DisplayLocale DisplayLocale::fromLocale(const QLocale& q) {
    DisplayLocale l;
    const QString dp = q.decimalPoint();
    const QString gs = q.groupSeparator();
    // Only one character can be kept, so a longer separator is represented by its first and an
    // empty one by the English form.
    l.decimalPoint = dp.isEmpty() ? QChar(u'.') : dp[0];
    l.groupSeparator = gs.isEmpty() ? QChar(u',') : gs[0];
    l.shortDate = excelDateCode(q.dateFormat(QLocale::ShortFormat));
    l.currency = q.currencySymbol();
    l.language = q.language();
    for (int m = 1; m <= 12; ++m) {
        l.monthNames << q.monthName(m, QLocale::LongFormat);
        l.monthAbbreviations << q.monthName(m, QLocale::ShortFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts from Monday
        l.dayNames << q.dayName(qtDay, QLocale::LongFormat);
        l.dayAbbreviations << q.dayName(qtDay, QLocale::ShortFormat);
    }
    // A locale without its own words keeps the defaults of DisplayLocale.
    if (!q.amText().isEmpty()) l.am = q.amText();
    if (!q.pmText().isEmpty()) l.pm = q.pmText();
    return l;
}

} // namespace platform
