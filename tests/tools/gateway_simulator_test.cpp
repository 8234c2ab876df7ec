// The loopback gateway simulator, run as its own process and spoken to over loopback sockets.
#include "demo_account.h"
#include "platform/http_client.h"
#include "support/gateway_process.h"

#include <QTcpSocket>
#include <QtTest>

#include <csignal>

using namespace platform;
using namespace gateway;

namespace {

// Stands between the entries of the gsms and messages lists; in the UTF-8 body it takes two bytes.
const QChar Sep(0x00AE); // "®"

// The arguments of one ReceiveSMS call. The defaults form a packet that a gateway started without
// options accepts. Tests fill it by position, so the order of the fields must stay as it is.
struct Packet {
    QString user = QString::fromUtf8(gateway::gateway_demo::User);
    QString password = QString::fromUtf8(gateway::gateway_demo::Password);
    QString method = QStringLiteral("DISTRIBUTED");
    QString gsms = QStringLiteral("00905321112233");
    QString messages = QStringLiteral("Deneme");
};

// Builds the request body. The escaping lets a password such as gizli&<1> travel as
// gizli&amp;&lt;1&gt; and come out unchanged at the other end. All five values go into one arg()
// call, so a "%1" inside a text is not taken for a placeholder. The malformed rows edit this exact
// wording, so a change here must be carried over to them.
QByteArray envelope(const Packet& p) {
    auto e = [](const QString& s) { return s.toHtmlEscaped(); };
    return QStringLiteral("<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                          "<ReceiveSMS xmlns=\"http://tempuri.org/\"><username>%1</username>"
                          "<password>%2</password><method>%3</method><mesajTuru>A</mesajTuru>"
                          "<gsms>%4</gsms><messages>%5</messages></ReceiveSMS></soap:Body></soap:Envelope>")
        .arg(e(p.user), e(p.password), e(p.method), e(p.gsms), e(p.messages))
        .toUtf8();
}

// malformedCallsGetSoapFault() removes the SOAPAction by its index, 1, so the order matters. The
// header named POST goes out with every call made through this list, and the accepted rows thus
// show that the gateway puts up with it.
HttpClient::Headers headers(const QByteArray& action = "http://tempuri.org/ReceiveSMS") {
    return {{"Content-Type", "text/xml; charset=utf-8"},
            {"SOAPAction", action},
            {"POST", "/// HTTP/1.1"},
            {"Accept", "text/html"}};
}

// The program's own cut: from after the first "ReceiveSMSResult>" to the first "</".
QString cut(const QString& reply) {
    // In "<ReceiveSMSResult>OK 1001</ReceiveSMSResult>" a is 1 and b is 25. The marker is 17
    // characters long, so the text starts at 18 and the 7 characters "OK 1001" are returned.
    const qsizetype a = reply.indexOf(QLatin1String("ReceiveSMSResult>"));
    const qsizetype b = reply.indexOf(QLatin1String("</"));
    // A SOAP fault lacks the result element and comes back whole.
    if (a < 0 || b < 0) return reply;
    const qsizetype from = a + 17;
    // A closing tag ahead of the result would make the length negative, and mid() would then
    // return everything to the end; the marker text makes such a reply stand out instead.
    return b < from ? QStringLiteral("<cut fails>") : reply.mid(from, b - from);
}

// Gives the gateway's result text, or the status and error in angle brackets, so that a failed
// comparison shows what went wrong with the transfer.
QString send(HttpClient& c, const GatewayProcess& gw, const Packet& p) {
    const HttpResult r = c.post(gw.serviceUrl(), headers(), envelope(p));
    return r.ok && r.status == 200 ? cut(r.body)
                                   : QStringLiteral("<HTTP %1 %2>").arg(r.status).arg(r.errorText);
}

// Looks at the body only; creditQuery() checks the status.
QString credit(HttpClient& c, const GatewayProcess& gw, const QString& user = QStringLiteral("demo")) {
    return c.get(gw.creditUrl(user)).body;
}

// Writes raw bytes and collects what comes back until the peer closes or falls silent.
QByteArray exchange(quint16 port, const QByteArray& bytes, bool* closed) {
    // The bytes go out exactly as given, with no client adding or correcting headers, which is
    // what the framing tests need.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // Returns without setting *closed, so callers give it a value beforehand.
    if (!s.waitForConnected(5000)) return "<no connection>";
    s.write(bytes);
    QByteArray got;
    // Each wait allows 500 ms of silence. A connection that stays open therefore costs half a
    // second after its last reply, while a closed one ends the loop at once.
    while (s.waitForReadyRead(500))
        got += s.readAll();
    got += s.readAll();
    *closed = s.state() != QAbstractSocket::ConnectedState;
    return got;
}

} // namespace

