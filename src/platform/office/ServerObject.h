#pragma once

// The bases of an office server's application and of the objects it hands out. Each object
// holds its server's application, so the server lives as long as anything obtained from it; a
// call on an object whose server quit, or whose document or workbook was closed, fails as
// disconnected.
//
//     class ShapesObject : public OpenFileObject<ShapesObject, Application, OpenDocument> {
//     public:
//         using OpenFileObject::OpenFileObject;
//         Variant Invoke(std::string_view member, InvokeKind kind,
//                        const DispatchArgs& args) override {
//             static const MemberTable<ShapesObject> table{...};
//             return Dispatch(table, member, kind, args);
//         }
//     ...

#include "platform/Automation.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/OutputFiles.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace office {

// A server's application: the Visible and DisplayAlerts properties, the state after Quit and
// the program's environment, the same for every server.
template <class Derived> class ServerApplication : public platform::IDispatch {
public:
    explicit ServerApplication(OfficeEnvironment environment)
        : m_environment(std::move(environment)) {}
    ServerApplication(const ServerApplication&) = delete;
    ServerApplication& operator=(const ServerApplication&) = delete;

    void CheckRunning() const {
        if (m_quit)
            Disconnected();
    }
    std::shared_ptr<Derived> Self() {
        return std::static_pointer_cast<Derived>(shared_from_this());
    }
    const OfficeEnvironment& Environment() const { return m_environment; }

protected:
    platform::Variant GetVisible(const platform::DispatchArgs&) { return m_visible; }
    void PutVisible(const platform::DispatchArgs&, const platform::Variant& value) {
        m_visible = value.AsBool();
    }
    platform::Variant GetDisplayAlerts(const platform::DispatchArgs&) { return m_displayAlerts; }
    void PutDisplayAlerts(const platform::DispatchArgs&, const platform::Variant& value) {
        m_displayAlerts = value.AsBool();
    }
    void MarkQuit() { m_quit = true; }
    // Hands one open file to the user: its base name and how to write it.
    using SaveOpenFile = std::function<void(
        std::string_view baseName, const std::function<void(const std::filesystem::path&)>& write)>;
    // For the application's destructor: a released server that is visible and was not told to
    // quit saves each open file that `forEachOpenFile` hands over under the output folder and
    // shows it. Releasing cannot report anything; what could not be written stays unsaved, as
    // in an office program the user closes without saving.
    void
    SaveForUserOnRelease(std::string_view extension,
                         const std::function<void(const SaveOpenFile&)>& forEachOpenFile) noexcept {
        try {
            const std::optional<std::string> folder = OutputFolderForUser();
            if (!folder)
                return;
            forEachOpenFile([&](std::string_view baseName,
                                const std::function<void(const std::filesystem::path&)>& write) {
                SaveAndShowOutputFile(*folder, baseName, extension, write, OutputNotShown());
            });
        } catch (const std::exception&) {
        }
    }
    // Where a released server leaves its open files to the user: only a visible server that
    // was not told to quit does, and only when the program gave it an output folder.
    std::optional<std::string> OutputFolderForUser() const {
        if (!m_visible || m_quit || !m_environment.outputFolder)
            return std::nullopt;
        return m_environment.outputFolder();
    }
    const OutputNotShownNotice& OutputNotShown() const { return m_environment.outputNotShown; }

private:
    OfficeEnvironment m_environment;
    bool m_visible = false;
    bool m_displayAlerts = true;
    bool m_quit = false;
};

// An object of a server's application: it answers while the application runs.
template <class Self, class Application> class ServerObject : public platform::IDispatch {
public:
    explicit ServerObject(std::shared_ptr<Application> app) : m_app(std::move(app)) {}

protected:
    platform::Variant Dispatch(const platform::MemberTable<Self>& table, std::string_view member,
                               platform::InvokeKind kind, const platform::DispatchArgs& args) {
        m_app->CheckRunning();
        return table.Invoke(static_cast<Self&>(*this), member, kind, args);
    }

    const std::shared_ptr<Application>& App() const { return m_app; }

private:
    std::shared_ptr<Application> m_app;
};

// An object of one open document or workbook (OpenedFile, with its `closed` flag): it answers
// while the application runs and the file is open.
template <class Self, class Application, class OpenedFile>
class OpenFileObject : public ServerObject<Self, Application> {
public:
    OpenFileObject(std::shared_ptr<Application> app, std::shared_ptr<OpenedFile> opened)
        : ServerObject<Self, Application>(std::move(app)), m_opened(std::move(opened)) {}

protected:
    platform::Variant Dispatch(const platform::MemberTable<Self>& table, std::string_view member,
                               platform::InvokeKind kind, const platform::DispatchArgs& args) {
        this->App()->CheckRunning();
        if (m_opened->closed)
            Disconnected();
        return table.Invoke(static_cast<Self&>(*this), member, kind, args);
    }

    const std::shared_ptr<OpenedFile>& Opened() const { return m_opened; }

private:
    std::shared_ptr<OpenedFile> m_opened;
};

} // namespace office
