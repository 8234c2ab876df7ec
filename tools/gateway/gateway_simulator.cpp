// GatewaySimulator: HTTP framing, the two endpoints and the reply rule.
#include "gateway_simulator.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

namespace gateway {

namespace {

const QString SoapEnvNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QChar ListSeparator(0x00AE); // "®"
const QByteArray RedirectTarget = "/redirected";
const QStringList ParamNames = {QStringLiteral("username"), QStringLiteral("password"),
                                QStringLiteral("method"),   QStringLiteral("mesajTuru"),
                                QStringLiteral("gsms"),     QStringLiteral("messages")};

QByteArray reason(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    default:
        return "Unknown";
    }
}

QString xmlEscape(const QString& s) {
    return s.toHtmlEscaped(); // & < > " are all this simulator's texts can hold
}

QByteArray envelope(const QString& body) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>%1</soap:Body>"
                          "</soap:Envelope>")
        .arg(body)
        .toUtf8();
}

// A reply as an .asmx service gives it: 500 with a SOAP fault.
QByteArray soapFault(const QString& code, const QString& text) {
    return envelope(QStringLiteral("<soap:Fault><faultcode>%1</faultcode><faultstring>%2</faultstring>"
                                   "<detail /></soap:Fault>")
                        .arg(code, xmlEscape(text)));
}

// Reads the ReceiveSMS call out of a SOAP 1.1 envelope; an empty result with the reason on failure.
std::optional<QHash<QString, QString>> readCall(const QByteArray& body, QString& why) {
    QXmlStreamReader x(body);
    QHash<QString, QString> params;
    int depth = 0; // 1 Envelope, 2 Body, 3 ReceiveSMS
    bool inBody = false, sawCall = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (depth == 1) {
                if (x.name() != QLatin1String("Envelope") || x.namespaceUri() != SoapEnvNs) {
                    why = QStringLiteral("The root element is no SOAP 1.1 Envelope.");
                    return std::nullopt;
                }
            } else if (depth == 2) {
                inBody = x.name() == QLatin1String("Body") && x.namespaceUri() == SoapEnvNs;
                if (!inBody) {
                    x.skipCurrentElement(); // a soap:Header, say
                    --depth;
                }
            } else if (depth == 3) {
                if (sawCall || x.name() != QLatin1String("ReceiveSMS") ||
                    x.namespaceUri() != QLatin1String(GatewaySimulator::Namespace)) {
                    why = QStringLiteral("The body holds no single ReceiveSMS call of namespace %1.")
                              .arg(QLatin1String(GatewaySimulator::Namespace));
                    return std::nullopt;
                }
                sawCall = true;
            } else if (depth == 4) {
                const QString name = x.name().toString();
                --depth;
                if (x.namespaceUri() != QLatin1String(GatewaySimulator::Namespace) ||
                    !ParamNames.contains(name)) {
                    x.skipCurrentElement();
                    continue;
                }
                const QString text = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                if (x.hasError()) break;
                if (params.contains(name)) {
                    why = QStringLiteral("The element %1 appears twice.").arg(name);
                    return std::nullopt;
                }
                params.insert(name, text);
            }
        } else if (x.isEndElement()) {
            --depth;
        }
    }
    if (x.hasError()) {
        why = QStringLiteral("There is an error in the XML document (%1, %2): %3")
                  .arg(x.lineNumber())
                  .arg(x.columnNumber())
                  .arg(x.errorString());
        return std::nullopt;
    }
    if (!sawCall) {
        why = QStringLiteral("The body holds no ReceiveSMS call.");
        return std::nullopt;
    }
    QStringList missing;
    for (const QString& n : ParamNames)
        if (!params.contains(n)) missing << n;
    if (!missing.isEmpty()) {
        why = QStringLiteral("ReceiveSMS lacks the elements: %1.").arg(missing.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    return params;
}

// Pairs texts with numbers. DISTRIBUTED carries one copy of its text per number; a text that
// itself holds the separator is recovered from equal groups of pieces.
std::optional<QStringList> pairTexts(const QString& method, int numbers, const QStringList& pieces) {
    if (pieces.size() == numbers) return pieces;
    if (method != QLatin1String("DISTRIBUTED")) return std::nullopt;
    if (pieces.size() == 1) return QStringList(QList<QString>(numbers, pieces.front()));
    if (pieces.size() % numbers != 0) return std::nullopt;
    const qsizetype m = pieces.size() / numbers;
    const QStringList first = pieces.mid(0, m);
    for (int i = 1; i < numbers; ++i)
        if (pieces.mid(i * m, m) != first) return std::nullopt;
    return QStringList(QList<QString>(numbers, first.join(ListSeparator)));
}

} // namespace

