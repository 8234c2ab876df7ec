// Grid: addressing, sorting, rows, check boxes, events, hit tests and the saved layout.
#include "platform/grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

using CellType = Grid::CellType;
Q_DECLARE_METATYPE(Grid::CellType)

namespace {

// A grid of `cols` columns whose rows hold the given texts from column 1 on.
void fill(Grid& grid, int cols, const QList<QStringList>& rows) {
    grid.setMaxCols(cols);
    grid.setMaxRows(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.setCellText(c + 1, r + 1, rows[r][c]);
}

QStringList columnTexts(const Grid& grid, int col) {
    QStringList texts;
    for (int r = 1; r <= grid.maxRows(); ++r)
        texts << grid.cellText(col, r);
    return texts;
}

// The middle of a cell, header cells included, in the grid's own coordinates.
QPoint cellCentre(const Grid& grid, int col, int row) {
    const QRect vp = grid.viewport()->geometry();
    const int x = col == 0 ? grid.verticalHeader()->geometry().center().x()
                           : vp.left() + grid.columnViewportPosition(col - 1) + grid.columnWidth(col - 1) / 2;
    const int y = row == 0 ? grid.horizontalHeader()->geometry().center().y()
                           : vp.top() + grid.rowViewportPosition(row - 1) + grid.rowHeight(row - 1) / 2;
    return {x, y};
}

// Clicks whatever part of the grid (cells, headers, corner) lies under pos.
void clickAt(Grid& grid, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = grid.childAt(pos);
    QVERIFY(target);
    QTest::mouseClick(target, button, {}, target->mapFrom(&grid, pos));
}

void showGrid(Grid& grid) {
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

} // namespace

class GridTest : public QObject {
    Q_OBJECT
  private slots:
    void addressedCell();
    void columnAndRowWrites();
    void resizingKeepsContent();
    void sorting_data();
    void sorting();
    void sortIsStableAndKeepsOutsideRows();
    void deleteRow_data();
    void deleteRow();
    void checkBoxes_data();
    void checkBoxes();
    void editorsFollowColumnType_data();
    void editorsFollowColumnType();
    void clicksAndRows();
    void keyPress();
    void tabLeavesTheGrid_data();
    void tabLeavesTheGrid();
    void hitTesting();
    void columnWidths();
    void saveAndLoadRoundTrip();
    void cellsSurviveEveryEdit_data();
    void cellsSurviveEveryEdit();
    void damagedFilesRefused_data();
    void damagedFilesRefused();
    void everyTruncationRefused();
};

void GridTest::addressedCell() {
    Grid grid;
    fill(grid, 3, {{"a", "b", "c"}, {"d", "e", "f"}});
    grid.setRow(2);
    grid.setCol(3);
    QCOMPARE(grid.text(), "f");
    grid.setText("F");
    QCOMPARE(grid.cellText(3, 2), "F");

    // Row 0 and column 0 are the headers; until set they show letters and numbers.
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), "B");
    QCOMPARE(grid.model()->headerData(1, Qt::Vertical).toString(), "2");
    grid.setRow(0);
    grid.setText("Soyad");
    grid.setCellText(0, 2, "x");
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), "Soyad");
    QCOMPARE(grid.model()->headerData(1, Qt::Vertical).toString(), "x");
    QCOMPARE(grid.cellText(1, 0), QString());

    // Outside the grid nothing is read or written.
    grid.setCellText(4, 1, "no");
    grid.setCellText(1, 3, "no");
    QCOMPARE(grid.cellText(4, 1), QString());
    QCOMPARE(grid.cellText(1, 3), QString());
    QCOMPARE(grid.rowTexts(1), QStringList({"a", "b", "c"}));

    // Colours and locks of the addressed cell, and of a whole column through row -1.
    grid.setRow(1);
    grid.setCol(2);
    grid.setForeColor(Qt::red);
    QCOMPARE(grid.foreColor(), QColor(Qt::red));
    QCOMPARE(grid.model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!grid.cellForeColor(2, 2).isValid());
    grid.setRow(-1);
    grid.setCol(1);
    grid.setLock(true);
    QVERIFY(grid.isCellLocked(1, 1) && grid.isCellLocked(1, 2) && !grid.isCellLocked(2, 1));
    grid.setCellLocked(1, 2, false);
    QVERIFY(grid.isCellLocked(1, 1) && !grid.isCellLocked(1, 2));
    QVERIFY(grid.model()->index(1, 0).flags() & Qt::ItemIsEditable);
    QVERIFY(!(grid.model()->index(0, 0).flags() & Qt::ItemIsEditable));
}

