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
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include <utility>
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

// The heap in use, the blocks large enough to have pages mapped of their own among it: a list
// that keeps its rows in a few large blocks holds them there.
inline std::size_t HeapInUse() {
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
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

// Bytes appended at the end of one growing block, by doubling with realloc, which moves a large
// block by remapping its pages rather than copying them. Room is asked for first and the bytes
// written are then kept, so nothing is written twice.
class Arena {
public:
    Arena() = default;
    Arena(Arena&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    Arena& operator=(Arena&& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { std::free(m_data); }

    // Room for `more` bytes after the last kept one.
    char* Room(std::size_t more) {
        if (m_size + more > m_capacity) {
            std::size_t capacity = std::max<std::size_t>(m_capacity, 4096);
            while (capacity < m_size + more) {
                capacity *= 2;
            }
            auto* grown = static_cast<char*>(std::realloc(m_data, capacity));
            if (grown == nullptr) {
                std::fprintf(stderr, "out of memory\n");
                std::exit(1);
            }
            m_data = grown;
            m_capacity = capacity;
        }
        return m_data + m_size;
    }
    void Keep(std::size_t bytes) { m_size += bytes; }
    void Truncate(std::size_t size) { m_size = size; }
    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }
    std::string_view View(std::size_t from, std::size_t to) const {
        return {m_data + from, to - from};
    }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Every pair of digits to its byte, up to the first pair that is not one.
inline std::size_t DecodeInto(char* dst, std::string_view hex) {
    std::size_t i = 0;
    for (; i + 1 < hex.size(); i += 2) {
        const int high = Nibble(hex[i]);
        const int low = Nibble(hex[i + 1]);
        if ((high | low) < 0) {
            break;
        }
        *dst++ = static_cast<char>(high << 4 | low);
    }
    return i / 2;
}

inline void AppendDecoded(Arena& out, std::string_view hex) {
    out.Keep(DecodeInto(out.Room(hex.size() / 2), hex));
}

inline void AppendDecoded(std::string& out, std::string_view hex) {
    const std::size_t start = out.size();
    out.resize(start + hex.size() / 2);
    out.resize(start + DecodeInto(out.data() + start, hex));
}

inline bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline int TwoDigits(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// yyyyMMdd as yyyy-MM-dd when it is a calendar date.
inline bool AppendDate(Arena& out, std::string_view v) {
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
    std::memcpy(out.Room(sizeof shown), shown, sizeof shown);
    out.Keep(sizeof shown);
    return true;
}

// HHmmss as HH:mm:ss when it is a time of day.
inline bool AppendTime(Arena& out, std::string_view v) {
    if (v.size() != 6 || !AllDigits(v) || TwoDigits(v.data()) > 23 ||
        TwoDigits(v.data() + 2) > 59 || TwoDigits(v.data() + 4) > 59) {
        return false;
    }
    const char shown[] = {v[0], v[1], ':', v[2], v[3], ':', v[4], v[5]};
    std::memcpy(out.Room(sizeof shown), shown, sizeof shown);
    out.Keep(sizeof shown);
    return true;
}

inline void AppendShown(Arena& out, int model, std::string_view value) {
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

// Numbers of one type appended at the end of an arena.
template <class Number> class Numbers {
public:
    void Push(Number number) {
        std::memcpy(m_bytes.Room(sizeof number), &number, sizeof number);
        m_bytes.Keep(sizeof number);
    }
    std::size_t Count() const { return m_bytes.Size() / sizeof(Number); }
    Number operator[](std::size_t index) const {
        Number number;
        std::memcpy(&number,
                    m_bytes.View(index * sizeof number, (index + 1) * sizeof number).data(),
                    sizeof number);
        return number;
    }
    void Truncate(std::size_t count) { m_bytes.Truncate(count * sizeof(Number)); }
    std::size_t Capacity() const { return m_bytes.Capacity(); }
    std::size_t Bytes() const { return m_bytes.Size(); }

private:
    Arena m_bytes;
};

// Rows as the least-work list holds them: every field's display one after another in one
// arena, where each ends, and each row's ID as a number, each in a growing block of its own.
class List {
public:
    explicit List(std::size_t fields) : m_fields(fields) {}

    // Field `field`'s display (statement column field + 1).
    void AddField(sqlite3_stmt* statement, const fixtures::Register& reg, std::size_t field) {
        const int column = static_cast<int>(field + 1);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        AppendShown(m_text, reg.fields[field].model,
                    std::string_view(
                        text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
        m_ends.Push(static_cast<std::uint32_t>(m_text.Size()));
    }
    // Ends the row with the ID of column 0.
    void EndRow(sqlite3_stmt* statement) { m_ids.Push(sqlite3_column_int64(statement, 0)); }
    // Every field's display (statement column k for field k, the ID in column 0).
    void AddRow(sqlite3_stmt* statement, const fixtures::Register& reg) {
        for (std::size_t field = 0; field < m_fields; ++field) {
            AddField(statement, reg, field);
        }
        EndRow(statement);
    }
    // The display of the last field added.
    std::string_view LastField() const {
        const std::size_t count = m_ends.Count();
        return m_text.View(count < 2 ? 0 : m_ends[count - 2], m_ends[count - 1]);
    }
    // Drops the fields added since the last row ended.
    void DropRow() {
        m_ends.Truncate(m_ids.Count() * m_fields);
        m_text.Truncate(m_ends.Count() == 0 ? 0 : m_ends[m_ends.Count() - 1]);
    }

    std::size_t Rows() const { return m_ids.Count(); }
    // Row `row`'s display of field `field`, and its ID.
    std::string_view Field(std::size_t row, std::size_t field) const {
        const std::size_t end = row * m_fields + field;
        return m_text.View(end == 0 ? 0 : m_ends[end - 1], m_ends[end]);
    }
    std::int64_t Id(std::size_t row) const { return m_ids[row]; }
    // The bytes of the shown texts: the fields' displays and the IDs' digits.
    std::size_t ShownBytes() const {
        std::size_t bytes = m_text.Size();
        for (std::size_t row = 0; row < m_ids.Count(); ++row) {
            char digits[24];
            bytes += static_cast<std::size_t>(
                std::to_chars(digits, std::end(digits), m_ids[row]).ptr - digits);
        }
        return bytes;
    }
    // The bytes the list fills: the arenas' growth past them is never touched, so never
    // resident.
    std::size_t FilledBytes() const { return m_text.Size() + m_ends.Bytes() + m_ids.Bytes(); }
    // The bytes the list holds, as allocated.
    std::size_t HeldBytes() const {
        return m_text.Capacity() + m_ends.Capacity() + m_ids.Capacity();
    }

private:
    std::size_t m_fields;
    Arena m_text;
    Numbers<std::uint32_t> m_ends;
    Numbers<std::int64_t> m_ids;
};

// Opens the file the cheapest way for one thread's reading: no mutexes, the file mapped.
inline sqlite3* Open(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    return db;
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
