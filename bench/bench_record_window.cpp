// The record window against the least work each job needs, measured in the same run:
//  - showing a 60-field record for modifying (40 texts, 8 dates, 4 times, 4 memos, 2 lists,
//    2 attachments) against reading the record once through bare SQLite and making the same
//    controls with its values through the toolkit without any logic (target: within 2x);
//  - saving a new record into a register of 100 000 records against that register's load
//    (target: load + 50 ms);
//  - saving a record with an 8 MB attachment against copying the file plus one bare INSERT
//    (target: within 1.5x);
//  - 500 showings and hidings of the window (target: resident memory grows less than 5 MB).
//
//   bench_record_window [records]

#include "../tests/fixtures/RegisterFixture.h"
#include "BenchKit.h"
#include "browser/mainUnit.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "login/Login.h"
#include "store/Bridge.h"
#include "store/FieldModel.h"
#include "toolkit/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

fixtures::Register SixtyFieldRegister() {
    fixtures::Register reg{"Wide", "Wide", "", {}};
    auto add = [&reg](int count, int model, const char* format) {
        for (int i = 0; i < count; ++i) {
            fixtures::Field field;
            field.name = "F" + std::to_string(reg.fields.size() + 1);
            field.model = model;
            field.format = format;
            reg.fields.push_back(field);
        }
    };
    add(40, fmText, "");
    add(8, fmDate, "yyyy-MM-dd");
    add(4, fmTime, "HH:mm:ss");
    add(4, fmMemo, "");
    add(2, fmList, "A\r\nB\r\nC");
    add(2, fmAttachment, "");
    return reg;
}

