// Opening a register of 100 000 records x 10 fields (texts, a date, a time) in the main window,
// against the least work the job needs: a bare loop that runs the same query with the SQLite C
// API, decodes every text from HexText and writes every date and time by hand into one growing
// text arena, with one end offset per field and the ID kept as a number. Each round opens the
// register once with each, alternating, each in a fresh process as the user meets a first open
// after the login, timed in processor time, so that a machine shared with other work sways
// them little and alike; prints the min / median / max of the times and of the ratios of each
// round, a reload's time, and the list's heap memory against what the least-work list holds.
// With the test services' QV_BRIDGE_URL set, the same register is also opened through the
// bridge.
//
//   bench_open_register [records] [rounds]
//   bench_open_register <records> --only setup|bare|open
//       one job once, or only the register's making, for instruction counts (callgrind): the
//       job's count is its run's count less the setup run's
//   bench_open_register --yardstick-only|--program-only <database file> <register table>
//       the yardstick, or the window's open, alone and once on a register already made, the
//       first open of its process: prints its processor time in seconds and the rows it made

#include "BenchKit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The yardstick: the loader's row query, every row shown by hand into the least-work list.
bench::yardstick::List BareLoad(const std::string& dbPath, const fixtures::Register& reg) {
    sqlite3* db = bench::yardstick::Open(dbPath);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + reg.table + "_database order by ID desc";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    bench::yardstick::List rows(reg.fields.size());
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.AddRow(statement, reg);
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

// What a first open in a fresh process reports on one line: "<processor seconds> <rows>".
int PrintFirstOpen(double seconds, std::size_t rows) {
    std::printf("%.4f %zu\n", seconds, rows);
    return 0;
}

// The yardstick once on a register made elsewhere, with no window of the program in the
// process.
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
    std::optional<bench::yardstick::List> rows;
    const double seconds = bench::CpuSeconds([&] { rows.emplace(BareLoad(dbPath, *reg)); });
    return PrintFirstOpen(seconds, rows->Rows());
}

// The window's open once on a register made elsewhere, the first open of its process, as a
// user meets it after the login.
int ProgramOnly(const std::string& dbPath, const std::string& table) {
    bench::MainWindowBench window("open-first");
    TmainForm& main = window.Main();
    main.DbPath = dbPath;
    main.CurTable = table;
    const double seconds = bench::CpuSeconds([&] { main.OpenTROV(main.CurTable); });
    return PrintFirstOpen(seconds, static_cast<std::size_t>(main.ListView1->Items()->Count()));
}

// One of the two above in a process of its own; the processor seconds, or a negative number
// when it did not show `records` rows.
double FirstOpenInOwnProcess(const char* mode, const std::string& dbPath, const std::string& table,
                             int records) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = "'" + self + "' " + mode + " '" + dbPath + "' '" + table + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> child(::popen(command.c_str(), "r"), ::pclose);
    double seconds = -1;
    std::size_t rows = 0;
    if (!child || std::fscanf(child.get(), "%lf %zu", &seconds, &rows) != 2 ||
        rows != static_cast<std::size_t>(records)) {
        std::fprintf(stderr, "%s showed %zu rows, not %d\n", mode, rows, records);
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    using bench::CpuSeconds;
    if (argc > 1 && (std::strcmp(argv[1], "--yardstick-only") == 0 ||
                     std::strcmp(argv[1], "--program-only") == 0)) {
        if (argc != 4) {
            std::fprintf(stderr, "usage: bench_open_register %s <database> <table>\n", argv[1]);
            return 2;
        }
        return argv[1][2] == 'y' ? YardstickOnly(argv[2], argv[3]) : ProgramOnly(argv[2], argv[3]);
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
                return BareLoad(main.DbPath, reg).Rows() == static_cast<std::size_t>(records) ? 0
                                                                                              : 1;
            }
            open();
            return main.ListView1->Items()->Count() == records ? 0 : 1;
        }

        // First opens, each in a fresh process as after a login: nothing reuses the heap or the
        // pages an earlier open left.
        bench::Rounds bareTimes, loadTimes, loadRatios;
        for (int round = 0; round < rounds; ++round) {
            const double bare =
                FirstOpenInOwnProcess("--yardstick-only", main.DbPath, reg.table, records);
            const double load =
                FirstOpenInOwnProcess("--program-only", main.DbPath, reg.table, records);
            if (bare <= 0 || load <= 0) {
                return 1;
            }
            bareTimes.Add(bare);
            loadTimes.Add(load);
            loadRatios.Add(load / bare);
        }

        const bench::yardstick::List bare = BareLoad(main.DbPath, reg);
        const std::size_t heapBefore = bench::HeapInUse();
        open();
        const std::size_t listHeap = bench::HeapInUse() - heapBefore;
        const std::size_t textBytes = bench::ListTextBytes(*main.ListView1);

        // A reload in the same process: it also frees the rows it replaces.
        bench::Rounds reloadTimes;
        for (int round = 0; round < rounds; ++round) {
            reloadTimes.Add(CpuSeconds(open));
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
        if (textBytes - numberBytes != bare.ShownBytes()) {
            std::fprintf(stderr, "the list shows %zu bytes, the yardstick %zu\n",
                         textBytes - numberBytes, bare.ShownBytes());
            status = 1;
        }

        std::printf("records                     %d x %zu fields, %d rounds, CPU time min / "
                    "median / max\n",
                    records, reg.fields.size(), rounds);
        std::printf("least-work list, first open %s s  (%zu bytes of shown text)\n",
                    bareTimes.Text("%.3f").c_str(), bare.ShownBytes());
        std::printf("OpenTROV, local, first open %s s  ratio %s (target 1.2)\n",
                    loadTimes.Text("%.3f").c_str(), loadRatios.Text().c_str());
        std::printf("OpenTROV, local reload      %s s\n", reloadTimes.Text("%.3f").c_str());
        std::printf("list heap                   %8.1f MB for %.1f MB of text; the least-work "
                    "list fills %.1f MB (%.1f MB allocated): ratio %.2f (target 1.2)\n",
                    bench::Megabytes(listHeap), bench::Megabytes(textBytes),
                    bench::Megabytes(bare.FilledBytes()), bench::Megabytes(bare.HeldBytes()),
                    bench::Ratio(listHeap, bare.FilledBytes()));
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