// Every test starts a gateway of its own, so credit, reply numbers and logs begin afresh and no
// test depends on the order of the others. A slot ending in _data supplies the rows of the slot
// with the same name before it.
class GatewaySimulatorTest : public QObject {
    Q_OBJECT
  private slots:
    void replyRule_data();
    void replyRule();
    void chosenPacketFailsOnce();
    void replyIsAnAsmxEnvelope();
    void malformedCallsGetSoapFault_data();
    void malformedCallsGetSoapFault();
    void logSplitsListsAtSeparator();
    void creditQuery_data();
    void creditQuery();
    void httpFraming_data();
    void httpFraming();
    void stopsCleanlyOnSignals();
    void badCommandLineDoesNotStart();
};

// Each row gives the gateway's options, one packet, the expected result and the credit left
// afterwards. Without options the credit is 1000 and the first accepted packet gets number 1001. A
// packet costs one credit for each number and a refused one costs nothing. Several rows break more
// than one rule at once to pin down which is checked first.
void GatewaySimulatorTest::replyRule_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("gsms");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("creditAfter");

    // Two numbers, so an accepted packet takes the credit from 1000 to 998.
    const QString two = QStringLiteral("00905321112233") + Sep + QStringLiteral("00905321112234");
    const QString twoTexts = QStringLiteral("bir") + Sep + QStringLiteral("iki");
    const QStringList none;
    QTest::newRow("DISTRIBUTED, two copies") << none << "demo"
                                             << "demo123"
                                             << "DISTRIBUTED" << two << twoTexts << "OK 1001"
                                             << "OK 998";
    // One text serves both numbers, yet two credits are charged.
    QTest::newRow("DISTRIBUTED, one text") << none << "demo"
                                           << "demo123"
                                           << "DISTRIBUTED" << two << "tek"
                                           << "OK 1001"
                                           << "OK 998";
    QTest::newRow("MULTIPLE") << none << "demo"
                              << "demo123"
                              << "MULTIPLE" << two << twoTexts << "OK 1001"
                              << "OK 998";
    // The account is inactive, the password is wrong and the texts are missing, but the empty user
    // decides the result. The credit query still answers for the inactive account.
    QTest::newRow("empty user, even inactive and unpaid") << QStringList{"--inactive"} << ""
                                                          << "x"
                                                          << "MULTIPLE" << two << ""
                                                          << "ERROR 5"
                                                          << "OK 1000";
    // The password differs from the right one in its last character only.
    QTest::newRow("wrong password") << none << "demo"
                                    << "demo124"
                                    << "MULTIPLE" << two << twoTexts << "ERROR 4"
                                    << "OK 1000";
    QTest::newRow("unknown user") << none << "ali"
                                  << "demo123"
                                  << "MULTIPLE" << two << twoTexts << "ERROR 4"
                                  << "OK 1000";
    // Unlike the path and the key of the credit query, the user name must match in case.
    QTest::newRow("user name case matters") << none << "DEMO"
                                            << "demo123"
                                            << "MULTIPLE" << two << twoTexts << "ERROR 4"
                                            << "OK 1000";
    // The password holds characters that XML reserves, so the row also covers escaping on the way
    // out and unescaping in the gateway.
    QTest::newRow("own account") << QStringList{"--user", "ali", "--password", "gizli&<1>"} << "ali"
                                 << "gizli&<1>"
                                 << "MULTIPLE" << two << twoTexts << "OK 1001"
                                 << "OK 998";
    // An account given by option replaces the demo account rather than joining it.
    QTest::newRow("demo refused beside own account")
        << QStringList{"--user", "ali", "--password", "gizli"} << "demo"
        << "demo123"
        << "MULTIPLE" << two << twoTexts << "ERROR 4"
        << "OK 1000";
    QTest::newRow("inactive") << QStringList{"--inactive"} << "demo"
                              << "demo123"
                              << "MULTIPLE" << two << twoTexts << "ERROR 3"
                              << "OK 1000";
    // One credit for two numbers: the packet is refused as a whole and the single credit remains.
    QTest::newRow("credit short by one") << QStringList{"--credit", "1"} << "demo"
                                         << "demo123"
                                         << "MULTIPLE" << two << twoTexts << "ERROR 2"
                                         << "OK 1";
    // The boundary: 2 credits less 2 numbers leaves 0, and that is accepted.
    QTest::newRow("credit just enough") << QStringList{"--credit", "2"} << "demo"
                                        << "demo123"
                                        << "MULTIPLE" << two << twoTexts << "OK 1001"
                                        << "OK 0";
    // With no credit at all the unknown method still gives ERROR 7 and not ERROR 2, so the form of
    // a packet is checked before its cost.
    QTest::newRow("malformed before credit") << QStringList{"--credit", "0"} << "demo"
                                             << "demo123"
                                             << "SINGLE" << two << twoTexts << "ERROR 7"
                                             << "OK 0";
    QTest::newRow("method in lower case") << none << "demo"
                                          << "demo123"
                                          << "multiple" << two << twoTexts << "ERROR 7"
                                          << "OK 1000";
    // The same lists are accepted under DISTRIBUTED above; MULTIPLE wants a text for each number.
    QTest::newRow("MULTIPLE with one text") << none << "demo"
                                            << "demo123"
                                            << "MULTIPLE" << two << "tek"
                                            << "ERROR 7"
                                            << "OK 1000";
    // Three entries are neither one common text nor a copy for each of the two numbers.
    QTest::newRow("DISTRIBUTED with three texts for two") << none << "demo"
                                                          << "demo123"
                                                          << "DISTRIBUTED" << two << twoTexts + Sep + "uc"
                                                          << "ERROR 7"
                                                          << "OK 1000";
    // "1®®2" has three entries with an empty one in the middle. Three texts go with it, so the
    // counts agree and only the empty number can cause the refusal.
    QTest::newRow("empty number in the list")
        << none << "demo"
        << "demo123"
        << "MULTIPLE" << QStringLiteral("1") + Sep + Sep + "2" << QStringLiteral("a") + Sep + "b" + Sep + "c"
        << "ERROR 7"
        << "OK 1000";
    // An empty list is refused rather than accepted as a packet that costs nothing.
    QTest::newRow("no numbers") << none << "demo"
                                << "demo123"
                                << "DISTRIBUTED"
                                << ""
                                << "x"
                                << "ERROR 7"
                                << "OK 1000";
}

