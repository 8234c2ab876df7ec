// The wizard's import of worksheet rows into the address book (an empty one, so every row adds a
// contact), against the sqlite3 command line storing the same rows in one transaction, process start
// included. The floor is the database's own bulk path: the rows read from a CSV file by .import (one
// prepared statement) into a temporary table, then one INSERT ... SELECT. Beside it, for comparison,
// the command line running one INSERT statement per row in one transaction. 10,000, 65,536 (a full
// sheet of the old format) and 100,000 rows.
#include "bench_floor.h"
#include "core/ayarlar.h"
#include "core/startup.h"
#include "platform/database.h"
#include "support/temp_folder.h"
#include "wizard/contact_import.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace core;
using namespace platform;
using namespace wizard;

namespace {

QList<ContactRow> sheet(int n) {
    QList<ContactRow> rows;
    rows.reserve(n);
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("Müşteri %1").arg(i), QStringLiteral("Öztürk"),
                     QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0'))});
    return rows;
}

QByteArray sqlText(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return '\'' + t.toUtf8() + '\'';
}
QByteArray csvField(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + t.toUtf8() + '"';
}

void BM_ImportContacts(benchmark::State& state) {
    const int n = int(state.range(0));
    const QList<ContactRow> rows = sheet(n);
    QByteArray script = "BEGIN;\n";
    for (const ContactRow& r : rows)
        script += "INSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM) VALUES (" + sqlText(*r.ad) + ", " +
                  sqlText(*r.soyad) + ", " + sqlText(r.gsm) + ");\n";
    script += "COMMIT;\n";
    QByteArray csv;
    for (const ContactRow& r : rows)
        csv += csvField(*r.ad) + ',' + csvField(*r.soyad) + ',' + csvField(r.gsm) + '\n';
    std::vector<double> ours, floor, inserts;
    for (auto _ : state) {
        TempProgramFolder folder;
        Ayarlar a;
        a.Uygulama_Yolu = folder.path();
        if (!folder.copyTemplate() || !Veritabani_Ac(a)) {
            state.SkipWithError("no database");
            return;
        }
        const QString empty = folder.file(QStringLiteral("empty.mdb"));
        QFile::copy(folder.file(QStringLiteral("startup.mdb")), empty);
        bool ok = false;
        const double t = bench::seconds([&] { ok = importContacts(*a.Veritabani, rows); });
        const auto count = a.Veritabani->scalar(QStringLiteral("SELECT COUNT(*) FROM Ajanda"));
        Veritabani_Kapat(a);
        if (!ok || !count || count->toInt() != n) {
            state.SkipWithError("the import did not store every row");
            return;
        }
        const QString csvPath = folder.file(QStringLiteral("sheet.csv"));
        QFile csvFile(csvPath);
        csvFile.open(QIODevice::WriteOnly);
        csvFile.write(csv);
        csvFile.close();
        const QString emptyAgain = folder.file(QStringLiteral("empty2.mdb"));
        QFile::copy(empty, emptyAgain);
        const double f = bench::sqliteSeconds(
            empty,
            "BEGIN;\nCREATE TEMP TABLE sheet (a TEXT, b TEXT, c TEXT);\n.import --csv " +
                QFile::encodeName(csvPath) +
                " sheet\nINSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM) SELECT a, b, c FROM sheet;\nCOMMIT;\n",
            folder.file(QStringLiteral("floor.sql")));
        const double i = bench::sqliteSeconds(emptyAgain, script, folder.file(QStringLiteral("inserts.sql")));
        if (f < 0 || i < 0) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        state.SetIterationTime(t);
        ours.push_back(t);
        floor.push_back(f);
        inserts.push_back(i);
    }
    state.counters["import_ms"] = bench::median(ours) * 1000;
    state.counters["sqlite3_import_ms"] = bench::median(floor) * 1000;
    state.counters["ratio_to_sqlite3_import"] = bench::median(ours) / bench::median(floor);
    state.counters["sqlite3_inserts_ms"] = bench::median(inserts) * 1000;
    state.counters["ratio_to_sqlite3_inserts"] = bench::median(ours) / bench::median(inserts);
    state.SetLabel("floor: sqlite3 CLI, .import CSV + INSERT ... SELECT in one transaction");
}

} // namespace

BENCHMARK(BM_ImportContacts)
    ->Arg(10000)
    ->Arg(65536)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
