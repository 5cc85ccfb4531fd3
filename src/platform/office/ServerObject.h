#pragma once

// The bases of the objects an office server hands out. Each object holds its server's
// application, so the server lives as long as anything obtained from it; a call on an object
// whose server quit, or whose document or workbook was closed, fails as disconnected.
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

#include <memory>
#include <string_view>
#include <utility>

namespace office {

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