void GatewaySimulatorTest::replyRule() {
    QFETCH(QStringList, options);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, method);
    QFETCH(QString, gsms);
    QFETCH(QString, messages);
    QFETCH(QString, result);
    QFETCH(QString, creditAfter);
    GatewayProcess gw(options);
    // Stops here with the reason if the gateway did not start; otherwise each later comparison
    // would fail with a misleading text.
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    QCOMPARE(send(c, gw, {user, password, method, gsms, messages}), result);
    // Rows that set up the account "ali" must ask for its credit, because the demo account does
    // not exist there.
    QCOMPARE(credit(c, gw, options.contains("ali") ? QStringLiteral("ali") : QStringLiteral("demo")),
             creditAfter);
    // Only an accepted packet reaches the log.
    QCOMPARE(gw.messages().isEmpty(), !result.startsWith(QLatin1String("OK")));
}

// The second packet to arrive is refused once. Sending it again succeeds as the third arrival, so
// the count is of arrivals and not of numbers or texts.
void GatewaySimulatorTest::chosenPacketFailsOnce() {
    GatewayProcess gw({"--fail-packet", "2", "--credit", "10"});
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    const auto packet = [](const QString& n) { return Packet{"demo", "demo123", "DISTRIBUTED", n, "x"}; };
    QCOMPARE(send(c, gw, packet("1")), QStringLiteral("OK 1001"));
    QCOMPARE(send(c, gw, packet("2")), QStringLiteral("ERROR 6"));
    // 1002 follows 1001: the refused packet used up no reply number.
    QCOMPARE(send(c, gw, packet("2")), QStringLiteral("OK 1002"));
    QCOMPARE(send(c, gw, packet("3")), QStringLiteral("OK 1003"));
    // Three accepted packets of one number each: 10 - 3 = 7.
    QCOMPARE(credit(c, gw), QStringLiteral("OK 7"));
    QStringList numbers;
    for (const auto& m : gw.messages())
        numbers << m.number;
    // "2" appears once, so the refused attempt was not logged.
    QCOMPARE(numbers, QStringList({"1", "2", "3"}));
}

