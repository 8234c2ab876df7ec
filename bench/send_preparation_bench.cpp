// The send preparation with many recipients: the recipients text split and normalised, the message with
// its signature, and then also the bulk-send list filled (its window not shown), against a plain
// split-and-normalise loop over the same text. Two sizes show that the cost per recipient stays flat.
#include "qt_bench_main.h"
#include "core/ayarlar.h"
#include "core/module1.h"
#include "messaging/bulk_send_window.h"
#include "messaging/send_preparation.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>

using namespace platform;
using namespace core;
using namespace messaging;

namespace {

Ayarlar settings() {
    Ayarlar a;
    a.GSMNo_Hane = 7;
    a.GSMKodu_Hane = 3;
    a.Ulke_Kodu = 90;
    return a;
}

// Numbers as people type them: groups separated by blanks, ";" and "," mixed, now and then an empty item
// or a number too short to keep.
const QString& recipients(int n) {
    static std::map<int, QString> cache;
    auto it = cache.find(n);
    if (it != cache.end()) return it->second;
    QString s;
    s.reserve(qsizetype(n) * 17);
    for (int i = 0; i < n; ++i) {
        if (i) s += i % 3 ? QStringLiteral(", ") : QStringLiteral(" ;");
        if (i % 50 == 7)
            s += QStringLiteral("123");
        else
            s += QStringLiteral("0532 %1 %2 %3")
                     .arg(i / 10000 % 1000, 3, 10, QLatin1Char('0'))
                     .arg(i / 100 % 100, 2, 10, QLatin1Char('0'))
                     .arg(i % 100, 2, 10, QLatin1Char('0'));
    }
    return cache.emplace(n, std::move(s)).first->second;
}

const QString Text = QStringLiteral("Yarınki toplantı saat 10:30'da başlıyor.");
const QString Signature = QStringLiteral("Velontra Ltd.");

// One pass: cut at "," or ";" and normalise each piece (the normalisation skips the blanks itself).
QStringList plainLoop(const QString& text, const Ayarlar& a) {
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char(',') && text[i] != QLatin1Char(';')) continue;
        QString n = GSMNo_Duzenle(text.mid(start, i - start), a);
        if (!n.isEmpty()) out.append(std::move(n));
        start = i + 1;
    }
    return out;
}

template <class F> double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain loop's time per run for each size, as its own benchmark measured it (that one runs first);
// when it was filtered out, the best of ten runs after two to warm up.
std::map<int, double> plainMeasured;

double plainSeconds(int n) {
    if (auto it = plainMeasured.find(n); it != plainMeasured.end()) return it->second;
    const Ayarlar a = settings();
    const QString& text = recipients(n);
    double best = 1e9;
    for (int i = 0; i < 12; ++i) {
        const double s = seconds([&] { benchmark::DoNotOptimize(plainLoop(text, a).size()); });
        if (i >= 2) best = std::min(best, s);
    }
    return plainMeasured[n] = best;
}

void report(benchmark::State& state, int n, double total) {
    const double per = total / double(state.iterations());
    state.counters["ms"] = per * 1000;
    state.counters["ns_per_recipient"] = per * 1e9 / n;
    state.counters["plain_ms"] = plainSeconds(n) * 1000;
    state.counters["ratio_to_plain"] = per / plainSeconds(n);
}

void BM_PlainSplitNormalise(benchmark::State& state) {
    const int n = int(state.range(0));
    const Ayarlar a = settings();
    const QString& text = recipients(n);
    double total = 0;
    for (auto _ : state) {
        const double s = seconds([&] { benchmark::DoNotOptimize(plainLoop(text, a).size()); });
        state.SetIterationTime(s);
        total += s;
    }
    plainMeasured[n] = total / double(state.iterations());
    state.counters["ms"] = plainMeasured[n] * 1000;
    state.counters["ns_per_recipient"] = plainMeasured[n] * 1e9 / n;
}

// The numbers and the message as the send button builds them.
void BM_SendPreparation(benchmark::State& state) {
    const int n = int(state.range(0));
    const Ayarlar a = settings();
    const QString& text = recipients(n);
    double total = 0;
    for (auto _ : state) {
        const double s = seconds([&] {
            benchmark::DoNotOptimize(recipientNumbers(text, a).size());
            benchmark::DoNotOptimize(messageWithSignature(Text, Signature).size());
        });
        state.SetIterationTime(s);
        total += s;
    }
    report(state, n, total);
}

// The same, filling the bulk-send window's list as the send button does; the window stays hidden.
void BM_SendPreparationIntoBulkSendList(benchmark::State& state) {
    const int n = int(state.range(0));
    Ayarlar a = settings();
    ScriptedDialogs dialogs;
    Form5 form5(a, dialogs, [](const QString&, const QString&, bool, bool) { return true; });
    const QString& text = recipients(n);
    double total = 0;
    for (auto _ : state) {
        const double s = seconds([&] {
            const QStringList numbers = recipientNumbers(text, a);
            const QString mesaj = messageWithSignature(Text, Signature);
            form5.eMultiple = false;
            form5.Listeyi_Bosalt();
            for (const QString& number : numbers)
                form5.Satir_Ekle(number, mesaj);
        });
        state.SetIterationTime(s);
        total += s;
    }
    report(state, n, total);
}

} // namespace

BENCHMARK(BM_PlainSplitNormalise)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendPreparation)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendPreparationIntoBulkSendList)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

VELONTRA_QT_BENCHMARK_MAIN()
