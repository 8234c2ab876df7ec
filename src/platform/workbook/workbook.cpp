// The BIFF8 workbook: globals (sheets, shared strings, formats, fonts), worksheets read on first use.
//
// Formula results. A FORMULA record stores the result its writer last calculated. Excel shows that result
// only for files that it wrote itself; files of an older calculation engine, and of any other program, are
// recalculated when they are opened, and other programs often store no result (xlwt) or a wrong one
// (LibreOffice stores 0 for many text results). So the stored results are trusted only when the file's
// summary names "Microsoft Excel" as its application and no RECALCID record with engine 0 asks for a full
// recalculation. Otherwise each formula is evaluated from its tokens when its cell is first read; whatever
// the evaluator cannot do (a function outside its set, a volatile function, a name, another file, a circle)
// leaves that cell, and every formula that depends on it, with the stored result.
#include "platform/workbook/workbook.h"

#include "platform/workbook/column_width.h"
#include "platform/workbook/compound_file.h"
#include "platform/workbook/formula.h"
#include "platform/workbook/number_format.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace platform {

namespace fx = platform::formula;

namespace {

enum Record : uint16_t {
    kFormula = 0x0006,
    kExternSheet = 0x0017,
    kArray = 0x0221,
    kBlank = 0x0201,
    kMulBlank = 0x00BE,
    kShrFmla = 0x04BC,
    kSupBook = 0x01AE,
    kRecalcId = 0x01C1,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kContinue = 0x003C,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kWsBool = 0x0081,
    kBoundSheet = 0x0085,
    kStandardWidth = 0x0099,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

[[noreturn]] void damaged(const QString& why) {
    throw WorkbookError(WorkbookError::Kind::Damaged, QStringLiteral("Çalışma kitabı bozuk: ") + why);
}

uint16_t le16(const char* p) {
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}
uint32_t le32(const char* p) {
    return uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16;
}

// One record's payload with checked reads.
struct Payload {
    const char* p = nullptr;
    uint32_t size = 0;
    [[gnu::always_inline]] void need(uint32_t off, uint32_t n) const {
        if (uint64_t(off) + n > size) [[unlikely]]
            tooShort();
    }
    [[noreturn, gnu::noinline, gnu::cold]] static void tooShort() { damaged(QStringLiteral("kayıt kısa")); }
    uint8_t u8(uint32_t off) const {
        need(off, 1);
        return uint8_t(p[off]);
    }
    uint16_t u16(uint32_t off) const {
        need(off, 2);
        return le16(p + off);
    }
    uint32_t u32(uint32_t off) const {
        need(off, 4);
        return le32(p + off);
    }
    double f64(uint32_t off) const {
        need(off, 8);
        uint64_t bits = uint64_t(le32(p + off)) | uint64_t(le32(p + off + 4)) << 32;
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
};

struct RecordHeader {
    uint16_t type;
    Payload data;
};

// The records of a stream from a position on, through a window of the stream held in memory.
class Records {
  public:
    Records(const CompoundStream& stream, qint64 pos) : s_(stream), size_(stream.size()), pos_(pos) {}
    // False at the end of the stream. The payload stays valid until the next call.
    bool next(RecordHeader& r) {
        // Most records lie wholly inside the window, a buffer of the stream's own bytes.
        const qint64 off = pos_ - start_;
        if (off >= 0 && off + 4 <= qint64(buf_.size())) [[likely]] {
            const char* h = buf_.constData() + off;
            const uint32_t len = le16(h + 2);
            if (off + 4 + len <= qint64(buf_.size())) [[likely]] {
                r.type = le16(h);
                r.data = {h + 4, len};
                pos_ += 4 + len;
                return true;
            }
        }
        return nextThroughWindow(r);
    }
    [[gnu::noinline]] bool nextThroughWindow(RecordHeader& r) {
        if (pos_ + 4 > size_) return false;
        const char* h = window(pos_, 4);
        r.type = le16(h);
        const uint32_t len = le16(h + 2);
        if (pos_ + 4 + len > size_) damaged(QStringLiteral("kayıt akışın sonunu aşıyor"));
        r.data = {window(pos_ + 4, len), len};
        pos_ += 4 + len;
        return true;
    }
    int peekType() { return pos_ + 4 <= size_ ? le16(window(pos_, 4)) : -1; }
    qint64 position() const { return pos_; }
    // Passes over one record; false at the end, or where the record would run past it.
    bool skip() {
        if (pos_ + 4 > size_) return false;
        const qint64 len = le16(window(pos_, 4) + 2);
        if (pos_ + 4 + len > size_) return false;
        pos_ += 4 + len;
        return true;
    }

  private:
    const char* window(qint64 pos, qint64 n) {
        if (pos < start_ || pos + n > start_ + buf_.size()) {
            // The window grows while the records are read in order, so that a short read costs little.
            grow_ = std::min<qint64>(grow_ * 2, kWindow);
            const qint64 len = std::min(size_ - pos, std::max<qint64>(n + 4, grow_));
            buf_.resize(qsizetype(len));
            s_.read(pos, buf_.data(), len);
            start_ = pos;
        }
        return buf_.constData() + (pos - start_);
    }
    static constexpr qint64 kWindow = 1 << 16;
    const CompoundStream& s_;
    qint64 size_;
    qint64 pos_;
    QByteArray buf_;
    qint64 start_ = 0;
    qint64 grow_ = 256;
};

// n characters of a string's run, one byte each (Latin-1) or two (UTF-16LE).
void appendChars(const char* p, uint32_t n, bool high, std::u16string& out) {
    const size_t at = out.size();
    out.resize(at + n);
    char16_t* dst = out.data() + at;
    if (high)
        for (uint32_t i = 0; i < n; ++i)
            dst[i] = char16_t(le16(p + 2 * i));
    else
        for (uint32_t i = 0; i < n; ++i)
            dst[i] = char16_t(uint8_t(p[i]));
}

// Data that runs on through CONTINUE records; a string's characters carry a fresh flags byte at each break.
class Continued {
  public:
    void add(const Payload& p) {
        ends_.push_back(uint32_t(bytes_.size()) + p.size);
        bytes_.append(p.p, p.size);
    }
    uint64_t total() const { return uint64_t(bytes_.size()); }
    uint8_t byte() {
        while (seg_ < ends_.size() && pos_ == ends_[seg_])
            ++seg_;
        if (seg_ >= ends_.size()) damaged(QStringLiteral("metin verisi yarıda kesilmiş"));
        return uint8_t(bytes_[pos_++]);
    }
    uint16_t u16() {
        const uint16_t a = byte();
        return uint16_t(a | byte() << 8);
    }
    uint32_t u32() {
        const uint32_t a = u16();
        return a | uint32_t(u16()) << 16;
    }
    void skip(uint64_t n) {
        if (pos_ + n > uint64_t(bytes_.size())) damaged(QStringLiteral("metin verisi yarıda kesilmiş"));
        pos_ += uint32_t(n);
        while (seg_ < ends_.size() && ends_[seg_] < pos_)
            ++seg_;
    }
    void chars(uint32_t count, bool high, std::u16string& out) {
        while (count > 0) {
            if (seg_ >= ends_.size()) damaged(QStringLiteral("metin verisi yarıda kesilmiş"));
            if (pos_ == ends_[seg_]) {
                // A string's characters go on in the next record, which starts with a fresh flags byte.
                if (++seg_ >= ends_.size()) damaged(QStringLiteral("metin verisi yarıda kesilmiş"));
                high = byte() & 1;
                continue;
            }
            const uint32_t width = high ? 2 : 1;
            const uint32_t n = std::min(count, (ends_[seg_] - pos_) / width);
            if (n == 0) damaged(QStringLiteral("bir karakter iki kayda bölünmüş"));
            appendChars(bytes_.constData() + pos_, n, high, out);
            pos_ += n * width;
            count -= n;
        }
    }

