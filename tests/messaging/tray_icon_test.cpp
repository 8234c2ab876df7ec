// The tray icon: minimising hides the main window to the notification area, "Göster" and a double click
// bring it back, "Kapat" ends the program with the window's own closing steps.
#include "main_window_fixture.h"

#include "platform/grid.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace platform;
using namespace core;
using namespace messaging;

Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

class TrayIconTest : public QObject {
    Q_OBJECT

    static void load(MainWindowFixture& f) {
        QVERIFY2(f.gw.isRunning(), qPrintable(f.gw.errorText()));
        QVERIFY(f.form->Form_Load());
        QTRY_COMPARE(f.creditQueries(), 1);
    }

    // The state the window is in while it sits in the tray.
    static void putInTray(Form1& form) {
        form.setWindowState(Qt::WindowMinimized);
        form.hide();
        form.TrayIcon->show();
    }

  private slots:
    void menu() {
        MainWindowFixture f;
        Form1& form = *f.form;
        QCOMPARE(form.Mnu_TrayIcon->title(), QStringLiteral("TrayIcon"));
        QCOMPARE(form.Mnu_TrayIcon->actions(), (QList<QAction*>{form.Mnu_Goster, form.Mnu_Kapat}));
        QCOMPARE(form.Mnu_Goster->text(), QStringLiteral("Göster"));
        QCOMPARE(form.Mnu_Kapat->text(), QStringLiteral("Kapat"));
        QVERIFY(!form.menuBar()->actions().contains(form.Mnu_TrayIcon->menuAction()));
        QCOMPARE(form.TrayIcon->contextMenu(), form.Mnu_TrayIcon);
        QVERIFY(!form.TrayIcon->isVisible());
    }

    // Only a double click, or "Göster", brings the window back in the normal state and removes the icon.
    void restore_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<bool>("restores");
        QTest::newRow("Göster") << true << QSystemTrayIcon::Unknown << true;
        QTest::newRow("double click") << false << QSystemTrayIcon::DoubleClick << true;
        QTest::newRow("single click") << false << QSystemTrayIcon::Trigger << false;
        QTest::newRow("middle click") << false << QSystemTrayIcon::MiddleClick << false;
        QTest::newRow("menu request") << false << QSystemTrayIcon::Context << false;
    }
    void restore() {
        QFETCH(bool, byMenu);
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(bool, restores);
        MainWindowFixture f;
        load(f);
        putInTray(*f.form);
        if (byMenu)
            f.form->Mnu_Goster->trigger();
        else
            f.form->TrayIcon_Activated(reason);
        QCOMPARE(f.form->isVisible(), restores);
        QCOMPARE(f.form->isMinimized(), !restores);
        QCOMPARE(f.form->TrayIcon->isVisible(), !restores);
        QVERIFY(f.form->Timer1->isActive());
        QCOMPARE(f.ended->count(), 0);
    }

    // "Kapat" removes the icon, then runs the same closing steps as "Çı&kış", also from the hidden window.
    void kapat() {
        MainWindowFixture f;
        load(f);
        putInTray(*f.form);
        bool iconAtEnd = true, dbAtEnd = true;
        QObject::connect(f.form.get(), &Form1::programEnded, [&] {
            iconAtEnd = f.form->TrayIcon->isVisible();
            dbAtEnd = bool(f.a.Veritabani);
        });
        f.form->Mnu_Kapat->trigger();
        QCOMPARE(f.ended->count(), 1);
        QVERIFY(!iconAtEnd);
        QVERIFY(!dbAtEnd);
        QVERIFY(QFile::exists(f.folder.file(QStringLiteral("Gorev.ini"))));
    }

    // The task file as the task grid stores it.
    static void writeTasks(const QString& path, const QList<QStringList>& rows) {
        Grid g;
        g.setMaxCols(4);
        g.setMaxRows(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            g.setRowTexts(r + 1, rows[r]);
        QVERIFY(g.saveToFile(path));
    }
    static QList<QStringList> readTasks(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        Grid g;
        if (!g.loadFromBytes(file.readAll())) return {};
        QList<QStringList> rows;
        for (int r = 1; r <= g.maxRows(); ++r)
            rows.append(g.rowTexts(r));
        return rows;
    }

    // "Kapat" while the login still waits: the task file has not been read yet, and the end keeps it.
    void kapatDuringLogin() {
        MainWindowFixture f;
        const QString path = f.folder.file(QStringLiteral("Gorev.ini"));
        const QList<QStringList> tasks{{"10.03.2027", "09:00:00", "birinci", "05321112233"}};
        writeTasks(path, tasks);
        f.form->login = [&](Form1& w) {
            putInTray(w);
            w.Mnu_Kapat->trigger();
            return false;
        };
        QVERIFY(!f.form->Form_Load());
        QCOMPARE(f.ended->count(), 1);
        QCOMPARE(readTasks(path), tasks);
    }

    // "Kapat" while a fired task's bulk-send window is open: that window closes with the program, so the
    // task is done and does not come back at the next start; the tasks behind it stay.
    void kapatDuringFiredTask() {
        MainWindowFixture f;
        f.clock.set(QDateTime(QDate(2027, 3, 10), QTime(10, 0, 0)));
        load(f);
        f.form->Timer1->stop();
        const QStringList later{"10.03.2027", "11:00:00", "ikinci", "05334445566"};
        f.form->vaSpread1->setMaxRows(2);
        f.form->vaSpread1->setRowTexts(1, {"10.03.2027", "09:00:00", "birinci", "05321112233"});
        f.form->vaSpread1->setRowTexts(2, later);
        f.dialogs.modalHooks.push_back([&](QDialog* d) {
            QVERIFY(qobject_cast<Form5*>(d));
            putInTray(*f.form);
            f.form->Mnu_Kapat->trigger();
        });
        f.form->Timer1_Timer();
        QCOMPARE(f.ended->count(), 1);
        QCOMPARE(readTasks(f.folder.file(QStringLiteral("Gorev.ini"))), QList<QStringList>{later});
        QCOMPARE(f.form->vaSpread1->maxRows(), 1);
    }

    // Without a notification area the window just minimises, and stays in the taskbar.
    void minimiseWithoutTray() {
        if (QSystemTrayIcon::isSystemTrayAvailable()) QSKIP("a system tray is available here");
        MainWindowFixture f;
        load(f);
        f.form->showMinimized();
        QTest::qWait(50);
        QVERIFY(f.form->isMinimized());
        QVERIFY(f.form->isVisible());
        QVERIFY(!f.form->TrayIcon->isVisible());
    }

    // With one, minimising hides the window behind the icon; after a restore it does so again.
    void minimiseToTray() {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) QSKIP("no system tray on this display");
        MainWindowFixture f;
        load(f);
        for (int i = 0; i < 2; ++i) {
            f.form->showMinimized();
            QTRY_VERIFY(!f.form->isVisible());
            QVERIFY(f.form->TrayIcon->isVisible());
            QCOMPARE(f.form->TrayIcon->toolTip(), QStringLiteral("Zervo SMS"));
            QVERIFY(f.form->Timer1->isActive());
            f.form->Mnu_Goster->trigger();
            QVERIFY(f.form->isVisible());
            QVERIFY(!f.form->isMinimized());
            QVERIFY(!f.form->TrayIcon->isVisible());
        }
    }
};

QTEST_MAIN(TrayIconTest)
#include "tray_icon_test.moc"
