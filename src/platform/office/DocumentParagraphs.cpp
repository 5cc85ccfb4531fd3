// The paragraphs of a document's main text, their ranges and the font of a range.

#include "platform/office/DocumentApplication.h"
#include "platform/office/OfficeText.h"
#include "platform/office/ServerObject.h"

#include <cmath>

namespace office::document {

using platform::EOleError;
using platform::MemberTable;

namespace {

// The run properties of a run, or of a paragraph's mark; made when missing.
xmlNode* RunProperties(xmlNode* owner, bool paragraphMark) {
    if (paragraphMark) {
        xmlNode* properties = FirstChild(owner, "pPr");
        if (!properties) {
            properties = xmlNewDocNode(owner->doc, owner->ns, XmlChars("pPr"), nullptr);
            if (owner->children)
                xmlAddPrevSibling(owner->children, properties);
            else
                xmlAddChild(owner, properties);
        }
        owner = properties;
    }
    if (xmlNode* existing = FirstChild(owner, "rPr"))
        return existing;
    xmlNode* created = xmlNewDocNode(owner->doc, owner->ns, XmlChars("rPr"), nullptr);
    if (paragraphMark) {
        // The mark's properties come before a section break or a change record.
        xmlNode* later = FirstChild(owner, "sectPr");
        if (!later)
            later = FirstChild(owner, "pPrChange");
        return later ? xmlAddPrevSibling(later, created) : xmlAddChild(owner, created);
    }
    return owner->children ? xmlAddPrevSibling(owner->children, created)
                           : xmlAddChild(owner, created);
}

// Sets one run property (`value` empty: the element without w:val), replacing it.
void SetRunProperty(xmlNode* properties, const char* name, const std::string& value) {
    while (xmlNode* old = FirstChild(properties, name)) {
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }
    xmlNode* element = xmlNewDocNode(properties->doc, properties->ns, XmlChars(name), nullptr);
    if (!value.empty())
        xmlNewNsProp(element, properties->ns, XmlChars("val"), XmlChars(value.c_str()));
    // Style and fonts lead a run's properties; the rest follows them.
    xmlNode* after = nullptr;
    for (xmlNode* child = properties->children; child; child = child->next) {
        if (IsElement(child, "rStyle") || IsElement(child, "rFonts"))
            after = child;
    }
    if (after)
        xmlAddNextSibling(after, element);
    else if (properties->children)
        xmlAddPrevSibling(properties->children, element);
    else
        xmlAddChild(properties, element);
}

void CollectRunsOf(xmlNode* node, std::vector<xmlNode*>& runs) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || IsElement(child, "pPr") ||
            IsElement(child, "txbxContent") || IsElement(child, "drawing") ||
            IsElement(child, "pict") || IsElement(child, "AlternateContent"))
            continue;
        if (IsElement(child, "r"))
            runs.push_back(child);
        else
            CollectRunsOf(child, runs);
    }
}

// Applies a property to every run of the paragraph and to its mark, as a range covering the
// paragraph does.
void ApplyToParagraph(xmlNode* paragraph, const char* name, const std::string& value) {
    std::vector<xmlNode*> runs;
    CollectRunsOf(paragraph, runs);
    for (xmlNode* run : runs)
        SetRunProperty(RunProperties(run, false), name, value);
    SetRunProperty(RunProperties(paragraph, true), name, value);
}

// A run of `text` (LF: line break) formatted as the paragraph's mark.
xmlNode* NewRunLike(xmlNode* paragraph, std::string_view text) {
    xmlNode* run = xmlNewDocNode(paragraph->doc, paragraph->ns, XmlChars("r"), nullptr);
    if (xmlNode* properties = FirstChild(paragraph, "pPr")) {
        if (xmlNode* mark = FirstChild(properties, "rPr"))
            xmlAddChild(run, xmlDocCopyNode(mark, paragraph->doc, 1));
    }
    std::size_t start = 0;
    for (;;) {
        const auto lineEnd = text.find('\n', start);
        xmlAddChild(run, NewTextElement(paragraph, "t", text.substr(start, lineEnd - start)));
        if (lineEnd == std::string_view::npos)
            break;
        xmlAddChild(run, NewTextElement(paragraph, "br", ""));
        start = lineEnd + 1;
    }
    return run;
}

