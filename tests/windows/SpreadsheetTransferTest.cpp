#include "kit/Files.h"
#include "kit/Input.h"
#include "kit/OfficeFiles.h"
#include "kit/ProgramStarts.h"
#include "login/OfficeEnvironment.h"
#include "platform/DataFolder.h"
#include "platform/Shell.h"
#include "platform/office/OfficeConvert.h"
#include "store/HexText.h"
#include "windows/MainWindowFixture.h"

#include <algorithm>
#include <cstdlib>

namespace windowstest {
namespace {

using platform::Variant;

constexpr const char* kNothingTicked =
    "You have not selected any records. Please tick the records before proceeding (Right-click "
    "select all/deselect).";
constexpr const char* kFieldsDoNotMatch =
    "The document and the database fields do not match. Import failed!";

class SpreadsheetTransferTest : public MainWindowFixture,
                                public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Bridge && !UseBridge()) {
            GTEST_SKIP() << "QV_BRIDGE_URL is not set: run scripts/test.sh, or source the env "
                            "file of scripts/services-start.sh";
        }
    }

    std::filesystem::path OutputFolder() const { return platform::OutputFolder(DataDir()); }

    // Exports the ticked rows and gives the workbook the server left in the output folder.
    std::filesystem::path Export() {
        const auto before = kit::FilesIn(OutputFolder());
        kit::Choose(*main->Execl2);
        std::vector<std::filesystem::path> written;
        for (const auto& file : kit::FilesIn(OutputFolder())) {
            if (std::find(before.begin(), before.end(), file) == before.end()) {
                written.push_back(file);
            }
        }
        EXPECT_EQ(written.size(), 1u);
        return written.empty() ? std::filesystem::path() : written.front();
    }

    // Imports the file through the dialog; `box` is the box the import is expected to end with.
    void Import(const std::filesystem::path& file, const char* box = nullptr) {
        env.prompter.ExpectSaveFile(file.string());
        if (box) {
            env.prompter.ExpectBox(box);
        }
        kit::Choose(*main->Execl1);
    }

    // A workbook written through the server: rows of cell texts from A1, every cell text.
    std::filesystem::path MakeSheet(const std::string& name,
                                    const std::vector<std::vector<std::string>>& rows) {
        const auto file = std::filesystem::path(DataDir()) / name;
        auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
        const Variant book = excel.server.Get("Workbooks").Call("Add");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const Variant cell =
                    excel.server.Get("Cells", {static_cast<int>(r + 1), static_cast<int>(c + 1)});
                cell.Set("NumberFormatLocal", "@");
                cell.Set("Value", rows[r][c]);
            }
        }
        book.Call("SaveAs", {file.string()});
        excel.server.Call("Quit");
        return file;
    }

    // The field texts of every list row (no number, no ID), in list order.
    std::vector<std::vector<std::string>> FieldTexts() const {
        std::vector<std::vector<std::string>> texts;
        for (auto row : Rows()) {
            texts.emplace_back(row.begin() + 1, row.end() - 1);
        }
        return texts;
    }

    kit::OfficeServersScope servers{OutputFolder()};
};

TEST_P(SpreadsheetTransferTest, ExportWritesTitleNamesAndTickedRowsAsText) {
    const fixtures::Register reg = MakeRegister("Export", 5, 6);
    Open(reg.table);
    kit::TickRow(*main->ListView1, 1);
    kit::TickRow(*main->ListView1, 4);
    const auto texts = FieldTexts();

    const auto file = Export();

    ASSERT_EQ(servers.Started().size(), 1u);
    EXPECT_EQ(servers.Started()[0], "xdg-open " + file.string());
    EXPECT_TRUE(file.filename().string().starts_with("Book1-"));
    const kit::OfficePart sheet(file, "xl/worksheets/sheet1.xml");
    const kit::OfficePart styles(file, "xl/styles.xml");
    auto cellText = [&](int row, int column) {
        return platform::Utf8ToProgram(sheet.Text(kit::CellPath(row, column) + "/s:is/s:t"));
    };
    EXPECT_EQ(cellText(1, 1), reg.displayName);
    EXPECT_EQ(sheet.Count("//s:mergeCell[@ref='A1:E1']"), 1);
    EXPECT_EQ(sheet.Count("//s:row[@r='2']/s:c"), 0);
    for (int c = 1; c <= 5; ++c) {
        SCOPED_TRACE(c);
        const auto field = static_cast<std::size_t>(c - 1);
        EXPECT_EQ(cellText(3, c), reg.fields[field].name);
        EXPECT_EQ(cellText(4, c), texts[1][field]);
        EXPECT_EQ(cellText(5, c), texts[4][field]);
        for (const int row : {3, 4, 5}) {
            const std::string xf = sheet.Text(kit::CellPath(row, c) + "/@s");
            ASSERT_FALSE(xf.empty());
            const std::string xfPath =
                "//s:cellXfs/s:xf[" + std::to_string(std::stoi(xf) + 1) + "]";
            EXPECT_EQ(styles.Text(xfPath + "/@numFmtId"), "49");
            const std::string font = styles.Text(xfPath + "/@fontId");
            EXPECT_EQ(
                styles.Count("//s:fonts/s:font[" + std::to_string(std::stoi(font) + 1) + "]/s:b"),
                row == 3 ? 1 : 0);
        }
    }
    EXPECT_EQ(sheet.Count("//s:row[@r='6']"), 0);
    EXPECT_TRUE(env.prompter.Boxes().empty());
}

