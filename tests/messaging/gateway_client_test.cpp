// The ReceiveSMS envelope, the cut of the reply, the reply codes, and SMS_Process against the simulator
// and against a small server of the test's own that answers whatever the test asks.
#include "messaging/gateway_client.h"

#include "core/ayarlar.h"
#include "core/module1.h"
#include "demo_account.h"
#include "platform/http_client.h"
#include "support/gateway_process.h"
#include "support/scripted_dialogs.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cerrno>
#include <system_error>

using namespace platform;
using namespace core;
using namespace messaging;

namespace {

// Drives the envelope builder, the reply cut and the whole send, with tables of rows in _data
// slots feeding the slots of the same name. Rig gathers settings, HTTP client, dialogs and panel
// around one SmsProcessor, so a test calls SMS_Process and then reads the boxes and status texts
// it left. OneAnswerServer lets a row dictate status and body, while GatewayProcess reports the
// requests and messages it took. A server must be up before its Rig, because its address goes into
// the settings there.
const QString Sep(PaketAyiraci);

// Keeps the status texts in order, so a test can check that a call wrote exactly one and not just
// what the last one was. With throwsLeft set, it also plays a panel that fails.
class RecordingPanel : public StatusPanel {
  public:
    void setStatusText(const QString& text) override {
        // The throw comes before the append, so a failed write leaves no trace in texts. With
        // throwsLeft at 1, the first call throws and the second is recorded.
        if (throwsLeft > 0) {
            --throwsLeft;
            throw std::system_error(EIO, std::generic_category());
        }
        texts.append(text);
    }
    QString statusText() const override { return texts.isEmpty() ? QString() : texts.back(); }
    QStringList texts;
    int throwsLeft = 0;
};

// Answers every request with one status and body, after reading the whole request.
class OneAnswerServer : public QObject {
  public:
    // The server lives in the test's thread, so its slots run only while that thread handles
    // events. SMS_Process must therefore keep the event loop turning while it waits for the reply.
    OneAnswerServer(int status, QByteArray body) : status_(status), body_(std::move(body)) {
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several connections, so the queue is emptied until
            // nextPendingConnection returns null.
            while (QTcpSocket* s = server_.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        });
        // Port 0 lets the system pick a free port, which url() then reads back; a fixed port could
        // collide with another program.
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/Service1.asmx").arg(server_.serverPort());
    }
    QByteArray lastBody;

  private:
    // A request may arrive in several pieces, so the bytes are gathered per socket and nothing is
    // answered until headers and body are complete. Each early return simply waits for the next
    // readyRead.
    void onData(QTcpSocket* s) {
        QByteArray& buf = buffers_[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0) return;
        // Without a Content-Length header the body counts as empty, and the request is complete at
        // the blank line.
        qsizetype length = 0;
        // Header names are compared in lower case because their case is free in HTTP. The prefix
        // is 15 characters long, and trimmed() also drops the CR that splitting at the line feed
        // leaves behind.
        for (const QByteArray& line : buf.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank line's CR LF CR LF. With the headers ending at 200 and a length of
        // 50, the answer waits for 254 bytes.
        if (buf.size() < end + 4 + length) return;
        lastBody = buf.mid(end + 4, length);
        buf.clear();
        s->write(
            "HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Type: text/xml; charset=utf-8\r\n" +
            "Content-Length: " + QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        // disconnectFromHost closes only after the pending bytes are written, so the reply is not
        // cut short.
        s->disconnectFromHost();
    }
    QTcpServer server_;
    int status_;
    QByteArray body_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// Wraps a result in the SOAP reply. The result goes in as it stands, without escaping, so a row
// that wants an entity on the wire must write the entity itself.
QByteArray gatewayReply(const QString& result) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                          "<ReceiveSMSResponse xmlns=\"http://tempuri.org/\"><ReceiveSMSResult>%1"
                          "</ReceiveSMSResult></ReceiveSMSResponse></soap:Body></soap:Envelope>")
        .arg(result)
        .toUtf8();
}

// Returns the raw text between the tags, entities undecoded, so a test sees what is on the wire.
// In "<username>demo</username>" the text starts at 10 and the closing tag at 20 - 6 = 14, which
// gives 4 characters. The element must be present and its opening tag free of attributes, since a
// failed search is not reported.
QString element(const QString& envelope, const QString& name) {
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const qsizetype a = envelope.indexOf(open) + open.size();
    return envelope.mid(a, envelope.indexOf(QLatin1String("</") + name + QLatin1Char('>')) - a);
}

// The order of the members matters: sms is built from the four above it, so they must exist before
// it and outlive it.
struct Rig {
    Ayarlar ayarlar;
    HttpClient http;
    ScriptedDialogs dialogs;
    RecordingPanel panel;
    SmsProcessor sms{ayarlar, http, dialogs, panel};
    explicit Rig(const QString& url) {
        // The account is filled in after sms has been built. That works because SMS_Process reads
        // the settings at the time of the call, which roundTrip checks by changing the password
        // between two calls.
        ayarlar.SMS_Kullanici = QString::fromUtf8(gateway::gateway_demo::User);
        ayarlar.SMS_Sifre = QString::fromUtf8(gateway::gateway_demo::Password);
        ayarlar.WSAdresi = url;
    }
};

} // namespace

