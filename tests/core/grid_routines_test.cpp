// Reading one grid cell with Hucre_Oku.
#include "core/grid_routines.h"
#include "platform/grid.h"

#include <QTest>

using namespace platform;
using namespace core;

using Flag = std::optional<bool>;
Q_DECLARE_METATYPE(Flag)

class GridRoutinesTest : public QObject {
    Q_OBJECT
  private slots:
    void readsWithoutMoving_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<Flag>("clean");
        QTest::addColumn<Flag>("comma");
        QTest::addColumn<QString>("result");
        // An empty Flag is an argument left out. The rows below expect the same text for it as for
        // false.
        const Flag none;
        QTest::newRow("no flags: text as it stands") << 2 << 3 << none << none << "  1,5 ; 2,5  ";
        QTest::newRow("clean trims blanks") << 2 << 3 << Flag(true) << none << "1,5 ; 2,5";
        QTest::newRow("clean false does nothing") << 2 << 3 << Flag(false) << none << "  1,5 ; 2,5  ";
        QTest::newRow("comma to dot") << 2 << 3 << none << Flag(true) << "  1.5 ; 2.5  ";
        QTest::newRow("comma false does nothing") << 2 << 3 << none << Flag(false) << "  1,5 ; 2,5  ";
        // Trimming works on the ends alone: the blanks around the semicolon stay, and both commas
        // become dots.
        QTest::newRow("both") << 2 << 3 << Flag(true) << Flag(true) << "1.5 ; 2.5";
        QTest::newRow("header cell") << 0 << 1 << none << none << "GSM Numarası";
        QTest::newRow("row header") << 1 << 0 << Flag(true) << none << "ilk";
        QTest::newRow("empty cell") << 1 << 2 << Flag(true) << Flag(true) << "";
        // The grid has 2 rows, so row 9 does not exist; the read gives an empty text.
        QTest::newRow("outside the grid") << 9 << 1 << none << none << "";
        QTest::newRow("row -1 reads nothing") << -1 << 1 << none << none << "";
    }
    void readsWithoutMoving() {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(Flag, clean);
        QFETCH(Flag, comma);
        QFETCH(QString, result);
        Grid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(2);
        // setCellText() takes the column first, while Hucre_Oku takes the row first. Column 1, row
        // 0 here is what the "header cell" case reads as row 0, column 1.
        grid.setCellText(1, 0, "GSM Numarası");
        grid.setCellText(0, 1, "ilk");
        grid.setCellText(1, 1, "05321234567");
        grid.setCellText(3, 2, "  1,5 ; 2,5  ");
        // The addressed cell (row 1, column 2) and the active cell (row 2, column 3) differ on
        // purpose, so moving either one during the read shows up below.
        grid.setRow(1);
        grid.setCol(2);
        grid.setActiveCell(3, 2);

        QCOMPARE(Hucre_Oku(grid, row, col, clean, comma), result);
        QCOMPARE(grid.row(), 1);
        QCOMPARE(grid.col(), 2);
        QCOMPARE(grid.activeRow(), 2);
        QCOMPARE(grid.activeCol(), 3);
        // The cell itself keeps its text, and the addressed cell still works as before.
        QCOMPARE(grid.cellText(3, 2), "  1,5 ; 2,5  ");
        // setText() writes to the addressed cell, so the "x" must land in column 2, row 1.
        grid.setText("x");
        QCOMPARE(grid.cellText(2, 1), "x");
    }
};

QTEST_MAIN(GridRoutinesTest)
#include "grid_routines_test.moc"
