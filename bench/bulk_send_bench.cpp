// The bulk send of Form5 to the gateway simulator, against a floor: the very POST requests the window
// sends (recorded byte for byte on a first run), replayed by a lean keep-alive client on plain POSIX
// sockets that writes each request in one call and reads its reply up to its Content-Length. No
// implementation can send the same packets with less work; what is left between the two is our own
// layers (the grid, the packets, the envelope, the HTTP client). Each iteration times both, one after
// the other, in alternating order; the ratio is the median of the paired ratios.
#include "core/ayarlar.h"
#include "core/module1.h"
#include "demo_account.h"
#include "messaging/bulk_send_window.h"
#include "messaging/gateway_client.h"
#include "platform/grid.h"
#include "platform/http_client.h"
#include "qt_bench_main.h"
#include "support/gateway_process.h"
#include "support/scripted_dialogs.h"
#include "support/status_panel_stub.h"

#include <QApplication>
#include <QLabel>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace core;
using namespace messaging;
using namespace platform;

namespace {

GatewayProcess& gateway() {
    static GatewayProcess g({QStringLiteral("--credit"), QStringLiteral("1000000000000")});
    return g;
}

QString number(int row) {
    return QStringLiteral("0090532%1").arg(row, 7, 10, QLatin1Char('0'));
}
QString text(int row, bool multiple) {
    return multiple
               ? QStringLiteral("Sayın %1 numaralı müşterimiz, kampanyamız başladı; şubelerimize bekleriz.")
                     .arg(row)
               : QStringLiteral("Sayın müşterimiz, kampanyamız başladı; şubelerimize bekleriz.");
}

// One blocking connection. Reads one reply: its head, then Content-Length bytes of body.
class LeanClient {
  public:
    explicit LeanClient(quint16 port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LeanClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    // Sends one request and reads its reply into reply_; false on any failure.
    bool exchange(const std::string& request) {
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t n = ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += size_t(n);
        }
        reply_.clear();
        size_t headEnd = std::string::npos, total = 0;
        char buf[65536];
        while (headEnd == std::string::npos || reply_.size() < total) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return false;
            reply_.append(buf, size_t(n));
            if (headEnd == std::string::npos && (headEnd = reply_.find("\r\n\r\n")) != std::string::npos) {
                const size_t cl = reply_.find("Content-Length: ");
                if (cl == std::string::npos || cl > headEnd) return false;
                total = headEnd + 4 + std::strtoul(reply_.c_str() + cl + 16, nullptr, 10);
            }
        }
        return reply_.find("<ReceiveSMSResult>OK") != std::string::npos;
    }

  private:
    int fd_ = -1;
    std::string reply_;
};

// Takes the requests of one keep-alive client as they come and answers each with an accepted packet.
class Recorder {
  public:
    Recorder() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~Recorder() {
        stop();
        ::close(listen_);
    }
    quint16 port() const { return port_; }
    std::vector<std::string> take() {
        stop();
        return std::move(requests_);
    }

  private:
    void stop() {
        done_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        if (const int c = client_.load(); c >= 0) ::shutdown(c, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
    }
    void run() {
        const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                                 "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                 "<ReceiveSMSResponse xmlns=\"http://tempuri.org/\"><ReceiveSMSResult>OK 1"
                                 "</ReceiveSMSResult></ReceiveSMSResponse></soap:Body></soap:Envelope>";
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
        while (!done_) {
            const int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) return;
            client_ = c;
            std::string in;
            char buf[65536];
            for (;;) {
                const size_t end = in.find("\r\n\r\n");
                if (end != std::string::npos) {
                    const size_t cl = in.find("Content-Length: ");
                    const size_t total =
                        end + 4 + (cl < end ? std::strtoul(in.c_str() + cl + 16, nullptr, 10) : 0);
                    if (in.size() >= total) {
                        requests_.push_back(in.substr(0, total));
                        in.erase(0, total);
                        ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
                        continue;
                    }
                }
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                in.append(buf, size_t(n));
            }
            client_ = -1;
            ::close(c);
        }
    }

