#include "platform/office/StyleTable.h"

#include "platform/Automation.h"

#include <charconv>
#include <cstring>

namespace office {
namespace {

std::uint32_t ToIndex(const std::string& text) {
    std::uint32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void SetAttribute(xmlNode* node, const char* name, const std::string& value) {
    xmlSetProp(node, XmlChars(name), XmlChars(value.c_str()));
}

// The child elements a font may hold, in the order the schema demands.
constexpr const char* kFontOrder[] = {"b",       "i",      "strike", "condense",  "extend",
                                      "outline", "shadow", "u",      "vertAlign", "sz",
                                      "color",   "name",   "family", "charset",   "scheme"};

int FontOrder(const xmlNode* node) {
    for (int i = 0; i < static_cast<int>(std::size(kFontOrder)); ++i) {
        if (IsElement(node, kFontOrder[i]))
            return i;
    }
    return static_cast<int>(std::size(kFontOrder));
}

// The font's child of that name, inserted at its place in the schema's order when missing.
xmlNode* FontChild(xmlNode* font, const char* name) {
    if (xmlNode* found = FirstChild(font, name))
        return found;
    int order = 0;
    while (std::strcmp(kFontOrder[order], name) != 0)
        ++order;
    xmlNode* child = xmlNewDocNode(font->doc, font->ns, XmlChars(name), nullptr);
    for (xmlNode* sibling = font->children; sibling; sibling = sibling->next) {
        if (sibling->type == XML_ELEMENT_NODE && FontOrder(sibling) > order)
            return xmlAddPrevSibling(sibling, child);
    }
    return xmlAddChild(font, child);
}

StyleTable::DateParts ReadDateParts(const std::string& code) {
    StyleTable::DateParts shown;
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\')
            ++i;
        else if (c == '[') {
            const auto end = code.find(']', i);
            if (end == std::string::npos)
                break;
            i = end;
        } else if (!quoted && std::strchr("hHsS", c) != nullptr)
            shown.dateOrTime = shown.timeOfDay = true;
        else if (!quoted && std::strchr("yYdD", c) != nullptr)
            shown.dateOrTime = true;
        else if (!quoted && (c == 'm' || c == 'M') && code.find('@') == std::string::npos)
            shown.dateOrTime = true;
    }
    return shown;
}

} // namespace

std::string BuiltInNumberFormat(std::uint32_t id) {
    switch (id) {
    case 0:
        return "General";
    case 1:
        return "0";
    case 2:
        return "0.00";
    case 3:
        return "#,##0";
    case 4:
        return "#,##0.00";
    case 9:
        return "0%";
    case 10:
        return "0.00%";
    case 11:
        return "0.00E+00";
    case 14:
        return "yyyy-mm-dd";
    case 15:
        return "d-mmm-yy";
    case 16:
        return "d-mmm";
    case 17:
        return "mmm-yy";
    case 18:
        return "h:mm AM/PM";
    case 19:
        return "h:mm:ss AM/PM";
    case 20:
        return "h:mm";
    case 21:
        return "h:mm:ss";
    case 22:
        return "yyyy-mm-dd h:mm";
    case 45:
        return "mm:ss";
    case 46:
        return "[h]:mm:ss";
    case 47:
        return "mm:ss.0";
    case 49:
        return "@";
    default:
        return {};
    }
}

StyleTable::StyleTable(XmlTree tree) : m_tree(std::move(tree)) {
    xmlNode* root = m_tree.Root();
    if (!IsElement(root, "styleSheet"))
        throw platform::EOleError("The workbook's formats are damaged");
    m_numFmts = FirstChild(root, "numFmts");
    m_fonts = FirstChild(root, "fonts");
    m_cellXfs = FirstChild(root, "cellXfs");
    if (!m_fonts || !m_cellXfs)
        throw platform::EOleError("The workbook's formats are damaged");
    for (xmlNode* f = FirstChild(m_numFmts, "numFmt"); f; f = NextSibling(f, "numFmt"))
        m_customFormats[ToIndex(Attribute(f, "numFmtId"))] = Attribute(f, "formatCode");
    for (xmlNode* f = FirstChild(m_fonts, "font"); f; f = NextSibling(f, "font"))
        m_fontNodes.push_back(f);
    for (xmlNode* x = FirstChild(m_cellXfs, "xf"); x; x = NextSibling(x, "xf"))
        m_xfNodes.push_back(x);
    if (m_fontNodes.empty() || m_xfNodes.empty())
        throw platform::EOleError("The workbook's formats are damaged");
}

xmlNode* StyleTable::Xf(std::uint32_t style) const {
    return m_xfNodes[style < m_xfNodes.size() ? style : 0];
}

xmlNode* StyleTable::FontOf(std::uint32_t style) const {
    const std::uint32_t font = ToIndex(Attribute(Xf(style), "fontId"));
    return m_fontNodes[font < m_fontNodes.size() ? font : 0];
}

std::string StyleTable::NumberFormat(std::uint32_t style) const {
    const std::uint32_t id = ToIndex(Attribute(Xf(style), "numFmtId"));
    const auto custom = m_customFormats.find(id);
    if (custom != m_customFormats.end())
        return custom->second;
    const std::string builtIn = BuiltInNumberFormat(id);
    return builtIn.empty() ? "General" : builtIn;
}

StyleTable::DateParts StyleTable::DatePartsOf(std::uint32_t style) const {
    return ReadDateParts(NumberFormat(style));
}

bool StyleTable::IsTextStyle(std::uint32_t style) {
    if (style >= m_xfNodes.size())
        style = 0;
    if (m_textStyle.size() < m_xfNodes.size())
        m_textStyle.resize(m_xfNodes.size(), 0);
    if (m_textStyle[style] == 0)
        m_textStyle[style] = NumberFormat(style) == "@" ? 1 : 2;
    return m_textStyle[style] == 1;
}

bool StyleTable::IsBold(std::uint32_t style) const {
    const xmlNode* bold = FirstChild(FontOf(style), "b");
    if (!bold)
        return false;
    const std::string val = Attribute(bold, "val");
    return val.empty() || val == "1" || val == "true";
}

double StyleTable::FontSize(std::uint32_t style) const {
    const xmlNode* size = FirstChild(FontOf(style), "sz");
    return size ? std::atof(Attribute(size, "val").c_str()) : 11;
}

std::string StyleTable::Alignment(std::uint32_t style, const char* which) const {
    const xmlNode* alignment = FirstChild(Xf(style), "alignment");
    return alignment ? Attribute(alignment, which) : std::string();
}

void StyleTable::UpdateCount(xmlNode* list, std::size_t count) {
    SetAttribute(list, "count", std::to_string(count));
}

std::uint32_t StyleTable::NumberFormatId(const std::string& code) {
    for (std::uint32_t id = 0; id <= 49; ++id) {
        if (BuiltInNumberFormat(id) == code && !m_customFormats.count(id))
            return id;
    }
    for (const auto& [id, existing] : m_customFormats) {
        if (existing == code)
            return id;
    }
    std::uint32_t id = 164;
    if (!m_customFormats.empty())
        id = std::max(id, m_customFormats.rbegin()->first + 1);
    xmlNode* root = m_tree.Root();
    if (!m_numFmts) {
        m_numFmts = xmlNewDocNode(m_tree.Doc(), root->ns, XmlChars("numFmts"), nullptr);
        if (root->children)
            xmlAddPrevSibling(root->children, m_numFmts);
        else
            xmlAddChild(root, m_numFmts);
    }
    xmlNode* format = xmlNewChild(m_numFmts, root->ns, XmlChars("numFmt"), nullptr);
    SetAttribute(format, "numFmtId", std::to_string(id));
    SetAttribute(format, "formatCode", code);
    m_customFormats[id] = code;
    UpdateCount(m_numFmts, m_customFormats.size());
    return id;
}

std::uint32_t StyleTable::DeriveFont(std::uint32_t font, const StyleChange& change) {
    xmlNode* copy = xmlCopyNode(m_fontNodes[font < m_fontNodes.size() ? font : 0], 1);
    xmlAddChild(m_fonts, copy);
    if (change.kind == StyleChange::Kind::Bold) {
        if (change.value == "1") {
            xmlNode* bold = FontChild(copy, "b");
            xmlUnsetProp(bold, XmlChars("val"));
        } else if (xmlNode* bold = FirstChild(copy, "b")) {
            xmlUnlinkNode(bold);
            xmlFreeNode(bold);
        }
    } else {
        SetAttribute(FontChild(copy, "sz"), "val", change.value);
    }
    m_fontNodes.push_back(copy);
    UpdateCount(m_fonts, m_fontNodes.size());
    return static_cast<std::uint32_t>(m_fontNodes.size() - 1);
}

std::uint32_t StyleTable::Derive(std::uint32_t style, const StyleChange& change) {
    if (style >= m_xfNodes.size())
        style = 0;
    // Cells are mostly changed in runs of the same change on the same format.
    if (m_lastDerived && m_lastDerived->from == style && m_lastDerived->kind == change.kind &&
        m_lastDerived->value == change.value)
        return m_lastDerived->to;
    const std::uint32_t derived = DeriveNew(style, change);
    m_lastDerived = LastDerived{style, change.kind, change.value, derived};
    return derived;
}

std::uint32_t StyleTable::DeriveNew(std::uint32_t style, const StyleChange& change) {
    std::string key = std::to_string(style);
    key += '\x1f';
    key += static_cast<char>('0' + static_cast<int>(change.kind));
    key += change.value;
    const auto known = m_derived.find(key);
    if (known != m_derived.end())
        return known->second;

    xmlNode* xf = xmlCopyNode(m_xfNodes[style], 1);
    xmlAddChild(m_cellXfs, xf);
    switch (change.kind) {
    case StyleChange::Kind::NumberFormat:
        SetAttribute(xf, "numFmtId", std::to_string(NumberFormatId(change.value)));
        SetAttribute(xf, "applyNumberFormat", "1");
        break;
    case StyleChange::Kind::Bold:
    case StyleChange::Kind::FontSize:
        SetAttribute(xf, "fontId",
                     std::to_string(DeriveFont(ToIndex(Attribute(xf, "fontId")), change)));
        SetAttribute(xf, "applyFont", "1");
        break;
    case StyleChange::Kind::HorizontalAlignment:
    case StyleChange::Kind::VerticalAlignment: {
        xmlNode* alignment = FirstChild(xf, "alignment");
        if (!alignment) {
            alignment = xmlNewDocNode(xf->doc, xf->ns, XmlChars("alignment"), nullptr);
            // alignment comes first among an xf's children.
            if (xf->children)
                xmlAddPrevSibling(xf->children, alignment);
            else
                xmlAddChild(xf, alignment);
        }
        SetAttribute(alignment,
                     change.kind == StyleChange::Kind::HorizontalAlignment ? "horizontal"
                                                                           : "vertical",
                     change.value);
        SetAttribute(xf, "applyAlignment", "1");
        break;
    }
    }
    m_xfNodes.push_back(xf);
    UpdateCount(m_cellXfs, m_xfNodes.size());
    const auto index = static_cast<std::uint32_t>(m_xfNodes.size() - 1);
    m_derived.emplace(std::move(key), index);
    return index;
}

} // namespace office
