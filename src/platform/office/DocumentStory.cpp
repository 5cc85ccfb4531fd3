#include "platform/office/DocumentStory.h"

#include "platform/office/XmlTree.h"

#include <algorithm>

namespace office::document {

namespace {

// ASCII letters only: UTF-8 bytes of other characters stay as they are, so positions and
// lengths are the same before and after.
std::string FoldAsciiCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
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

// Appends the segments and text of paragraphs, positions counted from `base`.
struct Story::Collector {
    std::vector<Segment>& segments;
    std::string& text;
    std::size_t base = 0;
    std::size_t paragraphIndex = 0;

    std::size_t Position() const { return base + text.size(); }

    void Paragraph(xmlNode* paragraph) {
        Runs(paragraph);
        segments.push_back({Position(), Position() + 1, nullptr, paragraph, paragraphIndex});
        text += '\r';
    }

    void Runs(xmlNode* node) {
        for (xmlNode* child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            if (IsWordElement(child, "t")) {
                const std::string content = NodeText(child);
                segments.push_back(
                    {Position(), Position() + content.size(), child, nullptr, paragraphIndex});
                text += content;
            } else if (IsWordElement(child, "tab") || IsWordElement(child, "br") ||
                       IsWordElement(child, "cr")) {
                segments.push_back({Position(), Position() + 1, nullptr, nullptr, paragraphIndex});
                text += IsWordElement(child, "tab") ? '\t' : '\n';
            } else if (!IsWordElement(child, "txbxContent") && !IsWordElement(child, "pPr") &&
                       !IsWordElement(child, "rPr") && !IsElement(child, "Fallback")) {
                Runs(child);
            }
        }
    }
};

Story::Story(std::vector<xmlNode*> roots) : m_roots(std::move(roots)) {
    Read();
}

void Story::Read() {
    m_paragraphs.clear();
    m_segments.clear();
    m_firstSegment.clear();
    m_text.clear();
    m_foldedText.reset();
    for (xmlNode* root : m_roots) {
        for (xmlNode* child = root->children; child; child = child->next)
            CollectParagraphs(child);
    }
    Collector collector{m_segments, m_text};
    for (std::size_t i = 0; i < m_paragraphs.size(); ++i) {
        m_firstSegment.push_back(m_segments.size());
        collector.paragraphIndex = i;
        collector.Paragraph(m_paragraphs[i]);
    }
}

void Story::CollectParagraphs(xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE || IsWordElement(node, "txbxContent"))
        return;
    if (IsWordElement(node, "p")) {
        m_paragraphs.push_back(node);
        return;
    }
    for (xmlNode* child = node->children; child; child = child->next)
        CollectParagraphs(child);
}

void Story::Reread(std::size_t first, std::size_t last) {
    const std::size_t oldFirst = m_firstSegment[first];
    const std::size_t oldEnd =
        last + 1 < m_paragraphs.size() ? m_firstSegment[last + 1] : m_segments.size();
    const std::size_t textBegin = m_segments[oldFirst].begin;
    const std::size_t textEnd = m_segments[oldEnd - 1].end;

    std::vector<Segment> fresh;
    std::string text;
    Collector collector{fresh, text, textBegin};
    for (std::size_t i = first; i <= last; ++i) {
        m_firstSegment[i] = oldFirst + fresh.size();
        collector.paragraphIndex = i;
        collector.Paragraph(m_paragraphs[i]);
    }
    // Everything after the paragraphs moves by the change in length and in segments.
    const auto shift =
        static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(textEnd - textBegin);
    const auto added =
        static_cast<std::ptrdiff_t>(fresh.size()) - static_cast<std::ptrdiff_t>(oldEnd - oldFirst);
    const auto at = m_segments.begin() + static_cast<std::ptrdiff_t>(oldFirst);
    m_segments.erase(at, m_segments.begin() + static_cast<std::ptrdiff_t>(oldEnd));
    m_segments.insert(m_segments.begin() + static_cast<std::ptrdiff_t>(oldFirst), fresh.begin(),
                      fresh.end());
    for (std::size_t i = oldFirst + fresh.size(); i < m_segments.size(); ++i) {
        m_segments[i].begin =
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_segments[i].begin) + shift);
        m_segments[i].end =
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_segments[i].end) + shift);
    }
    for (std::size_t i = last + 1; i < m_firstSegment.size(); ++i)
        m_firstSegment[i] =
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_firstSegment[i]) + added);
    if (m_foldedText)
        m_foldedText->replace(textBegin, textEnd - textBegin, FoldAsciiCase(text));
    m_text.replace(textBegin, textEnd - textBegin, text);
}

