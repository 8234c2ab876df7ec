// A bulk send of 10,000 rows in packets of 100 to the gateway simulator, through Form5 and SMS_Process,
// against a bare loop of the same POSTs through the HTTP layer alone. Each iteration times the window's
// send, the same packets through SMS_Process alone, and the bare loop, one after the other, so that the
// ratios compare like with like.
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

#include <chrono>

using namespace platform;
using namespace core;
using namespace messaging;

namespace {

constexpr int Rows = 10000;
constexpr int PacketSize = 100;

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

// The packets as the window builds them: numbers and folded texts, each joined by the separator.
QList<QPair<QString, QString>> packets(bool multiple) {
    QList<QPair<QString, QString>> out;
    for (int first = 1; first <= Rows; first += PacketSize) {
        QStringList numbers, texts;
        for (int r = first; r < first + PacketSize && r <= Rows; ++r) {
            numbers << number(r);
            QString t = text(r, multiple);
            texts << TurkceKarakter_Temizle(t);
        }
        out.append({numbers.join(PaketAyiraci), texts.join(PaketAyiraci)});
    }
    return out;
}

// The envelopes Form5 sends for the list, built beforehand.
QList<QByteArray> bareBodies(const Ayarlar& a, bool multiple) {
    QList<QByteArray> bodies;
    for (const auto& [numbers, texts] : packets(multiple))
        bodies << SMSWebService::Zarf_Olustur(a.WSNamespace, a.SMS_Kullanici, a.SMS_Sifre,
                                              multiple ? QStringLiteral("MULTIPLE")
                                                       : QStringLiteral("DISTRIBUTED"),
                                              QStringLiteral("A"), numbers, texts)
                      .toUtf8();
    return bodies;
}

bool bareLoop(HttpClient& http, const QString& url, const QString& action, const QList<QByteArray>& bodies) {
    const HttpClient::Headers headers = {{"Content-Type", "text/xml; charset=utf-8"},
                                         {"SOAPAction", action.toUtf8()},
                                         {"POST", "/// HTTP/1.1"},
                                         {"Accept", "text/html"}};
    bool ok = true;
    for (const QByteArray& body : bodies) {
        const HttpResult r = http.post(url, headers, body);
        ok = ok && r.ok && r.body.contains(QLatin1String("<ReceiveSMSResult>OK"));
    }
    return ok;
}

void BM_BulkSend(benchmark::State& state) {
    const bool multiple = state.range(0) != 0;
    const bool shown = state.range(1) != 0;
    if (!gateway().isRunning()) {
        state.SkipWithError(qPrintable(gateway().errorText()));
        return;
    }
    Ayarlar a;
    a.SMS_Kullanici = QString::fromUtf8(gateway::gateway_demo::User);
    a.SMS_Sifre = QString::fromUtf8(gateway::gateway_demo::Password);
    a.WSAdresi = gateway().serviceUrl();
    a.Paket_Miktari = PacketSize;
    HttpClient http;
    ScriptedDialogs dialogs;
    StatusPanelStub panel;
    SmsProcessor sms(a, http, dialogs, panel);
    Form5 form(a, dialogs, [&](const QString& g, const QString& m, bool msg, bool multi) {
        return sms.SMS_Process(g, m, msg, multi);
    });
    form.eMultiple = multiple;
    form.Listeyi_Bosalt();
    for (int r = 1; r <= Rows; ++r)
        form.Satir_Ekle(number(r), text(r, multiple));
    if (shown) form.show();
    QApplication::processEvents();

    const QList<QByteArray> bodies = bareBodies(a, multiple);
    const QString action = a.WSNamespace + QLatin1String("ReceiveSMS");
    HttpClient bareHttp;
    double formTotal = 0, bareTotal = 0, smsTotal = 0;
    // The same packets, for SMS_Process alone.
    const QList<QPair<QString, QString>> smsPackets = packets(multiple);
    for (auto _ : state) {
        for (int r = 1; r <= Rows; ++r)
            form.vaSpread1->setCellText(3, r, QStringLiteral("0"));
        dialogs.boxes.clear();

        auto start = std::chrono::steady_clock::now();
        form.Command2_Click();
        const double formSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (form.lblGonderilenMesajAdedi->text() != QStringLiteral(" %1").arg(Rows) ||
            dialogs.boxes.size() != 1) {
            state.SkipWithError("the send did not go through");
            return;
        }

        start = std::chrono::steady_clock::now();
        const bool bareOk = bareLoop(bareHttp, a.WSAdresi, action, bodies);
        const double bareSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!bareOk) {
            state.SkipWithError("a bare POST failed");
            return;
        }
        start = std::chrono::steady_clock::now();
        for (const auto& [gsm, mesaj] : smsPackets)
            sms.SMS_Process(gsm, mesaj, false, multiple);
        smsTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(formSeconds);
        formTotal += formSeconds;
        bareTotal += bareSeconds;
    }
    state.counters["form5_ms"] = formTotal / double(state.iterations()) * 1000;
    state.counters["bare_ms"] = bareTotal / double(state.iterations()) * 1000;
    state.counters["sms_process_ms"] = smsTotal / double(state.iterations()) * 1000;
    state.counters["ratio_to_bare"] = formTotal / bareTotal;
    state.counters["sms_process_ratio"] = smsTotal / bareTotal;
}

} // namespace

// Arguments: 0 for one text to every number (DISTRIBUTED), 1 for a text of each row's own (MULTIPLE);
// 1 for a window on the screen, which repaints its counter after every packet, 0 for one never shown.
BENCHMARK(BM_BulkSend)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

VELONTRA_QT_BENCHMARK_MAIN()
