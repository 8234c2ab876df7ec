// Reading a 65,536 x 10 worksheet: every cell's displayed text with our reader, every raw value with
// FreeXL, in the same run. Targets: at most 1.5 times FreeXL's time, and no more peak memory.
#include "platform/workbook/workbook.h"

#include <benchmark/benchmark.h>
#include <freexl.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

using namespace platform;

namespace {

const char* const kFile = VELONTRA_BENCH_XLS;
constexpr int kRows = 65536, kColumns = 10;

size_t readWithWorkbook() {
    size_t chars = 0;
    auto book = Workbook::Open(QString::fromLocal8Bit(kFile), DisplayLocale::english());
    const Worksheet& sheet = book->Worksheets(1);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            chars += size_t(sheet.Cells(r, c).Text().size());
    book->Close();
    return chars;
}

size_t readWithFreeXL() {
    const void* handle = nullptr;
    if (freexl_open(kFile, &handle) != FREEXL_OK) return 0;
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

void BM_WorkbookTexts(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readWithWorkbook());
}
BENCHMARK(BM_WorkbookTexts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FreeXLValues(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readWithFreeXL());
}
BENCHMARK(BM_FreeXLValues)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class Capture : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Peak resident memory, in MiB, of a fresh process of this program doing one reading. The child tells
// its own high-water mark: the parent's rusage would count what the child inherited before exec.
double peakOfChild(const char* self, const char* what) {
    const std::string command = std::string("'") + self + "' --peak " + what;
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
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
        const std::string what = argv[2];
        const size_t read = what == "workbook" ? readWithWorkbook() : what == "freexl" ? readWithFreeXL() : 1;
        std::printf("%ld\n", highWaterKib());
        return read > 0 ? 0 : 1;
    }
    std::printf("workbook: %s\n", kFile);
    std::printf("characters read: ours %zu (displayed texts), FreeXL %zu (raw values)\n", readWithWorkbook(),
                readWithFreeXL());
    benchmark::Initialize(&argc, argv);
    Capture capture;
    benchmark::RunSpecifiedBenchmarks(&capture);
    const double ours = capture.ms["BM_WorkbookTexts"], theirs = capture.ms["BM_FreeXLValues"];
    const double bare = peakOfChild(argv[0], "none");
    const double oursPeak = peakOfChild(argv[0], "workbook");
    const double theirsPeak = peakOfChild(argv[0], "freexl");
    const bool timeOk = theirs > 0 && ours <= 1.5 * theirs;
    const bool memoryOk = oursPeak > 0 && theirsPeak > 0 && oursPeak <= theirsPeak;
    std::printf("time: ours %.1f ms, FreeXL %.1f ms, ratio %.2f (target <= 1.5): %s\n", ours, theirs,
                theirs > 0 ? ours / theirs : 0.0, timeOk ? "met" : "MISSED");
    std::printf(
        "peak memory: ours %.1f MiB, FreeXL %.1f MiB, bare process %.1f MiB (target: ours <= FreeXL): %s\n",
        oursPeak, theirsPeak, bare, memoryOk ? "met" : "MISSED");
    benchmark::Shutdown();
    return timeOk && memoryOk ? 0 : 1;
}