std::size_t Story::ParagraphAt(std::size_t at) const {
    // The first segment ending after `at` holds it; past the text, the last paragraph.
    const auto found = std::upper_bound(
        m_segments.begin(), m_segments.end(), at,
        [](std::size_t position, const Segment& segment) { return position < segment.end; });
    if (found == m_segments.end())
        return m_paragraphs.empty() ? 0 : m_paragraphs.size() - 1;
    return found->paragraphIndex;
}

std::optional<std::pair<std::size_t, std::size_t>>
Story::Find(std::string_view needle, std::size_t from, bool wrap, bool matchCase) const {
    if (needle.empty())
        return std::nullopt;
    std::string foldedNeedle;
    if (!matchCase) {
        if (!m_foldedText)
            m_foldedText = FoldAsciiCase(m_text);
        foldedNeedle = FoldAsciiCase(needle);
    }
    const std::string_view haystack = matchCase ? std::string_view(m_text) : *m_foldedText;
    const std::string_view wanted = matchCase ? needle : std::string_view(foldedNeedle);
    const auto search = [&](std::size_t start) -> std::optional<std::size_t> {
        if (start > haystack.size())
            return std::nullopt;
        const std::size_t found = haystack.find(wanted, start);
        if (found == std::string_view::npos)
            return std::nullopt;
        return found;
    };
    auto at = search(from);
    if (!at && wrap)
        at = search(0);
    if (!at)
        return std::nullopt;
    return std::pair{*at, *at + needle.size()};
}

const Story::Segment* Story::TextSegmentAt(std::size_t at) const {
    // Segments before the first one ending at or after `at` can neither hold nor touch it.
    auto segment = std::lower_bound(
        m_segments.begin(), m_segments.end(), at,
        [](const Segment& candidate, std::size_t position) { return candidate.end < position; });
    const Segment* touching = nullptr;
    for (; segment != m_segments.end() && segment->begin <= at; ++segment) {
        if (!segment->text)
            continue;
        if (segment->begin <= at && at < segment->end)
            return &*segment;
        if (segment->end == at && !touching)
            touching = &*segment;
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
        const std::size_t index = mark->paragraphIndex;
        xmlNode* run = xmlNewDocNode(paragraph->doc, paragraph->ns, XmlChars("r"), nullptr);
        if (xmlNode* properties = FirstChild(paragraph, "pPr")) {
            if (xmlNode* markFormat = FirstChild(properties, "rPr"))
                xmlAddChild(run, xmlDocCopyNode(markFormat, paragraph->doc, 1));
        }
        xmlAddChild(run, NewTextElement(paragraph, "t", ""));
        xmlAddChild(paragraph, run);
        Reread(index, index);
        first = TextSegmentAt(begin);
        if (!first)
            return begin;
    }
    const std::size_t firstParagraph = first->paragraphIndex;
    const std::size_t lastParagraph =
        std::max(firstParagraph, end > begin ? ParagraphAt(end - 1) : firstParagraph);
    const std::size_t segmentsEnd = lastParagraph + 1 < m_paragraphs.size()
                                        ? m_firstSegment[lastParagraph + 1]
                                        : m_segments.size();
    xmlNode* target = first->text;
    const std::size_t offset = begin - first->begin;
    // Remove the replaced characters from every run they lie in.
    for (std::size_t i = m_firstSegment[firstParagraph]; i < segmentsEnd; ++i) {
        const Segment& segment = m_segments[i];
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
    Reread(firstParagraph, lastParagraph);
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