QByteArray GatewaySimulator::Request::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

GatewaySimulator::GatewaySimulator(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    connect(&server_, &QTcpServer::newConnection, this, &GatewaySimulator::onNewConnection);
}

bool GatewaySimulator::start(quint16 port) {
    for (auto [file, path] :
         {std::pair{&log_, options_.logPath}, std::pair{&headersLog_, options_.headersPath}}) {
        if (path.isEmpty()) continue;
        file->setFileName(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
            error_ = QStringLiteral("cannot open %1: %2").arg(path, file->errorString());
            return false;
        }
    }
    if (!server_.listen(QHostAddress::LocalHost, port)) {
        error_ = server_.errorString();
        return false;
    }
    return true;
}

QString GatewaySimulator::escapeField(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString GatewaySimulator::unescapeField(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\') || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar n = s[++i];
        out += n == QLatin1Char('t')   ? QChar('\t')
               : n == QLatin1Char('r') ? QChar('\r')
               : n == QLatin1Char('n') ? QChar('\n')
                                       : n;
    }
    return out;
}

void GatewaySimulator::logLine(QFile& f, const QString& line) {
    if (!f.isOpen()) return;
    f.write(line.toUtf8() + '\n');
    f.flush();
}

void GatewaySimulator::onNewConnection() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        open_.insert(s, Connection{++connections_, {}, false});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            open_.remove(s);
            s->deleteLater();
        });
    }
}

void GatewaySimulator::onReadyRead(QTcpSocket* socket) {
    auto it = open_.find(socket);
    if (it == open_.end()) return;
    it->buffer += socket->readAll();
    // Pipelined requests are answered in order.
    while (open_.contains(socket)) {
        Connection& c = open_[socket];
        const qsizetype end = c.buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (c.buffer.size() > MaxHeaderBytes) fail(socket, 431, "header too large");
            return;
        }
        const QList<QByteArray> lines = c.buffer.left(end).split('\n');
        Request r;
        const QList<QByteArray> first = lines.front().trimmed().split(' ');
        if (first.size() != 3 || !first[2].startsWith("HTTP/1.")) {
            fail(socket, 400, "bad request line");
            return;
        }
        r.method = first[0];
        r.target = first[1];
        r.version = first[2];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                fail(socket, 400, "bad header line");
                return;
            }
            r.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        if (!r.header("Transfer-Encoding").isEmpty()) {
            fail(socket, 501, "only Content-Length bodies are understood");
            return;
        }
        qint64 length = 0;
        if (const QByteArray cl = r.header("Content-Length"); !cl.isEmpty()) {
            bool ok = false;
            length = cl.toLongLong(&ok);
            if (!ok || length < 0) {
                fail(socket, 400, "bad Content-Length");
                return;
            }
            if (length > MaxBodyBytes) {
                fail(socket, 413, "body too large");
                return;
            }
        }
        if (c.buffer.size() < end + 4 + length) {
            if (!c.continueSent && r.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
                c.continueSent = true;
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }
        r.body = c.buffer.mid(end + 4, length);
        c.buffer.remove(0, end + 4 + length);
        c.continueSent = false;

        logLine(headersLog_,
                QStringLiteral("> %1 %2").arg(c.id).arg(QString::fromLatin1(lines.front().trimmed())));
        for (const auto& h : r.headers)
            logLine(headersLog_, QString::fromLatin1(h.first + ": " + h.second));

        if (misbehave(socket, r)) return;
        const QByteArray connection = r.header("Connection").toLower();
        const bool keepAlive =
            r.version == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");
        const Response resp = handle(r);
        logLine(headersLog_, QStringLiteral("< %1 %2").arg(resp.status).arg(resp.logText));
        send(socket, resp, keepAlive);
        if (!keepAlive) return;
    }
}

