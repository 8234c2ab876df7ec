// DirectHttp: plain-http POSTs over one kept-alive socket on the caller's thread, for HttpClient.
//
// QNetworkAccessManager hands every request to a thread of its own and the reply back again; on a fast
// gateway that costs more than the exchange itself. This client writes the request in one piece on a
// plain socket and reads the reply on the calling thread, waiting on the socket itself for a
// millisecond or two before it lets the event loop run. The bytes it sends are those Qt sends for the same
// request: the same request line and the same header lines in the same order, Qt's own headers included.
#pragma once

#include "platform/http_client.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QUrl>

class QNetworkAccessManager;
class QElapsedTimer;

namespace platform {

class DirectHttp : public QObject {
  public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Limits {
        int stallMs = 0;    // no data for this long fails the call; 0: no limit
        int deadlineMs = 0; // the whole call; 0: no limit
        qint64 maxBody = 0; // bytes of the decoded reply body; 0: no limit
    };

    explicit DirectHttp(QObject* parent = nullptr);
    ~DirectHttp() override;

    // Whether a POST of this request can go this way and look the same on the wire: plain http, no
    // proxy, no cookie stored for the URL, and none of the headers that Qt adds or treats itself.
    // A header given twice, or with a null value, is left to Qt too.
    static bool suits(const QUrl& url, const Headers& headers, const QNetworkAccessManager& manager);

    // The request as it goes on the wire. acceptLanguage as Qt derives it from the system locale.
    static QByteArray requestBytes(const QUrl& url, const Headers& headers, const QByteArray& body);
    static QByteArray acceptLanguage();

    // One POST. Cookies the server sets go into the manager's jar, so that later requests to that URL
    // carry them (through the manager, as suits() then declines). A POST is never sent twice; a
    // redirect in answer to it is a failure.
    HttpResult post(const QUrl& url, const Headers& headers, const QByteArray& body, const Limits& limits,
                    QNetworkAccessManager& manager);

    void cancel();
    bool busy() const { return busy_; }

  private:
    enum class Wait { Ready, Stalled, Deadline, Cancelled, Destroyed };
    Wait wait(short events, const Limits& limits, QElapsedTimer& spin, QElapsedTimer& sinceData,
              QElapsedTimer& call);
    bool open(const QUrl& url, const Limits& limits, QElapsedTimer& spin, QElapsedTimer& sinceData,
              QElapsedTimer& call, int& error, QString& errorText, bool& destroyed);
    static HttpResult cancelledResult();
    void dropSocket();
    bool reusable(const QUrl& url) const;

    int fd_ = -1; // the kept connection, non-blocking
    QByteArray buffer_;
    QString host_;
    int port_ = 0;
    bool busy_ = false;
    bool cancelled_ = false;
    QObject* loop_ = nullptr; // the waiting call's event loop
};

} // namespace platform