// The yardstick of the showing: the record read once through bare SQLite and the same
// controls on the canvas with its values, and no logic.
void BareShowing(const fixtures::Register& reg, const std::string& dbPath) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + reg.table + "_database where id=1";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    sqlite3_step(statement);
    int y = 25;
    for (std::size_t i = 0; i < reg.fields.size(); ++i) {
        const int model = reg.fields[i].model;
        const auto* stored =
            reinterpret_cast<const char*>(sqlite3_column_text(statement, static_cast<int>(i + 1)));
        const std::string_view raw(stored != nullptr ? stored : "");
        // What the window shows: texts decoded from their digits, dates and times read from
        // theirs.
        std::string value;
        if (model != fmDate && model != fmTime) {
            bench::yardstick::AppendDecoded(value, raw);
        }
        auto* label = new TLabel(dy96Form);
        label->SetName("lb1_" + std::to_string(i + 1));
        label->SetParent(dy96Form);
        label->SetBounds(20, y + 16, 100, 13);
        label->SetCaption(reg.fields[i].name);
        TControl* control = nullptr;
        if (model == fmDate || model == fmTime) {
            auto* picker = new TDateTimePicker(dy96Form);
            const char* d = raw.data();
            if (model == fmDate && raw.size() == 8) {
                picker->SetDateTime(EncodeDate(
                    bench::yardstick::TwoDigits(d) * 100 + bench::yardstick::TwoDigits(d + 2),
                    bench::yardstick::TwoDigits(d + 4), bench::yardstick::TwoDigits(d + 6)));
            } else if (model == fmTime && raw.size() == 6) {
                picker->SetDateTime(EncodeTime(bench::yardstick::TwoDigits(d),
                                               bench::yardstick::TwoDigits(d + 2),
                                               bench::yardstick::TwoDigits(d + 4), 0));
            } else {
                picker->SetDateTime(Now());
            }
            control = picker;
        } else if (model == fmMemo) {
            auto* memo = new TMemo(dy96Form);
            memo->SetText(value);
            control = memo;
        } else if (model == fmList) {
            auto* combo = new TComboBox(dy96Form);
            combo->SetText(value);
            combo->Items()->SetText(reg.fields[i].format);
            control = combo;
        } else {
            auto* edit = new TEdit(dy96Form);
            edit->SetText(value);
            control = edit;
        }
        control->SetName("zdedit" + std::to_string(i + 1));
        control->SetParent(dy96Form);
        control->SetBounds(120, y + 12, 300, 21);
        if (model == fmAttachment) {
            auto* image = new TImage(dy96Form);
            image->SetParent(dy96Form);
            for (int b = 0; b < 3; ++b) {
                auto* button = new TButton(dy96Form);
                button->SetParent(dy96Form);
                button->SetBounds(425 + 35 * b, y + 11, 30, 21);
            }
        }
        y += model == fmMemo ? 62 : 26;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

void FreeCanvas() {
    while (dy96Form->ControlCount() > 0) {
        delete dy96Form->Controls(dy96Form->ControlCount() - 1);
    }
}

void ShowForModify() {
    mainForm->EditorMode = emModify;
    FormA->Hide();
    FormA->Show();
}

// A record of every field filled, inserted through the wizard's canvas as Save reads it.
void FillInsertCanvas(const std::string& attachment) {
    mainForm->EditorMode = emInsert;
    FormA->Hide();
    FormA->Show();
    while (FormA->FieldPos < mainForm->FieldCount || FormA->Button1->Visible()) {
        if (FormA->ComboBox1->Visible()) {
            FormA->ComboBox1->SetText("value");
        } else if (FormA->Memo1->Visible()) {
            FormA->Memo1->SetText("memo");
        } else if (FormA->ComboBox2->Visible()) {
            FormA->ComboBox2->SetText(attachment);
        }
        FormA->Button1->Click();
    }
}

} // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qv-bench-record-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "drives" / "d");
    ::setenv("QUARNDEX_DRIVES", (root / "drives").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);

    int status = 0;
    {
        toolkit::ApplicationScope scope;
        Application->CreateForm<FormA>();
        Application->CreateForm<mainForm>();
        Application->CreateForm<LoginForm>();
        Application->CreateForm<dy96Form>();
        FormA->Timer2->SetEnabled(false);
        LoginForm->CurUser = "Administrator";
        TmainForm& main = *mainForm;
        std::filesystem::create_directories(std::filesystem::path(main.DbPath).parent_path());

        // Showing a wide record.
        const fixtures::Register wide = SixtyFieldRegister();
        {
            fixtures::LocalSink sink(main.DbPath);
            fixtures::CreateRegister(sink, wide);
            fixtures::AddGeneratedRecords(sink, wide, 3, Date());
        }
        main.CurTable = wide.table;
        main.OpenTROV(main.CurTable);
        main.ListView1->Items()->Item(0)->SetSelected(true);
        const double bare = bench::BestSeconds(
            5, [&] { BareShowing(wide, main.DbPath); }, FreeCanvas);
        FreeCanvas();
        const double show = bench::BestSeconds(5, ShowForModify);
        if (dy96Form->ControlCount() != 60 * 2 + 2 * 4) {
            std::fprintf(stderr, "the canvas holds %d controls\n", dy96Form->ControlCount());
            status = 1;
        }
        std::printf("60-field modify: bare record + controls     %8.2f ms\n", bare * 1e3);
        std::printf("60-field modify: FormShow                   %8.2f ms  ratio %.2f "
                    "(target 2)\n",
                    show * 1e3, show / bare);

        // Showing and hiding again and again.
        for (int i = 0; i < 50; ++i) {
            ShowForModify();
        }
        const long before = static_cast<long>(bench::ResidentBytes() / 1024);
        for (int i = 0; i < 500; ++i) {
            ShowForModify();
        }
        FormA->Hide();
        const long grown = static_cast<long>(bench::ResidentBytes() / 1024) - before;
        std::printf("500 show/hide cycles: resident memory grew %ld KB (target < 5120 KB)\n",
                    grown);

        // Saving into a large register.
        fixtures::Register big = fixtures::SampleRegister("BigDocs", "Big", 10);
        {
            fixtures::LocalSink sink(main.DbPath);
            fixtures::CreateRegister(sink, big);
            fixtures::AddGeneratedRecords(sink, big, records, Date());
        }
        main.CurTable = big.table;
        const double load = bench::BestSeconds(3, [&] { main.OpenTROV(main.CurTable); });
        const double save = bench::BestSeconds(
            3, [] { FormA->Button2->Click(); }, [] { FillInsertCanvas(""); });
        std::printf("insert into %d records: OpenTROV %8.2f ms, Save %8.2f ms = load + %.2f ms "
                    "(target load + 50 ms)\n",
                    records, load * 1e3, save * 1e3, (save - load) * 1e3);

        // Saving an 8 MB attachment.
        fixtures::Register files{"Files", "Files", "", {}};
        files.fields.push_back(fixtures::Field{"T", fmText});
        files.fields.push_back(fixtures::Field{"A", fmAttachment});
        {
            fixtures::LocalSink sink(main.DbPath);
            fixtures::CreateRegister(sink, files);
        }
        main.CurTable = files.table;
        main.OpenTROV(main.CurTable);
        const std::filesystem::path chosen = root / "big.bin";
        {
            std::ofstream out(chosen, std::ios::binary);
            const std::string block(1 << 20, 'x');
            for (int i = 0; i < 8; ++i) {
                out << block;
            }
        }
        const std::filesystem::path copyTarget = root / "copy.bin";
        const double bareCopy = bench::BestSeconds(5, [&] {
            std::filesystem::copy_file(chosen, copyTarget,
                                       std::filesystem::copy_options::overwrite_existing);
            sqlite3* db = nullptr;
            sqlite3_open(main.DbPath.c_str(), &db);
            sqlite3_exec(db, "INSERT INTO Files_database(x_54,x_41) VALUES (\"41\",\"42\");",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        const double saveFile = bench::BestSeconds(
            5, [] { FormA->Button2->Click(); }, [&] { FillInsertCanvas(chosen.string()); });
        std::printf("8 MB attachment, local: copy + INSERT %8.2f ms, Save %8.2f ms  ratio %.2f "
                    "(target 1.5)\n",
                    bareCopy * 1e3, saveFile * 1e3, saveFile / bareCopy);
        const auto stored = std::distance(
            std::filesystem::directory_iterator(std::filesystem::path(main.DbPath).parent_path() /
                                                "FileStorage" / "Files_database"),
            std::filesystem::directory_iterator());
        if (FormA->Visible() || stored != 5) {
            std::fprintf(stderr, "the saves stored %ld files\n", static_cast<long>(stored));
            status = 1;
        }

        if (const char* url = std::getenv("QV_BRIDGE_URL"); url != nullptr && *url != '\0') {
            fixtures::BridgeSink sink(url);
            files.table = "BenchFiles" + std::to_string(::getpid());
            sink.Exec(store::kUserTable, store::CreateUserTableSql(store::Dialect::Bridge));
            fixtures::CreateRegister(sink, files);
            LoginForm->IsMySQL = true;
            LoginForm->PhpSqlUrl = url;
            main.CurTable = files.table;
            main.OpenTROV(main.CurTable);
            std::string body;
            {
                std::ifstream in(chosen, std::ios::binary);
                body.assign(std::istreambuf_iterator<char>(in), {});
            }
            const std::string insert =
                "INSERT INTO " + files.table + "_database(x_54,x_41) VALUES (\"41\",\"42\");";
            malloc_trim(0);
            const long resident = static_cast<long>(bench::ResidentBytes() / 1024);
            bench::ResetPeakResident();
            const double saveBridge = bench::BestSeconds(
                7, [] { FormA->Button2->Click(); }, [&] { FillInsertCanvas(chosen.string()); });
            const long peak = static_cast<long>(bench::PeakResidentBytes() / 1024) - resident;
            const double barePost = bench::BestSeconds(7, [&] {
                store::BridgeHeaders headers;
                headers.filename = "bare.bin";
                headers.dbtable = files.table + "_database";
                headers.action = std::string(actUpload);
                store::BridgePostRaw(url, headers, body);
                BridgeExecSql(url, actExec, headers.dbtable, insert);
            });
            std::printf("8 MB attachment, bridge: POST + INSERT %8.2f ms, Save %8.2f ms  ratio "
                        "%.2f (target 1.3); peak extra memory %.1f MB = %.2f x the file "
                        "(target 2)\n",
                        barePost * 1e3, saveBridge * 1e3, saveBridge / barePost,
                        static_cast<double>(peak) / 1024.0, bench::Ratio(peak * 1024, 8388608));
            // The reload of the register after an insert is part of Save, not of the yardstick.
            const double reload = bench::BestSeconds(7, [&] { main.OpenTROV(main.CurTable); });
            std::printf("8 MB attachment, bridge: the register's reload %8.2f ms; Save without it "
                        "ratio %.2f\n",
                        reload * 1e3, (saveBridge - reload) / barePost);
            if (FormA->Visible()) {
                std::fprintf(stderr, "the bridge save did not end\n");
                status = 1;
            }
        }
    }
    std::filesystem::remove_all(root);
    return status;
}
