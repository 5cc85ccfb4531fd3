// Spreadsheet export and import of a register of 100 000 records x 10 fields (texts, a date, a
// time), against the least work each job needs, measured in the same run:
// - export: the same texts written straight into an .xlsx with libzip (one sheet part of inline
//   strings built in memory, plus the few fixed parts); the export's peak memory against the
//   bytes of the sheet part it wrote;
// - import (local): the sheet part streamed through libxml2's SAX parser, each row's cells
//   converted by hand to their stored values and inserted by one prepared statement in one bare
//   SQLite transaction, then the register read back and shown by hand as the import's reload
//   does (BareSheetImport.h); the import's peak memory against the bytes of the sheet part it
//   read.
//
//   bench_spreadsheet [records [copies [fields]]]

#include "../tests/fixtures/RegisterFixture.h"
#include "BareSheetImport.h"
#include "BenchKit.h"
#include "browser/mainUnit.h"
#include "login/Login.h"
#include "platform/Automation.h"
#include "platform/Shell.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/Package.h"
#include "store/StoredDateTime.h"
#include "toolkit/Application.h"
#include "toolkit/Prompter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iconv.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <zip.h>

namespace {

double Seconds(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers every file dialog with one name and refuses every box.
class BenchPrompter : public toolkit::Prompter {
public:
    std::string fileName;
    int ShowBox(const toolkit::BoxRequest& request) override {
        std::fprintf(stderr, "unexpected box: %s\n", request.text.c_str());
        std::exit(1);
    }
    std::optional<std::string> ExecuteFileDialog(const toolkit::FileDialogRequest&) override {
        return fileName;
    }
    void ModalFormShown(TForm&) override {}
};

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

// The yardstick of the export: the list's texts, as UTF-8, into one sheet part and a zip.
void BareExport(const TListView& list, int fields, const std::filesystem::path& file) {
    const std::unique_ptr<void, decltype(&iconv_close)> toUtf8(iconv_open("UTF-8", "CP936"),
                                                               iconv_close);
    std::string utf8;
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://"
                        "schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int row = 0; row < list.Items()->Count(); ++row) {
        sheet += "<row r=\"" + std::to_string(row + 4) + "\">";
        const TListSubItems& texts = *list.Items()->Item(row)->SubItems();
        for (int c = 0; c < fields; ++c) {
            sheet += "<c t=\"inlineStr\" s=\"1\"><is><t>";
            std::string text(texts[c]);
            utf8.resize(text.size() * 2);
            char* in = text.data();
            std::size_t inLeft = text.size();
            char* out = utf8.data();
            std::size_t outLeft = utf8.size();
            iconv(toUtf8.get(), &in, &inLeft, &out, &outLeft);
            AppendEscaped(sheet, std::string_view(utf8.data(), utf8.size() - outLeft));
            sheet += "</t></is></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_file_add(archive, "xl/worksheets/sheet1.xml",
                 zip_source_buffer(archive, sheet.data(), sheet.size(), 0), 0);
    zip_close(archive);
}

// Whether the list shows the yardstick's rows: its last row the first one read (the newest
// record), each field's text and then the ID.
bool SameRows(const TListView& list, const bench::yardstick::List& rows, std::size_t fields) {
    const auto count = static_cast<std::size_t>(list.Items()->Count());
    if (rows.Rows() != count) {
        return false;
    }
    for (std::size_t r = 0; r < count; ++r) {
        const TListSubItems& texts = *list.Items()->Item(static_cast<int>(r))->SubItems();
        const std::size_t read = count - 1 - r;
        for (std::size_t field = 0; field < fields; ++field) {
            if (texts[static_cast<int>(field)] != rows.Field(read, field)) {
                return false;
            }
        }
        if (texts[static_cast<int>(fields)] != std::to_string(rows.Id(read))) {
            return false;
        }
    }
    return true;
}

// The records of the register that differ between the two database files, both ways, by bare
// SQLite; -1 when they cannot be compared.
long long DifferingRecords(const std::string& dbPath, const std::string& otherPath,
                           const fixtures::Register& reg) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string table = reg.table + "_database";
    const std::string sql = "ATTACH '" + otherPath + "' AS other; SELECT (SELECT count(*) FROM " +
                            "(SELECT * FROM main." + table + " EXCEPT SELECT * FROM other." +
                            table + ")) + (SELECT count(*) FROM (SELECT * FROM other." + table +
                            " EXCEPT SELECT * FROM main." + table + "))";
    long long differing = -1;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
            *static_cast<long long*>(out) = values[0] ? std::atoll(values[0]) : -1;
            return 0;
        },
        &differing, nullptr);
    sqlite3_close(db);
    return differing;
}

