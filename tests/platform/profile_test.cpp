// Tests of the INI file functions.
#include "platform/profile.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QTest>

using namespace platform;

namespace {
// Opened without QIODevice::Text, so the bytes reach the file unchanged and the CRLF rows really
// hold CRLF. The helper has to return void because QVERIFY leaves it with a bare return; a failed
// open is recorded, but the calling test goes on. The destructor of f closes the file, so the
// content is written out before the code under test runs.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker keeps a file that cannot be opened apart from an empty one; writeFailures() expects
// it where no file may appear.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// Qt Test runs each plain slot once for each row made by the slot of the same name ending in
// _data. Each row works in its own TempProgramFolder, so no file passes from one row to the next.
class ProfileTest : public QObject {
    Q_OBJECT

  private slots:
    void get_data();
    void get();
    void write_data();
    void write();
    void writeFailures_data();
    void writeFailures();
};

void ProfileTest::get_data() {
    QTest::addColumn<QByteArray>("content"); // "<none>": no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("def");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");

    const QByteArray sender = "[Sender]\nName=Firma\n";
    // getString() returns just a text, so a missing file, section or key shows up as the default.
    QTest::newRow("no file") << QByteArray("<none>") << "Sender"
                             << "Name"
                             << "dflt" << 50 << "dflt";
    QTest::newRow("empty file") << QByteArray() << "Sender"
                                << "Name"
                                << "dflt" << 50 << "dflt";
    QTest::newRow("found") << sender << "Sender"
                           << "Name"
                           << "dflt" << 50 << "Firma";
    QTest::newRow("missing section") << sender << "Other"
                                     << "Name"
                                     << "dflt" << 50 << "dflt";
    QTest::newRow("missing key") << sender << "Sender"
                                 << "Other"
                                 << "dflt" << 50 << "dflt";
    QTest::newRow("names ignore case") << QByteArray("[sENDER]\nnAME=x\n") << "Sender"
                                       << "Name"
                                       << "" << 50 << "x";
    // A key with nothing after its = counts as found: the result is the empty text, not dflt. An
    // empty value therefore cannot serve as the sign of a missing key.
    QTest::newRow("empty value is not missing") << QByteArray("[Sender]\nName=\n") << "Sender"
                                                << "Name"
                                                << "dflt" << 50 << "";
    // Blanks and tabs go from both ends of key and value, while the blank inside "a b" stays.
    QTest::newRow("value and key trimmed") << QByteArray("[Sender]\n  Name \t=  a b \t\n") << "Sender"
                                           << "Name"
                                           << "" << 50 << "a b";
    // The line is split at its first =, so the rest, a=b, is the value.
    QTest::newRow("value keeps =") << QByteArray("[S]\nk=a=b\n") << "S"
                                   << "k"
                                   << "" << 50 << "a=b";
    QTest::newRow("key of the asked section only") << QByteArray("[A]\nk=1\n[B]\nk=2\n") << "B"
                                                   << "k"
                                                   << "" << 50 << "2";
    // [A] has no k. The search has to end at the next header, or it would return the 2 of [B].
    QTest::newRow("not from the next section") << QByteArray("[A]\nx=1\n[B]\nk=2\n") << "A"
                                               << "k"
                                               << "d" << 50 << "d";
    // The first match wins, both within one section and over a second section of the same name.
    QTest::newRow("first of duplicates") << QByteArray("[S]\nk=1\nk=2\n[S]\nk=3\n") << "S"
                                         << "k"
                                         << "" << 50 << "1";
    QTest::newRow("CRLF") << QByteArray("[S]\r\nk=v\r\n") << "S"
                          << "k"
                          << "" << 50 << "v";
    QTest::newRow("no final line break") << QByteArray("[S]\nk=v") << "S"
                                         << "k"
                                         << "" << 50 << "v";
    // size counts a place for a terminator, as in a C buffer: 4 leaves room for 3 characters, so
    // abcdef becomes abc.
    QTest::newRow("size cuts to size-1") << QByteArray("[S]\nk=abcdef\n") << "S"
                                         << "k"
                                         << "" << 4 << "abc";
    // The default goes through the same cut as a value read from the file.
    QTest::newRow("size cuts the default") << QByteArray() << "S"
                                           << "k"
                                           << "Failed" << 4 << "Fai";
    QTest::newRow("size 1 gives nothing") << QByteArray("[S]\nk=abc\n") << "S"
                                          << "k"
                                          << "" << 1 << "";
    // The default loses its trailing blanks too, so a caller cannot get "d  " back as it was
    // passed.
    QTest::newRow("default loses trailing blanks") << QByteArray() << "S"
                                                   << "k"
                                                   << "d  " << 50 << "d";
    QTest::newRow("UTF-8") << QByteArray("[Sender]\nName=Şeker Ğıda\n") << "Sender"
                           << "Name"
                           << "" << 50 << "Şeker Ğıda";
    // The three bytes of the mark have to be dropped before lines are parsed; otherwise the first
    // line would not start with [ and section S would be missed.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF[S]\nk=ş\n") << "S"
                                    << "k"
                                    << "" << 50 << "ş";
    // The byte 0xFE cannot occur in UTF-8, so this content has to be read as Windows-1254. The
    // expected text lists the letters in the order of the bytes.
    QTest::newRow("Windows-1254") << QByteArray("[Sender]\r\nName=\xDE\xFE\xDD\xFD\xD0\xF0 \x80\r\n")
                                  << "Sender"
                                  << "Name"
                                  << "" << 50 << "ŞşİıĞğ €";
    // 0xDE would open a two-byte UTF-8 sequence, but the u after it cannot continue one. The
    // fallback to Windows-1254 must cover section names as well as values.
    QTest::newRow("Windows-1254 section name") << QByteArray("[\xDE"
                                                             "ube]\nk=v\n")
                                               << "Şube"
                                               << "k"
                                               << "" << 50 << "v";
    // A line that starts with [ but lacks ] opens no section, so k=v belongs to none and the
    // default comes back.
    QTest::newRow("header without bracket is no section") << QByteArray("[S\nk=v\n") << "S"
                                                          << "k"
                                                          << "d" << 50 << "d";
}

void ProfileTest::get() {
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, def);
    QFETCH(int, size);
    QFETCH(QString, expected);
    TempProgramFolder dir;
    const QString file = dir.file(QStringLiteral("sms.ini"));
    // Empty content still makes a file, of length zero; the marker alone leaves the file out.
    if (content != "<none>") writeFile(file, content);
    QCOMPARE(profile::getString(section, key, def, size, file), expected);
}

