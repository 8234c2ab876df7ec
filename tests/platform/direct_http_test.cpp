// The plain-http POST of HttpClient on its own socket: the same bytes on the wire as Qt's own client,
// and the replies read as Qt reads them.
#include "platform/direct_http.h"
#include "platform/http_client.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <zlib.h>
#include <zstd.h>

#include <memory>

using namespace platform;

namespace {

// The entry named POST is an ordinary header and goes out as a line of its own. Content-Type has
// to stay in the list, because a request without one is left to Qt's client and would not exercise
// the direct one.
const HttpClient::Headers SoapHeaders = {{"Content-Type", "text/xml; charset=utf-8"},
                                         {"SOAPAction", "http://tempuri.org/ReceiveSMS"},
                                         {"POST", "/// HTTP/1.1"},
                                         {"Accept", "text/html"}};

// The text goes in unescaped, so it must hold no markup. Turkish letters take two bytes in UTF-8,
// which makes a length counted in characters come out wrong.
QByteArray envelope(const QString& text) {
    return QStringLiteral(
               "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
               "<ReceiveSMS xmlns=\"http://tempuri.org/\"><gsms>00905321112233</gsms>"
               "<messages>%1</messages></ReceiveSMS></soap:Body></soap:Envelope>")
        .arg(text)
        .toUtf8();
}

// Extra is either empty or whole header lines, each with its own line end; the line break after it
// closes the head.
QByteArray reply(int status, const QByteArray& body, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) +
           " X\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// Records every request as it arrives, byte for byte, and answers each whole one with the next of its
// answers (the last one again when they run out), optionally closing after it or writing it a byte at a
// time.
class RecordingServer : public QObject {
  public:
    // Needs at least one answer, as onData always picks one. Port 0 lets the system choose a free
    // port, and listening starts here so that url() is right at once. The server lives in the
    // thread of the test, so it answers only while the client under test lets events run.
    explicit RecordingServer(QList<QByteArray> answers, bool closeAfter = false, bool trickle = false)
        : answers_(std::move(answers)), closeAfter_(closeAfter), trickle_(trickle) {
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several connections, so the queue is emptied.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
            }
        });
        // Any takes IPv4 and IPv6, so "localhost" works whichever way it resolves.
        server_.listen(QHostAddress::Any, 0);
    }
    QString url(const QString& host = QStringLiteral("127.0.0.1"),
                const QString& path = QStringLiteral("/x")) const {
        // The path is filled in last, so a percent sign in it is not taken for a place marker.
        return QStringLiteral("http://%1:%2%3").arg(host).arg(server_.serverPort()).arg(path);
    }

    QList<QByteArray> requests;
    int connections = 0;

  private:
    // Data may arrive in pieces or hold more than one request, so bytes gather per socket and the
    // loop takes out whole requests until the rest is incomplete.
    void onData(QTcpSocket* s) {
        QByteArray& buf = pending_[s];
        buf += s->readAll();
        for (;;) {
            const qsizetype end = buf.indexOf("\r\n\r\n");
            if (end < 0) return;
            // Stays 0 for a request without a Content-Length, which then ends with its head.
            qsizetype length = 0;
            for (const QByteArray& line : buf.left(end).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // With the blank line found at 200 and a length of 50, the request is whole at 254
            // bytes; until then wait for more data.
            if (buf.size() < end + 4 + length) return;
            // Recorded before the answer goes out, so a client that has its reply finds its
            // request already counted.
            requests << buf.left(end + 4 + length);
            buf.remove(0, end + 4 + length);
            const QByteArray answer =
                answers_.at(std::min<qsizetype>(requests.size() - 1, answers_.size() - 1));
            if (!trickle_) {
                s->write(answer);
                // Pending bytes are still written before the connection closes.
                if (closeAfter_) s->disconnectFromHost();
                continue;
            }
            // The timer belongs to the socket and goes with it. The position is shared through a
            // pointer because the lambda holds copies it cannot change.
            auto* t = new QTimer(s);
            auto at = std::make_shared<qsizetype>(0);
            QObject::connect(t, &QTimer::timeout, s, [=, this] {
                s->write(answer.mid((*at)++, 1));
                // Pushes each byte out on its own; otherwise the socket could gather several into
                // one write.
                s->flush();
                if (*at < answer.size()) return;
                t->deleteLater();
                if (closeAfter_) s->disconnectFromHost();
            });
            t->start(0);
        }
    }

    QTcpServer server_;
    QList<QByteArray> answers_;
    bool closeAfter_;
    bool trickle_;
    // Bytes received but not yet taken as a request. The sockets are children of server_ and live
    // as long as it does, so an address is not reused for another connection.
    QHash<QTcpSocket*, QByteArray> pending_;
};

