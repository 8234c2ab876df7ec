// Scheduled tasks: the due rule, the picker, adding, sorting, removing, the timer and the task file.
#include "main_window_fixture.h"

#include "messaging/date_time_picker.h"
#include "messaging/scheduled_tasks.h"
#include "platform/geometry.h"
#include "platform/graphical_button.h"
#include "platform/text_box.h"
#include "support/design_check.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

using namespace platform;
using namespace core;
using namespace messaging;

using Rows = QList<QStringList>;

// Qt needs this to carry the enum in a QVariant, which is how addColumn and QFETCH move the state
// column from dueRule_data to dueRule. It has to come before the first such use and at global
// scope.
Q_DECLARE_METATYPE(GorevDurumu)

namespace {
// The moment the fake clock shows after load(). The dates in the data tables are chosen around it:
// 10:00:00 on this day is already due, 10:00:01 is not.
const QDateTime Now(QDate(2027, 3, 10), QTime(10, 0, 0));
// Numbers as they are expected in the bulk-send rows and at the gateway: "0532 111 22 33" loses
// its spaces and its leading 0 and gets 0090 in front, giving 00905321112233.
const QString A = QStringLiteral("00905321112233");
const QString B = QStringLiteral("00905334445566");

// One call of add() as data. It stays an aggregate so that the tables can write {date, time,
// message} in a brace list.
struct Addition {
    QDate date;
    QTime time;
    QString message;
};
} // namespace
// Placed outside the unnamed namespace because the macro specializes a Qt template, which is only
// possible at global scope.
Q_DECLARE_METATYPE(Addition)

class ScheduledTasksTest : public QObject {
    Q_OBJECT

    // Loads the window with the timer stopped, so that the test decides when it ticks.
    static void load(MainWindowFixture& f) {
        // A failed check macro returns from the function it stands in, so here it leaves load()
        // and not the test that called it. The failure is recorded all the same.
        QVERIFY2(f.gw.isRunning(), qPrintable(f.gw.errorText()));
        // Set before Form_Load, so that the form already reads the fixed moment while it loads.
        f.clock.set(Now);
        QVERIFY(f.form->Form_Load());
        f.form->Timer1->stop();
        // Runs the event loop until the first credit query has been counted. Tests that later
        // expect the count to be still 1 rely on this one having happened here.
        QTRY_COMPARE(f.creditQueries(), 1);
    }

    // "Görevlere &Ekle" with the picker set to date and time and closed with "Tamam".
    static void add(MainWindowFixture& f, const QDate& date, const QTime& time, const QString& message,
                    const QString& recipients = QStringLiteral("05321112233")) {
        // Both boxes are filled before the click, because the task takes its message and
        // recipients from them.
        f.form->Txt_Msg->setText(message);
        f.form->Txt_GSMNo->setText(recipients);
        // Queued before the click, since the picker is handled while the click is still being
        // processed. The capture is by value, so the hook holds its own copies of the date and
        // time and not references to the caller's arguments.
        f.dialogs.modalHooks.push_back([=](QDialog* d) {
            auto* f4 = qobject_cast<Form4*>(d);
            QVERIFY(f4);
            f4->DTPicker1->setDate(date);
            f4->DTPicker2->setTime(time);
            QTest::mouseClick(f4->Command1, Qt::LeftButton);
        });
        // Returns only after the hook has closed the picker, so callers can look at the list on
        // the next line.
        QTest::mouseClick(f.form->Command4, Qt::LeftButton);
    }

    // Reads the list back as it stands. Grid rows count from 1 and the result from 0, so result[0]
    // is row 1; in each row the texts are date, time, message and recipients, at 0 to 3.
    static Rows tasks(const Form1& form) {
        Rows out;
        for (int r = 1; r <= form.vaSpread1->maxRows(); ++r)
            out.append(form.vaSpread1->rowTexts(r));
        return out;
    }

