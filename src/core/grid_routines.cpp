// Grid routines of the shared module.
#include "core/grid_routines.h"

#include "core/module1.h"
#include "platform/grid.h"

namespace core {

using namespace platform;

QString Hucre_Oku(Grid& grid, int row, int col, std::optional<bool> clean, std::optional<bool> comma) {
    QString text;
    try {
        const int oldRow = grid.row();
        const int oldCol = grid.col();
        grid.setRow(row);
        grid.setCol(col);
        text = grid.text();
        grid.setRow(oldRow);
        grid.setCol(oldCol);
        if (clean && *clean) text = Null_Temizle(text);
        if (comma && *comma) text.replace(u',', u'.');
    } catch (...) {
        // What was read so far is the result.
    }
    return text;
}

} // namespace core