  private:
    QByteArray bytes_;
    std::vector<uint32_t> ends_; // where each record's part ends
    size_t seg_ = 0;
    uint32_t pos_ = 0;
};

// The same, read from the records as it goes rather than copied together first: for the shared strings,
// megabytes long. The current record's payload is used only until the next one is taken.
class ContinuedReader {
  public:
    ContinuedReader(const Payload& first, Records& records) : records_(records), cur_(first) {}
    uint8_t byte() {
        while (pos_ == cur_.size)
            if (!advance()) damaged(QStringLiteral("metin verisi yarıda kesilmiş"));
        return uint8_t(cur_.p[pos_++]);
    }
    uint16_t u16() {
        const uint16_t a = byte();
        return uint16_t(a | byte() << 8);
    }
    uint32_t u32() {
        const uint32_t a = u16();
        return a | uint32_t(u16()) << 16;
    }
    void skip(uint64_t n) {
        while (n > 0) {
            if (pos_ == cur_.size && !advance()) damaged(QStringLiteral("metin verisi yarıda kesilmiş"));
            const uint32_t k = uint32_t(std::min<uint64_t>(n, cur_.size - pos_));
            pos_ += k;
            n -= k;
        }
    }
    void chars(uint32_t count, bool high, std::u16string& out) {
        while (count > 0) {
            if (pos_ == cur_.size) {
                // A string's characters go on in the next record, which starts with a fresh flags byte.
                if (!advance()) damaged(QStringLiteral("metin verisi yarıda kesilmiş"));
                high = byte() & 1;
                continue;
            }
            const uint32_t width = high ? 2 : 1;
            const uint32_t n = std::min(count, (cur_.size - pos_) / width);
            if (n == 0) damaged(QStringLiteral("bir karakter iki kayda bölünmüş"));
            appendChars(cur_.p + pos_, n, high, out);
            pos_ += n * width;
            count -= n;
        }
    }

  private:
    bool advance() {
        RecordHeader r;
        if (records_.peekType() != kContinue || !records_.next(r)) return false;
        cur_ = r.data;
        pos_ = 0;
        return true;
    }
    Records& records_;
    Payload cur_;
    uint32_t pos_ = 0;
};

// A string with a 1-byte (short) or 2-byte length and a flags byte, inside one record.
QString unicodeString(const Payload& p, uint32_t off, bool shortLength, uint32_t* end = nullptr) {
    const uint32_t cch = shortLength ? p.u8(off) : p.u16(off);
    off += shortLength ? 1 : 2;
    const uint8_t flags = p.u8(off++);
    uint32_t runs = 0, ext = 0;
    if (flags & 0x08) {
        runs = p.u16(off);
        off += 2;
    }
    if (flags & 0x04) {
        ext = p.u32(off);
        off += 4;
    }
    QString s;
    if (flags & 0x01) {
        p.need(off, cch * 2);
        s.resize(cch);
        for (uint32_t i = 0; i < cch; ++i)
            s[i] = QChar(le16(p.p + off + 2 * i));
        off += cch * 2;
    } else {
        p.need(off, cch);
        s = QString::fromLatin1(p.p + off, cch);
        off += cch;
    }
    if (end) *end = off + runs * 4 + ext;
    return s;
}

double rkValue(uint32_t rk) {
    double d;
    if (rk & 0x02) {
        d = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, 8);
    }
    return (rk & 0x01) ? d / 100 : d;
}

QString errorText(uint8_t code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    case 0x2B:
        return QStringLiteral("#GETTING_DATA");
    default:
        return QStringLiteral("#N/A");
    }
}

enum CellKind : uint8_t { kNumberCell, kSstCell, kTextCell, kBoolCell, kErrorCell, kFormulaCell };

struct StoredCell {
    uint32_t key; // row << 8 | column, both from 0
    uint16_t xf;
    uint8_t kind;
    uint8_t small; // boolean or error code
    union {
        double number;
        uint32_t index; // into the shared strings, the sheet's own texts or its formulas
    };
};
static_assert(sizeof(StoredCell) == 16);

// A formula of a workbook whose stored results are not trusted.
struct FormulaCell {
    enum State : uint8_t { NotEvaluated, InProgress, Done };
    StoredCell stored;     // the result in the file (key, xf and kind as a plain cell of that result)
    uint32_t tokens = 0;   // into the sheet's token pool
    uint16_t size = 0;     // 0: nothing to evaluate
    bool shared = false;   // the tokens are a shared formula's
    uint8_t state = NotEvaluated;
    bool pending = false;  // waits for a formula deeper down to be evaluated first
    bool inCycle = false;
    uint32_t anchor = kNoAnchor; // the cell of the shared or array formula that ptgExp names
    fx::Value result;
    static constexpr uint32_t kNoAnchor = 0xFFFFFFFF;
};

} // namespace

class FormulaEngine;

