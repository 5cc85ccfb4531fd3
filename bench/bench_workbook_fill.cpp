// Filling a workbook template through the workbook server with the template output's own
// replacement (ExcelReplaceAll): three sheets of 10 000 cells in all, 50 placeholders (in shared
// strings and inline texts), each replaced on every sheet (select the sheet, Cells.Replace with
// its named arguments), the workbook written out when the server is released. The yardstick,
// measured in the same run, is the least work that gives the same workbook, by hand on libzip:
// the parts that hold cell texts (the shared strings and the sheets) read, every placeholder
// replaced in their bytes in one pass, letters in either case, as the replacement matches them,
// and the cells' addresses dropped in the same pass as the server drops them (so both compress
// the same bytes); every other part copied into the new package as it is, still compressed.
//
//   bench_workbook_fill

#include "BenchKit.h"
#include "editor/TemplateOutput.h"
#include "platform/Automation.h"
#include "platform/Shell.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/Package.h"
#include "toolkit/Application.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

constexpr int kPlaceholders = 50;
constexpr int kCells = 10000;
constexpr int kSheets = 3;
constexpr int kColumns = 10;
constexpr int kRounds = 5;

std::string Placeholder(int k) {
    return "{<Field" + std::to_string(k) + ">}";
}

std::string ColumnName(int column) {
    return std::string(1, static_cast<char>('A' + column - 1));
}

