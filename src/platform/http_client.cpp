// HttpClient: synchronous calls over a kept QNetworkAccessManager.
#include "http_client.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace platform {

struct HttpClient::Call {
    QNetworkReply* reply = nullptr;
    QEventLoop* loop = nullptr;
    bool cancelled = false;
    bool pastDeadline = false;
    bool tooLarge = false;
};

namespace {

QUrl toUrl(const QString& text) {
    const QString t = text.trimmed();
    return QUrl(t.contains(QLatin1String("://")) ? t : QStringLiteral("http://") + t);
}

// Errors Qt reports for an HTTP status (4xx, 5xx); the body of such a reply is still a reply.
bool isStatusError(QNetworkReply::NetworkError e, int status) {
    if (status <= 0) return false;
    const int n = int(e);
    return (n >= 201 && n <= 299 && e != QNetworkReply::ContentReSendError) || (n >= 401 && n <= 499) ||
           e == QNetworkReply::ProtocolInvalidOperationError ||
           (e == QNetworkReply::ProxyAuthenticationRequiredError && status == 407);
}

// A request body that can be read through once. Qt sends a request again by itself when the connection
// closes before the reply, rewinding its body for that; a packet sent twice reaches every recipient
// twice. Refusing the rewind makes Qt fail the request instead (ContentReSendError).
class OnceBody : public QIODevice {
  public:
    OnceBody(QByteArray data, QObject* parent) : QIODevice(parent), data_(std::move(data)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return data_.size(); }
    bool seek(qint64 pos) override {
        if (pos < offset_ && read_) return false;
        if (pos > data_.size() || !QIODevice::seek(pos)) return false;
        offset_ = pos;
        return true;
    }

  protected:
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min<qint64>(max, data_.size() - offset_);
        if (n <= 0) return 0;
        std::memcpy(out, data_.constData() + offset_, size_t(n));
        offset_ += n;
        read_ = true;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray data_;
    qint64 offset_ = 0;
    bool read_ = false;
};

} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

HttpClient::~HttpClient() {
    // A call may still wait in a nested loop further down the stack: end it before the manager goes.
    cancel();
}

HttpResult HttpClient::post(const QString& url, const Headers& headers, const QByteArray& body) {
    QNetworkRequest request(toUrl(url));
    for (const auto& h : headers)
        request.setRawHeader(h.first, h.second);
    // The answer to a packet comes from the gateway itself; a redirect is refused, never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return run(request, "POST", body, false);
}

HttpResult HttpClient::get(const QString& url) {
    QNetworkRequest request(toUrl(url));
    return run(request, "GET", {}, true);
}

void HttpClient::cancel() {
    const auto calls = inFlight_;
    for (Call* c : calls) {
        c->cancelled = true;
        if (c->reply) c->reply->abort();
        if (c->loop) c->loop->quit();
    }
}

HttpResult HttpClient::run(QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
                           bool reportStates) {
    HttpResult result;
    const QString scheme = request.url().scheme().toLower();
    if (!request.url().isValid() || request.url().host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.errorNumber = InvalidUrlError;
        result.errorText = QStringLiteral("Unsupported URL: %1").arg(request.url().toString());
        if (reportStates) emit stateChanged(State::Error);
        return result;
    }

    // The peers speak HTTP/1.1 with ordinary header lines (one of them is named "POST").
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(transferTimeoutMs_);

    Call call;
    QEventLoop loop;
    call.loop = &loop;
    QNetworkReply* reply = nullptr;
    if (verb == "GET") {
        reply = manager_->get(request);
    } else {
        auto* once = new OnceBody(body, nullptr);
        reply = manager_->post(request, once);
        once->setParent(reply);
    }
    call.reply = reply;
    // The stall timeout alone lets a reply that trickles in hold the caller for ever.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, [&] {
        call.pastDeadline = true;
        reply->abort();
    });
    deadline.start(deadlineMs_);
    inFlight_.append(&call);

    QPointer<HttpClient> self(this);
    bool connecting = false, connected = false, requested = false, receiving = false;
    auto report = [&](State s) {
        if (reportStates && self) emit stateChanged(s);
    };
    QByteArray data;
    auto tooLarge = [&] {
        call.tooLarge = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::socketStartedConnecting, &loop, [&] {
        connecting = true;
        report(State::Connecting);
    });
    connect(reply, &QNetworkReply::encrypted, &loop, [&] {
        connected = true;
        report(State::Connected);
    });
    // Plain http has no signal for an established connection or a request under way: once the
    // request has gone out both are known to have happened.
    connect(reply, &QNetworkReply::requestSent, &loop, [&] {
        if (connecting && !connected) {
            connected = true;
            report(State::Connected);
        }
        if (!requested) {
            requested = true;
            report(State::Requesting);
            report(State::RequestSent);
        }
    });
    auto receivingNow = [&] {
        if (!receiving) {
            receiving = true;
            report(State::ReceivingResponse);
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        receivingNow(); // the only sign of an empty body
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MaxReplyBytes) tooLarge();
    });
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        receivingNow();
        if (call.tooLarge) return;
        data += reply->read(MaxReplyBytes + 1 - data.size());
        if (data.size() > MaxReplyBytes) tooLarge();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!self) {
        // The client went away while we waited; its manager took the reply with it.
        result.cancelled = true;
        result.errorNumber = QNetworkReply::OperationCanceledError;
        result.errorText = QStringLiteral("Operation canceled");
        return result;
    }
    inFlight_.removeOne(&call);

    deadline.stop();
    if (!reply->isFinished()) reply->abort();
    if (reply->isOpen() && !call.tooLarge) data += reply->read(MaxReplyBytes + 1 - data.size());
    if (data.size() > MaxReplyBytes) {
        call.tooLarge = true;
        data.clear();
    }
    result.body = QString::fromUtf8(data);
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    result.cancelled = call.cancelled;
    if (call.cancelled) {
        result.errorNumber = QNetworkReply::OperationCanceledError;
        result.errorText = reply->errorString();
    } else if (call.tooLarge) {
        result.body.clear();
        result.errorNumber = ReplyTooLargeError;
        result.errorText = QStringLiteral("Reply larger than %1 bytes").arg(MaxReplyBytes);
    } else if (call.pastDeadline) {
        result.errorNumber = QNetworkReply::TimeoutError;
        result.errorText = QStringLiteral("No complete reply within %1 ms").arg(deadlineMs_);
    } else if (verb == "POST" && result.status >= 300 && result.status < 400) {
        result.errorNumber = RedirectRefusedError;
        result.errorText = QStringLiteral("Redirect (HTTP %1) refused").arg(result.status);
    } else if (error == QNetworkReply::ContentReSendError) {
        // The once-only body refused Qt's second sending: the connection closed before the reply.
        result.errorNumber = QNetworkReply::RemoteHostClosedError;
        result.errorText =
            QStringLiteral("Connection closed before the reply; the request is not sent again");
    } else if (error == QNetworkReply::OperationCanceledError) {
        // Not ours: Qt ends a stalled transfer this way.
        result.errorNumber = QNetworkReply::TimeoutError;
        result.errorText =
            QStringLiteral("Transfer timed out after %1 ms without data").arg(transferTimeoutMs_);
    } else if (error == QNetworkReply::NoError || isStatusError(error, result.status)) {
        result.ok = true;
    } else {
        result.errorNumber = int(error);
        result.errorText = reply->errorString();
    }
    reply->deleteLater();

    if (result.ok) {
        report(State::ResponseReceived);
        report(State::ResponseCompleted);
    } else if (!result.cancelled) {
        report(State::Error);
    }
    return result;
}

} // namespace platform