TEST_P(SpreadsheetTransferTest, AnExportNoProgramOpensIsNamedInAMessage) {
    const fixtures::Register reg = MakeRegister("Unopened", 2, 1);
    Open(reg.table);
    kit::TickRow(*main->ListView1, 0);
    servers.SetOpenerWorks(false);
    servers.notShownNotice = login::ProgramOfficeEnvironment().outputNotShown;
    env.prompter.ExpectAnyBox();
    const auto file = Export();
    // The notice is posted to the window thread, as it is when it comes from the opener's
    // watcher.
    Application->ProcessMessages();
    const kit::ShownBox& box = env.prompter.LastBox();
    EXPECT_EQ(box.kind, toolkit::BoxKind::PlainMessage);
    EXPECT_EQ(box.caption, Application->Title());
    EXPECT_EQ(box.text,
              "The document was saved, but no program could open it:\r\n" + file.string());
}

// The desktop's opener starts but finds no application for the file (xdg-open ends with 3 or
// 4): the export names the file all the same. One that ends well shows nothing.
TEST_P(SpreadsheetTransferTest, AnExportWhoseOpenerFailsIsNamedInAMessage) {
    const fixtures::Register reg = MakeRegister("Unopened", 2, 1);
    Open(reg.table);
    kit::TickRow(*main->ListView1, 0);
    servers.notShownNotice = login::ProgramOfficeEnvironment().outputNotShown;
    const std::vector<std::pair<int, bool>> cases = {{3, true}, {4, true}, {0, false}};
    for (const auto& [status, named] : cases) {
        SCOPED_TRACE("opener status " + std::to_string(status));
        kit::DesktopOpener opener("exit " + std::to_string(status));
        const std::size_t boxesBefore = env.prompter.Boxes().size();
        if (named) {
            env.prompter.ExpectAnyBox();
        }
        const auto file = Export();
        ASSERT_TRUE(platform::WaitForProgramWatchers(platform::kOpenerPatience));
        Application->ProcessMessages();
        ASSERT_EQ(env.prompter.Boxes().size(), boxesBefore + (named ? 1 : 0));
        if (named) {
            const kit::ShownBox& box = env.prompter.LastBox();
            EXPECT_EQ(box.kind, toolkit::BoxKind::PlainMessage);
            EXPECT_EQ(box.caption, Application->Title());
            EXPECT_EQ(box.text,
                      "The document was saved, but no program could open it:\r\n" + file.string());
        }
    }
}

TEST_P(SpreadsheetTransferTest, ExportThenImportAddsTheSameRecords) {
    const fixtures::Register reg = MakeRegister("RoundTrip", 5, 4);
    Open(reg.table);
    kit::Choose(*main->N20);
    const auto before = FieldTexts();
    const auto file = Export();

    Import(file);

    const auto after = FieldTexts();
    ASSERT_EQ(after.size(), 2 * before.size());
    // Imported records are newer: they follow the originals in the list, in sheet order.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[before.size() + i], before[i]);
    }
    EXPECT_TRUE(env.prompter.Boxes().empty());
    // The export's own workbook was written once; the import leaves nothing behind.
    EXPECT_EQ(kit::FilesIn(OutputFolder()).size(), 1u);
}