class GatewayClientTest : public QObject {
    Q_OBJECT
  private slots:
    void goldenEnvelope();
    void escaping_data();
    void escaping();
    void cut_data();
    void cut();
    void replyCodes_data();
    void replyCodes();
    void unreachableGateway();
    void failureInsideProcess();
    void controlCharacterPostsEmptyBody_data();
    void controlCharacterPostsEmptyBody();
    void roundTrip();
};

// Compares the envelope character by character, so attribute order, the absence of an XML
// declaration and the mark between items are all fixed here. The second message contains the mark
// itself and is expected to come through as typed.
void GatewayClientTest::goldenEnvelope() {
    const QString env = SMSWebService::Zarf_Olustur(
        QStringLiteral("http://tempuri.org/"), QStringLiteral("demo"), QStringLiteral("demo123"),
        QStringLiteral("MULTIPLE"), QStringLiteral("A"),
        QStringLiteral("00905321112233") + Sep + QStringLiteral("00905442223344") + Sep +
            QStringLiteral("00905553334455"),
        QStringLiteral("Birinci") + Sep + QStringLiteral("İkinci ® mesaj") + Sep + QStringLiteral("Üçüncü"));
    QCOMPARE(env,
             QStringLiteral("<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                            "<ReceiveSMS xmlns=\"http://tempuri.org/\"><username>demo</username>"
                            "<password>demo123</password><method>MULTIPLE</method><mesajTuru>A</mesajTuru>"
                            "<gsms>00905321112233®00905442223344®00905553334455</gsms>"
                            "<messages>Birinci®İkinci ® mesaj®Üçüncü</messages></ReceiveSMS></soap:Body>"
                            "</soap:Envelope>"));
}

// The two wire columns hold raw envelope text. User name and message follow different rules:
// quotes turn into grave accents in the message, while an apostrophe in the user name stays.
void GatewayClientTest::escaping_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wireUser");
    QTest::addColumn<QString>("wireText");
    QTest::newRow("entities") << "a&b"
                              << "1 < 2 & 3 > 0"
                              << "a&amp;b"
                              << "1 &lt; 2 &amp; 3 &gt; 0";
    QTest::newRow("quotes become grave accents") << "demo"
                                                 << "\"Merhaba\" dedi, 'evet'"
                                                 << "demo"
                                                 << "`Merhaba` dedi, `evet`";
    QTest::newRow("entity text is escaped, not decoded") << "demo"
                                                         << "&amp;"
                                                         << "demo"
                                                         << "&amp;amp;";
    QTest::newRow("credential apostrophe kept") << "o'neil"
                                                << "x"
                                                << "o'neil"
                                                << "x";
}

