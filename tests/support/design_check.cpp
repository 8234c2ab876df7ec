// Design tables and keyboard checks of the windows.
#include "support/design_check.h"

#include "platform/geometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

namespace design {

namespace {
// Gives the text a widget shows to the user. nullopt means the widget has no caption at all, so
// mismatch() skips the comparison; an empty string is a real caption and is compared.
std::optional<QString> captionOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return std::nullopt;
}

// Takes null too, since QApplication::focusWidget() gives null when nothing has the focus.
QString name(const QWidget* w) {
    return w ? w->objectName() : QStringLiteral("(none)");
}

QString rect(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

// The names and types here must agree with the QFETCH calls in mismatch(), and their order with
// the values that addRow() streams.
void addColumns() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
}

// The name serves twice: as the tag of the row in the test output and as the objectName that
// mismatch() looks up.
void addRow(const char* name, const QString& caption, QRect twipsPlace, const QString& font, bool enabled,
            bool visible) {
    QTest::newRow(name) << QString::fromLatin1(name) << caption << twipsPlace << font << enabled << visible;
}

// QFETCH reads the current data row, so this works only while a test function with the columns of
// addColumns() is running. Except for a missing control, which ends the check at once, differences
// are gathered so that one run reports all of them.
QString mismatch(const QWidget* window) {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    QFETCH(QString, font);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    // The search covers all descendants of window, but not window itself.
    const auto* w = window->findChild<const QWidget*>(name);
    if (!w) return QStringLiteral("no control named ") + name;
    QStringList out;
    // The table holds twips and geometry() pixels; the comparison and the message use pixels.
    const QRect want = platform::twipsRect(place.x(), place.y(), place.width(), place.height());
    const QRect got = w->geometry();
    // A right-aligned caption a little wider than its place grows to the left rather than being cut.
    const auto* label = qobject_cast<const QLabel*>(w);
    // Example: designed x 10, width 50, so right() is 59; a label at x 6 with width 54 also ends
    // at 59 and passes if its text needs more than 50 pixels. A label that is wider without its
    // text needing the room is still reported.
    const bool grewLeft = label && (label->alignment() & Qt::AlignRight) && got.right() == want.right() &&
                          got.top() == want.top() && got.height() == want.height() &&
                          got.width() > want.width() &&
                          label->fontMetrics().horizontalAdvance(label->text()) > want.width();
    if (got != want && !grewLeft)
        out << QStringLiteral("place %1 (px), designed %2").arg(rect(got), rect(want));
    // A widget for which captionOf() gives nullopt passes whatever the table says.
    if (caption != QLatin1String("*"))
        if (const auto shown = captionOf(w); shown && *shown != caption)
            out << QStringLiteral("caption \"%1\", designed \"%2\"").arg(*shown, caption);
    if (!font.isEmpty()) {
        // "8.25 bu" splits into "8.25" and "bu". For "8.25" alone value(1) gives an empty string,
        // so the font must be neither bold nor underlined.
        const QStringList parts = font.split(u' ');
        const double points = parts[0].toDouble();
        const QString style = parts.value(1);
        const QFont f = w->font();
        if (!qFuzzyCompare(f.pointSizeF(), points)) out << QStringLiteral("font size %1").arg(f.pointSizeF());
        if (f.bold() != style.contains(u'b')) out << QStringLiteral("bold %1").arg(f.bold());
        if (f.underline() != style.contains(u'u')) out << QStringLiteral("underline %1").arg(f.underline());
        // Only the family of uiFont() is used here; the size was compared above.
        if (f.family() != platform::uiFont(8.25).family()) out << QStringLiteral("font ") + f.family();
    }
    if (w->isEnabled() != enabled) out << QStringLiteral("enabled %1").arg(w->isEnabled());
    // isHidden() tells whether the control itself was hidden, so the check also works before the
    // window is shown; isVisible() would be false for every child until then.
    if (w->isHidden() == visible) out << QStringLiteral("visible %1").arg(!w->isHidden());
    return out.join(QStringLiteral("; "));
}

// The keyboard checks below need this first: focusWidget() and hasFocus() report a focus only in
// an active window.
bool activate(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// An empty order passes. The focus must already be on order[0], because each key press is judged
// from where the one before it left the focus.
QString tabCycle(const QList<QWidget*>& order) {
    if (order.isEmpty()) return {};
    if (QApplication::focusWidget() != order[0])
        return QStringLiteral("focus starts at %1, not %2")
            .arg(name(QApplication::focusWidget()), name(order[0]));
    for (const bool back : {false, true}) {
        for (qsizetype i = 1; i <= order.size(); ++i) {
            // With three controls, Tab expects indexes 1, 2, 0 and Shift+Tab then expects 2, 1, 0.
            // The last step of the first round ends on order[0], where the second round begins.
            QWidget* const want = back ? order[order.size() - i] : order[i % order.size()];
            QWidget* const from = QApplication::focusWidget();
            // Qt reports Shift+Tab as the key Backtab with the Shift modifier.
            QTest::keyClick(from, back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            if (QApplication::focusWidget() != want)
                return QStringLiteral("%1 from %2 went to %3, not %4")
                    .arg(back ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"), name(from),
                         name(QApplication::focusWidget()), name(want));
        }
        if (back && QApplication::focusWidget() != order[0])
            return QStringLiteral("Shift+Tab did not come back");
    }
    return {};
}

QString enterPresses(QAbstractButton* button) {
    // This must come before the spy is made: it drops every receiver of clicked, and would cut off
    // the spy as well.
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    button->setFocus();
    if (!button->hasFocus()) return name(button) + QStringLiteral(" takes no focus");
    QTest::keyClick(button, Qt::Key_Return);
    // Exactly one click is wanted, so a press that clicks twice fails too.
    if (clicked.size() != 1)
        return QStringLiteral("Enter clicked %1 %2 times").arg(name(button)).arg(clicked.size());
    // The spy goes on counting, hence two in total after the second key.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    if (clicked.size() != 2) return QStringLiteral("the keypad's Enter did not click ") + name(button);
    return {};
}

// buttons and spies run in parallel: spies[i] counts the clicks of buttons[i]. The signal is
// disconnected before its spy is attached, or the spy would lose it too. Each spy is held by
// pointer so that it keeps its address while the vector grows.
QString enterPressesNone(QWidget* window, QWidget* control) {
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const auto buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        spies.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
    }
    control->setFocus();
    // The keys go to control itself. If it ignores them they pass on to its parents, where a
    // QDialog clicks its default button; that is the click the spies would catch.
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
    QStringList pressed;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (!spies[size_t(i)]->isEmpty()) pressed << name(buttons[i]);
    return pressed.isEmpty()
               ? QString()
               : QStringLiteral("Enter in %1 pressed %2").arg(name(control), pressed.join(u','));
}

// Stops at the first failure, so the buttons after it keep their receivers.
QString enterPresses(const QList<QAbstractButton*>& buttons) {
    for (QAbstractButton* b : buttons)
        if (QString diff = enterPresses(b); !diff.isEmpty()) return diff;
    return {};
}

// Each control gets new spies, so clicks caused by one are not charged to the next. An empty list
// passes.
QString enterPressesNone(QWidget* window, const QList<QWidget*>& controls) {
    for (QWidget* c : controls)
        if (QString diff = enterPressesNone(window, c); !diff.isEmpty()) return diff;
    return {};
}

} // namespace design
