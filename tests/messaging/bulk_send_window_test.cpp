// Form5: its window, its filling, and the send in packets through SMS_Process to the gateway simulator.
#include "messaging/bulk_send_window.h"

#include "core/ayarlar.h"
#include "core/module1.h"
#include "demo_account.h"
#include "messaging/gateway_client.h"
#include "platform/geometry.h"
#include "platform/grid.h"
#include "platform/http_client.h"
#include "support/design_check.h"
#include "support/gateway_process.h"
#include "support/scripted_dialogs.h"
#include "support/status_panel_stub.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace platform;
using namespace core;
using namespace messaging;

namespace {

// The tests drive Form5 through its list, buttons and labels and check both ends of a send: the
// arguments of each SMS_Process call and the messages the simulator took. Rig joins the two: a
// press on Command2 reaches its callback, which records the call and then hands it to the real
// SmsProcessor. The marks in column 3 carry the state from one press to the next, so a second
// press sends what the first left. Tests of the layout and the filling build the form alone, with
// an empty callback.
const QString Sep(PaketAyiraci);
const QString Done = QStringLiteral("Mesajlarınız Gönderildi.");
const QString Failed = QStringLiteral("İşaretsiz mesajlarınız gönderilemedi.\r\nLütfen tekrar deneyiniz.");

// Row 7 gives 00905320000007: the padding to seven digits keeps the numbers at one length and lets
// a message be traced back to its row.
QString number(int row) {
    return QStringLiteral("0090532%1").arg(row, 7, 10, QLatin1Char('0'));
}

// The window with the real SMS_Process behind it; each call is recorded with what the window showed then.
struct Rig {
    struct Call {
        QStringList numbers, texts;
        bool multiple = false;
        QString counter; // the sent counter when the packet went out
        // True if either button was enabled, so false shows that both were off.
        bool buttonsEnabled = true;
    };

    // The order of the members counts: sms and form are built from those above them, and
    // destruction runs in reverse, so the form goes before the things its callback uses.
    GatewayProcess gateway;
    Ayarlar ayarlar;
    HttpClient http;
    ScriptedDialogs dialogs;
    StatusPanelStub panel;
    SmsProcessor sms{ayarlar, http, dialogs, panel};
    QList<Call> calls;
    std::function<void()> duringCall;
    // The callback holds this, so a Rig has to stay where it was built.
    Form5 form{ayarlar, dialogs, [this](const QString& gsm, const QString& mesaj, bool msg, bool multiple) {
                   calls.append({gsm.split(Sep), mesaj.split(Sep), multiple,
                                 form.lblGonderilenMesajAdedi->text(),
                                 form.Command1->isEnabled() || form.Command2->isEnabled()});
                   // The hook runs after the call is recorded and before the packet goes out, so a
                   // test can act on the window in the middle of a press.
                   if (duringCall) duringCall();
                   return sms.SMS_Process(gsm, mesaj, msg, multiple);
               }};

    // The body runs after sms and form are built, so the account, address and packet size set here
    // take effect only if they are read at the send and not at construction.
    explicit Rig(int packetSize, const QStringList& options = {}) : gateway(options) {
        ayarlar.SMS_Kullanici = QString::fromUtf8(gateway::gateway_demo::User);
        ayarlar.SMS_Sifre = QString::fromUtf8(gateway::gateway_demo::Password);
        ayarlar.WSAdresi = gateway.serviceUrl();
        ayarlar.Paket_Miktari = packetSize;
    }
    // Empties the list first, so that a second fill replaces the first and row r holds number(r).
    // With multiple each row has its own text, otherwise all share one.
    void fill(int rows, bool multiple = false) {
        form.eMultiple = multiple;
        form.Listeyi_Bosalt();
        for (int r = 1; r <= rows; ++r)
            form.Satir_Ekle(number(r),
                            multiple ? QStringLiteral("Mesaj %1").arg(r) : QStringLiteral("Duyuru"));
    }
    void press() { QTest::mouseClick(form.Command2, Qt::LeftButton); }
    // The column comes first and the row second. "1" marks a row as sent, "0" as not sent.
    QString mark(int row) const { return form.vaSpread1->cellText(3, row); }
    // Splitting an empty text gives one empty piece, so a call without numbers would count as a
    // packet of 1 and not go unnoticed.
    QList<int> packetSizes() const {
        QList<int> sizes;
        for (const Call& c : calls)
            sizes.append(int(c.numbers.size()));
        return sizes;
    }
};

} // namespace

class BulkSendWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void window_data();
    void window();
    void keyboard();
    void gridDesign();
    void filling();
    void packets_data();
    void packets();
    void allMarked();
    void failedPacket_data();
    void failedPacket();
    void misbehavingGateway_data();
    void misbehavingGateway();
    void ownTextsPerPacket();
    void turkishLettersFoldedOnlyInRequest();
    void closeDiscardsList();
};

// Each row names one control, and window() builds a new form for each of them.
void BulkSendWindowTest::window_data() {
    design::addColumns();
    const QString b = QStringLiteral("8.25 b");
    design::addRow("Label1", " Toplam Mesaj Adedi : ", {90, 60, 2415, 285}, b);
    design::addRow("lblMesajAdedi", "", {2490, 60, 1875, 285}, b);
    design::addRow("Label2", " Gönderilen Mesaj Adedi : ", {90, 360, 2415, 285}, b);
    design::addRow("lblGonderilenMesajAdedi", "", {2490, 360, 1875, 285}, b);
    design::addRow("vaSpread1", "", {30, 690, 12105, 4425}, "8.25");
    design::addRow("Command2", "SMS &Gönder", {60, 5190, 1335, 690}, b);
    design::addRow("Command1", "Çı&kış", {10800, 5220, 1335, 690}, b);
}

