// Tests of the Windows-1254 code page.
#include "platform/codepage.h"

#include <QTest>

using namespace platform;

class CodepageTest : public QObject {
    Q_OBJECT

  private slots:
    void everyByteRoundTrips();
    void characters_data();
    void characters();
    void withoutCounterpart_data();
    void withoutCounterpart();
};

void CodepageTest::everyByteRoundTrips() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = cp1254::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(cp1254::encode(text), all);
}

void CodepageTest::characters_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("code");
    QTest::newRow("A") << "A" << 0x41;
    QTest::newRow("NUL") << QString(QChar(0)) << 0x00;
    QTest::newRow("Ğ") << "Ğ" << 0xD0;
    QTest::newRow("İ") << "İ" << 0xDD;
    QTest::newRow("Ş") << "Ş" << 0xDE;
    QTest::newRow("ğ") << "ğ" << 0xF0;
    QTest::newRow("ı") << "ı" << 0xFD;
    QTest::newRow("ş") << "ş" << 0xFE;
    QTest::newRow("ç") << "ç" << 0xE7;
    QTest::newRow("Ö") << "Ö" << 0xD6;
    QTest::newRow("euro") << "€" << 0x80;
    QTest::newRow("Ÿ") << "Ÿ" << 0x9F;
    QTest::newRow("undefined 0x81 as C1") << QString(QChar(0x81)) << 0x81;
}

void CodepageTest::characters() {
    QFETCH(QString, character);
    QFETCH(int, code);
    QCOMPARE(int(cp1254::toByte(character[0])), code);
    QCOMPARE(cp1254::fromByte(static_cast<unsigned char>(code)), character[0]);
}

void CodepageTest::withoutCounterpart_data() {
    QTest::addColumn<QString>("character");
    // Latin-1 letters whose places the Turkish letters took, a Windows-1252 letter, and others.
    QTest::newRow("Ð") << "Ð";
    QTest::newRow("ý") << "ý";
    QTest::newRow("Ž") << "Ž";
    QTest::newRow("CJK") << "中";
    QTest::newRow("half a surrogate pair") << QString(QChar(0xD83D));
}

void CodepageTest::withoutCounterpart() {
    QFETCH(QString, character);
    QCOMPARE(int(cp1254::toByte(character[0])), int('?'));
    QCOMPARE(cp1254::encode(character + "ş"), QByteArray("?\xFE"));
}

QTEST_GUILESS_MAIN(CodepageTest)
#include "codepage_test.moc"
