// Searching a register of 100 000 records x 10 fields (texts, a date, a time) from the main
// window: the quick search of a text field (matching every record, about 1 % of them, none) and
// the search by conditions ("Contain" matching about 10 % and a date after a day). The yardstick
// is the least work the job needs: a bare loop that runs the same statement with the SQLite C
// API, checks the searched text character by character, and decodes or formats every value of
// the rows that pass. Prints both times and their ratio, and the list's heap memory against the
// bytes of the text it shows. With the test services' QV_BRIDGE_URL set, both searches also run
// through the bridge, reported against the local times.
//
//   bench_search [records]

#include "BenchKit.h"
#include "editor/CanvasFields.h"
#include "platform/TextPieces.h"
#include "store/SearchSql.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using store::SearchOperator;
using store::SearchTerm;

// The yardstick: the statement, the character check of `text` in field `field`, and every value
// of a passing row decoded or formatted as the list shows it. Gives the number of rows shown.
std::size_t BareSearch(const std::string& dbPath, const fixtures::Register& reg,
                       const std::string& sql, std::size_t field, const std::string& text) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::size_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* searched = reinterpret_cast<const char*>(
            sqlite3_column_text(statement, static_cast<int>(field + 1)));
        if (platform::FindText(HexStrToStr(searched != nullptr ? searched : ""), text) ==
                std::string_view::npos ||
            bench::BareRowText(statement, reg) == 0) {
            continue;
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void QuickSearch(TmainForm& main, const std::string& text) {
    main.ComboBox1->SetItemIndex(0);
    main.ComboBox1Change(main.ComboBox1);
    main.Edit3->SetText(text);
    main.SpeedButton1Click(main.SpeedButton1);
}

int ShownRows(const TmainForm& main) {
    return main.ListView1->Items()->Count();
}

} // namespace

