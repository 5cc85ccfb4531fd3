// Opening a register of 100 000 records x 10 fields (texts, a date, a time) in the main window,
// against the least work the job needs: a bare loop that runs the same query with the SQLite C
// API, decodes every text from HexText and writes every date and time by hand, into a plain
// vector of rows. The two alternate over several rounds and are timed in processor time, so
// that a machine shared with other work sways them little and alike; prints the min / median /
// max of the times and of the ratios of each round, and the list's heap memory against the bytes of
// the text it shows. With the test services' QV_BRIDGE_URL set, the same register is also opened
// through the bridge.
//
//   bench_open_register [records] [rounds]
//   bench_open_register <records> --only setup|bare|open
//       one job once, or only the register's making, for instruction counts (callgrind): the
//       job's count is its run's count less the setup run's
//   bench_open_register --yardstick-only <database file> <register table>
//       the yardstick alone, once, on a register already made: prints its processor time in
//       seconds and the rows it made (bench/bench_program_open.sh sets the real program
//       against it)

#include "BenchKit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The yardstick: the loader's row query, every row shown by hand into a vector.
std::vector<std::string> BareLoad(const std::string& dbPath, const fixtures::Register& reg) {
    sqlite3* db = bench::yardstick::Open(dbPath);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + reg.table + "_database order by ID desc";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::vector<std::string> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.push_back(bench::yardstick::Row(statement, reg));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '_';
    });
}