void ProfileTest::write_data() {
    QTest::addColumn<QByteArray>("before"); // "<none>": no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("makes the file") << QByteArray("<none>") << "Sender"
                                    << "Name"
                                    << "Firma" << QByteArray("[Sender]\nName=Firma\n");
    // A new section goes to the end, set off by one blank line; the comment line and the other
    // section keep their bytes.
    QTest::newRow("adds a section, keeps the rest")
        << QByteArray("; note\n[A]\nx=1\n") << "Sender"
        << "Name"
        << "Firma" << QByteArray("; note\n[A]\nx=1\n\n[Sender]\nName=Firma\n");
    // The new key follows a=1, ahead of the blank line, so the gap before [T] stays between the
    // sections.
    QTest::newRow("adds a key at the end of its section") << QByteArray("[S]\na=1\n\n[T]\nb=2\n") << "S"
                                                          << "k"
                                                          << "v" << QByteArray("[S]\na=1\nk=v\n\n[T]\nb=2\n");
    // Section and key are matched without regard to case. The changed line keeps the spelling NAME
    // but loses its blanks, "other = 2" keeps its own, and the Name in [T] is not touched.
    QTest::newRow("replaces a value, keeps the key's spelling")
        << QByteArray("[s]\n NAME = old \nother = 2\n[T]\nName=t\n") << "S"
        << "Name"
        << "new" << QByteArray("[s]\nNAME=new\nother = 2\n[T]\nName=t\n");
    QTest::newRow("value as given") << QByteArray() << "S"
                                    << "k"
                                    << "  v w  " << QByteArray("[S]\nk=  v w  \n");
    QTest::newRow("blank value") << QByteArray("[S]\nk=old\n") << "S"
                                 << "k"
                                 << " " << QByteArray("[S]\nk= \n");
    // The rewritten line ends like the others in the file, with CRLF.
    QTest::newRow("keeps CRLF") << QByteArray("[S]\r\nk=old\r\n[T]\r\n") << "S"
                                << "k"
                                << "new" << QByteArray("[S]\r\nk=new\r\n[T]\r\n");
    // Changing one key converts the whole file, since a file can hold just one encoding: the bytes
    // FE F0 in section A become C5 9F C4 9F although that section was not asked for.
    QTest::newRow("Windows-1254 file becomes UTF-8")
        << QByteArray("[A]\nx=\xFE\xF0\n[S]\nk=old\n") << "S"
        << "k"
        << "İ" << QByteArray("[A]\nx=\xC5\x9F\xC4\x9F\n[S]\nk=\xC4\xB0\n");
}

void ProfileTest::write() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    TempProgramFolder dir;
    const QString file = dir.file(QStringLiteral("sms.ini"));
    if (before != "<none>") writeFile(file, before);
    QVERIFY(profile::writeString(section, key, value, file));
    QCOMPARE(readFile(file), after);
    // Reading trims, so "  v w  " comes back as "v w". The default differs from each value used
    // here, which tells a blank value that was found from a key that was not.
    QCOMPARE(profile::getString(section, key, QStringLiteral("<missing>"), 100, file), value.trimmed());
}

void ProfileTest::writeFailures_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("missingFolder");
    QTest::newRow("folder missing") << "S"
                                    << "k"
                                    << "v" << true;
    // Written as it is, this value would end its line early and the rest would read as a [Gateway]
    // section with an entry of its own.
    QTest::newRow("line break in value") << "S"
                                         << "k"
                                         << "a\n[Gateway]\nWSAdresi=x" << false;
    QTest::newRow("carriage return in key") << "S"
                                            << "k\r"
                                            << "v" << false;
    QTest::newRow("bracket in section") << "S]x"
                                        << "k"
                                        << "v" << false;
    // Reading splits at the first =, so this would come back as key k with the value x=v.
    QTest::newRow("= in key") << "S"
                              << "k=x"
                              << "v" << false;
}

void ProfileTest::writeFailures() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, missingFolder);
    TempProgramFolder dir;
    const QString file = dir.file(missingFolder ? QStringLiteral("no/sms.ini") : QStringLiteral("sms.ini"));
    const QByteArray before = "[S]\nk=old\n";
    // The file already holds section S with key k, so a write that went through would show as a
    // change.
    if (!missingFolder) writeFile(file, before);
    QVERIFY(!profile::writeString(section, key, value, file));
    // A refused write leaves the old bytes alone and does not create a file.
    QCOMPARE(readFile(file), missingFolder ? QByteArray("<missing>") : before);
}

QTEST_GUILESS_MAIN(ProfileTest)
#include "profile_test.moc"
