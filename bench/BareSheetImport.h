#pragma once

// The yardstick of the spreadsheet import: the least work that leaves the same records in the
// database and the same rows on show, by hand on libzip, libxml2, iconv and SQLite. The sheet
// part is inflated piece by piece into libxml2's push parser with SAX callbacks (no tree), each
// record row's cells converted where they are read (texts to the program's code page and then
// HexText, dates and times to their stored digits), one prepared insert bound and stepped per
// row in one transaction, and then the register read back and shown by hand, as the import's
// own reload does.

#include "BenchKit.h"

#include <array>
#include <cstring>
#include <iconv.h>
#include <libxml/parser.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

namespace bench::yardstick {

// The sheet's record rows as stored values, each row inserted as soon as it ends.
class SheetRowInserter {
public:
    SheetRowInserter(sqlite3* db, const fixtures::Register& reg)
        : m_reg(reg), m_cells(reg.fields.size()), m_toProgram(iconv_open("CP936", "UTF-8")) {
        std::string sql = "INSERT INTO " + reg.table + "_database(";
        for (const fixtures::Field& field : reg.fields) {
            sql += "`x_";
            AppendHex(sql, field.name);
            sql += "`,";
        }
        sql += "`x101`) VALUES (";
        for (std::size_t i = 0; i < reg.fields.size(); ++i) {
            sql += "?,";
        }
        sql += "'')";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &m_insert, nullptr);
        // The header row names the fields in UTF-8; the register holds them in program code.
        const std::unique_ptr<void, decltype(&iconv_close)> toUtf8(iconv_open("UTF-8", "CP936"),
                                                                   iconv_close);
        std::string name = reg.fields.back().name;
        m_lastName.resize(name.size() * 2);
        char* in = name.data();
        std::size_t inLeft = name.size();
        char* out = m_lastName.data();
        std::size_t outLeft = m_lastName.size();
        iconv(toUtf8.get(), &in, &inLeft, &out, &outLeft);
        m_lastName.resize(m_lastName.size() - outLeft);
    }
    ~SheetRowInserter() {
        sqlite3_finalize(m_insert);
        iconv_close(m_toProgram);
    }
    SheetRowInserter(const SheetRowInserter&) = delete;
    SheetRowInserter& operator=(const SheetRowInserter&) = delete;

    std::size_t Inserted() const { return m_inserted; }
    bool Failed() const { return m_failed; }

    static void Start(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                      const xmlChar**, int, int, const xmlChar**) {
        auto& self = *static_cast<SheetRowInserter*>(context);
        const char* local = reinterpret_cast<const char*>(name);
        if (std::strcmp(local, "row") == 0) {
            self.m_column = 0;
        } else if (std::strcmp(local, "c") == 0) {
            self.m_text.clear();
        } else if (std::strcmp(local, "t") == 0) {
            self.m_inText = true;
        }
    }

    static void End(void* context, const xmlChar* name, const xmlChar*, const xmlChar*) {
        auto& self = *static_cast<SheetRowInserter*>(context);
        const char* local = reinterpret_cast<const char*>(name);
        if (std::strcmp(local, "t") == 0) {
            self.m_inText = false;
        } else if (std::strcmp(local, "c") == 0) {
            self.CellEnded();
        } else if (std::strcmp(local, "row") == 0) {
            self.RowEnded();
        }
    }

    static void Characters(void* context, const xmlChar* text, int length) {
        auto& self = *static_cast<SheetRowInserter*>(context);
        if (self.m_inText) {
            self.m_text.append(reinterpret_cast<const char*>(text),
                               static_cast<std::size_t>(length));
        }
    }

private:
    // The sheet's cells stand in every column from A on, so a cell's column is its place in
    // its row. Above the header row the raw texts are kept for the header's test.
    void CellEnded() {
        if (m_column < m_cells.size()) {
            std::string& cell = m_cells[m_column];
            cell.clear();
            if (!m_headerSeen) {
                cell = m_text;
            } else if (!Stored(cell, m_reg.fields[m_column].model, m_text)) {
                m_failed = true;
            }
        }
        ++m_column;
    }