    // Writes straight into the grid, past the picker and the sorting. The rows keep the given
    // order, and texts that the picker could not produce, such as an empty time, can be put in.
    static void setTasks(MainWindowFixture& f, const Rows& rows) {
        f.form->vaSpread1->setMaxRows(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            f.form->vaSpread1->setRowTexts(r + 1, rows[r]);
    }

    // What a tick opened: each bulk-send window's rows, taken while it was open.
    struct Fired {
        // One hook call appends to both lists, so the same index in each belongs to the same
        // opened window.
        QList<Rows> windows;
        QStringList composeTexts;
    };
    // Queues the handling of one bulk-send window. The hook keeps a reference to fired, which
    // therefore has to live until the hook has run, while also is copied. The record is taken
    // before also runs, so a nested tick made there cannot change what was noted.
    static void expectBulkSend(MainWindowFixture& f, Fired& fired,
                               std::function<void(Form5*)> also = nullptr) {
        f.dialogs.modalHooks.push_back([&f, &fired, also](QDialog* d) {
            auto* f5 = qobject_cast<Form5*>(d);
            QVERIFY(f5);
            fired.windows.append(MainWindowFixture::rows(f5));
            // Read while the window is open: at this point the box holds the message of the task
            // that opened it, which gives the order of firing.
            fired.composeTexts.append(f.form->Txt_Msg->text());
            if (also) also(f5);
        });
    }

  private slots:
    // Qt Test runs a slot ending in _data first and then the slot of the same name once per row,
    // with the columns fetched by name. The other pairs in this class work the same way.
    void dueRule_data() {
        QTest::addColumn<QString>("tarih");
        QTest::addColumn<QString>("saat");
        QTest::addColumn<GorevDurumu>("state");
        // The clock reads 10.03.2027 10:00:00.
        QTest::newRow("today, before") << "10.03.2027"
                                       << "10:00:01" << GorevDurumu::Bekliyor;
        // The boundary counts as due: a task for 10:00:00 fires at 10:00:00 and not one second
        // later.
        QTest::newRow("today, at") << "10.03.2027"
                                   << "10:00:00" << GorevDurumu::Vakti;
        QTest::newRow("today, after") << "10.03.2027"
                                      << "09:59:59" << GorevDurumu::Vakti;
        QTest::newRow("today, midnight") << "10.03.2027"
                                         << "00:00:00" << GorevDurumu::Vakti;
        QTest::newRow("today, last second") << "10.03.2027"
                                            << "23:59:59" << GorevDurumu::Bekliyor;
        QTest::newRow("tomorrow, earlier hour") << "11.03.2027"
                                                << "09:00:00" << GorevDurumu::Bekliyor;
        QTest::newRow("next year") << "10.03.2028"
                                   << "09:00:00" << GorevDurumu::Bekliyor;
        // The date weighs more than the hour. 23:00 is later in the day than 10:00, yet the 9th is
        // past, so the task is due; comparing times alone would leave it waiting.
        QTest::newRow("yesterday, later hour: overdue") << "09.03.2027"
                                                        << "23:00:00" << GorevDurumu::Vakti;
        QTest::newRow("empty date") << ""
                                    << "09:00:00" << GorevDurumu::Gecersiz;
        QTest::newRow("empty time") << "10.03.2027"
                                    << "" << GorevDurumu::Gecersiz;
        // A well-formed text that names no real day is invalid; it must not roll over to 3 March
        // and count as overdue.
        QTest::newRow("no such day") << "31.02.2027"
                                     << "09:00:00" << GorevDurumu::Gecersiz;
        // Hours run from 0 to 23, so 24:00:00 is not taken as midnight of the next day.
        QTest::newRow("no such hour") << "10.03.2027"
                                      << "24:00:00" << GorevDurumu::Gecersiz;
        QTest::newRow("not a date") << "yarın"
                                    << "09:00:00" << GorevDurumu::Gecersiz;
        // The text is read as day, month, year: this is 3 October, a valid date ahead of the
        // clock, so the task waits and is not rejected.
        QTest::newRow("month and day swapped") << "03.10.2027"
                                               << "09:00:00" << GorevDurumu::Bekliyor;
    }
    void dueRule() {
        QFETCH(QString, tarih);
        QFETCH(QString, saat);
        QFETCH(GorevDurumu, state);
        // The current time is an argument, so the rule can be checked without a window or a fake
        // clock.
        QCOMPARE(gorevDurumu(tarih, saat, Now), state);
    }

    // The picker's texts: two-digit parts, 24 hours; empty unless "Tamam" closed it.
    void picker_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("tarih");
        QTest::addColumn<QString>("saat");
        QTest::newRow("Tamam, as opened") << "Tamam" << false << "10.03.2027"
                                          << "10:00:00";
        QTest::newRow("Tamam, changed") << "Tamam" << true << "05.01.2028"
                                        << "17:04:09";
        QTest::newRow("İptal after a change") << "İptal" << true << ""
                                              << "";
        QTest::newRow("Esc") << "Esc" << false << ""
                             << "";
    }
    void picker() {
        QFETCH(QString, press);
        QFETCH(bool, change);
        QFETCH(QString, tarih);
        QFETCH(QString, saat);
        // The 700 ms past the full second check that a fraction does not show: the picker must
        // still open at 10:00:00 and hand back that text.
        FakeClock clock(Now.addMSecs(700));
        ScriptedDialogs dialogs;
        QWidget owner;
        dialogs.modalHooks.push_back([&](QDialog* d) {
            auto* f4 = qobject_cast<Form4*>(d);
            QVERIFY(f4);
            QCOMPARE(f4->parentWidget(), &owner);
            // The dialog's own result texts start empty, so closing it by any way other than
            // "Tamam" has nothing to hand over.
            QVERIFY(f4->tarih.isEmpty() && f4->saat.isEmpty());
            QCOMPARE(f4->DTPicker1->date(), Now.date());
            QCOMPARE(f4->DTPicker2->time().toString("HH:mm:ss"), QStringLiteral("10:00:00"));
            if (change) {
                f4->DTPicker1->setDate(QDate(2028, 1, 5));
                f4->DTPicker2->setTime(QTime(17, 4, 9));
            }
            if (press == "Tamam") QTest::mouseClick(f4->Command1, Qt::LeftButton);
            if (press == "İptal") QTest::mouseClick(f4->Command2, Qt::LeftButton);
            if (press == "Esc") QTest::keyClick(f4, Qt::Key_Escape);
            // Checked inside the hook, while the dialog still exists: the click or key alone must
            // have closed it.
            QVERIFY(!f4->isVisible());
        });
        // Filled beforehand so that a cancelled picker is seen to clear both texts. Had they
        // started empty, the "İptal" and "Esc" rows would pass even if the call left them
        // untouched.
        QString t = QStringLiteral("old"), s = QStringLiteral("old");
        TarihSaat_Sec(&owner, t, s, dialogs, clock);
        QCOMPARE(dialogs.modals.size(), 1);
        QCOMPARE(t, tarih);
        QCOMPARE(s, saat);
    }

