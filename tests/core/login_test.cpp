// The program password: the login at the start and its change from the settings window.
#include "core/ayarlar.h"
#include "core/change_password.h"
#include "core/login.h"
#include "core/module1.h"
#include "core/password_hash.h"
#include "core/settings_window.h"
#include "core/startup.h"
#include "platform/database.h"
#include "platform/geometry.h"
#include "support/design_check.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <sodium.h>

using namespace platform;
using namespace core;

namespace {
// Holds the messages caught by recordMessage() for the whole run. A test that searches them has to
// clear the list first, as changeSucceeds does.
QStringList& logged() {
    static QStringList lines;
    return lines;
}
QtMessageHandler previousHandler = nullptr;
// Passes each message on to the handler that was there before, so the normal test output is not
// lost.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    logged() << text;
    if (previousHandler) previousHandler(type, context, text);
}

// The initial password. Its "ş" makes upper and lower case matter beyond ASCII, and the digits
// give the near misses "başla12" and "başla1234".
const QString kIlk = QStringLiteral("başla123");

// Members are destroyed in reverse order, so the settings with their database go before the folder
// that holds the database file. IlkSifre is filled in by the constructor because the tests log in
// with it right after open().
struct Fixture {
    TempProgramFolder folder;
    Ayarlar a;
    ScriptedDialogs dialogs;

    Fixture() {
        a.Uygulama_Yolu = folder.path();
        a.IlkSifre = kIlk;
    }
    // The template must be in the folder before the database is opened; if the copy fails, opening
    // is not tried and the result is false.
    bool open() { return folder.copyTemplate() && Veritabani_Ac(a); }
    // Dereferences the database held by the settings, so it may be used only between a successful
    // open() and Veritabani_Kapat.
    Database& db() { return *a.Veritabani; }
    // Gives one entry per row in rowid order, with NULL as an empty text. If the query fails the
    // list is empty, so tests that expect a change compare the size too.
    QStringList hashes() {
        QStringList out;
        if (auto q = db().select("SELECT Password FROM SabitBilgiler ORDER BY rowid"))
            while (q->next())
                out << q->value(0).toString();
        return out;
    }

    // Runs the login as the main window's load does; act plays the user.
    bool login(std::function<void(FrmLogin*)> act) {
        // The hook has to be queued before FrmLogin_Goster, which shows the window through dialogs
        // and returns after act has played the user. The cast gives null if another window is
        // shown.
        dialogs.modalHooks.push_back([act](QDialog* d) { act(qobject_cast<FrmLogin*>(d)); });
        return FrmLogin_Goster(nullptr, a, dialogs);
    }
    bool loginWith(const QString& entry) {
        return login([entry](FrmLogin* w) {
            w->txtPassword->setText(entry);
            w->CmdOK->click();
        });
    }

    // Fills the change window and presses "&Tamam"; true when the window closed.
    bool change(FrmChangePass& w, const QString& old, const QString& new1, const QString& new2) {
        // The window is shown first because success is read from its visibility: one that was
        // never shown would count as closed.
        w.show();
        w.txtPassword[0]->setText(old);
        w.txtPassword[1]->setText(new1);
        w.txtPassword[2]->setText(new2);
        w.CmdOK->click();
        return !w.isVisible();
    }
};
} // namespace

// The login tests go through Fixture::login(), which runs the real modal path, while most tests of
// the change window build FrmChangePass directly and drive it with Fixture::change(). Effects on
// the table are read back with hashes(), since a refused login or change must leave the rows as
// they were.
class LoginTest : public QObject {
    Q_OBJECT

