// Opening a register of 100 000 records x 10 fields (texts, a date, a time) in the main window,
// against the least work the job needs: a bare loop that runs the same query with the SQLite C
// API, decodes every text from HexText and formats every date and time. Prints both times,
// their ratio, and the list's heap memory against the bytes of the text it shows. With the test
// services' QV_BRIDGE_URL set, the same register is also opened through the bridge.
//
//   bench_open_register [records]

#include "BenchKit.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

// The yardstick: the loader's row query, every value decoded or formatted as the list shows it.
std::size_t BareLoad(const std::string& dbPath, const fixtures::Register& reg) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + reg.table + "_database order by ID desc";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        bytes += bench::BareRowText(statement, reg);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    using bench::BestSeconds;
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    int status = 0;
    {
        bench::MainWindowBench window("open");
        TmainForm& main = window.Main();
        fixtures::Register reg = window.MakeSampleRegister(records);
        main.CurTable = reg.table;

        std::size_t bareBytes = 0;
        const double bare = BestSeconds(3, [&] { bareBytes = BareLoad(main.DbPath, reg); });
        main.OpenTROV(main.CurTable); // warm-up
        main.ListView1->Items()->Clear();
        const std::size_t heapBefore = bench::HeapInUse();
        main.OpenTROV(main.CurTable);
        const std::size_t listHeap = bench::HeapInUse() - heapBefore;
        auto open = [&] { main.OpenTROV(main.CurTable); };
        auto empty = [&] { main.ListView1->Items()->Clear(); };
        const double load = BestSeconds(3, open, empty);
        // A reload also frees the rows it replaces.
        const double reload = BestSeconds(3, open);
        const std::size_t textBytes = bench::ListTextBytes(*main.ListView1);
        if (main.ListView1->Items()->Count() != records) {
            std::fprintf(stderr, "the list holds %d rows, not %d\n",
                         main.ListView1->Items()->Count(), records);
            status = 1;
        }

        std::printf("records                     %d x %zu fields\n", records, reg.fields.size());
        std::printf("bare SQLite loop (decode)   %8.3f s  (%zu bytes of shown text)\n", bare,
                    bareBytes);
        std::printf("OpenTROV, local             %8.3f s  ratio %.2f (target 1.5)\n", load,
                    load / bare);
        std::printf("OpenTROV, local reload      %8.3f s  ratio %.2f\n", reload, reload / bare);
        std::printf("list heap                   %8.1f MB for %.1f MB of text: ratio %.2f "
                    "(target 3)\n",
                    listHeap / 1e6, textBytes / 1e6,
                    static_cast<double>(listHeap) / static_cast<double>(textBytes));

        if (const char* url = std::getenv("QV_BRIDGE_URL"); url != nullptr && *url != '\0') {
            fixtures::BridgeSink sink(url);
            reg.table = "BenchDocs" + std::to_string(::getpid());
            sink.Exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge));
            fixtures::CreateRegister(sink, reg);
            fixtures::AddGeneratedRecords(sink, reg, records, Date());
            LoginForm->IsMySQL = true;
            LoginForm->PhpSqlUrl = url;
            main.CurTable = reg.table;
            const double bridge = BestSeconds(2, open, empty);
            std::printf("OpenTROV, bridge            %8.3f s  ratio to local %.2f (%d rows)\n",
                        bridge, bridge / load, main.ListView1->Items()->Count());
        }
    }
    return status;
}