void GridTest::columnAndRowWrites() {
    Grid grid;
    fill(grid, 3, {{"", "a", "x"}, {"0", "b", "y"}, {"1", "c", "z"}});
    grid.setCellText(1, 0, "Seç");
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    grid.setRow(-1);
    grid.setCol(1);
    grid.setText("1");
    QCOMPARE(columnTexts(grid, 1), QStringList({"1", "1", "1"}));
    QCOMPARE(columnTexts(grid, 2), QStringList({"a", "b", "c"}));
    QCOMPARE(grid.cellText(1, 0), "Seç");
    QCOMPARE(changed.count(), 1); // one notification for the whole column
    grid.setCellText(1, -1, QString());
    QCOMPARE(columnTexts(grid, 1), QStringList({"", "", ""}));
    grid.setCellText(-1, 2, "-");
    QCOMPARE(grid.rowTexts(2), QStringList({"-", "-", "-"}));
    QCOMPARE(grid.rowTexts(1), QStringList({"", "a", "x"}));

    // An empty grid takes a column write without harm.
    Grid empty;
    empty.setMaxCols(2);
    empty.setCellText(1, -1, "1");
    QCOMPARE(empty.maxRows(), 0);
}

void GridTest::resizingKeepsContent() {
    Grid grid;
    fill(grid, 3, {{"a1", "a2", "a3"}, {"b1", "b2", "b3"}, {"c1", "c2", "c3"}});
    grid.setCellText(3, 0, "H3");
    grid.setMaxRows(5);
    grid.setMaxCols(4);
    QCOMPARE(grid.rowTexts(3), QStringList({"c1", "c2", "c3", ""}));
    QCOMPARE(grid.rowTexts(5), QStringList({"", "", "", ""}));
    grid.setMaxRows(2);
    grid.setMaxCols(2);
    QCOMPARE(grid.maxRows(), 2);
    QCOMPARE(grid.model()->rowCount(), 2);
    QCOMPARE(grid.model()->columnCount(), 2);
    QCOMPARE(grid.rowTexts(2), QStringList({"b1", "b2"}));
    // What was cut off does not come back when the grid grows again.
    grid.setMaxRows(3);
    grid.setMaxCols(3);
    QCOMPARE(grid.rowTexts(3), QStringList({"", "", ""}));
    QCOMPARE(grid.rowTexts(1), QStringList({"a1", "a2", ""}));
    QCOMPARE(grid.cellText(3, 0), QString());
    grid.setMaxRows(0);
    QCOMPARE(grid.maxRows(), 0);
    grid.setMaxRows(1);
    QCOMPARE(grid.rowTexts(1), QStringList({"", "", ""}));
    grid.setMaxRows(-4);
    QCOMPARE(grid.maxRows(), 0);
}

void GridTest::sorting_data() {
    QTest::addColumn<CellType>("type");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("Turkish C and Ç") << CellType::Text << QStringList{"Deniz", "Çınar", "Cem", "cam"}
                                     << QStringList{"cam", "Cem", "Çınar", "Deniz"};
    QTest::newRow("dotless and dotted I")
        << CellType::Text << QStringList{"İnci", "ilik", "Irmak", "ılık", "Hakan", "Jale"}
        << QStringList{"Hakan", "ılık", "Irmak", "ilik", "İnci", "Jale"};
    QTest::newRow("Ş Ö Ü Ğ") << CellType::Text << QStringList{"Şule", "Tarık", "Sema", "Ömer", "Ozan",
                                                              "Ümit", "Uğur",  "Gül",  "Ğ"}
                             << QStringList{"Gül",  "Ğ",     "Ozan", "Ömer", "Sema",
                                            "Şule", "Tarık", "Uğur", "Ümit"};
    QTest::newRow("empty first") << CellType::Text << QStringList{"b", "", "a", " "}
                                 << QStringList{"", " ", "a", "b"};
    QTest::newRow("check marks") << CellType::CheckBox << QStringList{"1", "", "0", "1"}
                                 << QStringList{"", "0", "1", "1"};
    QTest::newRow("numbers by value") << CellType::Number << QStringList{"10", "9", "", "100", "-1", "2,5"}
                                      << QStringList{"", "-1", "2,5", "9", "10", "100"};
    QTest::newRow("dates by value") << CellType::Date << QStringList{"01.02.2024", "15.01.2024", "31.12.2023"}
                                    << QStringList{"31.12.2023", "15.01.2024", "01.02.2024"};
    QTest::newRow("times by value") << CellType::Time << QStringList{"23:00:00", "09:05:00", "10:00:00"}
                                    << QStringList{"09:05:00", "10:00:00", "23:00:00"};
    QTest::newRow("a bad date after the good ones")
        << CellType::Date << QStringList{"yarın", "02.01.2024", "01.01.2024"}
        << QStringList{"01.01.2024", "02.01.2024", "yarın"};
}