    // The four numbers are left, top, width and height in twips. DTPicker1, for example, starts at
    // 750 and is 1245 wide, so it ends at 1995, just before Label2 at 2010.
    void pickerPlaces_data() {
        design::addColumns();
        design::addRow("Label1", "Tarih :", {0, 90, 735, 315}, "8.25");
        design::addRow("DTPicker1", "", {750, 60, 1245, 315}, "8.25");
        design::addRow("Label2", "Saat :", {2010, 90, 735, 315}, "8.25");
        design::addRow("DTPicker2", "", {2760, 60, 1245, 315}, "8.25");
        design::addRow("Command1", "Tamam", {270, 480, 1725, 405}, "8.25");
        design::addRow("Command2", "İptal", {2070, 480, 1725, 405}, "8.25");
    }
    // Every control as designed, in a window without caption bar that draws its fixed single border.
    void pickerPlaces() {
        FakeClock clock;
        Form4 f4(clock);
        DESIGN_OK(design::mismatch(&f4));
        QCOMPARE(f4.size(), QSize(twips(4035), twips(900)));
        QVERIFY(!(f4.windowFlags() &
                  (Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
        // Draws the window into an image without opening it, so its frame can be checked pixel by
        // pixel.
        const QImage shot = f4.grab().toImage();
        const QColor border = f4.palette().color(QPalette::Shadow);
        const QColor face = f4.palette().color(QPalette::Window);
        // If the palette gave both roles the same colour, the pixel checks below could not tell
        // border from face.
        QVERIFY(border != face);
        // One point on each of the four sides, counting the corner (0, 0) for the left one.
        for (const QPoint p : {QPoint(0, 0), QPoint(f4.width() - 1, 10), QPoint(10, f4.height() - 1),
                               QPoint(f4.width() / 2, 0)})
            QCOMPARE(shot.pixelColor(p).rgb(), border.rgb());
        // One pixel in from the corner the face colour begins, so the border is exactly one pixel
        // wide.
        QCOMPARE(shot.pixelColor(1, 1).rgb(), face.rgb());
    }

    // The picker opens in the date; Tab goes from one picker to the other and on to the buttons (the arrow
    // keys move within a picker); Enter presses "Tamam" or "İptal" when it has the focus, and nothing else.
    void pickerKeyboard_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Tamam") << false;
        QTest::newRow("İptal") << true;
    }
    void pickerKeyboard() {
        QFETCH(bool, cancel);
        FakeClock clock;
        clock.set(QDateTime(QDate(2027, 3, 1), QTime(9, 30, 0)));
        ScriptedDialogs dialogs;
        QWidget owner;
        // The hook only notes what it saw, and the checks come after the picker has returned. An
        // empty string means no complaint; a text becomes the failure message.
        QString cycle, noButton;
        bool closed = false;
        dialogs.modalHooks.push_back([&](QDialog* d) {
            auto* f4 = qobject_cast<Form4*>(d);
            // Leaving early keeps closed at false, so the test then fails at the check after the
            // call instead of passing with nothing tried.
            if (!design::activate(f4)) return;
            cycle = design::tabCycle({f4->DTPicker1, f4->DTPicker2, f4->Command1, f4->Command2});
            // Return and the keypad's Enter are different keys in Qt, so each is tried, one in
            // each picker.
            QTest::keyClick(f4->DTPicker1, Qt::Key_Return);
            QTest::keyClick(f4->DTPicker2, Qt::Key_Enter, Qt::KeypadModifier);
            noButton = f4->isVisible() ? QString() : QStringLiteral("Enter in a picker closed the window");
            // Shift+Tab came back into the year; the arrow keys work within the picker.
            QTest::keyClick(f4->DTPicker1, Qt::Key_Up);
            QPushButton* b = cancel ? f4->Command2 : f4->Command1;
            // The button gets the focus before the key, because Enter is meant to press only the
            // button that has it.
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Return);
            closed = !f4->isVisible(); // the window lives on the picker's stack: look while it is there
        });
        QString tarih, saat;
        TarihSaat_Sec(&owner, tarih, saat, dialogs, clock);
        QVERIFY2(cycle.isEmpty(), qPrintable(cycle));
        QVERIFY2(noButton.isEmpty(), qPrintable(noButton));
        QCOMPARE(dialogs.modals.size(), 1);
        QVERIFY(closed);
        // The Up key pressed in the year turned 01.03.2027 into 01.03.2028. The time was not
        // touched and stays 09:30:00.
        QCOMPARE(tarih, cancel ? QString() : QStringLiteral("01.03.2028"));
        QCOMPARE(saat, cancel ? QString() : QStringLiteral("09:30:00"));
    }

    // Each addition stores the boxes' texts as they are, sorts, and opens the panel; a cancelled picker
    // changes nothing.
    void addTask_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Tamam") << false;
        QTest::newRow("İptal") << true;
    }
    void addTask() {
        QFETCH(bool, cancel);
        MainWindowFixture f;
        load(f);
        // Taken before the click, so the cancelled case can show that the panel did not open.
        const int closedHeight = f.form->height();
        // The line break here, and the leading space and the unusable recipient in the next box,
        // show that adding neither trims nor checks; recipients are dealt with when the task
        // fires.
        f.form->Txt_Msg->setText(QStringLiteral("Toplantı\nsaat 10'da"));
        f.form->Txt_GSMNo->setText(QStringLiteral(" 0532 111 22 33; yanlış"));
        f.dialogs.modalHooks.push_back([&](QDialog* d) {
            auto* f4 = qobject_cast<Form4*>(d);
            QVERIFY(f4);
            QCOMPARE(f4->parentWidget(), f.form.get());
            f4->DTPicker1->setDate(QDate(2027, 3, 11));
            f4->DTPicker2->setTime(QTime(8, 5, 0));
            QTest::mouseClick(cancel ? f4->Command2 : f4->Command1, Qt::LeftButton);
        });
        QTest::mouseClick(f.form->Command4, Qt::LeftButton);
        QCOMPARE(f.dialogs.modals.size(), 1);
        if (cancel) {
            QCOMPARE(f.form->vaSpread1->maxRows(), 0);
            // The tag holds the panel's state as text: "1" is closed and "2" is open.
            QCOMPARE(f.form->ImageImg->property("tag").toString(), QStringLiteral("1"));
            QCOMPARE(f.form->height(), closedHeight);
        } else {
            QCOMPARE(tasks(*f.form),
                     (Rows{{"11.03.2027", "08:05:00", "Toplantı\nsaat 10'da", " 0532 111 22 33; yanlış"}}));
            QCOMPARE(f.form->ImageImg->property("tag").toString(), QStringLiteral("2"));
            // The designed height does not count the menu bar, so its actual height is added to
            // the converted 6220 twips.
            QCOMPARE(f.form->height(), f.form->menuBar()->height() + twips(6220));
        }
        // The boxes keep their texts.
        QCOMPARE(f.form->Txt_GSMNo->text(), QStringLiteral(" 0532 111 22 33; yanlış"));
        QCOMPARE(f.form->Txt_Msg->text(), QStringLiteral("Toplantı\nsaat 10'da"));
    }

