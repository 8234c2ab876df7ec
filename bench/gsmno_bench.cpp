// Number normalisation over a million numbers, against a bare loop that only copies the digits.
#include "core/module1.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace core;

namespace {
const std::vector<QString>& numbers() {
    static const std::vector<QString> list = [] {
        std::vector<QString> v;
        v.reserve(1'000'000);
        const char* forms[] = {"0%1 %2 %3 %4", "+90 (%1) %2-%3%4", "%1%2%3%4", "90 %1/%2 %3 %4"};
        for (int i = 0; i < 1'000'000; ++i) {
            const unsigned k = unsigned(i) * 7919u; // scrambles the digits
            v.push_back(QString::fromLatin1(forms[i % 4])
                            .arg(500 + k % 100u)
                            .arg(k % 1000u, 3, 10, QLatin1Char('0'))
                            .arg(k % 100u, 2, 10, QLatin1Char('0'))
                            .arg(i % 100, 2, 10, QLatin1Char('0')));
        }
        return v;
    }();
    return list;
}

// The least any routine returning a new text of the digits must do.
QString digitCopy(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (c >= u'0' && c <= u'9') r.append(c);
    return r;
}

void GSMNo_Duzenle_vs_DigitCopy(benchmark::State& state) {
    const auto& list = numbers();
    using Clock = std::chrono::steady_clock;
    Clock::duration normalise{}, copy{};
    qsizetype sink = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const QString& s : list)
            sink += GSMNo_Duzenle(s, 7, 3, 90).size();
        const auto t1 = Clock::now();
        for (const QString& s : list)
            sink += digitCopy(s).size();
        const auto t2 = Clock::now();
        normalise += t1 - t0;
        copy += t2 - t1;
    }
    benchmark::DoNotOptimize(sink);
    const double runs = double(state.iterations()) * double(list.size());
    const auto ns = [&](Clock::duration d) {
        return std::chrono::duration<double, std::nano>(d).count() / runs;
    };
    state.counters["GSMNo_Duzenle_ns"] = ns(normalise);
    state.counters["digit_copy_ns"] = ns(copy);
    state.counters["ratio"] = ns(normalise) / ns(copy);
}
} // namespace

BENCHMARK(GSMNo_Duzenle_vs_DigitCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