void GridTest::sorting() {
    QFETCH(CellType, type);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, sorted);
    Grid grid;
    grid.setMaxCols(2);
    grid.setColumnType(2, type);
    grid.setMaxRows(int(texts.size()));
    for (int r = 1; r <= texts.size(); ++r)
        grid.setRowTexts(r, {QString::number(r), texts[r - 1]});
    grid.setCellForeColor(2, 1, Qt::red);
    grid.sortRows(1, grid.maxRows(), 2);
    QCOMPARE(columnTexts(grid, 2), sorted);
    // Whole rows move: each tag still stands beside its own text, and so does the colour.
    for (int r = 1; r <= grid.maxRows(); ++r) {
        const int from = grid.cellText(1, r).toInt();
        QCOMPARE(grid.cellText(2, r), texts[from - 1]);
        QCOMPARE(grid.cellForeColor(2, r).isValid(), from == 1);
    }
}

void GridTest::sortIsStableAndKeepsOutsideRows() {
    Grid grid;
    fill(grid, 2, {{"z", "1"}, {"b", "2"}, {"a", "3"}, {"b", "4"}, {"a", "5"}, {"a", "6"}});
    grid.sortRows(2, 5, 1);
    QCOMPARE(columnTexts(grid, 2), QStringList({"1", "3", "5", "2", "4", "6"}));

    // The task list: by date, then by time.
    Grid tasks;
    tasks.setMaxCols(3);
    tasks.setColumnType(1, CellType::Date);
    tasks.setColumnType(2, CellType::Time);
    const QList<QStringList> rows = {{"02.01.2024", "08:00:00", "c"},
                                     {"01.01.2024", "12:00:00", "b"},
                                     {"01.01.2024", "09:30:00", "a"},
                                     {"01.01.2023", "23:59:59", "first"}};
    fill(tasks, 3, rows);
    tasks.sortRows(1, tasks.maxRows(), QList<int>{1, 2});
    QCOMPARE(columnTexts(tasks, 3), QStringList({"first", "a", "b", "c"}));

    // Ranges outside the rows and a lone row change nothing.
    tasks.sortRows(4, 9, 3);
    tasks.sortRows(-3, 1, 3);
    tasks.sortRows(1, 4, 7);
    QCOMPARE(columnTexts(tasks, 3), QStringList({"first", "a", "b", "c"}));
}

void GridTest::deleteRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first") << 1 << QStringList{"b", "c", "d"};
    QTest::newRow("middle") << 3 << QStringList{"a", "b", "d"};
    QTest::newRow("last") << 4 << QStringList{"a", "b", "c"};
    QTest::newRow("row 0") << 0 << QStringList{"a", "b", "c", "d"};
    QTest::newRow("beyond") << 5 << QStringList{"a", "b", "c", "d"};
}

void GridTest::deleteRow() {
    QFETCH(int, row);
    QFETCH(QStringList, left);
    Grid grid;
    fill(grid, 2, {{"a"}, {"b"}, {"c"}, {"d"}});
    grid.setCellText(1, 0, "Ad");
    grid.setCellLocked(1, 4, true); // marks row "d"
    grid.deleteRow(row);
    QCOMPARE(grid.maxRows(), int(left.size()));
    QCOMPARE(grid.model()->rowCount(), int(left.size()));
    QCOMPARE(columnTexts(grid, 1), left);
    QCOMPARE(grid.cellText(1, 0), "Ad");
    for (int r = 1; r <= grid.maxRows(); ++r)
        QCOMPARE(grid.isCellLocked(1, r), grid.cellText(1, r) == "d");
}

void GridTest::checkBoxes_data() {
    QTest::addColumn<QString>("lockedBy");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty ticks") << ""
                                 << ""
                                 << "1";
    QTest::newRow("0 ticks") << ""
                             << "0"
                             << "1";
    QTest::newRow("other text ticks") << ""
                                      << "x"
                                      << "1";
    QTest::newRow("1 unticks") << ""
                               << "1"
                               << "0";
    QTest::newRow("locked cell") << "cell"
                                 << "1"
                                 << "1";
    QTest::newRow("locked column") << "column"
                                   << ""
                                   << "";
    QTest::newRow("read-only grid") << "grid"
                                    << "0"
                                    << "0";
}