int main(int argc, char** argv) {
    using bench::BestSeconds;
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    int status = 0;
    bench::MainWindowBench window("search");
    TmainForm& main = window.Main();

    fixtures::Register reg = window.MakeSampleRegister(records);
    main.CurTable = reg.table;
    main.OpenTROV(main.CurTable);
    auto empty = [&] { main.ListView1->Items()->Clear(); };
    std::printf("records                       %d x %zu fields\n", records, reg.fields.size());

    // The first field of record k reads "标题 <k>-1 号文件内容".
    struct QuickCase {
        const char* name;
        std::string text;
        int rows;
    };
    const QuickCase quickCases[] = {
        {"matches all", platform::ProgramText("号文件"), records},
        {"about 1 %", "00-1 ", records / 100},
        {"none", "zzz", 0},
    };
    std::vector<double> quickLocal;
    for (const QuickCase& c : quickCases) {
        const SearchTerm term{0, SearchOperator::TextContains, c.text};
        const std::string sql = store::PlanQuickSearch(store::Dialect::Local, reg.table,
                                                       main.FieldNames, term, std::nullopt)
                                    .sql;
        std::size_t bareRows = 0;
        const double bare =
            BestSeconds(3, [&] { bareRows = BareSearch(main.DbPath, reg, sql, 0, c.text); });
        const double quick = BestSeconds(
            3, [&] { QuickSearch(main, c.text); }, empty);
        const int shown = c.rows == 0 ? 0 : ShownRows(main);
        if (shown != c.rows || bareRows != static_cast<std::size_t>(c.rows)) {
            std::fprintf(stderr, "%s: %d rows shown, %zu by the yardstick, not %d\n", c.name, shown,
                         bareRows, c.rows);
            status = 1;
        }
        std::printf("quick search, %-12s   %8.3f s, bare loop %8.3f s: ratio %.2f (target 1.5)\n",
                    c.name, quick, bare, quick / bare);
        quickLocal.push_back(quick);
    }

    empty();
    const std::size_t heapBefore = bench::HeapInUse();
    QuickSearch(main, quickCases[0].text);
    const std::size_t listHeap = bench::HeapInUse() - heapBefore;
    const std::size_t textBytes = bench::ListTextBytes(*main.ListView1);
    std::printf("list heap                     %8.1f MB for %.1f MB of text: ratio %.2f "
                "(target 3)\n",
                listHeap / 1e6, textBytes / 1e6,
                static_cast<double>(listHeap) / static_cast<double>(textBytes));

    // "Contain" of the records whose number ends in 0, and a date after the middle record's:
    // the record window's conditions, and the same statement for the yardstick.
    const std::vector<SearchTerm> terms{
        {0, SearchOperator::TextContains, "0-1 "},
        {2, SearchOperator::Later, FormatDateTime("yyyyMMdd", Date() - records / 2)}};
    const store::SearchPlan plan = *store::PlanConditionSearch(
        store::Dialect::Local, reg.table, main.FieldNames, terms, std::nullopt);
    std::size_t bareRows = 0;
    const double bare =
        BestSeconds(3, [&] { bareRows = BareSearch(main.DbPath, reg, plan.sql, 0, "0-1 "); });
    // The record window opened for the search with its conditions picked, untimed.
    auto openConditions = [&] {
        empty();
        main.EditorMode = emSearch;
        FormA->Show();
        const std::string condition(editor::kConditionPrefix);
        const std::string value(editor::kValuePrefix);
        editor::FindFieldControl<TComboBox>(condition, 1)->SetItemIndex(1); // Contain
        editor::FindFieldControl<TEdit>(value, 1)->SetText("0-1 ");
        editor::FindFieldControl<TComboBox>(condition, 3)->SetItemIndex(0); // >
        editor::FindFieldControl<TDateTimePicker>(value, 3)->SetDate(Date() - records / 2);
    };
    const double conditions = BestSeconds(
        3, [&] { FormA->Button4Click(FormA->Button4); }, openConditions);
    if (FormA->Visible()) {
        std::fprintf(stderr, "the record window stayed open\n");
        status = 1;
    }
    if (static_cast<std::size_t>(ShownRows(main)) != bareRows) {
        std::fprintf(stderr, "conditions: %d rows shown, %zu by the yardstick\n", ShownRows(main),
                     bareRows);
        status = 1;
    }
    std::printf("conditions (%6d rows)       %8.3f s, bare loop %8.3f s: ratio %.2f (target 1.5)\n",
                ShownRows(main), conditions, bare, conditions / bare);

    if (const char* url = std::getenv("QV_BRIDGE_URL"); url != nullptr && *url != '\0') {
        fixtures::BridgeSink sink(url);
        reg.table = "BenchSearch" + std::to_string(::getpid());
        sink.Exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge));
        fixtures::CreateRegister(sink, reg);
        fixtures::AddGeneratedRecords(sink, reg, records, Date());
        LoginForm->IsMySQL = true;
        LoginForm->PhpSqlUrl = url;
        main.CurTable = reg.table;
        main.OpenTROV(main.CurTable);
        for (std::size_t i = 0; i < std::size(quickCases); ++i) {
            const QuickCase& c = quickCases[i];
            if (c.rows == 0) {
                continue;
            }
            const double bridge = BestSeconds(
                2, [&] { QuickSearch(main, c.text); }, empty);
            std::printf("quick search, %-12s   %8.3f s through the bridge (%d rows): ratio to "
                        "local %.1f\n",
                        c.name, bridge, ShownRows(main), bridge / quickLocal[i]);
        }
        const double bridge = BestSeconds(
            2, [&] { FormA->Button4Click(FormA->Button4); }, openConditions);
        std::printf("conditions (%6d rows)       %8.3f s through the bridge: ratio to local %.1f\n",
                    ShownRows(main), bridge, bridge / conditions);
    }
    if (window.prompter.boxes != 3) { // the "none" case, once per run
        std::fprintf(stderr, "%d boxes were shown, not 3\n", window.prompter.boxes);
        status = 1;
    }
    return status;
}
