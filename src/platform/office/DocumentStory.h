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

// Where the story's text comes from: the paragraphs below these elements (the body, or the
// copies a document keeps of one text box), paragraphs of nested text boxes left out.
class Story {
public:
    explicit Story(std::vector<xmlNode*> roots);

    const std::string& Text() const { return m_text; }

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
    struct Segment {
        std::size_t begin = 0;
        std::size_t end = 0;
        xmlNode* text = nullptr;      // the w:t element; null for the marks
        xmlNode* paragraph = nullptr; // for the paragraph's end mark
        std::size_t paragraphIndex = 0;
    };
    struct Collector;
    void Read();
    void CollectParagraphs(xmlNode* node);
    // Reads the paragraphs first..last (indices) again and splices them into the text.
    void Reread(std::size_t first, std::size_t last);
    const Segment* TextSegmentAt(std::size_t at) const;
    // The index of the paragraph the character at `at` belongs to (the last one at the end).
    std::size_t ParagraphAt(std::size_t at) const;

    std::vector<xmlNode*> m_roots;
    std::vector<xmlNode*> m_paragraphs;
    std::vector<Segment> m_segments;
    // The index of each paragraph's first segment.
    std::vector<std::size_t> m_firstSegment;
    std::string m_text;
    // The text with ASCII letters in lower case (same positions), made at the first search
    // that ignores letter case.
    mutable std::optional<std::string> m_foldedText;
};

// The wordprocessing elements by local name, for this server's own elements.
bool IsWordElement(const xmlNode* node, std::string_view localName);
std::string NodeText(xmlNode* node);
void SetNodeText(xmlNode* node, std::string_view text);
// A w:t element holding `text`, blanks kept, in `doc`'s wordprocessing namespace of `like`.
xmlNode* NewTextElement(xmlNode* like, std::string_view localName, std::string_view text);

} // namespace office::document