void GridTest::checkBoxes() {
    QFETCH(QString, lockedBy);
    QFETCH(QString, initial);
    QFETCH(QString, after);
    Grid grid;
    fill(grid, 2, {{"", "a"}, {initial, "b"}, {"", "c"}});
    grid.setColumnType(1, CellType::CheckBox);
    if (lockedBy == "cell") grid.setCellLocked(1, 2, true);
    if (lockedBy == "column") grid.setCellLocked(1, -1, true);
    if (lockedBy == "grid") grid.setReadOnly(true);
    showGrid(grid);
    QCOMPARE(grid.model()->index(1, 0).data(Qt::CheckStateRole).toInt(),
             initial == "1" ? int(Qt::Checked) : int(Qt::Unchecked));
    QCOMPARE(grid.model()->index(1, 0).data(Qt::DisplayRole).toString(), QString());

    QSignalSpy buttons(&grid, &Grid::ButtonClicked);
    QSignalSpy clicks(&grid, &Grid::Click);
    clickAt(grid, cellCentre(grid, 1, 2));
    QCOMPARE(grid.cellText(1, 2), after);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first(), QVariantList({1, 2}));
    const bool toggles = after != initial;
    QCOMPARE(buttons.count(), toggles ? 1 : 0);
    if (toggles) QCOMPARE(buttons.first(), QVariantList({1, 2, after == "1" ? 1 : 0}));

    // Space on the active check cell does the same; a second toggle brings the first state's mark back.
    QCOMPARE(grid.activeRow(), 2);
    QTest::keyClick(&grid, Qt::Key_Space);
    QCOMPARE(buttons.count(), toggles ? 2 : 0);
    if (toggles) QCOMPARE(grid.cellText(1, 2), after == "1" ? "0" : "1");

    // Each click of a double click toggles once.
    const QString beforeDouble = grid.cellText(1, 2);
    const QPoint at = grid.viewport()->mapFrom(&grid, cellCentre(grid, 1, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(buttons.count(), toggles ? 4 : 0);
    QCOMPARE(clicks.count(), 3);
    QCOMPARE(grid.cellText(1, 2), beforeDouble);
    QCOMPARE(columnTexts(grid, 1).value(0), QString());
    QCOMPARE(columnTexts(grid, 1).value(2), QString());
}

void GridTest::editorsFollowColumnType_data() {
    QTest::addColumn<CellType>("type");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("text within limit") << CellType::Text << 0 << "Çağrı Işık"
                                       << "Çağrı Işık";
    QTest::newRow("text cut to limit") << CellType::Text << 5 << "abcdefgh"
                                       << "abcde";
    QTest::newRow("default limit 60") << CellType::Text << -1 << QString(70, u'x') << QString(60, u'x');
    QTest::newRow("date") << CellType::Date << 0 << "29.02.2024"
                          << "29.02.2024";
    QTest::newRow("no such date") << CellType::Date << 0 << "30.02.2024"
                                  << "old";
    QTest::newRow("date before 1990") << CellType::Date << 0 << "31.12.1989"
                                      << "old";
    QTest::newRow("time") << CellType::Time << 0 << "23:59:59"
                          << "23:59:59";
    QTest::newRow("no such time") << CellType::Time << 0 << "24:00:00"
                                  << "old";
    QTest::newRow("number") << CellType::Number << 0 << "12,5"
                            << "12,5";
    QTest::newRow("emptied") << CellType::Date << 0 << ""
                             << "";
}

void GridTest::editorsFollowColumnType() {
    QFETCH(CellType, type);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Grid grid;
    fill(grid, 1, {{"old"}});
    grid.setColumnType(1, type);
    if (maxLength >= 0) grid.setColumnMaxLength(1, maxLength);
    showGrid(grid);
    const QModelIndex index = grid.model()->index(0, 0);
    grid.setActiveCell(1, 1);
    grid.edit(index);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(index));
    QVERIFY(editor);
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!grid.indexWidget(index)); // the editor commits and closes from the event loop
    QCOMPARE(grid.cellText(1, 1), stored);

    // Locked cells and read-only grids give no editor.
    grid.setCellLocked(1, 1, true);
    QVERIFY(!(index.flags() & Qt::ItemIsEditable));
    grid.setCellLocked(1, 1, false);
    grid.setReadOnly(true);
    QVERIFY(!(index.flags() & Qt::ItemIsEditable));
}

