#pragma once

// A word-processing document (.docx) held in memory: its package, the main document part as
// an editable tree, and the stories a search runs over.

#include "platform/office/DocumentStory.h"
#include "platform/office/Package.h"
#include "platform/office/XmlTree.h"

#include <filesystem>
#include <memory>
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
    Story MainStory() const;
    // The floating shapes in document order, each as the text-box contents it holds: a text
    // box a document keeps twice (a drawing and its fallback copy) is one shape of two roots.
    std::vector<std::vector<xmlNode*>> Shapes() const;

    // A run holding a picture of `png` shown at width × height pixels, for InsertRun.
    xmlNode* NewPictureRun(const std::string& png, int width, int height);

    // Writes the document to `file` (a claimed output file); EOleError on failure.
    void Save(const std::filesystem::path& file);

private:
    DocumentFile(Package package, std::string mainPart);
    xmlNode* Body() const;

    Package m_package;
    std::string m_mainPart;
    XmlTree m_main;
    int m_pictures = 0;
};

} // namespace office::document
