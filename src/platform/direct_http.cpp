// DirectHttp: the request written as Qt writes it, the reply read on the caller's thread.
#include "platform/direct_http.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <brotli/decode.h>
#include <poll.h>
#include <zlib.h>
#include <zstd.h>

namespace platform {

namespace {

// QNetworkReply's numbers for a socket's failures, so that a caller sees the same failure either way.
int networkError(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// How long a call waits on its socket before it lets the event loop run.
constexpr int SpinMs = 2;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

// The reply as it arrives: its head, then its body framed by length, by chunks or by the end of the
// connection.
struct ReplyReader {
    enum class Phase { Head, Body, Done };
    enum class Framing { Length, Chunked, UntilClose };

    Phase phase = Phase::Head;
    Framing framing = Framing::UntilClose;
    QByteArray in; // received, not yet taken
    QByteArray body;
    qint64 left = 0;        // Length: bytes still to come; Chunked: of the current chunk
    bool chunkEnd = false;  // Chunked: the line end after a chunk's data is next
    bool trailers = false;  // Chunked: the last chunk was read, trailer lines follow
    bool malformed = false; // not HTTP: nothing more is taken, the connection is not kept
    int status = 0;
    bool keepAlive = false;
    QByteArray encoding;
    QByteArray location;
    QList<QByteArray> cookies;

    void feed(const QByteArray& data) {
        if (malformed) return;
        in += data;
        while (phase != Phase::Done && !malformed) {
            if (!(phase == Phase::Head ? head() : bodyStep())) break;
        }
    }

    // The peer closed the connection: a body that runs to the end is complete.
    void closed() {
        if (phase == Phase::Body && framing == Framing::UntilClose) phase = Phase::Done;
        keepAlive = false;
    }

  private:
    // One line without its line end, or nullopt-like false when no whole line is there yet.
    bool takeLine(QByteArray& line) {
        const qsizetype lf = in.indexOf('\n');
        if (lf < 0) return false;
        line = in.left(lf);
        if (line.endsWith('\r')) line.chop(1);
        in.remove(0, lf + 1);
        return true;
    }

    bool head() {
        qsizetype end = in.indexOf("\r\n\r\n");
        qsizetype skip = 4;
        if (const qsizetype lf = in.indexOf("\n\n"); lf >= 0 && (end < 0 || lf < end)) {
            end = lf;
            skip = 2;
        }
        if (end < 0) return false;
        const QList<QByteArray> lines = in.left(end).split('\n');
        in.remove(0, end + skip);

        const QByteArray statusLine = lines.front().trimmed();
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        const int code = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
        if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 8 || !ok || code < 100 || code > 999) {
            malformed = true;
            return false;
        }
        if (code < 200) return true; // an interim reply such as 100 Continue; the real one follows

        status = code;
        const bool http10 = statusLine.at(7) == '0';
        keepAlive = !http10;
        bool chunked = false;
        qint64 length = -1;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r')) line.chop(1);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool good = false;
                length = value.toLongLong(&good);
                if (!good || length < 0) {
                    malformed = true;
                    return false;
                }
            } else if (name == "transfer-encoding") {
                chunked = value.toLower().contains("chunked");
            } else if (name == "connection") {
                const QByteArray v = value.toLower();
                if (v.contains("close")) keepAlive = false;
                else if (v.contains("keep-alive")) keepAlive = true;
            } else if (name == "content-encoding") {
                encoding = value.toLower();
            } else if (name == "location") {
                location = value;
            } else if (name == "set-cookie") {
                cookies << value;
            }
        }
        phase = Phase::Body;
        if (status == 204 || status == 304) {
            phase = Phase::Done;
        } else if (chunked) {
            framing = Framing::Chunked;
        } else if (length >= 0) {
            framing = Framing::Length;
            left = length;
            if (left == 0) phase = Phase::Done;
        } else {
            framing = Framing::UntilClose;
            keepAlive = false;
        }
        return true;
    }