void GridTest::clicksAndRows() {
    Grid grid;
    fill(grid, 3, {{"a"}, {"b"}, {"c"}});
    showGrid(grid);
    QSignalSpy clicks(&grid, &Grid::Click);
    QSignalSpy leaves(&grid, &Grid::LeaveRow);
    QSignalSpy rights(&grid, &Grid::RightClick);
    QSignalSpy downs(&grid, &Grid::MouseDown);

    clickAt(grid, cellCentre(grid, 2, 0)); // a column header
    clickAt(grid, cellCentre(grid, 0, 3)); // a row header
    clickAt(grid, cellCentre(grid, 0, 0)); // the corner
    QCOMPARE(clicks.count(), 3);
    QCOMPARE(clicks[0], QVariantList({2, 0}));
    QCOMPARE(clicks[1], QVariantList({0, 3}));
    QCOMPARE(clicks[2], QVariantList({0, 0}));
    QCOMPARE(leaves.count(), 0);

    // The user's moves of the active cell raise LeaveRow, a move from code does not.
    const int before = grid.activeRow(); // 0, or 1 once the focus came in
    clickAt(grid, cellCentre(grid, 2, 2));
    QCOMPARE(leaves.count(), 1);
    QCOMPARE(leaves.last(), QVariantList({before, 2}));
    QCOMPARE(clicks.last(), QVariantList({2, 2}));
    clickAt(grid, cellCentre(grid, 3, 2)); // same row
    QCOMPARE(leaves.count(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(leaves.last(), QVariantList({2, 3}));
    QCOMPARE(grid.activeRow(), 3);
    QCOMPARE(grid.activeCol(), 3);
    grid.setActiveCell(1, 1);
    QCOMPARE(leaves.count(), 2);
    QCOMPARE(grid.activeRow(), 1);
    QCOMPARE(grid.activeCol(), 1);

    // Right-clicks do not count as clicks and leave the active cell; they carry the position in the grid's
    // coordinates.
    const QPoint pos = cellCentre(grid, 1, 3);
    clickAt(grid, pos, Qt::RightButton);
    QCOMPARE(grid.activeRow(), 1);
    QCOMPARE(leaves.count(), 2);
    QCOMPARE(rights.count(), 1);
    QCOMPARE(rights.first(), QVariantList({1, 1, 3, pos.x(), pos.y()}));
    const QPoint below = cellCentre(grid, 2, 3) + QPoint(0, 3 * grid.rowHeight(2));
    clickAt(grid, below, Qt::RightButton); // the empty area under the rows
    QCOMPARE(rights.last(), QVariantList({1, 2, -1, below.x(), below.y()}));
    clickAt(grid, below); // no cell, no Click
    QCOMPARE(clicks.count(), 5);

    // MouseMove reports positions in the grid's coordinates over cells and headers alike.
    QSignalSpy moves(&grid, &Grid::MouseMove);
    for (const QPoint pos : {cellCentre(grid, 2, 1), cellCentre(grid, 2, 0)}) {
        QWidget* target = grid.childAt(pos);
        const QPoint local = target->mapFrom(&grid, pos);
        QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::ShiftModifier);
        QApplication::sendEvent(target, &move);
        QCOMPARE(moves.last()[2].toInt(), pos.x());
        QCOMPARE(moves.last()[3].toInt(), pos.y());
        QCOMPARE(moves.last()[1].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    }

    // MouseDown gives positions that the hit test turns back into the pressed cell, headers included.
    for (const Grid::Cell cell : {Grid::Cell{3, 1}, Grid::Cell{0, 2}, Grid::Cell{2, 0}}) {
        clickAt(grid, cellCentre(grid, cell.col, cell.row));
        const QVariantList args = downs.last();
        QCOMPARE(args[0].value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::LeftButton));
        QCOMPARE(grid.cellAt({args[2].toInt(), args[3].toInt()}), cell);
    }
}

void GridTest::keyPress() {
    Grid grid;
    fill(grid, 2, {{"Ali"}, {"şule"}});
    showGrid(grid);
    grid.setActiveCell(1, 1);
    QList<int> seen;
    bool swallow = true;
    connect(&grid, &Grid::KeyPress, this, [&](int& key) {
        seen << key;
        if (swallow) key = 0;
    });
    QTest::sendKeyEvent(QTest::Press, &grid, Qt::Key_unknown, QStringLiteral("ş"), {});
    QTest::keyClick(&grid, Qt::Key_Down); // no character, no KeyPress
    QCOMPARE(seen, QList<int>({0x015F}));
    QVERIFY(!grid.indexWidget(grid.currentIndex())); // swallowed: no editor opened
    QCOMPARE(grid.activeRow(), 2);

    swallow = false;
    QTest::keyClick(&grid, Qt::Key_A);
    QCOMPARE(seen.last(), int('a'));
    QVERIFY(grid.indexWidget(grid.currentIndex())); // passed on: typing starts the editor
}

void GridTest::tabLeavesTheGrid_data() {
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("back");
    QTest::newRow("Tab") << false << false;
    QTest::newRow("Shift+Tab") << false << true;
    QTest::newRow("Tab in a cell editor") << true << false;
    QTest::newRow("Shift+Tab in a cell editor") << true << true;
}

// Tab and Shift+Tab go on to the next and previous control, from any cell and from a cell editor (whose text
// is kept); they move no cell, raise no LeaveRow and are no typed character. The arrow keys move between
// cells and rows.
void GridTest::tabLeavesTheGrid() {
    QFETCH(bool, editing);
    QFETCH(bool, back);
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* grid = new Grid(&window);
    auto* after = new QLineEdit(&window);
    grid->setGeometry(0, 30, 300, 150);
    after->move(0, 200);
    fill(*grid, 3, {{"a", "b", "c"}, {"d", "e", "f"}});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy leaveRow(grid, &Grid::LeaveRow);
    QList<int> typed;
    connect(grid, &Grid::KeyPress, this, [&](int& key) { typed << key; });

    grid->setFocus();
    grid->setActiveCell(2, 1);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->activeCol(), 3);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->activeRow(), 2);
    QCOMPARE(leaveRow.size(), 1);
    leaveRow.clear();

    QWidget* keyTarget = grid;
    if (editing) {
        grid->edit(grid->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        QVERIFY(editor);
        editor->setText(QStringLiteral("yeni"));
        keyTarget = editor;
    }
    QTest::keyClick(keyTarget, back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_COMPARE(QApplication::focusWidget(), back ? before : after);
    QCOMPARE(grid->activeCol(), 3);
    QCOMPARE(grid->activeRow(), 2);
    QCOMPARE(leaveRow.size(), 0);
    QVERIFY(typed.isEmpty());
    QTRY_VERIFY(!grid->indexWidget(grid->currentIndex()));
    QCOMPARE(grid->cellText(3, 2), editing ? QStringLiteral("yeni") : QStringLiteral("f"));

    // Coming back by Tab keeps the active cell too.
    QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Tab : Qt::Key_Backtab,
                    back ? Qt::NoModifier : Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->activeRow(), 2);
    QCOMPARE(leaveRow.size(), 0);
}

