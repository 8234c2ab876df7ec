// The credit query: its URL, the reading of replies, the status texts, and cancelling a query under way.
#include "main_window_fixture.h"

#include "messaging/credit_query.h"
#include "platform/http_client.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace platform;
using namespace core;
using namespace messaging;

namespace {
// The query is checked at three depths: its URL and reply functions alone, the window against a
// small server in this process, and the window against the gateway simulator. KalanMesaj writes a
// credit it can read into lblKalanMesaj; the failures tried here leave the label alone and open no
// message box. To tell an untouched label from a rewritten one, tests first put a known text in
// it. KalanMesaj returns when the query is over, so results are read right after it, and anything
// that must happen meanwhile is put on a timer beforehand.
const QString Waiting = QStringLiteral("Yanıt Bekleniyor.");
const QString Connecting = QStringLiteral("Sunucuya Bağlanıyor...");

// Answers every request with one body; the first `stalled` connections get no answer at all.
class CreditServer : public QObject {
  public:
    explicit CreditServer(QByteArray body, int stalled = 0) : body_(std::move(body)), stalled_(stalled) {
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                // A stalled connection is accepted but gets no reader. Its socket stays open and
                // silent, so the client waits until it cancels or times out.
                if (stalled_ > 0) {
                    --stalled_;
                    continue;
                }
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in pieces, so it is collected until the blank line that
                    // ends its headers.
                    request_ += s->readAll();
                    if (!request_.contains("\r\n\r\n")) return;
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                             QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                    // Data still waiting to be written is sent before the socket closes, so the
                    // body is not cut off.
                    s->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system pick a free one, which host() then reports.
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
    QByteArray request() const { return request_; }

  private:
    QTcpServer server_;
    QByteArray body_;
    int stalled_;
    QByteArray request_;
};
} // namespace

class CreditQueryTest : public QObject {
    Q_OBJECT
  private slots:
    void url_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain host") << "127.0.0.1:8642"
                                    << "demo"
                                    << "http://127.0.0.1:8642/production/kalansms.asp?User=demo";
        QTest::newRow("own scheme") << "https://sms.example.com"
                                    << "demo"
                                    << "https://sms.example.com/production/kalansms.asp?User=demo";
        QTest::newRow("empty user") << "h"
                                    << ""
                                    << "http://h/production/kalansms.asp?User=";
        // Unencoded, the & would start another parameter. The letter ş is encoded as its two UTF-8
        // bytes, %C5%9F.
        QTest::newRow("encoded user") << "h"
                                      << "ali veli&x=ş"
                                      << "http://h/production/kalansms.asp?User=ali%20veli%26x%3D%C5%9F";
    }
    void url() {
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, url);
        QCOMPARE(creditQueryUrl(host, user), url);
    }

    void reply_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown"); // a null text: not a credit reply
        QTest::newRow("leading zeros") << "OK 0042"
                                       << "42";
        QTest::newRow("nothing after OK") << "OK"
                                          << "0";
        QTest::newRow("no number") << "OK abc"
                                   << "0";
        // The tab is the skipped third character; the blank and the line feed inside the number
        // are dropped, which joins 1, 2 and 3 to 123.
        QTest::newRow("blanks, tabs and line feeds") << "OK\t1 2\n3"
                                                     << "123";
        // Reading starts at the fourth character, whatever the third one is. Here the 7 is the
        // third, nothing is left, and the credit is 0.
        QTest::newRow("third character skipped") << "OK7"
                                                 << "0";
        QTest::newRow("fraction") << "OK 12.50"
                                  << "12.5";
        QTest::newRow("negative") << "OK -5"
                                  << "-5";
        // A zero loses its sign, while -5 keeps it.
        QTest::newRow("negative zero") << "OK -0"
                                       << "0";
        QTest::newRow("large") << "OK 123456789012"
                               << "123456789012";
        QTest::newRow("twenty digits") << "OK 99999999999999999999"
                                       << "99999999999999999999";
        // A double has no room for a fraction at this size, so the digits must be carried over
        // without passing through one.
        QTest::newRow("beyond a double's digits") << "OK 12345678901234567.25"
                                                  << "12345678901234567.25";
        // A double ends near 1.8e308, so 400 digits would overflow it; they too come back
        // unchanged.
        QTest::newRow("more than a double holds")
            << QStringLiteral("OK ") + QString(400, u'9') << QString(400, u'9');
        QTest::newRow("fraction only") << "OK .50"
                                       << "0.5";
        // Reading stops at the first character that cannot belong to a plain number, so the e ends
        // it after the 1.
        QTest::newRow("exponent is not read") << "OK 1e400"
                                              << "1";
        QTest::newRow("error") << "ERROR 4" << QString();
        QTest::newRow("lower case") << "ok 5" << QString();
        // An empty body is no credit reply and yields no value, unlike a bare OK, which counts as
        // 0.
        QTest::newRow("empty") << "" << QString();
    }
    void reply() {
        QFETCH(QString, body);
        QFETCH(QString, shown);
        const auto r = creditFromReply(body);
        // A null text in the table stands for no value at all, so it is told apart from a credit
        // of "0".
        QCOMPARE(r.has_value(), !shown.isNull());
        if (r) QCOMPARE(*r, shown);
    }

    // Panel 1 for every state number; the others leave it as it was.
    void stateTexts_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("panel");
        const QString same = QStringLiteral("önceki");
        // The position in the array is the state number: 3 and 4 give the connecting text, 5 to 8
        // the waiting text, and the others leave the panel alone.
        const QString texts[] = {same,    same,    same, Connecting, Connecting, Waiting, Waiting,
                                 Waiting, Waiting, same, same,       same,       same};
        for (int s = 0; s <= 12; ++s)
            QTest::addRow("state %d", s) << s << texts[s];
        // Numbers outside 0 to 12 must be ignored as well, at either end.
        QTest::newRow("unknown") << 99 << same;
        QTest::newRow("negative") << -1 << same;
    }
    void stateTexts() {
        QFETCH(int, state);
        QFETCH(QString, panel);
        MainWindowFixture f;
        f.form->setStatusText(QStringLiteral("önceki"));
        f.form->Inet1_StateChanged(state);
        QCOMPARE(f.form->statusText(), panel);
    }

    // Replies as the window sees them; only a credit reply changes the label, and nothing says a word.
    void windowReply_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("label");
        QTest::newRow("OK 0042") << QByteArray("OK 0042") << "42";
        QTest::newRow("OK") << QByteArray("OK") << "0";
        QTest::newRow("error") << QByteArray("ERROR 4 Kullanici bulunamadi") << "önceki";
        QTest::newRow("empty") << QByteArray() << "önceki";
    }
    void windowReply() {
        QFETCH(QByteArray, body);
        QFETCH(QString, label);
        MainWindowFixture f;
        CreditServer server(body);
        // This turns the query from the fixture's simulator to the server above.
        f.a.SMSSunucu = server.host();
        f.a.SMS_Kullanici = QStringLiteral("demo");
        f.form->lblKalanMesaj->setText(QStringLiteral("önceki"));
        f.form->KalanMesaj();
        QCOMPARE(f.form->lblKalanMesaj->text(), label);
        // The request line carries only the path and the query; the host of the URL does not
        // belong in it.
        QVERIFY(server.request().startsWith("GET /production/kalansms.asp?User=demo HTTP/1.1\r\n"));
        QCOMPARE(f.form->statusText(), Waiting);
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    // Against the simulator: the account's credit, an unknown user, and a user name that needs encoding.
    void simulator_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("label");
        QTest::newRow("demo account") << QStringList{"--credit", "42"} << "demo"
                                      << "42";
        QTest::newRow("no credit") << QStringList{"--credit", "0"} << "demo"
                                   << "0";
        // An account the simulator does not know gives no credit reply, so the label keeps its
        // text; the same goes for an empty name.
        QTest::newRow("unknown user") << QStringList{} << "başkası"
                                      << "önceki";
        QTest::newRow("empty user") << QStringList{} << ""
                                    << "önceki";
        // No --credit is given here, so 1000 is the simulator's own starting credit, which
        // unloadCancelsRunning() relies on too.
        QTest::newRow("encoded user")
            << QStringList{"--user", "ali veli&x=ş", "--password", "p"} << "ali veli&x=ş"
            << "1000";
    }
    void simulator() {
        QFETCH(QStringList, options);
        QFETCH(QString, user);
        QFETCH(QString, label);
        MainWindowFixture f(options);
        QVERIFY2(f.gw.isRunning(), qPrintable(f.gw.errorText()));
        f.a.SMS_Kullanici = user;
        f.form->lblKalanMesaj->setText(QStringLiteral("önceki"));
        f.form->setStatusText(QStringLiteral("önceki"));
        f.form->KalanMesaj();
        QCOMPARE(f.form->lblKalanMesaj->text(), label);
        // Nothing clears the panel after the query.
        QCOMPARE(f.form->statusText(), Waiting);
        // Polled instead of compared once, so that a count that comes in after the reply is still
        // seen.
        QTRY_COMPARE(f.creditQueries(), 1);
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    // A gateway that answers without end or trickles: the query ends within its bounds, silently,
    // the label unchanged.
    void misbehavingGateway_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("endless") << QStringList{"--misbehave", "endless"};
        QTest::newRow("trickle") << QStringList{"--misbehave", "trickle", "--trickle-ms", "400"};
    }
    void misbehavingGateway() {
        QFETCH(QStringList, options);
        MainWindowFixture f(options);
        QVERIFY2(f.gw.isRunning(), qPrintable(f.gw.errorText()));
        f.a.SMS_Kullanici = QStringLiteral("demo");
        // The limit of 1500 ms ends the query. The 10 seconds allowed below leave room for a slow
        // machine and still catch a query that runs on.
        f.form->Inet1->setDeadline(1500);
        f.form->lblKalanMesaj->setText(QStringLiteral("önceki"));
        QElapsedTimer t;
        t.start();
        f.form->KalanMesaj();
        QVERIFY(t.elapsed() < 10000);
        QCOMPARE(f.form->lblKalanMesaj->text(), QStringLiteral("önceki"));
        QVERIFY(f.dialogs.boxes.isEmpty());
        // The control must be free again, or the next query would find the failed one still under
        // way.
        QVERIFY(!f.form->Inet1->busy());
        QCOMPARE(f.creditQueries(), 1);
    }

    // No server: silent, the label unchanged.
    void noServer() {
        MainWindowFixture f;
        quint16 port;
        {
            // The system picks a free port and the server is gone at the end of the block, so the
            // port is valid but nothing listens on it.
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            port = s.serverPort();
        }
        f.a.SMSSunucu = QStringLiteral("127.0.0.1:%1").arg(port);
        f.form->lblKalanMesaj->setText(QStringLiteral("17"));
        f.form->KalanMesaj();
        QCOMPARE(f.form->lblKalanMesaj->text(), QStringLiteral("17"));
        QVERIFY(f.dialogs.boxes.isEmpty());
    }

    // A query still under way is cancelled by the next one, which then runs to its end.
    void nextCancelsRunning() {
        MainWindowFixture f;
        // The first connection gets no answer and the second gets OK 7, so a 7 in the label can
        // come only from the inner query.
        CreditServer server("OK 7", 1);
        f.a.SMSSunucu = server.host();
        f.form->lblKalanMesaj->setText(QStringLiteral("önceki"));
        QString labelAfterInner;
        // The timer fires while the outer KalanMesaj is still waiting, so the second query starts
        // inside the first. It is set before that call because the call does not return until its
        // query is over.
        QTimer::singleShot(200, f.form.get(), [&] {
            f.form->KalanMesaj();
            labelAfterInner = f.form->lblKalanMesaj->text();
        });
        QElapsedTimer t;
        t.start();
        f.form->KalanMesaj();
        // Ending in less than half the transfer timeout shows that the outer query was cancelled
        // and did not simply run out of time.
        QVERIFY(t.elapsed() < f.form->Inet1->transferTimeout() / 2);
        QCOMPARE(labelAfterInner, QStringLiteral("7"));
        // The outer query returns after the inner one has written its result and must not
        // overwrite it.
        QCOMPARE(f.form->lblKalanMesaj->text(), QStringLiteral("7"));
        QVERIFY(!f.form->Inet1->busy());
    }

    // The unload cancels a query under way before it saves, closes the database and ends.
    void unloadCancelsRunning() {
        MainWindowFixture f;
        QVERIFY(f.form->Form_Load());
        // Form_Load makes a query of its own. It has to reach the simulator before the address is
        // changed, or it would take the one stalled connection meant for the query below.
        QTRY_COMPARE(f.creditQueries(), 1);
        CreditServer server("OK 7", 1);
        f.a.SMSSunucu = server.host();
        // The window is closed in the middle of the wait, when the stalled query is still open.
        QTimer::singleShot(200, f.form.get(), [&] { f.form->close(); });
        QElapsedTimer t;
        t.start();
        f.form->KalanMesaj();
        QVERIFY(t.elapsed() < f.form->Inet1->transferTimeout() / 2);
        // The end is reported exactly once, although the close came from inside a running query.
        QCOMPARE(f.ended->count(), 1);
        // This is the credit from the query made at loading; the cancelled one wrote nothing over
        // it.
        QCOMPARE(f.form->lblKalanMesaj->text(), QStringLiteral("1000"));
        QVERIFY(QFile::exists(f.folder.file(QStringLiteral("Gorev.ini"))));
        // The settings file is there and the database handle is empty, so the unload went through
        // all its steps after the cancel.
        QVERIFY(!f.a.Veritabani);
    }
};

QTEST_MAIN(CreditQueryTest)
#include "credit_query_test.moc"