    bool bodyStep() {
        switch (framing) {
        case Framing::UntilClose:
            body += in;
            in.clear();
            return false;
        case Framing::Length: {
            const qint64 take = std::min<qint64>(left, in.size());
            body += in.left(take);
            in.remove(0, take);
            left -= take;
            if (left == 0) phase = Phase::Done;
            return false;
        }
        case Framing::Chunked:
            break;
        }
        if (left > 0) {
            const qint64 take = std::min<qint64>(left, in.size());
            body += in.left(take);
            in.remove(0, take);
            left -= take;
            if (left > 0) return false;
            chunkEnd = true;
        }
        QByteArray line;
        if (!takeLine(line)) return false;
        if (chunkEnd) {
            chunkEnd = false;
            if (!line.isEmpty()) malformed = true;
            return !malformed;
        }
        if (trailers) {
            if (line.isEmpty()) phase = Phase::Done;
            return true;
        }
        const qsizetype semicolon = line.indexOf(';');
        bool ok = false;
        const qint64 size = (semicolon < 0 ? line : line.left(semicolon)).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            malformed = true;
            return false;
        }
        if (size == 0)
            trailers = true;
        else
            left = size;
        return true;
    }
};

// The body as the server encoded it, decoded as Qt decodes it; false when it cannot be decoded or
// grows past maxBody (0: no limit).
bool inflateZlib(const QByteArray& in, int windowBits, qint64 maxBody, QByteArray& out) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    out.clear();
    char buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
        if (maxBody > 0 && out.size() > maxBody) break;
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break; // truncated
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END && (maxBody <= 0 || out.size() <= maxBody);
}

bool decodeBody(const QByteArray& encoding, const QByteArray& in, qint64 maxBody, QByteArray& out) {
    if (encoding.isEmpty() || encoding == "identity") {
        out = in;
        return true;
    }
    if (encoding == "gzip" || encoding == "x-gzip") return inflateZlib(in, MAX_WBITS + 16, maxBody, out);
    if (encoding == "deflate")
        return inflateZlib(in, MAX_WBITS + 32, maxBody, out) || inflateZlib(in, -MAX_WBITS, maxBody, out);
    if (encoding == "br") {
        BrotliDecoderState* st = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
        if (!st) return false;
        size_t availIn = size_t(in.size());
        const uint8_t* nextIn = reinterpret_cast<const uint8_t*>(in.constData());
        out.clear();
        BrotliDecoderResult rc = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
        while (rc == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
            uint8_t buf[16384];
            size_t availOut = sizeof buf;
            uint8_t* nextOut = buf;
            rc = BrotliDecoderDecompressStream(st, &availIn, &nextIn, &availOut, &nextOut, nullptr);
            out.append(reinterpret_cast<const char*>(buf), qsizetype(sizeof buf - availOut));
            if (maxBody > 0 && out.size() > maxBody) break;
        }
        BrotliDecoderDestroyInstance(st);
        return rc == BROTLI_DECODER_RESULT_SUCCESS && (maxBody <= 0 || out.size() <= maxBody);
    }
    if (encoding == "zstd") {
        ZSTD_DStream* st = ZSTD_createDStream();
        if (!st) return false;
        ZSTD_initDStream(st);
        ZSTD_inBuffer zin{in.constData(), size_t(in.size()), 0};
        out.clear();
        size_t rc = 1;
        while (rc != 0) {
            char buf[16384];
            ZSTD_outBuffer zout{buf, sizeof buf, 0};
            rc = ZSTD_decompressStream(st, &zout, &zin);
            if (ZSTD_isError(rc)) break;
            out.append(buf, qsizetype(zout.pos));
            if (maxBody > 0 && out.size() > maxBody) break;
            if (rc != 0 && zin.pos == zin.size && zout.pos < zout.size) break; // truncated
        }
        ZSTD_freeDStream(st);
        return rc == 0 && (maxBody <= 0 || out.size() <= maxBody);
    }
    out = in; // an encoding Qt does not know either stays as it came
    return true;
}

// The request target as Qt writes it for a request that goes to the server itself.
QByteArray requestTarget(const QUrl& url) {
    QUrl::FormattingOptions format(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded |
                                   QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QUrl copy = url;
    if (copy.path().isEmpty())
        copy.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    return copy.toEncoded(format);
}

QByteArray hostHeader(const QUrl& url) {
    const QString name = url.host();
    QByteArray host;
    QHostAddress address;
    if (address.setAddress(name))
        host = address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + name.toLatin1() + ']'
                                                                   : name.toLatin1();
    else
        host = QUrl::toAce(name);
    if (url.port() != -1) host += ':' + QByteArray::number(url.port());
    return host;
}

bool hasLineBreak(const QByteArray& s) {
    return s.contains('\r') || s.contains('\n');
}

} // namespace

DirectHttp::DirectHttp(QObject* parent) : QObject(parent) {}

DirectHttp::~DirectHttp() {
    cancel();
}

