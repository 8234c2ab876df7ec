// HttpClient: synchronous calls over a kept QNetworkAccessManager.
#include "http_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace platform {

struct HttpClient::Call {
    QNetworkReply* reply = nullptr;
    QEventLoop* loop = nullptr;
    bool cancelled = false;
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
    QNetworkReply* reply = verb == "GET" ? manager_->get(request) : manager_->post(request, body);
    call.reply = reply;
    inFlight_.append(&call);

    QPointer<HttpClient> self(this);
    bool connecting = false, connected = false, requested = false, receiving = false;
    auto report = [&](State s) {
        if (reportStates && self) emit stateChanged(s);
    };
    QByteArray data;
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
    connect(reply, &QNetworkReply::metaDataChanged, &loop, receivingNow); // the only sign of an empty body
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        receivingNow();
        data += reply->readAll();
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

    if (!reply->isFinished()) reply->abort();
    if (reply->isOpen()) data += reply->readAll();
    result.body = QString::fromUtf8(data);
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    result.cancelled = call.cancelled;
    if (call.cancelled) {
        result.errorNumber = QNetworkReply::OperationCanceledError;
        result.errorText = reply->errorString();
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
