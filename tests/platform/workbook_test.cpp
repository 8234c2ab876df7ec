// The workbook reader on files made by xlwt (and patched where xlwt cannot write a record).
#include "platform/compound_file_builder.h"
#include "platform/workbook/compound_file.h"
#include "platform/workbook/formula.h"
#include "platform/workbook/workbook.h"

#include <QFile>

#include <cstring>
#include <vector>
#include <QTest>

using namespace platform;

namespace {

// The macro has to expand to a string literal, because it is joined to the literal next to it. An
// empty name gives the folder itself, which refusedFiles() uses.
QString fixture(const QString& name) {
    return QStringLiteral(VELONTRA_TESTDATA_DIR "/fixtures/xls/") + name;
}

// An unreadable fixture gives an empty array, so a test that loops over the bytes has to check for
// that first or it would pass without testing.
QByteArray fixtureBytes(const QString& name) {
    QFile f(fixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything the reader shows of a workbook, as one text.
QString dump(const Workbook& book) {
    // Asks for the text of each cell and for all 256 column widths of each sheet. Besides giving
    // two books a common form to compare, this meets errors that the reader raises only when a
    // cell is read.
    QString out;
    for (int i = 1; i <= book.Worksheets().Count(); ++i) {
        const Worksheet& s = book.Worksheets(i);
        out += s.Name() + u'\n';
        s.forEachCell(
            [&](int r, int c) { out += QStringLiteral("%1 %2 %3\n").arg(r).arg(c).arg(s.text(r, c)); });
        for (int c = 1; c <= 256; ++c)
            out += QString::number(s.columnWidth(c)) + u' ';
    }
    return out;
}

// The records of a workbook stream up to the end of its last sheet, without the container's padding.
QByteArray unpadded(QByteArray stream) {
    // A record is a two-byte type and a two-byte length, low byte first, followed by that many
    // bytes of payload. end moves on only behind an EOF record, so the result stops after the last
    // complete substream, and it is empty if there is no EOF.
    qsizetype pos = 0, end = 0;
    while (pos + 4 <= stream.size()) {
        // The casts keep bytes above 0x7F from being sign-extended: with a signed char, FD 00
        // would give -3 instead of 0x00FD.
        const int type = uint8_t(stream[pos]) | uint8_t(stream[pos + 1]) << 8;
        const int len = uint8_t(stream[pos + 2]) | uint8_t(stream[pos + 3]) << 8;
        // A header of four zero bytes is where the padding begins.
        if (type == 0 && len == 0) break;
        pos += 4 + len;
        // The globals and each sheet end in an EOF record of their own; the last one met decides.
        if (type == 0x000A) end = pos;
    }
    return stream.left(end);
}

// Runs the whole path from bytes to cell texts and returns the kind of the first WorkbookError.
// Other exceptions pass through and fail the test.
WorkbookError::Kind errorOf(const QByteArray& bytes) {
    try {
        auto book = Workbook::fromData(bytes, DisplayLocale::english());
        dump(*book);
    } catch (const WorkbookError& e) {
        return e.kind();
    }
    // Closed can stand for success because dump() works on a book that has not been closed.
    return WorkbookError::Kind::Closed; // stands for "no error"
}

DisplayLocale turkish() {
    DisplayLocale l = DisplayLocale::fromLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Fixed here so that the expected texts do not depend on the short date of Qt's locale data.
    l.shortDate = QStringLiteral("dd.mm.yyyy");
    return l;
}

// A CSV file as LibreOffice writes it: fields split at commas, quoted where they hold one.
std::vector<QStringList> readCsv(const QString& path) {
    // A small state machine over the characters: while quoted is set, commas and line breaks
    // belong to the field. A file that cannot be opened gives no rows, which the caller has to
    // check.
    QFile f(path);
    std::vector<QStringList> rows;
    if (!f.open(QIODevice::ReadOnly)) return rows;
    const QString all = QString::fromUtf8(f.readAll());
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (quoted) {
            // Two quotes inside a quoted field stand for one, so "a""b" gives a"b. The extra ++i
            // steps over the second, which would otherwise end the field.
            if (c == u'"' && i + 1 < all.size() && all[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            // A row is stored at a line break outside quotes, so the file has to end in one and
            // use \n alone.
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// The records of a workbook stream, each as its type and payload.
struct Rec {
    int type;
    QByteArray data;
};
// Unlike unpadded(), this does not stop at padding: four zero bytes become an empty record of type
// 0, which streamOf() writes back as the same four bytes. mid() shortens a payload that runs past
// the end of the stream.
std::vector<Rec> records(const QByteArray& stream) {
    std::vector<Rec> out;
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const int type = uint8_t(stream[pos]) | uint8_t(stream[pos + 1]) << 8;
        const int len = uint8_t(stream[pos + 2]) | uint8_t(stream[pos + 3]) << 8;
        out.push_back({type, stream.mid(pos + 4, len)});
        pos += 4 + len;
    }
    return out;
}
// Rebuilt with fresh sheet offsets in the BOUNDSHEET records.
QByteArray streamOf(const std::vector<Rec>& recs) {
    // The length is taken from the payload as it is now, so a test may resize a record without
    // correcting its header. The payload has to fit a 16-bit length.
    auto serialise = [](const Rec& r) {
        QByteArray b(4, '\0');
        cfb::put16(b, 0, uint16_t(r.type));
        cfb::put16(b, 2, uint16_t(r.data.size()));
        return b + r.data;
    };
    // The first pass notes where each top-level substream will start in the new stream. The second
    // writes the records and puts those positions into the sheet list, which stands ahead of the
    // sheets and so needs them in advance.
    std::vector<qsizetype> starts;
    qsizetype pos = 0;
    int depth = 0;
    for (const Rec& r : recs) {
        // A chart embedded in a sheet has a BOF and EOF of its own. Counting the depth keeps its
        // BOF out of the list, since it is met at depth 1. As && stops early, depth rises on BOF
        // records only.
        if (r.type == 0x0809 && depth++ == 0) starts.push_back(pos);
        if (r.type == 0x000A) --depth;
        pos += 4 + r.data.size();
    }
    QByteArray out;
    // starts[0] belongs to the globals, so the first BOUNDSHEET gets starts[1]. This relies on the
    // sheets standing in the stream in the order of their BOUNDSHEET records.
    size_t sheet = 1;
    for (Rec r : recs) {
        // The first four bytes of a BOUNDSHEET payload are the position of the sheet's BOF. If a
        // NUMBER record grows from 14 to 654 bytes, the sheets behind it start 640 bytes later.
        // Where fewer substreams were found than the list names, the old position stays.
        if (r.type == 0x0085 && sheet < starts.size()) cfb::put32(r.data, 0, uint32_t(starts[sheet++]));
        out += serialise(r);
    }
    return out;
}
// For fixtures known to hold a Workbook stream: the result of stream() is dereferenced without a
// check. The padding at the end is still there.
QByteArray workbookStream(const QString& file) {
    return CompoundFile(fixtureBytes(file)).stream(QStringLiteral("Workbook"))->readAll();
}


// Formula tokens for the evaluator's own tests, written the way Excel stores them.
namespace tok {
// Token 0x1F is followed by the eight bytes of the double. memcpy takes them in the machine's
// order, which has to be little-endian to match the file format.
QByteArray num(double d) {
    QByteArray b(9, '\0');
    b[0] = 0x1F;
    std::memcpy(b.data() + 1, &d, 8);
    return b;
}
// After the token come a one-byte count of characters and a flag byte; 1 means two bytes for each
// character, low byte first. The count limits the text to 255 characters.
QByteArray str(const QString& s) {
    QByteArray b;
    b += char(0x17);
    b += char(s.size());
    b += char(1);
    for (QChar c : s) {
        b += char(c.unicode() & 0xFF);
        b += char(c.unicode() >> 8);
    }
    return b;
}
QByteArray boolean(bool v) {
    return QByteArray("\x1D", 1) + char(v);
}
// The two top bits of the column word mark row and column as relative. ref(0, 3) is D1 and gives
// 44 00 00 03 C0.
QByteArray ref(int row, int col) { // 0-based, value class
    QByteArray b(5, '\0');
    b[0] = 0x44;
    cfb::put16(b, 1, uint16_t(row));
    cfb::put16(b, 3, uint16_t(0xC000 | col));
    return b;
}
// The arguments come as two corners, but the token stores both rows first and then both columns.
// 0x25 is the reference class, which hands a function the range itself rather than a single value.
QByteArray area(int r1, int c1, int r2, int c2) {
    QByteArray b(9, '\0');
    b[0] = 0x25;
    cfb::put16(b, 1, uint16_t(r1));
    cfb::put16(b, 3, uint16_t(r2));
    cfb::put16(b, 5, uint16_t(0xC000 | c1));
    cfb::put16(b, 7, uint16_t(0xC000 | c2));
    return b;
}
// For tokens without data: the operators, and 0x16 for an argument left out. Formulas are stored
// in postfix order, so a test writes the operands first and the operator after them.
QByteArray op(int code) {
    return QByteArray(1, char(code));
}
// The token holds just the function's index, so the evaluator has to know from it how many
// arguments to take.
QByteArray fn(int index) { // fixed count of arguments
    QByteArray b(3, '\0');
    b[0] = 0x41;
    cfb::put16(b, 1, uint16_t(index));
    return b;
}
// The count of arguments comes before the index. fnv(4, 2) is SUM with the two values written
// ahead of it.
QByteArray fnv(int index, int argc) {
    QByteArray b(4, '\0');
    b[0] = 0x42;
    b[1] = char(argc);
    cfb::put16(b, 2, uint16_t(index));
    return b;
}
} // namespace tok

// A sheet for the evaluator: A1 12, B1 "abc", C1 TRUE, D1 #DIV/0!, E1 empty, A2 " 7 ", B2 "", A3 3.
class TinySheet : public platform::formula::Cells {
  public:
    using Value = platform::formula::Value;
    Value value(int sheet, int row, int column) override {
        // There is a single sheet, number 0.
        if (sheet != 0) return Value::unsupported();
        // Row and column are packed into one number, the row in the upper part: B1 is 0x001, A2 is
        // 0x100. Both count from 0.
        switch (row << 8 | column) {
        case 0x000:
            return Value::num(12);
        case 0x001:
            return Value::str(QStringLiteral("abc"));
        case 0x002:
            return Value::boolean(true);
        case 0x003:
            return Value::err(platform::formula::kDiv0);
        case 0x100:
            return Value::str(QStringLiteral(" 7 "));
        case 0x101:
            return Value::str({});
        case 0x200:
            return Value::num(3);
        default:
            return {};
        }
    }
    void forEach(int sheet, int r1, int c1, int r2, int c2, const std::function<bool(const Value&)>& visit) override {
        // No data lies beyond row or column 4, so the clamp loses nothing and keeps a very large
        // range cheap to walk.
        for (int r = r1; r <= std::min(r2, 4); ++r)
            for (int c = c1; c <= std::min(c2, 4); ++c) {
                const Value v = value(sheet, r, c);
                // Blank cells are not visited, but B2 with its empty text is, and the COUNTA row
                // depends on that. A visitor that returns false ends the whole walk, not just the
                // current row.
                if (v.type != Value::Empty && !visit(v)) return;
            }
    }
    // No reference to another sheet can be resolved here, which the row with token 0x3A uses.
    int sheetOfReference(int) override { return -1; }
    bool charge(size_t) override { return true; }
};

// The prefix keeps results of different types apart: the number 3 gives n:3, the text 3 gives t:3.
QString evaluated(const QByteArray& tokens, const DisplayLocale& locale = DisplayLocale::english()) {
    using platform::formula::Value;
    TinySheet cells;
    // The formula is placed in sheet 0 at row 9, column 9, outside the sample cells. A range such
    // as A1:A3 therefore has no cell in the formula's own row.
    const Value v = platform::formula::evaluate(reinterpret_cast<const uint8_t*>(tokens.constData()),
                                                size_t(tokens.size()), {0, 9, 9}, false, cells, {&locale, false});
    switch (v.type) {
    case Value::Number:
        return QStringLiteral("n:") + platform::formula::numberText(v.number, locale);
    case Value::Text:
        return QStringLiteral("t:") + v.text;
    case Value::Bool:
        // A boolean result keeps its state in the error field.
        return v.error ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Error:
        // The error code appears as two hex digits: 0x07 is #DIV/0!, 0x0F #VALUE!, 0x17 #REF!,
        // 0x24 #NUM!.
        return QStringLiteral("e:%1").arg(v.error, 2, 16, QLatin1Char('0'));
    case Value::Unsupported:
        return QStringLiteral("unsupported");
    default:
        return QStringLiteral("empty");
    }
}
} // namespace

// Two kinds of input are used: fixtures opened from disk, and workbooks put together in memory.
// For the second kind records() takes a stream apart, the test changes some records, and
// streamOf() and cfb::build() make a file of them again, which keeps the rest of the file sound.
class WorkbookTest : public QObject {
    Q_OBJECT
  private slots:
    void worksheetsInWorkbookOrder() {
        auto book = Workbook::Open(fixture(QStringLiteral("basic.xls")), DisplayLocale::english());
        QCOMPARE(book->Worksheets().Count(), 4);
        QStringList names;
        for (int i = 1; i <= 4; ++i)
            names << book->Worksheets(i).Name();
        QCOMPARE(names, (QStringList{"Kişiler", "Sayfa2", "Boş", "Metinler"}));
        // The addresses are compared: a name, matched without regard to case, and a number counted
        // from 1 lead to the same Worksheet object.
        QCOMPARE(&book->Worksheets(QStringLiteral("sayfa2")), &book->Worksheets(2));
        QCOMPARE(&book->Worksheets(QStringLiteral("Boş")), &book->Worksheets(3));
    }

    void chartSheetsAreNotWorksheets() {
        auto book = Workbook::Open(fixture(QStringLiteral("records.xls")), DisplayLocale::english());
        QCOMPARE(book->Worksheets().Count(), 2);
        QCOMPARE(book->Worksheets(2).Name(), QStringLiteral("Formüller"));
        // The chart sheet takes no number and cannot be reached by its name either.
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book->Worksheets(QStringLiteral("Grafik")));
    }

    void cellTexts_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        const QString basic = QStringLiteral("basic.xls"), records = QStringLiteral("records.xls");
        const QString people = QStringLiteral("Kişiler");
        QTest::newRow("Turkish text") << basic << people << 1 << 1 << "Şükrü Öztürk";
        QTest::newRow("dotted capital I") << basic << people << 2 << 1 << "İğdır";
        QTest::newRow("all Turkish letters") << basic << people << 3 << 1 << "çğıöşü ÇĞIÖŞÜ";
        QTest::newRow("spaces kept") << basic << people << 4 << 1 << "  Ayşe  ";
        QTest::newRow("10-digit number") << basic << people << 1 << 2 << "5321234567";
        // General shows whole numbers of up to 11 digits in full. With 12 digits it changes to an
        // exponent and six significant digits, so 905321234567 becomes 9.05321E+11. Phone numbers
        // with the country code therefore come out shortened in the next row.
        QTest::newRow("11-digit number") << basic << people << 2 << 2 << "90532123456";
        QTest::newRow("12-digit number") << basic << people << 3 << 2 << "9.05321E+11";
        QTest::newRow("stored as a double") << basic << people << 4 << 2 << "5551234567";
        QTest::newRow("small integer") << basic << people << 1 << 3 << "42";
        QTest::newRow("negative integer") << basic << people << 2 << 3 << "-7";
        // The 11 characters of General include the decimal point, which leaves ten digits here.
        QTest::newRow("decimal in General") << basic << people << 3 << 3 << "3.141592654";
        QTest::newRow("binary noise") << basic << people << 4 << 3 << "0.3";
        QTest::newRow("#,##0.00") << basic << people << 5 << 3 << "1,234.50";
        QTest::newRow("#,##0.00 negative") << basic << people << 6 << 3 << "-1,234,567.89";
        QTest::newRow("percent") << basic << people << 7 << 3 << "25%";
        QTest::newRow("percent decimals") << basic << people << 8 << 3 << "12.50%";
        QTest::newRow("date") << basic << people << 9 << 3 << "29.02.2024";
        QTest::newRow("time") << basic << people << 10 << 3 << "13:45:30";
        QTest::newRow("date and time") << basic << people << 11 << 3 << "12/31/2023 8:05";
        QTest::newRow("literal text") << basic << people << 12 << 3 << "Tel: 532 123 45 67";
        QTest::newRow("unit") << basic << people << 13 << 3 << "12 adet";
        QTest::newRow("boolean") << basic << people << 14 << 3 << "TRUE";
        QTest::newRow("error") << basic << people << 15 << 3 << "#DIV/0!";
        QTest::newRow("tiny") << basic << people << 16 << 3 << "1.5E-07";
        QTest::newRow("15 digits") << basic << people << 17 << 3 << "1.23457E+14";
        QTest::newRow("names of month and day") << basic << people << 18 << 3 << "15 January 2024 Monday";
        // A cell that is formatted but blank, one with an empty text and one that does not exist
        // in the file all give an empty text and no error. A text made of spaces keeps them.
        QTest::newRow("formatted blank") << basic << people << 1 << 4 << "";
        QTest::newRow("blank run") << basic << people << 2 << 5 << "";
        QTest::newRow("empty text") << basic << people << 3 << 4 << "";
        QTest::newRow("spaces only") << basic << people << 4 << 4 << "   ";
        QTest::newRow("never written") << basic << people << 100 << 100 << "";
        QTest::newRow("A1") << basic << "Sayfa2" << 1 << 1 << "A1";
        // These rows cover the far corners of a sheet, column 256 (IV) and row 65536, where a
        // limit that is off by one would show.
        QTest::newRow("IV1") << basic << "Sayfa2" << 1 << 256 << "IV1";
        QTest::newRow("A65536") << basic << "Sayfa2" << 65536 << 1 << "A65536";
        QTest::newRow("IV65536") << basic << "Sayfa2" << 65536 << 256 << "65536";
        QTest::newRow("empty sheet") << basic << "Boş" << 1 << 1 << "";
        QTest::newRow("rich text") << basic << "Metinler" << 3 << 2 << "Kalın ve düz";
        // The texts count from 0 and the rows from 1, so row 400 holds number 399.
        QTest::newRow("last of many strings") << basic << "Metinler" << 400 << 1 << "Satır 399: ğüşiöç";
        // The formulas of records.xls are all =1, so these texts can only come from the results
        // stored beside the formulas.
        QTest::newRow("formula text") << records << "Formüller" << 2 << 1 << "Önbellekteki metin";
        QTest::newRow("formula number") << records << "Formüller" << 3 << 1 << "2.5";
        QTest::newRow("formula boolean") << records << "Formüller" << 4 << 1 << "TRUE";
        QTest::newRow("formula error") << records << "Formüller" << 5 << 1 << "#DIV/0!";
        QTest::newRow("formula empty text") << records << "Formüller" << 6 << 1 << "";
        QTest::newRow("formula #N/A") << records << "Formüller" << 7 << 1 << "#N/A";
        QTest::newRow("LABEL") << records << "Formüller" << 8 << 1 << "LABEL kaydı";
        QTest::newRow("RSTRING") << records << "Formüller" << 9 << 1 << "Zengin metin";
        QTest::newRow("BOOLERR error") << records << "Formüller" << 10 << 1 << "#REF!";
        QTest::newRow("BOOLERR false") << records << "Formüller" << 11 << 1 << "FALSE";
        // An RK value can carry a flag that asks for a division by 100, so 12.34 can be held as
        // the whole number 1234.
        QTest::newRow("RK hundredths") << records << "Formüller" << 12 << 1 << "12.34";
        QTest::newRow("RK float") << records << "Formüller" << 13 << 1 << "1.5";
        QTest::newRow("RK negative") << records << "Formüller" << 14 << 1 << "-5";
        // One MULRK record covers columns 1 to 3 of row 15, and each of its cells has an encoding
        // of its own.
        QTest::newRow("MULRK first") << records << "Formüller" << 15 << 1 << "7";
        QTest::newRow("MULRK hundredths") << records << "Formüller" << 15 << 2 << "2.5";
        QTest::newRow("MULRK float") << records << "Formüller" << 15 << 3 << "3.125";
        QTest::newRow("hidden column") << records << "Formüller" << 1 << 4 << "gizli";
        QTest::newRow("1904 date") << "dates1904.xls"
                                   << "1904" << 1 << 1 << "2024-02-29";
        // In the 1904 system serial 0 is 1 January 1904. The two date systems lie 1462 days apart,
        // so taking the wrong one would shift each date by about four years.
        QTest::newRow("1904 day zero") << "dates1904.xls"
                                       << "1904" << 2 << 1 << "1904-01-01";
    }
    void cellTexts() {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        auto book = Workbook::Open(fixture(file), DisplayLocale::english());
        QCOMPARE(book->Worksheets(sheet).Cells(row, column).Text(), text);
    }

    void stringsAcrossContinueRecords() {
        auto book = Workbook::Open(fixture(QStringLiteral("basic.xls")), DisplayLocale::english());
        const Worksheet& s = book->Worksheets(QStringLiteral("Metinler"));
        // A record holds at most 8224 bytes of payload, so both long texts are split over CONTINUE
        // records: 9000 characters of one byte each, and 6000 of two bytes each, 12000 bytes in
        // all. The shorter texts checked below show that reading picks up at the right place after
        // such a split.
        QCOMPARE(s.Cells(1, 2).Text(), QString(9000, u'x'));
        QCOMPARE(s.Cells(2, 2).Text(), QString(6000, u'ş'));
        for (int r = 1; r <= 400; ++r)
            QCOMPARE(s.Cells(r, 1).Text(), QStringLiteral("Satır %1: ğüşiöç").arg(r - 1));
    }

    // The file is the one read in cellTexts(). Separators and the names of months and days come
    // from the locale given to Open(), while the E of the exponent stays.
    void numbersInTheUsersLocale() {
        auto book = Workbook::Open(fixture(QStringLiteral("basic.xls")), turkish());
        const Worksheet& s = book->Worksheets(1);
        QCOMPARE(s.Cells(3, 3).Text(), QStringLiteral("3,141592654"));
        QCOMPARE(s.Cells(5, 3).Text(), QStringLiteral("1.234,50"));
        QCOMPARE(s.Cells(3, 2).Text(), QStringLiteral("9,05321E+11"));
        QCOMPARE(s.Cells(18, 3).Text(), QStringLiteral("15 Ocak 2024 Pazartesi"));
    }

    void widths_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("points");
        // Arial 10 has 7-pixel digits; points are 3/4 of a pixel at 96 dpi.
        QTest::newRow("set to 20 digits") << "basic.xls" << 1 << 1 << 105.0;
        QTest::newRow("default") << "basic.xls" << 1 << 2 << 48.0;
        // 3000/256 is about 11.72 digits, times 7 about 82.03 pixels. Cut to 82 pixels this gives
        // 61.5 points.
        QTest::newRow("set to 3000/256") << "basic.xls" << 1 << 3 << 61.5;
        QTest::newRow("column IV") << "basic.xls" << 2 << 256 << 48.0;
        // 63 points are 84 pixels, the width of 12 digits.
        QTest::newRow("standard width") << "records.xls" << 2 << 1 << 63.0;
        QTest::newRow("hidden") << "records.xls" << 2 << 4 << 0.0;
    }
    void widths() {
        QFETCH(QString, file);
        QFETCH(int, sheet);
        QFETCH(int, column);
        QFETCH(double, points);
        auto book = Workbook::Open(fixture(file), DisplayLocale::english());
        const Worksheet& s = book->Worksheets(sheet);
        QCOMPARE(s.Cells(1, column).Width(), points);
        // The width belongs to the column, so the last row has to give the same value as the
        // first, even where no cell was written.
        QCOMPARE(s.Cells(65536, column).Width(), points);
    }

    void extentAndReferences() {
        auto book = Workbook::Open(fixture(QStringLiteral("basic.xls")), DisplayLocale::english());
        const Worksheet& s = book->Worksheets(1);
        QCOMPARE(s.Rows().Count(), 65536);
        QCOMPARE(s.Columns().Count(), 256);
        // Each pair lies one step outside a limit. Numbers start at 1, so 0 is refused as well as
        // 65537 and 257.
        for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {65537, 1}, {1, 257}}) {
            try {
                // The error has to come from Cells() itself, before any text is asked for.
                s.Cells(r, c);
                QFAIL("no error");
            } catch (const WorkbookError& e) {
                QCOMPARE(e.kind(), WorkbookError::Kind::BadReference);
            }
        }
        try {
            book->Worksheets(5);
            QFAIL("no error");
        } catch (const WorkbookError& e) {
            QCOMPARE(e.kind(), WorkbookError::Kind::NoSuchWorksheet);
        }
    }

