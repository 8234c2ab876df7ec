// Reading a 65,536 x 10 worksheet: every cell's displayed text with our reader, every raw value with
// FreeXL, in the same run; once with a column of dates and once with a column of formulas in its place
// (written without results, so that our reader evaluates them). FreeXL turns each date into text by counting
// days from 1900, which makes the worksheet with dates a poor yardstick; the targets hold on the other one:
// at most 1.2 times FreeXL's time, and no more peak memory.
#include "platform/workbook/workbook.h"

#include <benchmark/benchmark.h>
#include <freexl.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

using namespace platform;

namespace {

const char* const kWithDates = VELONTRA_BENCH_XLS;
const char* const kWithoutDates = VELONTRA_BENCH_XLS_WITHOUT_DATES;
constexpr int kRows = 65536, kColumns = 10;

size_t readWithWorkbook(const char* file) {
    size_t chars = 0;
    auto book = Workbook::Open(QString::fromLocal8Bit(file), DisplayLocale::english());
    const Worksheet& sheet = book->Worksheets(1);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            chars += size_t(sheet.Cells(r, c).Text().size());
    book->Close();
    return chars;
}

size_t readWithFreeXL(const char* file) {
    const void* handle = nullptr;
    if (freexl_open(file, &handle) != FREEXL_OK) return 0;
    size_t chars = 0;
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_select_active_worksheet(handle, 0);
    freexl_worksheet_dimensions(handle, &rows, &columns);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
            if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_DATE ||
                v.type == FREEXL_CELL_DATETIME || v.type == FREEXL_CELL_TIME)
                chars += std::strlen(v.value.text_value);
            else
                chars += 1;
        }
    freexl_close(handle);
    return chars;
}

void BM_WorkbookTexts(benchmark::State& state, const char* file) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readWithWorkbook(file));
}
void BM_FreeXLValues(benchmark::State& state, const char* file) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readWithFreeXL(file));
}
BENCHMARK_CAPTURE(BM_WorkbookTexts, without_dates, kWithoutDates)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_FreeXLValues, without_dates, kWithoutDates)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_WorkbookTexts, with_dates, kWithDates)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_FreeXLValues, with_dates, kWithDates)->Unit(benchmark::kMillisecond)->MinTime(1.0);

class Capture : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> ms;
    // The time of the run whose name starts with `prefix`.
    double of(const std::string& prefix) const {
        for (const auto& [name, t] : ms)
            if (name.rfind(prefix, 0) == 0) return t;
        return 0;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Peak resident memory, in MiB, of a fresh process of this program doing one reading. The child tells
// its own high-water mark: the parent's rusage would count what the child inherited before exec.
double peakOfChild(const char* self, const char* what, const char* file) {
    const std::string command = std::string("'") + self + "' --peak " + what + " '" + file + "'";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    double kib = -1;
    if (std::fscanf(p, "%lf", &kib) != 1) kib = -1;
    return pclose(p) == 0 && kib > 0 ? kib / 1024 : -1;
}

long highWaterKib() {
    FILE* f = std::fopen("/proc/self/status", "r");
    long kib = -1;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld", &kib) == 1) break;
    if (f) std::fclose(f);
    return kib;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
        const std::string what = argv[2];
        const size_t read = what == "workbook" ? readWithWorkbook(argv[3])
                            : what == "freexl" ? readWithFreeXL(argv[3])
                                               : 1;
        std::printf("%ld\n", highWaterKib());
        return read > 0 ? 0 : 1;
    }
    for (const char* f : {kWithoutDates, kWithDates})
        std::printf("%s: characters read: ours %zu (displayed texts), FreeXL %zu (raw values)\n", f,
                    readWithWorkbook(f), readWithFreeXL(f));
    benchmark::Initialize(&argc, argv);
    Capture capture;
    benchmark::RunSpecifiedBenchmarks(&capture);
    bool ok = true;
    for (const auto& [name, file, target] :
         {std::tuple{"without_dates", kWithoutDates, true}, std::tuple{"with_dates", kWithDates, false}}) {
        const double ours = capture.of(std::string("BM_WorkbookTexts/") + name);
        const double theirs = capture.of(std::string("BM_FreeXLValues/") + name);
        const double oursPeak = peakOfChild(argv[0], "workbook", file);
        const double theirsPeak = peakOfChild(argv[0], "freexl", file);
        const bool timeOk = theirs > 0 && ours <= 1.2 * theirs;
        const bool memoryOk = oursPeak > 0 && theirsPeak > 0 && oursPeak <= theirsPeak;
        std::printf("%s: time: ours %.1f ms, FreeXL %.1f ms, ratio %.2f%s\n", name, ours, theirs,
                    theirs > 0 ? ours / theirs : 0.0,
                    target ? (timeOk ? " (target <= 1.2): met" : " (target <= 1.2): MISSED") : "");
        std::printf("%s: peak memory: ours %.1f MiB, FreeXL %.1f MiB%s\n", name, oursPeak, theirsPeak,
                    target ? (memoryOk ? " (target: ours <= FreeXL): met" : " (target: ours <= FreeXL): MISSED")
                           : "");
        if (target) ok = timeOk && memoryOk;
    }
    std::printf("bare process: %.1f MiB\n", peakOfChild(argv[0], "none", kWithoutDates));
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
