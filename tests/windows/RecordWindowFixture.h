#pragma once

// The record window over a register of the main window, on either backend: registers of any
// fields built with the designer's fixture, the window opened through the main window's
// buttons, the canvas's controls found by name, and the stored records and field definitions
// read back from the database.

#include "editor/CanvasFields.h"
#include "kit/Input.h"
#include "platform/CodePage.h"
#include "store/BridgeQueryReply.h"
#include "store/RemovalSql.h"
#include "windows/MainWindowFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace windowstest {

// A field definition of the designer; texts are UTF-8 literals.
inline fixtures::Field FieldOf(const std::string& name, int model, const std::string& format = {},
                               const std::string& defaultValue = {}) {
    fixtures::Field field;
    field.name = platform::ProgramText(name);
    field.model = model;
    field.format = platform::ProgramText(format);
    field.defaultValue = platform::ProgramText(defaultValue);
    return field;
}

class RecordWindowFixture : public MainWindowFixture,
                            public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        // Program start's tick, which hides the record window once, has long run.
        FormA->Timer2->SetEnabled(false);
        if (GetParam() == Backend::Bridge && !UseBridge()) {
            GTEST_SKIP() << "QV_BRIDGE_URL is not set: run scripts/test.sh, or source the env "
                            "file of scripts/services-start.sh";
        }
    }

    // A register of these fields holding these records (stored values), opened in the main
    // window. `table` is made unique unless `exactTable` is set.
    fixtures::Register OpenRegister(const std::vector<fixtures::Field>& fields,
                                    const std::vector<std::vector<std::string>>& records = {},
                                    const std::string& exactTable = {}) {
        return OpenRegister(fixtures::Register{exactTable, "Register", "", fields}, records);
    }
    // The same for a register of any display name and template path; an empty table name is
    // made unique, a given one is dropped first.
    fixtures::Register OpenRegister(fixtures::Register reg,
                                    const std::vector<std::vector<std::string>>& records) {
        if (reg.table.empty()) {
            reg.table = kit::UniqueTable("Rec") + "_" + std::to_string(++m_registers);
        } else {
            DropRegister(reg.table);
        }
        fixtures::CreateRegister(Sink(), reg);
        if (!records.empty()) {
            fixtures::InsertRecords(Sink(), reg, records);
        }
        Open(reg.table);
        return reg;
    }

    // A register of a fixed name leaves nothing behind from an earlier run.
    void DropRegister(const std::string& table) {
        for (const std::string& name : {table, store::RecordsTableName(table)}) {
            if (Sink().TableExists(name)) {
                Sink().Exec(name, store::DropTableSql(name));
            }
        }
        if (Sink().TableExists(store::kIndexTable)) {
            Sink().Exec(store::kIndexTable, store::DeleteRegisterIndexSql(table));
        }
    }

    // Insert, Modify (of list row `row`) or Search, as the user opens them.
    void OpenInsert() { kit::Click(*main->newbtn); }
    void OpenModify(int row) {
        kit::SelectRow(*main->ListView1, row);
        kit::Click(*main->edtbtn);
    }
    void OpenSearch() { kit::Click(*main->seabtn); }

    template <class T> static T& On(std::string_view prefix, int field) {
        return kit::Find<T>(*dy96Form, editor::FieldControlName(prefix, field));
    }
    static bool Has(std::string_view prefix, int field) {
        return dy96Form->FindComponent(editor::FieldControlName(prefix, field)) != nullptr;
    }
    // A control's top measured from the canvas's unscrolled origin.
    static int CanvasTop(const TControl& control) {
        return control.Top() + dy96Form->VertScrollPos();
    }

    // Rows of a query on the register's database: bridge by position, local by position too.
    std::vector<std::vector<std::string>> Query(const std::string& dbtable,
                                                const std::string& sql) {
        std::vector<std::vector<std::string>> rows;
        if (Bridge()) {
            BridgeQueryReply reply;
            EXPECT_TRUE(reply.Load(BridgeExecSql(LoginForm->PhpSqlUrl, actQuery, dbtable, sql)))
                << sql;
            for (std::size_t r = 0; r < reply.RowCount(); ++r) {
                std::vector<std::string> row;
                for (std::size_t c = 0; c < reply.ColumnCount(r); ++c) {
                    row.push_back(reply.ValueOrEmpty(r, c));
                }
                rows.push_back(std::move(row));
            }
            return rows;
        }
        TSQLiteDatabase db = SqliteOpenDatabase(main->DbPath);
        TSQLiteTable table = SqliteQueryTable(db, sql);
        for (; !table.Eof(); table.Next()) {
            std::vector<std::string> row;
            for (int c = 0; c < table.ColumnCount(); ++c) {
                row.push_back(table.FieldAsString(c));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // Every stored record, ID first and then the field columns, in ID order.
    std::vector<std::vector<std::string>> StoredRecords(const fixtures::Register& reg) {
        std::string sql = "SELECT ID";
        for (const fixtures::Field& field : reg.fields) {
            sql += "," + store::FieldColumnName(StrToHexStr(field.name));
        }
        sql += " FROM " + store::RecordsTableName(reg.table) + " order by ID";
        return Query(store::RecordsTableName(reg.table), sql);
    }

    // The stored default of field `noId`, decoded.
    std::string StoredDefault(const fixtures::Register& reg, int noId) {
        const auto rows = Query(reg.table, "SELECT DefaultValue FROM " + reg.table +
                                               " where NoId=\"" + std::to_string(noId) + "\"");
        return rows.empty() || rows[0].empty() ? "(none)" : HexStrToStr(rows[0][0]);
    }

    // A file of `size` bytes to attach, in the test's own folder.
    std::string MakeFile(const std::string& name, std::uintmax_t size = 16) const {
        const std::filesystem::path path = Root() / "chosen" / name;
        std::filesystem::create_directories(path.parent_path());
        {
            std::ofstream out(path, std::ios::binary);
            out << std::string(static_cast<std::size_t>(std::min<std::uintmax_t>(size, 64)), 'a');
        }
        std::filesystem::resize_file(path, size);
        return path.string();
    }

    int m_registers = 0;

    // The texts of every box shown so far.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : env.prompter.Boxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }
};

} // namespace windowstest
