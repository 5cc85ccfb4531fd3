#pragma once

// The cell formats of a workbook (xl/styles.xml). A format change on a cell never alters a
// format other cells use: it gives the cell a derived format, a copy of its own with the one
// change, made once per (format, change) and shared by every cell changed the same way.

#include "platform/office/XmlTree.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace office {

struct StyleChange {
    enum class Kind { NumberFormat, Bold, FontSize, HorizontalAlignment, VerticalAlignment };
    Kind kind;
    // The format code for NumberFormat, "1"/"0" for Bold, the size for FontSize, the
    // alignment's name ("center") for the alignments.
    std::string value;
};

class StyleTable {
public:
    // Reads the part's formats; EOleError when it is not a styles part.
    explicit StyleTable(XmlTree tree);

    std::uint32_t Derive(std::uint32_t style, const StyleChange& change);
    // What the number format of the style shows of a number as a date-time: a date or time
    // part at all, and a time of day (hours or seconds; an "m" alone is a month).
    struct DateParts {
        bool dateOrTime = false;
        bool timeOfDay = false;
    };
    DateParts DatePartsOf(std::uint32_t style) const;
    // Whether the style's number format is text ("@"): what is typed stays as typed.
    bool IsTextStyle(std::uint32_t style);
    // The number format code of the style ("General", "@", "yyyy-mm-dd" ...).
    std::string NumberFormat(std::uint32_t style) const;
    bool IsBold(std::uint32_t style) const;
    double FontSize(std::uint32_t style) const;
    std::string Alignment(std::uint32_t style, const char* which) const;

    std::string Serialize() const { return m_tree.Serialize(); }

private:
    xmlNode* Xf(std::uint32_t style) const;
    xmlNode* FontOf(std::uint32_t style) const;
    std::uint32_t NumberFormatId(const std::string& code);
    std::uint32_t DeriveFont(std::uint32_t font, const StyleChange& change);
    void UpdateCount(xmlNode* list, std::size_t count);
    std::uint32_t DeriveNew(std::uint32_t style, const StyleChange& change);

    XmlTree m_tree;
    xmlNode* m_numFmts = nullptr;
    xmlNode* m_fonts = nullptr;
    xmlNode* m_cellXfs = nullptr;
    std::vector<xmlNode*> m_fontNodes;
    std::vector<xmlNode*> m_xfNodes;
    std::map<std::uint32_t, std::string> m_customFormats;
    std::map<std::string, std::uint32_t> m_derived;
    struct LastDerived {
        std::uint32_t from;
        StyleChange::Kind kind;
        std::string value;
        std::uint32_t to;
    };
    std::optional<LastDerived> m_lastDerived;
    // IsTextStyle per style: 0 not known yet, 1 text, 2 not text.
    std::vector<std::uint8_t> m_textStyle;
};

// The format code of a built-in number format id; empty when the id is not built in.
std::string BuiltInNumberFormat(std::uint32_t id);

} // namespace office