// The paragraph objects hold their document as well as the node: the node lives in the
// document's tree, which a closed document no longer keeps.
class FontObject : public OpenFileObject<FontObject, Application, OpenDocument> {
public:
    FontObject(std::shared_ptr<Application> app, std::shared_ptr<OpenDocument> doc,
               xmlNode* paragraph)
        : OpenFileObject(std::move(app), std::move(doc)), m_paragraph(paragraph) {}

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<FontObject> table{
            {"Size", {nullptr, &FontObject::PutSize}},
            {"Bold", {nullptr, &FontObject::PutBold}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    // Sizes are kept in half points.
    void PutSize(const DispatchArgs&, const Variant& value) {
        const double points = value.AsDouble();
        if (!(points >= 1 && points <= 1638))
            throw EOleError("The font size " + value.AsString() + " is out of range");
        const std::string halfPoints = std::to_string(std::lround(points * 2));
        ApplyToParagraph(m_paragraph, "sz", halfPoints);
        ApplyToParagraph(m_paragraph, "szCs", halfPoints);
    }
    void PutBold(const DispatchArgs&, const Variant& value) {
        ApplyToParagraph(m_paragraph, "b", value.AsBool() ? "" : "0");
    }

    xmlNode* m_paragraph;
};

class RangeObject : public OpenFileObject<RangeObject, Application, OpenDocument> {
public:
    RangeObject(std::shared_ptr<Application> app, std::shared_ptr<OpenDocument> doc,
                xmlNode* paragraph)
        : OpenFileObject(std::move(app), std::move(doc)), m_paragraph(paragraph) {}

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<RangeObject> table{
            {"Font", {&RangeObject::GetFont, nullptr}},
            {"InsertBefore", {&RangeObject::InsertBefore, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant GetFont(const DispatchArgs&) {
        return Variant(std::make_shared<FontObject>(App(), Opened(), m_paragraph));
    }

    // The text goes before the paragraph's own: each CR (or CR LF) ends a paragraph of the
    // paragraph's format, an LF alone breaks the line.
    Variant InsertBefore(const DispatchArgs& args) {
        const std::string text = ToDocumentText(args.Require(0, "Text", "InsertBefore").AsString());
        std::vector<std::string> paragraphs{""};
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                if (i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                paragraphs.emplace_back();
            } else {
                paragraphs.back() += text[i];
            }
        }
        for (std::size_t i = 0; i + 1 < paragraphs.size(); ++i) {
            xmlNode* added =
                xmlNewDocNode(m_paragraph->doc, m_paragraph->ns, XmlChars("p"), nullptr);
            if (xmlNode* properties = FirstChild(m_paragraph, "pPr"))
                xmlAddChild(added, xmlDocCopyNode(properties, m_paragraph->doc, 1));
            xmlAddChild(added, NewRunLike(m_paragraph, paragraphs[i]));
            xmlAddPrevSibling(m_paragraph, added);
        }
        if (!paragraphs.back().empty()) {
            xmlNode* run = NewRunLike(m_paragraph, paragraphs.back());
            if (xmlNode* properties = FirstChild(m_paragraph, "pPr"))
                xmlAddNextSibling(properties, run);
            else if (m_paragraph->children)
                xmlAddPrevSibling(m_paragraph->children, run);
            else
                xmlAddChild(m_paragraph, run);
        }
        Opened()->file->StructureChanged();
        return {};
    }

    xmlNode* m_paragraph;
};

class ParagraphObject : public OpenFileObject<ParagraphObject, Application, OpenDocument> {
public:
    ParagraphObject(std::shared_ptr<Application> app, std::shared_ptr<OpenDocument> doc,
                    xmlNode* paragraph)
        : OpenFileObject(std::move(app), std::move(doc)), m_paragraph(paragraph) {}

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<ParagraphObject> table{
            {"Range", {&ParagraphObject::GetRange, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant GetRange(const DispatchArgs&) {
        return Variant(std::make_shared<RangeObject>(App(), Opened(), m_paragraph));
    }

    xmlNode* m_paragraph;
};

class ParagraphsObject : public OpenFileObject<ParagraphsObject, Application, OpenDocument> {
public:
    using OpenFileObject::OpenFileObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<ParagraphsObject> table{
            {"Count", {&ParagraphsObject::Count, nullptr}},
            {"Item", {&ParagraphsObject::Item, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant Count(const DispatchArgs&) {
        return static_cast<int>(Opened()->file->MainStory().Paragraphs().size());
    }
    Variant Item(const DispatchArgs& args) {
        const auto index = args.Require(0, "Index", "Item").AsInteger();
        const Story& story = Opened()->file->MainStory();
        if (index < 1 || static_cast<std::size_t>(index) > story.Paragraphs().size())
            throw EOleError("The requested member of the collection does not exist");
        return Variant(std::make_shared<ParagraphObject>(
            App(), Opened(), story.Paragraphs()[static_cast<std::size_t>(index - 1)]));
    }
};

} // namespace

Variant MakeParagraphsObject(std::shared_ptr<Application> app, std::shared_ptr<OpenDocument> doc) {
    return Variant(std::make_shared<ParagraphsObject>(std::move(app), std::move(doc)));
}

} // namespace office::document
