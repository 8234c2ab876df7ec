// The wizard's worksheet logic on worksheets given as tables: placeholders, the message list, the number
// check.
#include "core/ayarlar.h"
#include "wizard/message_list.h"

#include <QTest>
#include <stdexcept>

using namespace platform;
using namespace core;
using namespace wizard;

using Sheet = QList<QStringList>; // rows from 1, columns from A
using Rows = QList<QStringList>;  // number, message, "red" or "black"

namespace {
// The returned function holds a reference to the sheet, so the sheet must outlive it. Positions
// outside the table read as an empty string, which lets rows be shorter than the columns asked
// for.
CellText cells(const Sheet& sheet) {
    return [&sheet](int r, int c) {
        if (r < 1 || r > sheet.size() || c < 1 || c > sheet[r - 1].size()) return QString();
        return sheet[r - 1][c - 1];
    };
}

// With 3 and 7 digits the ten digits 532 1112233 are a valid number, and with 90 it becomes 0090
// 532 1112233, the N1 of the expected rows.
Ayarlar turkishNumbers() {
    Ayarlar a;
    a.GSMNo_Hane = 7;
    a.GSMKodu_Hane = 3;
    a.Ulke_Kodu = 90;
    return a;
}

// Turns each MessageRow into three strings, so that QCOMPARE can compare whole lists and tooLong
// reads as a colour. The sheet's size is passed as the number of rows.
Rows build(const Sheet& sheet, const QString& sablon, int previewColumns, const QString& signature,
           int numberColumn = 1) {
    QList<MessageRow> made;
    buildMessages(cells(sheet), int(sheet.size()), numberColumn, sablon, previewColumns, signature,
                  turkishNumbers(), made);
    Rows out;
    for (const MessageRow& m : made)
        out.append({m.gsmNo, m.mesaj, m.tooLong ? QStringLiteral("red") : QStringLiteral("black")});
    return out;
}

QStringList row(const QString& number, const QString& message, const char* colour = "black") {
    return {number, message, QLatin1String(colour)};
}

const QString N1 = QStringLiteral("00905321112233");
const QString N2 = QStringLiteral("00905334445566");

// Each row has one cell of three blanks, so these rows also test that a cell of mere blanks counts
// as empty in the number column.
Sheet blanks(int n) {
    return Sheet(n, QStringList{QStringLiteral("   ")});
}
} // namespace

class MessageListTest : public QObject {
    Q_OBJECT
  private slots:
    void placeholderColumns_data() {
        QTest::addColumn<QString>("sablon");
        QTest::addColumn<int>("columnCount");
        QTest::addColumn<QList<int>>("columns");
        // {C} occurs twice but is listed once. The ascending order matters to fillTemplate, which
        // replaces column by column in the order of this list.
        QTest::newRow("ascending, whatever the template's order") << "{C} {A} {C}" << 3 << QList<int>{1, 3};
        QTest::newRow("lower case, blanks, empty braces stay") << "{a} { A } {}" << 3 << QList<int>{};
        QTest::newRow("beyond the preview's columns") << "{Z} {D} {B}" << 3 << QList<int>{2};
        // AA follows Z: 1 * 26 + 1 = 27, just within the 27 columns given.
        QTest::newRow("two letters") << "{AA}{Z}" << 27 << QList<int>{26, 27};
        QTest::newRow("no preview column") << "{A}" << 0 << QList<int>{};
    }
    void placeholderColumns() {
        QFETCH(QString, sablon);
        QFETCH(int, columnCount);
        QFETCH(QList<int>, columns);
        // The leading :: is needed because the slot of the same name hides the free function
        // inside this class.
        QCOMPARE(::placeholderColumns(sablon, columnCount), columns);
    }

