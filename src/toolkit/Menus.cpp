#include "toolkit/Menus.h"

#include "toolkit/Application.h"
#include "toolkit/Control.h"

#include <algorithm>

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
}

TMenuItem::~TMenuItem() {
    while (!m_items.empty()) {
        delete m_items.back(); // leaves m_items in its destructor
    }
    if (m_parent != nullptr) {
        m_parent->Remove(this);
    }
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto found = std::find(m_items.begin(), m_items.end(), item);
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item->m_parent != nullptr) {
        item->m_parent->Remove(item);
    }
    m_items.insert(m_items.begin() + std::clamp(index, 0, Count()), item);
    item->m_parent = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    const int index = IndexOf(item);
    if (index >= 0) {
        m_items.erase(m_items.begin() + index);
        item->m_parent = nullptr;
    }
}

void TMenuItem::Delete(int index) {
    delete m_items.at(toolkit::Position(index));
}

void TMenuItem::Clear() {
    while (!m_items.empty()) {
        delete m_items.back();
    }
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
    for (TMenuItem* item : m_items) {
        if (item->Caption() == caption) {
            return item;
        }
        if (TMenuItem* found = item->Find(caption)) {
            return found;
        }
    }
    return nullptr;
}

void TMenuItem::Click() {
    toolkit::Fire(OnClick, this);
}

bool TMenuItem::UserClick() {
    for (const TMenuItem* item = this; item->m_parent != nullptr; item = item->m_parent) {
        if (!item->m_visible || !item->m_enabled) {
            return false;
        }
    }
    Application->RunCommand([this] { Click(); });
    return true;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), m_root(nullptr) {
}

void TPopupMenu::PopupAt(const TControl& control, TPoint clientPoint) {
    const TPoint screen = control.ClientToScreen(clientPoint);
    Popup(screen.X, screen.Y);
}

void TPopupMenu::Popup(int x, int y) {
    m_poppedUp = true;
    m_popupPoint = {x, y};
    toolkit::Fire(OnPopup, this);
    if (toolkit::PeerFactory* factory = Application->PeerFactory()) {
        const toolkit::ModalScope menu(Application->Commands());
        factory->Popup(*this, x, y);
    }
}
