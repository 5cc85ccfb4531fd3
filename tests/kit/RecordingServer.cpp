#include "kit/RecordingServer.h"

#include <utility>

namespace kit {
namespace {

using platform::DispatchArgs;
using platform::InvokeKind;
using platform::Variant;

constexpr const char* kProgIds[] = {"word.Application", "kwps.Application", "Excel.Application",
                                    "Ket.Application"};

std::string Describe(const Variant& value) {
    if (value.IsObject())
        return "<object>";
    return value.AsString();
}

class RecordingDispatch : public platform::IDispatch {
public:
    RecordingDispatch(std::shared_ptr<platform::IDispatch> inner, std::shared_ptr<CallLog> log,
                      std::string path)
        : m_inner(std::move(inner)), m_log(std::move(log)), m_path(std::move(path)) {}

    const std::shared_ptr<platform::IDispatch>& Inner() const { return m_inner; }

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        if (m_log->lines.size() >= m_log->limit)
            throw platform::EOleError("The test's limit of automation calls was reached");
        const bool put = kind == InvokeKind::Put;
        const std::size_t indexCount = put ? args.positional.size() - 1 : args.positional.size();
        std::string path =
            m_path.empty() ? std::string(member) : m_path + "." + std::string(member);
        std::string arguments;
        for (std::size_t i = 0; i < indexCount; ++i)
            arguments += (arguments.empty() ? "" : ", ") + Describe(args.positional[i]);
        for (const platform::NamedArg& named : args.named)
            arguments +=
                (arguments.empty() ? "" : ", ") + named.name + ":=" + Describe(named.value);
        if (!arguments.empty())
            path += "(" + arguments + ")";
        const std::string line = put ? path + " := " + Describe(args.positional.back()) : path;
        m_log->lines.push_back(line);
        if (!m_inner)
            return {};
        Variant result = m_inner->Invoke(member, kind, Unwrapped(args));
        if (result.IsObject())
            return Variant(std::make_shared<RecordingDispatch>(result.AsObject(), m_log, path));
        return result;
    }

private:
    // The inner server is given its own objects, not the recording ones.
    static DispatchArgs Unwrapped(const DispatchArgs& args) {
        DispatchArgs plain = args;
        const auto unwrap = [](Variant& value) {
            if (!value.IsObject())
                return;
            if (const auto* recording = dynamic_cast<RecordingDispatch*>(value.AsObject().get()))
                value = Variant(recording->Inner());
        };
        for (Variant& value : plain.positional)
            unwrap(value);
        for (platform::NamedArg& named : plain.named)
            unwrap(named.value);
        return plain;
    }

    std::shared_ptr<platform::IDispatch> m_inner;
    std::shared_ptr<CallLog> m_log;
    std::string m_path;
};

} // namespace

std::vector<std::string> CallLog::Starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.starts_with(prefix))
            found.push_back(line);
    }
    return found;
}

std::vector<std::string> CallLog::Calls() const {
    std::vector<std::string> calls;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 == lines.size() || !lines[i + 1].starts_with(lines[i] + "."))
            calls.push_back(lines[i]);
    }
    return calls;
}

std::shared_ptr<platform::IDispatch> RecordingObject(std::shared_ptr<platform::IDispatch> inner,
                                                     std::shared_ptr<CallLog> log) {
    return std::make_shared<RecordingDispatch>(std::move(inner), std::move(log), "");
}

RecordingServersScope::RecordingServersScope(std::shared_ptr<CallLog> log)
    : m_inner(std::exchange(platform::OfficeRegistry(), {})) {
    for (const char* progId : kProgIds) {
        platform::OfficeRegistry().Register(progId, [this, progId, log] {
            log->lines.push_back(std::string("create ") + progId);
            return RecordingObject(m_inner.CreateObject(progId), log);
        });
    }
}

RecordingServersScope::~RecordingServersScope() {
    platform::OfficeRegistry() = std::move(m_inner);
}

} // namespace kit
