// Placeholders, the message list and the number check of the wizard.
#include "wizard/message_list.h"

#include "core/module1.h"
#include "messaging/send_preparation.h"
#include "platform/workbook/workbook.h"

namespace wizard {

using namespace platform;
using namespace core;
using namespace messaging;

// Builds message texts from worksheet cells that a caller hands in as a CellText, so no workbook
// is opened here and an exception from a cell goes straight to the caller. placeholder gives the
// one spelling that both the search and the filling use. buildMessages looks up the used columns
// once, then takes each row through number, template and signature; columnHasNumber puts the same
// number test to a column on its own.
QString placeholder(int column) {
    return QLatin1Char('{') + columnLetters(column) + QLatin1Char('}');
}

QList<int> placeholderColumns(const QString& sablon, int columnCount) {
    QList<int> columns;
    for (int c = 1; c <= columnCount; ++c)
        if (sablon.contains(placeholder(c), Qt::CaseSensitive)) columns.append(c);
    return columns;
}

QString fillTemplate(const QString& sablon, const QList<int>& columns,
                     const std::function<QString(int)>& cell) {
    QString m = sablon;
    for (int c : columns)
        m.replace(placeholder(c), trimBlanks(cell(c)), Qt::CaseSensitive);
    return m;
}

void buildMessages(const CellText& cell, int lastRow, int numberColumn, const QString& sablon,
                   int previewColumns, const QString& signature, const Ayarlar& ayarlar,
                   QList<MessageRow>& rows) {
    // No number column, no cell to read.
    if (numberColumn < 1) return;
    const QList<int> columns = placeholderColumns(sablon, previewColumns);
    const QString imza = ImzaAyiraci + signature;
    int bos = 0;
    for (int r = 1; r <= lastRow; ++r) {
        const QString numara = cell(r, numberColumn);
        if (trimBlanks(numara).isEmpty()) {
            // Only blank cells in a row count, as a filled cell, valid or not, starts the count
            // again: nine blanks and then a number go on, a tenth blank ends the list.
            if (++bos >= BosHucreSiniri) return;
            continue;
        }
        bos = 0;
        const QString gsm = GSMNo_Duzenle(numara, ayarlar);
        if (gsm.isEmpty()) continue;
        MessageRow row;
        row.gsmNo = gsm;
        row.mesaj = fillTemplate(sablon, columns, [&](int c) { return cell(r, c); }) + imza;
        // A message of exactly 450 characters still passes; 451 is too long.
        row.tooLong = row.mesaj.size() > MesajUzunlukSiniri;
        rows.append(std::move(row));
    }
}

bool columnHasNumber(const CellText& cell, int column, const Ayarlar& ayarlar) {
    if (column < 1) return false;
    for (int r = 1; r <= KontrolSatirSayisi; ++r)
        if (!GSMNo_Duzenle(cell(r, column), ayarlar).isEmpty()) return true;
    return false;
}

} // namespace wizard
