// Checks of a window against its design table, and of its keyboard: the focus cycle and Enter on buttons.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QAbstractButton;
class QWidget;

// Fails the running test with the text when a check above gives one.
#define DESIGN_OK(check)                                                                                     \
    do {                                                                                                     \
        const QString designDiff = (check);                                                                  \
        QVERIFY2(designDiff.isEmpty(), qPrintable(designDiff));                                              \
    } while (false)

namespace design {

// The columns of a design table: name (objectName), caption, place (a QRect of twips: left, top, width,
// height), font ("8.25", "9.75 b", "8.25 bu": points, then b for bold and u for underlined; empty: not
// checked), enabled, visible. A caption of "*" is not checked; controls without a caption (grids, sliders)
// are never.
void addColumns();
void addRow(const char* name, const QString& caption, QRect twipsPlace, const QString& font,
            bool enabled = true, bool visible = true);

// The current row against the control of that name inside window; empty when it matches, else what differs.
QString mismatch(const QWidget* window);

// Shows window and waits until it is active; false when it never is.
bool activate(QWidget* window);

// Starting at the focus widget, Tab visits order[1], order[2], ... and comes back to order[0]; then Shift+Tab
// goes round the other way. Empty when it does, else where it went astray.
QString tabCycle(const QList<QWidget*>& order);

// Leaves the button's clicked signal without receivers (the window's own action would run otherwise), then
// presses Enter and the keypad's Enter on it while it has the focus: empty when each press clicked it once.
QString enterPresses(QAbstractButton* button);
// The same for each button in turn; the first that fails.
QString enterPresses(const QList<QAbstractButton*>& buttons);

// Disconnects every button of window from its action and counts clicks: Enter given to control, which must
// not be a button, clicks none of them. Empty when none was clicked, else the names of those clicked.
QString enterPressesNone(QWidget* window, QWidget* control);
QString enterPressesNone(QWidget* window, const QList<QWidget*>& controls);

} // namespace design
