// Twips to pixels and the user-interface font.
#include "platform/geometry.h"

#include <QFontInfo>
#include <QTest>

class GeometryTest : public QObject {
    Q_OBJECT
  private slots:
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