// Checks each row twice: first the raw text in the envelope, then what an XML parser makes of it.
// The second pass would catch an envelope that is escaped as expected but not well formed.
void GatewayClientTest::escaping() {
    QFETCH(QString, user);
    QFETCH(QString, text);
    QFETCH(QString, wireUser);
    QFETCH(QString, wireText);
    const QString env = SMSWebService::Zarf_Olustur(QStringLiteral("http://tempuri.org/"), user,
                                                    QStringLiteral("p"), QStringLiteral("DISTRIBUTED"),
                                                    QStringLiteral("A"), QStringLiteral("0090532"), text);
    QCOMPARE(element(env, QStringLiteral("username")), wireUser);
    QCOMPARE(element(env, QStringLiteral("messages")), wireText);

    // What the gateway reads back out of the envelope.
    QXmlStreamReader xml(env);
    QString readText;
    // atEnd() also turns true on a parse error, so the loop ends on a broken envelope too; the
    // hasError check below tells the two apart.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("messages")) readText = xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QString expected = text;
    // Parsing undoes the escaping exactly once, so the typed text must come back except for its
    // quotes. "&amp;" travels as "&amp;amp;" and is read as "&amp;".
    expected.replace(QLatin1Char('"'), QLatin1Char('`')).replace(QLatin1Char('\''), QLatin1Char('`'));
    QCOMPARE(readText, expected);
}

// A reply that lacks the marker or any closing tag comes back whole and counts as a success, which
// lets a bare "OK" through. The cut fails when the first closing tag stands ahead of the result,
// as "</a>" does in "<a>x</a><ReceiveSMSResult>OK</ReceiveSMSResult>". An empty result is a
// success, not a failure.
void GatewayClientTest::cut_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::newRow("gateway reply") << QString::fromUtf8(gatewayReply(QStringLiteral("OK 1001"))) << true
                                   << "OK 1001";
    QTest::newRow("empty result") << QString::fromUtf8(gatewayReply(QString())) << true << "";
    QTest::newRow("entities not decoded")
        << "<ReceiveSMSResult>a&amp;b</ReceiveSMSResult>" << true << "a&amp;b";
    QTest::newRow("closing tag before the result")
        << "<a>x</a><ReceiveSMSResult>OK</ReceiveSMSResult>" << false << "";
    QTest::newRow("marker only as a closing tag") << "x</ReceiveSMSResult>" << false << "";
    QTest::newRow("plain text") << "OK" << true << "OK";
    QTest::newRow("marker without a closing tag") << "<ReceiveSMSResult>OK" << true << "<ReceiveSMSResult>OK";
    QTest::newRow("closing tag without the marker") << "<p>ERROR 2</p>" << true << "<p>ERROR 2</p>";
    QTest::newRow("empty reply") << "" << true << "";
}

void GatewayClientTest::cut() {
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    // The flag starts at the opposite of the expected value, so a cut that forgot to set it would
    // fail the row.
    bool cutOk = !ok;
    const QString got = SMSWebService::Sonuc_Kes(reply, &cutOk);
    QCOMPARE(cutOk, ok);
    // After a failed cut the returned text is left unchecked; callers have the flag to go by.
    if (ok) QCOMPARE(got, result);
}