  private slots:
    // Installed once for the whole class and put back in cleanupTestCase(), so messages from each
    // test pass through recordMessage().
    void initTestCase() { previousHandler = qInstallMessageHandler(recordMessage); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    // i, İ, ı and I are one letter, whatever the layout the password was typed on. A hash stored by an
    // earlier version (İ kept apart from I) lets in what it always let in, and is then replaced by
    // today's form.
    void letterCase_data() {
        // "legacy" selects how the stored password is hashed: in the form of Sifre_EskiBicimi when
        // true, by Sifre_Ozeti when false.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lower for upper") << "ADMIN" << false << "admin" << true;
        QTest::newRow("upper for lower") << "admin" << false << "ADMIN" << true;
        QTest::newRow("dotted capital") << "admin" << false << "ADMİN" << true;
        QTest::newRow("dotless small") << "ADMIN" << false << "admın" << true;
        QTest::newRow("wrong letter") << "admin" << false << "admen" << false;
        QTest::newRow("earlier hash, as typed then") << "admin" << true << "ADMİN" << true;
        QTest::newRow("earlier hash, Turkish caps") << "şifre" << true << "ŞİFRE" << true;
        QTest::newRow("earlier hash, no i") << "parola" << true << "PAROLA" << true;
        // The earlier form of "admin" contains "İ", while "ADMIN" is typed with a plain "I". The
        // two were different letters then, so this entry is refused.
        QTest::newRow("earlier hash, Latin caps") << "admin" << true << "ADMIN" << false;
    }
    void letterCase() {
        QFETCH(QString, stored);
        QFETCH(bool, legacy);
        QFETCH(QString, entry);
        QFETCH(bool, accepted);
        Fixture f;
        QVERIFY(f.open());
        QString hash = Sifre_Ozeti(stored);
        if (legacy) {
            // Sifre_Ozeti is bypassed here, and libsodium hashes the earlier form directly. The
            // last two arguments are the number of passes and the memory in bytes, 19 MiB; the
            // call returns nonzero if that memory cannot be had.
            const QByteArray form = Sifre_EskiBicimi(stored).toUtf8();
            char out[crypto_pwhash_STRBYTES];
            QCOMPARE(crypto_pwhash_str(out, form.constData(), quint64(form.size()), 2, 19u << 20), 0);
            hash = QString::fromLatin1(out);
        }
        QVERIFY(f.db().exec("UPDATE SabitBilgiler SET Password = ?", {hash}));
        QCOMPARE(f.loginWith(entry), accepted);
        if (!accepted) {
            // A refused entry must not replace the stored hash, not even one in the earlier form.
            QCOMPARE(f.hashes(), QStringList{hash});
            return;
        }
        // Checks the stored hashes after the login. In the row "earlier hash, as typed then", the
        // loop below logs in with "ADMIN" as well, which the earlier hash would refuse; it passes
        // only if that hash was replaced.
        for (const QString& h : f.hashes()) QVERIFY(Sifre_Dogrula(entry, h));
        // From now on every form of the letters gets in.
        for (const QString& other : {stored.toUpper(), stored.toLower(), Turkce_BuyukHarf(stored)})
            QVERIFY2(f.loginWith(other), qPrintable(other));
    }

    // "action" names the way the user leaves the window. The exit button and the close box are
    // tried with the right password in the box, so being refused there comes from the way out and
    // not from the entry.
    void login_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as set") << kIlk << "ok" << true;
        QTest::newRow("other letter case") << "BAŞLA123"
                                           << "ok" << true;
        QTest::newRow("blanks around") << "  BaŞla123 "
                                       << "ok" << true;
        QTest::newRow("wrong") << "başla12"
                               << "ok" << false;
        QTest::newRow("empty") << ""
                               << "ok" << false;
        QTest::newRow("Enter, then Enter on the button") << kIlk << "enter" << true;
        QTest::newRow("exit button") << kIlk << "exit" << false;
        QTest::newRow("close box") << kIlk << "close" << false;
        QTest::newRow("Esc does not close") << kIlk << "esc then ok" << true;
    }
    void login() {
        QFETCH(QString, entry);
        QFETCH(QString, action);
        QFETCH(bool, accepted);
        Fixture f;
        QVERIFY(f.open());
        // Starts as true so that the actions without Enter pass the check at the end; "enter" is
        // the one that sets it.
        bool enterMovedFocus = true;
        const bool result = f.login([&](FrmLogin* w) {
            QVERIFY(w);
            w->txtPassword->setText(entry);
            if (action == "ok") {
                w->CmdOK->click();
            } else if (action == "enter") {
                QTest::keyClick(w->txtPassword, Qt::Key_Return);
                // Has to be read before the second Enter, which closes the window. The first Enter
                // must move the focus to the button and leave the window open.
                enterMovedFocus = w->focusWidget() == w->CmdOK && w->isVisible();
                QTest::keyClick(w->CmdOK, Qt::Key_Return);
            } else if (action == "exit") {
                w->CmdExit->click();
            } else if (action == "close") {
                w->close();
            } else if (action == "esc then ok") {
                QTest::keyClick(w->txtPassword, Qt::Key_Escape);
                // If Esc had closed the window, OK would not be pressed and the login would return
                // false, which fails the expected true.
                if (w->isVisible()) w->CmdOK->click();
            }
        });
        QCOMPARE(result, accepted);
        QVERIFY(enterMovedFocus);
        QVERIFY(f.dialogs.boxes.isEmpty());
        // One window was shown and no message: a wrong entry ends the login instead of asking
        // again.
        QCOMPARE(f.dialogs.modals.size(), 1);
    }

