// velontra-xls-dump: prints what the workbook reader sees in an .xls file, for tests and bug reports.
// Usage: velontra-xls-dump [--locale NAME] FILE
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <set>

using namespace platform;

namespace {

void print(const QString& s) {
    const QByteArray b = s.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

// Tabs, line breaks and backslashes in a cell would break the line format.
QString escaped(const QString& s) {
    bool plain = true;
    for (QChar c : s)
        plain = plain && c != u'\\' && c != u'\t' && c != u'\n' && c != u'\r';
    if (plain) return s;
    QString out;
    for (QChar c : s) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QLocale locale;
    if (args.size() >= 2 && args[0] == QLatin1String("--locale")) {
        locale = QLocale(args[1]);
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: velontra-xls-dump [--locale NAME] FILE\n");
        return 2;
    }
    const DisplayLocale display = locale.name() == QLatin1String("en_US") ? DisplayLocale::english()
                                                                          : DisplayLocale::fromLocale(locale);
    try {
        auto book = Workbook::Open(args[0], display);
        const int count = book->Worksheets().Count();
        for (int i = 1; i <= count; ++i) {
            const Worksheet& sheet = book->Worksheets(i);
            print(sheet.Name() + QLatin1Char('\n'));
            // Each line goes out as it is made: a sheet's whole text would take many times its size.
            std::set<int> columns;
            sheet.forEachCell([&](int row, int column) {
                const QString text = sheet.Cells(row, column).Text();
                if (text.isEmpty()) return;
                columns.insert(column);
                print(QString::number(row) + QLatin1Char('\t') + columnLetters(column) + QLatin1Char('\t') +
                      escaped(text) + QLatin1Char('\n'));
            });
            for (int c : columns)
                print(QStringLiteral("width\t%1\t%2\n").arg(columnLetters(c)).arg(sheet.columnWidth(c)));
        }
        book->Close();
    } catch (const WorkbookError& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