    // After every addition the earliest task is first; the tasks then fire in that order, one per closed
    // bulk-send window.
    void sortedAndFiredInOrder_data() {
        QTest::addColumn<QList<Addition>>("additions");
        QTest::addColumn<QStringList>("order");
        const QDate d(2027, 3, 10);
        QTest::newRow("latest first") << QList<Addition>{{d.addDays(2), QTime(10, 0), "c"},
                                                         {d.addDays(1), QTime(10, 0), "b"},
                                                         {d, QTime(11, 0), "a"}}
                                      << QStringList{"a", "b", "c"};
        // The two tasks at 9:30 differ only by five seconds: "y" at 9:30:00 must come before "z"
        // at 9:30:05, although "z" was added first.
        QTest::newRow("one day, by time, seconds count") << QList<Addition>{{d, QTime(15, 0, 0), "x"},
                                                                            {d, QTime(9, 30, 5), "z"},
                                                                            {d, QTime(9, 30, 0), "y"}}
                                                         << QStringList{"y", "z", "x"};
        // As texts "02.01.2028" would come before "15.12.2027".
        QTest::newRow("dates across a year") << QList<Addition>{{QDate(2028, 1, 2), QTime(9, 0), "yeni"},
                                                                {QDate(2027, 12, 15), QTime(9, 0), "eski"}}
                                             << QStringList{"eski", "yeni"};
        QTest::newRow("same moment keeps the order of addition")
            << QList<Addition>{{d, QTime(12, 0), "önce"},
                               {d, QTime(12, 0), "sonra"},
                               {d, QTime(11, 0), "ilk"}}
            << QStringList{"ilk", "önce", "sonra"};
    }
    void sortedAndFiredInOrder() {
        QFETCH(QList<Addition>, additions);
        QFETCH(QStringList, order);
        MainWindowFixture f;
        load(f);
        QList<Addition> added;
        for (const Addition& a : additions) {
            add(f, a.date, a.time, a.message);
            added.append(a);
            // A small model of the expected list, sorted again after each addition. The sort has
            // to be stable so that tasks for the same moment keep the order in which they were
            // added, as the last data row demands.
            std::stable_sort(added.begin(), added.end(), [](const Addition& x, const Addition& y) {
                return QDateTime(x.date, x.time) < QDateTime(y.date, y.time);
            });
            // The arguments are column, then row: column 3 is the message. In "latest first" this
            // cell reads "c", then "b", then "a" as the three tasks go in.
            QCOMPARE(f.form->vaSpread1->cellText(3, 1), added.first().message);
        }
        QStringList messages;
        for (const QStringList& r : tasks(*f.form))
            messages.append(r[2]);
        QCOMPARE(messages, order);

        Fired fired;
        for (int i = 0; i < order.size(); ++i) {
            const QStringList first = f.form->vaSpread1->rowTexts(1);
            // Moves the clock to exactly the first task's moment, which is just enough to make it
            // due.
            f.clock.set(QDateTime(gorevTarihiOku(first[0]).value(), gorevSaatiOku(first[1]).value()));
            expectBulkSend(f, fired);
            f.form->Timer1_Timer();
            // One tick removes one task, even if the next is due at the same moment. With three
            // tasks the counts go 2, 1, 0.
            QCOMPARE(f.form->vaSpread1->maxRows(), order.size() - i - 1);
        }
        QCOMPARE(fired.composeTexts, order);
    }

