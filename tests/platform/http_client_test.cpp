// HttpClient against the gateway simulator and against small scripted servers in the test.
#include "platform/http_client.h"
#include "support/gateway_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace platform;

using State = HttpClient::State;

namespace {

// Used as the default SOAPAction header; it is the namespace of the ReceiveSMS element in
// envelope() followed by the element's name, so the two have to change together.
const QString Action = QStringLiteral("http://tempuri.org/ReceiveSMS");

// The order of the list matters: postSendsHeadersInOrderAsPlainLines walks it and expects the same
// order on the wire. No name may occur twice, because that test rejects a repeated header. The
// entry named POST is an ordinary header here, not the request line.
HttpClient::Headers soapHeaders(const QString& action = Action) {
    return {{"Content-Type", "text/xml; charset=utf-8"},
            {"SOAPAction", action.toUtf8()},
            {"POST", "/// HTTP/1.1"},
            {"Accept", "text/html"}};
}

// Only the user name varies. It is put in place of %1 as it stands, with no XML escaping, so pass
// text without markup characters.
QByteArray envelope(const QString& user = QStringLiteral("demo")) {
    return QStringLiteral("<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                          "<ReceiveSMS xmlns=\"http://tempuri.org/\"><username>%1</username>"
                          "<password>demo123</password><method>DISTRIBUTED</method><mesajTuru>A</mesajTuru>"
                          "<gsms>00905321112233</gsms><messages>Deneme</messages></ReceiveSMS></soap:Body>"
                          "</soap:Envelope>")
        .arg(user)
        .toUtf8();
}

// Answers every request on a connection with the same bytes, then optionally closes. With no
// answer it either closes at once or keeps the peer waiting for ever.
class ScriptedServer : public QObject {
  public:
    // Takes ownership of the server passed in. A QSslServer gives the same scripted behaviour over
    // TLS, because pendingConnectionAvailable comes when a socket is ready in the queue, which for
    // TLS is after the handshake. Port 0 lets the system choose a free port, which url() then
    // reads back.
    explicit ScriptedServer(QByteArray answer, bool closeAfter = false, QTcpServer* server = new QTcpServer)
        : server_(server), answer_(std::move(answer)), closeAfter_(closeAfter) {
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several queued connections, so the queue is emptied each
            // time.
            while (QTcpSocket* s = server_->nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                // Bytes that came in before readyRead was connected raise no new signal; without
                // this check such a request could stay unanswered.
                if (s->bytesAvailable()) onData(s);
            }
        });
        server_->listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString& scheme = QStringLiteral("http")) const {
        return QStringLiteral("%1://127.0.0.1:%2/x").arg(scheme).arg(server_->serverPort());
    }
    QTcpServer* server() const { return server_.get(); }

  private:
    // Collects bytes until the blank line that ends the request headers, then answers without
    // waiting for a body. Body bytes of a POST that arrive later land in the cleared buffer and
    // cause no second answer, since envelope() contains no blank line.
    void onData(QTcpSocket* s) {
        QByteArray& buf = pending_[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n")) return;
        // Without this the old blank line would stay in the buffer, and the next chunk on a kept
        // connection would be answered whether or not its headers were complete.
        buf.clear();
        s->write(answer_);
        // disconnectFromHost sends what is still waiting to be written before it closes, so the
        // answer is not cut off. With an empty answer it simply closes.
        if (closeAfter_) s->disconnectFromHost();
    }

    // Sockets taken from the queue are children of this server and are deleted with it.
    std::unique_ptr<QTcpServer> server_;
    QByteArray answer_;
    bool closeAfter_;
    // One buffer for each connection, so that half-received requests of two connections do not
    // mix.
    QHash<QTcpSocket*, QByteArray> pending_;
};

// Content-Length counts the bytes of body: reply(200, "OK 5") announces 4. Each line in extra must
// end with its own CRLF, because the blank line that closes the headers follows directly.
QByteArray reply(int status, const QByteArray& body, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) +
           " X\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// Binds a port just to learn a free number. Connecting to it is refused as long as no other
// process takes it in the meantime.
quint16 closedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort(); // closed again when s goes
}

