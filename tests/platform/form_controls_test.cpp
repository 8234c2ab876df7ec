// The command buttons, the graphical button's layout, the captioned frame and the focus kept by a disabled
// control.
#include "platform/form_controls.h"
#include "platform/graphical_button.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

using namespace platform;

namespace {
QIcon picture(int side) {
    QPixmap p(side, side);
    p.fill(Qt::red);
    return QIcon(p);
}
} // namespace

class FormControlsTest : public QObject {
    Q_OBJECT

  private slots:
    // Keys on a focused button of a dialog: what presses it, and what never does.
    void keysOnAButton_data() {
        QTest::addColumn<bool>("graphical");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        for (const bool g : {false, true}) {
            const char* kind = g ? "graphical" : "command";
            QTest::addRow("%s Enter", kind) << g << int(Qt::Key_Return) << int(Qt::NoModifier) << true << 1;
            QTest::addRow("%s keypad Enter", kind)
                << g << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << 1;
            QTest::addRow("%s Shift+Enter", kind)
                << g << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true << 1;
            QTest::addRow("%s Space", kind) << g << int(Qt::Key_Space) << int(Qt::NoModifier) << true << 1;
            QTest::addRow("%s Ctrl+Enter", kind)
                << g << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << 0;
            QTest::addRow("%s Alt+Enter", kind)
                << g << int(Qt::Key_Return) << int(Qt::AltModifier) << true << 0;
            QTest::addRow("%s disabled", kind)
                << g << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 0;
        }
    }
    void keysOnAButton() {
        QFETCH(bool, graphical);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        QDialog dialog;
        auto* first = new CommandButton(QStringLiteral("Bir"), &dialog);
        CommandButton* b = graphical ? new GraphicalButton(QStringLiteral("İki"), &dialog)
                                     : new CommandButton(QStringLiteral("İki"), &dialog);
        b->move(0, 40);
        QSignalSpy firstClicked(first, &QAbstractButton::clicked);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        b->setFocus();
        b->setEnabled(enabled);
        QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.size(), clicks);
        QCOMPARE(firstClicked.size(), 0); // no default button took the key
        QVERIFY(dialog.isVisible());
    }

    // Enter in a box of a dialog presses no button: none of them is a default, not even the first.
    void noDefaultButton() {
        QDialog dialog;
        auto* box = new QLineEdit(&dialog);
        auto* a = new CommandButton(QStringLiteral("Tamam"), &dialog);
        auto* b = new GraphicalButton(QStringLiteral("İptal"), &dialog);
        a->move(0, 40);
        b->move(0, 80);
        QSignalSpy aClicked(a, &QAbstractButton::clicked), bClicked(b, &QAbstractButton::clicked);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // A button that had the focus once stays no default either.
        a->setFocus();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(aClicked.size() + bClicked.size(), 0);
        QVERIFY(!a->isDefault() && !a->autoDefault() && !b->isDefault() && !b->autoDefault());
        QVERIFY(dialog.isVisible());
    }

    // The picture stands above the caption, both inside the button and clear of each other; it shrinks to
    // what the height leaves, and a button without caption or picture centres what it has.
    void graphicalLayout_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("pictureSide"); // 0: none
        QTest::addColumn<bool>("shrinks");    // to the height that the margins and one caption line leave
        QTest::newRow("room for the whole picture") << QSize(89, 60) << "SMS &Gönder" << 32 << false;
        QTest::newRow("picture shrinks") << QSize(83, 45) << "Şifre &Değiştir" << 32 << true;
        QTest::newRow("low button") << QSize(81, 36) << "Tümü İşaretli" << 32 << true;
        QTest::newRow("picture only") << QSize(27, 23) << "" << 20 << true;
        QTest::newRow("caption only, wrapped") << QSize(43, 104) << "Görev Sil" << 0 << false;
        QTest::newRow("small picture keeps its size") << QSize(89, 52) << "Çı&kış" << 16 << false;
    }
    void graphicalLayout() {
        QFETCH(QSize, size);
        QFETCH(QString, caption);
        QFETCH(int, pictureSide);
        QFETCH(bool, shrinks);
        GraphicalButton b(caption);
        b.setFont(QFont(QStringLiteral("Liberation Sans"), 8));
        if (pictureSide) {
            b.setIcon(picture(pictureSide));
            b.setIconSize(QSize(pictureSide, pictureSide));
        }
        b.resize(size);
        const QRect inner = b.rect().adjusted(3, 3, -3, -3);
        const QRect pic = b.pictureRect();
        const QRect text = b.captionRect();
        const int room = inner.height() - (caption.isEmpty() ? 0 : b.fontMetrics().height() + 2);
        QCOMPARE(pic.width(), pic.height());
        if (shrinks)
            QVERIFY(pic.height() <= room && pic.height() >= room - 2 && pic.height() < pictureSide);
        else
            QCOMPARE(pic.width(), pictureSide);
        if (pic.isValid()) {
            QVERIFY(inner.contains(pic));
            QVERIFY(qAbs(pic.center().x() - inner.center().x()) <= 1);
        }
        QCOMPARE(text.isEmpty(), caption.isEmpty());
        if (!caption.isEmpty()) {
            QVERIFY2(inner.contains(text), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(text.x())
                                                          .arg(text.y())
                                                          .arg(text.width())
                                                          .arg(text.height())));
            if (pic.isValid()) QVERIFY(pic.bottom() < text.top());
        }
        // Picture and caption together sit in the middle of the height.
        const QRect all = pic.isValid() && text.isValid() ? pic.united(text) : (pic.isValid() ? pic : text);
        QVERIFY(qAbs((all.top() - inner.top()) - (inner.bottom() - all.bottom())) <= 1);
        if (caption.contains(u' ') && size.width() < 50)
            QVERIFY(text.height() >= 2 * b.fontMetrics().height()); // wrapped onto two lines
    }

    // While held down the button shows its down picture, if it has one; the painting uses it.
    void downPicture() {
        GraphicalButton b(QStringLiteral("Görev Sil"));
        b.resize(43, 104);
        QVERIFY(!b.pictureRect().isValid());
        b.setDownPicture(picture(32));
        b.setDown(true);
        QVERIFY(b.pictureRect().isValid());
        const QImage shot = b.grab().toImage();
        QCOMPARE(shot.pixelColor(b.pictureRect().center()), QColor(Qt::red));
        b.setDown(false);
        QVERIFY(!b.pictureRect().isValid());
    }

    // The caption sits on the frame's line, so a child placed just below the caption is clear of both;
    // without a caption the line is the top edge.
    void groupFrame() {
        GroupFrame captioned(QStringLiteral("Bir Seferde Gönderilecek Mesaj Miktarı"));
        captioned.setFont(QFont(QStringLiteral("Liberation Sans"), 8, QFont::Bold));
        captioned.resize(253, 147);
        const QRect caption = captioned.captionRect();
        QVERIFY(caption.top() <= captioned.lineY() && captioned.lineY() <= caption.bottom());
        QVERIFY(caption.bottom() < 16); // a child at 240 twips (16 px) starts below the caption
        QVERIFY(caption.left() > 0);
        const QImage shot = captioned.grab().toImage();
        // The line shows left and right of the caption, not through it.
        const QColor background = captioned.palette().color(QPalette::Window);
        QVERIFY(shot.pixelColor(2, captioned.lineY()) != background);
        QVERIFY(shot.pixelColor(caption.right() + 10, captioned.lineY()) != background);
        QCOMPARE(shot.pixelColor(caption.left() + 1, captioned.lineY()), background);

        GroupFrame plain;
        plain.resize(100, 50);
        QCOMPARE(plain.lineY(), 0);
        QVERIFY(plain.captionRect().isEmpty());
    }

    // A button disabled while it has the focus gets it back when enabled again, also after the focus has
    // gone on meanwhile; one that had no focus takes none.
    void disabledKeepsFocus() {
        QDialog dialog;
        auto* box = new QLineEdit(&dialog);
        auto* send = new CommandButton(QStringLiteral("Gönder"), &dialog);
        auto* other = new CommandButton(QStringLiteral("Ayarlar"), &dialog);
        send->move(0, 40);
        other->move(0, 80);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        send->setFocus();
        setEnabledKeepingFocus(send, false);
        QVERIFY(!send->isEnabled());
        QVERIFY(QApplication::focusWidget() != send);
        setEnabledKeepingFocus(send, true);
        QCOMPARE(QApplication::focusWidget(), send);

        box->setFocus();
        setEnabledKeepingFocus(other, false);
        setEnabledKeepingFocus(other, true);
        QCOMPARE(QApplication::focusWidget(), box);
        QVERIFY(other->isEnabled());
    }
};

QTEST_MAIN(FormControlsTest)
#include "form_controls_test.moc"