    void closeReleasesTheWorkbook() {
        auto book = Workbook::Open(fixture(QStringLiteral("basic.xls")), DisplayLocale::english());
        // This reference is taken before Close(). book still owns the workbook object afterwards,
        // so using s below is defined and has to end in a Closed error rather than in old text.
        Worksheet& s = book->Worksheets(1);
        QCOMPARE(s.Cells(1, 1).Text(), QStringLiteral("Şükrü Öztürk"));
        book->Close();
        try {
            s.Cells(1, 1).Text();
            QFAIL("no error");
        } catch (const WorkbookError& e) {
            QCOMPARE(e.kind(), WorkbookError::Kind::Closed);
        }
        QVERIFY_THROWS_EXCEPTION(WorkbookError, book->Worksheets());
    }

    // The same workbook stream in a version 4 container and, when small, in the mini stream.
    void otherContainers_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("mini");
        QTest::newRow("basic in version 4") << "basic.xls" << 4 << false;
        QTest::newRow("records in version 4") << "records.xls" << 4 << false;
        QTest::newRow("records in the mini stream") << "records.xls" << 3 << true;
        QTest::newRow("1904 in the mini stream of version 4") << "dates1904.xls" << 4 << true;
    }
    void otherContainers() {
        QFETCH(QString, file);
        QFETCH(int, version);
        QFETCH(bool, mini);
        const QByteArray original = fixtureBytes(file);
        QByteArray stream = CompoundFile(original).stream(QStringLiteral("Workbook"))->readAll();
        // The mini stream is for streams shorter than 4096 bytes. The padding may bring a small
        // workbook up to that size, so it is cut off before the size is checked.
        if (mini) {
            stream = unpadded(stream);
            QVERIFY(stream.size() < 4096);
        }
        std::vector<cfb::Stream> streams{{QStringLiteral("Workbook"), stream}};
        const QString summary = QChar(5) + QStringLiteral("SummaryInformation");
        // The summary names the program that wrote the file, and the reader goes by it to keep or
        // evaluate formula results. Without it the rebuilt records.xls would show 1 for its
        // formulas and the two dumps would differ. A file without a summary is rebuilt without
        // one.
        if (const auto s = CompoundFile(original).stream(summary)) streams.push_back({summary, s->readAll()});
        const QByteArray rebuilt = cfb::build(streams, {version, 0});
        QCOMPARE(dump(*Workbook::fromData(rebuilt, DisplayLocale::english())),
                 dump(*Workbook::fromData(original, DisplayLocale::english())));
    }

    // Each refusal says why in Turkish: the wizard shows it under its own Turkish sentence.
    void refusedFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message"); // how the reason starts
        QTest::newRow("missing file") << "nonesuch.xls" << int(WorkbookError::Kind::CannotOpen)
                                      << "Dosya açılamadı (dosya bulunamadı): ";
        // The empty name makes fixture() return the folder itself.
        QTest::newRow("a folder") << "" << int(WorkbookError::Kind::CannotOpen)
                                  << "Dosya açılamadı (bu bir klasör): ";
        QTest::newRow("text file") << "not_xls.xls" << int(WorkbookError::Kind::NotCompoundFile)
                                   << "Bu bir .xls dosyası değil";
        QTest::newRow("no workbook stream") << "no_workbook.xls" << int(WorkbookError::Kind::NoWorkbookStream)
                                            << "Dosyada Excel çalışma kitabı yok";
        QTest::newRow("Excel 5 (Book stream)") << "biff5.xls" << int(WorkbookError::Kind::OlderFormat)
                                               << "Excel 5.0/95 çalışma kitabı; yalnızca Excel 97";
        QTest::newRow("Excel 4 worksheet") << "biff4.xls" << int(WorkbookError::Kind::OlderFormat)
                                           << "Excel 2.x - 4.0 çalışma sayfası; yalnızca Excel 97";
        QTest::newRow("password") << "encrypted.xls" << int(WorkbookError::Kind::Encrypted)
                                  << "Çalışma kitabı parolayla korunuyor";
        // The string table announces more texts than it holds, so reading runs out of data and has
        // to stop with an error.
        QTest::newRow("shared-string count lies") << "sst_count_lies.xls" << int(WorkbookError::Kind::Damaged)
                                                  << "Çalışma kitabı bozuk: metin verisi yarıda kesilmiş";
        // A chain of sectors that leads back into itself has no end, so the reader has to notice
        // the loop instead of following it.
        QTest::newRow("sector chain loops") << "chain_loop.xls" << int(WorkbookError::Kind::Damaged)
                                            << "Dosya bozuk (OLE kabı): akış zinciri kendine dönüyor";
    }
    void refusedFiles() {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(QString, message);
        try {
            auto book = Workbook::Open(fixture(file), DisplayLocale::english());
            // Errors found only while cells are read count as well, so the book is read through
            // before the test gives up waiting for one.
            dump(*book);
            QFAIL("no error");
        } catch (const WorkbookError& e) {
            QCOMPARE(int(e.kind()), kind);
            // Just the beginning is compared, because a message may go on with details such as the
            // path.
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
        auto book = Workbook::Open(fixture(QStringLiteral("basic.xls")), DisplayLocale::english());
        try {
            book->Worksheets(QStringLiteral("Yok"));
            QFAIL("no error");
        } catch (const WorkbookError& e) {
            QCOMPARE(e.message(), QStringLiteral("Yok adlı çalışma sayfası yok"));
        }
    }

    // Damage that leaves a readable shape: the globals ended early (no sheet list), a fixed-size cell record
    // of another length. Each is refused rather than read with cells missing.
    void refusesDamageThatLooksWhole_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size"); // the record's new length; -1: retyped as EOF
        // The globals end at this record, before the list of sheets is reached.
        QTest::newRow("first FONT retyped as EOF") << "basic.xls" << 0x0031 << -1;
        // A NUMBER record has exactly 14 bytes: row, column and format with two each, and eight
        // for the value. One row makes it longer, the next shorter.
        QTest::newRow("NUMBER of 654 bytes") << "basic.xls" << 0x0203 << 654;
        QTest::newRow("NUMBER of 13 bytes") << "basic.xls" << 0x0203 << 13;
        QTest::newRow("LABELSST of 12 bytes") << "basic.xls" << 0x00FD << 12;
        QTest::newRow("RK of 14 bytes") << "records.xls" << 0x027E << 14;
        // Three cells take 24 bytes: row, first column, three times six bytes, last column. With
        // 25 bytes the cells no longer divide evenly.
        QTest::newRow("MULRK one byte longer") << "records.xls" << 0x00BD << 25;
        QTest::newRow("BOOLERR of 10 bytes") << "records.xls" << 0x0205 << 10;
        QTest::newRow("BLANK of 8 bytes") << "basic.xls" << 0x0201 << 8;
        // 22 bytes are the fixed part, which ends in the length of the expression. That length now
        // promises bytes that do not follow.
        QTest::newRow("FORMULA without its expression") << "records.xls" << 0x0006 << 22;
    }
    void refusesDamageThatLooksWhole() {
        QFETCH(QString, file);
        QFETCH(int, type);
        QFETCH(int, size);
        std::vector<Rec> recs = records(unpadded(workbookStream(file)));
        bool inSheet = false, done = false;
        int depth = 0;
        for (Rec& r : recs) {
            // The first record of the stream is the BOF of the globals, so the next BOF at depth 0
            // opens the first sheet. Both depth lines have to run before the continue below, or
            // the count would go wrong.
            if (r.type == 0x0809 && depth++ == 0 && &r != &recs.front()) inSheet = true;
            if (r.type == 0x000A) --depth;
            // One record is changed, the first of its type inside a sheet. FONT is exempt from
            // that condition because it stands in the globals.
            if (done || r.type != type || (type != 0x0031 && !inSheet)) continue;
            // A negative size retypes the record and leaves its payload. Otherwise leftJustified()
            // with its last argument true works both ways: it fills up with zero bytes or cuts
            // off.
            if (size < 0)
                r.type = 0x000A;
            else
                r.data = r.data.leftJustified(size, '\0', true);
            done = true;
        }
        // Without this a fixture that lacks the record would go through unchanged.
        QVERIFY(done);
        // streamOf() renews the sheet positions and the container is built afresh, so the changed
        // record is the one thing left to object to.
        QCOMPARE(errorOf(cfb::build({{QStringLiteral("Workbook"), streamOf(recs)}})), WorkbookError::Kind::Damaged);
    }

    void refusesEveryTruncation_data() {
        QTest::addColumn<QString>("file");
        for (const char* f : {"basic.xls", "records.xls", "dates1904.xls"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void refusesEveryTruncation() {
        QFETCH(QString, file);
        const QByteArray bytes = fixtureBytes(file);
        // With no bytes the loop below would not run once and the test would pass.
        QVERIFY(!bytes.isEmpty());
        // Steps of 11 bytes cover the beginning, where the container's header lies, closely. Steps
        // of 97 after that keep the number of attempts low. Neither is a multiple of the usual
        // block sizes, so the cuts fall at changing places within a sector.
        for (qsizetype len = 0; len < bytes.size(); len += len < 1100 ? 11 : 97) {
            const auto kind = errorOf(bytes.left(len));
            // The signature of a compound file has 8 bytes, and a shorter file cannot be
            // recognised as one. With these steps that is the case for length 0 alone.
            QVERIFY2(kind == (len < 8 ? WorkbookError::Kind::NotCompoundFile : WorkbookError::Kind::Damaged),
                     qPrintable(QStringLiteral("length %1: kind %2").arg(len).arg(int(kind))));
        }
    }

    // A sound container around a workbook stream that stops early: in the globals, a sheet or a string.
    void refusesTruncatedWorkbookStreams() {
        for (const char* f : {"basic.xls", "records.xls"}) {
            // The padding is removed first, so that each cut takes away real records and not just
            // zero bytes at the end.
            const QByteArray stream = unpadded(CompoundFile(fixtureBytes(QString::fromLatin1(f)))
                                                   .stream(QStringLiteral("Workbook"))
                                                   ->readAll());
            // Length 0 is included: a Workbook stream that exists but is empty counts as damaged,
            // not as missing.
            for (qsizetype len = 0; len < stream.size(); len += 37) {
                const QByteArray file = cfb::build({{QStringLiteral("Workbook"), stream.left(len)}});
                const auto kind = errorOf(file);
                QVERIFY2(kind == WorkbookError::Kind::Damaged,
                         qPrintable(QStringLiteral("%1 cut at %2: kind %3").arg(f).arg(len).arg(int(kind))));
            }
        }
    }

    // BOUNDSHEET offsets that do not lead to a sheet of their own.
    void refusesBadSheetOffsets_data() {
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("sameAsFirst");
        // The second sheet is given the position of the first, so two entries of the list share
        // one substream.
        QTest::newRow("two sheets in one substream") << 0 << true;
        // 4 bytes further on lies the payload of the BOF record, where no record starts.
        QTest::newRow("into the middle of a sheet") << 4 << true;
        QTest::newRow("beyond the stream") << 1 << false;
    }
    void refusesBadSheetOffsets() {
        QFETCH(int, shift);
        QFETCH(bool, sameAsFirst);
        QByteArray stream = unpadded(CompoundFile(fixtureBytes(QStringLiteral("basic.xls")))
                                         .stream(QStringLiteral("Workbook"))
                                         ->readAll());
        std::vector<qsizetype> boundSheets;
        for (qsizetype pos = 0; pos + 4 <= stream.size();) {
            const int type = uint8_t(stream[pos]) | uint8_t(stream[pos + 1]) << 8;
            const int len = uint8_t(stream[pos + 2]) | uint8_t(stream[pos + 3]) << 8;
            // Notes where the payload begins, because its first four bytes are the position that
            // is changed below.
            if (type == 0x0085) boundSheets.push_back(pos + 4);
            // The first EOF ends the globals, and the sheet list lies entirely before it.
            if (type == 0x000A) break;
            pos += 4 + len;
        }
        QVERIFY(boundSheets.size() >= 2);
        // The position is either that of the first sheet plus the shift, or the length of the
        // stream plus the shift, which lies behind its last byte.
        const uint32_t target =
            sameAsFirst ? cfb::get32(stream, int(boundSheets[0])) + shift : uint32_t(stream.size()) + shift;
        cfb::put32(stream, int(boundSheets[1]), target);
        QCOMPARE(errorOf(cfb::build({{QStringLiteral("Workbook"), stream}})), WorkbookError::Kind::Damaged);
    }

    // Formulas from files of programs other than Excel are evaluated. What LibreOffice shows of the same
    // files is the yardstick, except where LibreOffice itself differs from Excel; those cells are listed.
    void formulasAsLibreOfficeShows_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        for (const char* s : {"Veri", "Formüller", "Zincir"})
            QTest::newRow(s) << "formulas_xlwt" << QString::fromUtf8(s);
        for (const char* s : {"Liste", "Diğer"})
            QTest::newRow(s) << "formulas_lo" << QString::fromUtf8(s);
    }
    void formulasAsLibreOfficeShows() {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        // row and column count from 1, as in Cells(). Each entry holds both texts, so it records
        // what LibreOffice shows as well as what is expected of the reader.
        struct Difference {
            const char* file;
            const char* sheet;
            int row, column;
            const char* libreOffice;
            const char* excel;
        };
        // LibreOffice shows booleans as 1 and 0 and counts them as numbers, writes 3 exponent digits, gives
        // General more digits than Excel's 11 characters, and takes an empty text for 0.
        static const Difference differences[] = {
            {"formulas_xlwt", "Formüller", 19, 1, "1", "TRUE"},
            {"formulas_xlwt", "Formüller", 20, 1, "0", "FALSE"},
            {"formulas_xlwt", "Formüller", 21, 1, "0", "FALSE"},
            {"formulas_xlwt", "Formüller", 22, 1, "1010", "TRUEFALSETRUEFALSE"},
            {"formulas_xlwt", "Formüller", 23, 1, "110", "TRUETRUEFALSE"},
            {"formulas_xlwt", "Formüller", 24, 1, "5321112242.5", "5321112243"},
            {"formulas_xlwt", "Formüller", 30, 1, "6 14", "5 14"},
            {"formulas_xlwt", "Formüller", 31, 1, "3.16666666666667", "3.166666667"},
            {"formulas_xlwt", "Formüller", 41, 1, "111010", "TRUETRUETRUEFALSETRUEFALSE"},
            {"formulas_xlwt", "Formüller", 43, 1, "1E+020", "1E+20"},
            {"formulas_xlwt", "Formüller", 48, 1, "1", "TRUE"},
            {"formulas_xlwt", "Veri", 2, 3, "1", "TRUE"},
            {"formulas_lo", "Liste", 3, 8, "15", "#VALUE!"},
            {"formulas_lo", "Liste", 5, 3, "905321234567", "9.05321E+11"},
            {"formulas_lo", "Diğer", 2, 1, "0", "FALSE"},
            {"formulas_lo", "Diğer", 9, 1, "0", "FALSE"},
            {"formulas_lo", "Diğer", 11, 1, "1", "TRUE"},
            {"formulas_lo", "Diğer", 13, 1, "1", "TRUE"},
            {"formulas_lo", "Diğer", 14, 1, "14", "15"},
            {"formulas_lo", "Diğer", 15, 1, "900270000000", "9.0027E+11"},
            {"formulas_lo", "Diğer", 16, 1, "1", "TRUE"},
            {"formulas_lo", "Diğer", 17, 1, "0", "TRUE"},
            {"formulas_lo", "Diğer", 27, 1, "3550782267.66667", "3550782268"},
        };
        // The name joins file and sheet, for example lo/formulas_xlwt-Veri.csv.
        const auto rows = readCsv(fixture(QStringLiteral("lo/%1-%2.csv").arg(file, sheet)));
        // readCsv() gives no rows for a missing file, and the loops below would then compare
        // nothing.
        QVERIFY(!rows.empty());
        auto book = Workbook::Open(fixture(file + QStringLiteral(".xls")), DisplayLocale::english());
        const Worksheet& ws = book->Worksheets(sheet);
        int compared = 0;
        for (int r = 1; r <= int(rows.size()); ++r) {
            // Rows may differ in length, so each one is walked to its own end.
            for (int c = 1; c <= int(rows[size_t(r - 1)].size()); ++c) {
                const QString shown = rows[size_t(r - 1)][c - 1];
                QString expected = shown;
                for (const Difference& d : differences)
                    if (file == QLatin1String(d.file) && sheet == QString::fromUtf8(d.sheet) && d.row == r &&
                        d.column == c) {
                        // The CSV must still show the listed text. If the file is made again and
                        // LibreOffice now shows something else, the entry fails here instead of
                        // hiding the change.
                        QCOMPARE(shown, QString::fromUtf8(d.libreOffice));
                        expected = QString::fromUtf8(d.excel);
                    }
                QVERIFY2(ws.Cells(r, c).Text() == expected,
                         qPrintable(QStringLiteral("%1%2: %3, expected %4")
                                        .arg(::columnLetters(c))
                                        .arg(r)
                                        .arg(ws.Cells(r, c).Text(), expected)));
                ++compared;
            }
        }
        // Rows without fields would also get through the loops without a single comparison.
        QVERIFY(compared > 0);
    }

    // What the evaluator leaves alone keeps the stored result (xlwt stores an empty text): a volatile
    // function, a function outside its set, a circle and what depends on it, a volatile unused branch.
    void formulasKeepingTheirStoredResult() {
        auto book = Workbook::Open(fixture(QStringLiteral("formulas_xlwt.xls")), DisplayLocale::english());
        const Worksheet& ws = book->Worksheets(QStringLiteral("Saklı"));
        // The stored result is an empty text, so a formula that was evaluated to a number, a
        // boolean or an error would give itself away by showing something.
        for (int r = 1; r <= 6; ++r)
            QVERIFY2(ws.Cells(r, 1).Text().isEmpty(), qPrintable(ws.Cells(r, 1).Text()));
    }

    // A long chain read from its far end needs no deep recursion and gives the same texts.
    void chainReadFromEitherEnd() {
        // Two separate books, so that nothing worked out on the way down can help the reading from
        // below.
        auto fromTop = Workbook::Open(fixture(QStringLiteral("formulas_xlwt.xls")), DisplayLocale::english());
        auto fromBottom =
            Workbook::Open(fixture(QStringLiteral("formulas_xlwt.xls")), DisplayLocale::english());
        const Worksheet& a = fromTop->Worksheets(QStringLiteral("Zincir"));
        const Worksheet& b = fromBottom->Worksheets(QStringLiteral("Zincir"));
        QStringList down, up;
        for (int r = 1; r <= 300; ++r)
            down << a.Cells(r, 1).Text();
        // Row 300 is read first. prepend() brings the texts back into row order for the
        // comparison.
        for (int r = 300; r >= 1; --r)
            up.prepend(b.Cells(r, 1).Text());
        QCOMPARE(down, up);
        // A fixed value as well, since both directions could agree on the same wrong texts.
        QCOMPARE(down.first(), QStringLiteral("300"));
    }

    // Files Excel wrote keep exactly their stored results; the same records from another writer are
    // evaluated (their formulas are all "=1").
    void storedResultsOfExcelFiles() {
        // Four files are made from the same records: with Excel's summary, with no summary, with
        // another program's name in it, and with Excel's summary plus a RECALCID record. Only the
        // first may keep its stored results.
        const QByteArray stream = workbookStream(QStringLiteral("records.xls"));
        const QString summary = QChar(5) + QStringLiteral("SummaryInformation");
        const QByteArray excelSummary =
            CompoundFile(fixtureBytes(QStringLiteral("records.xls"))).stream(summary)->readAll();
        auto excel = Workbook::fromData(
            cfb::build({{QStringLiteral("Workbook"), stream}, {summary, excelSummary}}), DisplayLocale::english());
        auto other = Workbook::fromData(cfb::build({{QStringLiteral("Workbook"), stream}}), DisplayLocale::english());
        QByteArray otherSummary = excelSummary;
        otherSummary.replace("Microsoft Excel", "LibreOffice\0\0\0\0");
        auto libre = Workbook::fromData(
            cfb::build({{QStringLiteral("Workbook"), stream}, {summary, otherSummary}}), DisplayLocale::english());
        // A RECALCID record with engine 0: a later program asks for a full recalculation.
        std::vector<Rec> recs = records(stream);
        // The iterator stops at the first BOUNDSHEET, so the new record goes into the globals,
        // ahead of the sheet list. It takes 12 bytes with its header and moves the sheets by as
        // much, which is why streamOf() has to renew their positions.
        const auto bof = std::find_if(recs.begin(), recs.end(), [](const Rec& r) { return r.type == 0x0085; });
        // The payload repeats the record type in its first two bytes and has the engine number in
        // its last four. The length is given because the literal contains zero bytes.
        recs.insert(bof, Rec{0x01C1, QByteArray("\xC1\x01\0\0\0\0\0\0", 8)});
        auto forced = Workbook::fromData(
            cfb::build({{QStringLiteral("Workbook"), streamOf(recs)}, {summary, excelSummary}}),
            DisplayLocale::english());
        const QStringList stored{"Önbellekteki metin", "2.5", "TRUE", "#DIV/0!", "", "#N/A"};
        // The stored results start in row 2, hence the index r - 2. The other three books show 1,
        // the value of the formula.
        for (int r = 2; r <= 7; ++r) {
            QCOMPARE(excel->Worksheets(2).Cells(r, 1).Text(), stored[r - 2]);
            QCOMPARE(other->Worksheets(2).Cells(r, 1).Text(), QStringLiteral("1"));
            QCOMPARE(libre->Worksheets(2).Cells(r, 1).Text(), QStringLiteral("1"));
            QCOMPARE(forced->Worksheets(2).Cells(r, 1).Text(), QStringLiteral("1"));
        }
    }

    // LibreOffice has stored text results as the number 0 without a STRING record: the texts still show.
    void textResultsStoredAsZero() {
        std::vector<Rec> recs = records(workbookStream(QStringLiteral("formulas_lo.xls")));
        std::vector<Rec> out;
        int changed = 0;
        for (const Rec& r : recs) {
            // Drops the STRING records, which carry the text of a formula result that is a text.
            if (r.type == 0x0207) continue;
            Rec c = r;
            // Bytes 6 to 13 of a FORMULA payload are the stored result. FF FF at its end says that
            // it is not a number, and 0 in its first byte that it is a text.
            if (r.type == 0x0006 && uint8_t(r.data[6]) == 0 && uint8_t(r.data[12]) == 0xFF &&
                uint8_t(r.data[13]) == 0xFF) {
                // Eight zero bytes are the number 0, so nothing in the record still points to a
                // text.
                c.data.replace(6, 8, QByteArray(8, '\0'));
                ++changed;
            }
            out.push_back(c);
        }
        // Makes sure that the fixture held such results; otherwise the checks below would prove
        // nothing.
        QVERIFY(changed >= 10);
        // Built without a summary, so the file does not count as Excel's and its formulas are
        // evaluated. The texts below have to come from that, as the stored ones are gone.
        auto book = Workbook::fromData(cfb::build({{QStringLiteral("Workbook"), streamOf(out)}}),
                                       DisplayLocale::english());
        const Worksheet& ws = book->Worksheets(QStringLiteral("Liste"));
        QCOMPARE(ws.Cells(1, 4).Text(), QStringLiteral("ahmet YILMAZ"));
        QCOMPARE(ws.Cells(2, 5).Text(), QStringLiteral("Sayın Ayşe KAYA"));
        QCOMPARE(ws.Cells(3, 6).Text(), QStringLiteral("yok"));
        QCOMPARE(ws.Cells(5, 7).Text(), QStringLiteral("90 532 123 45 67"));
    }

    // Letter case in formulas follows the user's language; numbers become texts with its separators.
    void formulasInTheUsersLocale() {
        auto book = Workbook::Open(fixture(QStringLiteral("formulas_lo.xls")), turkish());
        const Worksheet& ws = book->Worksheets(QStringLiteral("Liste"));
        // The Turkish capital of i is İ; English rules would give DEMIR.
        QCOMPARE(ws.Cells(3, 5).Text(), QStringLiteral("Sayın Mehmet DEMİR"));
        QCOMPARE(ws.Cells(1, 5).Text(), QStringLiteral("Sayın Ahmet YILMAZ"));
        auto xlwt = Workbook::Open(fixture(QStringLiteral("formulas_xlwt.xls")), turkish());
        const Worksheet& f = xlwt->Worksheets(QStringLiteral("Formüller"));
        // The number 2.5 becomes part of a text here and takes the decimal comma of the locale.
        QCOMPARE(f.Cells(2, 1).Text(), QStringLiteral("Ahmet-ayşe-2,5"));
        QCOMPARE(f.Cells(7, 1).Text(), QStringLiteral("AYŞEabç"));
        QCOMPARE(f.Cells(42, 1).Text(), QStringLiteral("0,333333333333333"));
    }

    // Excel's conversions, comparisons and error propagation, and what the evaluator gives up on.
    void evaluator_data() {
        using namespace tok;
        QTest::addColumn<QByteArray>("tokens");
        QTest::addColumn<QString>("result");
        // B1 holds abc. Adding to a text that cannot be read as a number gives #VALUE!.
        QTest::newRow("text that is no number") << ref(0, 1) + num(1) + op(0x03) << "e:0f";
        QTest::newRow("number in blanks") << ref(1, 0) + num(1) + op(0x03) << "n:8";
        QTest::newRow("group separator and point") << str("1,234.5") + num(2) + op(0x05) << "n:2469";
        QTest::newRow("percent sign") << str("50%") + num(1) + op(0x05) << "n:0.5";
        QTest::newRow("boolean as number") << ref(0, 2) + num(1) + op(0x03) << "n:2";
        // An empty text is not 0 in arithmetic, while a blank cell is. In the next two rows the
        // blank E1 equals both the empty text and 0, taking on the type of the other side.
        QTest::newRow("empty text is no number") << ref(1, 1) + num(0) + op(0x05) << "e:0f";
        QTest::newRow("blank cell equals empty text") << ref(0, 4) + str("") + op(0x0B) << "TRUE";
        QTest::newRow("blank cell equals 0") << ref(0, 4) + num(0) + op(0x0B) << "TRUE";
        // Compared by character code, B would come before a. Letter case has to be ignored for
        // this to be TRUE.
        QTest::newRow("texts compared without case") << str("a") + str("B") + op(0x09) << "TRUE";
        // Values of different types compare by type: numbers come before texts, and texts before
        // booleans, whatever their content.
        QTest::newRow("numbers before texts") << num(99) + str("a") + op(0x09) << "TRUE";
        QTest::newRow("texts before booleans") << str("z") + boolean(false) + op(0x09) << "TRUE";
        QTest::newRow("error passed on") << ref(0, 3) + str("x") + op(0x08) << "e:07";
        // D1 holds #DIV/0! and adding B1 would give #VALUE!; the operand on the left decides.
        QTest::newRow("left error first") << ref(0, 3) + ref(0, 1) + op(0x03) << "e:07";
        QTest::newRow("division by zero") << num(1) + ref(0, 4) + op(0x06) << "e:07";
        QTest::newRow("0^0") << num(0) + num(0) + op(0x07) << "e:24";
        // The tokens are 2, minus, 2, power: the sign is applied first, so (-2)^2 gives 4 and not
        // -4.
        QTest::newRow("unary minus before power") << num(2) + op(0x13) + num(2) + op(0x07) << "n:4";
        // Turning a number into text keeps 15 significant digits, more than General shows in a
        // cell.
        QTest::newRow("number to text") << num(1.0 / 3) + str("") + op(0x08) << "t:0.333333333333333";
        QTest::newRow("boolean to text") << ref(0, 2) + str("") + op(0x08) << "t:TRUE";
        QTest::newRow("SUM of a reference with an error in it")
            << area(0, 0, 2, 4) + fnv(4, 1) << "e:07";
        // A1:A3 holds 12, the text " 7 " and 3. Texts in a reference are skipped, even if they
        // look like numbers, so the sum is 15. Values given directly are converted, as the next
        // row shows: "3" and TRUE make 4.
        QTest::newRow("SUM of a clean range") << area(0, 0, 2, 0) + fnv(4, 1) << "n:15";
        QTest::newRow("SUM of values given directly") << str("3") + boolean(true) + fnv(4, 2) << "n:4";
        // The range A1:E3 has numbers in A1 and A3. Texts, the boolean and the error are not
        // counted, nor does the error become the result as it does with SUM.
        QTest::newRow("COUNT skips errors") << area(0, 0, 2, 4) + fnv(0, 1) << "n:2";
        // Seven cells are not blank, B2 with its empty text among them.
        QTest::newRow("COUNTA counts empty texts") << area(0, 0, 2, 4) + fnv(169, 1) << "n:7";
        QTest::newRow("AVERAGE of nothing") << area(5, 0, 6, 0) + fnv(5, 1) << "e:07";
        QTest::newRow("AND over texts only") << area(0, 1, 1, 1) + fnv(36, 1) << "e:0f";
        QTest::newRow("IF without an else") << boolean(false) + num(1) + fnv(1, 2) << "FALSE";
        QTest::newRow("IF on a text") << str("abc") + num(1) + num(2) + fnv(1, 3) << "e:0f";
        // An error in the branch that is not taken must not become the result.
        QTest::newRow("IF keeps an unused error away") << boolean(true) + num(1) + ref(0, 3) + fnv(1, 3) << "n:1";
        QTest::newRow("ISBLANK of an empty text") << ref(1, 1) + fn(129) << "FALSE";
        QTest::newRow("ISBLANK of a blank cell") << ref(0, 4) + fn(129) << "TRUE";
        QTest::newRow("ISERROR") << ref(0, 3) + fn(3) << "TRUE";
        // 40000 characters would pass the limit of 32767 for a cell text.
        QTest::newRow("REPT beyond Excel's longest text") << str("ab") + num(20000) + fn(30) << "e:0f";
        // The tilde makes the star an ordinary character, so a* is found at position 2 of xa*b. In
        // the next row the star is a wildcard and b?d*f matches from the b on.
        QTest::newRow("SEARCH with an escaped star") << str("a~*") + str("xa*b") + fnv(82, 2) << "n:2";
        QTest::newRow("SEARCH with wildcards") << str("b?d*f") + str("abcdeef") + fnv(82, 2) << "n:2";
        QTest::newRow("FIND is case sensitive") << str("B") + str("abcB") + fnv(124, 2) << "n:4";
        QTest::newRow("MID from 0") << str("abc") + num(0) + num(1) + fn(31) << "e:0f";
        QTest::newRow("LEFT of a negative count") << str("abc") + num(-1) + fnv(115, 2) << "e:0f";
        QTest::newRow("TRIM inner runs") << str("  a   b  ") + fn(118) << "t:a b";
        QTest::newRow("PROPER") << str("aHMET o'neil") + fn(114) << "t:Ahmet O'Neil";
        QTest::newRow("SUBSTITUTE one instance") << str("a-b-c") + str("-") + str("+") + num(2) + fnv(120, 4)
                                                 << "t:a-b+c";
        QTest::newRow("ROUND half away from zero") << num(-2.5) + num(0) + fn(27) << "n:-3";
        // As a double 1.005 lies slightly below that value, so multiplying by 100 and rounding
        // would give 1. The expected 1.01 calls for rounding the decimal digits.
        QTest::newRow("ROUND on decimal digits") << num(1.005) + num(2) + fn(27) << "n:1.01";
        QTest::newRow("ROUNDUP away from zero") << num(-1.231) + num(2) + fn(212) << "n:-1.24";
        QTest::newRow("ROUNDDOWN to tens") << num(1239) + num(-1) + fn(213) << "n:1230";
        QTest::newRow("INT rounds down") << num(-0.5) + fn(25) << "n:-1";
        // -7 is 3 times -3 plus 2, so the result takes the sign of the divisor, unlike fmod() in
        // C++.
        QTest::newRow("MOD takes the divisor's sign") << num(-7) + num(3) + fn(39) << "n:2";
        QTest::newRow("MOD by zero") << num(5) + num(0) + fn(39) << "e:07";
        // Excel counts a 29 February 1900 that did not exist. It is day 60, and the DAY row below
        // reads it back as 29.
        QTest::newRow("DATE of 29 February 1900") << num(1900) + num(2) + num(29) + fn(65) << "n:60";
        // Years below 1900 are added to 1900, so 99 means 1999, and 36161 is 1 January 1999.
        QTest::newRow("DATE before 1900") << num(99) + num(1) + num(1) + fn(65) << "n:36161";
        // Month 0 is the December before, so this is 1 December 2023.
        QTest::newRow("DATE with month 0") << num(2024) + num(0) + num(1) + fn(65) << "n:45261";
        QTest::newRow("DAY of day 60") << num(60) + fn(67) << "n:29";
        QTest::newRow("YEAR of day 0") << num(0) + fn(69) << "n:1900";
        QTest::newRow("MONTH of a negative day") << num(-1) + fn(68) << "e:24";
        QTest::newRow("TEXT in a time format") << num(0.5) + str("h:mm AM/PM") + fn(48) << "t:12:00 PM";
        QTest::newRow("TEXT of a text") << str("abc") + str("0.00") + fn(48) << "t:abc";
        QTest::newRow("FIXED with its defaults") << num(1234.567) + fnv(14, 1) << "t:1,234.57";
        // An argument left empty counts as 0, while an argument not given takes the default. FIXED
        // thus rounds to no decimals here and to two in the row above, and LEFT below gives no
        // character or one.
        QTest::newRow("FIXED with decimals left out") << num(1234.567) + op(0x16) + fnv(14, 2) << "t:1,235";
        QTest::newRow("LEFT with the count left out") << str("abc") + op(0x16) + fnv(115, 2) << "t:";
        QTest::newRow("LEFT without a count") << str("abc") + fnv(115, 1) << "t:a";
        QTest::newRow("VALUE of a boolean") << boolean(true) + fn(33) << "e:0f";
        // The formula's row lies outside A1:A3, so the range offers no single value for the
        // addition.
        QTest::newRow("implicit intersection outside") << area(0, 0, 2, 0) + num(1) + op(0x03) << "e:0f";
        QTest::newRow("deleted reference") << QByteArray("\x2A\0\0\0\0", 5) << "e:17";
        // From here on the evaluator gives up instead of reporting an Excel error. Unsupported
        // lets the reader keep the stored result, so token lists that are cut short or do not
        // leave exactly one value have to end this way too.
        QTest::newRow("a function it lacks") << num(1) + fnv(999, 1) << "unsupported";
        QTest::newRow("a volatile function") << QByteArray("\x19\x01\0\0", 4) + fn(74) << "unsupported";
        QTest::newRow("a defined name") << QByteArray("\x23\x01\0\0\0", 5) << "unsupported";
        QTest::newRow("another sheet it cannot name") << QByteArray("\x3A\0\0\0\0\0\0", 7) << "unsupported";
        QTest::newRow("a number cut short") << num(1).left(5) << "unsupported";
        QTest::newRow("two values left") << num(1) + num(2) << "unsupported";
        QTest::newRow("an operator without operands") << op(0x03) << "unsupported";
        QTest::newRow("nothing at all") << QByteArray() << "unsupported";
    }
    void evaluator() {
        QFETCH(QByteArray, tokens);
        QFETCH(QString, result);
        QCOMPARE(evaluated(tokens), result);
    }

    void columnLetters_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("letters");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "A";
        QTest::newRow("26") << 26 << "Z";
        QTest::newRow("27") << 27 << "AA";
        QTest::newRow("52") << 52 << "AZ";
        QTest::newRow("256") << 256 << "IV";
        // The letters count like base 26 without a zero: 702 is 26 times 26 plus 26, which is ZZ,
        // and 703 is the first number with three letters.
        QTest::newRow("702") << 702 << "ZZ";
        QTest::newRow("703") << 703 << "AAA";
    }
    void columnLetters() {
        QFETCH(int, column);
        QFETCH(QString, letters);
        // The :: is needed because inside the class the plain name means this slot.
        QCOMPARE(::columnLetters(column), letters);
    }
};

// Runs with a QCoreApplication, so reading workbooks, including column widths, has to work without
// a GUI.
QTEST_GUILESS_MAIN(WorkbookTest)
#include "workbook_test.moc"