    // "Görev Sil" and Esc remove the active row; without one, or with no rows, nothing happens.
    void removeTask_data() {
        QTest::addColumn<bool>("esc");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("active");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("button, middle row") << false << 3 << 2 << QStringList{"1", "3"};
        QTest::newRow("Esc, first row") << true << 3 << 1 << QStringList{"2", "3"};
        QTest::newRow("button, last row") << false << 3 << 3 << QStringList{"1", "2"};
        QTest::newRow("no active row") << false << 3 << 0 << QStringList{"1", "2", "3"};
        QTest::newRow("empty list, Esc") << true << 0 << 0 << QStringList{};
    }
    void removeTask() {
        QFETCH(bool, esc);
        QFETCH(int, rows);
        QFETCH(int, active);
        QFETCH(QStringList, left);
        MainWindowFixture f;
        load(f);
        Rows r;
        // Builds days 11.03.2027, 12.03.2027 and so on, with the row's number as its message, so
        // the messages left over tell which row went.
        for (int i = 1; i <= rows; ++i)
            r.append({QStringLiteral("1%1.03.2027").arg(i), "10:00:00", QString::number(i), "0532"});
        setTasks(f, r);
        // Row 0 stands for no active row. The comparison after it also confirms that filling the
        // grid did not make a row active by itself.
        if (active) f.form->vaSpread1->setActiveCell(1, active);
        QCOMPARE(f.form->vaSpread1->activeRow(), active);
        if (esc) {
            // A widget gets the keyboard focus only in an active window, and activation arrives
            // through the event loop, so it is waited for.
            QTRY_VERIFY(f.form->isActiveWindow());
            // Esc is pressed in a text box and not in the list, so the removal must work wherever
            // the focus is.
            f.form->Txt_GSMNo->setFocus();
            QTest::keyClick(f.form->Txt_GSMNo, Qt::Key_Escape);
        } else {
            QTest::mouseClick(f.form->Command5, Qt::LeftButton);
        }
        QStringList messages;
        for (const QStringList& t : tasks(*f.form))
            messages.append(t[2]);
        QCOMPARE(messages, left);
        QCOMPARE(f.form->vaSpread1->maxRows(), int(left.size()));
    }