// Each reply through the whole road, with Msg true: the status text stays in the panel, and only a
// success shows its box.
void GatewayClientTest::replyCodes_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("panel");
    const QString sent = QStringLiteral("Mesaj Gönderildi.");
    const QString notSent = QStringLiteral("Mesaj Gönderilemedi.");
    QTest::newRow("OK") << 200 << gatewayReply("OK") << true << sent;
    QTest::newRow("OK and more") << 200 << gatewayReply("OK 1001 queued") << true << sent;
    QTest::newRow("plain OK body") << 200 << QByteArray("OK") << true << sent;
    // The HTTP status plays no part in the verdict, and "OK" is tested as a prefix: "OKAY" under
    // status 500 counts as sent.
    QTest::newRow("status not examined") << 500 << QByteArray("OKAY") << true << sent;
    // This row and the next pin the prefix down: it is case-sensitive, and a leading blank is not
    // trimmed away.
    QTest::newRow("ok") << 200 << gatewayReply("ok") << false << notSent;
    QTest::newRow(" OK") << 200 << gatewayReply(" OK") << false << notSent;
    QTest::newRow("ERROR 2") << 200 << gatewayReply("ERROR 2") << false << "Mesaj miktarınız yetersiz.";
    QTest::newRow("ERROR 3") << 200 << gatewayReply("ERROR 3") << false << "Kullanıcı AKTİF değil.";
    QTest::newRow("ERROR 4") << 200 << gatewayReply("ERROR 4") << false << "Kullanıcı Adı/Şifresi Hatalı!";
    QTest::newRow("ERROR 5") << 200 << gatewayReply("ERROR 5") << false << "Kullanıcı Adı Eksik.";
    QTest::newRow("ERROR 6") << 200 << gatewayReply("ERROR 6") << false
                             << "Oparatör (SMS sunucu) bağlantısı sağlanamadı.";
    // Error codes, unlike "OK", must match the whole result. One trailing blank turns "ERROR 2"
    // into an unknown code with the general text.
    QTest::newRow("ERROR 2 with a blank") << 200 << gatewayReply("ERROR 2 ") << false << notSent;
    QTest::newRow("ERROR 7") << 200 << gatewayReply("ERROR 7") << false << notSent;
    QTest::newRow("ERROR 1") << 200 << gatewayReply("ERROR 1") << false << notSent;
    QTest::newRow("error 2") << 200 << gatewayReply("error 2") << false << notSent;
    QTest::newRow("empty result") << 200 << gatewayReply("") << false << notSent;
    QTest::newRow("empty body") << 200 << QByteArray() << false << notSent;
    // The closing tag precedes the marker, so the cut fails; the "OK" that follows must not count
    // as a success.
    QTest::newRow("cut fails") << 200 << QByteArray("</b>ReceiveSMSResult>OK") << false << notSent;
    // The fault has no result marker, so the reply is judged whole. It begins with "<soap" and the
    // "OK" inside it does not help.
    QTest::newRow("SOAP fault") << 500
                                << QByteArray("<soap:Envelope><soap:Body><soap:Fault><faultstring>OK"
                                              "</faultstring></soap:Fault></soap:Body></soap:Envelope>")
                                << false << notSent;
}

// The third argument asks for a message box and is true here, so an empty box list for a refused
// send shows that errors go to the panel alone.
void GatewayClientTest::replyCodes() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    QFETCH(QString, panel);
    OneAnswerServer server(status, body);
    Rig rig(server.url());
    QCOMPARE(rig.sms.SMS_Process(QStringLiteral("00905321112233"), QStringLiteral("x"), true, false),
             accepted);
    // The whole list is compared, so an interim text or a second write would fail the row as well.
    QCOMPARE(rig.panel.texts, QStringList{panel});
    QCOMPARE(rig.panel.statusText(), panel);
    if (accepted) {
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.dialogs.boxes[0].text, QStringLiteral("Mesaj Gönderildi."));
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Velontra"));
        QCOMPARE(rig.dialogs.boxes[0].icon, DialogService::Icon::None);
        QCOMPARE(rig.dialogs.boxes[0].buttons, DialogService::Buttons::Ok);
    } else {
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }
    // Shows that the verdict came from an answered request with a body and not from a call that
    // gave up before sending.
    QVERIFY(!server.lastBody.isEmpty());
}

