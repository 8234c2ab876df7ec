// Synchronous HTTP calls on Qt Network, in place of the XML HTTP component and the transfer control.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace platform {

struct HttpResult {
    // True when the server answered, whatever its status: an error page or a SOAP fault is a reply.
    bool ok = false;
    // True when cancel() ended the call.
    bool cancelled = false;
    // The reply body decoded as UTF-8 (also filled when the transfer broke part way).
    QString body;
    // HTTP status code, 0 when no response line arrived.
    int status = 0;
    // On failure a QNetworkReply::NetworkError number and Qt's description; 0 and empty when ok.
    int errorNumber = 0;
    QString errorText;
};

// One network manager for the client's life, so that connections are kept alive between calls.
// A call returns only when its reply is complete; meanwhile a local event loop runs that holds
// back user input but lets timers tick. A URL without a scheme is taken as http://; only http and
// https are allowed. No call waits for ever: a transfer that stalls longer than transferTimeout()
// fails with QNetworkReply::TimeoutError (Qt itself reports it as a cancel, which we tell apart), and
// so does one that has not completed by its deadline(), however steadily data comes in. A reply body
// larger than MaxReplyBytes fails the call. A POST is sent at most once (Qt would repeat it when the
// connection closes before the reply), and a redirect in answer to it is a failure.
class HttpClient : public QObject {
    Q_OBJECT
  public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Transfer states as reported by get(); the numbers are those of the old transfer control.
    // Name resolution and disconnection are not observable through Qt and are never reported;
    // a reused keep-alive connection reports no Connecting/Connected.
    enum class State {
        None = 0,
        ResolvingHost = 1,
        HostResolved = 2,
        Connecting = 3,
        Connected = 4,
        Requesting = 5,
        RequestSent = 6,
        ReceivingResponse = 7,
        ResponseReceived = 8,
        Disconnecting = 9,
        Disconnected = 10,
        Error = 11,
        ResponseCompleted = 12,
    };
    Q_ENUM(State)

    static constexpr int DefaultTransferTimeoutMs = 60000;
    static constexpr int DefaultDeadlineMs = 120000;
    // The gateway's replies are a few hundred bytes.
    static constexpr qint64 MaxReplyBytes = 1024 * 1024;
    // Number given to a URL that is not http or https or names no host (QNetworkReply's own).
    static constexpr int InvalidUrlError = 301; // QNetworkReply::ProtocolUnknownError
    // Numbers for a reply passing MaxReplyBytes and for a redirect refused (QNetworkReply's own).
    static constexpr int ReplyTooLargeError = 299;   // QNetworkReply::UnknownContentError
    static constexpr int RedirectRefusedError = 399; // QNetworkReply::ProtocolFailure

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // Sends the headers in the given order, each as an ordinary header line, beside those Qt adds
    // itself (Host, Content-Length, Connection, Accept-Encoding, Accept-Language, User-Agent).
    HttpResult post(const QString& url, const Headers& headers, const QByteArray& body);
    // Emits stateChanged() as the transfer goes on.
    HttpResult get(const QString& url);

    // Ends every call of this client still waiting; each returns promptly with cancelled set.
    void cancel();
    bool busy() const { return !inFlight_.isEmpty(); }

    void setTransferTimeout(int ms) { transferTimeoutMs_ = ms; }
    int transferTimeout() const { return transferTimeoutMs_; }
    void setDeadline(int ms) { deadlineMs_ = ms; }
    int deadline() const { return deadlineMs_; }

  signals:
    void stateChanged(HttpClient::State state);

  private:
    struct Call;
    HttpResult run(QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
                   bool reportStates);

    QNetworkAccessManager* manager_;
    QList<Call*> inFlight_;
    int transferTimeoutMs_ = DefaultTransferTimeoutMs;
    int deadlineMs_ = DefaultDeadlineMs;
};

} // namespace platform
