// The wizard's worksheet logic without widgets: column placeholders, the message list, the number check.
#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace core {
struct Ayarlar;
}

namespace wizard {

// A message longer than this, signature included, starts unchecked with its number in red.
inline constexpr int MesajUzunlukSiniri = 450;
// The number check reads this many rows from the top, whatever the preview shows.
inline constexpr int KontrolSatirSayisi = 100;
// This many blank number cells in a row end the message list.
inline constexpr int BosHucreSiniri = 10;

// The text of cell (row, column) as the worksheet displays it; may throw.
using CellText = std::function<QString(int row, int column)>;

// "{" + the column's letters + "}"; "{}" for a column below 1.
QString placeholder(int column);

// The columns 1..columnCount whose placeholder occurs in the template, ascending; letter case counts.
QList<int> placeholderColumns(const QString& sablon, int columnCount);

// Every placeholder of the given columns, in their order, replaced by that column's cell trimmed of
// blanks. Each replacement works on the result of the one before, so a placeholder that came in with an
// earlier cell is replaced too when its column comes later.
QString fillTemplate(const QString& sablon, const QList<int>& columns,
                     const std::function<QString(int)>& cell);

struct MessageRow {
    QString gsmNo; // normalised
    QString mesaj; // template filled, " - " and the signature appended
    bool tooLong = false;
};

// One message per row 1..lastRow whose number cell holds a valid number; rows with an invalid number get
// none, and BosHucreSiniri blank number cells in a row end the scan. The placeholders are those of the
// preview's columns. Throws what cell throws; the rows made until then stay in rows.
void buildMessages(const CellText& cell, int lastRow, int numberColumn, const QString& sablon,
                   int previewColumns, const QString& signature, const core::Ayarlar& ayarlar,
                   QList<MessageRow>& rows);

// Whether one of the first KontrolSatirSayisi cells of the column holds a valid number. Throws what cell
// throws, when no number was found before.
bool columnHasNumber(const CellText& cell, int column, const core::Ayarlar& ayarlar);

} // namespace wizard