// Compares the reply byte for byte over a raw socket, because the program cuts its result out of
// the text by position and not with an XML parser.
void GatewaySimulatorTest::replyIsAnAsmxEnvelope() {
    GatewayProcess gw;
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    bool closed = false;
    const QByteArray body = envelope({});
    const QByteArray got = exchange(gw.port(),
                                    "POST /Service1.asmx HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml; "
                                    "charset=utf-8\r\nSOAPAction: \"http://tempuri.org/ReceiveSMS\"\r\n"
                                    "Content-Length: " +
                                        QByteArray::number(body.size()) + "\r\n\r\n" + body,
                                    &closed);
    QVERIFY2(got.startsWith("HTTP/1.1 200 OK\r\n"), got);
    QVERIFY2(got.contains("\r\nContent-Type: text/xml; charset=utf-8\r\n"), got);
    // HTTP/1.1 keeps the connection open unless one side asks to close it.
    QVERIFY(!closed);
    // Skips the four bytes of the blank line that ends the headers.
    const QByteArray reply = got.mid(got.indexOf("\r\n\r\n") + 4);
    QCOMPARE(reply,
             QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><ReceiveSMSResponse "
                        "xmlns=\"http://tempuri.org/\"><ReceiveSMSResult>OK 1001</ReceiveSMSResult>"
                        "</ReceiveSMSResponse></soap:Body></soap:Envelope>"));
    // The announced length must equal what followed the headers, or a client would wait for more
    // or stop too early.
    QVERIFY(got.contains("Content-Length: " + QByteArray::number(reply.size()) + "\r\n"));
}

// Each row changes one thing in a good call, so the fault can be traced to that change. Accepted
// variants come first, with status 200 and no fault text; the others expect 500 and a part of the
// fault string that names the cause.
void GatewaySimulatorTest::malformedCallsGetSoapFault_data() {
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("fault"); // part of the fault string; empty for an accepted call

    const QByteArray good = envelope({});
    // Works on a copy, so good stays intact for the next row. replace() changes every occurrence,
    // which keeps opening and closing tags in step.
    auto edit = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    const QByteArray ok = "http://tempuri.org/ReceiveSMS";
    // The action is accepted with the quotes as well as without them.
    QTest::newRow("quoted action") << QByteArray("\"http://tempuri.org/ReceiveSMS\"") << good << 200
                                   << QString();
    QTest::newRow("soap:Header before the body")
        << ok << edit("<soap:Body>", "<soap:Header><a>1</a></soap:Header><soap:Body>") << 200 << QString();
    // An unknown element is skipped together with its child; compare the last row, where a child
    // inside a known element is a fault.
    QTest::newRow("unknown extra element")
        << ok << edit("<gsms>", "<extra><b/></extra><gsms>") << 200 << QString();
    // The fault must repeat the action that was sent.
    QTest::newRow("other action") << QByteArray("http://tempuri.org/SendSMS") << good << 500
                                  << QStringLiteral("SOAPAction: http://tempuri.org/SendSMS.");
    QTest::newRow("other namespace in action")
        << QByteArray("http://example.org/ReceiveSMS") << good << 500 << QStringLiteral("SOAPAction");
    // An empty action makes the test leave out the header altogether.
    QTest::newRow("no action") << QByteArray() << good << 500 << QStringLiteral("SOAPAction");
    QTest::newRow("empty body") << ok << QByteArray() << 500 << QStringLiteral("error in the XML document");
    // Only the closing tag changes, so it no longer matches its opening tag.
    QTest::newRow("not well-formed") << ok << edit("</gsms>", "</gsm>") << 500
                                     << QStringLiteral("error in the XML document");
    // The envelope itself is complete; the fault lies in what follows its root element.
    QTest::newRow("trailing garbage")
        << ok << good + "<x>" << 500 << QStringLiteral("error in the XML document");
    // Only the namespace of the envelope differs, and that is what tells SOAP 1.2 from 1.1.
    QTest::newRow("SOAP 1.2 envelope")
        << ok << edit("http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/2003/05/soap-envelope")
        << 500 << QStringLiteral("SOAP 1.1 Envelope");
    QTest::newRow("call in another namespace")
        << ok << edit("xmlns=\"http://tempuri.org/\"", "xmlns=\"http://example.org/\"") << 500
        << QStringLiteral("no single ReceiveSMS");
    // Both tags of the call are renamed, so the XML stays well-formed, and the header still names
    // ReceiveSMS: the body alone is at fault.
    QTest::newRow("other method") << ok << edit("ReceiveSMS", "SendSMS") << 500
                                  << QStringLiteral("ReceiveSMS");
    QTest::newRow("element missing") << ok << edit("<mesajTuru>A</mesajTuru>", "") << 500
                                     << QStringLiteral("lacks the elements: mesajTuru.");
    // The edit puts a complete gsms element in front of the existing one.
    QTest::newRow("element twice") << ok << edit("<gsms>", "<gsms>1</gsms><gsms>") << 500
                                   << QStringLiteral("gsms appears twice");
    QTest::newRow("element with children")
        << ok << edit("<gsms>00905321112233</gsms>", "<gsms><n>1</n></gsms>") << 500
        << QStringLiteral("error in the XML document");
}