struct WorkbookData {
    struct SheetInfo {
        QString name;
        uint32_t offset;
        qint64 end = 0; // where the next substream starts, or the stream ends
    };
    DisplayLocale locale;
    std::optional<CompoundStream> stream;
    bool closed = false;
    bool dates1904 = false;
    std::u16string sst;
    std::vector<uint32_t> sstStart; // one more than the strings
    std::vector<uint16_t> xfFormat;
    QHash<int, QString> formatCodes;
    QString fontName = QStringLiteral("Arial");
    double fontPoints = 10;
    int digitWidth = 7;
    std::vector<SheetInfo> sheets;
    std::unordered_map<int, NumberFormat> compiled;
    std::vector<const NumberFormat*> xfCache;
    // Formulas: whether the stored results hold, and what 3-D references name.
    bool trustResults = false;
    struct ExternSheet {
        uint16_t book, first, last;
    };
    std::vector<ExternSheet> externSheets;
    std::vector<bool> ownBook;       // per SUPBOOK: this workbook's own sheets
    std::vector<int> worksheetOfTab; // per BOUNDSHEET: its index among the worksheets, or -1
    std::vector<std::unique_ptr<WorksheetData>> sheetData;
    std::unique_ptr<FormulaEngine> engine;

    uint32_t sstCount() const { return uint32_t(sstStart.size()) - 1; }
    QString sstText(uint32_t i) const {
        return QString(reinterpret_cast<const QChar*>(sst.data() + sstStart[i]),
                       sstStart[i + 1] - sstStart[i]);
    }
    // The same without a copy, for a formula's operands only: it lives no longer than the shared strings.
    QString sstView(uint32_t i) const {
        return QString::fromRawData(reinterpret_cast<const QChar*>(sst.data() + sstStart[i]),
                                    sstStart[i + 1] - sstStart[i]);
    }
    const NumberFormat& formatOfXf(uint16_t xf) {
        if (xf < xfCache.size() && xfCache[xf]) return *xfCache[xf];
        const int ifmt = xf < xfFormat.size() ? xfFormat[xf] : 0;
        auto it = compiled.find(ifmt);
        if (it == compiled.end()) {
            const auto code = formatCodes.constFind(ifmt);
            it = compiled
                     .emplace(ifmt, NumberFormat(code != formatCodes.cend()
                                                     ? *code
                                                     : NumberFormat::builtInCode(ifmt, locale)))
                     .first;
        }
        if (xf < xfCache.size()) xfCache[xf] = &it->second;
        return it->second;
    }
    void checkOpen() const {
        if (closed)
            throw WorkbookError(WorkbookError::Kind::Closed, QStringLiteral("Çalışma kitabı kapatılmış"));
    }
};

struct WorksheetData {
    std::vector<StoredCell> cells;
    std::vector<QString> texts;
    std::vector<FormulaCell> formulas;
    std::vector<uint8_t> tokens;
    std::array<uint16_t, 256> pixels{};
    std::array<uint16_t, 256> hashes{}; // how many '#' fill each column for a date that cannot be shown
    // Cells are mostly read in order, and formulas mostly name cells near their own: the search starts
    // from where the last one (for that reader) was found.
    const StoredCell* find(uint32_t key, size_t& hint) const {
        const size_t n = cells.size();
        if (hint < n && cells[hint].key == key) return &cells[hint];
        if (hint + 1 < n && cells[hint + 1].key == key) return &cells[++hint];
        auto first = cells.begin(), last = cells.end();
        if (hint < n) {
            const size_t lo = hint >= 16 ? hint - 16 : 0, hi = std::min(n, hint + 16);
            if (cells[lo].key <= key && cells[hi - 1].key >= key) {
                first = cells.begin() + qsizetype(lo);
                last = cells.begin() + qsizetype(hi);
            }
        }
        auto it = std::lower_bound(first, last, key, [](const StoredCell& c, uint32_t k) { return c.key < k; });
        if (it == last || it->key != key) return nullptr;
        hint = size_t(it - cells.begin());
        return &*it;
    }
    mutable size_t readHint = 0;
    mutable size_t formulaHint = 0;
};

WorkbookError::WorkbookError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}

