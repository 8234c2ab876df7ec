// The address book's rules on its grids: the row keys, the type-ahead, the check marks taken from the
// recipients text and the numbers handed back to it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace platform {
class Grid;
}

namespace core {
struct Ayarlar;
}

namespace addressbook {

// The grids' columns.
namespace ajanda {
inline constexpr int SecCol = 1;
inline constexpr int AdCol = 2;
inline constexpr int SoyadCol = 3;
inline constexpr int GsmCol = 4;
inline constexpr int KeyCol = 5;
inline const QString Isaretli = QStringLiteral("1");
} // namespace ajanda

// The key of a data row: the leading number of column 5 as a whole number, 0 when the cell is empty;
// nullopt when it does not fit 32 bits.
std::optional<std::int32_t> rowKey(const platform::Grid& grid, int row);

// The row the type-ahead goes to for a typed text: the first row after activeRow whose column-2 text,
// in Turkish upper case, begins with the typed text in Turkish upper case, else the first such row from
// the top; 0 when no row matches.
int typeAheadRow(const platform::Grid& grid, int activeRow, const QString& typed);

// The recipients text read as the send preparation reads it: ";" counts as ",", blanks are removed,
// the text is split at ","; an empty text gives no pieces.
QStringList recipientPieces(const QString& recipients);

// Sets the mark of the first row whose column-4 number normalises to the number of each recipient.
// Sets marks only, never clears one.
void checkRecipients(platform::Grid& grid, const QString& recipients, const core::Ayarlar& ayarlar);

// The column-4 texts of the rows marked exactly "1", in the grid's order, joined by ","; empty text
// when none is marked.
QString checkedNumbers(const platform::Grid& grid);

} // namespace addressbook
