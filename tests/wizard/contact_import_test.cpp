// The import of the preview's rows into the address book, from page 1 of the wizard.
#include "wizard_fixture.h"

using namespace platform;
using namespace core;
using namespace messaging;
using namespace wizard;

using Contacts = QList<QStringList>; // A_Ad, A_Soyad, A_GSM, A_EMail in KayitID order

namespace {
// Ordering by KayitID makes the result comparable by position, so an expected list also fixes
// which contact was stored first. A failed query gives an empty list, the same as an empty table.
Contacts contacts(Database& db) {
    Contacts out;
    auto q = db.select(QStringLiteral("SELECT A_Ad, A_Soyad, A_GSM, A_EMail FROM Ajanda ORDER BY KayitID"));
    if (!q) return out;
    while (q->next())
        out.append(
            {q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString()});
    return out;
}

// Each row gets 'not' in A_Aciklama as a mark. import() counts the marks afterwards, which shows
// that updates keep that column and that added contacts don't carry it.
void insert(Database& db, const Contacts& rows) {
    for (const QStringList& r : rows)
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM, A_EMail, A_Aciklama) "
                                       "VALUES (?, ?, ?, ?, 'not')"),
                        {r[0], r[1], r[2], r[3]}));
}

// The sheet "Aktar": rows 1 and 2 share a number, row 3 has a 35-character first name, row 4 one that begins
// with five blanks and a number cell of letters; rows 5 and 6 have no number in the preview.
const QString Long30 = QStringLiteral("Abcdefghijklmnopqrstuvwxyzabcd");
// Five leading blanks and these 25 letters make 30 characters: the expected name is what is left
// when the cut to 30 comes before the trimming.
const QString Blanks25 = QStringLiteral("Beşboşlukluilkadıuzunbirm");
} // namespace

// toImport and verifyDone stand outside the slots section, so Qt Test doesn't run them as tests of
// their own.
class ContactImportTest : public QObject {
    Q_OBJECT

    static void toImport(WizardFixture& f, const QString& ad) {
        f.toPage1(QStringLiteral("wizard.xls"), QStringLiteral("Aktar"), QStringLiteral("C"));
        QCOMPARE(f.w->vaSpreadExcel->maxRows(), 6);
        // An empty ad selects no first-name column; the last data row of import_data uses this.
        WizardFixture::pick(f.w->ComAd, ad);
        WizardFixture::pick(f.w->ComSoyad, QStringLiteral("B"));
        // A disabled button ignores mouse clicks, so without this check a later click could do
        // nothing and the failure would show up far from its cause.
        QVERIFY(f.w->cmdAjandaKaydet->isEnabled());
    }

    // One box is expected for each import that ran to its end. With boxes at 0 only the size is
    // compared.
    static void verifyDone(const WizardFixture& f, int boxes) {
        QCOMPARE(f.dialogs.boxes.size(), boxes);
        for (const auto& b : f.dialogs.boxes) {
            QCOMPARE(b.text, QStringLiteral("İşlem tamamlandı."));
            QCOMPARE(b.title, QStringLiteral("Velontra"));
            QCOMPARE(b.icon, DialogService::Icon::None);
            QCOMPARE(b.buttons, DialogService::Buttons::Ok);
        }
    }

