#pragma once

// What the window benchmarks share: timing, the heap in use, the text a list shows, and a main
// window with a logged-in user on a data folder of its own.

#include "../tests/fixtures/RegisterFixture.h"
#include "browser/mainUnit.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "login/Login.h"
#include "store/StoredDateTime.h"
#include "toolkit/Application.h"
#include "toolkit/Prompter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace bench {

// The best of `runs` timings of `job`, each after an untimed `prepare`.
inline double BestSeconds(
    int runs, const std::function<void()>& job, const std::function<void()>& prepare = [] {}) {
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        job();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Byte counts as printed: in megabytes, and one count over another. Counts stay far below the
// 2^53 that a double holds exactly.
template <typename Bytes> double Megabytes(Bytes bytes) {
    return static_cast<double>(bytes) / 1e6;
}
template <typename Bytes, typename Base> double Ratio(Bytes bytes, Base base) {
    return static_cast<double>(bytes) / static_cast<double>(base);
}

inline std::size_t HeapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Resident memory from the kernel's account of the process, in bytes: now, and the peak since
// the last ResetPeakResident.
inline std::size_t ProcessStatusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::strtoull(line.c_str() + field.size() + 1, nullptr, 10) * 1024;
        }
    }
    return 0;
}
inline std::size_t ResidentBytes() {
    return ProcessStatusBytes("VmRSS");
}
inline std::size_t PeakResidentBytes() {
    return ProcessStatusBytes("VmHWM");
}
inline void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline std::size_t ListTextBytes(const TListView& list) {
    std::size_t bytes = 0;
    for (int row = 0; row < list.Items()->Count(); ++row) {
        const TListItem& item = *list.Items()->Item(row);
        bytes += item.Caption().size();
        for (int sub = 0; sub < item.SubItems()->Count(); ++sub) {
            bytes += (*item.SubItems())[sub].size();
        }
    }
    return bytes;
}

// The yardsticks' display of a stored value, written by hand for the sample register's kinds
// (HexText texts, dates in yyyy-MM-dd, times in HH:mm:ss) and never through the code measured.
namespace yardstick {

// Each byte's value as a hexadecimal digit, -1 for any other byte.
constexpr std::array<signed char, 256> kNibbles = [] {
    std::array<signed char, 256> nibbles{};
    nibbles.fill(-1);
    for (std::size_t c = 0; c < 10; ++c) {
        nibbles['0' + c] = static_cast<signed char>(c);
    }
    for (std::size_t c = 0; c < 6; ++c) {
        nibbles['A' + c] = static_cast<signed char>(10 + c);
        nibbles['a' + c] = static_cast<signed char>(10 + c);
    }
    return nibbles;
}();

inline int Nibble(char c) {
    return kNibbles[static_cast<unsigned char>(c)];
}

// Every pair of digits to its byte, up to the first pair that is not one.
inline void AppendDecoded(std::string& out, std::string_view hex) {
    const std::size_t start = out.size();
    out.resize(start + hex.size() / 2);
    char* dst = out.data() + start;
    std::size_t i = 0;
    for (; i + 1 < hex.size(); i += 2) {
        const int high = Nibble(hex[i]);
        const int low = Nibble(hex[i + 1]);
        if ((high | low) < 0) {
            break;
        }
        *dst++ = static_cast<char>(high << 4 | low);
    }
    out.resize(start + i / 2);
}

inline bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline int TwoDigits(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// yyyyMMdd as yyyy-MM-dd when it is a calendar date.
inline bool AppendDate(std::string& out, std::string_view v) {
    if (v.size() != 8 || !AllDigits(v)) {
        return false;
    }
    const int year = TwoDigits(v.data()) * 100 + TwoDigits(v.data() + 2);
    const int month = TwoDigits(v.data() + 4);
    const int day = TwoDigits(v.data() + 6);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
        return false;
    }
    const char shown[] = {v[0], v[1], v[2], v[3], '-', v[4], v[5], '-', v[6], v[7]};
    out.append(shown, sizeof shown);
    return true;
}

// HHmmss as HH:mm:ss when it is a time of day.
inline bool AppendTime(std::string& out, std::string_view v) {
    if (v.size() != 6 || !AllDigits(v) || TwoDigits(v.data()) > 23 ||
        TwoDigits(v.data() + 2) > 59 || TwoDigits(v.data() + 4) > 59) {
        return false;
    }
    const char shown[] = {v[0], v[1], ':', v[2], v[3], ':', v[4], v[5]};
    out.append(shown, sizeof shown);
    return true;
}

inline void AppendShown(std::string& out, int model, std::string_view value) {
    if ((model == fmDate && AppendDate(out, value)) ||
        (model == fmTime && AppendTime(out, value))) {
        return;
    }
    AppendDecoded(out, value);
}

// Whether the register's dates and times are in the Formats the yardstick writes by hand.
inline bool Writes(const fixtures::Register& reg) {
    return std::all_of(reg.fields.begin(), reg.fields.end(), [](const fixtures::Field& field) {
        return (field.model != fmDate || field.format == "yyyy-MM-dd") &&
               (field.model != fmTime || field.format == "HH:mm:ss");
    });
}

// Field `field`'s display (statement column field + 1), ended by a zero byte.
inline void AppendField(std::string& row, sqlite3_stmt* statement, const fixtures::Register& reg,
                        std::size_t field) {
    const int column = static_cast<int>(field + 1);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    AppendShown(
        row, reg.fields[field].model,
        std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
    row.push_back('\0');
}

// The ID of column 0 in decimal digits.
inline void AppendId(std::string& row, sqlite3_stmt* statement) {
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%lld",
                                     static_cast<long long>(sqlite3_column_int64(statement, 0)));
    row.append(digits, static_cast<std::size_t>(length));
}

// A row as the list holds it: every field's display (statement column k for field k, the ID
// in column 0), each text ended by a zero byte, then the ID's digits.
inline std::string Row(sqlite3_stmt* statement, const fixtures::Register& reg) {
    std::string row;
    row.reserve(256);
    for (std::size_t field = 0; field < reg.fields.size(); ++field) {
        AppendField(row, statement, reg, field);
    }
    AppendId(row, statement);
    return row;
}

// Opens the file the cheapest way for one thread's reading: no mutexes, the file mapped.
inline sqlite3* Open(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    return db;
}

// The bytes of the shown texts of the rows (the zero ends not counted).
inline std::size_t ShownBytes(const std::vector<std::string>& rows, std::size_t fields) {
    std::size_t bytes = 0;
    for (const std::string& row : rows) {
        bytes += row.size() - fields;
    }
    return bytes;
}

} // namespace yardstick