TEST_P(SpreadsheetTransferTest, ImportRefusesSheetsThatDoNotMatchAndAddsNothing) {
    const fixtures::Register reg = MakeRegister("Mismatch", 3, 2);
    Open(reg.table);
    const std::string a = reg.fields[0].name;
    const std::string b = reg.fields[1].name;
    const std::string c = reg.fields[2].name;
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
    };
    const Case cases[] = {
        {"one column more", {{a, b, c, "x"}, {"1", "2024-01-02", "3", "4"}}},
        {"last heading differs", {{a, b, "other"}, {"1", "2024-01-02", "3"}}},
    };
    const auto rowsBefore = FieldTexts();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto file = MakeSheet(std::string(test.name) + ".xlsx", test.rows);
        Import(file, kFieldsDoNotMatch);
        Open(reg.table);
        EXPECT_EQ(FieldTexts(), rowsBefore);
    }
}

TEST_P(SpreadsheetTransferTest, ImportTakesRowsBelowTheFirstMatchingHeaderAndRefusesBadCells) {
    // Fields: text, text, date (yyyy-MM-dd), time (HH:mm:ss), text.
    const fixtures::Register reg = MakeRegister("Header", 5, 0);
    Open(reg.table);
    const std::string last = reg.fields[4].name;
    // Other headings do not matter; a second header row is a record; an empty row is one, its
    // date and time empty.
    const auto file = MakeSheet("header.xlsx", {{"title"},
                                                {"x", "y", "z", "q", last},
                                                {"abc", "", "2016-12-08", "10:20:30", last},
                                                {},
                                                {"001", "z", "", "", "w"}});
    Import(file);
    const std::vector<std::vector<std::string>> expected{
        {"abc", "", "2016-12-08", "10:20:30", last},
        {"", "", "", "", ""},
        {"001", "z", "", "", "w"}};
    EXPECT_EQ(FieldTexts(), expected);

    const auto bad = MakeSheet("bad.xlsx", {{"", "", "", "", last},
                                            {"1", "2", "2016-12-09", "", "3"},
                                            {"4", "5", "not a date", "", "6"}});
    Import(bad, "'not a date' is not a valid date.");
    Open(reg.table);
    EXPECT_EQ(FieldTexts(), expected);
}

// Dates, times and date-times typed into a spreadsheet are numbers with a date or time style:
// each imports as its text, a time of day (a number below 1) included.
TEST_P(SpreadsheetTransferTest, ImportTakesTypedDatesAndTimes) {
    // Fields: text, text, date (yyyy-MM-dd), time (HH:mm:ss), text.
    const fixtures::Register reg = MakeRegister("Typed", 5, 0);
    Open(reg.table);
    // The workbook LibreOffice wrote, headed by the last field's name.
    const auto file = std::filesystem::path(DataDir()) / "typed.xlsx";
    {
        auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
        const Variant book =
            excel.server.Get("Workbooks").Call("Open", {kit::DataFile("TypedCells.xlsx").string()});
        book.Get("WorkSheets", {1}).Get("Cells", {1, 5}).Set("Value", reg.fields[4].name);
        book.Call("SaveAs", {file.string()});
        excel.server.Call("Quit");
    }
    Import(file);
    const std::vector<std::vector<std::string>> expected{
        {"abc", "2024-03-05 14:30:00", "2024-03-05", "08:30:00", "x"},
        {"20:30:00", "12.5", "2000-02-29", "00:00:00", "y"},
        {"12:00:00", "", "2016-12-08", "23:59:59", "z"}};
    EXPECT_EQ(FieldTexts(), expected);
}

// A cell with a character the program cannot hold would be stored as "?": the import is refused,
// naming the row, the field and the character, and adds nothing. Above the header such a cell is
// only no heading.
TEST_P(SpreadsheetTransferTest, ImportRefusesACharacterTheCodePageLacks) {
    const fixtures::Register reg = MakeRegister("Unheld", 2, 0);
    Open(reg.table);
    auto cell = [](const std::string& ref, const std::string& utf8) {
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + utf8 + "</t></is></c>";
    };
    std::filesystem::create_directories(DataDir());
    const auto file = kit::WriteXlsx(
        std::filesystem::path(DataDir()) / "unheld.xlsx",
        {"<row r=\"1\">" + cell("A1", "Title") + cell("B1", "\u00A9 2024") + "</row>" +
         "<row r=\"2\">" + cell("A2", "标题") + cell("B2", "来文单位") + "</row>" +
         "<row r=\"3\">" + cell("A3", "fine") + cell("B3", "ok") + "</row>" + "<row r=\"4\">" +
         cell("A4", "x") + cell("B4", "a 한 b \u00A9") + "</row>"});
    Import(file, platform::ProgramText("The character U+D55C in row 4, field 来文单位 cannot be "
                                       "stored. Import failed!")
                     .c_str());
    EXPECT_EQ(toolkit::BoxKind::ErrorBox, env.prompter.LastBox().kind);
    Open(reg.table);
    EXPECT_TRUE(Rows().empty()) << "not even the rows before it";
}

