// The built loopback gateway simulator run as a child process on a free port, with temporary logs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class GatewayProcess {
  public:
    // One message of an accepted packet, as the gateway logged it.
    struct Message {
        QString method, number, text;
    };
    // One request as it arrived, with its header lines in order.
    struct Request {
        int connection = 0; // the simulator's connection number, from 1
        QString requestLine;
        QList<QPair<QByteArray, QByteArray>> headers;
        int status = 0;
        QString result; // the ReceiveSMS or credit text, or the reason of a refusal
    };

    // Starts it with --port 0 and the given further options (--credit 5, --fail-packet 2, ...)
    // and waits until it listens.
    explicit GatewayProcess(const QStringList& options = {});
    ~GatewayProcess();
    GatewayProcess(const GatewayProcess&) = delete;
    GatewayProcess& operator=(const GatewayProcess&) = delete;

    bool isRunning() const { return port_ != 0 && process_.state() == QProcess::Running; }
    QString errorText() const { return error_; } // why it did not start
    quint16 port() const { return port_; }
    QString baseUrl() const;    // http://127.0.0.1:PORT
    QString serviceUrl() const; // the SOAP endpoint
    QString creditUrl(const QString& user) const;

    QString logPath() const { return dir_.filePath(QStringLiteral("gateway.log")); }
    QString headersPath() const { return dir_.filePath(QStringLiteral("headers.log")); }
    QStringList logLines() const;
    QList<Message> messages() const;
    QStringList headerLines() const;
    QList<Request> requests() const;

    // SIGTERM and wait; true when it ended with exit code 0.
    bool stop();

  private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
};