namespace {

// A record's payload and that of the CONTINUE records after it.
Continued continued(const Payload& first, Records& records) {
    Continued data;
    data.add(first);
    RecordHeader more;
    while (records.peekType() == kContinue && records.next(more))
        data.add(more.data);
    return data;
}

void readSst(WorkbookData& book, const RecordHeader& first, Records& records) {
    ContinuedReader data(first.data, records);
    data.u32(); // references to the strings, not needed
    const uint32_t unique = data.u32();
    // The count is not trusted for memory: every string takes at least three bytes of what is left of the
    // stream. Room reserved but never written takes no memory.
    const uint64_t left = uint64_t(std::max<qint64>(0, book.stream->size() - records.position()));
    book.sstStart.reserve(std::min<uint64_t>(unique, left / 3) + 1);
    book.sst.reserve(size_t(std::min<uint64_t>(left, 1u << 26)));
    book.sstStart.push_back(0);
    for (uint32_t i = 0; i < unique; ++i) {
        const uint32_t cch = data.u16();
        const uint8_t flags = data.byte();
        const uint32_t runs = (flags & 0x08) ? data.u16() : 0;
        const uint32_t ext = (flags & 0x04) ? data.u32() : 0;
        data.chars(cch, flags & 0x01, book.sst);
        data.skip(uint64_t(runs) * 4 + ext);
        book.sstStart.push_back(uint32_t(book.sst.size()));
    }
}

bool isOldBiff(const QByteArray& d) {
    if (d.size() < 4) return false;
    const uint16_t type = le16(d.constData());
    return type == 0x0009 || type == 0x0209 || type == 0x0409 || type == 0x0809;
}

// The kind of the substream that starts at `offset` (its BOF's type: 0x10 worksheet, 0x20 chart, 0x40 macro
// sheet; 0x11 for a dialog sheet), or -1 where no BOF starts there. A worksheet is walked to its DIMENSIONS
// only, since the rest is read with its cells; other substreams are walked whole, so that one cut short is
// found at opening.
int substreamKind(const CompoundStream& stream, qint64 offset) {
    if (offset < 0 || offset + 4 > stream.size()) return -1;
    Records records(stream, offset);
    RecordHeader r;
    if (records.peekType() != kBof || !records.next(r)) return -1;
    int kind = r.data.u16(2);
    int depth = 1;
    bool seenDimensions = false;
    while (depth > 0) {
        if (kind == 0x10 && seenDimensions) return kind;
        if (!records.next(r)) damaged(QStringLiteral("bir sayfa yarıda kesilmiş"));
        if (r.type == kBof) {
            ++depth;
        } else if (r.type == kEof) {
            --depth;
        } else if (depth == 1 && r.type == kDimensions) {
            seenDimensions = true;
        } else if (depth == 1 && r.type == kWsBool && !seenDimensions && kind == 0x10 &&
                   (r.data.u16(0) & 0x0010)) {
            kind = 0x11;
        }
    }
    return kind;
}

// Whether the summary information names Excel as the program that wrote the file.
bool writtenByExcel(const CompoundFile& file) {
    QByteArray b;
    try { // a damaged summary leaves the workbook readable; only its results are not trusted
        const auto stream = file.stream(QChar(0x05) + QStringLiteral("SummaryInformation"));
        if (!stream || stream->size() > (1 << 20)) return false;
        b = stream->readAll();
    } catch (const WorkbookError&) {
        return false;
    }
    auto u16at = [&](qsizetype off) { return off + 2 <= b.size() ? le16(b.constData() + off) : 0u; };
    auto u32at = [&](qsizetype off) { return off + 4 <= b.size() ? le32(b.constData() + off) : 0u; };
    if (u16at(0) != 0xFFFE || u32at(24) < 1) return false;
    const qsizetype section = u32at(44);
    const uint32_t count = u32at(section + 4);
    for (uint32_t i = 0; i < count && i < 1024; ++i) {
        if (u32at(section + 8 + 8 * i) != 0x12) continue; // the application's name
        const qsizetype at = section + qsizetype(u32at(section + 12 + 8 * i));
        const uint32_t type = u32at(at), len = u32at(at + 4);
        if (len > 256 || at + 8 + qsizetype(len) * (type == 0x1F ? 2 : 1) > b.size()) return false;
        QString name;
        if (type == 0x1E)
            name = QString::fromLatin1(b.constData() + at + 8, qsizetype(len));
        else if (type == 0x1F)
            for (uint32_t k = 0; k < len; ++k)
                name += QChar(char16_t(u16at(at + 8 + 2 * k)));
        else
            return false;
        return name.startsWith(QLatin1String("Microsoft Excel"));
    }
    return false;
}

void readGlobals(WorkbookData& book) {
    Records records(*book.stream, 0);
    RecordHeader r;
    if (!records.next(r) || r.type != kBof) damaged(QStringLiteral("başında BOF kaydı yok"));
    const uint16_t version = r.data.u16(0);
    if (version < 0x0600)
        throw WorkbookError(
            WorkbookError::Kind::OlderFormat,
            QStringLiteral("Excel 5.0/95 çalışma kitabı (BIFF5); yalnızca Excel 97 ve sonrasının dosyaları okunur"));
    if (r.data.u16(2) != 0x0005) damaged(QStringLiteral("çalışma kitabı genel bölümü yok"));
    std::vector<std::pair<WorkbookData::SheetInfo, int>> sheets;
    std::optional<uint32_t> recalcEngine;
    bool firstFont = true;
    bool ended = false;
    while (records.next(r)) {
        const Payload& p = r.data;
        switch (r.type) {
        case kEof:
            ended = true;
            break;
        case kFilePass:
            throw WorkbookError(WorkbookError::Kind::Encrypted,
                                QStringLiteral("Çalışma kitabı parolayla korunuyor"));
        case kBoundSheet: {
            WorkbookData::SheetInfo info{unicodeString(p, 6, true), p.u32(0)};
            sheets.push_back({info, p.u8(5)});
            break;
        }
        case kSst:
            if (book.sstStart.empty()) readSst(book, r, records);
            break;
        case kFormat:
            book.formatCodes.insert(p.u16(0), unicodeString(p, 2, false));
            break;
        case kXf:
            book.xfFormat.push_back(p.u16(2));
            break;
        case kFont:
            if (firstFont) {
                firstFont = false;
                book.fontPoints = p.u16(0) / 20.0;
                book.fontName = unicodeString(p, 14, true);
            }
            break;
        case kDateMode:
            book.dates1904 = p.u16(0) == 1;
            break;
        case kSupBook:
            // This workbook's own sheets: the sheet count and 0x0401; add-ins and other files otherwise.
            book.ownBook.push_back(p.size == 4 && p.u16(2) == 0x0401);
            break;
        case kExternSheet: {
            Continued data = continued(p, records);
            const uint32_t n = data.u16();
            for (uint32_t i = 0; i < n; ++i) {
                const uint16_t b = data.u16(), first = data.u16(), last = data.u16();
                book.externSheets.push_back({b, first, last});
            }
            break;
        }
        case kRecalcId:
            recalcEngine = p.u32(4);
            break;
        default:
            break;
        }
        if (ended) break;
    }
    if (!ended) damaged(QStringLiteral("çalışma kitabı genel bölümü yarıda kesilmiş"));
    if (book.sstStart.empty()) book.sstStart.push_back(0);
    book.xfCache.assign(book.xfFormat.size(), nullptr);
    book.digitWidth = column_width::maxDigitWidth(book.fontName, book.fontPoints);
    // Each sheet runs to where the next one in the stream starts; two sheets never start at one place.
    std::vector<qint64> starts;
    for (const auto& [info, type] : sheets)
        starts.push_back(info.offset);
    std::sort(starts.begin(), starts.end());
    for (auto& [info, type] : sheets) {
        const auto it = std::lower_bound(starts.begin(), starts.end(), qint64(info.offset));
        const int kind = it + 1 != starts.end() && *(it + 1) == *it ? -1 : substreamKind(*book.stream, info.offset);
        if (kind < 0) damaged(QStringLiteral("%1 sayfası gösterilen yerde başlamıyor").arg(info.name));
        info.end = it + 1 != starts.end() ? *(it + 1) : book.stream->size();
        if (type == 0 && kind == 0x10) {
            book.worksheetOfTab.push_back(int(book.sheets.size()));
            book.sheets.push_back(info);
        } else {
            book.worksheetOfTab.push_back(-1);
        }
    }
    // A workbook always has a worksheet; one without any has lost its sheet list.
    if (book.sheets.empty()) damaged(QStringLiteral("hiç çalışma sayfası yok"));
    book.sheetData.resize(book.sheets.size());
    // Another program that changed an Excel file asks for a full recalculation with engine 0.
    if (recalcEngine && *recalcEngine == 0) book.trustResults = false;
}

// A cell record of a fixed size with another length is damaged, not a cell to guess at.
void expectSize(const RecordHeader& r, uint32_t size, const char* what) {
    if (r.data.size != size)
        damaged(QStringLiteral("%1 kaydının boyu %2, olması gereken %3")
                    .arg(QLatin1String(what))
                    .arg(r.data.size)
                    .arg(size));
}

std::unique_ptr<WorksheetData> readSheet(const WorkbookData& book, const WorkbookData::SheetInfo& info) {
    const uint32_t offset = info.offset;
    auto sheet = std::make_unique<WorksheetData>();
    Records records(*book.stream, offset);
    RecordHeader r;
    records.next(r); // the BOF, checked at opening
    int depth = 1;
    int defaultDigits = 8;
    int standardUnits = -1;
    struct ColInfo {
        int first, last, units;
        bool hidden;
    };
    std::vector<ColInfo> colInfos;
    int pendingString = -1; // the formula whose text the next STRING record holds
    struct Shared {
        uint32_t anchor, tokens;
        uint16_t size;
    };
    std::vector<Shared> shared;
    {
        // Room for as many cells as the sheet's bytes could hold (a MULRK packs one in 6 bytes). Memory
        // that is reserved but never written takes no room, so the cells need no counting pass first.
        const qint64 bytes = std::max<qint64>(0, info.end - offset);
        sheet->cells.reserve(size_t(bytes / 6 + 1));
        if (!book.trustResults) sheet->formulas.reserve(size_t(bytes / 26 + 1));
    }
    const uint32_t sstCount = book.sstCount();
    auto& cellList = sheet->cells;
    auto add = [&cellList](uint16_t row, uint16_t col, uint16_t xf, uint8_t kind)
        __attribute__((always_inline)) -> StoredCell* {
        if (col > 255) return nullptr;
        StoredCell& c = cellList.emplace_back();
        c.key = uint32_t(row) << 8 | col;
        c.xf = xf;
        c.kind = kind;
        c.small = 0;
        c.number = 0;
        return &c;
    };
    while (true) {
        if (!records.next(r)) damaged(QStringLiteral("çalışma sayfası yarıda kesilmiş"));
        if (r.type == kBof) {
            ++depth;
            continue;
        }
        if (r.type == kEof) {
            if (--depth == 0) break;
            continue;
        }
        if (depth > 1) continue; // an embedded chart
        const Payload& p = r.data;
        switch (r.type) {
        case kLabelSst: {
            expectSize(r, 10, "LABELSST");
            const uint32_t i = p.u32(6);
            if (i >= sstCount) damaged(QStringLiteral("%2 ortak metnin %1. metni yok").arg(i).arg(sstCount));
            if (StoredCell* c = add(p.u16(0), p.u16(2), p.u16(4), kSstCell)) c->index = i;
            pendingString = -1;
            break;
        }
        case kLabel:
        case kRString: {
            const QString s = unicodeString(p, 6, false);
            if (StoredCell* c = add(p.u16(0), p.u16(2), p.u16(4), kTextCell)) {
                c->index = uint32_t(sheet->texts.size());
                sheet->texts.push_back(s);
            }
            pendingString = -1;
            break;
        }
        case kNumber:
            expectSize(r, 14, "NUMBER");
            if (StoredCell* c = add(p.u16(0), p.u16(2), p.u16(4), kNumberCell)) c->number = p.f64(6);
            pendingString = -1;
            break;
        case kRk:
            expectSize(r, 10, "RK");
            if (StoredCell* c = add(p.u16(0), p.u16(2), p.u16(4), kNumberCell)) c->number = rkValue(p.u32(6));
            pendingString = -1;
            break;
        case kMulRk: {
            const uint16_t row = p.u16(0), first = p.u16(2);
            const uint32_t n = p.size >= 6 ? (p.size - 6) / 6 : 0;
            if (n == 0 || p.size != 6 + 6 * n || p.u16(p.size - 2) != uint32_t(first) + n - 1)
                damaged(QStringLiteral("MULRK kaydının boyu ile sütunları uyuşmuyor"));
            for (uint32_t i = 0; i < n; ++i)
                if (StoredCell* c = add(row, uint16_t(first + i), p.u16(4 + 6 * i), kNumberCell))
                    c->number = rkValue(p.u32(6 + 6 * i));
            pendingString = -1;
            break;
        }
        case kFormula: {
            if (p.size < 22 || 22u + p.u16(20) > p.size)
                damaged(QStringLiteral("FORMULA kaydının boyu ifadesine yetmiyor"));
            const uint16_t row = p.u16(0), col = p.u16(2), xf = p.u16(4);
            pendingString = -1;
            StoredCell* c = nullptr;
            if (p.u16(12) != 0xFFFF) {
                if ((c = add(row, col, xf, kNumberCell))) c->number = p.f64(6);
            } else {
                switch (p.u8(6)) {
                case 0: // the text follows in a STRING record
                case 3: // an empty text
                    if ((c = add(row, col, xf, kTextCell))) {
                        c->index = uint32_t(sheet->texts.size());
                        sheet->texts.emplace_back();
                        if (p.u8(6) == 0) pendingString = int(c->index);
                    }
                    break;
                case 1:
                    if ((c = add(row, col, xf, kBoolCell))) c->small = p.u8(8) ? 1 : 0;
                    break;
                case 2:
                    if ((c = add(row, col, xf, kErrorCell))) c->small = p.u8(8);
                    break;
                default:
                    // No result of a known kind: nothing to fall back on but an empty text.
                    if ((c = add(row, col, xf, kTextCell))) {
                        c->index = uint32_t(sheet->texts.size());
                        sheet->texts.emplace_back();
                    }
                    break;
                }
            }
            if (c && !book.trustResults) {
                const uint32_t index = uint32_t(sheet->formulas.size());
                FormulaCell& f = sheet->formulas.emplace_back();
                f.stored = *c;
                const uint16_t cce = p.u16(20);
                if (cce == 5 && p.u8(22) == 0x01) {
                    f.anchor = uint32_t(p.u16(23)) << 8 | (p.u16(25) & 0xFF);
                } else {
                    f.tokens = uint32_t(sheet->tokens.size());
                    f.size = cce;
                    sheet->tokens.insert(sheet->tokens.end(), p.p + 22, p.p + 22 + cce);
                }
                c->kind = kFormulaCell;
                c->index = index;
            }
            break;
        }
        case kShrFmla:
            // The formula of a range of cells, each naming its first cell with ptgExp.
            if (!book.trustResults) {
                if (p.size < 10 || 10u + p.u16(8) > p.size)
                    damaged(QStringLiteral("SHRFMLA kaydının boyu ifadesine yetmiyor"));
                const uint16_t cce = p.u16(8);
                shared.push_back({uint32_t(p.u16(0)) << 8 | p.u8(4), uint32_t(sheet->tokens.size()), cce});
                sheet->tokens.insert(sheet->tokens.end(), p.p + 10, p.p + 10 + cce);
            }
            break;
        case kBlank:
            expectSize(r, 6, "BLANK");
            pendingString = -1;
            break;
        case kMulBlank:
            if (p.size < 8 || p.size % 2 != 0 || p.u16(p.size - 2) != p.u16(2) + (p.size - 6) / 2 - 1)
                damaged(QStringLiteral("MULBLANK kaydının boyu ile sütunları uyuşmuyor"));
            pendingString = -1;
            break;
        case kString: {
            Continued data = continued(p, records);
            if (pendingString >= 0) {
                const uint32_t cch = data.u16();
                const uint8_t flags = data.byte();
                std::u16string s;
                s.reserve(std::min<uint64_t>(cch, data.total()));
                data.chars(cch, flags & 0x01, s);
                sheet->texts[pendingString] =
                    QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
                pendingString = -1;
            }
            break;
        }
        case kBoolErr:
            expectSize(r, 8, "BOOLERR");
            if (StoredCell* c = add(p.u16(0), p.u16(2), p.u16(4), p.u8(7) ? kErrorCell : kBoolCell))
                c->small = p.u8(6);
            pendingString = -1;
            break;
        case kColInfo:
            colInfos.push_back({p.u16(0), p.u16(2), p.u16(4), (p.u16(8) & 0x0001) != 0});
            break;
        case kDefColWidth:
            defaultDigits = p.u16(0);
            break;
        case kStandardWidth:
            standardUnits = p.u16(0);
            break;
        default:
            break;
        }
    }

    auto& cells = sheet->cells;
    auto less = [](const StoredCell& a, const StoredCell& b) { return a.key < b.key; };
    // Cells come in order from every known writer; only where they do not is there sorting to do.
    size_t firstOff = 1;
    while (firstOff < cells.size() && cells[firstOff - 1].key < cells[firstOff].key)
        ++firstOff;
    if (firstOff < cells.size()) {
        std::stable_sort(cells.begin(), cells.end(), less);
        // A cell written twice keeps its last value.
        size_t out = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (out > 0 && cells[out - 1].key == cells[i].key)
                cells[out - 1] = cells[i];
            else
                cells[out++] = cells[i];
        }
        cells.resize(out);
    }
    // A cell that refers to a shared formula takes its tokens; one that refers to an array formula (or to
    // nothing) has none and keeps its stored result.
    if (!shared.empty()) {
        std::unordered_map<uint32_t, size_t> byAnchor;
        for (size_t i = 0; i < shared.size(); ++i)
            byAnchor.emplace(shared[i].anchor, i);
        for (FormulaCell& f : sheet->formulas) {
            if (f.anchor == FormulaCell::kNoAnchor) continue;
            const auto it = byAnchor.find(f.anchor);
            if (it == byAnchor.end()) continue;
            f.tokens = shared[it->second].tokens;
            f.size = shared[it->second].size;
            f.shared = true;
        }
    }
    sheet->tokens.shrink_to_fit();

