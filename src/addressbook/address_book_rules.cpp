// The address book's rules on its grids.
#include "addressbook/address_book_rules.h"

#include "core/ayarlar.h"
#include "core/grid_routines.h"
#include "core/module1.h"
#include "platform/grid.h"

#include <QHash>

namespace addressbook {

using namespace platform;
using namespace core;
using namespace ajanda;

// Tamsayiya_Cevir gets the 32-bit bounds, so the narrowing cast at the end cannot change the
// value.
std::optional<std::int32_t> rowKey(const Grid& grid, int row) {
    const auto n = Tamsayiya_Cevir(Sayisal_Deger(grid.cellText(KeyCol, row)), INT32_MIN, INT32_MAX);
    if (!n) return std::nullopt;
    return std::int32_t(*n);
}

int typeAheadRow(const Grid& grid, int activeRow, const QString& typed) {
    const QString c = Turkce_BuyukHarf(typed);
    // An empty text is a prefix of every cell, so it is answered with "no row" before the search.
    if (c.isEmpty()) return 0;
    const auto matches = [&](int row) { return Turkce_BuyukHarf(grid.cellText(AdCol, row)).startsWith(c); };
    // A negative activeRow counts as 0, so the search then starts at row 1.
    for (int row = std::max(activeRow, 0) + 1; row <= grid.maxRows(); ++row)
        if (matches(row)) return row;
    // The second pass also covers the active row. With five rows and row 3 active, the order is 4,
    // 5, then 1 to 5, and a lone match in row 3 is found again.
    for (int row = 1; row <= grid.maxRows(); ++row)
        if (matches(row)) return row;
    return 0;
}

QStringList recipientPieces(const QString& recipients) {
    QString text = recipients;
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    text.remove(QLatin1Char(' '));
    if (text.isEmpty()) return {};
    // Empty pieces are kept: "11; 22;" gives "11", "22" and "", and checkRecipients skips the
    // last.
    return text.split(QLatin1Char(','));
}

void checkRecipients(Grid& grid, const QString& recipients, const Ayarlar& ayarlar) {
    const QStringList pieces = recipientPieces(recipients);
    if (pieces.isEmpty()) return;
    // Each row's number normalised once: the first row of a number is the one a recipient marks.
    QHash<QString, int> firstRow;
    for (int row = 1; row <= grid.maxRows(); ++row) {
        const QString n = GSMNo_Duzenle(Hucre_Oku(grid, row, GsmCol), ayarlar);
        if (!n.isEmpty() && !firstRow.contains(n)) firstRow.insert(n, row);
    }
    for (const QString& piece : pieces) {
        const QString n = GSMNo_Duzenle(piece, ayarlar);
        // Without this, a piece with no usable number would still be looked up.
        if (n.isEmpty()) continue;
        if (const auto it = firstRow.constFind(n); it != firstRow.cend())
            grid.setCellText(SecCol, *it, Isaretli);
    }
}

QString checkedNumbers(const Grid& grid) {
    QStringList numbers;
    // The numbers go out as the cells show them, not normalised.
    for (int row = 1; row <= grid.maxRows(); ++row)
        if (grid.cellText(SecCol, row) == Isaretli) numbers << grid.cellText(GsmCol, row);
    return numbers.join(QLatin1Char(','));
}

} // namespace addressbook