// Every 7th cell holds a placeholder (shared strings and inline texts alternate), the others
// plain texts and numbers.
void WriteTemplate(const std::filesystem::path& file) {
    const char* main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    office::Package package;
    package.Set("[Content_Types].xml",
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/"
                "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
                "ContentType=\"application/xml\"/></Types>");
    package.Set("_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                               "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://"
                               "schemas.openxmlformats.org/officeDocument/2006/relationships/"
                               "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    std::string sheets;
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "relationships\">";
    for (int s = 1; s <= kSheets; ++s) {
        sheets += "<sheet name=\"S" + std::to_string(s) + "\" sheetId=\"" + std::to_string(s) +
                  "\" r:id=\"rId" + std::to_string(s) + "\"/>";
        rels += "<Relationship Id=\"rId" + std::to_string(s) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "worksheet\" Target=\"worksheets/sheet" +
                std::to_string(s) + ".xml\"/>";
    }
    rels += "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId10\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    package.Set("xl/workbook.xml",
                std::string("<workbook xmlns=\"") + main +
                    "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships\"><sheets>" +
                    sheets + "</sheets></workbook>");
    package.Set("xl/_rels/workbook.xml.rels", rels);
    package.Set("xl/styles.xml", std::string("<styleSheet xmlns=\"") + main +
                                     "\"><fonts count=\"1\"><font/></fonts><cellXfs "
                                     "count=\"1\"><xf/></cellXfs></styleSheet>");
    std::string strings = std::string("<sst xmlns=\"") + main + "\">";
    for (int k = 1; k <= kPlaceholders; ++k)
        strings += "<si><t>No. {&lt;Field" + std::to_string(k) + "&gt;} of the year</t></si>";
    strings += "</sst>";
    package.Set("xl/sharedStrings.xml", strings);
    int cell = 0;
    for (int s = 1; s <= kSheets; ++s) {
        std::string xml = std::string("<worksheet xmlns=\"") + main + "\"><sheetData>";
        const int cellsHere = kCells / kSheets + (s == 1 ? kCells % kSheets : 0);
        for (int i = 0; i < cellsHere; ++i, ++cell) {
            const int row = i / kColumns + 1;
            const int column = i % kColumns + 1;
            if (column == 1)
                xml += "<row r=\"" + std::to_string(row) + "\">";
            const std::string ref = ColumnName(column) + std::to_string(row);
            const int placeholder = cell % kPlaceholders + 1;
            if (cell % 7 == 0 && cell % 2 == 0)
                xml += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(placeholder - 1) +
                       "</v></c>";
            else if (cell % 7 == 0)
                xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>see {&lt;field" +
                       std::to_string(placeholder) + "&gt;}</t></is></c>";
            else if (cell % 3 == 0)
                xml += "<c r=\"" + ref + "\"><v>" + std::to_string(cell) + "</v></c>";
            else
                xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>plain text " +
                       std::to_string(cell) + "</t></is></c>";
            if (column == kColumns || i + 1 == cellsHere)
                xml += "</row>";
        }
        xml += "</sheetData></worksheet>";
        package.Set("xl/worksheets/sheet" + std::to_string(s) + ".xml", xml);
    }
    package.Save(file);
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_close(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// `placeholders` as they stand in the XML, lower case.
std::vector<std::string> Escaped(const std::vector<std::string>& placeholders) {
    std::vector<std::string> escaped;
    for (const std::string& placeholder : placeholders) {
        std::string text;
        for (const char c : placeholder) {
            text += c == '<'   ? std::string("&lt;")
                    : c == '>' ? std::string("&gt;")
                               : std::string(1, Lower(c));
        }
        escaped.push_back(text);
    }
    return escaped;
}

constexpr std::string_view kPlaceholderStart = "{&lt;";
constexpr std::string_view kAddressedCell = "<c r=\"";

// One pass over a part's bytes: at every "{&lt;" the placeholder that starts there, if any, is
// replaced by its value; with `dropAddresses`, every cell's address goes, as the server writes
// a row whose cells stand in every column from A on (the template's rows all do), since fewer
// and more alike bytes are what the compression of the part costs.
std::string ReplaceAll(std::string_view xml, const std::vector<std::string>& escaped,
                       const std::vector<std::string>& values, bool dropAddresses) {
    std::string out;
    out.reserve(xml.size());
    std::size_t done = 0;
    std::size_t placeholder = xml.find(kPlaceholderStart);
    std::size_t address = dropAddresses ? xml.find(kAddressedCell) : std::string_view::npos;
    while (placeholder != std::string_view::npos || address != std::string_view::npos) {
        if (address < placeholder) {
            // <c r="B7" t="s"> becomes <c t="s">.
            const std::size_t quote = xml.find('"', address + kAddressedCell.size());
            out.append(xml.substr(done, address + 2 - done));
            done = quote + 1;
            address = xml.find(kAddressedCell, done);
            continue;
        }
        const std::size_t at = placeholder;
        placeholder = xml.find(kPlaceholderStart, at + 1);
        for (std::size_t k = 0; k < escaped.size(); ++k) {
            const std::string& text = escaped[k];
            if (xml.size() - at < text.size()) {
                continue;
            }
            std::size_t i = 0;
            while (i < text.size() && Lower(xml[at + i]) == text[i]) {
                ++i;
            }
            if (i == text.size()) {
                out.append(xml.substr(done, at - done));
                out += values[k];
                done = at + text.size();
                placeholder = xml.find(kPlaceholderStart, done);
                break;
            }
        }
    }
    out.append(xml.substr(done));
    return out;
}

// The yardstick: the filled workbook written straight from the template's package.
void BareFill(const std::filesystem::path& source, const std::filesystem::path& target,
              const std::vector<std::string>& escaped, const std::vector<std::string>& values) {
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> in(zip_open(source.c_str(), ZIP_RDONLY, &error));
    std::unique_ptr<zip_t, ZipCloser> out(
        zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    // The buffers must live until the archive is written.
    std::vector<std::string> keep;
    const zip_int64_t entries = zip_get_num_entries(in.get(), 0);
    keep.reserve(static_cast<std::size_t>(entries));
    for (zip_int64_t i = 0; i < entries; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_index(in.get(), index, 0, &stat);
        const std::string_view name(stat.name);
        if (name != "xl/sharedStrings.xml" && !name.starts_with("xl/worksheets/")) {
            zip_file_add(out.get(), stat.name,
                         zip_source_zip(out.get(), in.get(), index, ZIP_FL_COMPRESSED, 0, -1), 0);
            continue;
        }
        std::string bytes(stat.size, '\0');
        {
            std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(in.get(), index, 0));
            zip_fread(entry.get(), bytes.data(), bytes.size());
        }
        keep.push_back(ReplaceAll(bytes, escaped, values, name.starts_with("xl/worksheets/")));
        zip_file_add(out.get(), stat.name,
                     zip_source_buffer(out.get(), keep.back().data(), keep.back().size(), 0), 0);
    }
    out.reset();
}

// Placeholders left in a filled workbook's sheets, in either case, and in its shared strings
// with firstSheet 0. (The server leaves the shared strings as they were and writes a replaced
// cell's text into the cell; the yardstick replaces in the shared strings.)
int PlaceholdersLeft(const std::filesystem::path& file, int firstSheet) {
    const office::Package output = office::Package::Load(file);
    int left = 0;
    for (int s = firstSheet; s <= kSheets; ++s) {
        const std::string part =
            s == 0 ? "xl/sharedStrings.xml" : "xl/worksheets/sheet" + std::to_string(s) + ".xml";
        std::string xml = output.Find(part)->bytes;
        for (char& c : xml)
            c = Lower(c);
        for (auto at = xml.find("{&lt;field"); at != std::string::npos;
             at = xml.find("{&lt;field", at + 1))
            ++left;
    }
    return left;
}

// The cells of a filled workbook's sheets, and how many of them still carry an address.
std::pair<int, int> Cells(const std::filesystem::path& file) {
    const office::Package output = office::Package::Load(file);
    std::pair<int, int> cells;
    for (int s = 1; s <= kSheets; ++s) {
        const std::string_view xml =
            output.Find("xl/worksheets/sheet" + std::to_string(s) + ".xml")->bytes;
        for (std::size_t at = xml.find("<c"); at != std::string_view::npos;
             at = xml.find("<c", at + 1)) {
            const char next = at + 2 < xml.size() ? xml[at + 2] : '\0';
            cells.first += next == ' ' || next == '>' || next == '/' ? 1 : 0;
        }
        for (std::size_t at = xml.find(kAddressedCell); at != std::string_view::npos;
             at = xml.find(kAddressedCell, at + 1))
            ++cells.second;
    }
    return cells;
}

} // namespace

int main() {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qv-bench-fill-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    const std::filesystem::path templateFile = root / "form.xlsx";
    WriteTemplate(templateFile);
    // A failed replacement would show its message.
    toolkit::ApplicationScope application;
    office::OfficeEnvironment environment;
    environment.outputFolder = [&] { return (root / "Output").string(); };
    office::RegisterOfficeServers(platform::OfficeRegistry(), environment);
    platform::SetProgramStarter(
        [](const std::string&, const std::vector<std::string>&) { return true; });

    std::vector<std::string> from;
    std::vector<std::string> to;
    for (int k = 1; k <= kPlaceholders; ++k) {
        from.push_back(Placeholder(k));
        to.push_back("value " + std::to_string(k));
    }
    const std::vector<std::string> escaped = Escaped(from);
    // Rounds alternate the two, so that whatever else the machine does falls on both alike.
    bench::Rounds bare, fill, ratios;
    for (int round = 0; round < kRounds; ++round) {
        const double bareSeconds =
            bench::BestSeconds(1, [&] { BareFill(templateFile, root / "bare.xlsx", escaped, to); });
        const double fillSeconds = bench::BestSeconds(1, [&] {
            auto excel = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
            excel.server.Set("Visible", true);
            excel.server.Get("workbooks").Call("add", {templateFile.string()});
            for (int k = 1; k <= kPlaceholders; ++k) {
                ExcelReplaceAll(excel.server, from[static_cast<std::size_t>(k - 1)],
                                to[static_cast<std::size_t>(k - 1)]);
            }
        });
        bare.Add(bareSeconds);
        fill.Add(fillSeconds);
        ratios.Add(fillSeconds / bareSeconds);
    }
    // Every placeholder of every sheet must be gone from what the server wrote, and from what
    // the yardstick wrote.
    int left = PlaceholdersLeft(root / "bare.xlsx", 0);
    for (const auto& entry : std::filesystem::directory_iterator(root / "Output")) {
        left += PlaceholdersLeft(entry.path(), 1);
    }
    // Both hold every cell, none with an address.
    bool sameCells = Cells(root / "bare.xlsx") == std::pair(kCells, 0);
    for (const auto& entry : std::filesystem::directory_iterator(root / "Output")) {
        sameCells = sameCells && Cells(entry.path()) == std::pair(kCells, 0);
    }
    std::printf("template                     %d sheets, %d cells, %d placeholders\n", kSheets,
                kCells, kPlaceholders);
    std::printf("rounds                       %d, min / median / max\n", kRounds);
    std::printf("bare pass by hand on libzip  %s s\n", bare.Text("%.4f").c_str());
    std::printf("fill with ExcelReplaceAll    %s s  ratio %s (target 3)\n",
                fill.Text("%.4f").c_str(), ratios.Text().c_str());
    std::printf("placeholders left            %d\n", left);
    if (!sameCells) {
        std::printf("the yardstick's cells differ from the server's\n");
    }
    if (!std::getenv("QV_BENCH_KEEP"))
        std::filesystem::remove_all(root);
    return left == 0 && sameCells ? 0 : 1;
}