    const int dw = book.digitWidth;
    const int fallback = standardUnits >= 0 ? column_width::pixelsFromUnits(standardUnits, dw)
                                            : column_width::pixelsFromDefault(defaultDigits, dw);
    sheet->pixels.fill(uint16_t(std::min(fallback, 65535)));
    for (const ColInfo& ci : colInfos) {
        const int px = ci.hidden ? 0 : column_width::pixelsFromUnits(ci.units, dw);
        for (int c = ci.first; c <= std::min(ci.last, 255); ++c)
            sheet->pixels[c] = uint16_t(std::min(px, 65535));
    }
    for (size_t c = 0; c < 256; ++c)
        sheet->hashes[c] = uint16_t(std::max(1, (sheet->pixels[c] - 5) / std::max(1, dw)));
    return sheet;
}

} // namespace

// ---- Formulas

// Evaluates the formulas of a workbook whose stored results are not trusted, each once. A formula that
// needs another one evaluates it first; past a fixed depth the deeper one is put first in a queue of its
// own instead, so that a long chain of formulas neither recurses deeply nor is cut short. A formula met
// again while it is being evaluated is part of a circle.
class FormulaEngine : public fx::Cells {
  public:
    explicit FormulaEngine(WorkbookData& book) : book_(book) {}

    // The value of formula `index` of worksheet `sheet`, evaluated once.
    const fx::Value& result(int sheet, uint32_t index) {
        FormulaCell& f = book_.sheetData[size_t(sheet)]->formulas[index];
        if (f.state == FormulaCell::Done) return f.result;
        const size_t allowed = std::min(kPerCell, total_);
        budget_ = allowed;
        f.pending = true;
        std::vector<Ref> queue;
        try {
            evaluateOne({sheet, index});
        } catch (const TooDeep& deep) {
            formulaAt(deep.cell).pending = true;
            queue = {{sheet, index}, deep.cell};
        }
        while (!queue.empty()) {
            const Ref r = queue.back();
            FormulaCell& g = formulaAt(r);
            if (g.state == FormulaCell::Done) {
                g.pending = false;
                queue.pop_back();
                continue;
            }
            try {
                evaluateOne(r);
                g.pending = false;
                queue.pop_back();
            } catch (const TooDeep& deep) {
                formulaAt(deep.cell).pending = true;
                queue.push_back(deep.cell);
            }
        }
        f.pending = false;
        total_ -= allowed - budget_;
        return f.result;
    }