void GatewaySimulatorTest::malformedCallsGetSoapFault() {
    QFETCH(QByteArray, action);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, fault);
    GatewayProcess gw;
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    HttpClient::Headers h = headers(action);
    // Index 1 is the SOAPAction in the list that headers() builds.
    if (action.isEmpty()) h.removeAt(1);
    const HttpResult r = c.post(gw.serviceUrl(), h, body);
    // ok must hold for the 500 replies as well: it speaks of the transfer, not of the status.
    QVERIFY2(r.ok, qPrintable(r.errorText));
    QCOMPARE(r.status, status);
    if (status == 200) {
        QCOMPARE(cut(r.body), QStringLiteral("OK 1001"));
        return;
    }
    QVERIFY2(r.body.contains(QLatin1String("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>")),
             qPrintable(r.body));
    QVERIFY2(r.body.contains(fault), qPrintable(r.body));
    // A fault reaches the program as a reply that is neither OK nor an ERROR code.
    QVERIFY(!cut(r.body).startsWith(QLatin1String("OK")));
    QVERIFY(!cut(r.body).startsWith(QLatin1String("ERROR")));
    // The full credit is still there, so a faulty call costs nothing.
    QCOMPARE(credit(c, gw), QStringLiteral("OK 1000"));
}

// Follows texts through the whole path: escaped in the envelope, split into entries, escaped again
// in the log and read back.
void GatewaySimulatorTest::logSplitsListsAtSeparator() {
    GatewayProcess gw;
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    // The texts hold characters that XML reserves, ones the log must escape (tab, newline,
    // backslash) and ones outside ASCII.
    const QStringList texts{QStringLiteral("Çağrı & <ünlü> \"şey\""),
                            QStringLiteral("iki\tsatır\nve \\ ters"), QStringLiteral("€ üç")};
    QCOMPARE(
        send(c, gw,
             {"demo", "demo123", "MULTIPLE", QStringList({"111", "222", "333"}).join(Sep), texts.join(Sep)}),
        QStringLiteral("OK 1001"));
    // A DISTRIBUTED text holding the separator itself still reaches every number whole.
    const QString withSep = QStringLiteral("a") + Sep + QStringLiteral("b");
    // The text list is "a®b®a®b" for two numbers, so each number gets "a®b"; splitting at every
    // separator would give four pieces.
    QCOMPARE(send(c, gw,
                  {"demo", "demo123", "DISTRIBUTED", QStringLiteral("444") + Sep + "555",
                   withSep + Sep + withSep}),
             QStringLiteral("OK 1002"));

    // One line per number, in the order of the packets and then of their numbers. In the file a
    // tab within a text is a backslash and a t, a newline a backslash and an n, and a backslash is
    // doubled.
    QCOMPARE(gw.logLines(), QStringList({
                                QStringLiteral("MULTIPLE\t111\tÇağrı & <ünlü> \"şey\""),
                                QStringLiteral("MULTIPLE\t222\tiki\\tsatır\\nve \\\\ ters"),
                                QStringLiteral("MULTIPLE\t333\t€ üç"),
                                QStringLiteral("DISTRIBUTED\t444\t") + withSep,
                                QStringLiteral("DISTRIBUTED\t555\t") + withSep,
                            }));
    // The same log read through messages() must give back the texts as they were sent.
    const auto m = gw.messages();
    QCOMPARE(m.size(), 5);
    // The first three lines belong to the MULTIPLE packet, so line i pairs with texts[i].
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m[i].method, QStringLiteral("MULTIPLE"));
        QCOMPARE(m[i].text, texts[i]);
    }
    QCOMPARE(m[4].number, QStringLiteral("555"));
    QCOMPARE(m[4].text, withSep);
}

