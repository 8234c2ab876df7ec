// Filling the grid with 10,000 and 100,000 rows of 5 columns, against a floor: the same texts copied
// into a plain QVector<QStringList>, the least storage of a table of texts; sorting such a grid.
#include "qt_bench_main.h"
#include "platform/grid.h"

#include <QApplication>
#include <QStringList>
#include <QVector>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>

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

void fillVector(QVector<QStringList>& v, int rows) {
    const QVector<QStringList>& texts = sampleTexts();
    v.clear();
    v.resize(rows);
    for (int r = 0; r < rows; ++r) {
        v[r].reserve(Cols);
        for (int c = 0; c < Cols; ++c)
            v[r].append(texts[r][c]);
    }
}

// The floor, timed once per size: the best of a few runs.
double vectorSeconds(int rows) {
    static std::map<int, double> measured;
    if (auto it = measured.find(rows); it != measured.end()) return it->second;
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QVector<QStringList> v;
        const auto start = std::chrono::steady_clock::now();
        fillVector(v, rows);
        benchmark::DoNotOptimize(v.data());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return measured[rows] = best;
}

enum class Fill { SetMaxRowsFirst, GrowByOne, RowTexts };

void runGrid(benchmark::State& state, Fill fill, bool shown) {
    const QVector<QStringList>& texts = sampleTexts();
    const int rows = int(state.range(1));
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
        if (fill == Fill::SetMaxRowsFirst) grid.setMaxRows(rows);
        for (int r = 1; r <= rows; ++r) {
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
    state.counters["vector_ms"] = vectorSeconds(rows) * 1000;
    state.counters["ratio_to_vector"] = perFill / vectorSeconds(rows);
    state.SetLabel("floor: the same texts copied into a QVector<QStringList>");
}

void BM_FillVector(benchmark::State& state) {
    for (auto _ : state) {
        QVector<QStringList> v;
        fillVector(v, Rows);
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["vector_ms"] = vectorSeconds(Rows) * 1000;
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
// Arguments: 0 for a grid that was never shown, 1 for a visible one; the rows.
BENCHMARK(BM_FillGridMaxRowsFirst)->ArgsProduct({{0, 1}, {10000, Rows}})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGridGrowByOne)->ArgsProduct({{0, 1}, {10000, Rows}})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGridRowTexts)->ArgsProduct({{1}, {10000, Rows}})->UseManualTime()->Unit(benchmark::kMillisecond);

VELONTRA_QT_BENCHMARK_MAIN()