    fx::Value value(int sheet, int row, int column) override {
        WorksheetData* d = data(sheet);
        if (!d || row < 0 || row > 0xFFFF || column < 0 || column > 0xFF) return fx::Value::unsupported();
        const StoredCell* c = d->find(uint32_t(row) << 8 | uint32_t(column), d->formulaHint);
        return c ? valueOf(sheet, *d, *c) : fx::Value();
    }

    void forEach(int sheet, int row1, int column1, int row2, int column2,
                 const std::function<bool(const fx::Value&)>& visit) override {
        WorksheetData* d = data(sheet);
        if (!d) {
            visit(fx::Value::unsupported());
            return;
        }
        const uint32_t last = uint32_t(row2) << 8 | uint32_t(column2);
        auto it = std::lower_bound(d->cells.begin(), d->cells.end(), uint32_t(row1) << 8 | uint32_t(column1),
                                   [](const StoredCell& c, uint32_t k) { return c.key < k; });
        while (it != d->cells.end() && it->key <= last) {
            if (!charge(1)) {
                visit(fx::Value::unsupported());
                return;
            }
            const int col = int(it->key & 0xFF);
            if (col > column2) { // on to the next row's first column of the area
                const uint32_t next = ((it->key >> 8) + 1) << 8 | uint32_t(column1);
                it = std::lower_bound(it, d->cells.end(), next,
                                      [](const StoredCell& c, uint32_t k) { return c.key < k; });
                continue;
            }
            if (col >= column1) {
                // Index rather than iterator: evaluating a formula on another sheet may load that sheet.
                const size_t at = size_t(it - d->cells.begin());
                if (!visit(valueOf(sheet, *d, *it))) return;
                it = d->cells.begin() + qsizetype(at);
            }
            ++it;
        }
    }

