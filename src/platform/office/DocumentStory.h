#pragma once

// The text of a document story (the main text, or the text of one text box) as one run of
// characters over the document's XML tree, so that a placeholder split by the document over
// several runs is found and replaced as a whole. Texts here are UTF-8, as in the document.
//
// The story's text is the paragraphs' texts, each followed by "\r"; a tab stands as "\t" and a
// line break as "\n". Those marks are never part of a match nor of a text that is replaced.

#include <cstddef>
#include <libxml/tree.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace office::document {

// The lengths of a row of paragraphs, with the start of each and the paragraph holding a
// position found in logarithmic time, so that an edit of one paragraph costs nothing for the
// others.
class ParagraphStarts {
public:
    void Assign(const std::vector<std::size_t>& lengths);
    void Change(std::size_t index, std::ptrdiff_t by);
    std::size_t Start(std::size_t index) const;
    std::size_t Total() const { return m_total; }
    // The paragraph holding `at`; the count when `at` is at or past the end.
    std::size_t IndexAt(std::size_t at) const;

private:
    std::vector<std::size_t> m_tree; // 1-based Fenwick tree of the lengths
    std::size_t m_total = 0;
};

// Where the story's text comes from: the paragraphs below these elements (the body, or the
// copies a document keeps of one text box), paragraphs of nested text boxes left out. Each
// paragraph keeps its own text, so typing into one paragraph does not rewrite the story.
class Story {
public:
    explicit Story(std::vector<xmlNode*> roots);

    // The characters [begin, end) of the text.
    std::string TextOf(std::size_t begin, std::size_t end) const;
    // The start of the paragraph holding `at`; the end of the text for a position past it.
    std::size_t LineStart(std::size_t at) const;

    // The next occurrence of `needle` (ASCII letter case ignored unless `matchCase`) starting
    // at `from`; when `wrap`, the search goes on from the start of the story. The occurrence
    // as [begin, end).
    std::optional<std::pair<std::size_t, std::size_t>>
    Find(std::string_view needle, std::size_t from, bool wrap, bool matchCase = false) const;

    // Replaces [begin, end) by `text` (line breaks CR LF, CR or LF become line breaks) in the
    // run of the first character replaced, and gives the position after the new text. The
    // paragraphs it touched are read again afterwards; nothing outside them changes, so other
    // stories of the document stay as they were.
    std::size_t Replace(std::size_t begin, std::size_t end, std::string_view text);

    // Puts `run` (a w:r element of the document) at `at`, splitting the run there; the run
    // takes no room in the story's text.
    void InsertRun(std::size_t at, xmlNode* run);

    // The paragraphs, in order.
    const std::vector<xmlNode*>& Paragraphs() const { return m_paragraphs; }

private:
    // A piece of a paragraph's text, positions counted from the paragraph's start.
    struct Segment {
        std::size_t begin = 0;
        std::size_t end = 0;
        xmlNode* text = nullptr; // the w:t element; null for the marks
    };
    struct ParagraphText {
        std::string text;   // its characters and the closing "\r"
        std::string folded; // the same with ASCII letters in lower case
        std::vector<Segment> segments;
    };
    struct Collector;
    void Read();
    void CollectParagraphs(xmlNode* node);
    ParagraphText ReadParagraph(xmlNode* paragraph) const;
    // Reads the paragraphs first..last (indices) again.
    void Reread(std::size_t first, std::size_t last);
    // The text segment holding `at`, or else one ending there; its paragraph's index.
    const Segment* TextSegmentAt(std::size_t at, std::size_t& paragraph) const;
    // The index of the paragraph the character at `at` belongs to (the last one at the end).
    std::size_t ParagraphAt(std::size_t at) const;
    std::string WholeText() const;
    std::optional<std::size_t> FindAcrossParagraphs(std::string_view needle, std::size_t from,
                                                    bool matchCase) const;

    std::vector<xmlNode*> m_roots;
    std::vector<xmlNode*> m_paragraphs;
    std::vector<ParagraphText> m_texts;
    ParagraphStarts m_starts;
};

// The wordprocessing elements by local name, for this server's own elements.
bool IsWordElement(const xmlNode* node, std::string_view localName);
std::string NodeText(xmlNode* node);
void SetNodeText(xmlNode* node, std::string_view text);
// A w:t element holding `text`, blanks kept, in `doc`'s wordprocessing namespace of `like`.
xmlNode* NewTextElement(xmlNode* like, std::string_view localName, std::string_view text);

} // namespace office::document