// query is appended to the address as it stands, so each row controls how the user name is
// encoded.
void GatewaySimulatorTest::creditQuery_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("reply");
    const QStringList none;
    QTest::newRow("demo") << none << "?User=demo"
                          << "OK 1000";
    QTest::newRow("key in any case") << none << "?user=demo"
                                     << "OK 1000";
    // %65 is the letter e, so this is "demo" again.
    QTest::newRow("percent-encoded") << none << "?User=d%65mo"
                                     << "OK 1000";
    // The key is found between others, even next to one without a value.
    QTest::newRow("among other keys") << none << "?x=1&User=demo&y"
                                      << "OK 1000";
    QTest::newRow("own credit") << QStringList{"--credit", "0"} << "?User=demo"
                                << "OK 0";
    QTest::newRow("unknown user") << none << "?User=ali"
                                  << "ERROR 4";
    // Here an empty user gives ERROR 4, as an unknown one does, whereas a packet with an empty
    // user gets ERROR 5.
    QTest::newRow("empty user") << none << "?User="
                                << "ERROR 4";
    QTest::newRow("no query") << none << ""
                              << "ERROR 4";
    // This row and the next name the same account; a blank may arrive as + or as %20.
    QTest::newRow("user with blank, +")
        << QStringList{"--user", "ali veli", "--password", "p"} << "?User=ali+veli"
        << "OK 1000";
    QTest::newRow("user with blank, %20")
        << QStringList{"--user", "ali veli", "--password", "p"} << "?User=ali%20veli"
        << "OK 1000";
}

void GatewaySimulatorTest::creditQuery() {
    QFETCH(QStringList, options);
    QFETCH(QString, query);
    QFETCH(QString, reply);
    GatewayProcess gw(options);
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    HttpClient c;
    const HttpResult r = c.get(gw.baseUrl() + QStringLiteral("/production/kalansms.asp") + query);
    QVERIFY(r.ok);
    // A refused query also has status 200; the error stands in the body alone.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, reply);
}

// Each row sends raw bytes and expects the status lines in order, and whether the gateway then
// closes the connection. Where the end of a request can be told, even a 404 or 405 leaves the
// connection open; the 400, 431 and 501 rows close it.
void GatewaySimulatorTest::httpFraming_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<QByteArray>>("statusLines");
    QTest::addColumn<bool>("closed");
    const QByteArray get = "GET /production/kalansms.asp?User=demo HTTP/1.1\r\nHost: x\r\n\r\n";
    // Both requests go out in one write, so the gateway must keep the bytes that follow the first.
    QTest::newRow("pipelined pair") << get + get << QList<QByteArray>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}
                                    << false;
    // The request after the one asking to close gets no answer, hence a single status line.
    QTest::newRow("Connection: close")
        << QByteArray("GET /production/kalansms.asp?User=demo HTTP/1.1\r\nConnection: close\r\n\r\n") + get
        << QList<QByteArray>{"HTTP/1.1 200 OK"} << true;
    // HTTP/1.0 closes by default, the reverse of HTTP/1.1. The reply names version 1.1 all the
    // same.
    QTest::newRow("HTTP/1.0 closes") << QByteArray("GET /production/kalansms.asp?User=demo HTTP/1.0\r\n\r\n")
                                     << QList<QByteArray>{"HTTP/1.1 200 OK"} << true;
    QTest::newRow("HTTP/1.0 keep-alive")
        << QByteArray("GET /production/kalansms.asp?User=demo HTTP/1.0\r\nConnection: keep-alive\r\n\r\n")
        << QList<QByteArray>{"HTTP/1.1 200 OK"} << false;
    QTest::newRow("unknown path") << QByteArray("GET /index.html HTTP/1.1\r\n\r\n")
                                  << QList<QByteArray>{"HTTP/1.1 404 Not Found"} << false;
    QTest::newRow("GET of the service") << QByteArray("GET /Service1.asmx HTTP/1.1\r\n\r\n")
                                        << QList<QByteArray>{"HTTP/1.1 405 Method Not Allowed"} << false;
    // Differs from the accepted path only in its case.
    QTest::newRow("path in any case") << QByteArray("GET /PRODUCTION/KalanSMS.asp?User=demo HTTP/1.1\r\n\r\n")
                                      << QList<QByteArray>{"HTTP/1.1 200 OK"} << false;
    QTest::newRow("bad request line")
        << QByteArray("HELLO\r\n\r\n") << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << true;
    // A negative length leaves the end of the body unknown, so nothing after it could be read as a
    // new request.
    QTest::newRow("bad Content-Length")
        << QByteArray("POST /Service1.asmx HTTP/1.1\r\nContent-Length: -4\r\n\r\n")
        << QList<QByteArray>{"HTTP/1.1 400 Bad Request"} << true;
    // A chunked body is refused, not decoded, and its bytes must not be answered as a second
    // request.
    QTest::newRow("chunked body") << QByteArray(
                                         "POST /Service1.asmx HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                                         "0\r\n\r\n")
                                  << QList<QByteArray>{"HTTP/1.1 501 Not Implemented"} << true;
    // Only the headers are sent. The gateway gives the interim reply and then waits for the 10
    // bytes, so the connection is still open.
    QTest::newRow("Expect: 100-continue")
        << QByteArray("POST /Service1.asmx HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 10\r\n\r\n")
        << QList<QByteArray>{"HTTP/1.1 100 Continue"} << false;
    // 70 * 1024 = 71680 bytes without a line end: the gateway must give up instead of collecting
    // them forever.
    QTest::newRow("endless header") << QByteArray(70 * 1024, 'a')
                                    << QList<QByteArray>{"HTTP/1.1 431 Request Header Fields Too Large"}
                                    << true;
}

