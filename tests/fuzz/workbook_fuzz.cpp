// libFuzzer target: any bytes as an .xls file, read through every worksheet and cell.
#include "platform/workbook/workbook.h"

#include <cstddef>
#include <cstdint>

using namespace platform;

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
    return 0;
}