// Works because get() and post() return only when the transfer is over, so the states arrive while
// call() runs. The slot writes to a local list and must be disconnected before the function
// returns. A QVERIFY inside call leaves only that lambda; the states gathered so far are still
// returned and compared.
QList<State> recordStates(HttpClient& c, const std::function<void()>& call) {
    QList<State> states;
    auto conn = QObject::connect(&c, &HttpClient::stateChanged, [&](State s) { states << s; });
    call();
    QObject::disconnect(conn);
    return states;
}

// The directory is joined to the path by literal concatenation, so the macro must expand to a
// string literal.
QString dataFile(const char* name) {
    return QStringLiteral(VELONTRA_TESTDATA_DIR "/platform/data/") + QLatin1String(name);
}

// Both files are read as PEM, the default of these Qt constructors, and the key has to be RSA. The
// same certificate file is later added as a CA by the test that wants the connection to succeed.
QSslConfiguration serverTls() {
    QFile crt(dataFile("loopback_tls.crt")), key(dataFile("loopback_tls.key"));
    crt.open(QIODevice::ReadOnly);
    key.open(QIODevice::ReadOnly);
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(QSslCertificate(crt.readAll()));
    c.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    return c;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of its
// _data partner. Every slot makes its own clients and servers, so none depends on what an earlier
// one left behind.
class HttpClientTest : public QObject {
    Q_OBJECT
  private slots:
    void postSendsHeadersInOrderAsPlainLines();
    void replyBodyIsReadWhateverTheStatus_data();
    void replyBodyIsReadWhateverTheStatus();
    void failureGivesNumberAndDescription_data();
    void failureGivesNumberAndDescription();
    void urlWithoutSchemeIsHttp();
    void getReportsStates();
    void httpsWorksAndRefusesUntrustedCertificates();
    void cancelFromTimerReturnsPromptly();
    void clientDestroyedWhileWaiting();
    void stalledTransferTimesOut();
    void connectionIsKeptAlive();
    void misbehavingServerFailsTheCall_data();
    void misbehavingServerFailsTheCall();
    void postIsSentOnceWhenTheConnectionCloses();
    void replySizeIsBounded_data();
    void replySizeIsBounded();
};

// Compares what the gateway recorded with the list given to post(). Headers that Qt adds itself
// may stand between the wanted ones; only the relative order counts.
void HttpClientTest::postSendsHeadersInOrderAsPlainLines() {
    GatewayProcess gw;
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    const HttpResult r = c.post(gw.serviceUrl(), soapHeaders(), envelope());
    QVERIFY2(r.ok, qPrintable(r.errorText));
    QVERIFY(r.body.contains(QLatin1String("<ReceiveSMSResult>OK ")));

    const auto requests = gw.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].requestLine, QStringLiteral("POST /Service1.asmx HTTP/1.1"));
    const auto& got = requests[0].headers;
    // Starts below the first index, so a header at position 0 passes the check for at > last.
    qsizetype last = -1;
    for (const auto& want : soapHeaders()) {
        qsizetype at = -1;
        // The loop goes on after a match in order to find a second copy, and ignores case so that
        // a copy in other capitals is found too. A header that is missing leaves at at -1, which
        // can never exceed last.
        for (qsizetype i = 0; i < got.size(); ++i) {
            if (got[i].first.compare(want.first, Qt::CaseInsensitive) == 0) {
                QVERIFY2(at < 0, "header sent twice: " + want.first);
                at = i;
            }
        }
        QVERIFY2(at > last, "header missing or out of order: " + want.first);
        // The search ignored case; this check does not, so the name must go out exactly as it was
        // given.
        QCOMPARE(got[at].first, want.first);
        QCOMPARE(got[at].second, want.second);
        last = at;
    }
}

