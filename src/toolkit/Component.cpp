#include "toolkit/Component.h"

#include "platform/TextBytes.h"
#include "toolkit/Application.h"
#include "toolkit/TextCase.h"

#include <algorithm>

namespace toolkit {

bool IsValidComponentName(std::string_view name) {
    if (name.empty()) {
        return true;
    }
    if (!platform::IsAsciiLetter(name[0]) && name[0] != '_') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return platform::IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
    });
}

} // namespace toolkit

TComponent::TComponent(TComponent* owner) {
    if (owner != nullptr) {
        owner->InsertComponent(this);
    }
}

TComponent::~TComponent() {
    if (m_alive) {
        *m_alive = false;
    }
    while (!m_components.empty()) {
        delete m_components.back(); // leaves m_components in its destructor
    }
    if (m_owner != nullptr) {
        m_owner->RemoveComponent(this);
    }
}

void TComponent::SetName(const std::string& name) {
    if (!toolkit::IsValidComponentName(name)) {
        throw EComponentError("'" + name + "' is not a valid component name");
    }
    if (m_owner == nullptr || !m_owner->NameTakenByOther(name, this)) {
        m_name = name;
        return;
    }
    // A window reading its own resource while its owner already owns one of that name (a
    // second main window, say) takes the first free "<name>_<n>", as the resource reader does.
    if (TakesNumberedName()) {
        for (int n = 1;; ++n) {
            std::string numbered = name + "_" + std::to_string(n);
            if (!m_owner->NameTakenByOther(numbered, this)) {
                m_name = std::move(numbered);
                return;
            }
        }
    }
    throw EComponentError("A component named " + name + " already exists");
}

bool TComponent::NameTakenByOther(const std::string& name, const TComponent* asking) const {
    const TComponent* same = FindComponent(name);
    return same != nullptr && same != asking;
}

void TComponent::EndLoading() {
    if (m_loading) {
        m_loading = false;
        Loaded();
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (TComponent* component : m_components) {
        if (toolkit::SameText(component->Name(), name)) {
            return component;
        }
    }
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (component->m_owner != nullptr) {
        component->m_owner->RemoveComponent(component);
    }
    m_components.push_back(component);
    component->m_owner = this;
}

void TComponent::RemoveComponent(TComponent* component) {
    auto found = std::find(m_components.begin(), m_components.end(), component);
    if (found != m_components.end()) {
        m_components.erase(found);
        component->m_owner = nullptr;
    }
}

std::shared_ptr<const bool> TComponent::AliveToken() {
    if (!m_alive) {
        m_alive = std::make_shared<bool>(true);
    }
    return m_alive;
}

void TComponent::Release() {
    Application->Post([this, alive = AliveToken()] {
        if (*alive) {
            delete this;
        }
    });
}
