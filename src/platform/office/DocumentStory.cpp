#include "platform/office/DocumentStory.h"

#include "platform/office/XmlTree.h"

#include <algorithm>
#include <cctype>

namespace office::document {

namespace {

bool SameLetters(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// The lines of a typed text: CR LF, CR and LF each end a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

void RemoveSiblingsAfter(xmlNode* node) {
    while (node->next) {
        xmlNode* next = node->next;
        xmlUnlinkNode(next);
        xmlFreeNode(next);
    }
}

void RemoveContentBefore(xmlNode* node) {
    for (xmlNode* previous = node->prev; previous;) {
        xmlNode* before = previous->prev;
        if (!IsWordElement(previous, "rPr")) {
            xmlUnlinkNode(previous);
            xmlFreeNode(previous);
        }
        previous = before;
    }
}

std::size_t ChildIndex(xmlNode* node) {
    std::size_t index = 0;
    for (xmlNode* c = node->parent->children; c != node; c = c->next)
        ++index;
    return index;
}

} // namespace

bool IsWordElement(const xmlNode* node, std::string_view localName) {
    return IsElement(node, localName);
}

std::string NodeText(xmlNode* node) {
    return TextContent(node);
}

void SetNodeText(xmlNode* node, std::string_view text) {
    while (node->children) {
        xmlNode* child = node->children;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    xmlAddChild(node, xmlNewDocTextLen(node->doc, reinterpret_cast<const xmlChar*>(text.data()),
                                       static_cast<int>(text.size())));
}

xmlNode* NewTextElement(xmlNode* like, std::string_view localName, std::string_view text) {
    xmlNode* element =
        xmlNewDocNode(like->doc, like->ns, XmlChars(std::string(localName).c_str()), nullptr);
    if (localName == "t") {
        xmlNodeSetSpacePreserve(element, 1);
        SetNodeText(element, text);
    }
    return element;
}

Story::Story(std::vector<xmlNode*> roots) : m_roots(std::move(roots)) {
    Read();
}

void Story::Read() {
    m_paragraphs.clear();
    m_segments.clear();
    m_text.clear();
    for (xmlNode* root : m_roots) {
        for (xmlNode* child = root->children; child; child = child->next)
            CollectParagraph(child);
    }
}

void Story::CollectParagraph(xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE || IsWordElement(node, "txbxContent"))
        return;
    if (!IsWordElement(node, "p")) {
        for (xmlNode* child = node->children; child; child = child->next)
            CollectParagraph(child);
        return;
    }
    m_paragraphs.push_back(node);
    CollectRuns(node);
    m_segments.push_back({m_text.size(), m_text.size() + 1, nullptr, node});
    m_text += '\r';
}

void Story::CollectRuns(xmlNode* node) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (IsWordElement(child, "t")) {
            const std::string text = NodeText(child);
            m_segments.push_back({m_text.size(), m_text.size() + text.size(), child, nullptr});
            m_text += text;
        } else if (IsWordElement(child, "tab") || IsWordElement(child, "br") ||
                   IsWordElement(child, "cr")) {
            m_segments.push_back({m_text.size(), m_text.size() + 1, nullptr, nullptr});
            m_text += IsWordElement(child, "tab") ? '\t' : '\n';
        } else if (!IsWordElement(child, "txbxContent") && !IsWordElement(child, "pPr") &&
                   !IsWordElement(child, "rPr") && !IsElement(child, "Fallback")) {
            CollectRuns(child);
        }
    }
}

std::optional<std::pair<std::size_t, std::size_t>>
Story::Find(std::string_view needle, std::size_t from, bool wrap, bool matchCase) const {
    if (needle.empty())
        return std::nullopt;
    const auto search = [&](std::size_t start) -> std::optional<std::size_t> {
        if (start > m_text.size())
            return std::nullopt;
        const auto begin = m_text.begin() + static_cast<std::ptrdiff_t>(start);
        const auto found =
            matchCase ? std::search(begin, m_text.end(), needle.begin(), needle.end())
                      : std::search(begin, m_text.end(), needle.begin(), needle.end(), SameLetters);
        if (found == m_text.end())
            return std::nullopt;
        return static_cast<std::size_t>(found - m_text.begin());
    };
    auto at = search(from);
    if (!at && wrap)
        at = search(0);
    if (!at)
        return std::nullopt;
    return std::pair{*at, *at + needle.size()};
}