    void RowEnded() {
        if (!m_headerSeen) {
            m_headerSeen = m_column >= m_cells.size() && m_cells.back() == m_lastName;
            return;
        }
        for (std::size_t c = 0; c < m_cells.size(); ++c) {
            const std::string_view value =
                c < m_column ? std::string_view(m_cells[c]) : std::string_view();
            sqlite3_bind_text(m_insert, static_cast<int>(c + 1), value.data(),
                              static_cast<int>(value.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(m_insert) != SQLITE_DONE) {
            m_failed = true;
        }
        sqlite3_reset(m_insert);
        ++m_inserted;
    }

    // The stored form of a cell's text: yyyy-MM-dd to yyyyMMdd, HH:mm:ss to HHmmss (the
    // sample register's Formats), an empty date or time empty, any other text as HexText of
    // its program code.
    bool Stored(std::string& out, int model, std::string_view text) {
        if ((model == fmDate || model == fmTime) && text.empty()) {
            return true;
        }
        if (model == fmDate) {
            if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
                return false;
            }
            out.append(text.substr(0, 4)).append(text.substr(5, 2)).append(text.substr(8, 2));
            return AllDigits(out);
        }
        if (model == fmTime) {
            if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
                return false;
            }
            out.append(text.substr(0, 2)).append(text.substr(3, 2)).append(text.substr(6, 2));
            return AllDigits(out);
        }
        AppendHex(out, ToProgram(text));
        return true;
    }

    std::string_view ToProgram(std::string_view utf8) {
        m_program.resize(utf8.size() * 2 + 4);
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char* out = m_program.data();
        std::size_t outLeft = m_program.size();
        if (iconv(m_toProgram, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            m_failed = true;
        }
        return std::string_view(m_program.data(), m_program.size() - outLeft);
    }

    static void AppendHex(std::string& out, std::string_view bytes) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const std::size_t start = out.size();
        out.resize(start + 2 * bytes.size());
        char* dst = out.data() + start;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            *dst++ = kDigits[b >> 4];
            *dst++ = kDigits[b & 0x0F];
        }
    }

    const fixtures::Register& m_reg;
    std::vector<std::string> m_cells;
    iconv_t m_toProgram;
    sqlite3_stmt* m_insert = nullptr;
    std::string m_lastName;
    std::string m_text;
    std::string m_program;
    std::size_t m_column = 0;
    std::size_t m_inserted = 0;
    bool m_inText = false;
    bool m_headerSeen = false;
    bool m_failed = false;
};

struct SheetImportResult {
    explicit SheetImportResult(std::size_t fields) : shown(fields) {}
    std::size_t inserted = 0;
    List shown;
    bool failed = true;
};

// Imports the first sheet of `file` into the register of `dbPath`, then shows the register's
// rows as the list holds them.
inline SheetImportResult BareSheetImport(const std::string& file, const std::string& dbPath,
                                         const fixtures::Register& reg) {
    SheetImportResult result(reg.fields.size());
    int error = 0;
    const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(file.c_str(), ZIP_RDONLY, &error), zip_discard);
    if (!archive) {
        return result;
    }
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> part(
        zip_fopen(archive.get(), "xl/worksheets/sheet1.xml", 0), zip_fclose);
    if (!part) {
        return result;
    }
    sqlite3* db = Open(dbPath);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool parsed = true;
    std::size_t inserted = 0;
    bool failed = false;
    {
        SheetRowInserter inserter(db, reg);
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = SheetRowInserter::Start;
        sax.endElementNs = SheetRowInserter::End;
        sax.characters = SheetRowInserter::Characters;
        const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
            xmlCreatePushParserCtxt(&sax, &inserter, nullptr, 0, nullptr), xmlFreeParserCtxt);
        xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET);
        std::array<char, 1 << 16> chunk;
        for (;;) {
            const zip_int64_t got = zip_fread(part.get(), chunk.data(), chunk.size());
            if (got < 0) {
                parsed = false;
                break;
            }
            if (xmlParseChunk(parser.get(), chunk.data(), static_cast<int>(got), got == 0) != 0) {
                parsed = false;
                break;
            }
            if (got == 0) {
                break;
            }
        }
        inserted = inserter.Inserted();
        failed = inserter.Failed();
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The register shown again: the loader's row query, every row shown by hand.
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT * FROM " + reg.table + "_database order by ID desc";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        result.shown.AddRow(statement, reg);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    result.inserted = inserted;
    result.failed = !parsed || failed;
    return result;
}

} // namespace bench::yardstick
