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

void ParagraphStarts::Assign(const std::vector<std::size_t>& lengths) {
    const std::size_t n = lengths.size();
    m_tree.assign(n + 1, 0);
    m_total = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        m_tree[i] += lengths[i - 1];
        m_total += lengths[i - 1];
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

void ParagraphStarts::Change(std::size_t index, std::ptrdiff_t by) {
    m_total = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_total) + by);
    for (std::size_t i = index + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_tree[i]) + by);
}

std::size_t ParagraphStarts::Start(std::size_t index) const {
    std::size_t sum = 0;
    for (std::size_t i = index; i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

std::size_t ParagraphStarts::IndexAt(std::size_t at) const {
    // The number of paragraphs that end at or before `at`.
    std::size_t index = 0;
    std::size_t step = 1;
    while (step * 2 < m_tree.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        if (index + step < m_tree.size() && m_tree[index + step] <= at) {
            index += step;
            at -= m_tree[index];
        }
    }
    return index;
}

// Appends the segments and text of one paragraph.
struct Story::Collector {
    ParagraphText& out;

    void Paragraph(xmlNode* paragraph) {
        Runs(paragraph);
        Mark('\r');
    }

    void Mark(char mark) {
        out.segments.push_back({out.text.size(), out.text.size() + 1, nullptr});
        out.text += mark;
    }

    void Runs(xmlNode* node) {
        for (xmlNode* child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            if (IsWordElement(child, "t")) {
                const std::string content = NodeText(child);
                out.segments.push_back({out.text.size(), out.text.size() + content.size(), child});
                out.text += content;
            } else if (IsWordElement(child, "tab") || IsWordElement(child, "br") ||
                       IsWordElement(child, "cr")) {
                Mark(IsWordElement(child, "tab") ? '\t' : '\n');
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

Story::ParagraphText Story::ReadParagraph(xmlNode* paragraph) const {
    ParagraphText read;
    Collector{read}.Paragraph(paragraph);
    read.folded = FoldAsciiCase(read.text);
    return read;
}

void Story::Read() {
    m_paragraphs.clear();
    m_texts.clear();
    for (xmlNode* root : m_roots) {
        for (xmlNode* child = root->children; child; child = child->next)
            CollectParagraphs(child);
    }
    std::vector<std::size_t> lengths;
    lengths.reserve(m_paragraphs.size());
    for (xmlNode* paragraph : m_paragraphs) {
        m_texts.push_back(ReadParagraph(paragraph));
        lengths.push_back(m_texts.back().text.size());
    }
    m_starts.Assign(lengths);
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
    for (std::size_t i = first; i <= last; ++i) {
        ParagraphText fresh = ReadParagraph(m_paragraphs[i]);
        m_starts.Change(i, static_cast<std::ptrdiff_t>(fresh.text.size()) -
                               static_cast<std::ptrdiff_t>(m_texts[i].text.size()));
        m_texts[i] = std::move(fresh);
    }
}

std::string Story::WholeText() const {
    std::string text;
    text.reserve(m_starts.Total());
    for (const ParagraphText& paragraph : m_texts)
        text += paragraph.text;
    return text;
}

std::string Story::TextOf(std::size_t begin, std::size_t end) const {
    std::string text;
    for (std::size_t i = m_starts.IndexAt(begin); begin < end && i < m_texts.size(); ++i) {
        const std::size_t start = m_starts.Start(i);
        const std::string& own = m_texts[i].text;
        const std::size_t from = begin - start;
        const std::size_t to = std::min(end - start, own.size());
        text.append(own, from, to - from);
        begin = start + to;
    }
    return text;
}

std::size_t Story::LineStart(std::size_t at) const {
    return m_starts.Start(m_starts.IndexAt(at));
}

std::size_t Story::ParagraphAt(std::size_t at) const {
    const std::size_t index = m_starts.IndexAt(at);
    if (index >= m_paragraphs.size())
        return m_paragraphs.empty() ? 0 : m_paragraphs.size() - 1;
    return index;
}

std::optional<std::size_t> Story::FindAcrossParagraphs(std::string_view needle, std::size_t from,
                                                       bool matchCase) const {
    if (from > m_starts.Total())
        return std::nullopt;
    // A text with a paragraph mark in it can only be found in the whole text.
    if (needle.find('\r') != std::string_view::npos) {
        const std::string whole = matchCase ? WholeText() : FoldAsciiCase(WholeText());
        const std::size_t found = whole.find(needle, from);
        return found == std::string::npos ? std::nullopt : std::optional<std::size_t>(found);
    }
    std::size_t index = m_starts.IndexAt(from);
    if (index >= m_texts.size())
        return std::nullopt;
    std::size_t start = m_starts.Start(index);
    for (; index < m_texts.size(); ++index) {
        const std::string& text = matchCase ? m_texts[index].text : m_texts[index].folded;
        const std::size_t found = text.find(needle, from > start ? from - start : 0);
        if (found != std::string::npos)
            return start + found;
        start += text.size();
    }
    return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>>
Story::Find(std::string_view needle, std::size_t from, bool wrap, bool matchCase) const {
    if (needle.empty())
        return std::nullopt;
    const std::string folded = matchCase ? std::string() : FoldAsciiCase(needle);
    const std::string_view wanted = matchCase ? needle : std::string_view(folded);
    auto at = FindAcrossParagraphs(wanted, from, matchCase);
    if (!at && wrap)
        at = FindAcrossParagraphs(wanted, 0, matchCase);
    if (!at)
        return std::nullopt;
    return std::pair{*at, *at + needle.size()};
}

const Story::Segment* Story::TextSegmentAt(std::size_t at, std::size_t& paragraph) const {
    paragraph = ParagraphAt(at);
    if (m_texts.empty())
        return nullptr;
    const std::size_t start = m_starts.Start(paragraph);
    if (at < start)
        return nullptr;
    const std::size_t local = at - start;
    const std::vector<Segment>& segments = m_texts[paragraph].segments;
    // Segments before the first one ending at or after `at` can neither hold nor touch it.
    auto segment = std::lower_bound(
        segments.begin(), segments.end(), local,
        [](const Segment& candidate, std::size_t position) { return candidate.end < position; });
    const Segment* touching = nullptr;
    for (; segment != segments.end() && segment->begin <= local; ++segment) {
        if (!segment->text)
            continue;
        if (local < segment->end)
            return &*segment;
        if (segment->end == local && !touching)
            touching = &*segment;
    }
    return touching;
}

std::size_t Story::Replace(std::size_t begin, std::size_t end, std::string_view text) {
    std::size_t firstParagraph = 0;
    const Segment* first = TextSegmentAt(begin, firstParagraph);
    // Text typed into an empty paragraph goes into a new run with the paragraph mark's format.
    if (!first) {
        if (m_paragraphs.empty() || begin >= m_starts.Total())
            return begin;
        xmlNode* paragraph = m_paragraphs[firstParagraph];
        xmlNode* run = xmlNewDocNode(paragraph->doc, paragraph->ns, XmlChars("r"), nullptr);
        if (xmlNode* properties = FirstChild(paragraph, "pPr")) {
            if (xmlNode* markFormat = FirstChild(properties, "rPr"))
                xmlAddChild(run, xmlDocCopyNode(markFormat, paragraph->doc, 1));
        }
        xmlAddChild(run, NewTextElement(paragraph, "t", ""));
        xmlAddChild(paragraph, run);
        Reread(firstParagraph, firstParagraph);
        first = TextSegmentAt(begin, firstParagraph);
        if (!first)
            return begin;
    }
    const std::size_t lastParagraph =
        std::max(firstParagraph, end > begin ? ParagraphAt(end - 1) : firstParagraph);
    xmlNode* target = first->text;
    const std::size_t offset = begin - m_starts.Start(firstParagraph) - first->begin;
    // Remove the replaced characters from every run they lie in.
    for (std::size_t p = firstParagraph; p <= lastParagraph; ++p) {
        const std::size_t start = m_starts.Start(p);
        for (const Segment& segment : m_texts[p].segments) {
            const std::size_t segmentBegin = start + segment.begin;
            const std::size_t segmentEnd = start + segment.end;
            if (!segment.text || segmentEnd <= begin || segmentBegin >= end)
                continue;
            std::string content = NodeText(segment.text);
            const std::size_t from = std::max(begin, segmentBegin) - segmentBegin;
            const std::size_t to = std::min(end, segmentEnd) - segmentBegin;
            content.erase(from, to - from);
            SetNodeText(segment.text, content);
        }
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
    std::size_t paragraph = 0;
    const Segment* segment = TextSegmentAt(at, paragraph);
    if (!segment) {
        if (m_paragraphs.empty() || at >= m_starts.Total()) {
            xmlFreeNode(run);
            return;
        }
        xmlAddChild(m_paragraphs[paragraph], run);
        Reread(paragraph, paragraph);
        return;
    }
    xmlNode* text = segment->text;
    xmlNode* owner = text->parent;
    const std::string content = NodeText(text);
    const std::size_t offset = at - m_starts.Start(paragraph) - segment->begin;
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
    Reread(paragraph, paragraph);
}

} // namespace office::document