const Story::Segment* Story::TextSegmentAt(std::size_t at) const {
    const Segment* touching = nullptr;
    for (const Segment& segment : m_segments) {
        if (!segment.text)
            continue;
        if (segment.begin <= at && at < segment.end)
            return &segment;
        if (segment.end == at && !touching)
            touching = &segment;
    }
    return touching;
}

std::size_t Story::Replace(std::size_t begin, std::size_t end, std::string_view text) {
    const Segment* first = TextSegmentAt(begin);
    // Text typed into an empty paragraph goes into a new run with the paragraph mark's format.
    if (!first) {
        const auto mark = std::find_if(m_segments.begin(), m_segments.end(), [&](const Segment& s) {
            return s.paragraph && s.begin >= begin;
        });
        if (mark == m_segments.end())
            return begin;
        xmlNode* paragraph = mark->paragraph;
        xmlNode* run = xmlNewDocNode(paragraph->doc, paragraph->ns, XmlChars("r"), nullptr);
        if (xmlNode* properties = FirstChild(paragraph, "pPr")) {
            if (xmlNode* markFormat = FirstChild(properties, "rPr"))
                xmlAddChild(run, xmlDocCopyNode(markFormat, paragraph->doc, 1));
        }
        xmlAddChild(run, NewTextElement(paragraph, "t", ""));
        xmlAddChild(paragraph, run);
        Read();
        first = TextSegmentAt(begin);
        if (!first)
            return begin;
    }
    xmlNode* target = first->text;
    const std::size_t offset = begin - first->begin;
    // Remove the replaced characters from every run they lie in.
    for (const Segment& segment : m_segments) {
        if (!segment.text || segment.end <= begin || segment.begin >= end)
            continue;
        std::string content = NodeText(segment.text);
        const std::size_t from = std::max(begin, segment.begin) - segment.begin;
        const std::size_t to = std::min(end, segment.end) - segment.begin;
        content.erase(from, to - from);
        SetNodeText(segment.text, content);
    }
    const std::string content = NodeText(target);
    const std::string after = content.substr(offset);
    const auto lines = SplitLines(text);
    xmlNodeSetSpacePreserve(target, 1);
    SetNodeText(target, content.substr(0, offset) + std::string(lines.front()));
    std::size_t typed = lines.front().size();
    xmlNode* last = target;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        xmlNode* lineBreak = xmlAddNextSibling(last, NewTextElement(target, "br", ""));
        last = xmlAddNextSibling(lineBreak, NewTextElement(target, "t", lines[i]));
        typed += 1 + lines[i].size();
    }
    SetNodeText(last, NodeText(last) + after);
    Read();
    return begin + typed;
}

void Story::InsertRun(std::size_t at, xmlNode* run) {
    const Segment* segment = TextSegmentAt(at);
    if (!segment) {
        const auto mark = std::find_if(m_segments.begin(), m_segments.end(), [&](const Segment& s) {
            return s.paragraph && s.begin >= at;
        });
        if (mark == m_segments.end()) {
            xmlFreeNode(run);
            return;
        }
        xmlAddChild(mark->paragraph, run);
        Read();
        return;
    }
    xmlNode* text = segment->text;
    xmlNode* owner = text->parent;
    const std::string content = NodeText(text);
    const std::size_t offset = at - segment->begin;
    if (offset == 0) {
        xmlAddPrevSibling(owner, run);
    } else if (offset >= content.size() && !text->next) {
        xmlAddNextSibling(owner, run);
    } else {
        // Split the run: its first half keeps the text before `at`, a copy the rest.
        xmlNode* second = xmlDocCopyNode(owner, owner->doc, 1);
        xmlNode* secondText = second->children;
        for (std::size_t i = ChildIndex(text); i > 0; --i)
            secondText = secondText->next;
        SetNodeText(text, content.substr(0, offset));
        RemoveSiblingsAfter(text);
        xmlNodeSetSpacePreserve(secondText, 1);
        SetNodeText(secondText, content.substr(offset));
        RemoveContentBefore(secondText);
        xmlAddNextSibling(owner, second);
        xmlAddNextSibling(owner, run);
    }
    Read();
}

} // namespace office::document