void HttpClientTest::replyBodyIsReadWhateverTheStatus_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    const QByteArray fault = "<soap:Envelope><soap:Body><soap:Fault><faultstring>x</faultstring></soap:Fault>"
                             "</soap:Body></soap:Envelope>";
    QTest::newRow("500 SOAP fault") << reply(500, fault, "Content-Type: text/xml; charset=utf-8\r\n") << 500
                                    << QString::fromUtf8(fault);
    QTest::newRow("404 page") << reply(404, "<html>yok</html>") << 404 << QStringLiteral("<html>yok</html>");
    QTest::newRow("403 page") << reply(403, "nope") << 403 << QStringLiteral("nope");
    // The reply has no Content-Type at all, so the body must be decoded as UTF-8 by default. The
    // expected text is written as code points to compare characters, not bytes.
    QTest::newRow("200 UTF-8 without charset")
        << reply(200, "OK ®ş€") << 200 << QStringLiteral("OK \u00AE\u015F\u20AC");
    QTest::newRow("200 empty") << reply(200, "") << 200 << QString();
}

void HttpClientTest::replyBodyIsReadWhateverTheStatus() {
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(QString, body);
    ScriptedServer server(answer);
    HttpClient c;
    // The same client makes both calls, so the second also shows that the first left it usable.
    for (bool viaPost : {true, false}) {
        const HttpResult r = viaPost ? c.post(server.url(), soapHeaders(), envelope()) : c.get(server.url());
        // An HTTP error status is not a failed call: a 500 gives ok with errorNumber 0, and the
        // caller has to look at status.
        QVERIFY2(r.ok, qPrintable(r.errorText));
        QCOMPARE(r.status, status);
        QCOMPARE(r.body, body);
        QCOMPARE(r.errorNumber, 0);
        QVERIFY(!r.cancelled);
    }
}

// An empty url asks the test to start a scripted server that sends answer and closes. The row
// "empty url" is the exception and really passes an empty string.
void HttpClientTest::failureGivesNumberAndDescription_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("answer"); // for a scripted server that closes after answering
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("body");
    QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort()) << QByteArray()
                             << int(QNetworkReply::ConnectionRefusedError) << QString();
    QTest::newRow("ftp scheme") << QStringLiteral("ftp://127.0.0.1/x") << QByteArray()
                                << HttpClient::InvalidUrlError << QString();
    QTest::newRow("file scheme") << QStringLiteral("file:///etc/hostname") << QByteArray()
                                 << HttpClient::InvalidUrlError << QString();
    QTest::newRow("empty url") << QString() << QByteArray() << HttpClient::InvalidUrlError << QString();
    // "OK 12" is 5 bytes, so the header "Length: 5" becomes "Length: 50" and the connection closes
    // with 45 bytes owed. The part that did arrive is still expected in body.
    QTest::newRow("transfer breaks") << QString() << reply(200, "OK 12").replace("Length: 5", "Length: 50")
                                     << int(QNetworkReply::RemoteHostClosedError) << QStringLiteral("OK 12");
    QTest::newRow("closed without reply")
        << QString() << QByteArray() << int(QNetworkReply::RemoteHostClosedError) << QString();
    QTest::newRow("no HTTP reply") << QString() << QByteArray("hello there\r\n\r\n")
                                   << int(QNetworkReply::RemoteHostClosedError) << QString();
}

void HttpClientTest::failureGivesNumberAndDescription() {
    QFETCH(QString, url);
    QFETCH(QByteArray, answer);
    QFETCH(int, number);
    QFETCH(QString, body);
    std::unique_ptr<ScriptedServer> server;
    // The row's tag is the only thing that tells the two meanings of an empty url apart, so
    // renaming that row would change what it tests.
    if (url.isEmpty() && QTest::currentDataTag() != QLatin1String("empty url")) {
        server = std::make_unique<ScriptedServer>(answer, true);
        url = server->url();
    }
    HttpClient c;
    for (bool viaPost : {true, false}) {
        const HttpResult r = viaPost ? c.post(url, soapHeaders(), envelope()) : c.get(url);
        QVERIFY(!r.ok);
        QVERIFY(!r.cancelled);
        QCOMPARE(r.errorNumber, number);
        QVERIFY(!r.errorText.isEmpty());
        QCOMPARE(r.body, body);
    }
}

