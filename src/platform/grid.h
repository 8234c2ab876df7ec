// Grid: the spreadsheet grid of the windows, a QTableView over a model of its own.
//
// Addressing follows the grid control the windows were designed for:
// - Row 0 holds the column headers and column 0 the row headers; data rows and columns count from 1.
//   A header cell without a text of its own shows the default: the column letters (A, B, ..., AA) over the
//   columns and the row numbers beside the rows. Reading a header cell gives the text written into it
//   (empty where the default shows).
// - The addressed cell (setRow/setCol) is what text()/setText(), foreColor()/setForeColor() and
//   lock()/setLock() work on. Row -1 addresses the whole column, column -1 the whole row: writing Text with
//   Row -1 writes that value into the column of every data row at once; reading with -1 gives empty text.
//   The addressed cell starts at row 1, column 1. It is independent of the active cell, the one with the
//   focus (activeRow/activeCol, setActiveCell).
// - Every method with explicit coordinates takes (col, row), the order of the events.
// - Reading outside the grid gives empty text; writing outside it does nothing.
//
// Column widths are in the grid's character units: one unit is the advance of the digit "0" in the grid's
// font plus 2.25 pixels of spacing (8.25 pixels for the default 8.25 pt font), pixels = round(units x unit).
// Width 0 hides a column (or, for column 0, the row headers).
//
// Cell types are set per column. Text cells have a maximum length for the user's edits (60 by default);
// texts written by code are kept whole. A check box shows ticked for the text "1" and unticked for anything
// else; a click on it (or Space) writes "1" or "0" and emits ButtonClicked, unless the cell is locked or
// the grid is read-only. Number, date ("dd.mm.yyyy", 1990 to 2100) and time ("hh:mm:ss", 24 hours) cells
// accept only such values from the user and sort by value.
//
// Keyboard: Tab and Shift+Tab go on to the window's next and previous control, also from a cell editor, whose
// edit is kept; they move no cell and are no KeyPress. The arrow keys move between cells and rows.
//
// Saved file layout (saveToFile/loadFromFile), UTF-8 text, lines ended by LF:
//   line 1:              "VelontraGrid 1"
//   line 2:              MaxRows and MaxCols in decimal, separated by one blank
//   MaxRows + 1 lines:   rows 0 (the headers) to MaxRows; each holds MaxCols + 1 fields (columns 0 to
//                        MaxCols) separated by TAB; an empty field is an empty cell (or a default header)
//   last line:           "end"
// Inside a field a backslash is written "\\", a TAB "\t", a LF "\n" and a CR "\r"; no other escape exists.
// Only texts are stored, no types, widths, locks or colours.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>

namespace platform {

class GridModel;

class Grid : public QTableView {
    Q_OBJECT
  public:
    enum class CellType { Text, CheckBox, Number, Date, Time };

    // A cell position; -1 in either part means none.
    struct Cell {
        int col = -1;
        int row = -1;
        bool operator==(const Cell&) const = default;
    };

    static constexpr int DefaultMaxLength = 60;
    static constexpr double DefaultColWidth = 9;

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Growing keeps every text; shrinking drops the rows or columns beyond the new count.
    int maxRows() const;
    void setMaxRows(int rows);
    int maxCols() const;
    void setMaxCols(int cols);

    // The addressed cell and its properties.
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    int col() const { return m_col; }
    void setCol(int col) { m_col = col; }
    QString text() const;
    void setText(const QString& text);
    QColor foreColor() const; // invalid: the grid's default text colour
    void setForeColor(const QColor& color);
    bool lock() const;
    void setLock(bool locked);

    // Direct access; -1 for row or col addresses a whole column or row as above.
    QString cellText(int col, int row) const;
    void setCellText(int col, int row, const QString& text);
    // Writes one text into rows firstRow..lastRow of one column, with one change notification.
    void setBlockText(int col, int firstRow, int lastRow, const QString& text);
    // Writes texts into one row from firstCol on, with one change notification; extra texts are dropped.
    void setRowTexts(int row, const QStringList& texts, int firstCol = 1);
    QStringList rowTexts(int row) const; // columns 1 to MaxCols
    QColor cellForeColor(int col, int row) const;
    void setCellForeColor(int col, int row, const QColor& color);
    bool isCellLocked(int col, int row) const;
    void setCellLocked(int col, int row, bool locked);