    // A tick looks at the first row only: a due one fills the boxes and opens the bulk-send window, then
    // leaves; one not yet due stays; one without date or time is dropped without a window.
    void tick_data() {
        QTest::addColumn<QString>("tarih");
        QTest::addColumn<QString>("saat");
        QTest::addColumn<bool>("fires");
        // Rows left of the two put in: 1 when the first was fired or dropped, 2 when it still
        // waits.
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("commandMode");
        QTest::newRow("due") << "10.03.2027"
                             << "09:59:00" << true << 1 << false;
        QTest::newRow("due, in command-line mode") << "10.03.2027"
                                                   << "10:00:00" << true << 1 << true;
        QTest::newRow("overdue from yesterday") << "09.03.2027"
                                                << "11:00:00" << true << 1 << false;
        QTest::newRow("not yet") << "10.03.2027"
                                 << "10:00:01" << false << 2 << false;
        QTest::newRow("another day") << "11.03.2027"
                                     << "09:00:00" << false << 2 << false;
        QTest::newRow("empty time") << "10.03.2027"
                                    << "" << false << 1 << false;
        QTest::newRow("empty date") << ""
                                    << "09:00:00" << false << 1 << false;
    }
    void tick() {
        QFETCH(QString, tarih);
        QFETCH(QString, saat);
        QFETCH(bool, fires);
        QFETCH(int, left);
        QFETCH(bool, commandMode);
        MainWindowFixture f;
        load(f);
        f.a.Komut_Modu = commandMode;
        f.form->Lbl_Sender->setText(QStringLiteral("Ali"));
        f.form->Txt_Msg->setText(QStringLiteral("yazılan"));
        f.form->Txt_GSMNo->setText(QStringLiteral("05449998877"));
        // The second row is due as well: only the first is looked at.
        setTasks(f, {{tarih, saat, "Görev", "0532 111 22 33;0533 444 55 66,12"},
                     {"10.03.2027", "08:00:00", "ikinci", "05321112233"}});
        Fired fired;
        // Queued for each data row, including those where no window may open. While the window is
        // open the send button must be disabled; after it closes the button must be usable again.
        expectBulkSend(f, fired, [&](Form5*) { QVERIFY(!f.form->Command2->isEnabled()); });
        f.form->Timer1_Timer();
        if (fires) {
            // The two usable numbers become rows in their given order, and the trailing "12"
            // yields none. The message gets the signature appended: "Görev" with sender "Ali" is
            // "Görev - Ali".
            QCOMPARE(fired.windows, (QList<Rows>{{{A, "Görev - Ali", "0"}, {B, "Görev - Ali", "0"}}}));
            QCOMPARE(f.form->Txt_GSMNo->text(), QStringLiteral("0532 111 22 33;0533 444 55 66,12"));
            QCOMPARE(f.form->Txt_Msg->text(), QStringLiteral("Görev"));
            // " - Ali" takes 6 characters and "Görev" 5, so the label shows 450 - 6 - 5 = 439.
            QCOMPARE(f.form->Lbl_Msg->text(), QString::number(450 - 6 - 5));
            QVERIFY(f.form->Command2->isEnabled());
        } else {
            // The unused hook is dropped, and the empty list of modals proves that no window was
            // opened. The typed text must then be untouched as well.
            f.dialogs.modalHooks.clear();
            QVERIFY(f.dialogs.modals.isEmpty());
            QCOMPARE(f.form->Txt_Msg->text(), QStringLiteral("yazılan"));
        }
        QCOMPARE(f.form->vaSpread1->maxRows(), left);
        QCOMPARE(f.form->vaSpread1->cellText(3, 1), left == 2 ? QStringLiteral("Görev") : "ikinci");
        // Nothing follows a task's window: no credit query, no end of a command-line start.
        QTest::qWait(50);
        // Still the one query from load(); the short wait before gave queued work the chance to
        // run.
        QCOMPARE(f.creditQueries(), 1);
        QCOMPARE(f.ended->count(), 0);
    }