// Qt's own client, set up as HttpClient sets up its requests.
QByteArray qtPost(QNetworkAccessManager& m, const QString& url, const QByteArray& body) {
    QNetworkRequest request{QUrl(url)};
    for (const auto& [name, value] : SoapHeaders)
        request.setRawHeader(name, value);
    // Keeps the request in the HTTP/1.1 form that is being compared.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* r = m.post(request, body);
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A finished signal that has already gone would leave the loop waiting for ever. The loop also
    // drives the RecordingServer, which runs in this same thread.
    if (!r->isFinished()) loop.exec();
    const QByteArray data = r->readAll();
    r->deleteLater();
    return data;
}

QByteArray gzip(const QByteArray& data) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&z, 6, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single deflate call with Z_FINISH complete the stream;
    // total_out then gives the true length.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray zstd(const QByteArray& data) {
    // Sized for the worst case and then cut to the length ZSTD_compress returns.
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(data.size()))), Qt::Uninitialized);
    out.resize(
        qsizetype(ZSTD_compress(out.data(), size_t(out.size()), data.constData(), size_t(data.size()), 3)));
    return out;
}

// Its 41 bytes are counted by hand in replyForms_data, as 41, as hex 29 and as 5 plus hex 24, and
// ResultBrotli holds the same text. A change here has to be carried into all of them.
const QByteArray Result = "<ReceiveSMSResult>OK 7</ReceiveSMSResult>";
// Result compressed with brotli (quality 5).
const QByteArray
    ResultBrotli("\x1b\x28\x00\x00\x44\x27\x47\x1a\x58\x98\x7c\x81\xb4\xd6\x56\x80\xed\x10\x48\x25"
                 "\x4f\x41\x55\xa5\x43\x73\x79\xcf\xc9\x09\x15\xdc\x2b\xc4\xa0\x04",
                 36);

} // namespace

