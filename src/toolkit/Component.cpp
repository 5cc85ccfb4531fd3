#include "toolkit/Component.h"

#include "toolkit/Application.h"
#include "toolkit/TextCase.h"

#include <algorithm>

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
