// velontra-gateway: runs the loopback gateway simulator until SIGTERM or SIGINT.
#include "gateway_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/socket.h>
#include <unistd.h>

using namespace gateway;

namespace {

int signalPipe[2];

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velontra-gateway"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Loopback stand-in for the SMS gateway (127.0.0.1 only)."));
    p.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 picks a free one."),
                                  QStringLiteral("N"), QString::number(gateway_demo::Port));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Message log (appended)."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption headers(QStringLiteral("headers"),
                                     QStringLiteral("Request and header log (appended)."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Account user name."),
                                  QStringLiteral("U"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Account password."),
                                      QStringLiteral("P"));
    const QCommandLineOption credit(QStringLiteral("credit"), QStringLiteral("Starting credit."),
                                    QStringLiteral("C"), QString::number(gateway_demo::Credit));
    const QCommandLineOption failPacket(QStringLiteral("fail-packet"),
                                        QStringLiteral("The K-th ReceiveSMS call (from 1) answers ERROR 6."),
                                        QStringLiteral("K"));
    const QCommandLineOption inactive(QStringLiteral("inactive"),
                                      QStringLiteral("The account is inactive (ERROR 3)."));
    const QCommandLineOption misbehave(QStringLiteral("misbehave"),
                                       QStringLiteral("Misbehave: endless, trickle, redirect or close."),
                                       QStringLiteral("MODE"));
    const QCommandLineOption misbehaveRequest(
        QStringLiteral("misbehave-request"),
        QStringLiteral("Misbehave on the K-th request only (from 1); default every request."),
        QStringLiteral("K"));
    const QCommandLineOption trickleMs(QStringLiteral("trickle-ms"),
                                       QStringLiteral("Milliseconds between the bytes of a trickled reply."),
                                       QStringLiteral("MS"), QStringLiteral("5000"));
    const QCommandLineOption redirectStatus(
        QStringLiteral("redirect-status"), QStringLiteral("Status of a redirect: 301, 302, 303, 307 or 308."),
        QStringLiteral("N"), QStringLiteral("302"));
    p.addOptions({port, log, headers, user, password, credit, failPacket, inactive, misbehave,
                  misbehaveRequest, trickleMs, redirectStatus});
    p.process(app);

    auto number = [&](const QCommandLineOption& o, qint64 min, qint64 max) -> qint64 {
        bool ok = false;
        const qint64 v = p.value(o).toLongLong(&ok);
        if (!ok || v < min || v > max) {
            std::fprintf(stderr, "velontra-gateway: bad value for --%s\n", qPrintable(o.names().front()));
            std::exit(2);
        }
        return v;
    };

    GatewaySimulator::Options o;
    if (p.isSet(user) != p.isSet(password)) {
        std::fprintf(stderr, "velontra-gateway: give --user and --password together\n");
        return 2;
    }
    if (p.isSet(user)) {
        o.user = p.value(user);
        o.password = p.value(password);
    }
    o.credit = number(credit, 0, std::numeric_limits<qint64>::max());
    o.failPacket = p.isSet(failPacket) ? int(number(failPacket, 1, std::numeric_limits<int>::max())) : 0;
    o.inactive = p.isSet(inactive);
    if (p.isSet(misbehave)) {
        const auto mode = GatewaySimulator::misbehaviourNamed(p.value(misbehave));
        if (!mode) {
            std::fprintf(stderr, "velontra-gateway: unknown --misbehave mode\n");
            return 2;
        }
        o.misbehave = *mode;
    }
    o.misbehaveRequest =
        p.isSet(misbehaveRequest) ? int(number(misbehaveRequest, 1, std::numeric_limits<int>::max())) : 0;
    o.trickleMs = int(number(trickleMs, 1, 3600 * 1000));
    o.redirectStatus = int(number(redirectStatus, 300, 399));
    o.logPath = p.value(log);
    o.headersPath = p.value(headers);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        std::perror("velontra-gateway: socketpair");
        return 1;
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    GatewaySimulator gateway(o);
    if (!gateway.start(quint16(number(port, 0, 65535)))) {
        std::fprintf(stderr, "velontra-gateway: %s\n", qPrintable(gateway.errorString()));
        return 1;
    }
    std::printf("listening on %u\n", unsigned(gateway.port()));
    std::fflush(stdout);
    return app.exec();
}