void GatewaySimulator::send(QTcpSocket* socket, const Response& r, bool keepAlive) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
    head += "Cache-Control: private\r\n";
    head += "Content-Type: " + r.contentType + "\r\n";
    head += "Server: velontra-gateway\r\n";
    head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    head += r.extraHeaders;
    if (!keepAlive) head += "Connection: close\r\n";
    socket->write(head + "\r\n" + r.body);
    if (!keepAlive) {
        open_.remove(socket);
        socket->disconnectFromHost();
    }
}

void GatewaySimulator::fail(QTcpSocket* socket, int status, const QByteArray& why) {
    logLine(headersLog_, QStringLiteral("< %1 %2").arg(status).arg(QString::fromLatin1(why)));
    Response r;
    r.status = status;
    r.body = why + '\n';
    send(socket, r, false);
}

std::optional<GatewaySimulator::Misbehaviour> GatewaySimulator::misbehaviourNamed(const QString& name) {
    if (name == QLatin1String("endless")) return Misbehaviour::Endless;
    if (name == QLatin1String("trickle")) return Misbehaviour::Trickle;
    if (name == QLatin1String("redirect")) return Misbehaviour::Redirect;
    if (name == QLatin1String("close")) return Misbehaviour::Close;
    return std::nullopt;
}

bool GatewaySimulator::misbehave(QTcpSocket* socket, const Request& r) {
    const int n = ++requests_;
    if (options_.misbehave == Misbehaviour::None || r.target.startsWith(RedirectTarget)) return false;
    if (options_.misbehaveRequest != 0 && n != options_.misbehaveRequest) return false;
    switch (options_.misbehave) {
    case Misbehaviour::None:
        return false;
    case Misbehaviour::Endless:
        logLine(headersLog_, QStringLiteral("< 200 endless reply"));
        sendEndless(socket);
        return true;
    case Misbehaviour::Trickle: {
        const Response resp = handle(r);
        logLine(headersLog_, QStringLiteral("< %1 %2 (trickled)").arg(resp.status).arg(resp.logText));
        sendTrickle(socket, resp);
        return true;
    }
    case Misbehaviour::Redirect: {
        Response resp;
        resp.status = options_.redirectStatus;
        resp.contentType = "text/html; charset=utf-8";
        resp.extraHeaders =
            "Location: http://127.0.0.1:" + QByteArray::number(port()) + RedirectTarget + "\r\n";
        resp.body = "OK moved";
        resp.logText = QStringLiteral("redirect");
        logLine(headersLog_, QStringLiteral("< %1 %2").arg(resp.status).arg(resp.logText));
        send(socket, resp, true);
        return true;
    }
    case Misbehaviour::Close: {
        // Carried out all the same: the answer is what gets lost.
        const Response resp = handle(r);
        logLine(headersLog_, QStringLiteral("< 0 %1 (closed before reply)").arg(resp.logText));
        open_.remove(socket);
        socket->disconnectFromHost();
        return true;
    }
    }
    return false;
}