  private slots:
    void import_data() {
        QTest::addColumn<Contacts>("before");
        QTest::addColumn<QString>("adColumn");
        QTest::addColumn<int>("presses");
        QTest::addColumn<Contacts>("after");
        // Six preview rows give three contacts: rows 1 and 2 merge under 5321112233, rows 3 and 4
        // give one each, and rows 5 and 6 are skipped for want of a number. The cell "abc" is
        // stored as it stands, so the import doesn't demand a valid number.
        const Contacts imported{{"Can", "Ak", "5321112233", ""},
                                {Long30, "Soy", "0533 444 55 66", ""},
                                {Blanks25, "X", "abc", ""}};
        QTest::newRow("new contacts; a repeated number keeps the later names")
            << Contacts{} << "A" << 1 << imported;
        QTest::newRow("imported twice: nobody added") << Contacts{} << "A" << 2 << imported;
        // Numbers are matched as text: 05321112233 and 5321112233 differ by the leading zero, so
        // the old contact stays and three are added, four in all.
        const Contacts other{{"Eski", "Kişi", "05321112233", "e@x"}};
        QTest::newRow("another writing of a number is another contact")
            << other << "A" << 1 << other + imported;
        // The updated contact keeps its KayitID and therefore its first place, ahead of "Can",
        // although its sheet row comes later.
        QTest::newRow("the same writing: names overwritten, the rest kept")
            << Contacts{{"Eski", "Kişi", "0533 444 55 66", "e@x"}} << "A" << 1
            << Contacts{{Long30, "Soy", "0533 444 55 66", "e@x"},
                        {"Can", "Ak", "5321112233", ""},
                        {Blanks25, "X", "abc", ""}};
        QTest::newRow("two contacts with the number: the first one changes")
            << Contacts{{"Bir", "A", "0533 444 55 66", "1"}, {"Iki", "B", "0533 444 55 66", "2"}} << "A" << 1
            << Contacts{{Long30, "Soy", "0533 444 55 66", "1"},
                        {"Iki", "B", "0533 444 55 66", "2"},
                        {"Can", "Ak", "5321112233", ""},
                        {Blanks25, "X", "abc", ""}};
        QTest::newRow("no first-name column: kept for the existing, empty for new ones")
            << Contacts{{"Eski", "Kişi", "0533 444 55 66", "e@x"}} << "" << 1
            << Contacts{{"Eski", "Soy", "0533 444 55 66", "e@x"},
                        {"", "Ak", "5321112233", ""},
                        {"", "X", "abc", ""}};
    }
    void import() {
        QFETCH(Contacts, before);
        QFETCH(QString, adColumn);
        QFETCH(int, presses);
        QFETCH(Contacts, after);
        WizardFixture f;
        Database& db = *f.a.Veritabani;
        insert(db, before);
        toImport(f, adColumn);
        // Every press runs a whole import and brings its own box, hence presses is also the box
        // count given to verifyDone.
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(f.w->cmdAjandaKaydet, Qt::LeftButton);
        QCOMPARE(contacts(db), after);
        verifyDone(f, presses);
        auto note = db.scalar(QStringLiteral("SELECT count(*) FROM Ajanda WHERE A_Aciklama = 'not'"));
        QVERIFY(note);
        QCOMPARE(note->toInt(), int(before.size()));
    }

    void noNumberColumnStoresNothing() {
        WizardFixture f;
        toImport(f, QStringLiteral("A"));
        WizardFixture::pick(f.w->comGSMNo, QString());
        // Called directly instead of through the button, so the result doesn't depend on whether
        // the button is enabled without a number column. The closing message still appears once.
        f.w->AjandayaKaydet();
        QVERIFY(contacts(*f.a.Veritabani).isEmpty());
        verifyDone(f, 1);
    }

    // The database refusing a row ends the import without a message; the rows before stay.
    void refusedRowEndsTheImport() {
        WizardFixture f;
        Database& db = *f.a.Veritabani;
        // "abc" is the number in sheet row 4, so rows 1 to 3 are through before the trigger fires.
        // ABORT undoes only the refused statement, which leaves the two earlier contacts in place.
        QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Ajanda WHEN NEW.A_GSM = 'abc' "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        toImport(f, QStringLiteral("A"));
        QTest::mouseClick(f.w->cmdAjandaKaydet, Qt::LeftButton);
        QCOMPARE(contacts(db),
                 (Contacts{{"Can", "Ak", "5321112233", ""}, {Long30, "Soy", "0533 444 55 66", ""}}));
        QVERIFY(f.dialogs.boxes.isEmpty());
        // The connection is usable afterwards.
        QVERIFY(db.exec(QStringLiteral("DROP TRIGGER refuse")));
        // The second run finds the two stored contacts by number and adds the third, giving 3 and
        // the only box of this test.
        QTest::mouseClick(f.w->cmdAjandaKaydet, Qt::LeftButton);
        QCOMPARE(contacts(db).size(), 3);
        verifyDone(f, 1);
    }
};

// The wizard's widgets need a QApplication, which this macro creates.
QTEST_MAIN(ContactImportTest)
#include "contact_import_test.moc"