// The exported workbook with its record rows repeated `copies` times in all, numbered on, as a
// sheet larger than the register can make.
std::filesystem::path Repeated(const std::filesystem::path& exported, int records, int copies,
                               const std::filesystem::path& file) {
    office::Package package = office::Package::Load(exported);
    const std::string sheet = package.Find("xl/worksheets/sheet1.xml")->bytes;
    const std::size_t first = sheet.find("<row r=\"4\"");
    const std::size_t end = sheet.find("</sheetData>");
    const std::string_view rows = std::string_view(sheet).substr(first, end - first);
    std::string repeated(sheet, 0, first);
    constexpr std::string_view kRowStart = "<row r=\"";
    for (int copy = 0; copy < copies; ++copy) {
        std::size_t at = 0;
        while (at < rows.size()) {
            const std::size_t next = rows.find(kRowStart, at);
            if (next == std::string_view::npos) {
                repeated.append(rows.substr(at));
                break;
            }
            const std::size_t number = next + kRowStart.size();
            const std::size_t quote = rows.find('"', number);
            repeated.append(rows.substr(at, number - at));
            repeated +=
                std::to_string(std::atoi(std::string(rows.substr(number, quote - number)).c_str()) +
                               copy * records);
            at = quote;
        }
    }
    repeated.append(sheet, end, std::string::npos);
    package.Set("xl/worksheets/sheet1.xml", std::move(repeated));
    package.Save(file);
    return file;
}

} // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    // The import reads the exported records this many times over (the sheet's record rows
    // repeated): 349 524 records three times make a sheet of 1 048 575 rows.
    const int copies = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    // Fewer fields keep a sheet of a million rows within the size a part may have.
    const int fields = argc > 3 ? std::max(3, std::atoi(argv[3])) : 10;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qv-bench-sheet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "drives" / "d");
    ::setenv("QUARNDEX_DRIVES", (root / "drives").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    const std::filesystem::path output = root / "Output";
    office::OfficeEnvironment environment;
    environment.outputFolder = [&] { return output.string(); };
    office::RegisterOfficeServers(platform::OfficeRegistry(), environment);
    platform::SetProgramStarter(
        [](const std::string&, const std::vector<std::string>&) { return true; });

    int status = 0;
    {
        toolkit::ApplicationScope scope;
        BenchPrompter prompter;
        Application->SetPrompter(&prompter);
        Application->CreateForm<mainForm>();
        Application->CreateForm<LoginForm>();
        LoginForm->CurUser = "Administrator";
        TmainForm& main = *mainForm;
        fixtures::Register reg = fixtures::SampleRegister("BenchDocs", "Bench", fields);
        {
            fixtures::LocalSink sink(main.DbPath);
            fixtures::CreateRegister(sink, reg);
            fixtures::AddGeneratedRecords(sink, reg, records, Date());
        }
        main.CurTable = reg.table;
        main.OpenTROV(main.CurTable);
        main.N20Click(nullptr);

        const double bareExport =
            Seconds([&] { BareExport(*main.ListView1, fields, root / "bare.xlsx"); });
        const std::size_t rssBefore = bench::ResidentBytes();
        bench::ResetPeakResident();
        const double exportTime = Seconds([&] { main.Execl2Click(nullptr); });
        const std::size_t peak = bench::PeakResidentBytes() - rssBefore;
        const std::size_t exportedBytes =
            office::Package::Load(std::filesystem::directory_iterator(output)->path())
                .Find("xl/worksheets/sheet1.xml")
                ->bytes.size();
        const auto exported = copies == 1
                                  ? std::filesystem::directory_iterator(output)->path()
                                  : Repeated(std::filesystem::directory_iterator(output)->path(),
                                             records, copies, root / "repeated.xlsx");
        const std::size_t sheetBytes =
            office::Package::Load(exported).Find("xl/worksheets/sheet1.xml")->bytes.size();

        std::filesystem::copy_file(main.DbPath, root / "bare.db");
        bench::yardstick::SheetImportResult bare(reg.fields.size());
        const double bareImport = Seconds([&] {
            bare = bench::yardstick::BareSheetImport(exported.string(), (root / "bare.db").string(),
                                                     reg);
        });
        prompter.fileName = exported.string();
        // Memory the export freed goes back to the system first, so the import's own shows.
        malloc_trim(0);
        const std::size_t rssBeforeImport = bench::ResidentBytes();
        bench::ResetPeakResident();
        const double importTime = Seconds([&] { main.Execl1Click(nullptr); });
        const std::size_t importPeak = bench::PeakResidentBytes() - rssBeforeImport;
        if (main.ListView1->Items()->Count() != (1 + copies) * records) {
            std::fprintf(stderr, "the list holds %d rows after the import, not %d\n",
                         main.ListView1->Items()->Count(), (1 + copies) * records);
            status = 1;
        }
        // Both imports must leave the same records and show the same rows.
        const long long differing = DifferingRecords(main.DbPath, (root / "bare.db").string(), reg);
        if (bare.failed ||
            bare.inserted != static_cast<std::size_t>(copies) * static_cast<std::size_t>(records) ||
            differing != 0 || !SameRows(*main.ListView1, bare.shown, reg.fields.size())) {
            std::fprintf(stderr,
                         "the yardstick's import differs: %zu rows inserted, %lld records "
                         "differ, %zu rows shown\n",
                         bare.inserted, differing, bare.shown.Rows());
            status = 1;
        }
        // Of the import's peak, this much is the register shown again with the new records.
        malloc_trim(0);
        const std::size_t rssBeforeReload = bench::ResidentBytes();
        bench::ResetPeakResident();
        main.OpenTROV(main.CurTable);
        const std::size_t reloadPeak = bench::PeakResidentBytes() - rssBeforeReload;

        std::printf("records                      %d x %zu fields\n", records, reg.fields.size());
        std::printf("bare libzip export           %8.3f s\n", bareExport);
        std::printf("Export (Execl2Click)         %8.3f s  ratio %.2f (target 3)\n", exportTime,
                    exportTime / bareExport);
        std::printf("export peak memory           %8.1f MB for %.1f MB of sheet XML: ratio %.2f "
                    "(target 3)\n",
                    bench::Megabytes(peak), bench::Megabytes(exportedBytes),
                    bench::Ratio(peak, exportedBytes));
        std::printf("bare libzip+libxml2+SQLite   %8.3f s\n", bareImport);
        std::printf("Import (Execl1Click), local  %8.3f s  ratio %.2f (target 3)\n", importTime,
                    importTime / bareImport);
        // The import's whole command: the workbook read, the inserts and the register shown
        // again with its new records.
        std::printf("import peak memory           %8.1f MB for %.1f MB of sheet XML: ratio %.2f "
                    "(target 3)\n",
                    bench::Megabytes(importPeak), bench::Megabytes(sheetBytes),
                    bench::Ratio(importPeak, sheetBytes));
        std::printf("  the register shown again   %8.1f MB of it, alone (%d rows in the sheet)\n",
                    bench::Megabytes(reloadPeak), copies * records + 3);
        Application->SetPrompter(nullptr);
    }
    if (!std::getenv("QV_BENCH_KEEP"))
        std::filesystem::remove_all(root);
    return status;
}
