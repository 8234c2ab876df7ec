// Reading .xls workbooks (BIFF8): worksheets by index and name, the text each cell displays, column widths.
// The calls follow the automation interface the wizard was written against: Open, Worksheets, Name,
// Rows.Count, Columns.Count, Cells(r, c).Text and .Width, Close. Rows and columns count from 1.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

// How numbers and dates read in the user's locale.
struct DisplayLocale {
    QChar decimalPoint = u'.';
    QChar groupSeparator = u',';
    // The code of the built-in short-date format (number 14), as the system's short date.
    QString shortDate = QStringLiteral("m/d/yyyy");
    QString currency = QStringLiteral("$");
    QStringList monthNames;         // January first
    QStringList monthAbbreviations; // January first
    QStringList dayNames;           // Sunday first
    QStringList dayAbbreviations;   // Sunday first
    QString am = QStringLiteral("AM");
    QString pm = QStringLiteral("PM");
    // Letter case in formulas (UPPER, LOWER, comparisons) follows this language's rules.
    QLocale::Language language = QLocale::English;

    // US English as Excel shows it; fixed, for tests and tools.
    static DisplayLocale english();
    static DisplayLocale fromLocale(const QLocale& locale);
};

class WorkbookError : public std::runtime_error {
  public:
    enum class Kind {
        CannotOpen,       // the file cannot be read at all
        NotCompoundFile,  // not an OLE2 compound file (nor an old BIFF file)
        NoWorkbookStream, // a compound file without a workbook
        OlderFormat,      // BIFF2 to BIFF7 (Excel 95 and before)
        Encrypted,        // protected by a password (FILEPASS)
        Damaged,          // truncated or inconsistent
        NoSuchWorksheet,
        BadReference, // a cell outside the worksheet
        Closed,
    };
    WorkbookError(Kind kind, const QString& message);
    Kind kind() const { return kind_; }
    QString message() const { return message_; }

  private:
    Kind kind_;
    QString message_;
};

class ByteSource;
class Workbook;
struct WorkbookData;
struct WorksheetData;

class Worksheet {
  public:
    // Excel's Range as far as the wizard uses it: one cell.
    class Cell {
      public:
        QString Text() const { return sheet_->textOf(row_, column_); } // checked when the cell was made
        double Width() const { return sheet_->columnWidth(column_); }

      private:
        friend class Worksheet;
        Cell(const Worksheet* sheet, int row, int column) : sheet_(sheet), row_(row), column_(column) {}
        const Worksheet* sheet_;
        int row_;
        int column_;
    };
    struct Extent {
        int count;
        int Count() const { return count; }
    };

    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    QString Name() const;
    Extent Rows() const { return {65536}; }
    Extent Columns() const { return {256}; }
    // Throws BadReference outside 1..65536 x 1..256.
    Cell Cells(int row, int column) const;

    // The displayed text of cell (row, column); empty for a cell without a value.
    QString text(int row, int column) const;
    // Width of a column in points, as Excel gives it at 96 dots per inch.
    double columnWidth(int column) const;
    // Calls back for every cell that holds a value (not the blank, formatted-only cells), row by row.
    void forEachCell(const std::function<void(int row, int column)>& visit) const;

  private:
    friend class Workbook;
    Worksheet(WorkbookData* book, int index);
    const WorksheetData& data() const;
    void checkCell(int row, int column) const;
    QString textOf(int row, int column) const;

    WorkbookData* book_;
    int index_;
};

class Workbook {
  public:
    struct WorksheetList {
        int count;
        int Count() const { return count; }
    };

    // Reads the workbook; throws WorkbookError when the file cannot be read or is not a BIFF8 workbook.
    static std::unique_ptr<Workbook> Open(const QString& fileName,
                                          const DisplayLocale& locale = DisplayLocale::fromLocale(QLocale()));
    static std::unique_ptr<Workbook> fromData(const QByteArray& bytes, const DisplayLocale& locale);
    ~Workbook();

    // Releases the file's data; any later read throws Closed.
    void Close();

    WorksheetList Worksheets() const;
    // 1-based, in workbook order; chart, macro and dialog sheets are not worksheets. Throws NoSuchWorksheet.
    Worksheet& Worksheets(int index) const;
    // Compared without regard to letter case, as Excel does.
    Worksheet& Worksheets(const QString& name) const;

  private:
    Workbook();
    void load(const std::shared_ptr<ByteSource>& source);

    std::unique_ptr<WorkbookData> data_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};

// A column's letters: 1 is "A", 27 "AA"; empty below 1.
QString columnLetters(int column);

} // namespace platform
