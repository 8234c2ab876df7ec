// The main window: its load and unload, the first activation, the compose box and the send preparation.
#include "main_window_fixture.h"
#include "support/full_disk.h"

#include "core/login.h"

#include "messaging/send_preparation.h"
#include "platform/geometry.h"
#include "platform/text_box.h"
#include "support/design_check.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

using namespace platform;
using namespace core;
using namespace messaging;

using Rows = QList<QStringList>;

namespace {
QStringList row(const QString& n, const QString& m) {
    return {n, m, QStringLiteral("0")};
}
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    // Loads the window and waits for its first activation to have queried the credit.
    static void loadAndActivate(MainWindowFixture& f) {
        QVERIFY2(f.gw.isRunning(), qPrintable(f.gw.errorText()));
        QVERIFY(f.form->Form_Load());
        QTRY_COMPARE(f.creditQueries(), 1);
        QTRY_COMPARE(f.form->lblKalanMesaj->text(), QStringLiteral("1000"));
    }

    // Presses the send button; the bulk-send window's rows and state are taken while it is open.
    struct Opened {
        Rows rows;
        bool multiple = true;
        bool sendEnabled = true;
        int shown = 0;
    };
    static Opened pressSend(MainWindowFixture& f) {
        Opened o;
        f.dialogs.modalHooks.push_back([&](QDialog* d) {
            auto* f5 = qobject_cast<Form5*>(d);
            QVERIFY(f5);
            QCOMPARE(f5, f.form->bulkSendWindow());
            QVERIFY(f.form->bulkSendOpen());
            o.rows = MainWindowFixture::rows(f5);
            o.multiple = f5->eMultiple;
            o.sendEnabled = f.form->Command2->isEnabled();
            ++o.shown;
        });
        QTest::mouseClick(f.form->Command2, Qt::LeftButton);
        return o;
    }

  private slots:
    // Every control as designed, as the load leaves it: the task panel closed, so its grid and "Görev Sil"
    // are hidden with it; the status label shows the limit. Fonts Arial bold 8.25 unless designed otherwise.
    void design_data() {
        design::addColumns();
        const QString b = QStringLiteral("8.25 b");
        design::addRow("Picture1", "", QRect(0, 0, 7695, 405), "");
        design::addRow("Label3", "Kalan Mesaj : ", QRect(-330, 30, 1815, 315), "9.75 b");
        design::addRow("lblKalanMesaj", "", QRect(1590, 30, 1815, 315), "9.75 b");
        design::addRow("Label1", "GSM :", QRect(120, 540, 615, 315), b);
        design::addRow("Txt_GSMNo", "", QRect(780, 480, 5985, 372), b);
        design::addRow("Cmd_Rehber", "Ajanda", QRect(6810, 480, 855, 405), b);
        design::addRow("Txt_Msg", "", QRect(60, 960, 7665, 1665), "10.5 b");
        design::addRow("Lbl_Msg", "450", QRect(60, 2700, 615, 315), b);
        design::addRow("Label4", "Gönderici :", QRect(840, 2700, 975, 255), "9 b");
        design::addRow("Lbl_Sender", "", QRect(1905, 2685, 5835, 330), "9 b");
        design::addRow("Command4", "Görevlere &Ekle", QRect(60, 3060, 1545, 780), b);
        design::addRow("Command2", "SMS &Gönder", QRect(2520, 3060, 1335, 780), b);
        design::addRow("Command3", "&Ayarlar", QRect(3900, 3060, 1335, 780), b);
        design::addRow("Command1", "Çı&kış", QRect(6360, 3060, 1335, 780), b);
        // Closed at load: only the panel's title strip shows.
        design::addRow("FrameGorevler", "", QRect(0, 3870, 7695, 345), "");
        design::addRow("PictureGorevler", "", QRect(-30, 0, 7635, 345), "");
        design::addRow("ImageImg", "*", QRect(60, 60, 240, 240), "");
        design::addRow("Label2", "Tanımlanmış Görevler", QRect(330, 60, 3465, 255), b);
        // Lines one pixel thick.
        design::addRow("Line1", "", QRect(30, 330, 5970, 15), "");
        design::addRow("Line2", "", QRect(0, 0, 5970, 15), "");
        design::addRow("vaSpread1", "", QRect(60, 390, 6945, 1575), "8.25", true, false);
        design::addRow("Command5", "Görev Sil", QRect(7050, 390, 645, 1560), b, true, false);
        design::addRow("ImageIco_0", "*", QRect(1680, 3150, 240, 240), "", true, false);
        design::addRow("ImageIco_1", "*", QRect(1680, 3480, 240, 240), "", true, false);
    }
    void design() {
        MainWindowFixture f;
        QVERIFY(f.form->Form_Load());
        DESIGN_OK(design::mismatch(f.form.get()));
    }

