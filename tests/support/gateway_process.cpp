// GatewayProcess: start, wait for "listening on", read the logs back.
#include "gateway_process.h"

#include "gateway_simulator.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>

using namespace gateway;

namespace {

// A file that cannot be opened gives no lines. The empty piece after the final newline is dropped,
// while empty lines inside the file are kept.
QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

// Returns with port_ set once the gateway listens, or with error_ set and port_ still 0.
// isRunning() relies on that port.
GatewayProcess::GatewayProcess(const QStringList& options) {
    // The given options come after these fixed ones.
    QStringList args{QStringLiteral("--port"),    QStringLiteral("0"), QStringLiteral("--log"), logPath(),
                     QStringLiteral("--headers"), headersPath()};
    args += options;
    // The gateway's error output goes straight to that of the test; its standard output stays
    // readable for the search below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes or is killed by its time limit takes the gateway with it.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start(QStringLiteral(VELONTRA_BUILD_DIR "/velontra-gateway"), args);
    if (!process_.waitForStarted(10000)) {
        error_ = process_.errorString();
        return;
    }
    static const QRegularExpression ready(QStringLiteral("listening on (\\d+)"));
    QByteArray out;
    QDeadlineTimer deadline(10000);
    // Ends early when the child exits, so a refused command line does not cost the full ten
    // seconds.
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        // Output is gathered over the reads, since the awaited words may arrive in pieces and the
        // error text quotes everything.
        out += process_.readAllStandardOutput();
        if (const auto m = ready.match(QString::fromUtf8(out)); m.hasMatch()) {
            port_ = quint16(m.captured(1).toUInt());
            return;
        }
    }
    error_ = QStringLiteral("the gateway did not start listening: ") + QString::fromUtf8(out);
}

// Ends the child before the members go, and with them the temporary folder that holds its logs.
GatewayProcess::~GatewayProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool GatewayProcess::stop() {
    // A gateway that has already ended counts as a failure, even if it ended with code 0.
    if (process_.state() == QProcess::NotRunning) return false;
    process_.terminate();
    if (!process_.waitForFinished(5000)) return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QString GatewayProcess::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString GatewayProcess::serviceUrl() const {
    return baseUrl() + QStringLiteral("/Service1.asmx");
}

QString GatewayProcess::creditUrl(const QString& user) const {
    return baseUrl() + QStringLiteral("/production/kalansms.asp?User=") + user;
}

QStringList GatewayProcess::logLines() const {
    return readLines(logPath());
}

QStringList GatewayProcess::headerLines() const {
    return readLines(headersPath());
}

// Splits at the tabs first and unescapes afterwards, so a tab inside a text, logged as an escape,
// does not make a fourth field. Lines without exactly three fields are skipped.
QList<GatewayProcess::Message> GatewayProcess::messages() const {
    QList<Message> list;
    for (const QString& line : logLines()) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 3)
            list.append({f[0], GatewaySimulator::unescapeField(f[1]), GatewaySimulator::unescapeField(f[2])});
    }
    return list;
}

// A line "> 3 GET /x HTTP/1.1" opens a request on connection 3. The lines after it, up to the next
// "> ", add their headers or outcome to that request.
QList<GatewayProcess::Request> GatewayProcess::requests() const {
    QList<Request> list;
    for (const QString& line : headerLines()) {
        if (line.startsWith(QLatin1String("> "))) {
            Request r;
            const qsizetype sp = line.indexOf(QLatin1Char(' '), 2);
            r.connection = line.mid(2, sp - 2).toInt();
            r.requestLine = line.mid(sp + 1);
            list.append(r);
        } else if (list.isEmpty()) {
            // Without a request there is no back() to add to.
            continue;
        } else if (line.startsWith(QLatin1String("< "))) {
            // "< 200 OK 1001" gives status 200 and result "OK 1001"; "< 200" alone has no second
            // blank, so all the rest is the status and the result stays empty.
            const qsizetype sp = line.indexOf(QLatin1Char(' '), 2);
            list.back().status = line.mid(2, sp < 0 ? -1 : sp - 2).toInt();
            list.back().result = sp < 0 ? QString() : line.mid(sp + 1);
        } else if (const qsizetype colon = line.indexOf(QLatin1Char(':')); colon > 0) {
            // Splits at the first colon only, so a value such as "x:80" stays whole.
            list.back().headers.append(
                {line.left(colon).toLatin1(), line.mid(colon + 1).trimmed().toLatin1()});
        }
    }
    return list;
}