void HttpClientTest::urlWithoutSchemeIsHttp() {
    GatewayProcess gw;
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    // The url starts directly with host and port. The credit answer shows that the request reached
    // the gateway over plain HTTP.
    const HttpResult r =
        c.get(QStringLiteral("127.0.0.1:%1/production/kalansms.asp?User=demo").arg(gw.port()));
    QVERIFY2(r.ok, qPrintable(r.errorText));
    QCOMPARE(r.body, QStringLiteral("OK 1000"));
}

void HttpClientTest::getReportsStates() {
    GatewayProcess gw;
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    const QString url = gw.creditUrl(QStringLiteral("demo"));
    // The states that follow once a connection exists. They are the same for a new and a kept
    // connection, so only the two connecting states are put in front where needed.
    const QList<State> tail{State::Requesting, State::RequestSent, State::ReceivingResponse,
                            State::ResponseReceived, State::ResponseCompleted};
    QCOMPARE(recordStates(c, [&] { QVERIFY(c.get(url).ok); }),
             QList<State>({State::Connecting, State::Connected}) + tail);
    // The kept connection is not opened again.
    QCOMPARE(recordStates(c, [&] { QVERIFY(c.get(url).ok); }), tail);
    // POST reports nothing: only the credit query shows transfer states.
    QCOMPARE(recordStates(c, [&] { QVERIFY(c.post(gw.serviceUrl(), soapHeaders(), envelope()).ok); }),
             QList<State>());

    // An empty body gives no readyRead, yet the response was received.
    ScriptedServer empty(reply(200, ""));
    // This server has another port, so the connection kept to the gateway is of no use and the
    // connecting states appear again.
    QCOMPARE(recordStates(c, [&] { QVERIFY(c.get(empty.url()).ok); }),
             QList<State>({State::Connecting, State::Connected}) + tail);

    HttpClient refused;
    const QString dead = QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort());
    // A refused connection ends in Error straight after Connecting; none of the states in tail may
    // follow.
    QCOMPARE(recordStates(refused, [&] { QVERIFY(!refused.get(dead).ok); }),
             QList<State>({State::Connecting, State::Error}));
}

void HttpClientTest::httpsWorksAndRefusesUntrustedCertificates() {
    if (!QSslSocket::supportsSsl()) QSKIP("no TLS backend");
    auto* tls = new QSslServer;
    tls->setSslConfiguration(serverTls());
    ScriptedServer server(reply(200, "OK 77"), false, tls);
    const QString url = server.url(QStringLiteral("https"));

    {
        // No known authority vouches for the server's certificate at this point, so the handshake
        // must fail before any request is answered.
        HttpClient untrusting;
        const HttpResult r = untrusting.get(url);
        QVERIFY(!r.ok);
        QCOMPARE(r.errorNumber, int(QNetworkReply::SslHandshakeFailedError));
        QVERIFY(!r.errorText.isEmpty());
    }

    // The default TLS configuration belongs to the whole process, so the old one is kept for
    // putting back.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificates(dataFile("loopback_tls.crt"));
    QSslConfiguration::setDefaultConfiguration(trusting);
    HttpClient c;
    HttpResult r;
    const auto states = recordStates(c, [&] { r = c.get(url); });
    // Restored before the first check on purpose: a failing QVERIFY returns from the function at
    // once and would leave the test certificate trusted for the slots that follow.
    QSslConfiguration::setDefaultConfiguration(saved);
    QVERIFY2(r.ok, qPrintable(r.errorText));
    QCOMPARE(r.body, QStringLiteral("OK 77"));
    // Only the first three states and the last are fixed here. This comparison also guarantees
    // that the list is not empty when back() is called.
    QCOMPARE(states.mid(0, 3), QList<State>({State::Connecting, State::Connected, State::Requesting}));
    QCOMPARE(states.back(), State::ResponseCompleted);
}

