#pragma once

// Building a window's components in code, as a form resource would: each component is owned by
// the form and named as the window's code knows it; controls are placed on their parent at
// design units, menu items added to their menu. Made while the form is loading, a component
// loads with it, so that the properties set after making it (a label's AutoSize, caption and
// font) all stand before it settles in TForm::DoCreate.

#include "toolkit/Control.h"
#include "toolkit/Menus.h"

#include <memory>
#include <string>

namespace toolkit {

// A name the owner cannot take (EComponentError) leaves nothing behind.
template <class Component> Component* Make(TComponent* owner, const std::string& name) {
    auto component = std::make_unique<Component>(owner);
    component->SetName(name);
    if (owner != nullptr && owner->Loading()) {
        component->BeginLoading();
    }
    return component.release();
}

template <class Control>
Control* Place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top,
               int width, int height) {
    auto* control = Make<Control>(owner, name);
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

// A menu item with its caption, at the end of `menu`.
inline TMenuItem* AddMenuItem(TComponent* owner, TMenuItem* menu, const std::string& name,
                              const std::string& caption) {
    auto* item = Make<TMenuItem>(owner, name);
    item->SetCaption(caption);
    menu->Add(item);
    return item;
}

} // namespace toolkit
