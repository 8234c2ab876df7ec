// Grid::beginUpdate/endUpdate: a long fill tells the view once, for the whole block it wrote.
#include "platform/grid.h"

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QtTest>

using namespace platform;

class GridUpdateTest : public QObject {
    Q_OBJECT
  private slots:
    void fillToldOnce_data() {
        QTest::addColumn<bool>("nested");
        QTest::newRow("one level") << false;
        QTest::newRow("nested") << true;
    }
    void fillToldOnce() {
        QFETCH(bool, nested);
        Grid grid;
        grid.setMaxCols(5);
        grid.setMaxRows(1000);
        grid.show();
        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        grid.beginUpdate();
        if (nested) grid.beginUpdate();
        for (int r = 10; r <= 900; ++r)
            grid.setRowTexts(r, {QString::number(r), QStringLiteral("x")}, 2);
        grid.setCellText(4, 5, QStringLiteral("y"));
        if (nested) {
            grid.endUpdate();
            QCOMPARE(changed.count(), 0); // the outer level still holds
        }
        QCOMPARE(changed.count(), 0);
        grid.endUpdate();
        QCOMPARE(changed.count(), 1);
        const auto topLeft = changed[0][0].value<QModelIndex>(),
                   bottomRight = changed[0][1].value<QModelIndex>();
        QCOMPARE(topLeft.row(), 4);    // grid row 5
        QCOMPARE(topLeft.column(), 1); // grid column 2
        QCOMPARE(bottomRight.row(), 899);
        QCOMPARE(bottomRight.column(), 3);
        QCOMPARE(grid.cellText(2, 10), QStringLiteral("10"));
        QCOMPARE(grid.cellText(3, 900), QStringLiteral("x"));
        QCOMPARE(grid.cellText(4, 5), QStringLiteral("y"));
        // Afterwards every change is told at once again; an end without a begin changes nothing.
        grid.endUpdate();
        grid.setCellText(2, 1, QStringLiteral("z"));
        QCOMPARE(changed.count(), 2);
    }

    // Rows dropped before the end are not told: the block is cut to the rows the grid still has.
    void blockCutToTheGrid() {
        Grid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(100);
        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        grid.beginUpdate();
        grid.setCellText(1, 90, QStringLiteral("a"));
        grid.setMaxRows(50);
        grid.setCellText(2, 3, QStringLiteral("b"));
        grid.endUpdate();
        QCOMPARE(changed.count(), 1);
        QVERIFY(changed[0][1].value<QModelIndex>().row() < 50);
    }
};

QTEST_MAIN(GridUpdateTest)
#include "grid_update_test.moc"