TEST_P(SpreadsheetTransferTest, WithoutASpreadsheetProgramNothingHappensButTheMessage) {
    const fixtures::Register reg = MakeRegister("NoServer", 3, 2);
    Open(reg.table);
    const kit::OfficeServersScope none(OutputFolder(), false);
    env.prompter.ExpectBox(kNothingTicked);
    kit::Choose(*main->Execl2);
    kit::Choose(*main->N20);
    env.prompter.ExpectBox("Excel is not installed.");
    kit::Choose(*main->Execl2);
    Import(std::filesystem::path(DataDir()) / "any.xlsx", "Excel is not installed.");
    EXPECT_EQ(FieldTexts().size(), 2u);
    EXPECT_TRUE(kit::FilesIn(OutputFolder()).empty());
}

TEST_P(SpreadsheetTransferTest, ImportThatCannotOpenItsFileOrReachTheBridgeStops) {
    const fixtures::Register reg = MakeRegister("Failing", 3, 1);
    Open(reg.table);
    const auto missing = std::filesystem::path(DataDir()) / "missing.xlsx";
    Import(missing, ("'" + missing.string() + "' could not be found.").c_str());
    EXPECT_EQ(FieldTexts().size(), 1u);

    // A bridge that cannot be reached: the first insert fails, the register is not reloaded.
    const auto file = MakeSheet("one.xlsx", {{"", "", reg.fields[2].name}, {"a", "b", ""}});
    LoginForm->IsMySQL = true;
    LoginForm->PhpSqlUrl = "http://127.0.0.1:1/dosql.php";
    main->ListView1->Items()->Clear();
    Import(file, "Could not access network location.");
    EXPECT_EQ(env.prompter.LastBox().caption, "Network error");
    EXPECT_EQ(main->ListView1->Items()->Count(), 0);
}

TEST_P(SpreadsheetTransferTest, ImportLeavesARunningProgramAndItsWorkbooksOpen) {
    const fixtures::Register reg = MakeRegister("Running", 3, 0);
    Open(reg.table);
    const auto file =
        MakeSheet("in.xlsx", {{reg.fields[0].name, reg.fields[1].name, reg.fields[2].name},
                              {"a", "b", "2020-02-02"}});
    auto running = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
    running.server.Set("Visible", true);
    running.server.Get("Workbooks").Call("Add");

    Import(file);

    EXPECT_EQ(FieldTexts().size(), 1u);
    EXPECT_TRUE(running.server.Get("Visible").AsBool());
    EXPECT_EQ(running.server.Get("Workbooks").Get("Count").AsInteger(), 1);
    EXPECT_EQ(running.server.Get("ActiveWorkbook").Get("Name").AsString(), "Book1");

    // A file that does not open gives the program its visibility back all the same.
    const auto missing = std::filesystem::path(DataDir()) / "missing.xlsx";
    Import(missing, ("'" + missing.string() + "' could not be found.").c_str());
    EXPECT_TRUE(running.server.Get("Visible").AsBool());
    EXPECT_EQ(running.server.Get("Workbooks").Get("Count").AsInteger(), 1);
}

TEST_P(SpreadsheetTransferTest, ExportedWorkbookOpensInLibreOffice) {
    if (GetParam() == Backend::Bridge) {
        GTEST_SKIP() << "the export's file does not depend on the backend: the local run opens it";
    }
    if (office::LibreOfficeProgram().empty()) {
        GTEST_SKIP() << "LibreOffice is not installed (libreoffice-calc-nogui)";
    }
    const fixtures::Register reg = MakeRegister("Convert", 4, 3);
    Open(reg.table);
    kit::Choose(*main->N20);
    const auto texts = FieldTexts();
    const auto file = Export();
    const office::ConvertedFile converted = office::ConvertWithLibreOffice(file, "csv");
    // The text filter writes the system's 8-bit encoding: look for ASCII texts only, a date and
    // a time as the list showed them.
    const std::string csv = kit::ReadFileBytes(converted.Path());
    EXPECT_NE(csv.find(reg.displayName), std::string::npos) << csv;
    EXPECT_NE(csv.find(texts[2][2]), std::string::npos) << csv;
    EXPECT_NE(csv.find(texts[1][3]), std::string::npos) << csv;
}

INSTANTIATE_TEST_SUITE_P(Backends, SpreadsheetTransferTest,
                         ::testing::Values(Backend::Local, Backend::Bridge), BackendName);

} // namespace
} // namespace windowstest
