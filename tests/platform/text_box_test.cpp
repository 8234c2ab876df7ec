// TextBox: the maximum length of a multi-line box, for typing, pasting and text set by the program.
#include "platform/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace platform;

// The limit acts on text coming in by key, paste or setText(). Text already in the box is not
// shortened when the limit drops.
class TextBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void typing_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("under") << 5 << "abc"
                               << "abc";
        QTest::newRow("stops at limit") << 5 << "abcdefg"
                                        << "abcde";
        // The cast makes the value match the int column, whose type has to be the same as that of
        // the data streamed into it.
        QTest::newRow("no limit") << int(TextBox::NoLimit) << "abcdefg"
                                  << "abcdefg";
        // 0 is a real limit and must not be taken for NoLimit.
        QTest::newRow("limit 0 lets nothing in") << 0 << "abc"
                                                 << "";
    }
    void typing() {
        QFETCH(int, limit);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TextBox box;
        box.setMaxLength(limit);
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), kept);
    }

    void turkishLettersAndLineBreaks() {
        TextBox box;
        box.setMaxLength(3);
        // keyClicks() goes through Latin-1, which has no ş, so the letter is sent as the text of
        // an unknown key.
        QTest::sendKeyEvent(QTest::KeyAction::Click, &box, Qt::Key_unknown, QStringLiteral("ş"),
                            Qt::NoModifier);
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::sendKeyEvent(QTest::KeyAction::Click, &box, Qt::Key_unknown, QStringLiteral("ğ"),
                            Qt::NoModifier);
        // ş, the line break and ğ already make 3 characters, so this Return and the x after it are
        // refused.
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClicks(&box, QStringLiteral("x"));
        QCOMPARE(box.text(), QStringLiteral("ş\nğ"));
        // Typing over a selection replaces it within the limit.
        box.selectAll();
        // The a replaces the whole selection, which frees two places for b and c; d is over the
        // limit.
        QTest::keyClicks(&box, QStringLiteral("abcd"));
        QCOMPARE(box.text(), QStringLiteral("abc"));
    }

    void pasteIsCut() {
        TextBox box;
        box.setMaxLength(6);
        QTest::keyClicks(&box, QStringLiteral("ab"));
        QApplication::clipboard()->setText(QStringLiteral("12345678"));
        // Two of the 6 places are taken, so the first 4 of the 8 pasted characters go in.
        box.paste();
        QCOMPARE(box.text(), QStringLiteral("ab1234"));
    }

    void programTextAndLowerLimit() {
        TextBox box;
        box.setMaxLength(4);
        box.setText(QStringLiteral("abcdef"));
        QCOMPARE(box.text(), QStringLiteral("abcd"));
        box.setMaxLength(2);
        QCOMPARE(box.text(), QStringLiteral("abcd"));
        // Puts the cursor behind the text, so that x would be appended and Backspace removes the
        // d.
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, QStringLiteral("x"));
        QCOMPARE(box.text(), QStringLiteral("abcd"));
        // Deleting has to work above the limit as well: 4 characters become 3, still more than 2.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TextBoxTest)
#include "text_box_test.moc"