// Most tests here let HttpClient and a plain QNetworkAccessManager post the same thing to servers
// of the same kind and compare what was sent or read. No expected request is spelled out, so the
// reference is whatever the Qt in use writes.
class DirectHttpTest : public QObject {
    Q_OBJECT
  private slots:
    // Each request, and the next one on the kept connection, goes out exactly as Qt's client writes it.
    void sameBytesAsQt_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray ok = reply(200, Result);
        QTest::newRow("envelope") << "127.0.0.1"
                                  << "/Service1.asmx" << envelope(QStringLiteral("Deneme")) << ok;
        QTest::newRow("Turkish text")
            << "127.0.0.1"
            << "/Service1.asmx" << envelope(QStringLiteral("Çığ düştü, şöyle ÖĞÜŞİ ®")) << ok;
        QTest::newRow("empty body") << "127.0.0.1"
                                    << "/Service1.asmx" << QByteArray() << ok;
        // The URL ends after the port here, yet the request line still needs a target.
        QTest::newRow("no path") << "127.0.0.1"
                                 << "" << envelope(QStringLiteral("x")) << ok;
        // Covers dot segments, a space and a non-ASCII letter in the query, and a fragment, which
        // has no place in a request. The direct client must arrive at the same target as Qt.
        QTest::newRow("dot segments and query")
            << "127.0.0.1"
            << "/a/./b/../Service1.asmx?u=a b&ş=1#frag" << envelope(QStringLiteral("x")) << ok;
        QTest::newRow("host name") << "localhost"
                                   << "/Service1.asmx" << envelope(QStringLiteral("x")) << ok;
        // Far more than one read delivers, so the request has to be sent and gathered in parts.
        QTest::newRow("large body") << "127.0.0.1"
                                    << "/Service1.asmx" << envelope(QString(300000, QLatin1Char('a'))) << ok;
        QTest::newRow("cookie set by the first reply")
            << "127.0.0.1"
            << "/Service1.asmx" << envelope(QStringLiteral("x"))
            << reply(200, Result, "Set-Cookie: ASP.NET_SessionId=abc123; path=/; HttpOnly\r\n");
    }
    void sameBytesAsQt() {
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        // One server for each client, so that requests and connections can be counted apart.
        RecordingServer ours({answer}), qts({answer});
        {
            HttpClient c;
            // The second round shows what changes on a kept connection, or once a cookie is
            // stored.
            for (int i = 0; i < 2; ++i) {
                const HttpResult r = c.post(ours.url(host, path), SoapHeaders, body);
                QVERIFY2(r.ok, qPrintable(r.errorText));
                QCOMPARE(r.body, QString::fromUtf8(Result));
            }
        }
        {
            QNetworkAccessManager m;
            for (int i = 0; i < 2; ++i)
                QCOMPARE(qtPost(m, qts.url(host, path), body), Result);
        }
        // Exactly two, so no request was repeated behind the caller's back. It also guards the
        // indexing below.
        QCOMPARE(ours.requests.size(), 2);
        QCOMPARE(qts.requests.size(), 2);
        // Only the port in the Host line differs: each server has its own.
        const QByteArray ourPort = ":" + QByteArray::number(QUrl(ours.url()).port());
        const QByteArray qtPort = ":" + QByteArray::number(QUrl(qts.url()).port());
        // The port is replaced in a copy; the recorded request stays as it came.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QByteArray(ours.requests[i]).replace(ourPort, qtPort), qts.requests[i]);
        // With a cookie stored, Qt's client takes over and opens its own connection.
        if (!answer.contains("Set-Cookie")) QCOMPARE(ours.connections, qts.connections);
    }

    // The same in other locales, whose names go into Accept-Language: run in a child with that locale.
    void sameBytesAsQtInOtherLocales_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::newRow("Turkish") << QStringList{"LC_ALL=tr_TR.UTF-8", "LANG=tr_TR.UTF-8"};
        // An empty value means the variable is removed: LC_ALL would override LANG if it were
        // inherited.
        QTest::newRow("LANGUAGE list") << QStringList{"LC_ALL=", "LANG=C.UTF-8", "LANGUAGE=tr:de"};
        QTest::newRow("British English") << QStringList{"LC_ALL=en_GB.UTF-8"};
    }
    void sameBytesAsQtInOtherLocales() {
        // The child runs the same program. It is asked for sameBytesAsQt only, and this mark stops
        // it from starting children of its own should it get here.
        if (qEnvironmentVariableIsSet("VELONTRA_DIRECT_HTTP_CHILD")) QSKIP("already the child");
        QFETCH(QStringList, environment);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELONTRA_DIRECT_HTTP_CHILD"), QStringLiteral("1"));
        for (const QString& e : environment) {
            // Split at the first equals sign, so a value may contain more of them.
            const qsizetype eq = e.indexOf(QLatin1Char('='));
            if (e.mid(eq + 1).isEmpty())
                env.remove(e.left(eq));
            else
                env.insert(e.left(eq), e.mid(eq + 1));
        }
        child.setProcessEnvironment(env);
        // The argument names the one test function to run, with all its rows.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("sameBytesAsQt")});
        QVERIFY(child.waitForFinished(60000));
        // The exit code counts the failed tests, and the child's output becomes the message, since
        // its failures are not seen otherwise.
        QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
    }

    // Headers the direct client leaves to Qt (given twice, one Qt sets itself, none naming the content)
    // still go out as Qt's client sends them.
    void headersLeftToQt_data() {
        QTest::addColumn<HttpClient::Headers>("headers");
        // Header names ignore case, so X-A and x-a are one header given two values.
        QTest::newRow("given twice") << HttpClient::Headers{
            {"Content-Type", "text/xml"}, {"X-A", "1"}, {"x-a", "2"}};
        QTest::newRow("User-Agent") << HttpClient::Headers{{"Content-Type", "text/xml"},
                                                           {"User-Agent", "Ajan"}};
        QTest::newRow("no Content-Type") << HttpClient::Headers{{"SOAPAction", "x"}};
    }
    void headersLeftToQt() {
        QFETCH(HttpClient::Headers, headers);
        RecordingServer ours({reply(200, Result)}), qts({reply(200, Result)});
        HttpClient c;
        QVERIFY(c.post(ours.url(), headers, "body").ok);
        QNetworkAccessManager m;
        QNetworkRequest request{QUrl(qts.url())};
        // setRawHeader replaces an earlier value of the same header, so the order of the list
        // decides which one is sent.
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        QNetworkReply* r = m.post(request, QByteArray("body"));
        // Not too late for the signal, which comes only once events run inside wait().
        QSignalSpy done(r, &QNetworkReply::finished);
        QVERIFY(done.wait(5000));
        r->deleteLater();
        const QByteArray ourPort = ":" + QByteArray::number(QUrl(ours.url()).port());
        const QByteArray qtPort = ":" + QByteArray::number(QUrl(qts.url()).port());
        QCOMPARE(ours.requests.size(), 1);
        // value(0) gives an empty array if nothing arrived, so the comparison fails instead of an
        // index running out of range.
        QCOMPARE(QByteArray(ours.requests[0]).replace(ourPort, qtPort), qts.requests.value(0));
    }

    // Replies in the forms a server may give, read to the same status and body as Qt's client reads them.
    void replyForms_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<bool>("trickle");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray r = Result;
        QTest::newRow("length") << reply(200, r) << false << false << 200 << r;
        QTest::newRow("length, a byte at a time") << reply(200, r) << false << true << 200 << r;
        // A 500 still counts as ok: the flag tells that a reply was read, and the status is for
        // the caller to judge.
        QTest::newRow("error status keeps its body")
            << reply(500, "<soap:Fault/>") << false << false << 500 << QByteArray("<soap:Fault/>");
        // Five bytes, "<Rece", then hex 24, which is 36, make up the 41 of the body. The extension
        // after the semicolon and the trailer line must not end up in it.
        QTest::newRow("chunked, extension and trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\n<Rece\r\n24\r\n") +
                   r.mid(5) + "\r\n0\r\nX-Trailer: 1\r\n\r\n"
            << false << false << 200 << r;
        QTest::newRow("chunked, a byte at a time")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n29\r\n") + r + "\r\n0\r\n\r\n"
            << false << true << 200 << r;
        // The interim reply has no body and must be skipped; the status reported is that of the
        // one behind it.
        QTest::newRow("100 Continue first")
            << "HTTP/1.1 100 Continue\r\n\r\n" + reply(200, r) << false << false << 200 << r;
        // Without a length only the close marks the end of the body, so this row needs closeAfter.
        QTest::newRow("HTTP/1.0 to the end")
            << "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + r << true << false << 200 << r;
        QTest::newRow("Connection: close")
            << reply(200, r, "Connection: close\r\n") << true << false << 200 << r;
        QTest::newRow("line feeds only")
            << QByteArray("HTTP/1.1 200 OK\nContent-Length: 41\n\n") + r << false << false << 200 << r;
        QTest::newRow("gzip") << reply(200, gzip(r), "Content-Encoding: gzip\r\n") << false << false << 200
                              << r;
        // qCompress puts four bytes of length before its zlib data; without them the rest is what
        // "deflate" means in HTTP.
        QTest::newRow("deflate") << reply(200, qCompress(r).mid(4), "Content-Encoding: deflate\r\n") << false
                                 << false << 200 << r;
        QTest::newRow("brotli") << reply(200, ResultBrotli, "Content-Encoding: br\r\n") << false << false
                                << 200 << r;
        QTest::newRow("zstd") << reply(200, zstd(r), "Content-Encoding: zstd\r\n") << false << false << 200
                              << r;
        // A 204 never has a body, so the client must finish at the head, without a length and
        // without waiting for a close.
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << false << 204
                                    << QByteArray();
    }
    void replyForms() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, closeAfter);
        QFETCH(bool, trickle);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        RecordingServer server({answer}, closeAfter, trickle);
        HttpClient c;
        for (int i = 0; i < 2; ++i) { // the second on the kept connection, or a new one after a close
            const HttpResult got = c.post(server.url(), SoapHeaders, envelope(QStringLiteral("x")));
            QVERIFY2(got.ok, qPrintable(got.errorText));
            QCOMPARE(got.status, status);
            QCOMPARE(got.body, QString::fromUtf8(body));
        }
        QCOMPARE(server.requests.size(), 2);
        // One connection for both rounds also shows that the first reply was read to its very end:
        // bytes left over would be taken for the start of the second.
        QCOMPARE(server.connections, closeAfter ? 2 : 1);
        // Comes after the counts, because it adds a request and a connection to the same server.
        QNetworkAccessManager m;
        QCOMPARE(qtPost(m, server.url(), envelope(QStringLiteral("x"))), body);
    }

    // Replies that fail the POST; none is sent twice.
    void failures_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("number");
        // Following the Location would lead to another port; the first reply has to be the end of
        // it.
        QTest::newRow("redirect") << reply(302, "moved", "Location: http://127.0.0.1:1/y\r\n")
                                  << int(QNetworkReply::ProtocolFailure);
        QTest::newRow("3xx without a Location") << reply(300, "choose") << HttpClient::RedirectRefusedError;
        // Two bytes arrive and then the connection closes, so the error can be right only if the
        // announced length itself is refused.
        QTest::newRow("announced over the bound, body never sent")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: " +
                          QByteArray::number(HttpClient::MaxReplyBytes + 1) + "\r\n\r\nOK")
            << HttpClient::ReplyTooLargeError;
        // No length is announced for the body as a whole; the bound has to hold for the chunks.
        // The size is written in hex, as chunk sizes are.
        QTest::newRow("chunks past the bound")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") +
                   QByteArray::number(HttpClient::MaxReplyBytes + 1, 16) + "\r\n" +
                   QByteArray(HttpClient::MaxReplyBytes + 1, 'x') + "\r\n0\r\n\r\n"
            << HttpClient::ReplyTooLargeError;
        QTest::newRow("broken gzip") << reply(200, "not gzip at all", "Content-Encoding: gzip\r\n")
                                     << int(QNetworkReply::ProtocolFailure);
        // "zz" is no hex number. The row expects the same error as a connection that closes too
        // early.
        QTest::newRow("broken chunk size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
            << int(QNetworkReply::RemoteHostClosedError);
        QTest::newRow("closed inside the head")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Len") << int(QNetworkReply::RemoteHostClosedError);
    }
    void failures() {
        QFETCH(QByteArray, answer);
        QFETCH(int, number);
        // Closes after each answer, so a reply that is cut short ends by the close and not by the
        // time-out.
        RecordingServer server({answer}, true);
        HttpClient c;
        // Only a stop against hanging: a time-out has another error number and would fail the row.
        c.setTransferTimeout(3000);
        const HttpResult got = c.post(server.url(), SoapHeaders, envelope(QStringLiteral("x")));
        QVERIFY(!got.ok);
        QCOMPARE(got.errorNumber, number);
        QVERIFY(!got.errorText.isEmpty());
        // An oversized reply hands out nothing, not even the part that had arrived.
        if (number == HttpClient::ReplyTooLargeError) QVERIFY(got.body.isEmpty());
        // Gives a second attempt the time to reach the server before the requests are counted.
        QTest::qWait(50);
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(!c.busy());
    }

    // A POST waiting for a server that never answers ends by a cancel, by its stall time-out, or by its
    // client going away, each promptly, while timers go on ticking.
    void waitEnds_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("stall") << "stall";
        QTest::newRow("client deleted") << "delete";
    }
    void waitEnds() {
        QFETCH(QString, how);
        // The empty answer sends nothing and the connection stays open, so the client is left
        // waiting.
        RecordingServer silent({QByteArray()});
        // On the heap because one row deletes it while its post() is still running.
        auto* c = new HttpClient;
        // For the other rows the limit is far above the five seconds allowed below, so it cannot
        // be what ended them.
        c->setTransferTimeout(how == QLatin1String("stall") ? 300 : 60000);
        int ticks = 0;
        QTimer ticker;
        // Counts how often events ran during the wait. 300 ms at 20 ms a tick gives about 15;
        // asking for 5 leaves room for a slow machine. A post() that blocked the thread would give
        // none.
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        if (how == QLatin1String("cancel")) QTimer::singleShot(300, c, &HttpClient::cancel);
        // post() is still on the stack when its client goes, and it has to return a cancelled
        // result all the same.
        if (how == QLatin1String("delete")) QTimer::singleShot(300, c, [c] { delete c; });
        QElapsedTimer t;
        t.start();
        const HttpResult r = c->post(silent.url(), SoapHeaders, envelope(QStringLiteral("x")));
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(ticks >= 5);
        QVERIFY(!r.ok);
        // The request had arrived, so it was the wait for a reply that ended, and nothing was sent
        // again.
        QCOMPARE(silent.requests.size(), 1);
        // A stall is reported as a time-out and not as cancelled, so a caller can tell it from a
        // stop that was asked for; deleting the client counts as such a stop.
        if (how == QLatin1String("stall")) {
            QVERIFY(!r.cancelled);
            QCOMPARE(r.errorNumber, int(QNetworkReply::TimeoutError));
        } else {
            QVERIFY(r.cancelled);
            QCOMPARE(r.errorNumber, int(QNetworkReply::OperationCanceledError));
        }
        // After the delete row the pointer is dangling and must not be touched.
        if (how != QLatin1String("delete")) {
            QVERIFY(!c->busy());
            delete c;
        }
    }

    // A kept connection the server has closed while idle is not used again: the next POST opens a new one
    // and goes out once.
    void idleConnectionClosedByServer() {
        RecordingServer server({reply(200, Result)}, true);
        HttpClient c;
        QVERIFY(c.post(server.url(), SoapHeaders, envelope(QStringLiteral("1"))).ok);
        QTest::qWait(50); // the close arrives while nothing waits for it
        const HttpResult second = c.post(server.url(), SoapHeaders, envelope(QStringLiteral("2")));
        QVERIFY2(second.ok, qPrintable(second.errorText));
        // Two posts and two requests: the second was not first lost on the old connection and then
        // repeated.
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.connections, 2);
    }
};

// Runs without a GUI, but still with the application object and event loop that the sockets and
// timers need.
QTEST_GUILESS_MAIN(DirectHttpTest)
#include "direct_http_test.moc"
