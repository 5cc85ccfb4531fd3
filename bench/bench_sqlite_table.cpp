// Reading a register-sized query into a TSQLiteTable, against the least work the job needs:
// a bare loop over the SQLite C API that copies every value into one block. Prints both
// times, their ratio, and the table's heap memory against the bytes of its values.

#include "store/SQLiteDatabase.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Live and peak bytes of the program's operator new, as malloc really hands them out.
std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

void* Allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t live = g_liveBytes += malloc_usable_size(p);
    std::size_t peak = g_peakBytes.load();
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void Release(void* p) {
    if (p != nullptr) {
        g_liveBytes -= malloc_usable_size(p);
        std::free(p);
    }
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 12;
constexpr int kRounds = 9;

const char* kQuery =
    "SELECT x_1,x_2,x_3,x_4,x_5,x_6,x_7,x_8,x_9,x_10,x_11,x_12 FROM bench_database";

// The register: 12 TEXT columns of HexText values of 2 to 24 bytes of text (4 to 48 digits).
void MakeRegister(const std::string& path) {
    TSQLiteDatabase db = SqliteOpenDatabase(path);
    std::string create = "CREATE TABLE bench_database ([ID] INTEGER PRIMARY KEY";
    std::string insert = "INSERT INTO bench_database (";
    std::string values;
    for (int c = 1; c <= kColumns; ++c) {
        const std::string name = "x_" + std::to_string(c);
        create += ",[" + name + "] TEXT";
        insert += (c > 1 ? "," : "") + name;
        values += std::string(c > 1 ? "," : "") + "hex(randomblob(2 + abs(random()) % 23))";
    }
    SqliteExecStatement(db, create + ")");
    SqliteExecStatement(db, "BEGIN");
    SqliteExecStatement(
        db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
                std::to_string(kRows) + ") " + insert + ") SELECT " + values + " FROM n");
    SqliteExecStatement(db, "COMMIT");
}

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// What the yardstick reads: every value's bytes one after the other in one block, and where
// each ends.
struct BareValues {
    std::string text;
    std::vector<std::size_t> ends;

    std::size_t Count() const { return ends.size(); }
    std::string_view Value(std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(start, ends[i] - start);
    }
};

// The yardstick: every value appended to one block reserved for the bytes of the values, with
// its end in a vector reserved for the number of values the register is made with.
BareValues BareLoop(sqlite3* db, std::size_t valueBytes) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    BareValues values;
    values.text.reserve(valueBytes);
    values.ends.reserve(static_cast<std::size_t>(kRows) * kColumns);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        for (int c = 0; c < kColumns; ++c) {
            values.text.append(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)),
                               static_cast<std::size_t>(sqlite3_column_bytes(raw, c)));
            values.ends.push_back(values.text.size());
        }
    }
    return values;
}

template <class Work> double Seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-bench-sqlite-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "database.db").string();
    MakeRegister(path);

    sqlite3* rawDb = nullptr;
    sqlite3_open_v2(path.c_str(), &rawDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(rawDb, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    const std::unique_ptr<sqlite3, Closer> bare(rawDb);
    TSQLiteDatabase db = SqliteOpenDatabase(path);

    const std::size_t valueBytes = BareLoop(bare.get(), 0).text.size();
    {
        // Check that both read the same values before timing them.
        const BareValues expected = BareLoop(bare.get(), valueBytes);
        TSQLiteTable table = SqliteQueryTable(db, kQuery);
        std::size_t i = 0;
        for (; !table.Eof(); SqliteTableNext(table)) {
            for (int c = 0; c < kColumns; ++c, ++i) {
                if (i >= expected.Count() || SqliteFieldAsString(table, c) != expected.Value(i)) {
                    std::fprintf(stderr, "value %zu differs\n", i);
                    return 1;
                }
            }
        }
        if (i != expected.Count()) {
            std::fprintf(stderr, "the table holds %zu values, the yardstick %zu\n", i,
                         expected.Count());
            return 1;
        }
    }

    std::vector<double> bareTimes;
    std::vector<double> tableTimes;
    std::size_t bareMemory = 0;
    std::size_t tableMemory = 0;
    std::size_t tablePeak = 0;
    for (int round = 0; round < kRounds; ++round) {
        bareTimes.push_back(Seconds([&] {
            const std::size_t before = g_liveBytes;
            const BareValues values = BareLoop(bare.get(), valueBytes);
            bareMemory = g_liveBytes - before;
        }));
        tableTimes.push_back(Seconds([&] {
            const std::size_t before = g_liveBytes;
            g_peakBytes = before;
            const TSQLiteTable table = SqliteQueryTable(db, kQuery);
            tableMemory = g_liveBytes - before;
            tablePeak = g_peakBytes - before;
        }));
    }

    const double bareTime = Median(bareTimes);
    const double tableTime = Median(tableTimes);
    std::printf("rows %d x %d TEXT columns, %zu bytes of values (%.1f per value)\n", kRows,
                kColumns, valueBytes, static_cast<double>(valueBytes) / (kRows * kColumns));
    std::printf("time   bare loop %.1f ms, TSQLiteTable %.1f ms, ratio %.3f (median of %d)\n",
                bareTime * 1e3, tableTime * 1e3, tableTime / bareTime, kRounds);
    std::printf("memory bare loop %zu bytes (%.3f x values)\n", bareMemory,
                static_cast<double>(bareMemory) / static_cast<double>(valueBytes));
    std::printf("memory TSQLiteTable %zu bytes (%.3f x values, %.1f bytes per row beyond the "
                "values), peak while reading %zu bytes (%.3f x values)\n",
                tableMemory, static_cast<double>(tableMemory) / static_cast<double>(valueBytes),
                static_cast<double>(tableMemory - valueBytes) / kRows, tablePeak,
                static_cast<double>(tablePeak) / static_cast<double>(valueBytes));
    std::filesystem::remove_all(folder);
    return 0;
}