    // The size is fixed: the task panel's switch alone changes the height, no maximise is offered, and a
    // window manager's maximising is undone.
    void fixedSize() {
        MainWindowFixture f;
        QVERIFY(f.form->Form_Load());
        QVERIFY(!(f.form->windowFlags() & Qt::WindowMaximizeButtonHint));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.form->minimumSize(), f.form->size());
            QCOMPARE(f.form->maximumSize(), f.form->size());
            QCOMPARE(f.form->width(), twips(7695));
            QTest::mouseClick(f.form->ImageImg, Qt::LeftButton);
        }
        const QSize size = f.form->size();
        f.form->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(!(f.form->windowState() & Qt::WindowMaximized));
        QCOMPARE(f.form->size(), size);
    }

    // The first focus is the recipients box; Tab goes round the design's order, over what the closed panel
    // hides, and through the open panel's grid and "Görev Sil".
    void focusCycle() {
        MainWindowFixture f;
        QVERIFY(f.form->Form_Load());
        QVERIFY(design::activate(f.form.get()));
        Form1& w = *f.form;
        QCOMPARE(QApplication::focusWidget(), w.Txt_GSMNo);
        const QList<QWidget*> closed{w.Txt_GSMNo, w.Cmd_Rehber, w.Command4,
                                     w.Command2,  w.Command3,   w.Command1};
        QList<QWidget*> order = closed;
        order.insert(2, w.Txt_Msg);
        DESIGN_OK(design::tabCycle(order));
        QTest::mouseClick(w.ImageImg, Qt::LeftButton);
        order << w.vaSpread1 << w.Command5;
        DESIGN_OK(design::tabCycle(order));
        // A Tab out of the compose box moves on and types nothing.
        w.Txt_Msg->setFocus();
        QTest::keyClick(w.Txt_Msg, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.Command4);
        QCOMPARE(w.Txt_Msg->text(), QString());
    }

    // Enter and the keypad's Enter press each button that has the focus; Enter in a box presses none.
    void enterPressesTheFocusedButton() {
        MainWindowFixture f;
        QVERIFY(f.form->Form_Load());
        QVERIFY(design::activate(f.form.get()));
        Form1& w = *f.form;
        QTest::mouseClick(w.ImageImg, Qt::LeftButton); // "Görev Sil" shows with the open panel
        DESIGN_OK(
            design::enterPresses({w.Cmd_Rehber, w.Command4, w.Command2, w.Command3, w.Command1, w.Command5}));
        DESIGN_OK(design::enterPressesNone(&w, {w.Txt_GSMNo, w.vaSpread1}));
    }

    // The send button keeps the focus over its bulk-send window: when that window closes, Enter presses
    // "SMS &Gönder" again, not the next button.
    void focusBackOnTheSendButton() {
        MainWindowFixture f;
        loadAndActivate(f);
        QVERIFY(design::activate(f.form.get()));
        int shown = 0;
        f.dialogs.modalHooks.push_back([&](QDialog*) { ++shown; });
        f.dialogs.modalHooks.push_back([&](QDialog*) { ++shown; });
        f.form->Command2->setFocus();
        QTest::keyClick(f.form->Command2, Qt::Key_Return);
        QCOMPARE(shown, 1);
        QCOMPARE(f.form->focusWidget(), f.form->Command2);
        QTest::keyClick(f.form->focusWidget(), Qt::Key_Return);
        QCOMPARE(shown, 2);
    }

    // The inner height: menu bar, the panel's bottom (4215 twips closed) and the status bar (285).
    void heightAtLoad() {
        MainWindowFixture f;
        QVERIFY(f.form->Form_Load());
        QCOMPARE(f.form->centralWidget()->height(), twips(3870 + 345));
        QCOMPARE(f.form->StatusBar1->height(), twips(285));
        QCOMPARE(f.form->height(), f.form->menuBar()->height() + twips(4500));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("SMS Gönder"));
        QCOMPARE(f.form->Timer1->interval(), 1000);
        QVERIFY(f.form->Timer1->isActive());
        QCOMPARE(f.form->Lbl_Msg->text(), QStringLiteral("450"));
        QCOMPARE(f.form->MnuParametrikMesaj->title(), QStringLiteral("Özel Seçenekler"));
        QCOMPARE(f.form->MnuExcel->text(), QStringLiteral("Excel ile Mesaj Gönderimi"));
        QVERIFY(!(f.form->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    // A load that stops ends the program without a message, and nothing of the closing steps runs.
    void loadStops_data() {
        QTest::addColumn<bool>("otherInstance");
        QTest::addColumn<bool>("databaseOpen");
        QTest::newRow("another instance") << true << false;
        QTest::newRow("login refused") << false << true;
    }
    void loadStops() {
        QFETCH(bool, otherInstance);
        QFETCH(bool, databaseOpen);
        MainWindowFixture f;
        InstanceGuard other(f.folder.path());
        if (otherInstance) QVERIFY(other.acquire());
        int logins = 0;
        f.form->login = [&](Form1&) {
            ++logins;
            return false;
        };
        QVERIFY(!f.form->Form_Load());
        QCOMPARE(f.ended->count(), 1);
        QCOMPARE(logins, otherInstance ? 0 : 1);
        QCOMPARE(bool(f.a.Veritabani), databaseOpen);
        QVERIFY(f.form->Lbl_Msg->text().isEmpty());
        f.form->close();
        QTest::qWait(50);
        QCOMPARE(f.ended->count(), 1);
        QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("Gorev.ini"))));
        QCOMPARE(f.creditQueries(), 0);
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    // The login window as main wires it: the right password lets the load run on to the first activation.
    void login_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "velontra" << true;
        QTest::newRow("wrong") << "yanlis" << false;
    }
    void login() {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        MainWindowFixture f;
        f.form->login = [&](Form1& w) { return FrmLogin_Goster(&w, f.a, f.dialogs); };
        f.dialogs.modalHooks.push_back([&](QDialog* d) {
            auto* login = qobject_cast<FrmLogin*>(d);
            QVERIFY(login);
            QCOMPARE(login->parentWidget(), f.form.get());
            QVERIFY(f.form->isVisible());
            login->txtPassword->setText(password);
            QTest::mouseClick(login->CmdOK, Qt::LeftButton);
        });
        QCOMPARE(f.form->Form_Load(), accepted);
        QCOMPARE(f.ended->count(), accepted ? 0 : 1);
        if (accepted) QTRY_COMPARE(f.form->lblKalanMesaj->text(), QStringLiteral("1000"));
        QTest::qWait(50);
        QCOMPARE(f.creditQueries(), accepted ? 1 : 0);
    }

    void gonderimHazirla_data() {
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<Rows>("rows");
        const QString a = QStringLiteral("00905321112233"), b = QStringLiteral("00905334445566");
        QTest::newRow("mixed separators, blanks, empty item")
            << " 0532 111 22 33 ;0533 444 55 66,, 532-111-2233 "
            << "" << Rows{row(a, "Merhaba"), row(b, "Merhaba"), row(a, "Merhaba")};
        QTest::newRow("invalid skipped, twice gives two rows")
            << "12345;abc,05321112233,05321112233"
            << "Ali" << Rows{row(a, "Merhaba - Ali"), row(a, "Merhaba - Ali")};
        QTest::newRow("signature trimmed") << "05321112233"
                                           << "  Ali Veli  " << Rows{row(a, "Merhaba - Ali Veli")};
        QTest::newRow("signature of blanks") << "05321112233"
                                             << "   " << Rows{row(a, "Merhaba")};
        QTest::newRow("empty recipients") << ""
                                          << "Ali" << Rows{};
        QTest::newRow("separators only") << " , ;  "
                                         << "" << Rows{};
    }
    void gonderimHazirla() {
        QFETCH(QString, recipients);
        QFETCH(QString, signature);
        QFETCH(Rows, rows);
        MainWindowFixture f;
        loadAndActivate(f);
        f.form->Txt_GSMNo->setText(recipients);
        f.form->Txt_Msg->setText(QStringLiteral("Merhaba"));
        f.form->Lbl_Sender->setText(signature); // as the settings window's save sets it
        const Opened o = pressSend(f);
        QCOMPARE(o.shown, 1);
        QCOMPARE(o.rows, rows);
        QCOMPARE(o.multiple, false);
        QCOMPARE(o.sendEnabled, false);
        QVERIFY(f.form->Command2->isEnabled());
        QVERIFY(!f.form->bulkSendOpen());
        // The boxes keep what they held; outside command-line mode the credit is queried again.
        QCOMPARE(f.form->Txt_GSMNo->text(), recipients);
        QCOMPARE(f.creditQueries(), 2);
        QCOMPARE(f.ended->count(), 0);
    }

    // The main road: a message typed to three numbers goes out with the signature, and the credit follows.
    void typedMessageReachesGateway() {
        MainWindowFixture f;
        f.setSender(QStringLiteral("Velontra Ltd."));
        loadAndActivate(f);
        QTest::keyClicks(f.form->Txt_GSMNo, QStringLiteral("0532 111 22 33, 05334445566;0544 777 88 99"));
        f.form->Txt_Msg->setFocus();
        QTest::keyClicks(f.form->Txt_Msg, QStringLiteral("Merhaba d"));
        QTest::sendKeyEvent(QTest::KeyAction::Click, f.form->Txt_Msg, Qt::Key_unknown, QStringLiteral("ü"),
                            Qt::NoModifier);
        QTest::keyClicks(f.form->Txt_Msg, QStringLiteral("nya"));
        QCOMPARE(f.form->Lbl_Msg->text(), QString::number(450 - 3 - 13 - 13));
        f.dialogs.modalHooks.push_back([&](QDialog* d) {
            auto* f5 = qobject_cast<Form5*>(d);
            QVERIFY(f5);
            QTest::mouseClick(f5->Command2, Qt::LeftButton);
        });
        QTest::mouseClick(f.form->Command2, Qt::LeftButton);
        QList<QStringList> sent;
        for (const auto& m : f.gw.messages())
            sent.append({m.method, m.number, m.text});
        const QString text = QStringLiteral("Merhaba dunya - Velontra Ltd.");
        QCOMPARE(sent, (QList<QStringList>{{"DISTRIBUTED", "00905321112233", text},
                                           {"DISTRIBUTED", "00905334445566", text},
                                           {"DISTRIBUTED", "00905447778899", text}}));
        QCOMPARE(f.form->lblKalanMesaj->text(), QStringLiteral("997"));
        QCOMPARE(f.form->statusText(), QStringLiteral("Yanıt Bekleniyor."));
        QCOMPARE(f.ended->count(), 0);
    }

    // Typing stops at the limit; the counter shows what is left.
    void composeLimit_data() {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<int>("limit");
        QTest::newRow("none") << "" << 450;
        QTest::newRow("Ali") << "Ali" << 444;
        QTest::newRow("blanks only") << "   " << 450;
    }
    void composeLimit() {
        QFETCH(QString, signature);
        QFETCH(int, limit);
        MainWindowFixture f;
        loadAndActivate(f);
        f.form->Lbl_Sender->setText(signature);
        f.form->Txt_Msg->setFocus();
        QTest::keyClicks(f.form->Txt_Msg, QStringLiteral("ab"));
        QCOMPARE(f.form->Lbl_Sender->text(), signature.trimmed());
        QCOMPARE(f.form->Txt_Msg->maxLength(), limit);
        QCOMPARE(f.form->Lbl_Msg->text(), QString::number(limit - 2));
        QTest::keyClicks(f.form->Txt_Msg, QString(limit, QLatin1Char('x')));
        QCOMPARE(f.form->Txt_Msg->length(), limit);
        QCOMPARE(f.form->Lbl_Msg->text(), QStringLiteral("0"));
        // Text that the program puts in is cut to the limit in force.
        f.form->Txt_Msg->setText(QString(500, QLatin1Char('y')));
        QCOMPARE(f.form->Txt_Msg->length(), limit);
    }

    // A signature lengthened later: the counter follows only at the next change, and may go negative.
    void counterAfterSignatureGrew() {
        MainWindowFixture f;
        loadAndActivate(f);
        f.form->Txt_Msg->setFocus();
        QTest::keyClicks(f.form->Txt_Msg, QString(445, QLatin1Char('x')));
        QCOMPARE(f.form->Lbl_Msg->text(), QStringLiteral("5"));
        f.form->Lbl_Sender->setText(QStringLiteral("Uzun İmza!")); // 10 characters: limit 437
        QCOMPARE(f.form->Lbl_Msg->text(), QStringLiteral("5"));
        QTest::keyClick(f.form->Txt_Msg, Qt::Key_Backspace);
        QCOMPARE(f.form->Txt_Msg->length(), 444); // the longer text stays whole
        QCOMPARE(f.form->Txt_Msg->maxLength(), 437);
        QCOMPARE(f.form->Lbl_Msg->text(), QStringLiteral("-7"));
        QTest::keyClicks(f.form->Txt_Msg, QStringLiteral("z"));
        QCOMPARE(f.form->Txt_Msg->length(), 444);
    }

    // A command line opens the bulk-send window at start; its closing ends the program, and the credit is
    // queried only at the first activation.
    void commandLineStart_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("compose");
        QTest::addColumn<Rows>("rows");
        const QString a = QStringLiteral("00905321112233"), b = QStringLiteral("00905334445566");
        QTest::newRow("two numbers, mark in message")
            << "herhangi®05321112233,0533 444 55 66®Toplantı 10®30'da"
            << "Toplantı 10®30'da"
            << Rows{row(a, "Toplantı 10®30'da - Ali"), row(b, "Toplantı 10®30'da - Ali")};
        QTest::newRow("one mark") << "0532®Merhaba"
                                  << "0532®Merhaba" << Rows{};
        const QString longText(460, QLatin1Char('m'));
        QTest::newRow("long message cut to 450")
            << QStringLiteral("®05321112233®") + longText << longText.left(450)
            << Rows{row(a, longText.left(450) + QStringLiteral(" - Ali"))};
    }
    void commandLineStart() {
        QFETCH(QString, line);
        QFETCH(QString, compose);
        QFETCH(Rows, rows);
        MainWindowFixture f;
        f.setSender(QStringLiteral("Ali"));
        f.form->commandLineArguments = line;
        Opened o;
        f.dialogs.modalHooks.push_back([&](QDialog* d) {
            auto* f5 = qobject_cast<Form5*>(d);
            QVERIFY(f5);
            o.rows = MainWindowFixture::rows(f5);
            ++o.shown;
            QCOMPARE(f.ended->count(), 0);
        });
        QVERIFY(f.form->Form_Load());
        QVERIFY(!f.a.Komut_Modu); // set only by the first activation
        QTRY_COMPARE(f.ended->count(), 1);
        QCOMPARE(o.shown, 1);
        QCOMPARE(o.rows, rows);
        QVERIFY(f.a.Komut_Modu);
        QCOMPARE(f.form->Txt_Msg->text(), compose);
        QCOMPARE(f.a.Komut_Mesaj, splitCommandLine(line).mesaj);
        QCOMPARE(f.form->Lbl_Sender->text(), QStringLiteral("Ali"));
        QCOMPARE(f.creditQueries(), 1);
        QVERIFY(QFile::exists(f.folder.file(QStringLiteral("Gorev.ini"))));
        QVERIFY(!f.a.Veritabani);
    }

    // Later activations (a window over the main window closing) run nothing again.
    void firstActivationOnce() {
        MainWindowFixture f;
        f.setSender(QStringLiteral("Ali"));
        int settings = 0;
        f.form->showSettings = [&](Form1& owner) {
            ++settings;
            QDialog d(&owner);
            f.dialogs.showModal(&d);
        };
        loadAndActivate(f);
        QCOMPARE(f.form->Lbl_Sender->text(), QStringLiteral("Ali"));
        f.form->Lbl_Sender->setText(QStringLiteral("Veli"));
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(f.form->Command3, Qt::LeftButton);
            f.form->activateWindow();
            QTRY_VERIFY(f.form->isActiveWindow());
            QTest::qWait(20);
        }
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        f.form->activateWindow();
        QTRY_VERIFY(f.form->isActiveWindow());
        QTest::qWait(20);
        QCOMPARE(settings, 2);
        QCOMPARE(f.creditQueries(), 1);
        QCOMPARE(f.form->Lbl_Sender->text(), QStringLiteral("Veli"));
    }

    // Each button opens its window through its hook; without one it does nothing.
    void windowButtons() {
        MainWindowFixture f;
        loadAndActivate(f);
        QTest::mouseClick(f.form->Command3, Qt::LeftButton);
        QTest::mouseClick(f.form->Cmd_Rehber, Qt::LeftButton);
        f.form->MnuExcel->trigger();
        QVERIFY(f.dialogs.modals.isEmpty());
        QStringList opened;
        f.form->showSettings = [&](Form1& o) { opened << "settings" << o.objectName(); };
        f.form->showAddressBook = [&](Form1&) { opened << "book"; };
        f.form->showWizard = [&](Form1&) { opened << "wizard"; };
        QTest::mouseClick(f.form->Command3, Qt::LeftButton);
        QTest::mouseClick(f.form->Cmd_Rehber, Qt::LeftButton);
        f.form->MnuExcel->trigger();
        QCOMPARE(opened, (QStringList{"settings", "Form1", "book", "wizard"}));
        QCOMPARE(f.creditQueries(), 1);
        QCOMPARE(f.ended->count(), 0);
    }

    // The unload: the task grid saved to Gorev.ini, then the database closed, then the end; a save that
    // fails is said in a message box, then the program ends at once with the database still open.
    void unload_data() {
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("saved") << false;
        QTest::newRow("save fails") << true;
    }
    void unload() {
        QFETCH(bool, saveFails);
        MainWindowFixture f;
        const QString gorev = f.folder.file(QStringLiteral("Gorev.ini"));
        if (saveFails) {
            QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("Gorev.ini")));
        } else {
            Grid g;
            g.setMaxCols(4);
            g.setMaxRows(1);
            g.setRowTexts(1, {"01.02.2027", "10:00:00", "Toplantı", "05321112233"});
            QVERIFY(g.saveToFile(gorev));
        }
        bool dbOpenAtEnd = false;
        QByteArray fileAtEnd;
        QObject::connect(f.form.get(), &Form1::programEnded, [&] {
            dbOpenAtEnd = bool(f.a.Veritabani);
            QFile file(gorev);
            if (file.open(QIODevice::ReadOnly)) fileAtEnd = file.readAll();
        });
        loadAndActivate(f);
        if (!saveFails) {
            QCOMPARE(f.form->vaSpread1->maxRows(), 1);
            f.form->vaSpread1->setRowTexts(1, {"01.02.2027", "11:00:00", "Değişti", "05334445566"});
        }
        QTest::mouseClick(f.form->Command1, Qt::LeftButton);
        QCOMPARE(f.ended->count(), 1);
        QVERIFY(!f.form->isVisible());
        QCOMPARE(dbOpenAtEnd, saveFails);
        QCOMPARE(f.dialogs.boxes.size(), saveFails ? 1 : 0);
        if (saveFails) {
            QVERIFY(
                f.dialogs.boxes[0].text.startsWith(QStringLiteral("Görev listesi kaydedilemedi.\n") + gorev));
            QCOMPARE(f.dialogs.boxes[0].icon, DialogService::Icon::Critical);
        }
        if (!saveFails) {
            Grid g;
            QVERIFY(g.loadFromBytes(fileAtEnd));
            QCOMPARE(g.maxRows(), 1);
            QCOMPARE(g.rowTexts(1), (QStringList{"01.02.2027", "11:00:00", "Değişti", "05334445566"}));
        }
        f.form->close();
        QCOMPARE(f.ended->count(), 1);
    }

    // An unreadable task file that cannot be moved aside (here: every numbered name is taken) stays in its
    // place, is said, and is never written over; tasks added meanwhile are said to be lost at the end.
    void unreadableTaskFileThatCannotMoveStays() {
        MainWindowFixture f;
        const QString gorev = f.folder.file(QStringLiteral("Gorev.ini"));
        const QByteArray junk("not a task grid\n");
        {
            QFile file(gorev);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(junk);
        }
        for (int n = 1; n <= 9999; ++n) {
            QFile taken(QStringLiteral("%1.%2.bad").arg(gorev).arg(n));
            QVERIFY(taken.open(QIODevice::WriteOnly));
        }
        loadAndActivate(f);
        QCOMPARE(f.dialogs.boxes.size(), 1);
        QVERIFY(f.dialogs.boxes[0].text.startsWith(QStringLiteral("Görev dosyası okunamadı:")));
        QVERIFY(f.dialogs.boxes[0].text.endsWith(QStringLiteral("Dosya yerinde bırakıldı.")));
        f.form->vaSpread1->setMaxRows(1);
        f.form->vaSpread1->setRowTexts(1, {"02.02.2027", "11:00:00", "Yeni", "05334445566"});
        QTest::mouseClick(f.form->Command1, Qt::LeftButton);
        QCOMPARE(f.ended->count(), 1);
        QCOMPARE(f.dialogs.boxes.size(), 2);
        QVERIFY(f.dialogs.boxes[1].text.startsWith(QStringLiteral("Görev listesi kaydedilemedi.")));
        QFile file(gorev);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), junk);
        QFile last(gorev + QStringLiteral(".9999.bad"));
        QCOMPARE(last.size(), 0);
    }

    // On a full disk the unload keeps Gorev.ini as it was, every task in it, and says so before the end.
    void fullDiskAtExitKeepsTaskFile() {
        const auto folder = std::make_shared<TempProgramFolder>();
        SmallFileSystem disk(folder->path());
        if (!disk.mounted()) QSKIP(qPrintable(disk.why()));
        MainWindowFixture f(folder);
        const QString gorev = folder->file(QStringLiteral("Gorev.ini"));
        {
            Grid g;
            g.setMaxCols(4);
            g.setMaxRows(1);
            g.setRowTexts(1, {"01.02.2027", "10:00:00", "Toplantı", "05321112233"});
            QVERIFY(g.saveToFile(gorev));
        }
        QFile before(gorev);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray old = before.readAll();
        qsizetype boxesAtEnd = -1;
        QObject::connect(f.form.get(), &Form1::programEnded, [&] { boxesAtEnd = f.dialogs.boxes.size(); });
        loadAndActivate(f);
        QCOMPARE(f.form->vaSpread1->maxRows(), 1);
        f.form->vaSpread1->setMaxRows(2);
        f.form->vaSpread1->setRowTexts(2, {"02.02.2027", "11:00:00", "Yeni", "05334445566"});
        QVERIFY(disk.fill());
        QTest::mouseClick(f.form->Command1, Qt::LeftButton);
        QCOMPARE(f.ended->count(), 1);
        QCOMPARE(boxesAtEnd, 1);
        QVERIFY(f.dialogs.boxes[0].text.startsWith(QStringLiteral("Görev listesi kaydedilemedi.\n") + gorev));
        QCOMPARE(f.dialogs.boxes[0].icon, DialogService::Icon::Critical);
        QFile after(gorev);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), old);
    }

    // A task file the grid cannot read, or one of another shape, is kept aside under the next numbered
    // name, never over an earlier one, and the user is told once where; it is not overwritten at unload.
    void unreadableTaskFileIsKept_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("aGrid"); // a readable grid file, only of the wrong shape
        QTest::newRow("junk") << QByteArray("not a task grid\n\x01\x02") << false;
        QTest::newRow("two columns") << QByteArray("VelontraGrid 1\n1 2\n\t\t\n\t01.02.2027\t10:00:00\nend\n")
                                     << true;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void unreadableTaskFileIsKept() {
        QFETCH(QByteArray, content);
        QFETCH(bool, aGrid);
        QCOMPARE(Grid().loadFromBytes(content), aGrid);
        const auto folder = std::make_shared<TempProgramFolder>();
        const QString gorev = folder->file(QStringLiteral("Gorev.ini"));
        // An earlier version's name, and a hole in the numbers: neither is touched.
        const QString older = gorev + QStringLiteral(".bad"), second = gorev + QStringLiteral(".2.bad");
        for (const QString& name : {older, second}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier " + name.toUtf8());
        }
        const QStringList expected = {gorev + QStringLiteral(".1.bad"), gorev + QStringLiteral(".3.bad")};
        for (int start = 0; start < 2; ++start) {
            const QByteArray junk = content + QByteArray::number(start);
            {
                QFile file(gorev);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(junk);
            }
            MainWindowFixture f(folder);
            loadAndActivate(f);
            QCOMPARE(f.form->vaSpread1->maxRows(), 0);
            QCOMPARE(f.form->vaSpread1->maxCols(), 4);
            QCOMPARE(f.dialogs.boxes.size(), 1);
            QCOMPARE(f.dialogs.boxes[0].icon, DialogService::Icon::Warning);
            QVERIFY(f.dialogs.boxes[0].text.startsWith(QStringLiteral("Görev dosyası okunamadı:")));
            QVERIFY2(f.dialogs.boxes[0].text.endsWith(expected[start]), qPrintable(f.dialogs.boxes[0].text));
            QTest::mouseClick(f.form->Command1, Qt::LeftButton);
            QCOMPARE(f.ended->count(), 1);
            QCOMPARE(f.dialogs.boxes.size(), 1);
            QFile aside(expected[start]);
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), junk);
            Grid g;
            QVERIFY(g.loadFromFile(gorev)); // a fresh, readable file in its place
        }
        QFile first(expected[0]);
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), content + "0");
        for (const QString& name : {older, second}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), "earlier " + name.toUtf8());
        }
        // The readable file left by the second run loads in silence.
        MainWindowFixture f(folder);
        loadAndActivate(f);
        QVERIFY(f.dialogs.boxes.isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
