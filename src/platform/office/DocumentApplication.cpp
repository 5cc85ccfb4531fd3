// The document server's application object and its collections: Documents, a Document,
// Shapes, Options.

#include "platform/office/DocumentApplication.h"

#include "platform/Paths.h"
#include "platform/TextBytes.h"
#include "platform/office/OfficeConvert.h"
#include "platform/office/ServerObject.h"

#include <algorithm>

namespace office::document {

using platform::EOleError;
using platform::MemberTable;

namespace {

// A document a template names: .docx-family files are read as they are; binary formats go
// through the converter.
std::unique_ptr<DocumentFile> LoadTemplate(const std::filesystem::path& file) {
    return LoadTemplatePackage(file, {".docx", ".dotx", ".docm", ".dotm"}, "docx",
                               &DocumentFile::Load);
}

class ShapeObject : public OpenFileObject<ShapeObject, Application, OpenDocument> {
public:
    ShapeObject(std::shared_ptr<Application> app, std::shared_ptr<OpenDocument> doc, int index)
        : OpenFileObject(std::move(app), std::move(doc)), m_index(index) {}

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<ShapeObject> table{{"Select", {&ShapeObject::Select, nullptr}}};
        return Dispatch(table, member, kind, args);
    }

private:
    // Selecting a shape puts the selection at the start of its text, where a search runs.
    Variant Select(const DispatchArgs&) {
        if (App()->ActiveDocument() != Opened())
            throw EOleError("The shape's document is not the active document");
        App()->CurrentSelection() = {m_index, 0, 0};
        return {};
    }