void GatewaySimulatorTest::httpFraming() {
    QFETCH(QByteArray, request);
    QFETCH(QList<QByteArray>, statusLines);
    QFETCH(bool, closed);
    GatewayProcess gw;
    QVERIFY2(gw.isRunning(), qPrintable(gw.errorText()));
    bool wasClosed = false;
    const QByteArray got = exchange(gw.port(), request, &wasClosed);
    QList<QByteArray> lines;
    // Takes each "HTTP/1.1 " up to the end of its line; starting again at at + 1 finds the next
    // one. The replies are not parsed, so a body containing those words would be counted as well.
    for (qsizetype at = got.indexOf("HTTP/1.1 "); at >= 0; at = got.indexOf("HTTP/1.1 ", at + 1))
        lines << got.mid(at, got.indexOf("\r\n", at) - at);
    QCOMPARE(lines, statusLines);
    QCOMPARE(wasClosed, closed);
}

// Covers SIGTERM through GatewayProcess and SIGINT through a process of its own, because stop()
// sends only SIGTERM.
void GatewaySimulatorTest::stopsCleanlyOnSignals() {
    GatewayProcess term;
    QVERIFY2(term.isRunning(), qPrintable(term.errorText()));
    QVERIFY(term.stop());

    QProcess p;
    p.start(QStringLiteral(VELONTRA_BUILD_DIR "/velontra-gateway"), {"--port", "0"});
    // The signal is sent only after the gateway has said that it listens.
    QVERIFY(p.waitForReadyRead(10000));
    QVERIFY(p.readAllStandardOutput().startsWith("listening on "));
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(5000));
    // A process ended by the signal's default action would be reported as CrashExit, so NormalExit
    // shows that the gateway handled the signal and left by itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

// Each entry is wrong in one way: a user without a password, a number below its range, a log that
// cannot be created, an unknown misbehaviour, or a redirect status that is no redirect. The
// gateway must exit instead of listening, and the constructor then returns without waiting out its
// time limit.
void GatewaySimulatorTest::badCommandLineDoesNotStart() {
    for (const QStringList& options :
         {QStringList{"--user", "ali"}, QStringList{"--credit", "-1"}, QStringList{"--fail-packet", "0"},
          QStringList{"--log", "/nonexistent/dir/x"}, QStringList{"--misbehave", "sulk"},
          QStringList{"--misbehave", "close", "--misbehave-request", "0"},
          QStringList{"--misbehave", "redirect", "--redirect-status", "200"}}) {
        GatewayProcess gw(options);
        // The message names the options, since a loop has no row tag to tell which entry failed.
        QVERIFY2(!gw.isRunning(), qPrintable(options.join(' ')));
    }
}

// Runs without a GUI application, which sockets and processes do not need. The include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(GatewaySimulatorTest)
#include "gateway_simulator_test.moc"
