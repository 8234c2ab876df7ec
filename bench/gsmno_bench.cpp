// Number normalisation over 10,000, 100,000 and 1,000,000 numbers, against a floor: each text copied
// whole into a result string allocated once at its length. Any routine that returns a new text made
// from the number must at least read every character and allocate its result.
#include "core/module1.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

using namespace core;

namespace {
std::vector<QString> numbers(int n) {
    std::vector<QString> v;
    v.reserve(size_t(n));
    const char* forms[] = {"0%1 %2 %3 %4", "+90 (%1) %2-%3%4", "%1%2%3%4", "90 %1/%2 %3 %4"};
    for (int i = 0; i < n; ++i) {
        const unsigned k = unsigned(i) * 7919u; // scrambles the digits
        v.push_back(QString::fromLatin1(forms[i % 4])
                        .arg(500 + k % 100u)
                        .arg(k % 1000u, 3, 10, QLatin1Char('0'))
                        .arg(k % 100u, 2, 10, QLatin1Char('0'))
                        .arg(i % 100, 2, 10, QLatin1Char('0')));
    }
    return v;
}

// The floor: the text copied whole into a result allocated once. Any routine that returns a new text
// made from it must at least read it and allocate its result; this does nothing more.
QString copyPass(const QString& s) {
    QString r(s.size(), Qt::Uninitialized);
    std::memcpy(r.data(), s.constData(), size_t(s.size()) * sizeof(QChar));
    return r;
}

void GSMNo_Duzenle_vs_Copy(benchmark::State& state) {
    const std::vector<QString> list = numbers(int(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::duration normalise{}, copy{};
    qsizetype sink = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const QString& s : list)
            sink += GSMNo_Duzenle(s, 7, 3, 90).size();
        const auto t1 = Clock::now();
        for (const QString& s : list)
            sink += copyPass(s).size();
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
    state.counters["copy_ns"] = ns(copy);
    state.counters["ratio_to_copy"] = ns(normalise) / ns(copy);
    state.SetLabel("floor: the text copied into a result allocated once");
}
} // namespace

BENCHMARK(GSMNo_Duzenle_vs_Copy)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