    // Cells of columns A to C in one row; the preview has three columns.
    void fillTemplate_data() {
        QTest::addColumn<QString>("sablon");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("every occurrence") << "{A}-{A}-{A}" << QStringList{"x", "", ""} << "x-x-x";
        QTest::newRow("cells trimmed of blanks")
            << "[{A}][{B}]" << QStringList{"  Ali ", "   ", ""} << "[Ali][]";
        // Column A first gives "x{B}y {B}", then column B replaces both places: "xby b".
        QTest::newRow("a later column's placeholder inside an earlier cell")
            << "{A} {B}" << QStringList{"x{B}y", "b", ""} << "xby b";
        // Only column 1 is in the list taken from the template, so nothing replaces the {B} that
        // came with the cell.
        QTest::newRow("not in the template: stays as the cell brought it")
            << "{A}" << QStringList{"x{B}y", "b", ""} << "x{B}y";
        // Column A is done first, giving "{B} a". Column B then brings in "{A}", and no second
        // pass follows.
        QTest::newRow("an earlier column's placeholder inside a later cell stays")
            << "{B} {A}" << QStringList{"a", "{A}", ""} << "{A} a";
        QTest::newRow("no placeholders") << "Merhaba" << QStringList{"a", "b", "c"} << "Merhaba";
        QTest::newRow("unknown and malformed ones stay")
            << "{D}{a}{ A }{}" << QStringList{"a", "b", "c"} << "{D}{a}{ A }{}";
    }
    void fillTemplate() {
        QFETCH(QString, sablon);
        QFETCH(QStringList, row);
        QFETCH(QString, message);
        // The columns come from the template before any cell is filled in, so text inside cells
        // can't add a column to the list.
        const QList<int> columns = ::placeholderColumns(sablon, 3);
        QCOMPARE(::fillTemplate(sablon, columns, [&](int c) { return row.value(c - 1); }), message);
    }

    void buildMessages_data() {
        QTest::addColumn<Sheet>("sheet");
        QTest::addColumn<QString>("sablon");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<Rows>("rows");
        const Sheet two{{"0532 111 22 33", "Ali"}, {"5334445566", "Ayşe"}};
        QTest::newRow("one message per row, signature appended")
            << two << "Sayın {B}"
            << "Velontra" << Rows{row(N1, "Sayın Ali - Velontra"), row(N2, "Sayın Ayşe - Velontra")};
        // The separator " - " is added whether or not there is a signature, so the message ends in
        // a blank.
        QTest::newRow("empty signature: the dash and its blank stay")
            << two << "Merhaba"
            << "" << Rows{row(N1, "Merhaba - "), row(N2, "Merhaba - ")};
        QTest::newRow("a row without a valid number gets none")
            << Sheet{{"abc", "x"}, {"12345", "y"}, {"5321112233", "z"}} << "{B}"
            << "S" << Rows{row(N1, "z - S")};

        // The blanks fill rows 2 to 10 and the second number stands in row 11.
        Sheet nine = Sheet{{"5321112233", "1"}} + blanks(9) + Sheet{{"5334445566", "2"}};
        QTest::newRow("nine blank number cells: the scan goes on")
            << nine << "{B}"
            << "S" << Rows{row(N1, "1 - S"), row(N2, "2 - S")};
        // The tenth blank in a row is row 11, so the number in row 12 is never reached.
        Sheet ten = Sheet{{"5321112233", "1"}} + blanks(10) + Sheet{{"5334445566", "2"}};
        QTest::newRow("ten blank number cells end the list") << ten << "{B}"
                                                             << "S" << Rows{row(N1, "1 - S")};
        // Fourteen blanks in all, but split 5 and 9 by "harf" in row 7. That cell yields no
        // message, yet it isn't blank, so the count restarts; otherwise the scan would end at row
        // 11.
        Sheet broken = Sheet{{"5321112233", "1"}} + blanks(5) + Sheet{{"harf", ""}} + blanks(9) +
                       Sheet{{"5334445566", "2"}};
        QTest::newRow("an invalid number starts the count again")
            << broken << "{B}"
            << "S" << Rows{row(N1, "1 - S"), row(N2, "2 - S")};

        // " - S" is four characters.
        const QString x446 = QString(446, u'x'), x447 = QString(447, u'x');
        // 446 + 4 = 450, the longest message that isn't marked; one more character turns it red. A
        // message that is too long stays in the list.
        QTest::newRow("450 characters with the signature: black") << Sheet{{"5321112233", x446}} << "{B}"
                                                                  << "S" << Rows{row(N1, x446 + " - S")};
        QTest::newRow("451 characters: red") << Sheet{{"5321112233", x447}} << "{B}"
                                             << "S" << Rows{row(N1, x447 + " - S", "red")};
        QTest::newRow("an empty worksheet") << Sheet{} << "{A}"
                                            << "S" << Rows{};
    }
    void buildMessages() {
        QFETCH(Sheet, sheet);
        QFETCH(QString, sablon);
        QFETCH(QString, signature);
        QFETCH(Rows, rows);
        // Two preview columns, so {A} and {B} are the placeholders that can be filled in these
        // rows.
        QCOMPARE(build(sheet, sablon, 2, signature), rows);
    }