    int m_index;
};

class ShapesObject : public OpenFileObject<ShapesObject, Application, OpenDocument> {
public:
    using OpenFileObject::OpenFileObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<ShapesObject> table{
            {"Count", {&ShapesObject::Count, nullptr}},
            {"Item", {&ShapesObject::Item, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant Count(const DispatchArgs&) { return static_cast<int>(Opened()->file->Shapes().size()); }
    Variant Item(const DispatchArgs& args) {
        const auto index = args.Require(0, "Index", "Item").AsInteger();
        if (index < 1 || static_cast<std::size_t>(index) > Opened()->file->Shapes().size())
            throw EOleError("The requested member of the collection does not exist");
        return Variant(std::make_shared<ShapeObject>(App(), Opened(), static_cast<int>(index)));
    }
};

class DocumentObject : public OpenFileObject<DocumentObject, Application, OpenDocument> {
public:
    using OpenFileObject::OpenFileObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<DocumentObject> table{
            {"Shapes", {&DocumentObject::GetShapes, nullptr}},
            {"Paragraphs", {&DocumentObject::GetParagraphs, nullptr}},
            {"Close", {&DocumentObject::Close, nullptr}},
            {"Activate", {&DocumentObject::Activate, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant GetShapes(const DispatchArgs& args) {
        Variant shapes(std::make_shared<ShapesObject>(App(), Opened()));
        if (const Variant* which = args.Find(0, "Index"))
            return shapes.Get("Item", {*which});
        return shapes;
    }
    Variant GetParagraphs(const DispatchArgs& args) {
        Variant paragraphs = MakeParagraphsObject(App(), Opened());
        if (const Variant* which = args.Find(0, "Index"))
            return paragraphs.Get("Item", {*which});
        return paragraphs;
    }
    // The document closes without saving: automation callers that want it kept save it first.
    Variant Close(const DispatchArgs&) {
        Opened()->closed = true;
        return {};
    }
    Variant Activate(const DispatchArgs&) { return {}; }
};

class DocumentsObject : public ServerObject<DocumentsObject, Application> {
public:
    using ServerObject::ServerObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<DocumentsObject> table{
            {"Add", {&DocumentsObject::Add, nullptr}},
            {"Count", {&DocumentsObject::Count, nullptr}},
            {"Item", {&DocumentsObject::Item, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant Add(const DispatchArgs& args) {
        return MakeDocumentObject(App(), App()->AddDocument(args.Find(0, "Template")));
    }
    Variant Count(const DispatchArgs&) { return static_cast<int>(App()->Documents().size()); }
    Variant Item(const DispatchArgs& args) {
        const auto index = args.Require(0, "Index", "Item").AsInteger();
        const auto& documents = App()->Documents();
        if (index < 1 || static_cast<std::size_t>(index) > documents.size())
            throw EOleError("The requested member of the collection does not exist");
        return MakeDocumentObject(App(), documents[static_cast<std::size_t>(index - 1)]);
    }
};

class OptionsObject : public ServerObject<OptionsObject, Application> {
public:
    using ServerObject::ServerObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<OptionsObject> table{
            {"ReplaceSelection",
             {&OptionsObject::GetReplaceSelection, &OptionsObject::PutReplaceSelection}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant GetReplaceSelection(const DispatchArgs&) { return App()->ReplaceSelection(); }
    void PutReplaceSelection(const DispatchArgs&, const Variant& value) {
        App()->ReplaceSelection() = value.AsBool();
    }
};

} // namespace

Variant MakeDocumentObject(std::shared_ptr<Application> app, std::shared_ptr<OpenDocument> doc) {
    return Variant(std::make_shared<DocumentObject>(std::move(app), std::move(doc)));
}

Application::Application(OfficeEnvironment environment)
    : ServerApplication(std::move(environment)) {
}

Application::~Application() {
    SaveForUserOnRelease("docx", [this](const SaveOpenFile& save) {
        for (const auto& doc : m_documents) {
            if (!doc->closed)
                save(doc->baseName,
                     [&](const std::filesystem::path& file) { doc->file->Save(file); });
        }
    });
}

std::shared_ptr<OpenDocument> Application::AddDocument(const Variant* templatePath) {
    auto doc = std::make_shared<OpenDocument>();
    if (templatePath && !templatePath->IsEmpty()) {
        const std::string text = templatePath->AsString();
        const auto file = platform::NativePath(text);
        if (!file || text.empty())
            throw EOleError("'" + text + "' could not be found");
        doc->file = LoadTemplate(*file);
        doc->baseName = platform::ProgramPath(file->stem());
    } else {
        doc->file = DocumentFile::Blank();
        doc->baseName = "Document" + std::to_string(m_nextDocumentNumber);
    }
    ++m_nextDocumentNumber;
    m_documents.push_back(doc);
    m_selection = {};
    return doc;
}

std::shared_ptr<OpenDocument> Application::ActiveDocument() {
    std::erase_if(m_documents, [](const auto& doc) { return doc->closed; });
    if (m_documents.empty())
        throw EOleError("This command is not available because no document is open");
    return m_documents.back();
}

Story& Application::SelectionStory() {
    return ActiveDocument()->file->StoryAt(m_selection.story);
}

Variant Application::Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) {
    static const MemberTable<Application> table{
        {"Visible", {&Application::GetVisible, &Application::PutVisible}},
        {"DisplayAlerts", {&Application::GetDisplayAlerts, &Application::PutDisplayAlerts}},
        {"Documents", {&Application::GetDocuments, nullptr}},
        {"ActiveDocument", {&Application::GetActiveDocument, nullptr}},
        {"Selection", {&Application::GetSelection, nullptr}},
        {"Options", {&Application::GetOptions, nullptr}},
        {"Application", {&Application::GetApplication, nullptr}},
        {"Quit", {&Application::Quit, nullptr}},
    };
    CheckRunning();
    return table.Invoke(*this, member, kind, args);
}

Variant Application::GetDocuments(const DispatchArgs& args) {
    Variant documents(std::make_shared<DocumentsObject>(Self()));
    if (const Variant* which = args.Find(0, "Index"))
        return documents.Get("Item", {*which});
    return documents;
}
Variant Application::GetActiveDocument(const DispatchArgs&) {
    return MakeDocumentObject(Self(), ActiveDocument());
}
Variant Application::GetSelection(const DispatchArgs&) {
    return MakeSelectionObject(Self());
}
Variant Application::GetOptions(const DispatchArgs&) {
    return Variant(std::make_shared<OptionsObject>(Self()));
}
Variant Application::GetApplication(const DispatchArgs&) {
    return Variant(Self());
}
// Quitting discards the open documents: callers that keep a document save it first.
Variant Application::Quit(const DispatchArgs&) {
    for (const auto& doc : m_documents)
        doc->closed = true;
    m_documents.clear();
    MarkQuit();
    return {};
}

} // namespace office::document

namespace office {

void RegisterDocumentServers(platform::ServerRegistry& registry,
                             const OfficeEnvironment& environment) {
    for (const char* progId : {"word.Application", "kwps.Application"}) {
        registry.Register(
            progId, [environment] { return std::make_shared<document::Application>(environment); });
    }
}

} // namespace office
