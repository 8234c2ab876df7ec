// Filling the grid with 100,000 rows of 5 columns, against filling a plain QVector<QStringList>;
// sorting such a grid.
#include "qt_bench_main.h"
#include "platform/grid.h"

#include <QApplication>
#include <QStringList>
#include <QVector>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace platform;

namespace {

constexpr int Rows = 100000;
constexpr int Cols = 5;

const QVector<QStringList>& sampleTexts() {
    static const QVector<QStringList> texts = [] {
        QVector<QStringList> t(Rows);
        for (int r = 0; r < Rows; ++r)
            t[r] = {QString(), QStringLiteral("Ad %1").arg(r), QStringLiteral("Soyad %1").arg(r),
                    QStringLiteral("0532%1").arg(r, 7, 10, QLatin1Char('0')), QString::number(r + 1)};
        return t;
    }();
    return texts;
}

void fillVector(QVector<QStringList>& v) {
    const QVector<QStringList>& texts = sampleTexts();
    v.clear();
    v.resize(Rows);
    for (int r = 0; r < Rows; ++r) {
        v[r].reserve(Cols);
        for (int c = 0; c < Cols; ++c)
            v[r].append(texts[r][c]);
    }
}

// The baseline, timed once per process: the best of a few runs.
double vectorSeconds() {
    static const double seconds = [] {
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            QVector<QStringList> v;
            const auto start = std::chrono::steady_clock::now();
            fillVector(v);
            benchmark::DoNotOptimize(v.data());
            best = std::min(best,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }();
    return seconds;
}

enum class Fill { SetMaxRowsFirst, GrowByOne, RowTexts };

void runGrid(benchmark::State& state, Fill fill, bool shown) {
    const QVector<QStringList>& texts = sampleTexts();
    double total = 0;
    for (auto _ : state) {
        Grid grid;
        grid.resize(600, 400);
        grid.setMaxCols(Cols);
        grid.setColumnType(1, Grid::CellType::CheckBox);
        if (shown) {
            grid.show();
            QApplication::processEvents();
        }
        const auto start = std::chrono::steady_clock::now();
        if (fill == Fill::SetMaxRowsFirst) grid.setMaxRows(Rows);
        for (int r = 1; r <= Rows; ++r) {
            if (fill == Fill::GrowByOne) grid.setMaxRows(grid.maxRows() + 1);
            if (fill == Fill::RowTexts) {
                grid.setMaxRows(r);
                grid.setRowTexts(r, texts[r - 1]);
                continue;
            }
            grid.setRow(r);
            for (int c = 1; c <= Cols; ++c) {
                grid.setCol(c);
                grid.setText(texts[r - 1][c - 1]);
            }
        }
        // Let the view lay itself out and paint once, as it would before the user sees it.
        QApplication::processEvents();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perFill = total / double(state.iterations());
    state.counters["fill_ms"] = perFill * 1000;
    state.counters["vector_ms"] = vectorSeconds() * 1000;
    state.counters["ratio_to_vector"] = perFill / vectorSeconds();
}

void BM_FillVector(benchmark::State& state) {
    for (auto _ : state) {
        QVector<QStringList> v;
        fillVector(v);
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["vector_ms"] = vectorSeconds() * 1000;
}

void BM_FillGridMaxRowsFirst(benchmark::State& state) {
    runGrid(state, Fill::SetMaxRowsFirst, state.range(0));
}
void BM_FillGridGrowByOne(benchmark::State& state) {
    runGrid(state, Fill::GrowByOne, state.range(0));
}
void BM_FillGridRowTexts(benchmark::State& state) {
    runGrid(state, Fill::RowTexts, state.range(0));
}

// A header click on a full grid: all rows by a text column in Turkish order.
void BM_SortByText(benchmark::State& state) {
    const QVector<QStringList>& texts = sampleTexts();
    Grid grid;
    grid.setMaxCols(Cols);
    grid.setMaxRows(Rows);
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 1; r <= Rows; ++r) // reversed, so that every sort has work to do
            grid.setRowTexts(r, texts[Rows - r]);
        state.ResumeTiming();
        grid.sortRows(1, Rows, 2);
    }
}

} // namespace

BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillVector)->Unit(benchmark::kMillisecond);
// Argument: 0 for a grid that was never shown, 1 for a visible one.
BENCHMARK(BM_FillGridMaxRowsFirst)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGridGrowByOne)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGridRowTexts)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

VELONTRA_QT_BENCHMARK_MAIN()