void GridTest::hitTesting() {
    Grid grid;
    fill(grid, 3, {{"a"}, {"b"}});
    grid.setColWidth(2, 0); // hidden
    showGrid(grid);
    const QRect vp = grid.viewport()->geometry();
    const int rightOfColumns = vp.left() + grid.columnViewportPosition(2) + grid.columnWidth(2) + 5;
    const int belowRows = vp.top() + grid.rowViewportPosition(1) + grid.rowHeight(1) + 5;
    QVERIFY(rightOfColumns < vp.right() && belowRows < vp.bottom());

    const struct {
        QPoint pos;
        Grid::Cell cell;
    } cases[] = {
        {cellCentre(grid, 1, 1), {1, 1}},
        {cellCentre(grid, 3, 2), {3, 2}},
        {cellCentre(grid, 3, 0), {3, 0}},
        {cellCentre(grid, 0, 2), {0, 2}},
        {cellCentre(grid, 0, 0), {0, 0}},
        {{cellCentre(grid, 1, 1).x(), belowRows}, {1, -1}},
        {{rightOfColumns, cellCentre(grid, 1, 1).y()}, {-1, 1}},
        {{-3, 10}, {-1, -1}},
        {{grid.width() + 3, 10}, {-1, -1}},
    };
    for (const auto& c : cases) {
        QCOMPARE(grid.cellAt(c.pos), c.cell);
        QCOMPARE(grid.cellAtGlobal(grid.mapToGlobal(c.pos)), c.cell);
    }
    // The hidden column 2 takes no room: column 1's right edge meets column 3.
    QCOMPARE(grid.cellAt({vp.left() + grid.columnViewportPosition(2) + 1, cellCentre(grid, 1, 1).y()}),
             Grid::Cell({3, 1}));

    // After scrolling, the rows under the same place are others.
    grid.setMaxRows(500);
    grid.scrollToBottom();
    QCOMPARE(grid.cellAt(cellCentre(grid, 1, 500)), Grid::Cell({1, 500}));
    QVERIFY(grid.cellAt({cellCentre(grid, 1, 1).x(), vp.top() + 2}).row > 400);
}

void GridTest::columnWidths() {
    Grid grid;
    grid.setMaxCols(3);
    const double unit = grid.charWidth();
    QVERIFY(unit > 0);
    grid.setColWidth(1, 5.37);
    QCOMPARE(grid.colWidthPixels(1), qRound(5.37 * unit));
    QCOMPARE(grid.colWidth(1), 5.37);
    grid.setColWidth(3, 0);
    QVERIFY(grid.isColumnHidden(2));
    QCOMPARE(grid.colWidthPixels(3), 0);
    grid.setColWidth(3, 2);
    QVERIFY(!grid.isColumnHidden(2));
    grid.setColWidthPixels(2, 77);
    QCOMPARE(grid.colWidthPixels(2), 77);
    grid.setColWidth(0, 4.25);
    QCOMPARE(grid.verticalHeader()->width(), qRound(4.25 * unit));
    // New columns take the default; widths survive emptying and reloading the rows.
    grid.setMaxCols(4);
    QCOMPARE(grid.colWidthPixels(4), qRound(Grid::DefaultColWidth * unit));
    grid.setMaxRows(10);
    grid.setMaxRows(0);
    QVERIFY(grid.loadFromBytes(grid.saveToBytes()));
    QCOMPARE(grid.colWidthPixels(1), qRound(5.37 * unit));
    QCOMPARE(grid.colWidthPixels(2), 77);
    // A bigger font widens the character unit and the columns with it.
    QFont big = grid.font();
    big.setPointSizeF(big.pointSizeF() * 2);
    grid.setFont(big);
    QVERIFY(grid.charWidth() > unit);
    QCOMPARE(grid.colWidthPixels(1), qRound(5.37 * grid.charWidth()));
}

