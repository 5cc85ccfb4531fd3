#pragma once

// The component model: an owner frees the components it owns, components are found by name.

#include "platform/Errors.h"
#include "toolkit/ListIndex.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A component that cannot take the name asked for.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

namespace toolkit {

// Empty, or ASCII letters, digits and underscores not starting with a digit.
bool IsValidComponentName(std::string_view name);

} // namespace toolkit

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    // Registers the component with its owner (may be null), which then frees it.
    explicit TComponent(TComponent* owner);
    // Frees every component it owns (last created first) and leaves its owner's list.
    ~TComponent() override;

    TComponent* Owner() const { return m_owner; }
    const std::string& Name() const { return m_name; }
    // Raises EComponentError, keeping the old name, when the name is not a valid component
    // name or the owner already owns another component of that name (compared as FindComponent
    // compares; the empty name is never taken). A form still building itself gets "<name>_<n>"
    // instead of the error, as a form read from its resource does.
    void SetName(const std::string& name);
    long Tag() const { return m_tag; }
    void SetTag(long tag) { m_tag = tag; }

    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    TComponent* Components(int index) const { return m_components.at(toolkit::Position(index)); }
    // The owned component of that name (case-insensitive, as the framework compares names),
    // or null. Only direct children of the owner are searched.
    TComponent* FindComponent(const std::string& name) const;

    // Moves an owned component to another owner (or to none).
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // Frees the component later, from the message loop, once the handler that asked has ended.
    void Release();

    // A window builds its controls as a form resource is read: while it does, they are loading,
    // and what one property makes of another (a label's size from its caption and font) waits
    // until every property stands. EndLoading then lets the component settle (Loaded).
    bool Loading() const { return m_loading; }
    void BeginLoading() { m_loading = true; }
    void EndLoading();

protected:
    virtual void Loaded() {}
    // Whether a name the owner already has becomes "<name>_<n>" instead of an error: a form
    // that is still reading its own resource.
    virtual bool TakesNumberedName() const { return false; }
    // A flag that turns false when the component is freed, for work that may outlive it.
    std::shared_ptr<const bool> AliveToken();

private:
    bool NameTakenByOther(const std::string& name, const TComponent* asking) const;

    TComponent* m_owner = nullptr;
    std::string m_name;
    long m_tag = 0;
    bool m_loading = false;
    std::vector<TComponent*> m_components;
    // Shared with deferred work (Release) that must not touch the component once it is gone.
    std::shared_ptr<bool> m_alive;
};