QByteArray DirectHttp::acceptLanguage() {
    QString locale = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (locale == QLatin1String("C")) return "en,*";
    if (locale.startsWith(QLatin1String("en-"))) return (locale + QLatin1String(",*")).toLatin1();
    return (locale + QLatin1String(",en,*")).toLatin1();
}

QByteArray DirectHttp::requestBytes(const QUrl& url, const Headers& headers, const QByteArray& body) {
    static const QByteArray language = acceptLanguage();
    QByteArray out;
    out.reserve(body.size() + 512);
    out += "POST ";
    out += requestTarget(url);
    out += " HTTP/1.1\r\nHost: ";
    out += hostHeader(url);
    out += "\r\n";
    for (const auto& [name, value] : headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    out += "Content-Length: ";
    out += QByteArray::number(body.size());
    out += "\r\nConnection: Keep-Alive\r\nAccept-Encoding: zstd, br, gzip, deflate\r\nAccept-Language: ";
    out += language;
    out += "\r\nUser-Agent: Mozilla/5.0\r\n\r\n";
    out += body;
    return out;
}

bool DirectHttp::suits(const QNetworkRequest& request, const QNetworkAccessManager& manager) {
    const QUrl url = request.url();
    if (url.scheme().toLower() != QLatin1String("http") || url.host().isEmpty()) return false;
    // Credentials in the URL answer an authentication challenge; only Qt does that.
    if (!url.userInfo().isEmpty()) return false;
    // The proxy Qt would take: the application's, or the system's (http_proxy and no_proxy).
    if (manager.proxy().type() != QNetworkProxy::DefaultProxy || manager.proxyFactory()) return false;
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    if (proxies.isEmpty() || proxies.front().type() != QNetworkProxy::NoProxy) return false;
    if (const QNetworkCookieJar* jar = manager.cookieJar(); jar && !jar->cookiesForUrl(url).isEmpty())
        return false;
    static const QList<QByteArray> qtOwn = {"host",           "content-length", "connection",
                                            "accept-encoding", "accept-language", "user-agent",
                                            "cookie",         "transfer-encoding", "expect",
                                            "proxy-connection", "authorization"};
    bool contentType = false; // without one Qt adds its own
    for (const QByteArray& name : request.rawHeaderList()) {
        const QByteArray lower = name.toLower();
        if (qtOwn.contains(lower) || name.contains(':') || hasLineBreak(name) ||
            hasLineBreak(request.rawHeader(name)))
            return false;
        contentType = contentType || lower == "content-type";
    }
    return contentType;
}

bool DirectHttp::reusable(const QUrl& url) const {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return false;
    if (host_ != url.host() || port_ != url.port(80)) return false;
    if (socket_->bytesAvailable() > 0) return false;
    // Readable while no reply is due: the server has closed it (or sent what nobody asked for).
    pollfd p{int(socket_->socketDescriptor()), POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

void DirectHttp::dropSocket() {
    if (!socket_) return;
    socket_->abort();
    delete socket_;
    socket_ = nullptr;
}

void DirectHttp::cancel() {
    if (!busy_) return;
    cancelled_ = true;
    if (loop_) static_cast<QEventLoop*>(loop_)->quit();
}

HttpResult DirectHttp::post(const QNetworkRequest& request, const QByteArray& body, const Limits& limits,
                            QNetworkAccessManager& manager) {
    HttpResult result;
    const QUrl url = request.url();
    Headers headers;
    for (const QByteArray& name : request.rawHeaderList())
        headers.append({name, request.rawHeader(name)});
    const QByteArray wire = requestBytes(url, headers, body);

    if (!reusable(url)) dropSocket();
    if (!socket_) {
        socket_ = new QTcpSocket(this);
        socket_->setProxy(QNetworkProxy::NoProxy);
        host_ = url.host();
        port_ = url.port(80);
    }
    QTcpSocket* s = socket_;

    QPointer<DirectHttp> self(this);
    QEventLoop loop;
    loop_ = &loop;
    busy_ = true;
    cancelled_ = false;
    ReplyReader reply;
    bool done = false;
    int error = 0;
    QString errorText;
    const auto finish = [&](int number, const QString& text) {
        if (done) return;
        done = true;
        error = number;
        errorText = text;
        loop.quit();
    };

    QTimer stall, deadline;
    stall.setSingleShot(true);
    deadline.setSingleShot(true);
    const auto alive = [&] {
        if (limits.stallMs > 0) stall.start(limits.stallMs);
    };
    connect(&stall, &QTimer::timeout, &loop, [&] {
        finish(QNetworkReply::TimeoutError,
               QStringLiteral("Transfer timed out after %1 ms without data").arg(limits.stallMs));
    });
    connect(&deadline, &QTimer::timeout, &loop, [&] {
        finish(QNetworkReply::TimeoutError,
               QStringLiteral("Transfer not completed within %1 ms").arg(limits.deadlineMs));
    });

    const auto send = [&] {
        s->write(wire);
        s->flush();
    };
    const auto take = [&] {
        alive();
        reply.feed(s->readAll());
        if (limits.maxBody > 0 && reply.body.size() > limits.maxBody)
            finish(QNetworkReply::UnknownContentError,
                   QStringLiteral("Reply larger than %1 bytes").arg(limits.maxBody));
        else if (reply.phase == ReplyReader::Phase::Done)
            finish(0, {});
    };
    const auto ended = [&] {
        if (done) return;
        if (s->bytesAvailable() > 0) take();
        reply.closed();
        if (reply.phase == ReplyReader::Phase::Done)
            finish(0, {});
        else
            finish(QNetworkReply::RemoteHostClosedError, QStringLiteral("Connection closed"));
    };
    QList<QMetaObject::Connection> links;
    links << connect(s, &QTcpSocket::connected, &loop, send);
    links << connect(s, &QTcpSocket::bytesWritten, &loop, alive);
    links << connect(s, &QTcpSocket::readyRead, &loop, take);
    links << connect(s, &QTcpSocket::disconnected, &loop, ended);
    links << connect(s, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError)
            ended();
        else if (e != QAbstractSocket::SocketTimeoutError) // the end of a short wait, not a failure
            finish(networkError(e), s->errorString());
    });

    alive();
    if (limits.deadlineMs > 0) deadline.start(limits.deadlineMs);
    if (s->state() == QAbstractSocket::ConnectedState) {
        send();
    } else {
        s->connectToHost(host_, quint16(port_));
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    // A near gateway answers within a millisecond or two: wait that long for it on the socket itself,
    // which costs far less than a round of the event loop. The user interface is held that long at most.
    QElapsedTimer spin;
    spin.start();
    while (!done && !cancelled_ && spin.elapsed() < SpinMs && s->waitForReadyRead(SpinMs)) {
    }
    if (!done && !cancelled_) loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!self) {
        // The client went away while we waited, and its socket with it.
        result.cancelled = true;
        result.errorNumber = QNetworkReply::OperationCanceledError;
        result.errorText = QStringLiteral("Operation canceled");
        return result;
    }
    for (const auto& l : links)
        disconnect(l);
    loop_ = nullptr;
    busy_ = false;

    if (cancelled_ && !done) {
        dropSocket();
        result.cancelled = true;
        result.errorNumber = QNetworkReply::OperationCanceledError;
        result.errorText = QStringLiteral("Operation canceled");
        result.body = QString::fromUtf8(reply.body);
        return result;
    }
    if (reply.status) result.status = reply.status;
    if (error == 0 && reply.phase == ReplyReader::Phase::Done) {
        if (QNetworkCookieJar* jar = manager.cookieJar())
            for (const QByteArray& c : std::as_const(reply.cookies))
                jar->setCookiesFromUrl(QNetworkCookie::parseCookies(c), url);
        QByteArray decoded;
        if (isRedirect(reply.status) && !reply.location.isEmpty()) {
            error = QNetworkReply::ProtocolFailure;
            errorText = QStringLiteral("Redirect to %1 refused").arg(QString::fromLatin1(reply.location));
        } else if (!decodeBody(reply.encoding, reply.body, limits.maxBody, decoded)) {
            error = limits.maxBody > 0 && decoded.size() > limits.maxBody ? int(QNetworkReply::UnknownContentError)
                                                                          : int(QNetworkReply::ProtocolFailure);
            errorText = QStringLiteral("Reply body cannot be decoded (%1)").arg(QString::fromLatin1(reply.encoding));
        } else {
            result.ok = true;
            result.body = QString::fromUtf8(decoded);
        }
    }
    if (!result.ok) {
        result.errorNumber = error;
        result.errorText = errorText;
        if (result.body.isEmpty() && reply.encoding.isEmpty()) result.body = QString::fromUtf8(reply.body);
    }
    if (!result.ok || !reply.keepAlive || !reply.in.isEmpty()) dropSocket();
    return result;
}

} // namespace platform
