#pragma once

// Office automation, late-bound: automation objects answer members by name (letter case does
// not matter) with positional and named arguments; a registry of our own names the servers by
// ProgID ("Excel.Application"); ConnectOfficeServer finds a server the way the windows ask for
// one. A server is an IDispatch; the objects it hands out (workbooks, ranges, fonts ...) are too.
//
// A server implements its objects as small classes with a static MemberTable:
//
//     class FontObject : public platform::IDispatch {
//     public:
//         platform::Variant Invoke(std::string_view member, platform::InvokeKind kind,
//                                  const platform::DispatchArgs& args) override {
//             static const platform::MemberTable<FontObject> table{
//                 {"Bold", {&FontObject::GetBold, &FontObject::PutBold}},
//                 {"Size", {&FontObject::GetSize, &FontObject::PutSize}}};
//             return table.Invoke(*this, member, kind, args);
//         }
//     ...

#include "platform/Errors.h"
#include "platform/Variant.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// An automation call that failed: an unknown member, a wrong argument, or the server's own
// refusal. The message is what the default error box shows.
class EOleError : public Exception {
public:
    using Exception::Exception;
};

// A property read or method call (automation callers do not tell them apart), or a property
// assignment.
enum class InvokeKind { Call, Put };

struct DispatchArgs {
    std::vector<Variant> positional;
    std::vector<NamedArg> named;

    // Argument `index` (0-based) when given, else the named argument `name` when given (name
    // compared without letter case), else null. A member takes each argument either way.
    const Variant* Find(std::size_t index, std::string_view name) const;
    // As Find, but a missing argument raises EOleError naming the member.
    const Variant& Require(std::size_t index, std::string_view name, std::string_view member) const;
};

class IDispatch : public std::enable_shared_from_this<IDispatch> {
public:
    virtual ~IDispatch() = default;
    // For Put the value assigned is the last positional argument, after any index arguments.
    virtual Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) = 0;
};

// The framework's text for a member an object does not have.
std::string UnknownMemberMessage(std::string_view member);

// Lower-case ASCII form of a member or ProgID name, the key names are compared by.
std::string FoldName(std::string_view name);

// Hashing and comparing names without regard to ASCII letter case, so that a member is found
// by the name as called without building a folded copy.
struct FoldedNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept;
};
struct FoldedNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// The members of one object class by name. A member with only a getter refuses assignment; a
// member with only a putter refuses reading.
template <class T> class MemberTable {
public:
    using Getter = Variant (T::*)(const DispatchArgs&);
    using Putter = void (T::*)(const DispatchArgs&, const Variant&);
    struct Entry {
        Getter get = nullptr;
        Putter put = nullptr;
    };

    MemberTable(std::initializer_list<std::pair<std::string_view, Entry>> entries) {
        for (const auto& [name, entry] : entries) {
            m_entries.emplace(std::string(name), entry);
        }
    }

    Variant Invoke(T& self, std::string_view member, InvokeKind kind,
                   const DispatchArgs& args) const {
        const auto found = m_entries.find(member);
        if (found == m_entries.end()) {
            throw EOleError(UnknownMemberMessage(member));
        }
        const Entry& entry = found->second;
        if (kind == InvokeKind::Call) {
            if (entry.get == nullptr) {
                throw EOleError(UnknownMemberMessage(member));
            }
            return (self.*entry.get)(args);
        }
        if (entry.put == nullptr || args.positional.empty()) {
            throw EOleError(UnknownMemberMessage(member));
        }
        DispatchArgs index{{args.positional.begin(), args.positional.end() - 1}, args.named};
        (self.*entry.put)(index, args.positional.back());
        return {};
    }

private:
    std::unordered_map<std::string, Entry, FoldedNameHash, FoldedNameEqual> m_entries;
};

// Makes a new instance of a server (a new office application). Throwing fails the attempt.
using ServerFactory = std::function<std::shared_ptr<IDispatch>()>;

// The servers the program knows by ProgID (compared without letter case), and the instances
// that are running. A running instance is one that somebody still holds: the registry keeps
// no server alive by itself.
class ServerRegistry {
public:
    void Register(std::string_view progId, ServerFactory factory);
    void Unregister(std::string_view progId);

    // The running instance of progId, else null.
    std::shared_ptr<IDispatch> ActiveObject(std::string_view progId) const;
    // A new instance of progId, recorded as its running instance; EOleError when progId is
    // not registered or the factory fails.
    std::shared_ptr<IDispatch> CreateObject(std::string_view progId);

private:
    std::map<std::string, ServerFactory> m_factories;
    mutable std::map<std::string, std::weak_ptr<IDispatch>> m_running;
};

// The process's registry. Program start registers the office servers in it; a test swaps in
// its own (`auto saved = std::exchange(OfficeRegistry(), ServerRegistry{});`).
ServerRegistry& OfficeRegistry();

// What ConnectOfficeServer found: the server object, and whether this call started it (a
// caller that started a server is the one that may tell it to quit).
struct OfficeConnection {
    Variant server;
    bool started = false;
    explicit operator bool() const { return server.IsObject(); }
};

// The server for two ProgIDs in order of preference: the running instance of the first, a new
// instance of the first, the running instance of the second, a new instance of the second. The
// first attempt that succeeds gives the object; an empty connection when all four fail.
OfficeConnection ConnectOfficeServer(std::string_view firstProgId, std::string_view secondProgId);

} // namespace platform
