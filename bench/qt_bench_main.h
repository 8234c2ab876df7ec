// main() for benchmarks that need widgets: Google Benchmark inside a QApplication.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#define VELONTRA_QT_BENCHMARK_MAIN()                                                                         \
    int main(int argc, char** argv) {                                                                        \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                                    \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
