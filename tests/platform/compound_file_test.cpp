// The compound-file container: versions, chains, DIFAT, mini stream, lookup, and broken containers.
#include "platform/compound_file_builder.h"
#include "platform/workbook/compound_file.h"
#include "platform/workbook/workbook.h"

#include <QTest>

using namespace platform;

namespace {

// The i / 251 term keeps blocks of a stream apart: i * 31 alone repeats every 256 bytes, so all
// sectors would look alike. With seed 1, byte 0 is 7 and byte 512 is 9, so swapped sectors show up
// in a comparison.
QByteArray pattern(int size, int seed) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed * 7 + i / 251) & 0xFF);
    return b;
}

// The sizes sit on the edges of the format: 20000 bytes need 40 sectors of 512, 4095 is one below
// the 4096 at which a stream leaves the mini stream, 64 fills one mini sector exactly, 100 needs
// two, and the empty one has no data to chain. Keep the order, since refusesBrokenContainers_data
// patches directory entries by position.
std::vector<cfb::Stream> sampleStreams() {
    return {{QStringLiteral("Workbook"), pattern(20000, 1)},
            {QStringLiteral("Small"), pattern(100, 2)},
            {QStringLiteral("Tiny"), pattern(64, 3)},
            {QStringLiteral("\x05SummaryInformation"), pattern(4095, 4)},
            {QStringLiteral("Empty"), QByteArray()}};
}

// Reads each stream to its end as well as opening the file, so a fault in a stream's chain counts
// wherever it is detected. An exception of another type is not caught here and fails the test.
WorkbookError::Kind errorOf(const QByteArray& file) {
    try {
        CompoundFile cf(file);
        for (const QString& n : cf.streamNames())
            cf.stream(n)->readAll();
    } catch (const WorkbookError& e) {
        return e.kind();
    }
    return WorkbookError::Kind::Closed; // stands for "no error"
}

} // namespace