void GridTest::saveAndLoadRoundTrip() {
    const QList<QStringList> rows = {
        {"1", "0532\t123", "satır 1\nsatır 2\r\nsatır 3", "back\\slash \\t not a tab"},
        {"", "", "", ""},
        {"0", "Çağrı İŞÖÜĞ ıi 😀 日本", "\\", "trailing tab\t"},
        {"", "\n", "\t\t", "end"},
    };
    Grid grid;
    fill(grid, 4, rows);
    grid.setCellText(1, 0, "Seç");
    grid.setCellText(2, 0, "GSM\tNo");
    grid.setCellText(0, 3, "özel");
    QTemporaryDir dir;
    const QString path = dir.filePath("Gorev.ini");
    QVERIFY(grid.saveToFile(path));

    Grid loaded;
    fill(loaded, 2, {{"old"}, {"old"}, {"old"}, {"old"}, {"old"}, {"old"}});
    QVERIFY(loaded.loadFromFile(path));
    QCOMPARE(loaded.maxRows(), 4);
    QCOMPARE(loaded.maxCols(), 4);
    QCOMPARE(loaded.model()->rowCount(), 4);
    QCOMPARE(loaded.model()->columnCount(), 4);
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(loaded.rowTexts(r), rows[r - 1]);
    for (int c = 0; c <= 4; ++c)
        QCOMPARE(loaded.cellText(c, 0), grid.cellText(c, 0));
    QCOMPARE(loaded.cellText(0, 3), "özel");
    QCOMPARE(loaded.saveToBytes(), grid.saveToBytes());

    // An empty list is saved and read back as such.
    Grid empty;
    empty.setMaxCols(4);
    QVERIFY(empty.saveToFile(path));
    QVERIFY(loaded.loadFromFile(path));
    QCOMPARE(loaded.maxRows(), 0);
    QCOMPARE(loaded.maxCols(), 4);
}

// Whatever a cell holds stays itself, with its neighbours, colours and locks, through the edits of its
// row and of the grid around it.
void GridTest::cellsSurviveEveryEdit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("savable"); // the saved layout is UTF-8, which a lone surrogate is not
    QTest::newRow("ascii") << QStringLiteral("Ahmet 12345") << true;
    QTest::newRow("turkish") << QStringLiteral("Çağrı İŞÖÜĞ ıi") << true;
    QTest::newRow("outside the BMP") << QStringLiteral("😀 日本 𝄞") << true;
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDE00) << false;
    QTest::newRow("NUL, TAB, LF") << QStringLiteral("a") + QChar(0) + QStringLiteral("\t\nb") << true;
    QTest::newRow("longer than 64 KiB") << QString(70000, u'ş') + QStringLiteral("son") << true;
    QTest::newRow("blanks") << QStringLiteral("   ") << true;
}

void GridTest::cellsSurviveEveryEdit() {
    QFETCH(QString, text);
    QFETCH(bool, savable);
    const QColor red(Qt::red);
    Grid grid;
    fill(grid, 5, {{"b", "x1", "", "y1"}, {"a", "x2", "", "y2", "z2"}, {"c", "x3"}});
    grid.setColumnType(4, CellType::Number);
    grid.setCellText(0, 2, "özel"); // the row header
    grid.setCellText(3, 2, text);
    grid.setCellForeColor(3, 2, red);
    grid.setCellLocked(3, 2, true);
    const QStringList row2 = {"a", "x2", text, "y2", "z2"};
    QCOMPARE(grid.rowTexts(2), row2);
    QCOMPARE(grid.cellText(3, 2), text);
    QCOMPARE(grid.rowTexts(1), (QStringList{"b", "x1", "", "y1", ""}));

    // The neighbours rewritten, longer, shorter and emptied, one by one and as part of a row.
    grid.setCellText(2, 2, QString(300, u'ğ'));
    grid.setCellText(2, 2, "");
    grid.setCellText(5, 2, "");
    grid.setRowTexts(2, {"y2", "z2", "w2"}, 4);
    grid.setCellText(2, 2, "x2");
    QCOMPARE(grid.rowTexts(2), (QStringList{"a", "x2", text, "y2", "z2"}));
    QCOMPARE(grid.cellText(3, 2), text);
    QCOMPARE(grid.cellText(0, 2), "özel");

    // Rows added and one deleted above it: the row moves up with its colour, lock and header.
    grid.setMaxRows(5);
    grid.deleteRow(1);
    QCOMPARE(grid.maxRows(), 4);
    QCOMPARE(grid.cellText(3, 1), text);
    QCOMPARE(grid.cellForeColor(3, 1), red);
    QVERIFY(grid.isCellLocked(3, 1));
    QVERIFY(!grid.isCellLocked(2, 1));
    QCOMPARE(grid.cellText(0, 1), "özel");

    // Sorted by column 1 the empty new rows come first and the row follows its key.
    grid.sortRows(1, grid.maxRows(), 1);
    QCOMPARE(columnTexts(grid, 1), (QStringList{"", "", "a", "c"}));
    QCOMPARE(grid.rowTexts(3), (QStringList{"a", "x2", text, "y2", "z2"}));
    QCOMPARE(grid.cellForeColor(3, 3), red);
    QVERIFY(grid.isCellLocked(3, 3));
    QCOMPARE(grid.cellText(0, 3), "özel");
    QCOMPARE(grid.columnType(4), CellType::Number);

    // Fewer columns drop the ones beyond, and only those.
    grid.setMaxCols(3);
    grid.setMaxCols(5);
    QCOMPARE(grid.rowTexts(3), (QStringList{"a", "x2", text, "", ""}));
    QCOMPARE(grid.cellForeColor(3, 3), red);

    if (!savable) return;
    Grid loaded;
    QVERIFY(loaded.loadFromBytes(grid.saveToBytes()));
    QCOMPARE(loaded.maxRows(), 4);
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 5; ++c)
            QCOMPARE(loaded.cellText(c, r), grid.cellText(c, r));
}