void BulkSendWindowTest::window() {
    QFETCH(QString, name);
    Ayarlar a;
    ScriptedDialogs d;
    Form5 form(a, d, {});
    QCOMPARE(form.objectName(), QStringLiteral("Form5"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Toplu Mesaj Gönder"));
    QCOMPARE(form.size(), QSize(twips(12210), twips(6000)));
    DESIGN_OK(design::mismatch(&form));

    auto* w = form.findChild<QWidget*>(name);
    QVERIFY(w);
    // The kind of control decides what is checked: colours, alignment and frame for the four
    // labels, an icon for the two buttons. vaSpread1 is neither, so it gets only the checks above.
    if (auto* l = qobject_cast<QLabel*>(w)) {
        QCOMPARE(l->palette().color(QPalette::Window), QColor(0xFD, 0xFD, 0xEA));
        const bool blue = name == QLatin1String("Label2") || name == QLatin1String("lblGonderilenMesajAdedi");
        QCOMPARE(l->palette().color(QPalette::WindowText), blue ? QColor(0, 0, 0xC0) : QColor(Qt::black));
        // The comparison is case-sensitive: Label1 and Label2 must be right-aligned, while
        // lblMesajAdedi and lblGonderilenMesajAdedi must not be.
        QCOMPARE(bool(l->alignment() & Qt::AlignRight), name.startsWith(QLatin1String("Label")));
        QVERIFY(l->frameShape() != QFrame::NoFrame);
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) QVERIFY(!b->icon().isNull());
}

// The window opens with the focus in the list; Tab goes round the list and the two buttons, Enter presses
// the button that has the focus and nothing else: Enter in the list sends nothing, however the window came
// up.
void BulkSendWindowTest::keyboard() {
    Rig rig(100);
    rig.fill(3);
    QString cycle, pressed, none;
    // Starts at -1, so that a hook that returned early fails the comparison with 0 below instead
    // of passing unseen.
    int callsAfterListEnter = -1;
    QString focusAfterSend;
    rig.dialogs.modalHooks.push_back([&](QDialog* d) {
        auto* form = qobject_cast<Form5*>(d);
        if (!design::activate(form)) return;
        if (QApplication::focusWidget() != form->vaSpread1) return;
        form->vaSpread1->setActiveCell(1, 2);
        QTest::keyClick(form->vaSpread1, Qt::Key_Return);
        QTest::keyClick(form->vaSpread1, Qt::Key_Enter, Qt::KeypadModifier);
        // Taken before the button is used, so it counts only what the two Enter keys in the list
        // caused.
        callsAfterListEnter = int(rig.calls.size());
        cycle = design::tabCycle({form->vaSpread1, form->Command2, form->Command1});
        // Enter on "SMS &Gönder" sends; the focus is back on it when the final message has closed.
        form->Command2->setFocus();
        QTest::keyClick(form->Command2, Qt::Key_Return);
        focusAfterSend = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClick(form->Command1, Qt::Key_Enter, Qt::KeypadModifier);
    });
    rig.dialogs.showModal(&rig.form);
    QCOMPARE(callsAfterListEnter, 0);
    QVERIFY2(cycle.isEmpty(), qPrintable(cycle));
    // Three rows fit in one packet of 100, so the Enter on Command2 accounts for this single call.
    QCOMPARE(rig.calls.size(), 1);
    QCOMPARE(rig.dialogs.boxes.size(), 1); // only the send's own message
    QCOMPARE(focusAfterSend, QStringLiteral("Command2"));
    QVERIFY(!rig.form.isVisible()); // Enter on "Çı&kış" closed it
}

void BulkSendWindowTest::gridDesign() {
    Ayarlar a;
    ScriptedDialogs d;
    Form5 form(a, d, {});
    Grid* g = form.vaSpread1;
    QCOMPARE(g->maxCols(), 3);
    QCOMPARE(g->maxRows(), 500);
    // Row 0 holds the headings; the list's own rows start at 1.
    QCOMPARE(g->rowTexts(0), (QStringList{"GSM No", "Mesaj", "Sonuç"}));
    QCOMPARE(g->colWidth(1), 11.37);
    QCOMPARE(g->colWidth(2), 77.0);
    QCOMPARE(g->colWidth(3), 4.87);
    QCOMPARE(g->columnType(3), Grid::CellType::CheckBox);
    QCOMPARE(g->columnMaxLength(1), 60);
    // This limit does not cut what Satir_Ekle puts in: filling() adds 600 characters to the same
    // column and reads them all back.
    QCOMPARE(g->columnMaxLength(2), 450);
    QVERIFY(g->isReadOnly());

    // No tick by hand.
    form.Listeyi_Bosalt();
    form.Satir_Ekle(number(1), QStringLiteral("x"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The model index takes the row first, so (1, 3) is the tick of row 1, while setActiveCell and
    // cellText take the column first. The rectangle is read after the window is exposed, when the
    // grid has been laid out.
    const QRect cell = g->visualRect(g->model()->index(1, 3));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    g->setActiveCell(3, 1);
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(g->cellText(3, 1), QStringLiteral("0"));
}

void BulkSendWindowTest::filling() {
    Ayarlar a;
    ScriptedDialogs d;
    Form5 form(a, d, {});
    form.Listeyi_Bosalt();
    const QString longText(600, QLatin1Char('m'));
    form.Satir_Ekle(number(1), QStringLiteral("Şükrü"));
    form.Satir_Ekle(number(2), longText);
    // Listeyi_Bosalt has dropped the 500 rows of the design, so the count is that of the added
    // rows alone.
    QCOMPARE(form.vaSpread1->maxRows(), 2);
    // Satir_Ekle leaves the current row on the one it added last.
    QCOMPARE(form.vaSpread1->row(), 2);
    QCOMPARE(form.vaSpread1->rowTexts(1), (QStringList{number(1), "Şükrü", "0"}));
    QCOMPARE(form.vaSpread1->cellText(2, 2), longText); // a filler's long text is kept whole
    form.show();
    // The total is shown with a leading blank. The sent counter is still empty here and turns to "
    // 0" only when a press begins.
    QCOMPARE(form.lblMesajAdedi->text(), QStringLiteral(" 2"));
    QCOMPARE(form.lblGonderilenMesajAdedi->text(), QString());
}

void BulkSendWindowTest::packets_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("packetSize");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QStringList>("counters"); // after each packet
    // The counter grows by packet, 100 and then 200, and the last packet takes the 50 rows that
    // remain.
    QTest::newRow("250 by 100") << 250 << 100 << QList<int>{100, 100, 50}
                                << QStringList{" 100", " 200", " 250"};
    QTest::newRow("200 by 100") << 200 << 100 << QList<int>{100, 100} << QStringList{" 100", " 200"};
    // A packet size of 0 or less means no division: 120 rows go out as one packet of 120.
    QTest::newRow("packet size 0") << 120 << 0 << QList<int>{120} << QStringList{" 120"};
    QTest::newRow("packet size below 0") << 30 << -5 << QList<int>{30} << QStringList{" 30"};
    QTest::newRow("one by one") << 3 << 1 << QList<int>{1, 1, 1} << QStringList{" 1", " 2", " 3"};
    // Without a packet there is no counter to list; packets() then expects the " 0" that the press
    // itself sets.
    QTest::newRow("empty list") << 0 << 100 << QList<int>{} << QStringList{};
}

void BulkSendWindowTest::packets() {
    QFETCH(int, rows);
    QFETCH(int, packetSize);
    QFETCH(QList<int>, sizes);
    QFETCH(QStringList, counters);
    Rig rig(packetSize);
    QVERIFY2(rig.gateway.isRunning(), qPrintable(rig.gateway.errorText()));
    rig.fill(rows);
    rig.form.show();
    QCOMPARE(rig.form.lblMesajAdedi->text(), QStringLiteral(" %1").arg(rows));
    rig.press();

    QCOMPARE(rig.packetSizes(), sizes);
    QCOMPARE(rig.gateway.requests().size(), sizes.size());
    QStringList seen;
    // A call records the counter before its own packet, so call i shows the state after i packets.
    // Call 0 is left out and the label supplies the last value: for 250 rows by 100, calls 1 and 2
    // give " 100" and " 200" and the label " 250".
    for (qsizetype i = 1; i < rig.calls.size(); ++i)
        seen.append(rig.calls[i].counter);
    seen.append(rig.form.lblGonderilenMesajAdedi->text());
    QCOMPARE(seen, counters.isEmpty() ? QStringList{" 0"} : counters);
    for (const auto& c : rig.calls) {
        QVERIFY(!c.multiple);
        QVERIFY(!c.buttonsEnabled);
    }
    if (!rig.calls.isEmpty()) QCOMPARE(rig.calls[0].counter, QStringLiteral(" 0"));

    const auto messages = rig.gateway.messages();
    QCOMPARE(messages.size(), rows);
    for (int r = 1; r <= rows; ++r) {
        // The messages count from 0 and the rows from 1. Comparing them pairwise also proves that
        // the list's order is kept across packets.
        QCOMPARE(messages[r - 1].number, number(r));
        // One text for all rows goes out as DISTRIBUTED; ownTextsPerPacket() covers MULTIPLE.
        QCOMPARE(messages[r - 1].method, QStringLiteral("DISTRIBUTED"));
        QCOMPARE(messages[r - 1].text, QStringLiteral("Duyuru"));
        QCOMPARE(rig.mark(r), QStringLiteral("1"));
    }
    // There is one message for the whole press, however many packets it had, and an empty list
    // gets it too.
    QCOMPARE(rig.dialogs.boxes.size(), 1);
    QCOMPARE(rig.dialogs.boxes[0].text, Done);
    QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("UYARI"));
    QCOMPARE(rig.dialogs.boxes[0].icon, DialogService::Icon::Information);
    QVERIFY(rig.form.Command1->isEnabled() && rig.form.Command2->isEnabled());
    // With no rows SMS_Process is not called, so the panel is checked only after a real send.
    if (rows > 0) QCOMPARE(rig.panel.statusText(), QStringLiteral("Mesaj Gönderildi."));
}

void BulkSendWindowTest::allMarked() {
    Rig rig(100);
    rig.fill(5);
    // The form looks only at the mark in column 3: rows ticked by the test count as sent, just
    // like those ticked by a press.
    for (int r = 1; r <= 5; ++r)
        rig.form.vaSpread1->setCellText(3, r, QStringLiteral("1"));
    rig.form.show();
    rig.press();
    QVERIFY(rig.calls.isEmpty());
    QVERIFY(rig.gateway.requests().isEmpty());
    // The counter moves only when a packet goes out, so five marked rows leave it at the starting
    // 0.
    QCOMPARE(rig.form.lblGonderilenMesajAdedi->text(), QStringLiteral(" 0"));
    QCOMPARE(rig.dialogs.boxes.size(), 1);
    QCOMPARE(rig.dialogs.boxes[0].text, Done);
}

// A refused packet stops the press; a second press sends the rest, its first range starting at row 1.
void BulkSendWindowTest::failedPacket_data() {
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("ticked");                 // rows ticked after the first press
    QTest::addColumn<QStringList>("secondCounters"); // after each packet of the second press
    QTest::addColumn<QList<int>>("secondSizes");
    // The first press ticked 100 rows and left 150, which go as 100 and 50. The counter shows the
    // row a packet reached, earlier ticks included: after rows 101 to 200 it reads " 200", not "
    // 100".
    QTest::newRow("second packet") << 2 << 100 << QStringList{" 200", " 250"} << QList<int>{100, 50};
    // Nothing was ticked, so the second press is a full send of 250 rows.
    QTest::newRow("first packet") << 1 << 0 << QStringList{" 100", " 200", " 250"}
                                  << QList<int>{100, 100, 50};
}

void BulkSendWindowTest::failedPacket() {
    QFETCH(int, failing);
    QFETCH(int, ticked);
    QFETCH(QStringList, secondCounters);
    QFETCH(QList<int>, secondSizes);
    // The simulator refuses just the packet with this number. Those of the second press come later
    // and are taken.
    Rig rig(100, {QStringLiteral("--fail-packet"), QString::number(failing)});
    QVERIFY2(rig.gateway.isRunning(), qPrintable(rig.gateway.errorText()));
    rig.fill(250);
    rig.form.show();
    rig.press();

    // The press stops at the refused packet, so the number of calls equals the number of the
    // failing one.
    QCOMPARE(rig.calls.size(), failing);
    QCOMPARE(rig.form.lblGonderilenMesajAdedi->text(), QStringLiteral(" %1").arg(ticked));
    // Both the rows of the refused packet and those never tried stay at "0", which is what the
    // second press goes by.
    for (int r = 1; r <= 250; ++r)
        QCOMPARE(rig.mark(r), r <= ticked ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(rig.dialogs.boxes.size(), 1);
    QCOMPARE(rig.dialogs.boxes[0].text, Failed);
    QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("UYARI"));
    QCOMPARE(rig.dialogs.boxes[0].icon, DialogService::Icon::Information);
    // This is the text for a packet the gateway refuses; a broken transfer leaves another one, as
    // misbehavingGateway() checks.
    QCOMPARE(rig.panel.statusText(), QStringLiteral("Oparatör (SMS sunucu) bağlantısı sağlanamadı."));
    QVERIFY(rig.form.Command1->isEnabled() && rig.form.Command2->isEnabled());

    // With the calls cleared, index 0 is the first call of the second press. The message boxes are
    // kept, so the next one is at index 1.
    rig.calls.clear();
    rig.press();
    QCOMPARE(rig.packetSizes(), secondSizes);
    QCOMPARE(rig.calls[0].counter, QStringLiteral(" 0"));
    // The first unsent row leads the packet: row 101 after 100 ticks, row 1 after none.
    QCOMPARE(rig.calls[0].numbers.front(), number(ticked + 1));
    QStringList seen;
    for (qsizetype i = 1; i < rig.calls.size(); ++i)
        seen.append(rig.calls[i].counter);
    seen.append(rig.form.lblGonderilenMesajAdedi->text());
    QCOMPARE(seen, secondCounters);
    for (int r = 1; r <= 250; ++r)
        QCOMPARE(rig.mark(r), QStringLiteral("1"));
    QCOMPARE(rig.dialogs.boxes.size(), 2);
    QCOMPARE(rig.dialogs.boxes[1].text, Done);

    const auto messages = rig.gateway.messages();
    // Over both presses each row arrived exactly once, so the refused packet left no messages
    // behind.
    QCOMPARE(messages.size(), 250);
    for (int r = 1; r <= 250; ++r)
        QCOMPARE(messages[r - 1].number, number(r));
}

// A gateway that hangs up before its answer, redirects, answers without end or trickles: the packet
// fails like any broken transfer, is sent once only, and stays unsent for the next press.
void BulkSendWindowTest::misbehavingGateway_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("ticked");    // rows marked sent
    QTest::addColumn<int>("delivered"); // messages the gateway took
    QTest::addColumn<int>("requests");
    // The gateway took both packets, 200 messages, but the reply to the second was lost. Only a
    // received reply ticks rows, so 100 are marked.
    QTest::newRow("closed before the second reply")
        << QStringList{"--misbehave", "close", "--misbehave-request", "2"} << 100 << 200 << 2;
    // One request and no message: the redirect is treated as a failure and not followed.
    QTest::newRow("redirect") << QStringList{"--misbehave", "redirect"} << 0 << 0 << 1;
    QTest::newRow("see other") << QStringList{"--misbehave", "redirect", "--redirect-status", "303"} << 0 << 0
                               << 1;
    QTest::newRow("endless") << QStringList{"--misbehave", "endless"} << 0 << 0 << 1;
    QTest::newRow("trickle on the second")
        << QStringList{"--misbehave", "trickle", "--trickle-ms", "400", "--misbehave-request", "2"} << 100
        << 200 << 2;
}

void BulkSendWindowTest::misbehavingGateway() {
    QFETCH(QStringList, options);
    QFETCH(int, ticked);
    QFETCH(int, delivered);
    QFETCH(int, requests);
    Rig rig(100, options);
    QVERIFY2(rig.gateway.isRunning(), qPrintable(rig.gateway.errorText()));
    // A short limit, so that replies that never finish end the packet soon. A trickling reply
    // keeps arriving, so a wait for silence alone would not end it.
    rig.http.setDeadline(1500);
    rig.fill(250);
    rig.form.show();
    rig.press();

    // The exact count shows that a failed packet is not tried again within the same press.
    QCOMPARE(rig.gateway.requests().size(), requests);
    QCOMPARE(rig.gateway.messages().size(), delivered);
    // A request for this path would mean that the client had gone on to the target of the
    // redirect.
    for (const auto& r : rig.gateway.requests())
        QVERIFY2(!r.requestLine.contains(QLatin1String("/redirected")), qPrintable(r.requestLine));
    for (int r = 1; r <= 250; ++r)
        QCOMPARE(rig.mark(r), r <= ticked ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(rig.form.lblGonderilenMesajAdedi->text(), QStringLiteral(" %1").arg(ticked));
    QCOMPARE(rig.dialogs.boxes.size(), 1);
    QCOMPARE(rig.dialogs.boxes[0].text, Failed);
    QCOMPARE(rig.panel.statusText(), QStringLiteral("Mesaj Gönderilemedi."));
    QVERIFY(rig.form.Command1->isEnabled() && rig.form.Command2->isEnabled());
}

void BulkSendWindowTest::ownTextsPerPacket() {
    Rig rig(2);
    rig.fill(5, true);
    rig.form.show();
    rig.duringCall = [&] { rig.form.close(); }; // the close box waits until the press has ended
    rig.press();
    // Each of the three packets tried to close the window, and yet all of them were sent and the
    // window still stands.
    QVERIFY(rig.form.isVisible());
    QCOMPARE(rig.packetSizes(), (QList<int>{2, 2, 1}));
    const QList<QStringList> texts = {{"Mesaj 1", "Mesaj 2"}, {"Mesaj 3", "Mesaj 4"}, {"Mesaj 5"}};
    for (qsizetype i = 0; i < rig.calls.size(); ++i) {
        QVERIFY(rig.calls[i].multiple);
        // Texts and numbers are split by the same separator, so the text at a position belongs to
        // the number at that position in the same packet.
        QCOMPARE(rig.calls[i].texts, texts[i]);
    }
    const auto messages = rig.gateway.messages();
    QCOMPARE(messages.size(), 5);
    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(messages[r - 1].method, QStringLiteral("MULTIPLE"));
        QCOMPARE(messages[r - 1].text, QStringLiteral("Mesaj %1").arg(r));
    }
}

void BulkSendWindowTest::turkishLettersFoldedOnlyInRequest() {
    Rig rig(100);
    const QString turkish = QStringLiteral("Şişli'de çiçek: ĞÜŞİÖÇ ğüşıöç");
    // With own texts both rows fit in one packet and still reach the gateway as two different
    // messages.
    rig.form.eMultiple = true;
    rig.form.Listeyi_Bosalt();
    rig.form.Satir_Ekle(number(1), turkish);
    rig.form.Satir_Ekle(number(2), QString(600, QLatin1Char('u')));
    rig.form.show();
    rig.press();
    const auto messages = rig.gateway.messages();
    QCOMPARE(messages.size(), 2);
    // Turkish letters become their plain counterparts, ş to s and ı to i, and the apostrophe
    // becomes a backquote; the blanks and the colon stay.
    QCOMPARE(messages[0].text, QStringLiteral("Sisli`de cicek: GUSIOC gusioc"));
    // All 600 characters arrive, although column 2 is limited to 450.
    QCOMPARE(messages[1].text, QString(600, QLatin1Char('u')));
    // The list still shows the text as it was added, so the folding must work on a copy.
    QCOMPARE(rig.form.vaSpread1->cellText(2, 1), turkish);
}

void BulkSendWindowTest::closeDiscardsList() {
    Rig rig(100);
    rig.fill(3);
    rig.dialogs.modalHooks.push_back([&](QDialog* d) {
        auto* form = qobject_cast<Form5*>(d);
        QCOMPARE(form->lblMesajAdedi->text(), QStringLiteral(" 3"));
        QTest::keyClick(form, Qt::Key_Escape); // no cancel button: Escape leaves it open
        QVERIFY(form->isVisible());
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QVERIFY(!form->isVisible());
    });
    rig.dialogs.showModal(&rig.form);
    QVERIFY(rig.calls.isEmpty());
    // Closing does more than hide the form: the grid is back at its 500 empty rows.
    QCOMPARE(rig.form.vaSpread1->maxRows(), 500);
    QCOMPARE(rig.form.vaSpread1->cellText(1, 1), QString());

    // Filled again and shown: nothing of the earlier list remains.
    rig.fill(0);
    // The same form object is shown again, so a total left over from the first list would read "
    // 3" here.
    rig.dialogs.modalHooks.push_back(
        [&](QDialog* d) { QCOMPARE(qobject_cast<Form5*>(d)->lblMesajAdedi->text(), QStringLiteral(" 0")); });
    rig.dialogs.showModal(&rig.form);
    QVERIFY(rig.gateway.requests().isEmpty());
}

QTEST_MAIN(BulkSendWindowTest)
#include "bulk_send_window_test.moc"