    // The bulk-send window is never filled twice: a due task waits while it is open, whoever opened it,
    // and the task whose window it is stays first until that window closes.
    void dueTaskWaitsForOpenBulkSend() {
        MainWindowFixture f;
        load(f);
        // Both tasks are past due at 10:00, so only the open window can hold them back.
        setTasks(f, {{"10.03.2027", "09:00:00", "birinci", "05321112233"},
                     {"10.03.2027", "09:30:00", "ikinci", "05334445566"}});
        f.form->Txt_Msg->setText(QStringLiteral("elle"));
        f.form->Txt_GSMNo->setText(QStringLiteral("05449998877"));

        // Opened by the send button.
        int nested = 0;
        // The inner hook is a trap: had the tick opened a second window, nested would have been
        // raised. It stays in the queue when all goes well and is cleared below, or it would serve
        // the next window in place of the intended hook.
        f.dialogs.modalHooks.push_back([&](QDialog*) {
            f.dialogs.modalHooks.push_back([&](QDialog*) { ++nested; });
            f.form->Timer1_Timer();
            QCOMPARE(f.form->vaSpread1->maxRows(), 2);
            QCOMPARE(f.form->Txt_Msg->text(), QStringLiteral("elle"));
        });
        QTest::mouseClick(f.form->Command2, Qt::LeftButton);
        QCOMPARE(f.dialogs.modals.size(), 1);
        QCOMPARE(nested, 0);
        f.dialogs.modalHooks.clear();
        QCOMPARE(f.form->vaSpread1->maxRows(), 2);

        // Shown by another window (the wizard fills and shows it itself).
        f.form->bulkSendWindow()->show();
        // Here the window is shown without going through the dialogs object, so the tick has to
        // notice the open window itself. The count stays at the 1 from the send button.
        f.form->Timer1_Timer();
        QCOMPARE(f.dialogs.modals.size(), 1);
        // Hidden again, because an open window would keep the next tick from firing the first
        // task.
        f.form->bulkSendWindow()->hide();

        // Opened by the first task: a tick meanwhile fires nothing, and only that task leaves.
        Fired fired;
        // Two modals by now: the one from the send button and the one this task opened. Both rows
        // are still in the list, since the firing task is removed only once its window has closed.
        expectBulkSend(f, fired, [&](Form5*) {
            f.form->Timer1_Timer();
            QCOMPARE(f.dialogs.modals.size(), 2);
            QCOMPARE(f.form->vaSpread1->maxRows(), 2);
        });
        f.form->Timer1_Timer();
        QCOMPARE(fired.composeTexts, QStringList{"birinci"});
        // Only the first row left: the nested tick neither fired nor removed "ikinci", which goes
        // with the next tick.
        QCOMPARE(tasks(*f.form), (Rows{{"10.03.2027", "09:30:00", "ikinci", "05334445566"}}));
        expectBulkSend(f, fired);
        f.form->Timer1_Timer();
        QCOMPARE(fired.composeTexts, (QStringList{"birinci", "ikinci"}));
        QCOMPARE(f.form->vaSpread1->maxRows(), 0);
    }

    // The timer itself drives it; the task is sent with the signature in force when it fires.
    void timerSendsTask() {
        MainWindowFixture f;
        load(f);
        f.form->Lbl_Sender->setText(QStringLiteral("Ali"));
        add(f, Now.date(), QTime(10, 0, 30), QStringLiteral("Toplanti yarin"), QStringLiteral("05321112233"));
        // Changed after the task was added, so the sent text tells which signature was used:
        // "Veli" is expected, not "Ali".
        f.form->Lbl_Sender->setText(QStringLiteral("Veli"));
        // With the box empty, the text that is sent can only come from the stored task.
        f.form->Txt_Msg->clear();
        QCOMPARE(f.dialogs.modals.size(), 1); // the picker
        f.form->Timer1->start();
        // Real time passes while the fake clock stands still at 10:00:00, so the running timer
        // finds the task not yet due and the picker remains the only window opened.
        QTest::qWait(1200);
        QCOMPARE(f.dialogs.modals.size(), 1);
        f.dialogs.modalHooks.push_back([&](QDialog* d) {
            auto* f5 = qobject_cast<Form5*>(d);
            QVERIFY(f5);
            QTest::mouseClick(f5->Command2, Qt::LeftButton);
        });
        // Brings the clock to 10:00:30, exactly the task's time. The wait that follows is for the
        // real timer to notice it.
        f.clock.advance(30);
        QTRY_COMPARE(f.dialogs.modals.size(), 2);
        QCOMPARE(f.dialogs.modals.last(), f.form->bulkSendWindow());
        // Waited for, because the row leaves only after the window has closed, later than the
        // moment it was counted.
        QTRY_COMPARE(f.form->vaSpread1->maxRows(), 0);
        QCOMPARE(f.gw.messages().size(), 1);
        QCOMPARE(f.gw.messages().first().number, A);
        QCOMPARE(f.gw.messages().first().text, QStringLiteral("Toplanti yarin - Veli"));
        // More real time with the timer still running: the task must not fire a second time.
        QTest::qWait(1200);
        QCOMPARE(f.dialogs.modals.size(), 2);
        QCOMPARE(f.creditQueries(), 1);
    }

