// libFuzzer target: any bytes as an .xls file, read through every worksheet and cell (so that the formulas
// of files from other programs are evaluated); and the same bytes as a formula's tokens, evaluated over a
// small sheet of every kind of value.
#include "platform/workbook/formula.h"
#include "platform/workbook/workbook.h"

#include <cstddef>
#include <cstdint>

using namespace platform;

namespace {

using platform::formula::Value;

// The input is used twice: as a workbook whose sheets are looked up by index and by name and whose
// cells are read as text and width, then as formula tokens over a sheet of 4 by 4 cells. A
// WorkbookError ends only the first use, and the tokens are still evaluated. The sheet's values
// are fixed and its budget starts afresh for each input.
class SmallSheet : public platform::formula::Cells {
  public:
    Value value(int sheet, int row, int column) override {
        if (sheet != 0 || row > 3 || column > 3) return {};
        // Row 2, column 1 gives 9 % 6 = 3, the error value; row 1, column 0 gives 4, a text that
        // looks like a number.
        switch ((row * 4 + column) % 6) {
        case 0:
            return Value::num(row * 10.5 - column);
        case 1:
            return Value::str(QStringLiteral("Ayşe %1").arg(row));
        case 2:
            return Value::boolean(row % 2);
        case 3:
            return Value::err(platform::formula::kDiv0);
        case 4:
            return Value::str(QStringLiteral("12"));
        default:
            return {};
        }
    }
    void forEach(int sheet, int row1, int column1, int row2, int column2,
                 const std::function<bool(const Value&)>& visit) override {
        for (int r = row1; r <= std::min(row2, 3); ++r)
            for (int c = column1; c <= std::min(column2, 3); ++c)
                if (!visit(value(sheet, r, c))) return;
    }
    // Indexes 0, 1 and 2 give 0, -1 and -2; value() is empty for the two negative ones.
    int sheetOfReference(int index) override { return index % 3 == 0 ? 0 : index % 3 == 1 ? -1 : -2; }
    // A refused charge takes nothing, so a smaller one may still pass after it.
    bool charge(size_t units) override {
        if (units > budget_) return false;
        budget_ -= units;
        return true;
    }

  private:
    size_t budget_ = 1'000'000;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto book = Workbook::fromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                       DisplayLocale::english());
        const int count = book->Worksheets().Count();
        for (int i = 1; i <= count; ++i) {
            const Worksheet& sheet = book->Worksheets(i);
            book->Worksheets(sheet.Name());
            sheet.forEachCell([&](int r, int c) {
                sheet.Cells(r, c).Text();
                sheet.Cells(r, c).Width();
            });
        }
        book->Close();
    } catch (const WorkbookError&) {
    }
    SmallSheet cells;
    const DisplayLocale locale = DisplayLocale::english();
    // The size picks the flags: 9 bytes set both, 8 bytes neither.
    platform::formula::evaluate(data, size, {0, 1, 1}, size % 2 == 1, cells, {&locale, size % 3 == 0});
    return 0;
}