    int listen_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> done_{false};
    std::atomic<int> client_{-1};
    std::vector<std::string> requests_;
    std::thread thread_;
};

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_BulkSend(benchmark::State& state) {
    const int rows = int(state.range(0));
    const int packetSize = int(state.range(1));
    const bool multiple = state.range(2) != 0;
    if (!gateway().isRunning()) {
        state.SkipWithError(qPrintable(gateway().errorText()));
        return;
    }
    Ayarlar a;
    a.SMS_Kullanici = QString::fromUtf8(gateway::gateway_demo::User);
    a.SMS_Sifre = QString::fromUtf8(gateway::gateway_demo::Password);
    a.Paket_Miktari = packetSize;
    HttpClient http;
    ScriptedDialogs dialogs;
    StatusPanelStub panel;
    SmsProcessor sms(a, http, dialogs, panel);
    Form5 form(a, dialogs, [&](const QString& g, const QString& m, bool msg, bool multi) {
        return sms.SMS_Process(g, m, msg, multi);
    });
    form.eMultiple = multiple;
    form.Listeyi_Bosalt();
    for (int r = 1; r <= rows; ++r)
        form.Satir_Ekle(number(r), text(r, multiple));
    form.show();
    QApplication::processEvents();
    const auto resetMarks = [&] { form.vaSpread1->setBlockText(3, 1, rows, QStringLiteral("0")); };
    const QString sent = QStringLiteral(" %1").arg(rows);

    // The window's own requests, recorded once, then aimed at the simulator.
    std::vector<std::string> requests;
    {
        Recorder recorder;
        a.WSAdresi = QStringLiteral("http://127.0.0.1:%1/Service1.asmx").arg(recorder.port());
        form.Command2_Click();
        requests = recorder.take();
        if (form.lblGonderilenMesajAdedi->text() != sent) {
            state.SkipWithError("the recorded send did not go through");
            return;
        }
        const std::string from = "Host: 127.0.0.1:" + std::to_string(recorder.port()) + "\r\n";
        const std::string to = "Host: 127.0.0.1:" + std::to_string(gateway().port()) + "\r\n";
        for (std::string& r : requests)
            replaceAll(r, from, to);
    }
    a.WSAdresi = gateway().serviceUrl();
    const size_t packets = size_t((rows + packetSize - 1) / packetSize);
    if (requests.size() != packets) {
        state.SkipWithError("the recorded requests are not one per packet");
        return;
    }

    const auto timeForm = [&] {
        resetMarks();
        dialogs.boxes.clear();
        const auto start = std::chrono::steady_clock::now();
        form.Command2_Click();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return form.lblGonderilenMesajAdedi->text() == sent && dialogs.boxes.size() == 1 ? s : -1.0;
    };
    const auto timeLean = [&] {
        const auto start = std::chrono::steady_clock::now();
        LeanClient lean(gateway().port());
        bool ok = lean.ok();
        for (size_t i = 0; ok && i < requests.size(); ++i)
            ok = lean.exchange(requests[i]);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return ok ? s : -1.0;
    };

    std::vector<double> formTimes, leanTimes, ratios;
    bool leanFirst = false;
    for (auto _ : state) {
        double f, l;
        if (leanFirst) {
            l = timeLean();
            f = timeForm();
        } else {
            f = timeForm();
            l = timeLean();
        }
        leanFirst = !leanFirst;
        if (f < 0 || l < 0) {
            state.SkipWithError(f < 0 ? "the window's send did not go through" : "a replayed POST failed");
            return;
        }
        state.SetIterationTime(f);
        formTimes.push_back(f);
        leanTimes.push_back(l);
        ratios.push_back(f / l);
    }
    state.counters["requests"] = double(packets);
    state.counters["form5_ms"] = median(formTimes) * 1000;
    state.counters["lean_ms"] = median(leanTimes) * 1000;
    state.counters["ratio_to_lean"] = median(ratios);
    state.SetLabel("floor: same POST bytes, lean POSIX keep-alive client");
}

} // namespace

// Arguments: rows, packet size, and 1 for a text of each row's own (MULTIPLE), 0 for one text (DISTRIBUTED).
BENCHMARK(BM_BulkSend)
    ->Args({10000, 100, 1})
    ->Args({10000, 100, 0})
    ->Args({10000, 5, 1})
    ->Args({100000, 100, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkSend)->Args({100000, 5, 1})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

VELONTRA_QT_BENCHMARK_MAIN()
