#include "platform/Automation.h"

#include "platform/TextBytes.h"

namespace platform {

namespace {

constexpr char FoldChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        c = FoldChar(c);
    }
    return folded;
}

std::size_t FoldedNameHash::operator()(std::string_view name) const noexcept {
    // FNV-1a over the folded bytes.
    std::size_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(FoldChar(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool FoldedNameEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldChar(a[i]) != FoldChar(b[i]))
            return false;
    }
    return true;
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