    void noNumberColumnReadsNothing() {
        QList<MessageRow> made;
        bool read = false;
        ::buildMessages(
            [&](int, int) {
                // Any read would return a valid number, so an empty list together with read still
                // false shows that column 0 stops the build before the first cell.
                read = true;
                return QStringLiteral("5321112233");
            },
            10, 0, QStringLiteral("x"), 2, QString(), turkishNumbers(), made);
        QVERIFY(!read);
        QVERIFY(made.isEmpty());
    }

    // A failing read ends the build; the messages made until then stay.
    void failedReadKeepsEarlierRows() {
        QList<MessageRow> made;
        const auto cell = [](int r, int) -> QString {
            if (r == 3) throw std::runtime_error("unreadable");
            return QStringLiteral("5321112233");
        };
        // Rows 1 and 2 are already in made when row 3 throws. The exception reaches the caller,
        // and the list it passed in keeps both messages.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ::buildMessages(cell, 10, 1, QStringLiteral("m"), 1, QStringLiteral("S"),
                                                 turkishNumbers(), made));
        QCOMPARE(made.size(), 2);
    }

    void columnHasNumber_data() {
        QTest::addColumn<int>("numberRow");
        QTest::addColumn<int>("subscriberDigits");
        QTest::addColumn<bool>("found");
        QTest::newRow("row 1") << 1 << 7 << true;
        QTest::newRow("row 100") << 100 << 7 << true;
        QTest::newRow("row 101 is not read") << 101 << 7 << false;
        // The number stands in row 1 here, so only the digit count of 0 can make the result false.
        QTest::newRow("settings never saved: no number is valid") << 1 << 0 << false;
    }
    void columnHasNumber() {
        QFETCH(int, numberRow);
        QFETCH(int, subscriberDigits);
        QFETCH(bool, found);
        // 150 filled rows, so the sheet goes on past row 100 and the search has to stop by its own
        // limit. "yok" is neither blank nor a number.
        Sheet sheet(150, QStringList{QStringLiteral("yok")});
        sheet[numberRow - 1][0] = QStringLiteral("0532 111 22 33");
        Ayarlar a = turkishNumbers();
        a.GSMNo_Hane = std::uint8_t(subscriberDigits);
        int lastRead = 0;
        // Wraps cells() to record the last row asked for, which shows how far the search went and
        // not just what it returned.
        const CellText cell = [&](int r, int c) {
            lastRead = r;
            return cells(sheet)(r, c);
        };
        QCOMPARE(::columnHasNumber(cell, 1, a), found);
        QVERIFY(lastRead <= KontrolSatirSayisi);
        // Column 0 stands for no column and gives false even where the sheet holds a number.
        QVERIFY(!::columnHasNumber(cell, 0, a));
    }
};

// These tests need no widgets, so the variant without a GUI application is enough.
QTEST_GUILESS_MAIN(MessageListTest)
#include "message_list_test.moc"