    int sheetOfReference(int index) override {
        if (index < 0 || size_t(index) >= book_.externSheets.size()) return -1;
        const auto& e = book_.externSheets[size_t(index)];
        if (e.book >= book_.ownBook.size() || !book_.ownBook[e.book]) return -1;
        if (e.first == 0xFFFF || e.first == 0xFFFE) return -2;
        if (e.first != e.last || e.first >= book_.worksheetOfTab.size()) return -1;
        return book_.worksheetOfTab[e.first];
    }

    bool charge(size_t units) override {
        if (units > budget_) {
            budget_ = 0;
            return false;
        }
        budget_ -= units;
        return true;
    }

  private:
    struct Ref {
        int sheet;
        uint32_t index;
        bool operator==(const Ref&) const = default;
    };
    struct TooDeep {
        Ref cell;
    };
    static constexpr size_t kMaxDepth = 48;
    // Work allowed for one cell read and for the whole workbook: far more than any sound formula needs.
    static constexpr size_t kPerCell = 4'000'000;
    size_t total_ = 400'000'000;

    FormulaCell& formulaAt(const Ref& r) { return book_.sheetData[size_t(r.sheet)]->formulas[r.index]; }

    WorksheetData* data(int sheet);

    fx::Value valueOf(int sheet, WorksheetData& d, const StoredCell& c) {
        switch (c.kind) {
        case kNumberCell:
            return fx::Value::num(c.number);
        case kSstCell:
            return fx::Value::str(book_.sstView(c.index));
        case kTextCell:
            return fx::Value::str(d.texts[c.index]);
        case kBoolCell:
            return fx::Value::boolean(c.small != 0);
        case kErrorCell:
            return fx::Value::err(c.small);
        default:
            break;
        }
        const Ref r{sheet, c.index};
        FormulaCell& f = d.formulas[c.index];
        if (f.state == FormulaCell::Done) return f.result;
        if (f.state == FormulaCell::InProgress || f.pending) {
            // A circle: every formula from that one to here is in it.
            auto it = std::find(path_.rbegin(), path_.rend(), r);
            for (auto p = path_.rbegin(); p != path_.rend(); ++p) {
                formulaAt(*p).inCycle = true;
                if (p == it) break;
            }
            return fx::Value::unsupported();
        }
        if (path_.size() >= kMaxDepth) throw TooDeep{r};
        evaluateOne(r);
        return f.result;
    }

    void evaluateOne(const Ref& r) {
        WorksheetData& d = *book_.sheetData[size_t(r.sheet)];
        FormulaCell& f = d.formulas[r.index];
        f.state = FormulaCell::InProgress;
        path_.push_back(r);
        struct Undo { // an evaluation abandoned for a deeper formula starts over later
            FormulaEngine* e;
            FormulaCell* f;
            bool armed = true;
            ~Undo() {
                if (!armed) return;
                f->state = FormulaCell::NotEvaluated;
                f->inCycle = false;
                e->path_.pop_back();
            }
        } undo{this, &f};
        fx::Value v;
        if (f.size == 0 || size_t(f.tokens) + f.size > d.tokens.size()) {
            v = fx::Value::unsupported();
        } else {
            const fx::Settings settings{&book_.locale, book_.dates1904};
            const fx::Position at{r.sheet, int(f.stored.key >> 8), int(f.stored.key & 0xFF)};
            v = fx::evaluate(d.tokens.data() + f.tokens, f.size, at, f.shared, *this, settings);
        }
        undo.armed = false;
        path_.pop_back();
        // A text that is still a view of the shared strings gets its own copy: it is kept, and handed out.
        if (v.type == fx::Value::Text && !v.text.isEmpty() && v.text.capacity() == 0)
            v.text = QString(v.text.constData(), v.text.size());
        f.result = f.inCycle ? fx::Value::unsupported() : std::move(v);
        f.state = FormulaCell::Done;
    }

    WorkbookData& book_;
    std::vector<Ref> path_;
    size_t budget_ = 0;
};

WorksheetData* FormulaEngine::data(int sheet) {
    if (sheet < 0 || size_t(sheet) >= book_.sheetData.size()) return nullptr;
    auto& slot = book_.sheetData[size_t(sheet)];
    if (!slot) {
        try {
            slot = readSheet(book_, book_.sheets[size_t(sheet)]);
        } catch (const WorkbookError&) {
            return nullptr; // a damaged sheet gives nothing to a formula; read directly, it is refused
        }
    }
    return slot.get();
}

namespace {

// The text a value shows in a cell of format `xf` in column `column` (1-based).
QString displayedNumber(WorkbookData& book, const WorksheetData& d, uint16_t xf, int column, double number) {
    return book.formatOfXf(xf).format(number, book.locale, book.dates1904, d.hashes[column - 1]);
}

QString displayed(WorkbookData& book, const WorksheetData& d, const StoredCell& c, int column) {
    switch (c.kind) {
    case kNumberCell:
        return displayedNumber(book, d, c.xf, column, c.number);
    case kSstCell:
        return book.formatOfXf(c.xf).formatText(book.sstText(c.index));
    case kTextCell:
        return book.formatOfXf(c.xf).formatText(d.texts[c.index]);
    case kBoolCell:
        return c.small ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return errorText(c.small);
    }
}

QString displayedValue(WorkbookData& book, const WorksheetData& d, const StoredCell& c, int column,
                       const fx::Value& v) {
    switch (v.type) {
    case fx::Value::Number:
        return displayedNumber(book, d, c.xf, column, v.number);
    case fx::Value::Text:
        return book.formatOfXf(c.xf).formatText(v.text);
    case fx::Value::Bool:
        return v.error ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case fx::Value::Error:
        return errorText(v.error);
    default:
        return {};
    }
}

} // namespace