void GridTest::damagedFilesRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("other format") << QByteArray("[Gorev]\nTarih=01.01.2024\n");
    QTest::newRow("other version") << QByteArray("VelontraGrid 2\n0 1\t\nend\n");
    QTest::newRow("no end") << QByteArray("VelontraGrid 1\n1 1\t\n\tx\n");
    QTest::newRow("more rows than said") << QByteArray("VelontraGrid 1\n1 1\n\t\n\tx\n\ty\nend\n");
    QTest::newRow("fewer rows than said") << QByteArray("VelontraGrid 1\n3 1\n\t\n\tx\nend\n");
    QTest::newRow("too few fields") << QByteArray("VelontraGrid 1\n1 2\n\t\t\n\tx\nend\n");
    QTest::newRow("too many fields") << QByteArray("VelontraGrid 1\n1 1\n\t\n\tx\ty\nend\n");
    QTest::newRow("bad escape") << QByteArray("VelontraGrid 1\n1 1\n\t\n\t\\x\nend\n");
    QTest::newRow("lone backslash") << QByteArray("VelontraGrid 1\n1 1\n\t\n\tx\\\nend\n");
    QTest::newRow("negative count") << QByteArray("VelontraGrid 1\n-1 1\n\t\nend\n");
    QTest::newRow("huge count") << QByteArray("VelontraGrid 1\n99999999999 1\n\t\nend\n");
    QTest::newRow("huge column count") << QByteArray("VelontraGrid 1\n0 999999999\n\t\nend\n");
    QTest::newRow("counts not numbers") << QByteArray("VelontraGrid 1\nx y\n\t\nend\n");
    QTest::newRow("not UTF-8") << QByteArray("VelontraGrid 1\n1 1\n\t\n\t\xdd\xfe\nend\n");
    QTest::newRow("text after the end") << QByteArray("VelontraGrid 1\n0 1\n\t\nend\nmore\n");
    QTest::newRow("CRLF lines") << QByteArray("VelontraGrid 1\r\n0 1\r\n\t\r\nend\r\n");
}

void GridTest::damagedFilesRefused() {
    QFETCH(QByteArray, content);
    Grid grid;
    fill(grid, 2, {{"1", "kalsın"}});
    grid.setCellText(2, 0, "Mesaj");
    const QByteArray before = grid.saveToBytes();
    QTemporaryDir dir;
    QFile file(dir.filePath("Gorev.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(!grid.loadFromFile(file.fileName()));
    QCOMPARE(grid.saveToBytes(), before);
    QCOMPARE(grid.model()->rowCount(), 1);
    QVERIFY(!grid.loadFromFile(dir.filePath("missing.ini")));
    QCOMPARE(grid.saveToBytes(), before);
}

void GridTest::everyTruncationRefused() {
    Grid source;
    fill(source, 3, {{"1", "Çınar", "a\tb"}, {"", "ş\n", ""}});
    const QByteArray full = source.saveToBytes();
    Grid grid;
    fill(grid, 1, {{"kalsın"}});
    const QByteArray before = grid.saveToBytes();
    // Only the final line break may go missing.
    for (qsizetype n = 0; n < full.size() - 1; ++n) {
        QVERIFY2(!grid.loadFromBytes(full.left(n)), qPrintable(QString::number(n)));
        QCOMPARE(grid.saveToBytes(), before);
    }
    QVERIFY(grid.loadFromBytes(full.left(full.size() - 1)));
    QCOMPARE(grid.saveToBytes(), full);
}

QTEST_MAIN(GridTest)
#include "grid_test.moc"
