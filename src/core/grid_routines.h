// Grid routines of the shared module: reading one cell without moving the grid's addressed cell.
#pragma once

#include <QString>
#include <optional>

namespace platform {
class Grid;
}

namespace core {

// The text of cell (row, col); the grid's Row and Col are the same afterwards. clean = true trims blanks
// at both ends (Null_Temizle); comma = true turns every "," into ".". Either flag left out does nothing.
QString Hucre_Oku(platform::Grid& grid, int row, int col, std::optional<bool> clean = {},
                  std::optional<bool> comma = {});

} // namespace core
