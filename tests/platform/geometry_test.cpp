// Twips to pixels and the user-interface font.
#include "platform/geometry.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace platform;

class GeometryTest : public QObject {
    Q_OBJECT
  private slots:
    // A designed place that would leave part of the window off the screen is pulled back inside it.
    void placeOnScreen_data() {
        QTest::addColumn<QPoint>("designed");
        QTest::addColumn<bool>("kept");
        QTest::newRow("fits") << QPoint(10, 20) << true;
        QTest::newRow("past the right and bottom") << QPoint(100000, 100000) << false;
        QTest::newRow("above and left of the screen") << QPoint(-500, -500) << false;
    }
    void placeOnScreen() {
        QFETCH(QPoint, designed);
        QFETCH(bool, kept);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget w;
        w.resize(area.width() / 2, area.height() / 2);
        ::placeOnScreen(&w, area.topLeft() + designed);
        if (kept) QCOMPARE(w.pos(), area.topLeft() + designed);
        QVERIFY(area.contains(QRect(w.pos(), w.size())));
    }

    void twipsToPixels_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("below half") << 7 << 0;
        QTest::newRow("half rounds up") << 8 << 1;
        QTest::newRow("bulk-send grid") << 12105 << 807;
        QTest::newRow("main window height") << 6220 << 415;
        QTest::newRow("negative place") << -30 << -2;
        QTest::newRow("negative half") << -8 << -1;
    }
    void twipsToPixels() {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(::twips(twips), pixels);
    }

    void font() {
        const QFont bold = uiFont(8.25, true);
        QVERIFY(bold.family() == "Arial" || bold.family() == "Liberation Sans");
        QCOMPARE(bold.pointSizeF(), 8.25);
        QVERIFY(bold.bold());
        QVERIFY(!uiFont(9).bold());
        // The family is one the system really has, not a substitute.
        QCOMPARE(QFontInfo(bold).family(), bold.family());
    }
};

QTEST_MAIN(GeometryTest)
#include "geometry_test.moc"
