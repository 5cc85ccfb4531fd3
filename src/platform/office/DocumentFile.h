#pragma once

// A word-processing document (.docx) held in memory: its package, the main document part as
// an editable tree, and the stories a search runs over.

#include "platform/office/DocumentStory.h"
#include "platform/office/Package.h"
#include "platform/office/XmlTree.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace office::document {

class DocumentFile {
public:
    // A document based on a .docx-family file (only read); EOleError when it is none.
    static std::unique_ptr<DocumentFile> Load(const std::filesystem::path& file);
    // A new blank document of one empty paragraph.
    static std::unique_ptr<DocumentFile> Blank();

    // The main text: body paragraphs and tables, text boxes left out.
    Story& MainStory() { return StoryAt(0); }
    // The floating shapes in document order, each as the text-box contents it holds: a text
    // box a document keeps twice (a drawing and its fallback copy) is one shape of two roots.
    const std::vector<std::vector<xmlNode*>>& Shapes();
    // Story 0 is the main text, story j the text of shape j; EOleError for a shape that does
    // not exist. Stories and shapes are read once and kept: a search runs many times over the
    // same text, and Story::Replace keeps its own story up to date without touching others.
    Story& StoryAt(int index);
    // Code that adds, moves or removes elements of the document other than through
    // Story::Replace calls this, so that stories and shapes are read again when next needed.
    void StructureChanged();

    // Puts a picture of `png` shown at width × height pixels into story `story` at `at`.
    void InsertPicture(int story, std::size_t at, const std::string& png, int width, int height);

    // Writes the document to `file` (a claimed output file); EOleError on failure.
    void Save(const std::filesystem::path& file);

private:
    DocumentFile(Package package, std::string mainPart);
    xmlNode* Body() const;
    xmlNode* NewPictureRun(const std::string& png, int width, int height);

    Package m_package;
    std::string m_mainPart;
    XmlTree m_main;
    int m_pictures = 0;
    std::optional<std::vector<std::vector<xmlNode*>>> m_shapes;
    std::map<int, Story> m_stories;
};

} // namespace office::document
