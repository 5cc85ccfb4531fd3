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
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unistd.h>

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

// The yardstick's row: every field's stored value (statement column k for field k, the ID in
// column 0) decoded or formatted as the list shows it. Gives the bytes of the shown text.
inline std::size_t BareRowText(sqlite3_stmt* statement, const fixtures::Register& reg) {
    std::size_t bytes = 0;
    std::string shown;
    for (std::size_t field = 0; field < reg.fields.size(); ++field) {
        const auto* text = reinterpret_cast<const char*>(
            sqlite3_column_text(statement, static_cast<int>(field + 1)));
        const std::string_view value(text != nullptr ? text : "");
        const fixtures::Field& def = reg.fields[field];
        shown = def.model == fmDate || def.model == fmTime
                    ? *store::TryDisplayStoredDateTime(def.model, def.format, value)
                    : HexStrToStr(value);
        bytes += shown.size();
    }
    return bytes + std::to_string(sqlite3_column_int64(statement, 0)).size();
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
        Application->CreateForm(FormA);
        Application->CreateForm(mainForm);
        Application->CreateForm(LoginForm);
        Application->CreateForm(dy96Form);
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