    // Column settings; col -1 means every column. Columns added later take the defaults.
    CellType columnType(int col) const;
    void setColumnType(int col, CellType type);
    int columnMaxLength(int col) const; // 0: no limit
    void setColumnMaxLength(int col, int maxLength);
    double colWidth(int col) const; // character units
    void setColWidth(int col, double units);
    void setColWidthPixels(int col, int pixels);
    int colWidthPixels(int col) const;
    double charWidth() const; // pixels of one character unit

    // A read-only grid can be scrolled and navigated, but no cell can be edited or ticked by the user.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // The active cell; 0 while the grid has none.
    int activeRow() const;
    int activeCol() const;
    void setActiveCell(int col, int row);

    // Sorts rows firstRow..lastRow ascending by the key columns, the first key deciding first. Stable;
    // texts compare in Turkish order, number, date and time columns by value; empty cells come first.
    // Whole rows move, with their row headers, colours and locks.
    void sortRows(int firstRow, int lastRow, int keyCol);
    void sortRows(int firstRow, int lastRow, const QList<int>& keyCols);
    // Removes one data row; the rows below move up and MaxRows drops by one (callers do not lower it).
    void deleteRow(int row);

    // Cell under a position in this widget's coordinates (as the mouse events give them) or on the screen;
    // header row 0 and column 0 included. Each part is -1 where the position lies outside the rows or
    // columns (a scroll bar, the empty area below the last row); both are -1 outside the widget.
    Cell cellAt(const QPoint& pos) const;
    Cell cellAtGlobal(const QPoint& globalPos) const;

    // Data only (see the layout above). Saving is atomic; loading a bad file returns false and leaves the
    // grid as it was.
    bool saveToFile(const QString& path) const;
    bool loadFromFile(const QString& path);
    QByteArray saveToBytes() const;
    bool loadFromBytes(const QByteArray& data);

  signals:
    // A click released on the cell where it was pressed; header cells give row 0 or col 0.
    void Click(int col, int row);
    // A typed character (Enter, Esc and Backspace included) as its Unicode code; a handler may change it,
    // or set 0 to swallow the key. Not raised while a cell editor has the keyboard. Connect directly: the
    // argument is the grid's own variable.
    void KeyPress(int& keyAscii);
    // The user moved the active cell to another row (by mouse or keyboard); row is 0 when there was none.
    void LeaveRow(int row, int newRow);
    // Anywhere on the grid; col and row as cellAt gives them (-1 off the cells). clickType 1 for a single
    // click, 2 for a double click; mouse position in this widget's coordinates.
    void RightClick(int clickType, int col, int row, int mouseX, int mouseY);
    // A check box was toggled by the user; buttonDown is 1 when it is now ticked, 0 otherwise.
    void ButtonClicked(int col, int row, int buttonDown);
    // Positions in this widget's coordinates; MouseDown gives the pressed button, MouseMove the held ones.
    void MouseDown(Qt::MouseButtons button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, int x, int y);

  protected:
    // Typed letters belong to the KeyPress event (type-ahead of the windows), not to the view's own search.
    void keyboardSearch(const QString&) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class GridModel;
    bool isEditableCell(int col, int row) const;
    void toggleCheck(int col, int row);
    void keyPressed(QKeyEvent* event);
    void mousePressed(QMouseEvent* event, const QPoint& pos);
    void mouseReleased(QMouseEvent* event, const QPoint& pos);
    void applyColWidth(int col);
    void applyAllColWidths();

    GridModel* m_model;
    int m_row = 1;
    int m_col = 1;
    bool m_readOnly = false;
    bool m_userMove = false;
    Cell m_pressed;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
    bool m_pressedDouble = false;
    // Per grid column: the width as set, in units or in pixels; -1 where not set that way.
    QList<double> m_widthUnits{-1.0};
    QList<int> m_widthPixels{-1};
};

} // namespace platform