    // Opening and closing the panel by its switch, twice, gives back the same heights.
    void panelSwitch() {
        MainWindowFixture f;
        load(f);
        // The heights differ by 6220 - 4500 = 1720 twips, the same as the frame's growth from 345
        // to 2065: the window grows by what the panel gains.
        const int closed = f.form->menuBar()->height() + twips(4500);
        const int open = f.form->menuBar()->height() + twips(6220);
        const QImage icoClosed = f.form->ImageIco[0]->pixmap().toImage();
        const QImage icoOpen = f.form->ImageIco[1]->pixmap().toImage();
        // If both pictures were equal, the comparisons in the loop could not tell which one the
        // switch shows. ImageIco only stores them and stays hidden.
        QVERIFY(icoClosed != icoOpen);
        QVERIFY(!f.form->ImageIco[0]->isVisible() && !f.form->ImageIco[1]->isVisible());
        // The second pass shows that the heights do not drift when the panel is opened and closed
        // repeatedly.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(f.form->height(), closed);
            QCOMPARE(f.form->ImageImg->toolTip(), QStringLiteral("Tanımlanmış Görevleri Aç"));
            QCOMPARE(f.form->ImageImg->pixmap().toImage(), icoClosed);
            QTest::mouseClick(f.form->ImageImg, Qt::LeftButton);
            QCOMPARE(f.form->ImageImg->property("tag").toString(), QStringLiteral("2"));
            QCOMPARE(f.form->FrameGorevler->height(), twips(2065));
            QCOMPARE(f.form->height(), open);
            QCOMPARE(f.form->ImageImg->toolTip(), QStringLiteral("Tanımlanmış Görevleri Kapat"));
            QCOMPARE(f.form->ImageImg->pixmap().toImage(), icoOpen);
            QVERIFY(f.form->vaSpread1->isVisible() && f.form->Command5->isVisible());
            QTest::mouseClick(f.form->ImageImg, Qt::LeftButton);
            QCOMPARE(f.form->ImageImg->property("tag").toString(), QStringLiteral("1"));
            QCOMPARE(f.form->FrameGorevler->height(), twips(345));
        }
    }

    // The list saved at the unload comes back in its order at the next start, texts whole; a task whose
    // time passed meanwhile fires at the first tick after the first activation.
    void taskFileRoundTrip() {
        MainWindowFixture f;
        load(f);
        // Long enough to show that neither the grid nor the task file cuts a message short.
        const QString longText(300, QLatin1Char('u'));
        // The tab, the backslash and, in the next task, the line break are characters a text file
        // may treat specially; they must come back unchanged.
        add(f, Now.date().addDays(1), QTime(9, 0), QStringLiteral("yarın\tsekmeli\\ters"));
        add(f, Now.date(), QTime(10, 30), QStringLiteral("Satır 1\nSatır 2"), QStringLiteral("0532;0533"));
        add(f, Now.date().addDays(2), QTime(8, 0), longText, QString());
        // Sorted by now: "Satır 1" at 10:30 today is first, though it was added second, then
        // tomorrow's task, then the long text with empty recipients.
        const Rows saved = tasks(*f.form);
        QCOMPARE(saved.size(), 3);
        QCOMPARE(saved[2][2], longText);
        // Closing through this button is what unloads the form and writes the list, so it has to
        // come before the second form is created.
        QTest::mouseClick(f.form->Command1, Qt::LeftButton);
        QCOMPARE(f.ended->count(), 1);

        // A new form on the same application state, clock and dialogs stands for the next start.
        // It is constructed before the old one is destroyed by the assignment.
        f.form = std::make_unique<Form1>(f.a, f.guard, f.dialogs, f.clock);
        // The clock now reads 11:00, so the 10:30 task is overdue, while the other two are on
        // later days and must stay.
        f.clock.set(Now.addSecs(3600));
        QVERIFY(f.form->Form_Load());
        f.form->Timer1->stop();
        QCOMPARE(tasks(*f.form), saved);
        // The panel starts closed even though tasks were loaded; only adding one opens it.
        QCOMPARE(f.form->ImageImg->property("tag").toString(), QStringLiteral("1"));
        // Nothing fires before the first activation has set the signature.
        f.form->Timer1_Timer();
        QCOMPARE(tasks(*f.form), saved);
        // The count runs on across both forms, so 2 is the new form's first query. Once it has
        // come, the same tick that did nothing above may fire.
        QTRY_COMPARE(f.creditQueries(), 2);
        Fired fired;
        expectBulkSend(f, fired);
        f.form->Timer1_Timer();
        QCOMPARE(fired.composeTexts, QStringList{"Satır 1\nSatır 2"});
        // Just the overdue task has gone; the rest keeps its order and texts.
        QCOMPARE(tasks(*f.form), saved.mid(1));
    }
};

// Supplies main() with an application object and runs the private slots. The .moc include after it
// is needed because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(ScheduledTasksTest)
#include "scheduled_tasks_test.moc"
