// Searching a register of 100 000 records x 10 fields (texts, a date, a time) from the main
// window: the quick search of a text field (matching every record, about 1 % of them, none) and
// the search by conditions ("Contain" matching about 10 % and a date after a day). The yardstick
// is the least work the job needs, written by hand: a bare loop that runs the same statement
// with the SQLite C API, checks the searched text in the field's decoded bytes, and decodes or
// writes every value of the rows that pass into a vector. The quick searches alternate with
// their yardstick over several rounds in processor time (min / median / max). Prints the times
// and ratios, and the list's heap memory against the
// bytes of the text it shows. With the test services' QV_BRIDGE_URL set, both searches also run
// through the bridge, reported against the local times.
//
//   bench_search [records] [rounds]

#include "BenchKit.h"
#include "editor/CanvasFields.h"
#include "store/SearchSql.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using store::SearchOperator;
using store::SearchTerm;

// The yardstick: the statement, every row shown by hand into the least-work list when the
// display of the searched field (the first, written first) holds `text`, the row dropped as soon
// as it does not.
bench::yardstick::List BareSearch(const std::string& dbPath, const fixtures::Register& reg,
                                  const std::string& sql, const std::string& text) {
    sqlite3* db = bench::yardstick::Open(dbPath);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    bench::yardstick::List rows(reg.fields.size());
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.AddField(statement, reg, 0);
        if (rows.LastField().find(text) == std::string_view::npos) {
            rows.DropRow();
            continue;
        }
        for (std::size_t field = 1; field < reg.fields.size(); ++field) {
            rows.AddField(statement, reg, field);
        }
        rows.EndRow(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The yardstick's rows, held until the timing ends as the list holds its rows.
std::size_t BareSearchRows(const std::string& dbPath, const fixtures::Register& reg,
                           const std::string& sql, const std::string& text, double& seconds) {
    std::optional<bench::yardstick::List> rows;
    seconds = bench::CpuSeconds([&] { rows.emplace(BareSearch(dbPath, reg, sql, text)); });
    return rows->Rows();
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
    using bench::CpuSeconds;
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    int status = 0;
    bench::MainWindowBench window("search");
    TmainForm& main = window.Main();

    fixtures::Register reg = window.MakeSampleRegister(records);
    main.CurTable = reg.table;
    main.OpenTROV(main.CurTable);
    auto empty = [&] { main.ListView1->Items()->Clear(); };
    std::printf("records                       %d x %zu fields, %d rounds, CPU time min / median / "
                "max\n",
                records, reg.fields.size(), rounds);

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
        bench::Rounds bareTimes, quickTimes, ratios;
        for (int round = 0; round < rounds; ++round) {
            double bare = 0;
            bareRows = BareSearchRows(main.DbPath, reg, sql, c.text, bare);
            empty();
            const double quick = CpuSeconds([&] { QuickSearch(main, c.text); });
            bareTimes.Add(bare);
            quickTimes.Add(quick);
            ratios.Add(quick / bare);
        }
        const int shown = c.rows == 0 ? 0 : ShownRows(main);
        if (shown != c.rows || bareRows != static_cast<std::size_t>(c.rows)) {
            std::fprintf(stderr, "%s: %d rows shown, %zu by the yardstick, not %d\n", c.name, shown,
                         bareRows, c.rows);
            status = 1;
        }
        std::printf("quick search, %-12s   %s s, bare loop %s s: ratio %s (target 1.2)\n", c.name,
                    quickTimes.Text("%.3f").c_str(), bareTimes.Text("%.3f").c_str(),
                    ratios.Text().c_str());
        quickLocal.push_back(quickTimes.Median());
    }

    empty();
    const std::size_t heapBefore = bench::HeapInUse();
    QuickSearch(main, quickCases[0].text);
    const std::size_t listHeap = bench::HeapInUse() - heapBefore;
    const std::size_t textBytes = bench::ListTextBytes(*main.ListView1);
    std::printf("list heap                     %8.1f MB for %.1f MB of text: ratio %.2f "
                "(target 3)\n",
                bench::Megabytes(listHeap), bench::Megabytes(textBytes),
                bench::Ratio(listHeap, textBytes));

    // "Contain" of the records whose number ends in 0, and a date after the middle record's:
    // the record window's conditions, and the same statement for the yardstick.
    const std::vector<SearchTerm> terms{
        {0, SearchOperator::TextContains, "0-1 "},
        {2, SearchOperator::Later,
         FormatDateTime("yyyyMMdd", fixtures::GeneratedDate(records / 2, records, Date()))}};
    const store::SearchPlan plan = *store::PlanConditionSearch(
        store::Dialect::Local, reg.table, main.FieldNames, terms, std::nullopt);
    std::size_t bareRows = 0;
    const double bare =
        BestSeconds(3, [&] { bareRows = BareSearch(main.DbPath, reg, plan.sql, "0-1 ").Rows(); });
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
        editor::FindFieldControl<TDateTimePicker>(value, 3)->SetDate(
            fixtures::GeneratedDate(records / 2, records, Date()));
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
            // A time is a measure only of a search that showed every row it found locally.
            if (ShownRows(main) != c.rows) {
                std::fprintf(stderr,
                             "quick search, %s, through the bridge: %d rows shown, not %d\n",
                             c.name, ShownRows(main), c.rows);
                status = 1;
                continue;
            }
            std::printf("quick search, %-12s   %8.3f s through the bridge (%d rows): ratio to "
                        "local %.1f\n",
                        c.name, bridge, ShownRows(main), bridge / quickLocal[i]);
        }
        const double bridge = BestSeconds(
            2, [&] { FormA->Button4Click(FormA->Button4); }, openConditions);
        if (static_cast<std::size_t>(ShownRows(main)) != bareRows) {
            std::fprintf(stderr,
                         "conditions through the bridge: %d rows shown, %zu by the "
                         "yardstick\n",
                         ShownRows(main), bareRows);
            status = 1;
        } else {
            std::printf(
                "conditions (%6d rows)       %8.3f s through the bridge: ratio to local %.1f\n",
                ShownRows(main), bridge, bridge / conditions);
        }
    }
    const int expectedBoxes = rounds; // the "none" case, once per round
    if (window.prompter.boxes != expectedBoxes) {
        std::fprintf(stderr, "%d boxes were shown, not %d\n", window.prompter.boxes, expectedBoxes);
        status = 1;
    }
    return status;
}
