#include "platform/Automation.h"

#include "platform/TextBytes.h"

namespace platform {

std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

std::string UnknownMemberMessage(std::string_view member) {
    return "Method '" + std::string(member) + "' not supported by automation object";
}

const Variant* DispatchArgs::Find(std::size_t index, std::string_view name) const {
    if (index < positional.size()) {
        return &positional[index];
    }
    for (const NamedArg& arg : named) {
        if (EqualsNoCase(arg.name, name)) {
            return &arg.value;
        }
    }
    return nullptr;
}

const Variant& DispatchArgs::Require(std::size_t index, std::string_view name,
                                     std::string_view member) const {
    if (const Variant* found = Find(index, name)) {
        return *found;
    }
    throw EOleError("Member '" + std::string(member) + "' needs the argument '" +
                    std::string(name) + "'");
}

void ServerRegistry::Register(std::string_view progId, ServerFactory factory) {
    m_factories[FoldName(progId)] = std::move(factory);
}

void ServerRegistry::Unregister(std::string_view progId) {
    m_factories.erase(FoldName(progId));
    m_running.erase(FoldName(progId));
}

std::shared_ptr<IDispatch> ServerRegistry::ActiveObject(std::string_view progId) const {
    const auto found = m_running.find(FoldName(progId));
    return found == m_running.end() ? nullptr : found->second.lock();
}

std::shared_ptr<IDispatch> ServerRegistry::CreateObject(std::string_view progId) {
    const std::string key = FoldName(progId);
    const auto found = m_factories.find(key);
    if (found == m_factories.end()) {
        throw EOleError("Invalid class string");
    }
    std::shared_ptr<IDispatch> object = found->second();
    if (!object) {
        throw EOleError("Server execution failed");
    }
    m_running[key] = object;
    return object;
}

ServerRegistry& OfficeRegistry() {
    static ServerRegistry registry;
    return registry;
}

OfficeConnection ConnectOfficeServer(std::string_view firstProgId, std::string_view secondProgId) {
    ServerRegistry& registry = OfficeRegistry();
    for (const std::string_view progId : {firstProgId, secondProgId}) {
        if (auto running = registry.ActiveObject(progId)) {
            return {Variant(std::move(running)), false};
        }
        try {
            return {Variant(registry.CreateObject(progId)), true};
        } catch (const Exception&) {
            // A server that cannot start is one failed attempt of four, not an error.
        }
    }
    return {};
}

} // namespace platform