class CompoundFileTest : public QObject {
    Q_OBJECT
  private slots:
    void readsStreams_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("fatSectors");
        QTest::newRow("version 3") << 3 << 0;
        QTest::newRow("version 4") << 4 << 0;
        // The header has room for 109 FAT sector locations. 240 leaves 131 over, more than the 127
        // one 512-byte DIFAT sector holds, so two are chained; in version 4, 112 leaves 3 for a
        // single one.
        QTest::newRow("version 3 with DIFAT") << 3 << 240;
        QTest::newRow("version 4 with DIFAT") << 4 << 112;
    }
    void readsStreams() {
        QFETCH(int, version);
        QFETCH(int, fatSectors);
        const auto streams = sampleStreams();
        const QByteArray file = cfb::build(streams, {version, fatSectors});
        CompoundFile cf(file);
        QCOMPARE(cf.majorVersion(), version);
        // The root entry must not be counted as a stream, while the empty stream must be.
        QCOMPARE(cf.streamNames().size(), int(streams.size()));
        for (const cfb::Stream& s : streams) {
            const auto got = cf.stream(s.name);
            QVERIFY2(got.has_value(), qPrintable(s.name));
            QCOMPARE(got->readAll(), s.data);
        }
    }

    void looksUpByNameInAnyCase() {
        CompoundFile cf(cfb::build(sampleStreams()));
        QVERIFY(cf.stream(QStringLiteral("WORKBOOK")).has_value());
        QVERIFY(cf.stream(QStringLiteral("small")).has_value());
        // "Book" is the tail of "Workbook", so a match on part of a name would fail here.
        QVERIFY(!cf.stream(QStringLiteral("Book")).has_value());
        // The root is in the directory too, but as a storage.
        QVERIFY(!cf.stream(QStringLiteral("Root Entry")).has_value());
    }

    void refusesBrokenContainers_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("kind");
        const int damaged = int(WorkbookError::Kind::Damaged);
        const QByteArray good = cfb::build(sampleStreams());

        QTest::newRow("empty") << QByteArray() << int(WorkbookError::Kind::NotCompoundFile);
        QTest::newRow("text") << QByteArray("Ad;Soyad\n") << int(WorkbookError::Kind::NotCompoundFile);
        // 300 bytes keep the signature but not the whole 512-byte header, hence damaged and not
        // "no compound file".
        QTest::newRow("header cut") << good.left(300) << damaged;

        // Each case starts again from the intact file, so a row carries one defect only.
        QByteArray b = good;
        cfb::put16(b, 0x1A, 5);
        QTest::newRow("unknown version") << b << damaged;
        b = good;
        cfb::put16(b, 0x1E, 12); // version 3 with 4096-byte sectors
        QTest::newRow("sector size of the wrong version") << b << damaged;
        b = good;
        cfb::put16(b, 0x1C, 0xFEFF);
        QTest::newRow("byte order") << b << damaged;

        // The workbook stream occupies sectors 0 to 39; make sector 5 point back to sector 2.
        b = good;
        // The chain now runs 2, 3, 4, 5, 2 and never reaches its end mark.
        cfb::put32(b, cfb::fatEntryOffset(b, 5), 2);
        QTest::newRow("stream chain loops") << b << damaged;
        b = good;
        // Still below the values reserved for marks, so it reads as an ordinary sector number.
        cfb::put32(b, cfb::fatEntryOffset(b, 5), 0x00FFFFFF);
        QTest::newRow("stream chain leaves the FAT") << b << damaged;
        b = good;
        // Sectors 0 to 5 give 3072 bytes where the directory entry promises 20000.
        cfb::put32(b, cfb::fatEntryOffset(b, 5), cfb::kEnd);
        QTest::newRow("stream chain too short") << b << damaged;

        b = good;
        const uint32_t dirSector = cfb::get32(b, 0x30);
        cfb::put32(b, cfb::fatEntryOffset(b, dirSector), dirSector);
        QTest::newRow("directory chain loops") << b << damaged;

        b = good;
        // The header takes the place of one sector, so sector n starts at (n + 1) * 512. Directory
        // entries are 128 bytes each, the root first.
        const int dirOffset = int((dirSector + 1) * 512);
        cfb::put32(b, dirOffset + 128 + 72, 1); // the first stream is its own right sibling
        QTest::newRow("directory tree cycle") << b << damaged;
        b = good;
        cfb::put32(b, dirOffset + 128 + 120, 0x7FFFFFFF);
        QTest::newRow("stream larger than the file") << b << damaged;
        b = good;
        b[dirOffset + 66] = 2; // the root entry turned into a stream
        QTest::newRow("no root entry") << b << damaged;

        b = good;
        // That many FAT sectors would take 51,200,000 bytes.
        cfb::put32(b, 0x2C, 100000);
        QTest::newRow("FAT sector count beyond the file") << b << damaged;
        b = good;
        cfb::put32(b, 0x4C, 0x0FFFFFFF);
        QTest::newRow("FAT sector outside the file") << b << damaged;

        // A mini stream whose chain points past the mini FAT.
        b = good;
        // A stream this small counts its start in 64-byte mini sectors, and the samples fill only
        // 2 + 1 + 64 = 67 of them.
        cfb::put32(b, dirOffset + 2 * 128 + 116, 50000);
        QTest::newRow("mini chain broken") << b << damaged;

        QByteArray big = cfb::build(sampleStreams(), {3, 240});
        cfb::put32(big, 0x44, 0x0FFFFFFF);
        QTest::newRow("DIFAT chain broken") << big << damaged;
        big = cfb::build(sampleStreams(), {3, 240});
        const uint32_t difat = cfb::get32(big, 0x44);
        // The last four bytes of a DIFAT sector, after 127 locations, link to the next one.
        cfb::put32(big, int((difat + 1) * 512 + 508), difat); // the first DIFAT sector names itself as next
        QTest::newRow("DIFAT chain loops") << big << damaged;
    }
    void refusesBrokenContainers() {
        QFETCH(QByteArray, file);
        QFETCH(int, kind);
        QCOMPARE(int(errorOf(file)), kind);
    }

    void refusesEveryTruncation() {
        const QByteArray file = cfb::build(sampleStreams(), {4, 0});
        // Small steps probe the header closely; 211 does not divide the sector size, so later cuts
        // fall at shifting places inside sectors. The full length is never tried, as that file is
        // good.
        for (qsizetype len = 0; len < file.size(); len += len < 600 ? 13 : 211) {
            const int kind = int(errorOf(file.left(len)));
            if (len < 8)
                QCOMPARE(kind, int(WorkbookError::Kind::NotCompoundFile));
            else
                QVERIFY2(kind == int(WorkbookError::Kind::Damaged), qPrintable(QString::number(len)));
        }
    }
};

QTEST_GUILESS_MAIN(CompoundFileTest)
#include "compound_file_test.moc"