void HttpClientTest::cancelFromTimerReturnsPromptly() {
    ScriptedServer silent({});
    HttpClient c;
    for (bool viaPost : {true, false}) {
        // The timer can fire only if the blocking call below runs an event loop while it waits.
        // The server never answers, so cancel() is what ends the call; the 5000 ms limit leaves
        // ample room above the 100 ms.
        QTimer::singleShot(100, &c, &HttpClient::cancel);
        QElapsedTimer t;
        t.start();
        const HttpResult r = viaPost ? c.post(silent.url(), soapHeaders(), envelope()) : c.get(silent.url());
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(r.cancelled);
        QVERIFY(!r.ok);
        QCOMPARE(r.errorNumber, int(QNetworkReply::OperationCanceledError));
        QVERIFY(!c.busy());
    }
    // Cancelling leaves the client usable.
    ScriptedServer answering(reply(200, "OK 5"));
    const HttpResult r = c.get(answering.url());
    QVERIFY(r.ok);
    QCOMPARE(r.body, QStringLiteral("OK 5"));
}

void HttpClientTest::clientDestroyedWhileWaiting() {
    ScriptedServer silent({});
    // A plain pointer, because the timer deletes the client while get() is still on the stack. The
    // result is returned by value, and c must not be touched after the call.
    auto* c = new HttpClient;
    QTimer::singleShot(100, c, [c] { delete c; });
    const HttpResult r = c->get(silent.url());
    QVERIFY(r.cancelled);
    QVERIFY(!r.ok);
}

void HttpClientTest::stalledTransferTimesOut() {
    ScriptedServer silent({});
    HttpClient c;
    // The default is checked before it is replaced by 300 ms, which keeps the wait short.
    QCOMPARE(c.transferTimeout(), HttpClient::DefaultTransferTimeoutMs);
    c.setTransferTimeout(300);
    QElapsedTimer t;
    t.start();
    const HttpResult r = c.get(silent.url());
    QVERIFY(t.elapsed() < 5000);
    QVERIFY(!r.ok);
    // A timeout must stay distinguishable from a call to cancel(): both end a waiting transfer,
    // but only the latter sets cancelled.
    QVERIFY(!r.cancelled);
    QCOMPARE(r.errorNumber, int(QNetworkReply::TimeoutError));
    QVERIFY(!r.errorText.isEmpty());
}

void HttpClientTest::connectionIsKeptAlive() {
    GatewayProcess gw;
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient one, other;
    QVERIFY(one.post(gw.serviceUrl(), soapHeaders(), envelope()).ok);
    QVERIFY(one.get(gw.creditUrl(QStringLiteral("demo"))).ok);
    QVERIFY(one.post(gw.serviceUrl(), soapHeaders(), envelope()).ok);
    QVERIFY(other.post(gw.serviceUrl(), soapHeaders(), envelope()).ok);
    QList<int> connections;
    for (const auto& r : gw.requests())
        connections << r.connection;
    // The gateway numbers its connections from 1. The three calls of one, POST and GET mixed,
    // share the first connection; other opens the second, so connections are not shared between
    // clients.
    QCOMPARE(connections, QList<int>({1, 1, 1, 2}));
}

// Servers that never end, trickle, announce too much or redirect: each call fails within its bounds,
// like any broken transfer, and nothing of the reply is taken for an answer.
void HttpClientTest::misbehavingServerFailsTheCall_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("viaPost");
    QTest::addColumn<int>("error");
    const int tooLarge = HttpClient::ReplyTooLargeError;
    // Qt Test requires a value to have exactly the type of its column, so the enum value is cast
    // to int.
    const int timeout = int(QNetworkReply::TimeoutError);
    const int redirect = HttpClient::RedirectRefusedError;
    const QStringList endless{"--misbehave", "endless"};
    const QStringList trickle{"--misbehave", "trickle", "--trickle-ms", "400"};
    QTest::newRow("endless post") << endless << true << tooLarge;
    QTest::newRow("endless get") << endless << false << tooLarge;
    QTest::newRow("trickle post") << trickle << true << timeout;
    QTest::newRow("trickle get") << trickle << false << timeout;
    for (const char* status : {"301", "302", "303", "307", "308"})
        QTest::addRow("redirect %s on post", status)
            << QStringList{"--misbehave", "redirect", "--redirect-status", status} << true << redirect;
}

