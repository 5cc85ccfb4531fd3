#pragma once

// Reading what the office servers wrote: one XML part of a package, queried with XPath. The
// prefix "s" names the spreadsheet namespace.

#include "kit/ProgramStarts.h"
#include "platform/Automation.h"
#include "platform/Shell.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/Package.h"
#include "platform/office/XmlTree.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class OfficePart {
public:
    // Raises std::runtime_error when the file has no such part.
    OfficePart(const std::filesystem::path& file, const std::string& part);

    // The text of the first node the path selects; empty when none.
    std::string Text(const std::string& xpath) const;
    int Count(const std::string& xpath) const;

private:
    office::XmlTree m_tree;
};

// For the length of a test the registry holds only this program's office servers, writing into
// `outputFolder`, and the program starter records what would have been opened ("xdg-open
// <file>") without starting anything. An empty registry (`withServers` false) has no server.
class OfficeServersScope {
public:
    explicit OfficeServersScope(std::filesystem::path outputFolder, bool withServers = true);
    ~OfficeServersScope();
    OfficeServersScope(const OfficeServersScope&) = delete;
    OfficeServersScope& operator=(const OfficeServersScope&) = delete;

    const std::filesystem::path& OutputFolder() const { return m_outputFolder; }
    // What was opened, in order.
    const std::vector<std::string>& Started() const { return m_started; }

    // What a paste finds on the clipboard: what `clipboardSource` gives when it is set (the
    // program's own, login::ProgramOfficeEnvironment().clipboardPicture), else this picture.
    std::optional<office::ClipboardPicture> clipboardPicture;
    office::ClipboardPictureSource clipboardSource;
    // Who hears of a document no program opened (the program's own:
    // login::ProgramOfficeEnvironment().outputNotShown).
    office::OutputNotShownNotice notShownNotice;
    // Whether the desktop's opener starts (true by default).
    void SetOpenerWorks(bool works) { m_starts.SetAnswer(works); }

private:
    std::filesystem::path m_outputFolder;
    platform::ServerRegistry m_savedRegistry;
    std::vector<std::string> m_started;
    ProgramStarts m_starts{
        true, [this](const StartedProgram& start) { m_started.push_back(start.Line()); }};
};

// The XPath of a sheet's cell: by its address, or by its place where a row leaves the address
// out (its n-th cell is in column n).
std::string CellPath(int row, int column);

// A file kept with the tests in tests/data, written by another program (see its README).
std::filesystem::path DataFile(const std::string& name);

// The files of a folder, sorted by name; none when it does not exist.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder);

// A package holding only its content types and its relationship to the main part, which the
// caller adds. The content type goes without its "application/": "word/document.xml" takes
// "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml".
office::Package OfficePackage(const std::string& mainPart, const std::string& mainContentType);

// Word-processing templates as a word processor writes them. Texts are XML (escape "<" as
// "&lt;").
//
// A run holding a text box of these paragraphs (w:p elements) in both copies a document keeps
// of it: the drawing (wps:txbx) and the fallback for older readers (v:textbox).
std::string DocxTextBox(const std::string& paragraphs);
// Writes a .docx whose body holds `body` (paragraphs and tables) and gives its path.
std::filesystem::path WriteDocx(const std::filesystem::path& file, const std::string& body);

// A .xlsx of one sheet per entry, each holding the rows' XML (inline strings), the sheets named
// Sheet1, Sheet2 ..., the last one active.
std::filesystem::path WriteXlsx(const std::filesystem::path& file,
                                const std::vector<std::string>& sheetRows);

} // namespace kit
