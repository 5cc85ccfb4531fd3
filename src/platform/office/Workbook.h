#pragma once

// A workbook in memory: the package it came from, its worksheets (each a cell model plus the
// rest of its XML part), its formats and shared strings. Read from .xlsx, or from .xls through
// libfreexl; written as .xlsx. Texts inside are UTF-8, as in the files.

#include "platform/office/Package.h"
#include "platform/office/SheetModel.h"
#include "platform/office/StyleTable.h"
#include "platform/office/XmlTree.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace office {

struct Worksheet {
    std::string name;
    std::string partName;
    // The part without its rows: they live in `cells` and are written back at a marker.
    XmlTree tree;
    SheetModel cells;
    std::vector<CellRect> merges;
    // Where a paste lands: the cell last selected.
    CellPos activeCell;
};

class Workbook {
public:
    // A new workbook with one empty sheet "Sheet1".
    static std::unique_ptr<Workbook> Blank();
    // Reads an .xlsx (or .xltx/.xlsm) package, or an .xls file; EOleError when it cannot.
    static std::unique_ptr<Workbook> Load(const std::filesystem::path& file);

    // Writes the workbook as .xlsx to `file` (a file claimed for it); EOleError on failure.
    void Save(const std::filesystem::path& file);

    std::vector<Worksheet>& Sheets() { return m_sheets; }
    Worksheet& Sheet(std::size_t index) { return m_sheets.at(index); }
    StyleTable& Styles() { return *m_styles; }
    std::size_t ActiveSheet() const { return m_active; }
    void SetActiveSheet(std::size_t index);
    // Appends an empty sheet, with its part, relationship and content type.
    void AddSheet(const std::string& name);
    void RenameSheet(std::size_t index, const std::string& name);
    // Places a PNG picture of that size in pixels with its top left corner at the cell.
    void AddPicture(std::size_t sheet, CellPos at, const std::string& png, int width, int height);

    // The cell's text as the cell shows its value (shared strings resolved).
    const std::string& CellText(const Cell& cell) const;
    // Gives a text cell its own text: a shared string is never changed in place, so the other
    // cells that use it keep theirs. A formula cell loses its formula.
    void SetText(Cell& cell, std::string text);
    void SetNumber(Cell& cell, std::string number);

private:
    static std::unique_ptr<Workbook> FromPackage(Package package);
    static std::unique_ptr<Workbook> FromXls(const std::filesystem::path& file);
    // Reads the part as a stream: each row goes into the cell model as soon as it is read, so
    // the sheet's rows are never a tree.
    void LoadSheet(Worksheet& sheet, const Part& part);
    std::string SheetPart(Worksheet& sheet);
    std::string DrawingOf(Worksheet& sheet);
    // A part name of the pattern ("xl/media/image%.png") that no part has yet.
    std::string FreePartName(std::string_view prefix, std::string_view suffix) const;

    Package m_package;
    std::string m_workbookPart;
    std::optional<XmlTree> m_workbookTree;
    std::string m_stylesPart;
    std::unique_ptr<StyleTable> m_styles;
    std::vector<std::string> m_sharedStrings;
    std::vector<Worksheet> m_sheets;
    std::size_t m_active = 0;
};

} // namespace office