void HttpClientTest::misbehavingServerFailsTheCall() {
    QFETCH(QStringList, options);
    QFETCH(bool, viaPost);
    QFETCH(int, error);
    GatewayProcess gw(options);
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    // Applies to all rows. An endless reply therefore has to reach the size bound within 1500 ms,
    // or the row would end with the timeout number instead.
    c.setDeadline(1500);
    QElapsedTimer t;
    t.start();
    const HttpResult r = viaPost ? c.post(gw.serviceUrl(), soapHeaders(), envelope())
                                 : c.get(gw.creditUrl(QStringLiteral("demo")));
    QVERIFY(t.elapsed() < 10000);
    QVERIFY(!r.ok);
    QVERIFY(!r.cancelled);
    QCOMPARE(r.errorNumber, error);
    QVERIFY(!r.errorText.isEmpty());
    QVERIFY(r.body.size() <= HttpClient::MaxReplyBytes);
    QVERIFY(!c.busy());
    // The gateway's own log shows that the redirect target was not requested, which the error
    // number alone would not prove.
    for (const auto& req : gw.requests())
        QVERIFY2(!req.requestLine.contains(QLatin1String("/redirected")), qPrintable(req.requestLine));
}

// A reply that announces more than the bound fails at once, without waiting for its body; one just
// at the bound is still a reply.
void HttpClientTest::replySizeIsBounded_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("bodySize"); // -1: the call fails
    const qint64 max = HttpClient::MaxReplyBytes;
    QTest::newRow("at the bound") << reply(200, QByteArray(max, 'x')) << max;
    QTest::newRow("one byte over") << reply(200, QByteArray(max + 1, 'x')) << qint64(-1);
    // Sends 2 bytes and then leaves the connection open. Only a client that judges by the
    // announced length fails with ReplyTooLargeError here; one that waited for the body would end
    // differently.
    QTest::newRow("announced over, body never sent")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(max + 1) + "\r\n\r\nOK")
        << qint64(-1);
    // With no length announced, the client can find the excess only by counting the bytes as they
    // come in.
    QTest::newRow("no length, over") << QByteArray("HTTP/1.1 200 OK\r\n\r\n") + QByteArray(max + 1, 'x')
                                     << qint64(-1);
}

void HttpClientTest::replySizeIsBounded() {
    QFETCH(QByteArray, answer);
    QFETCH(qint64, bodySize);
    // Without Content-Length the body ends when the connection closes, so the server closes for
    // that row alone. The other rows stay open, and their outcome cannot come from a closed
    // connection.
    ScriptedServer server(answer, !answer.contains("Content-Length"));
    HttpClient c;
    QElapsedTimer t;
    t.start();
    const HttpResult r = c.get(server.url());
    QVERIFY(t.elapsed() < 10000);
    if (bodySize < 0) {
        QVERIFY(!r.ok);
        QCOMPARE(r.errorNumber, HttpClient::ReplyTooLargeError);
        // Unlike a transfer that breaks off, a reply over the bound hands over none of its text.
        QVERIFY(r.body.isEmpty());
    } else {
        QVERIFY2(r.ok, qPrintable(r.errorText));
        // The filler is ASCII, so the number of characters in the decoded body equals the number
        // of bytes sent.
        QCOMPARE(r.body.size(), bodySize);
    }
}

// The server takes the packet and closes the connection before answering: Qt would send it again by
// itself, and every recipient would get it twice.
void HttpClientTest::postIsSentOnceWhenTheConnectionCloses() {
    GatewayProcess gw({"--misbehave", "close"});
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    const HttpResult r = c.post(gw.serviceUrl(), soapHeaders(), envelope());
    QVERIFY(!r.ok);
    // The exact number is left open; what matters is that the caller sees a failure.
    QVERIFY(r.errorNumber != 0);
    QCOMPARE(gw.requests().size(), 1);
    // The gateway did take the message although the call failed, so a failed POST does not mean
    // that nothing was sent.
    QCOMPARE(gw.messages().size(), 1);

    // The client stays usable, and a later call is a request of its own.
    GatewayProcess good;
    QVERIFY(c.post(good.serviceUrl(), soapHeaders(), envelope()).ok);
    QCOMPARE(good.requests().size(), 1);
}

// The client needs an event loop but no windows, so a core application is enough and the tests run
// without a display.
QTEST_GUILESS_MAIN(HttpClientTest)
#include "http_client_test.moc"
