// A loopback stand-in for the SMS gateway: the SOAP method ReceiveSMS at /Service1.asmx and the
// credit query at /production/kalansms.asp, over a minimal HTTP/1.1 server with keep-alive.
//
// ReceiveSMS answers, in this order of checks:
//   "ERROR 5"  the username is empty
//   "ERROR 4"  user name or password do not match the account
//   "ERROR 3"  the account is inactive
//   "ERROR 7"  (this simulator's own) the packet is malformed: method neither MULTIPLE nor
//              DISTRIBUTED, an empty number, or texts that do not pair with the numbers
//   "ERROR 2"  the credit does not cover the packet's numbers
//   "ERROR 6"  the request is the one chosen to fail (the K-th ReceiveSMS call, counted from 1)
//   "OK <id>"  accepted: the credit goes down by the number count, the id goes up by one
// A request that is no well-formed ReceiveSMS call, or carries another SOAPAction, gets a SOAP
// fault with status 500.
//
// Message log: one line per message of an accepted packet, "method<TAB>number<TAB>text" in UTF-8,
// with backslash, tab, CR and LF in a field written as \\ \t \r \n.
// Request log: per request "> <connection> <request line>", its header lines as received, and
// "< <status> <result>" once answered (result: the ReceiveSMS or credit text, else the reason);
// status 0 when the connection was closed instead of answered.
//
// Misbehaving modes, for tests of the client's defences; they apply to every request, or to the
// K-th request only (counted from 1 over both endpoints):
//   endless   200 without a length, and a body ("OK 999...") that never ends
//   trickle   the right answer, its body one byte per trickle interval
//   redirect  a redirect (302 unless told) to /redirected, a page that begins with "OK"
//   close     the request is carried out (a packet is delivered and charged), then the
//             connection closes without an answer
#pragma once

#include "demo_account.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

namespace gateway {

class GatewaySimulator : public QObject {
    Q_OBJECT
  public:
    enum class Misbehaviour { None, Endless, Trickle, Redirect, Close };

    struct Options {
        QString user = QString::fromUtf8(gateway_demo::User);
        QString password = QString::fromUtf8(gateway_demo::Password);
        qint64 credit = gateway_demo::Credit;
        bool inactive = false;
        int failPacket = 0;  // 0: none fails
        QString logPath;     // message log; empty: none
        QString headersPath; // request log; empty: none
        Misbehaviour misbehave = Misbehaviour::None;
        int misbehaveRequest = 0; // 0: every request
        int trickleMs = 5000;
        int redirectStatus = 302;
    };

    // The mode for its command-line name; nullopt for an unknown name.
    static std::optional<Misbehaviour> misbehaviourNamed(const QString& name);

    static constexpr const char* Namespace = "http://tempuri.org/";
    static constexpr const char* MalformedPacket = "ERROR 7";
    static constexpr qint64 MaxHeaderBytes = 64 * 1024;
    static constexpr qint64 MaxBodyBytes = 16 * 1024 * 1024;

    explicit GatewaySimulator(Options options, QObject* parent = nullptr);

    // Opens the logs and listens on 127.0.0.1; port 0 picks a free one.
    bool start(quint16 port);
    QString errorString() const { return error_; }
    quint16 port() const { return server_.serverPort(); }

    qint64 credit() const { return options_.credit; }
    int connectionCount() const { return connections_; }

    // Escaping of one message-log field, and its inverse.
    static QString escapeField(const QString& s);
    static QString unescapeField(const QString& s);

  private:
    struct Request {
        QByteArray method, target, version;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };
    struct Response {
        int status = 200;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray body;
        QByteArray extraHeaders; // whole lines, each ending in CRLF
        QString logText;
    };
    struct Connection {
        int id = 0;
        QByteArray buffer;
        bool continueSent = false;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void send(QTcpSocket* socket, const Response& r, bool keepAlive);
    void fail(QTcpSocket* socket, int status, const QByteArray& why);
    // Answers in the chosen misbehaving way; false when the request is to be answered normally.
    bool misbehave(QTcpSocket* socket, const Request& r);
    void sendEndless(QTcpSocket* socket);
    void sendTrickle(QTcpSocket* socket, const Response& r);
    Response handle(const Request& r);
    Response receiveSms(const Request& r);
    Response creditQuery(const Request& r);
    QString decide(const QHash<QString, QString>& p);
    void logLine(QFile& f, const QString& line);

    Options options_;
    QTcpServer server_;
    QFile log_, headersLog_;
    QHash<QTcpSocket*, Connection> open_;
    QString error_;
    int connections_ = 0;
    int receiveCalls_ = 0;
    int requests_ = 0;
    qint64 nextId_ = 1001;
};

} // namespace gateway
