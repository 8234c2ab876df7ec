// The address book at scale, each against the database's own work for the same result, run by the
// sqlite3 command line (process start included, output to /dev/null):
// - opening the window over N contacts, against the same select sorted by the Turkish collation (ICU,
//   loaded into sqlite3 as an extension); also the memory the opening takes against the rows' own size;
// - "Seçilenleri Gruba Ekle " with every contact checked and a tenth of them members already, then
//   pressed again with all members, against one transaction that replaces the group's memberships by
//   an INSERT ... SELECT of every contact;
// - deleting every other contact of the book, against one DELETE of those keys in one transaction
//   followed by the sorted select of the contacts left (the grid is filled again after a delete).
// Sizes of 10,000, 100,000 and, for the opening, 1,000,000 contacts show that nothing grows faster
// than the rows.
#include "addressbook/address_book_data.h"
#include "addressbook/address_book_window.h"
#include "bench_floor.h"
#include "core/ayarlar.h"
#include "core/startup.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "qt_bench_main.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <map>
#include <memory>

using namespace addressbook;
using namespace core;
using namespace platform;

namespace {

const char* const Names[] = {"Ahmet",   "Ayşe", "Çağrı", "Deniz",  "Emre", "Fatma", "Gül",   "Hakan",
                             "İbrahim", "Işıl", "Kübra", "Mehmet", "Özge", "Şule",  "Ümit",  "Zeynep",
                             "ali",     "can",  "ılgın", "irem",   " Oya", "Ebru",  "Burak", "Selin"};
const char* const Surnames[] = {"Yılmaz",  "Kaya",   "Demir", "Şahin", "Çelik", "Yıldız", "Öztürk", "Aydın",
                                "Özdemir", "Arslan", "Doğan", "Kılıç", "Aslan", "Çetin",  "Kara",   "Koç"};

struct Book {
    TempProgramFolder folder;
    QString master;     // the filled database, copied for every run
    double rowsMiB = 0; // the rows' own size: key, name, surname and number as UTF-8
};

// A program folder whose database holds n contacts, made once per size.
Book& book(int n) {
    static std::map<int, std::unique_ptr<Book>> books;
    auto& b = books[n];
    if (b) return *b;
    b = std::make_unique<Book>();
    Ayarlar a;
    a.Uygulama_Yolu = b->folder.path();
    if (!b->folder.copyTemplate() || !Veritabani_Ac(a)) return *b;
    Database& db = *a.Veritabani;
    db.transaction();
    QSqlQuery q(db.handle());
    q.prepare(QStringLiteral("INSERT INTO Ajanda (A_Ad, A_Soyad, A_GSM) VALUES (?, ?, ?)"));
    qint64 bytes = 0;
    for (int i = 1; i <= n; ++i) {
        const unsigned k = unsigned(i) * 2654435761u;
        const QString ad =
            QString::fromUtf8(Names[k % std::size(Names)]) + QLatin1Char(' ') + QString::number(k % 100000);
        const QString soyad = QString::fromUtf8(Surnames[(k >> 8) % std::size(Surnames)]);
        const QString gsm = QStringLiteral("0532%1").arg(k % 10000000, 7, 10, QLatin1Char('0'));
        q.bindValue(0, ad);
        q.bindValue(1, soyad);
        q.bindValue(2, gsm);
        q.exec();
        bytes += QByteArray::number(i).size() + ad.toUtf8().size() + soyad.toUtf8().size() + gsm.size();
    }
    q.finish();
    db.commit();
    Veritabani_Kapat(a);
    b->master = b->folder.file(QStringLiteral("master.mdb"));
    QFile::rename(b->folder.file(QStringLiteral("startup.mdb")), b->master);
    b->rowsMiB = double(bytes) / 1048576.0;
    return *b;
}

// A fresh copy of the book's database, opened as the program opens it.
struct Session {
    Book& b;
    Ayarlar a;
    ScriptedDialogs dialogs;
    explicit Session(Book& book) : b(book) {
        const QString db = b.folder.file(QStringLiteral("startup.mdb"));
        QFile::remove(db);
        QFile::copy(b.master, db);
        a.Uygulama_Yolu = b.folder.path();
        Veritabani_Ac(a);
    }
    ~Session() { Veritabani_Kapat(a); }
    QString path() const { return b.folder.file(QStringLiteral("startup.mdb")); }
    QString script() const { return b.folder.file(QStringLiteral("floor.sql")); }
};

const QByteArray LoadCollation = ".load " VELONTRA_TURKISH_COLLATION "\n";
const QByteArray SortedSelect =
    "SELECT KayitID, A_Ad, A_Soyad, A_GSM FROM Ajanda ORDER BY A_Ad COLLATE turkish;\n";

void BM_OpenAddressBook(benchmark::State& state) {
    const int n = int(state.range(0));
    Book& b = book(n);
    if (b.master.isEmpty()) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<double> ours, floor, peak, held;
    for (auto _ : state) {
        Session s(b);
        if (!s.a.Veritabani) {
            state.SkipWithError("the database did not open");
            return;
        }
        malloc_trim(0); // what earlier runs freed goes back, so that the growth below is this opening's
        const double before = bench::statusKiB("VmRSS:");
        const size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
        bench::resetPeak();
        std::unique_ptr<Form2> form;
        const double t = bench::seconds([&] {
            form = std::make_unique<Form2>(s.a, s.dialogs, QString(), nullptr);
            form->show();
            QApplication::processEvents(); // the first paint, as the user sees the window
        });
        if (form->vaSpread1->maxRows() != n) {
            state.SkipWithError("the grid does not hold every contact");
            return;
        }
        peak.push_back((bench::statusKiB("VmHWM:") - before) / 1024);
        held.push_back(double(mallinfo2().uordblks + mallinfo2().hblkhd - heapBefore) / 1048576.0);
        form.reset();
        const double f = bench::sqliteSeconds(s.path(), LoadCollation + SortedSelect, s.script());
        if (f < 0) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        state.SetIterationTime(t);
        ours.push_back(t);
        floor.push_back(f);
    }
    state.counters["open_ms"] = bench::median(ours) * 1000;
    state.counters["sqlite3_ms"] = bench::median(floor) * 1000;
    state.counters["ratio_to_sqlite3"] = bench::median(ours) / bench::median(floor);
    state.counters["rows_MiB"] = b.rowsMiB;
    state.counters["peak_MiB"] = bench::median(peak);
    state.counters["heap_held_MiB"] = bench::median(held);
    state.counters["peak_per_rows"] = bench::median(peak) / b.rowsMiB;
    state.counters["held_per_rows"] = bench::median(held) / b.rowsMiB;
    state.SetLabel("floor: sqlite3 CLI, same select ORDER BY A_Ad COLLATE turkish (ICU)");
}

// The opening's two parts on their own: the rows read and sorted, and the grid filled with them.
void BM_OpeningParts(benchmark::State& state) {
    const int n = int(state.range(0));
    Book& b = book(n);
    std::vector<double> read, fill, readPeak, readHeld, fillPeak, gridHeld;
    const auto heap = [] { return double(mallinfo2().uordblks + mallinfo2().hblkhd) / 1048576.0; };
    for (auto _ : state) {
        Session s(b);
        std::optional<addressbook::ContactRows> rows;
        malloc_trim(0);
        double rss = bench::statusKiB("VmRSS:");
        double h = heap();
        bench::resetPeak();
        read.push_back(bench::seconds([&] { rows = contactRows(*s.a.Veritabani); }));
        readPeak.push_back((bench::statusKiB("VmHWM:") - rss) / 1024);
        readHeld.push_back(heap() - h);
        rss = bench::statusKiB("VmRSS:");
        h = heap();
        bench::resetPeak();
        Grid grid;
        grid.setMaxCols(5);
        const int count = int(rows->size());
        fill.push_back(bench::seconds([&] {
            grid.setMaxRows(count);
            grid.beginUpdate();
            rows->drain(
                [&](qsizetype i, const ContactRow& row) { grid.setRowTexts(int(i) + 1, row.texts(), 2); });
            grid.endUpdate();
        }));
        fillPeak.push_back((bench::statusKiB("VmHWM:") - rss) / 1024);
        gridHeld.push_back(heap() - h);
        state.SetIterationTime(read.back() + fill.back());
    }
    state.counters["read_sort_ms"] = bench::median(read) * 1000;
    state.counters["grid_fill_ms"] = bench::median(fill) * 1000;
    // Where the memory goes: the read and sort (its peak, and the rows it hands over), then the grid.
    state.counters["read_peak_MiB"] = bench::median(readPeak);
    state.counters["rows_held_MiB"] = bench::median(readHeld);
    state.counters["fill_peak_MiB"] = bench::median(fillPeak);
    state.counters["grid_less_rows_MiB"] = bench::median(gridHeld); // the grid, less the rows it drained
    state.counters["rows_MiB"] = b.rowsMiB;
}

void BM_AddCheckedToGroup(benchmark::State& state) {
    const int n = int(state.range(0));
    Book& b = book(n);
    std::vector<double> first, again, floor;
    for (auto _ : state) {
        Session s(b);
        Database& db = *s.a.Veritabani;
        db.exec(QStringLiteral("INSERT INTO Grup (Grup) VALUES ('Müşteriler')"));
        const qint64 g = db.lastInsertId();
        db.exec(QStringLiteral("INSERT INTO GrupUser (GrupID, UserID) SELECT ?, KayitID FROM Ajanda "
                               "WHERE KayitID % 10 = 0"),
                {g});
        Form2 form(s.a, s.dialogs, QString(), nullptr);
        form.show();
        QApplication::processEvents();
        form.Command2[6]->click(); // the group view
        form.Command2[0]->click(); // "Tümü İşaretli"
        const double t1 = bench::seconds([&] {
            form.Command2[2]->click();
            QApplication::processEvents();
        });
        const double t2 = bench::seconds([&] {
            form.Command2[2]->click();
            QApplication::processEvents();
        });
        const auto stored = db.scalar(QStringLiteral("SELECT COUNT(*) FROM GrupUser WHERE GrupID = ?"), {g});
        if (form.vaSpread2->maxRows() != n || !stored || stored->toInt() != n) {
            state.SkipWithError("the group does not hold every contact");
            return;
        }
        const QByteArray script = "BEGIN;\nDELETE FROM GrupUser WHERE GrupID = " + QByteArray::number(g) +
                                  ";\nINSERT INTO GrupUser (GrupID, UserID) SELECT " + QByteArray::number(g) +
                                  ", KayitID FROM Ajanda;\nCOMMIT;\n";
        Veritabani_Kapat(s.a);
        const double f = bench::sqliteSeconds(s.path(), script, s.script());
        if (f < 0) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        state.SetIterationTime(t1);
        first.push_back(t1);
        again.push_back(t2);
        floor.push_back(f);
    }
    state.counters["add_ms"] = bench::median(first) * 1000;
    state.counters["again_ms"] = bench::median(again) * 1000;
    state.counters["sqlite3_ms"] = bench::median(floor) * 1000;
    state.counters["ratio_to_sqlite3"] = bench::median(first) / bench::median(floor);
    state.counters["again_ratio"] = bench::median(again) / bench::median(floor);
    state.SetLabel("floor: sqlite3 CLI, DELETE + INSERT ... SELECT of the memberships in one transaction");
}

void BM_DeleteChecked(benchmark::State& state) {
    const int n = int(state.range(0)); // contacts deleted, of a book of twice as many
    Book& b = book(2 * n);
    std::vector<double> ours, floor;
    for (auto _ : state) {
        Session s(b);
        Form2 form(s.a, s.dialogs, QString(), nullptr);
        form.show();
        QApplication::processEvents();
        QByteArray keys;
        for (int row = 1; row <= 2 * n; row += 2) {
            form.vaSpread1->setCellText(1, row, QStringLiteral("1"));
            keys += (keys.isEmpty() ? "" : ",") + form.vaSpread1->cellText(5, row).toLatin1();
        }
        s.dialogs.answers.push_back(DialogService::Answer::Yes);
        const double t = bench::seconds([&] {
            form.Sil();
            QApplication::processEvents();
        });
        const auto left = s.a.Veritabani->scalar(QStringLiteral("SELECT COUNT(*) FROM Ajanda"));
        if (form.vaSpread1->maxRows() != n || !left || left->toInt() != n) {
            state.SkipWithError("the delete did not go through");
            return;
        }
        Veritabani_Kapat(s.a);
        QFile::remove(s.path());
        QFile::copy(b.master, s.path());
        const double f =
            bench::sqliteSeconds(s.path(),
                                 LoadCollation + "BEGIN;\nDELETE FROM Ajanda WHERE KayitID IN (" + keys +
                                     ");\nCOMMIT;\n" + SortedSelect,
                                 s.script());
        if (f < 0) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        state.SetIterationTime(t);
        ours.push_back(t);
        floor.push_back(f);
    }
    state.counters["delete_ms"] = bench::median(ours) * 1000;
    state.counters["sqlite3_ms"] = bench::median(floor) * 1000;
    state.counters["ratio_to_sqlite3"] = bench::median(ours) / bench::median(floor);
    state.SetLabel("floor: sqlite3 CLI, one DELETE ... IN (keys) in one transaction, then the sorted select");
}

} // namespace

BENCHMARK(BM_OpenAddressBook)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAddressBook)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpeningParts)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpeningParts)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddCheckedToGroup)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteChecked)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

VELONTRA_QT_BENCHMARK_MAIN()
