#pragma once

// The document server's application object ("word.Application", "kwps.Application"): open
// documents, the one selection with its find settings, and the options typing follows.

#include "platform/Automation.h"
#include "platform/office/DocumentFile.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/ServerObject.h"

#include <memory>
#include <string>
#include <vector>

namespace office::document {

using platform::DispatchArgs;
using platform::InvokeKind;
using platform::Variant;

struct OpenDocument {
    std::unique_ptr<DocumentFile> file;
    std::string baseName; // the output file's name before its time stamp
    bool closed = false;
};

// Where the selection is: a story of the active document (0 the main text, j the text of
// shape j) and the selected characters [start, end) of that story's text.
struct Selection {
    int story = 0;
    std::size_t start = 0;
    std::size_t end = 0;
};

struct FindSettings {
    std::string text; // UTF-8
    bool forward = true;
    int wrap = 0;
    bool matchCase = false;
};

class Application : public ServerApplication<Application> {
public:
    explicit Application(OfficeEnvironment environment);
    ~Application() override;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override;

    std::shared_ptr<OpenDocument> AddDocument(const Variant* templatePath);
    std::shared_ptr<OpenDocument> ActiveDocument();
    const std::vector<std::shared_ptr<OpenDocument>>& Documents() const { return m_documents; }

    // The story the selection is in.
    Story& SelectionStory();
    Selection& CurrentSelection() { return m_selection; }
    FindSettings& Find() { return m_find; }
    bool& ReplaceSelection() { return m_replaceSelection; }

private:
    Variant GetDocuments(const DispatchArgs&);
    Variant GetActiveDocument(const DispatchArgs&);
    Variant GetSelection(const DispatchArgs&);
    Variant GetOptions(const DispatchArgs&);
    Variant GetApplication(const DispatchArgs&);
    Variant Quit(const DispatchArgs&);

    std::vector<std::shared_ptr<OpenDocument>> m_documents;
    Selection m_selection;
    FindSettings m_find;
    bool m_replaceSelection = true;
    int m_nextDocumentNumber = 1;
};

Variant MakeDocumentObject(std::shared_ptr<Application> app, std::shared_ptr<OpenDocument> doc);
Variant MakeSelectionObject(std::shared_ptr<Application> app);
Variant MakeParagraphsObject(std::shared_ptr<Application> app, std::shared_ptr<OpenDocument> doc);

} // namespace office::document