void GatewayClientTest::unreachableGateway() {
    quint16 port = 0;
    {
        // The probe takes a free port and gives it up at the end of the block. Nothing listens
        // there afterwards, so the connection is refused at once instead of running into a
        // timeout.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    HttpClient http;
    const QString url = QStringLiteral("http://127.0.0.1:%1/Service1.asmx").arg(port);
    const QString result = SMSWebService::SOAP_Gonder(
        http, url, QStringLiteral("http://tempuri.org/ReceiveSMS"), QStringLiteral("<a/>"));
    // A transport failure is returned as text in the place of a reply: "Error: ", the
    // QNetworkReply error number, " - " and a description that must not be empty.
    static const QRegularExpression form(QStringLiteral("^Error: (\\d+) - .+$"));
    const auto m = form.match(result);
    QVERIFY2(m.hasMatch(), qPrintable(result));
    QCOMPARE(m.captured(1).toInt(), int(QNetworkReply::ConnectionRefusedError));

    Rig rig(url);
    QVERIFY(!rig.sms.SMS_Process(QStringLiteral("0090532"), QStringLiteral("x"), true, true));
    // The error text neither starts with "OK" nor equals one of the "ERROR n" codes, so it ends in
    // the general failure text, like an unknown reply.
    QCOMPARE(rig.panel.texts, QStringList{QStringLiteral("Mesaj Gönderilemedi.")});
    QVERIFY(rig.dialogs.boxes.isEmpty());
}

// The gateway answers "OK" here, yet the panel throws when the status is written. The exception
// must stay inside SMS_Process, which reports it in the panel and returns false although the
// gateway had accepted the message.
void GatewayClientTest::failureInsideProcess() {
    OneAnswerServer server(200, gatewayReply("OK"));
    Rig rig(server.url());
    rig.panel.throwsLeft = 1;
    QVERIFY(!rig.sms.SMS_Process(QStringLiteral("0090532"), QStringLiteral("x"), false, false));
    const std::system_error expected(EIO, std::generic_category());
    // One entry proves that the first write threw and the second was the report, made of the error
    // number, a blank and the exception's text. On Linux EIO is 5, so the report begins with "5 ".
    QCOMPARE(rig.panel.texts,
             QStringList{QStringLiteral("%1 %2").arg(EIO).arg(QString::fromLocal8Bit(expected.what()))});

    rig.panel.throwsLeft = 2; // the report itself fails too: still only false
    QVERIFY(!rig.sms.SMS_Process(QStringLiteral("0090532"), QStringLiteral("x"), false, false));
}

// The rows follow the characters XML 1.0 allows. Of the control characters below U+0020 it takes
// only tab, LF and CR; U+FFFF and half a surrogate pair are out, while both halves together form
// one valid character.
void GatewayClientTest::controlCharacterPostsEmptyBody_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::newRow("SOH") << QStringLiteral("a\x01") << true;
    QTest::newRow("unit separator") << QStringLiteral("\x1f") << true;
    QTest::newRow("U+FFFF") << QString(QChar(0xFFFF)) << true;
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << true;
    // QChar(0xDE00) is the second half of the pair used in the last row, here without its first
    // half.
    QTest::newRow("lone low surrogate") << (QStringLiteral("x") + QChar(0xDE00)) << true;
    QTest::newRow("tab, LF, CR") << QStringLiteral("a\tb\nc\r") << false;
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600") << false;
}

void GatewayClientTest::controlCharacterPostsEmptyBody() {
    QFETCH(QString, text);
    QFETCH(bool, empty);
    // The simulator is started anew for each row, so the counts below concern this one call.
    GatewayProcess gateway;
    QVERIFY2(gateway.isRunning(), qPrintable(gateway.errorText()));
    Rig rig(gateway.serviceUrl());
    const bool accepted = rig.sms.SMS_Process(QStringLiteral("00905321112233"), text, false, false);
    QCOMPARE(accepted, !empty);

    const auto requests = gateway.requests();
    // The post still goes out when the text cannot be written as XML: one request arrives, with
    // nothing in it.
    QCOMPARE(requests.size(), 1);
    QByteArray length;
    for (const auto& h : requests[0].headers)
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0) length = h.second;
    if (empty) {
        QCOMPARE(length, QByteArray("0"));
        QCOMPARE(requests[0].status, 500); // the gateway's fault for an empty request
        QCOMPARE(rig.panel.statusText(), QStringLiteral("Mesaj Gönderilemedi."));
    } else {
        QVERIFY(length.toInt() > 0);
        QCOMPARE(gateway.messages().size(), 1);
        // XML reads a CR as a line feed; the rest arrives as typed.
        QCOMPARE(gateway.messages()[0].text, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    }
}