    // Cases without a usable hash. The empty entries are there because a plain comparison would
    // find them equal to a NULL or empty password.
    void nothingMatches_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("entry");
        QTest::newRow("no settings row") << "DELETE FROM SabitBilgiler" << kIlk;
        QTest::newRow("no settings row, empty entry") << "DELETE FROM SabitBilgiler"
                                                      << "";
        QTest::newRow("null password") << "UPDATE SabitBilgiler SET Password = NULL"
                                       << "";
        QTest::newRow("empty password") << "UPDATE SabitBilgiler SET Password = ''"
                                        << "";
        // The entry equals the stored text, but that text is not a hash, so it must not match.
        QTest::newRow("plain text password") << "UPDATE SabitBilgiler SET Password = 'x'"
                                             << "x";
        // Here the query itself fails. The result is the same as for a wrong password: refused,
        // and without a message.
        QTest::newRow("table gone") << "DROP TABLE SabitBilgiler" << kIlk;
    }
    void nothingMatches() {
        QFETCH(QString, sql);
        QFETCH(QString, entry);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.db().exec(sql));
        QVERIFY(!f.loginWith(entry));
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    // The table now has three rows: the initial password, NULL and "ikinci". The login has to go
    // past the first two and accept a match in the last.
    void anyRowMatches() {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.db().exec("INSERT INTO SabitBilgiler (Password) VALUES (NULL)"));
        QVERIFY(f.db().exec("INSERT INTO SabitBilgiler (Password) VALUES (?)", {Sifre_Ozeti("ikinci")}));
        QVERIFY(f.loginWith("İKİNCİ"));
    }

    // Ctrl+B puts IlkSifre into the box but does not log in by itself: OK still checks it against
    // the stored hash. After a change the box is therefore filled and the login refused.
    void ctrlB_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("filled"); // the box holds IlkSifre afterwards
        QTest::addColumn<bool>("accepted");
        QTest::newRow("initial password") << false << int(Qt::ControlModifier) << true << true;
        QTest::newRow("after a change") << true << int(Qt::ControlModifier) << true << false;
        // The key works with Ctrl alone. With Shift or Alt added the box is not filled, and its
        // "x" is refused.
        QTest::newRow("with Shift") << false << int(Qt::ControlModifier | Qt::ShiftModifier) << false
                                    << false;
        QTest::newRow("with Alt") << false << int(Qt::ControlModifier | Qt::AltModifier) << false << false;
    }
    void ctrlB() {
        QFETCH(bool, changed);
        QFETCH(int, modifiers);
        QFETCH(bool, filled);
        QFETCH(bool, accepted);
        Fixture f;
        QVERIFY(f.open());
        if (changed) QVERIFY(f.db().exec("UPDATE SabitBilgiler SET Password = ?", {Sifre_Ozeti("yeni")}));
        QString shown;
        const bool result = f.login([&](FrmLogin* w) {
            // Starts from a text that is neither the initial password nor empty, so it is clear
            // whether the key replaced it.
            w->txtPassword->setText("x");
            QTest::keyClick(w->txtPassword, Qt::Key_B, Qt::KeyboardModifiers(modifiers));
            // Read before OK is pressed, because the window is out of reach once login() returns.
            shown = w->txtPassword->text();
            w->CmdOK->click();
        });
        QCOMPARE(shown == kIlk, filled);
        QCOMPARE(result, accepted);
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    void loginWindow() {
        Fixture f;
        QVERIFY(f.open());
        FrmLogin w(f.a);
        QCOMPARE(w.windowTitle(), QStringLiteral("Programa Giriş"));
        w.show();
        // QApplication::focusWidget() is null until one of the program's windows is active, so the
        // focus checks have to wait for that.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.txtPassword);
        w.txtPassword->setText("abc");
        QCOMPARE(w.txtPassword->displayText(), QStringLiteral("***"));
        QTest::keyClick(w.txtPassword, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.CmdOK);
        QTest::keyClick(w.CmdOK, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.CmdExit);
        // Back by mouse: the whole text is selected.
        QTest::mouseClick(w.txtPassword, Qt::LeftButton, {}, QPoint(5, 5));
        // Lets queued events run first, so a selection made after the click has been handled is
        // seen as well.
        QTest::qWait(0);
        QCOMPARE(w.txtPassword->selectedText(), QStringLiteral("abc"));
    }

    // The two new entries are compared exactly as typed. "Yeni1" and "yeni1" differ here, although
    // a login would take either form for the same password.
    void newPasswordsDiffer_data() {
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::newRow("letter case") << "Yeni1"
                                     << "yeni1";
        QTest::newRow("trailing blank") << "Yeni1"
                                        << "Yeni1 ";
        QTest::newRow("second empty") << "Yeni1"
                                      << "";
    }
    // Only the first message, even with a wrong old password: the old one is not looked up.
    void newPasswordsDiffer() {
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        Fixture f;
        QVERIFY(f.open());
        const QStringList before = f.hashes();
        FrmChangePass w(f.a, f.dialogs);
        QVERIFY(!f.change(w, "yanlış", new1, new2));
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].text,
                 QStringLiteral("Yeni şifre girişiniz hatalıdır. Lütfen tekrar giriniz."));
        QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("UYARI"));
        QCOMPARE(f.dialogs.boxes[0].icon, DialogService::Icon::Information);
        QCOMPARE(f.dialogs.boxes[0].buttons, DialogService::Buttons::Ok);
        // The focus goes to the first new password, not back to the old one, even though "yanlış"
        // is wrong too.
        QCOMPARE(w.focusWidget(), w.txtPassword[1]);
        QCOMPARE(w.txtPassword[1]->text(), new1); // the boxes stay as they are
        QCOMPARE(f.hashes(), before);
    }

    void wrongOldPassword() {
        Fixture f;
        QVERIFY(f.open());
        const QStringList before = f.hashes();
        FrmChangePass w(f.a, f.dialogs);
        // The new entries agree and are valid, so the old password, one digit too long, is the one
        // reason to refuse.
        QVERIFY(!f.change(w, "başla1234", "Yeni1", "Yeni1"));
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].text, QStringLiteral("Eski şifreniz hatalıdır. Lütfen tekrar giriniz."));
        QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("UYARI"));
        QCOMPARE(f.dialogs.boxes[0].icon, DialogService::Icon::Information);
        QCOMPARE(w.focusWidget(), w.txtPassword[0]);
        QCOMPARE(f.hashes(), before);
    }

    // The limit is 25 characters; changeSucceeds takes a password of exactly that length. "ş"
    // needs two bytes in UTF-8, so the two tests together show that characters are counted.
    void newPasswordRefused_data() {
        QTest::addColumn<QString>("newPassword");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("26 characters") << QString(26, u'ş');
    }
    void newPasswordRefused() {
        QFETCH(QString, newPassword);
        Fixture f;
        QVERIFY(f.open());
        const QStringList before = f.hashes();
        FrmChangePass w(f.a, f.dialogs);
        // The old password is right and both new entries are equal, which leaves the new password
        // itself as the cause.
        QVERIFY(!f.change(w, kIlk, newPassword, newPassword));
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("UYARI"));
        // The three cases share this check, so just the common beginning of the message is
        // compared.
        QVERIFY(f.dialogs.boxes[0].text.startsWith("Yeni şifre "));
        QCOMPARE(w.focusWidget(), w.txtPassword[1]);
        QCOMPARE(f.hashes(), before);
    }

    // The third column logs in with another letter case than the new password was typed in,
    // including "İ" where it had "i".
    void changeSucceeds_data() {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("loginWith");
        QTest::newRow("plain") << kIlk << "Gizli Söz"
                               << "gİzlİ söz";
        // The outer blanks are dropped from both passwords, while the blank inside "Gizli Söz"
        // belongs to the password.
        QTest::newRow("old in capitals, new with blanks") << " BAŞLA123 "
                                                          << "  Gizli Söz  "
                                                          << "GİZLİ SÖZ";
        QTest::newRow("25 characters") << kIlk << "abcçdefgğhıijklmnoöprsştu"
                                       << "ABCÇDEFGĞHIİJKLMNOÖPRSŞTU";
    }
    void changeSucceeds() {
        QFETCH(QString, old);
        QFETCH(QString, newPassword);
        QFETCH(QString, loginWith);
        Fixture f;
        QVERIFY(f.open());
        // With these two inserts the table has three rows: the initial password, a different one
        // and NULL. The change has to overwrite them all, or the different password would still
        // log in.
        QVERIFY(f.db().exec("INSERT INTO SabitBilgiler (Password) VALUES (?)", {Sifre_Ozeti("başka")}));
        QVERIFY(f.db().exec("INSERT INTO SabitBilgiler (Password) VALUES (NULL)"));
        // Drops the lines of earlier tests and of the setup, so the search below covers what is
        // logged from the change onwards.
        logged().clear();
        {
            FrmChangePass w(f.a, f.dialogs);
            QVERIFY(f.change(w, old, newPassword, newPassword));
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QVERIFY(f.dialogs.boxes.isEmpty());
        const QStringList hashes = f.hashes();
        QCOMPARE(hashes.size(), 3);
        // Equal values in the rows mean that the password was hashed once and the result written
        // to the whole table.
        QCOMPARE(hashes.count(hashes[0]), 3); // one value in every row
        QVERIFY(Sifre_Dogrula(newPassword, hashes[0]));
        QVERIFY(!Sifre_Dogrula(kIlk, hashes[0]));
        QVERIFY(f.loginWith(loginWith));
        QVERIFY(!f.loginWith(kIlk));

        // The new password is kept only as its hash.
        QVERIFY(Veritabani_Kapat(f.a));
        // The file is read after the database has been closed, so f.db() and f.hashes() can no
        // longer be used from here on.
        QFile file(f.folder.file("startup.mdb"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Looks for the password as typed, without its outer blanks, and in the form that
        // Sifre_Bicimi makes of it.
        for (const QString& form : {newPassword, newPassword.trimmed(), Sifre_Bicimi(newPassword)}) {
            QVERIFY(!bytes.contains(form.toUtf8()));
            // The same text as UTF-16, two bytes for each QChar, since a search for UTF-8 alone
            // would miss it in that encoding.
            QVERIFY(
                !bytes.contains(QByteArray(reinterpret_cast<const char*>(form.utf16()), form.size() * 2)));
            for (const QString& line : logged())
                QVERIFY(!line.contains(form.trimmed(), Qt::CaseInsensitive));
        }
    }

    // Any other failure: false, no message, the window stays open and nothing changes.
    void updateFailure() {
        Fixture f;
        QVERIFY(f.open());
        const QStringList before = f.hashes();
        // The trigger aborts updates but not reads. The old password is still found to be right,
        // and the failure comes at the write.
        QVERIFY(f.db().exec(
            "CREATE TRIGGER refuse BEFORE UPDATE ON SabitBilgiler BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        FrmChangePass w(f.a, f.dialogs);
        QVERIFY(!f.change(w, kIlk, "Yeni1", "Yeni1"));
        QVERIFY(f.dialogs.boxes.isEmpty());
        QCOMPARE(f.hashes(), before);
    }

    void changeWindow() {
        Fixture f;
        QVERIFY(f.open());
        FrmChangePass w(f.a, f.dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Programa Giriş"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.txtPassword[0]);
        // Enter moves on as Tab does, and the box that gets the focus has its text selected.
        w.txtPassword[1]->setText("abc");
        QTest::keyClick(w.txtPassword[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.txtPassword[1]);
        QCOMPARE(w.txtPassword[1]->selectedText(), QStringLiteral("abc"));
        // Enter on the number pad arrives as Key_Enter, a different key code from Key_Return, and
        // has to move the focus as well.
        QTest::keyClick(w.txtPassword[1], Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), w.txtPassword[2]);
        QTest::keyClick(w.txtPassword[2], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.CmdOK);
        QTest::keyClick(w.CmdOK, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.CmdExit);
        // None of the Enter keys so far may have pressed "&Tamam": with these entries that would
        // have brought up a message.
        QVERIFY(f.dialogs.boxes.isEmpty());
        QVERIFY(w.isVisible());
        QTest::keyClick(w.CmdExit, Qt::Key_Return); // presses "Çı&kış"
        QVERIFY(!w.isVisible());
    }

    void loginDesign_data() {
        // Each row describes one control: its object name, caption, position and size in twips,
        // and font.
        design::addColumns();
        design::addRow("Label1", "Giriş Şifresi", {120, 60, 2475, 345}, "9.75 b");
        design::addRow("txtPassword", "", {480, 450, 1695, 360}, "9.75 b");
        design::addRow("CmdExit", "Çı&kış", {90, 870, 1215, 375}, "8.25 b");
        design::addRow("CmdOK", "&Tamam", {1380, 870, 1215, 375}, "8.25 b");
    }
    void loginDesign() {
        // The fixture is not opened: the window can be built and measured without a database.
        Fixture f;
        FrmLogin w(f.a);
        QCOMPARE(w.size(), QSize(twips(2670), twips(1305)));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
        DESIGN_OK(design::mismatch(&w));
    }

    void changeDesign_data() {
        design::addColumns();
        const QString n = QStringLiteral("8.25");
        design::addRow("Label1", "Eski Şifre : ", {150, 180, 1755, 315}, n);
        // The boxes form an array in the class, so the design names them with their index at the
        // end: txtPassword_0 to txtPassword_2.
        design::addRow("txtPassword_0", "", {1920, 150, 1635, 315}, n);
        design::addRow("Frame1", "", {150, 510, 3405, 125}, "");
        design::addRow("Label2", "Yeni Şifre : ", {150, 690, 1755, 315}, n);
        design::addRow("txtPassword_1", "", {1920, 690, 1635, 315}, n);
        design::addRow("Label3", "Yeni Şifre (tekrar) : ", {150, 1050, 1755, 315}, n);
        design::addRow("txtPassword_2", "", {1920, 1050, 1635, 315}, n);
        design::addRow("CmdExit", "Çı&kış", {660, 1500, 1215, 375}, n);
        design::addRow("CmdOK", "&Tamam", {1950, 1500, 1215, 375}, n);
    }
    void changeDesign() {
        Fixture f;
        FrmChangePass w(f.a, f.dialogs);
        QCOMPARE(w.size(), QSize(twips(3720), twips(1950)));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
        DESIGN_OK(design::mismatch(&w));
    }

    // Both windows: Tab goes round the design's order from the first box and back; Enter presses the
    // focused button, each of them, and Enter in a box presses none (it only moves on).
    void keyboard_data() {
        QTest::addColumn<bool>("change");
        QTest::newRow("FrmLogin") << false;
        QTest::newRow("FrmChangePass") << true;
    }
    void keyboard() {
        QFETCH(bool, change);
        Fixture f;
        // Owns whichever window is built. The controls are collected through the typed pointers
        // before, since QDialog does not know them; the lists hold plain pointers that are valid
        // while the window lives.
        std::unique_ptr<QDialog> w;
        QList<QWidget*> order;
        QList<QAbstractButton*> buttons;
        if (change) {
            auto* c = new FrmChangePass(f.a, f.dialogs);
            w.reset(c);
            order = {c->txtPassword[0], c->txtPassword[1], c->txtPassword[2], c->CmdOK, c->CmdExit};
            buttons = {c->CmdOK, c->CmdExit};
        } else {
            auto* l = new FrmLogin(f.a);
            w.reset(l);
            order = {l->txtPassword, l->CmdOK, l->CmdExit};
            buttons = {l->CmdOK, l->CmdExit};
        }
        // Must come before the helpers below, because keyboard focus needs an active window.
        QVERIFY(design::activate(w.get()));
        DESIGN_OK(design::tabCycle(order));
        DESIGN_OK(design::enterPressesNone(w.get(), order[0]));
        DESIGN_OK(design::enterPresses(buttons));
        QVERIFY(w->isVisible());
    }

    // From the settings window: a change closes the change window and leaves the settings open.
    void changeFromTheSettingsWindow() {
        Fixture f;
        QVERIFY(f.open());
        Form3 settings(f.a, f.dialogs, {});
        settings.show();
        // Stays false if the button does not open the change window, so a hook that did not run
        // fails the test.
        bool closed = false;
        // Queued before the click, since Command4 shows the change window modally and the hook
        // runs inside that click.
        f.dialogs.modalHooks.push_back([&](QDialog* d) {
            auto* w = qobject_cast<FrmChangePass*>(d);
            QVERIFY(w);
            closed = f.change(*w, kIlk, "Yeni1", "Yeni1");
        });
        settings.Command4->click();
        QVERIFY(closed);
        QVERIFY(settings.isVisible());
        QVERIFY(f.dialogs.boxes.isEmpty());
        // Logs in with the new password through the shared database, which shows that the change
        // made from the settings window was stored.
        QVERIFY(f.loginWith("YENİ1"));
    }
};

QTEST_MAIN(LoginTest)
#include "login_test.moc"