void GatewaySimulator::sendEndless(QTcpSocket* socket) {
    open_.remove(socket); // nothing more is read from this connection
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\nOK ");
    static const QByteArray chunk(64 * 1024, '9');
    auto more = [socket] {
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < 4 * chunk.size())
            socket->write(chunk);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

void GatewaySimulator::sendTrickle(QTcpSocket* socket, const Response& r) {
    open_.remove(socket);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
    head += "Content-Type: " + r.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = r.body] {
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(options_.trickleMs);
}

GatewaySimulator::Response GatewaySimulator::handle(const Request& r) {
    const qsizetype q = r.target.indexOf('?');
    const QByteArray path = (q < 0 ? r.target : r.target.left(q)).toLower();
    Response resp;
    if (path == RedirectTarget) {
        // Any method: a client that follows the redirect as a GET reads this as the gateway's answer.
        resp.contentType = "text/html; charset=utf-8";
        resp.body = "OK, you were redirected here";
        resp.logText = QString::fromLatin1(resp.body);
        return resp;
    }
    if (path == "/service1.asmx") {
        if (r.method == "POST") return receiveSms(r);
        resp.status = 405;
    } else if (path == "/production/kalansms.asp") {
        if (r.method == "GET") return creditQuery(r);
        resp.status = 405;
    } else {
        resp.status = 404;
    }
    resp.body = reason(resp.status) + '\n';
    resp.logText = QString::fromLatin1(reason(resp.status));
    return resp;
}

GatewaySimulator::Response GatewaySimulator::receiveSms(const Request& r) {
    Response resp;
    resp.contentType = "text/xml; charset=utf-8";
    QByteArray action = r.header("SOAPAction");
    if (action.size() >= 2 && action.startsWith('"') && action.endsWith('"'))
        action = action.mid(1, action.size() - 2);
    if (action != QByteArray(Namespace) + "ReceiveSMS") {
        resp.status = 500;
        resp.logText = QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: %1.")
                           .arg(QString::fromUtf8(action));
        resp.body = soapFault(QStringLiteral("soap:Client"), resp.logText);
        return resp;
    }
    QString why;
    const auto params = readCall(r.body, why);
    if (!params) {
        resp.status = 500;
        resp.logText = QStringLiteral("Server was unable to read request. ") + why;
        resp.body = soapFault(QStringLiteral("soap:Client"), resp.logText);
        return resp;
    }
    resp.logText = decide(*params);
    resp.body =
        envelope(QStringLiteral("<ReceiveSMSResponse xmlns=\"%1\"><ReceiveSMSResult>%2</ReceiveSMSResult>"
                                "</ReceiveSMSResponse>")
                     .arg(QLatin1String(Namespace), xmlEscape(resp.logText)));
    return resp;
}

QString GatewaySimulator::decide(const QHash<QString, QString>& p) {
    const int call = ++receiveCalls_;
    const QString user = p.value(QStringLiteral("username"));
    if (user.isEmpty()) return QStringLiteral("ERROR 5");
    if (user != options_.user || p.value(QStringLiteral("password")) != options_.password)
        return QStringLiteral("ERROR 4");
    if (options_.inactive) return QStringLiteral("ERROR 3");

    const QString method = p.value(QStringLiteral("method"));
    if (method != QLatin1String("MULTIPLE") && method != QLatin1String("DISTRIBUTED"))
        return QLatin1String(MalformedPacket);
    const QStringList numbers = p.value(QStringLiteral("gsms")).split(ListSeparator);
    if (numbers.contains(QString())) return QLatin1String(MalformedPacket);
    const auto texts =
        pairTexts(method, int(numbers.size()), p.value(QStringLiteral("messages")).split(ListSeparator));
    if (!texts) return QLatin1String(MalformedPacket);

    if (numbers.size() > options_.credit) return QStringLiteral("ERROR 2");
    if (call == options_.failPacket) return QStringLiteral("ERROR 6");

    options_.credit -= numbers.size();
    for (qsizetype i = 0; i < numbers.size(); ++i)
        logLine(log_, method + QLatin1Char('\t') + escapeField(numbers[i]) + QLatin1Char('\t') +
                          escapeField((*texts)[i]));
    return QStringLiteral("OK %1").arg(nextId_++);
}

GatewaySimulator::Response GatewaySimulator::creditQuery(const Request& r) {
    Response resp;
    resp.contentType = "text/html; charset=utf-8";
    const qsizetype q = r.target.indexOf('?');
    QString user;
    bool given = false;
    if (q >= 0) {
        for (const QByteArray& pair : r.target.mid(q + 1).split('&')) {
            const qsizetype eq = pair.indexOf('=');
            if (pair.left(eq).compare("User", Qt::CaseInsensitive) != 0) continue;
            QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
            v.replace('+', ' '); // form encoding, as an .asp page reads it
            user = QString::fromUtf8(QByteArray::fromPercentEncoding(v));
            given = true;
            break;
        }
    }
    resp.logText = given && user == options_.user ? QStringLiteral("OK %1").arg(options_.credit)
                                                  : QStringLiteral("ERROR 4");
    resp.body = resp.logText.toUtf8();
    return resp;
}

} // namespace gateway
