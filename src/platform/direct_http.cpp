// DirectHttp: the request written as Qt writes it, the reply read on the caller's thread.
#include "platform/direct_http.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <brotli/decode.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <zlib.h>
#include <zstd.h>

namespace platform {

namespace {

// How long a call waits on its socket before it lets the event loop run.
constexpr int SpinMs = 2;

// HttpClient's numbers for a reply too large and for a redirect refused.
constexpr int ReplyTooLarge = HttpClient::ReplyTooLargeError;
constexpr int RedirectRefused = HttpClient::RedirectRefusedError;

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
    qint64 announced = -1; // Content-Length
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
        const QByteArray head = in.left(end);
        const QByteArrayView block(head);
        in.remove(0, end + skip);
        const auto lineAt = [&](qsizetype& from) {
            qsizetype lf = block.indexOf('\n', from);
            if (lf < 0) lf = block.size();
            QByteArrayView line = block.sliced(from, lf - from);
            if (line.endsWith('\r')) line.chop(1);
            from = lf + 1;
            return line;
        };
        qsizetype at = 0;
        const QByteArrayView statusLine = lineAt(at).trimmed();
        bool ok = false;
        const qsizetype sp = statusLine.indexOf(' ');
        const int code = sp > 0 ? statusLine.sliced(sp + 1)
                                      .first(std::min<qsizetype>(3, statusLine.size() - sp - 1))
                                      .toInt(&ok)
                                : 0;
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
        while (at < block.size()) {
            const QByteArrayView line = lineAt(at);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArrayView name = line.first(colon).trimmed();
            const QByteArrayView value = line.sliced(colon + 1).trimmed();
            const auto is = [&](const char* n) { return name.compare(n, Qt::CaseInsensitive) == 0; };
            if (is("content-length")) {
                bool good = false;
                length = value.toLongLong(&good);
                if (!good || length < 0) {
                    malformed = true;
                    return false;
                }
            } else if (is("transfer-encoding")) {
                chunked = value.toByteArray().toLower().contains("chunked");
            } else if (is("connection")) {
                const QByteArray v = value.toByteArray().toLower();
                if (v.contains("close"))
                    keepAlive = false;
                else if (v.contains("keep-alive"))
                    keepAlive = true;
            } else if (is("content-encoding")) {
                encoding = value.toByteArray().toLower();
            } else if (is("location")) {
                location = value.toByteArray();
            } else if (is("set-cookie")) {
                cookies << value.toByteArray();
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
            announced = length;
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
    dropSocket();
}

QByteArray DirectHttp::acceptLanguage() {
    QString locale = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (locale == QLatin1String("C")) return "en,*";
    if (locale.startsWith(QLatin1String("en-"))) return (locale + QLatin1String(",*")).toLatin1();
    return (locale + QLatin1String(",en,*")).toLatin1();
}

QByteArray DirectHttp::requestBytes(const QUrl& url, const Headers& headers, const QByteArray& body) {
    static const QByteArray language = acceptLanguage();
    // The lines before Content-Length, made again only when the URL or the headers change.
    thread_local QUrl lastUrl;
    thread_local Headers lastHeaders;
    thread_local QByteArray head;
    if (head.isEmpty() || url != lastUrl || headers != lastHeaders) {
        head = "POST " + requestTarget(url) + " HTTP/1.1\r\nHost: " + hostHeader(url) + "\r\n";
        for (const auto& [name, value] : headers)
            head += name + ": " + value + "\r\n";
        lastUrl = url;
        lastHeaders = headers;
    }
    QByteArray out;
    out.reserve(head.size() + body.size() + 160);
    out += head;
    out += "Content-Length: ";
    out += QByteArray::number(body.size());
    out += "\r\nConnection: Keep-Alive\r\nAccept-Encoding: zstd, br, gzip, deflate\r\nAccept-Language: ";
    out += language;
    out += "\r\nUser-Agent: Mozilla/5.0\r\n\r\n";
    out += body;
    return out;
}

bool DirectHttp::suits(const QUrl& url, const Headers& headers, const QNetworkAccessManager& manager) {
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return false;
    // Credentials in the URL answer an authentication challenge; only Qt does that.
    if (!url.userInfo().isEmpty()) return false;
    // The proxy Qt would take: the application's, or the system's (http_proxy and no_proxy). Asked
    // again only for another host or port: the answer comes from the environment, which stays.
    if (manager.proxy().type() != QNetworkProxy::DefaultProxy || manager.proxyFactory()) return false;
    thread_local QString proxyHost;
    thread_local int proxyPort = -2;
    thread_local bool noProxy = false;
    if (url.host() != proxyHost || url.port(80) != proxyPort) {
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
        noProxy = !proxies.isEmpty() && proxies.front().type() == QNetworkProxy::NoProxy;
        proxyHost = url.host();
        proxyPort = url.port(80);
    }
    if (!noProxy) return false;
    if (const QNetworkCookieJar* jar = manager.cookieJar(); jar && !jar->cookiesForUrl(url).isEmpty())
        return false;
    static const QList<QByteArray> qtOwn = {
        "host",   "content-length",    "connection", "accept-encoding",  "accept-language", "user-agent",
        "cookie", "transfer-encoding", "expect",     "proxy-connection", "authorization"};
    bool contentType = false; // without one Qt adds its own
    for (qsizetype i = 0; i < headers.size(); ++i) {
        const auto& [name, value] = headers[i];
        const QByteArray lower = name.toLower();
        if (name.isEmpty() || value.isNull() || qtOwn.contains(lower) || name.contains(':') ||
            hasLineBreak(name) || hasLineBreak(value))
            return false;
        for (qsizetype j = 0; j < i; ++j)
            if (headers[j].first.compare(name, Qt::CaseInsensitive) == 0) return false;
        contentType = contentType || lower == "content-type";
    }
    return contentType;
}

bool DirectHttp::reusable(const QUrl& url) const {
    if (fd_ < 0 || host_ != url.host() || port_ != url.port(80)) return false;
    // Readable while no reply is due: the server has closed it (or sent what nobody asked for).
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

void DirectHttp::dropSocket() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

void DirectHttp::cancel() {
    if (!busy_) return;
    cancelled_ = true;
    if (loop_) static_cast<QEventLoop*>(loop_)->quit();
}

// Waits until the socket is ready for `events`: first on the socket itself for what is left of the
// call's short wait, then in a local event loop that holds back user input but lets timers tick.
DirectHttp::Wait DirectHttp::wait(short events, const Limits& limits, QElapsedTimer& spin,
                                  QElapsedTimer& sinceData, QElapsedTimer& call) {
    if (cancelled_) return Wait::Cancelled;
    if (const qint64 left = SpinMs - spin.elapsed(); left > 0) {
        pollfd p{fd_, events, 0};
        if (::poll(&p, 1, int(left)) > 0) return Wait::Ready;
    }
    QPointer<DirectHttp> self(this);
    QEventLoop loop;
    loop_ = &loop;
    Wait result = Wait::Ready;
    QSocketNotifier notifier(qintptr(fd_),
                             events == POLLOUT ? QSocketNotifier::Write : QSocketNotifier::Read);
    connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    QTimer stall, deadline;
    if (limits.stallMs > 0) {
        stall.setSingleShot(true);
        connect(&stall, &QTimer::timeout, &loop, [&] {
            result = Wait::Stalled;
            loop.quit();
        });
        stall.start(int(std::max<qint64>(0, limits.stallMs - sinceData.elapsed())));
    }
    if (limits.deadlineMs > 0) {
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, [&] {
            result = Wait::Deadline;
            loop.quit();
        });
        deadline.start(int(std::max<qint64>(0, limits.deadlineMs - call.elapsed())));
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self) return Wait::Destroyed;
    loop_ = nullptr;
    if (cancelled_) return Wait::Cancelled;
    return result;
}

HttpResult DirectHttp::post(const QUrl& url, const Headers& headers, const QByteArray& body,
                            const Limits& limits, QNetworkAccessManager& manager) {
    HttpResult result;
    const QByteArray wire = requestBytes(url, headers, body);

    busy_ = true;
    cancelled_ = false;
    QElapsedTimer spin, sinceData, call;
    spin.start();
    sinceData.start();
    call.start();
    ReplyReader reply;
    int error = 0;
    QString errorText;
    const auto failed = [&](int number, const QString& text) {
        error = number;
        errorText = text;
    };
    // A wait that did not end ready ends the call; false then, with the failure noted.
    bool destroyed = false;
    const auto ready = [&](short events) {
        switch (wait(events, limits, spin, sinceData, call)) {
        case Wait::Ready:
            return true;
        case Wait::Stalled:
            failed(QNetworkReply::TimeoutError,
                   QStringLiteral("Transfer timed out after %1 ms without data").arg(limits.stallMs));
            return false;
        case Wait::Deadline:
            failed(QNetworkReply::TimeoutError,
                   QStringLiteral("No complete reply within %1 ms").arg(limits.deadlineMs));
            return false;
        case Wait::Destroyed:
            destroyed = true;
            return false;
        case Wait::Cancelled:
            return false;
        }
        return false;
    };

    if (!reusable(url)) dropSocket();
    bool ok = fd_ >= 0 || open(url, limits, spin, sinceData, call, error, errorText, destroyed);
    if (destroyed) return cancelledResult();

    // The request, in as few writes as the socket takes.
    for (qsizetype sent = 0; ok && sent < wire.size();) {
        const ssize_t n =
            ::send(fd_, wire.constData() + sent, size_t(wire.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            sinceData.restart();
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            ok = ready(POLLOUT);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            failed(QNetworkReply::RemoteHostClosedError, QStringLiteral("Connection closed"));
            ok = false;
        }
    }
    if (destroyed) return cancelledResult();

    // The reply, as it comes; it cannot be there yet just after the request went out.
    if (ok) ok = ready(POLLIN);
    while (ok && reply.phase != ReplyReader::Phase::Done) {
        if (buffer_.size() < 65536) buffer_.resize(65536);
        const ssize_t n = ::recv(fd_, buffer_.data(), size_t(buffer_.size()), MSG_DONTWAIT);
        if (n > 0) {
            sinceData.restart();
            reply.feed(QByteArray::fromRawData(buffer_.constData(), n));
            // Too large as announced or as it comes: no need to wait for the rest of it.
            if (limits.maxBody > 0 &&
                (reply.body.size() > limits.maxBody || reply.announced > limits.maxBody)) {
                failed(ReplyTooLarge, QStringLiteral("Reply larger than %1 bytes").arg(limits.maxBody));
                reply.body.clear();
                ok = false;
            }
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            reply.closed();
            if (reply.phase != ReplyReader::Phase::Done) {
                failed(QNetworkReply::RemoteHostClosedError, QStringLiteral("Connection closed"));
                ok = false;
            }
        } else if (errno != EINTR) {
            ok = ready(POLLIN);
        }
    }
    if (destroyed) return cancelledResult();
    busy_ = false;

    if (cancelled_ && reply.phase != ReplyReader::Phase::Done) {
        dropSocket();
        HttpResult r = cancelledResult();
        r.body = QString::fromUtf8(reply.body);
        return r;
    }
    if (reply.status) result.status = reply.status;
    if (error == 0 && reply.phase == ReplyReader::Phase::Done) {
        if (QNetworkCookieJar* jar = manager.cookieJar())
            for (const QByteArray& c : std::as_const(reply.cookies))
                jar->setCookiesFromUrl(QNetworkCookie::parseCookies(c), url);
        QByteArray decoded;
        if (reply.status >= 300 && reply.status < 400) {
            error = RedirectRefused;
            errorText = QStringLiteral("Redirect (HTTP %1) refused").arg(reply.status);
            reply.body.clear();
        } else if (!decodeBody(reply.encoding, reply.body, limits.maxBody, decoded)) {
            const bool tooLarge = limits.maxBody > 0 && decoded.size() > limits.maxBody;
            error = tooLarge ? ReplyTooLarge : int(QNetworkReply::ProtocolFailure);
            if (tooLarge) reply.body.clear();
            errorText =
                QStringLiteral("Reply body cannot be decoded (%1)").arg(QString::fromLatin1(reply.encoding));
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

HttpResult DirectHttp::cancelledResult() {
    HttpResult r;
    r.cancelled = true;
    r.errorNumber = QNetworkReply::OperationCanceledError;
    r.errorText = QStringLiteral("Operation canceled");
    return r;
}

// A new connection to the URL's host: its addresses in turn, each connect waited for like any other
// wait of the call. False with the failure noted when none takes it.
bool DirectHttp::open(const QUrl& url, const Limits& limits, QElapsedTimer& spin, QElapsedTimer& sinceData,
                      QElapsedTimer& call, int& error, QString& errorText, bool& destroyed) {
    const QString host = url.host();
    const int port = url.port(80);
    QList<QHostAddress> addresses;
    if (QHostAddress literal; literal.setAddress(host)) {
        addresses << literal;
    } else {
        QPointer<DirectHttp> self(this);
        QEventLoop loop;
        loop_ = &loop;
        QHostInfo info;
        bool resolved = false;
        QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& i) {
            info = i;
            resolved = true;
            loop.quit();
        });
        if (!resolved) loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!self) {
            destroyed = true;
            return false;
        }
        loop_ = nullptr;
        if (cancelled_) return false;
        addresses = info.addresses();
        if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
            error = QNetworkReply::HostNotFoundError;
            errorText = QStringLiteral("Host %1 not found").arg(host);
            return false;
        }
    }
    error = QNetworkReply::ConnectionRefusedError;
    errorText = QStringLiteral("Connection refused");
    for (const QHostAddress& a : std::as_const(addresses)) {
        sockaddr_storage sa{};
        socklen_t len = 0;
        if (a.protocol() == QAbstractSocket::IPv6Protocol) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&sa);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(quint16(port));
            const Q_IPV6ADDR ip = a.toIPv6Address();
            std::memcpy(&in6->sin6_addr, &ip, sizeof ip);
            len = sizeof *in6;
        } else {
            auto* in4 = reinterpret_cast<sockaddr_in*>(&sa);
            in4->sin_family = AF_INET;
            in4->sin_port = htons(quint16(port));
            in4->sin_addr.s_addr = htonl(a.toIPv4Address());
            len = sizeof *in4;
        }
        fd_ = ::socket(sa.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) continue;
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), len);
        if (rc < 0 && errno == EINPROGRESS) {
            const Wait w = wait(POLLOUT, limits, spin, sinceData, call);
            if (w == Wait::Destroyed) {
                destroyed = true;
                return false;
            }
            if (w != Wait::Ready) {
                dropSocket();
                if (w == Wait::Stalled || w == Wait::Deadline) {
                    error = QNetworkReply::TimeoutError;
                    errorText = QStringLiteral("Connecting to %1 timed out").arg(host);
                }
                return false;
            }
            int so = 0;
            socklen_t soLen = sizeof so;
            ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &so, &soLen);
            rc = so == 0 ? 0 : -1;
            errno = so;
        }
        if (rc == 0) {
            host_ = host;
            port_ = port;
            error = 0;
            errorText.clear();
            return true;
        }
        if (errno != ECONNREFUSED) {
            error = QNetworkReply::UnknownNetworkError;
            errorText = QString::fromLocal8Bit(std::strerror(errno));
        }
        dropSocket();
    }
    return false;
}

} // namespace platform