// ---- Workbook

Workbook::Workbook() : data_(std::make_unique<WorkbookData>()) {}
Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::Open(const QString& fileName, const DisplayLocale& locale) {
    std::unique_ptr<Workbook> book(new Workbook);
    book->data_->locale = locale;
    book->load(ByteSource::fromFile(fileName));
    return book;
}

std::unique_ptr<Workbook> Workbook::fromData(const QByteArray& bytes, const DisplayLocale& locale) {
    std::unique_ptr<Workbook> book(new Workbook);
    book->data_->locale = locale;
    book->load(ByteSource::fromBytes(bytes));
    return book;
}

void Workbook::load(const std::shared_ptr<ByteSource>& source) {
    QByteArray start(int(std::min<qint64>(source->size(), 8)), '\0');
    source->read(0, start.data(), start.size());
    if (!CompoundFile::hasSignature(start)) {
        if (isOldBiff(start))
            throw WorkbookError(
                WorkbookError::Kind::OlderFormat,
                QStringLiteral("Excel 2.x - 4.0 çalışma sayfası; yalnızca Excel 97 ve sonrasının dosyaları okunur"));
        if (start.startsWith("PK\x03\x04"))
            throw WorkbookError(WorkbookError::Kind::NotCompoundFile,
                                QStringLiteral("Bu bir .xls dosyası değil: bir Office Open XML (.xlsx) çalışma kitabı"));
        throw WorkbookError(WorkbookError::Kind::NotCompoundFile, QStringLiteral("Bu bir .xls dosyası değil"));
    }
    {
        const CompoundFile file(source);
        data_->trustResults = writtenByExcel(file);
        if (auto s = file.stream(QStringLiteral("Workbook"))) {
            data_->stream = std::move(*s);
        } else if (file.stream(QStringLiteral("Book"))) {
            throw WorkbookError(WorkbookError::Kind::OlderFormat,
                                QStringLiteral("Excel 5.0/95 çalışma kitabı; yalnızca Excel 97 ve sonrasının dosyaları okunur"));
        } else if (file.streamNames().contains(QStringLiteral("EncryptedPackage"), Qt::CaseInsensitive)) {
            throw WorkbookError(WorkbookError::Kind::Encrypted,
                                QStringLiteral("Çalışma kitabı parolayla korunuyor"));
        } else {
            throw WorkbookError(WorkbookError::Kind::NoWorkbookStream,
                                QStringLiteral("Dosyada Excel çalışma kitabı yok"));
        }
    }
    readGlobals(*data_);
    for (int i = 0; i < int(data_->sheets.size()); ++i)
        sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(data_.get(), i)));
}

void Workbook::Close() {
    data_->closed = true;
    data_->stream.reset();
    data_->sst = std::u16string();
    data_->sstStart = {0};
    data_->engine.reset();
    for (auto& d : data_->sheetData)
        d.reset();
}

Workbook::WorksheetList Workbook::Worksheets() const {
    data_->checkOpen();
    return {int(sheets_.size())};
}

Worksheet& Workbook::Worksheets(int index) const {
    data_->checkOpen();
    if (index < 1 || index > int(sheets_.size()))
        throw WorkbookError(WorkbookError::Kind::NoSuchWorksheet,
                            QStringLiteral("%1. çalışma sayfası yok").arg(index));
    return *sheets_[index - 1];
}

Worksheet& Workbook::Worksheets(const QString& name) const {
    data_->checkOpen();
    for (const auto& s : sheets_)
        if (data_->sheets[s->index_].name.compare(name, Qt::CaseInsensitive) == 0) return *s;
    throw WorkbookError(WorkbookError::Kind::NoSuchWorksheet,
                        QStringLiteral("%1 adlı çalışma sayfası yok").arg(name));
}

// ---- Worksheet

Worksheet::Worksheet(WorkbookData* book, int index) : book_(book), index_(index) {}
Worksheet::~Worksheet() = default;

QString Worksheet::Name() const {
    book_->checkOpen();
    return book_->sheets[index_].name;
}

const WorksheetData& Worksheet::data() const {
    book_->checkOpen();
    auto& slot = book_->sheetData[size_t(index_)];
    if (!slot) slot = readSheet(*book_, book_->sheets[size_t(index_)]);
    return *slot;
}

void Worksheet::checkCell(int row, int column) const {
    if (row < 1 || row > 65536 || column < 1 || column > 256)
        throw WorkbookError(WorkbookError::Kind::BadReference,
                            QStringLiteral("%1. satır, %2. sütunda hücre yok").arg(row).arg(column));
}

Worksheet::Cell Worksheet::Cells(int row, int column) const {
    checkCell(row, column);
    return Cell(this, row, column);
}

QString Worksheet::text(int row, int column) const {
    checkCell(row, column);
    return textOf(row, column);
}

QString Worksheet::textOf(int row, int column) const {
    const WorksheetData& d = data();
    const StoredCell* c = d.find(uint32_t(row - 1) << 8 | uint32_t(column - 1), d.readHint);
    if (!c) return {};
    if (c->kind != kFormulaCell) return displayed(*book_, d, *c, column);
    const FormulaCell& f = d.formulas[c->index];
    if (!book_->engine) book_->engine = std::make_unique<FormulaEngine>(*book_);
    const fx::Value& v = book_->engine->result(index_, c->index);
    if (v.type == fx::Value::Unsupported) return displayed(*book_, d, f.stored, column);
    return displayedValue(*book_, d, *c, column, v);
}

double Worksheet::columnWidth(int column) const {
    checkCell(1, column);
    return data().pixels[column - 1] * 0.75;
}

void Worksheet::forEachCell(const std::function<void(int row, int column)>& visit) const {
    const WorksheetData& d = data();
    for (const StoredCell& c : d.cells)
        visit(int(c.key >> 8) + 1, int(c.key & 0xFF) + 1);
}

QString columnLetters(int column) {
    QString s;
    for (int n = column; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

} // namespace platform