// Makes three calls against the simulator: three different texts, one text to two numbers, and a
// wrong password. Their messages and requests are then checked together in the order sent.
void GatewayClientTest::roundTrip() {
    GatewayProcess gateway;
    QVERIFY2(gateway.isRunning(), qPrintable(gateway.errorText()));
    Rig rig(gateway.serviceUrl());

    const QStringList numbers = {QStringLiteral("00905321112233"), QStringLiteral("00905442223344"),
                                 QStringLiteral("00905553334455")};
    const QStringList texts = {QStringLiteral("Fiyat < 5 & > 2"), QStringLiteral("\"Tırnak\" ve 'kesme'"),
                               QStringLiteral("Üçüncü")};
    // The last argument chooses the method: true sends MULTIPLE with a text of its own for each
    // number, false sends DISTRIBUTED.
    QVERIFY(rig.sms.SMS_Process(numbers.join(Sep), texts.join(Sep), false, true));
    QCOMPARE(rig.panel.statusText(), QStringLiteral("Mesaj Gönderildi."));
    QVERIFY(rig.dialogs.boxes.isEmpty());

    // DISTRIBUTED: one copy of the text per number.
    QVERIFY(rig.sms.SMS_Process(numbers.mid(0, 2).join(Sep), QStringList(2, QStringLiteral("Aynı")).join(Sep),
                                false, false));

    // The credentials are read at every call.
    rig.ayarlar.SMS_Sifre = QStringLiteral("wrong");
    QVERIFY(!rig.sms.SMS_Process(numbers[0], QStringLiteral("x"), false, false));
    QCOMPARE(rig.panel.statusText(), QStringLiteral("Kullanıcı Adı/Şifresi Hatalı!"));

    const auto messages = gateway.messages();
    // Three messages from the first call and two from the second; the refused third call adds
    // none.
    QCOMPARE(messages.size(), 5);
    const QStringList wire = {QStringLiteral("Fiyat < 5 & > 2"), QStringLiteral("`Tırnak` ve `kesme`"),
                              QStringLiteral("Üçüncü")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(messages[i].method, QStringLiteral("MULTIPLE"));
        QCOMPARE(messages[i].number, numbers[i]);
        QCOMPARE(messages[i].text, wire[i]);
    }
    for (int i = 3; i < 5; ++i) {
        QCOMPARE(messages[i].method, QStringLiteral("DISTRIBUTED"));
        // Messages 3 and 4 belong to the second call, which used the first two numbers, hence i -
        // 3.
        QCOMPARE(messages[i].number, numbers[i - 3]);
        QCOMPARE(messages[i].text, QStringLiteral("Aynı"));
    }

    const auto requests = gateway.requests();
    // One request per call, however many numbers it carries.
    QCOMPARE(requests.size(), 3);
    // The headers the client sets itself, in the order they must arrive. The one named "POST" is
    // an ordinary header here and not the request line.
    const QList<QPair<QByteArray, QByteArray>> ours = {{"Content-Type", "text/xml; charset=utf-8"},
                                                       {"SOAPAction", "http://tempuri.org/ReceiveSMS"},
                                                       {"POST", "/// HTTP/1.1"},
                                                       {"Accept", "text/html"}};
    // Headers that may come from the HTTP library are passed over, so the comparison holds only
    // for ours. A header outside both lists would fail the test.
    const QList<QByteArray> added = {
        "Host", "Content-Length", "Connection", "Accept-Encoding", "Accept-Language", "User-Agent"};
    for (const auto& r : requests) {
        QCOMPARE(r.requestLine, QStringLiteral("POST /Service1.asmx HTTP/1.1"));
        QList<QPair<QByteArray, QByteArray>> seen;
        for (const auto& h : r.headers) {
            if (added.contains(h.first)) continue;
            seen.append(h);
        }
        QCOMPARE(seen, ours);
        // The refused third request also has status 200; the refusal shows only in its result,
        // "ERROR 4".
        QCOMPARE(r.status, 200);
    }
    QCOMPARE(requests[0].result, QStringLiteral("OK 1001"));
    QCOMPARE(requests[2].result, QStringLiteral("ERROR 4"));
}

// Creates a QCoreApplication, which gives the sockets their event loop without needing a display.
QTEST_GUILESS_MAIN(GatewayClientTest)
#include "gateway_client_test.moc"