// The kinds and Formats of a register's fields in field order, read bare from its
// field-definition table; nothing when the table cannot be read.
std::optional<fixtures::Register> ReadFields(const std::string& dbPath, const std::string& table) {
    sqlite3* db = bench::yardstick::Open(dbPath);
    sqlite3_stmt* statement = nullptr;
    const std::string sql =
        "SELECT Model, Format FROM " + table + " ORDER BY CAST(NoId AS INTEGER)";
    std::optional<fixtures::Register> reg;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        reg.emplace();
        reg->table = table;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            fixtures::Field field;
            field.model = sqlite3_column_int(statement, 0);
            const auto* hex = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            bench::yardstick::AppendDecoded(
                field.format,
                std::string_view(hex != nullptr ? hex : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
            reg->fields.push_back(field);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return reg;
}

// The yardstick once on a register made elsewhere, with no window of the program in the
// process: "<processor seconds> <rows>".
int YardstickOnly(const std::string& dbPath, const std::string& table) {
    const std::optional<fixtures::Register> reg =
        IsPlainName(table) ? ReadFields(dbPath, table) : std::nullopt;
    if (!reg || reg->fields.empty()) {
        std::fprintf(stderr, "no register %s in %s\n", table.c_str(), dbPath.c_str());
        return 1;
    }
    if (!bench::yardstick::Writes(*reg)) {
        std::fprintf(stderr, "the yardstick does not write this register's Formats\n");
        return 1;
    }
    // The rows outlive the timing, as the list's rows do: freeing them is no part of the open.
    std::vector<std::string> rows;
    const double seconds = bench::CpuSeconds([&] { rows = BareLoad(dbPath, *reg); });
    std::printf("%.4f %zu\n", seconds, rows.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using bench::CpuSeconds;
    if (argc > 1 && std::strcmp(argv[1], "--yardstick-only") == 0) {
        if (argc != 4) {
            std::fprintf(stderr,
                         "usage: bench_open_register --yardstick-only <database> <table>\n");
            return 2;
        }
        return YardstickOnly(argv[2], argv[3]);
    }
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const char* only = argc > 3 && std::strcmp(argv[2], "--only") == 0 ? argv[3] : nullptr;
    const int rounds = argc > 2 && only == nullptr ? std::atoi(argv[2]) : 5;
    int status = 0;
    {
        bench::MainWindowBench window("open");
        TmainForm& main = window.Main();
        fixtures::Register reg = window.MakeSampleRegister(records);
        main.CurTable = reg.table;
        if (!bench::yardstick::Writes(reg)) {
            std::fprintf(stderr, "the yardstick does not write this register's Formats\n");
            return 1;
        }
        auto open = [&] { main.OpenTROV(main.CurTable); };
        auto empty = [&] { main.ListView1->Items()->Clear(); };
        if (only != nullptr) {
            if (std::strcmp(only, "setup") == 0) {
                return 0;
            }
            if (std::strcmp(only, "bare") == 0) {
                return BareLoad(main.DbPath, reg).size() == static_cast<std::size_t>(records) ? 0
                                                                                              : 1;
            }
            open();
            return main.ListView1->Items()->Count() == records ? 0 : 1;
        }

        const std::size_t bareBytes =
            bench::yardstick::ShownBytes(BareLoad(main.DbPath, reg), reg.fields.size());
        open(); // warm-up
        empty();
        const std::size_t heapBefore = bench::HeapInUse();
        open();
        const std::size_t listHeap = bench::HeapInUse() - heapBefore;
        const std::size_t textBytes = bench::ListTextBytes(*main.ListView1);

        bench::Rounds bareTimes, loadTimes, reloadTimes, loadRatios, reloadRatios;
        for (int round = 0; round < rounds; ++round) {
            // The rows outlive the timing, as the list's rows do after a load.
            std::vector<std::string> bareRows;
            const double bare = CpuSeconds([&] { bareRows = BareLoad(main.DbPath, reg); });
            bareRows = {};
            empty();
            const double load = CpuSeconds(open);
            // A reload also frees the rows it replaces.
            const double reload = CpuSeconds(open);
            bareTimes.Add(bare);
            loadTimes.Add(load);
            reloadTimes.Add(reload);
            loadRatios.Add(load / bare);
            reloadRatios.Add(reload / bare);
        }
        if (main.ListView1->Items()->Count() != records) {
            std::fprintf(stderr, "the list holds %d rows, not %d\n",
                         main.ListView1->Items()->Count(), records);
            status = 1;
        }
        // The list's texts without the row numbers, which the yardstick does not write.
        std::size_t numberBytes = 0;
        for (int row = 0; row < main.ListView1->Items()->Count(); ++row) {
            numberBytes += main.ListView1->Items()->Item(row)->Caption().size();
        }
        if (textBytes - numberBytes != bareBytes) {
            std::fprintf(stderr, "the list shows %zu bytes, the yardstick %zu\n",
                         textBytes - numberBytes, bareBytes);
            status = 1;
        }

        std::printf(
            "records                     %d x %zu fields, %d rounds, CPU time min / median / max\n",
            records, reg.fields.size(), rounds);
        std::printf("bare SQLite loop, by hand   %s s  (%zu bytes of shown text)\n",
                    bareTimes.Text("%.3f").c_str(), bareBytes);
        std::printf("OpenTROV, local             %s s  ratio %s (target 1.15)\n",
                    loadTimes.Text("%.3f").c_str(), loadRatios.Text().c_str());
        std::printf("OpenTROV, local reload      %s s  ratio %s\n",
                    reloadTimes.Text("%.3f").c_str(), reloadRatios.Text().c_str());
        std::printf("list heap                   %8.1f MB for %.1f MB of text: ratio %.2f "
                    "(target 3)\n",
                    bench::Megabytes(listHeap), bench::Megabytes(textBytes),
                    bench::Ratio(listHeap, textBytes));

        if (const char* url = std::getenv("QV_BRIDGE_URL"); url != nullptr && *url != '\0') {
            fixtures::BridgeSink sink(url);
            reg.table = "BenchDocs" + std::to_string(::getpid());
            sink.Exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge));
            fixtures::CreateRegister(sink, reg);
            fixtures::AddGeneratedRecords(sink, reg, records, Date());
            LoginForm->IsMySQL = true;
            LoginForm->PhpSqlUrl = url;
            main.CurTable = reg.table;
            const double bridge = bench::BestSeconds(2, open, empty);
            // A time is a measure only of an open that showed the whole register.
            if (const int shown = main.ListView1->Items()->Count(); shown != records) {
                std::fprintf(stderr, "OpenTROV, bridge: the list holds %d rows, not %d\n", shown,
                             records);
                status = 1;
            } else {
                std::printf("OpenTROV, bridge            %8.3f s  ratio to local %.2f (%d rows)\n",
                            bridge, bridge / loadTimes.Median(), shown);
            }
        }
    }
    return status;
}