// Times of the rounds of a run, reported as min / median / max.
class Rounds {
public:
    void Add(double value) { m_values.push_back(value); }
    double Min() const { return *std::min_element(m_values.begin(), m_values.end()); }
    double Max() const { return *std::max_element(m_values.begin(), m_values.end()); }
    double Median() const {
        std::vector<double> sorted = m_values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    std::string Text(const char* format = "%.2f") const {
        char text[96];
        const std::string f = std::string(format) + " / " + format + " / " + format;
        std::snprintf(text, sizeof text, f.c_str(), Min(), Median(), Max());
        return text;
    }

private:
    std::vector<double> m_values;
};

// The processor time `job` takes, in user and kernel mode: on a machine shared with other work
// it varies far less than the time on the clock.
inline double CpuSeconds(const std::function<void()>& job) {
    auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    };
    const double start = now();
    job();
    return now() - start;
}

// Answers every box with OK and counts them: the benches run handlers that may tell the user
// something.
class CountingPrompter : public toolkit::Prompter {
public:
    int ShowBox(const toolkit::BoxRequest& /*request*/) override {
        ++boxes;
        return IDOK;
    }
    std::optional<std::string>
    ExecuteFileDialog(const toolkit::FileDialogRequest& /*request*/) override {
        return std::nullopt;
    }
    void ModalFormShown(TForm& /*form*/) override {}
    int boxes = 0;
};

// The windows of program start (the record window first) with the Administrator logged in, on
// a data folder under the temporary folder that goes when the bench ends.
class MainWindowBench {
public:
    explicit MainWindowBench(const std::string& name)
        : m_root(std::filesystem::temp_directory_path() /
                 ("qv-bench-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_root / "drives" / "d");
        ::setenv("QUARNDEX_DRIVES", (m_root / "drives").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "xdg").c_str(), 1);
        m_scope.emplace();
        Application->SetPrompter(&prompter);
        Application->CreateForm<FormA>();
        Application->CreateForm<mainForm>();
        Application->CreateForm<LoginForm>();
        Application->CreateForm<dy96Form>();
        LoginForm->CurUser = "Administrator";
    }
    ~MainWindowBench() {
        m_scope.reset();
        std::filesystem::remove_all(m_root);
    }
    MainWindowBench(const MainWindowBench&) = delete;
    MainWindowBench& operator=(const MainWindowBench&) = delete;

    TmainForm& Main() const { return *mainForm; }

    // The sample register of ten fields with `records` generated records in the local file.
    fixtures::Register MakeSampleRegister(int records) const {
        fixtures::Register reg = fixtures::SampleRegister("BenchDocs", "Bench", 10);
        fixtures::LocalSink sink(mainForm->DbPath);
        fixtures::CreateRegister(sink, reg);
        fixtures::AddGeneratedRecords(sink, reg, records, Date());
        return reg;
    }

    CountingPrompter prompter;

private:
    std::filesystem::path m_root;
    std::optional<toolkit::ApplicationScope> m_scope;
};

} // namespace bench
