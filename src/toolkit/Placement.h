#pragma once

// Building a window's controls in code, as a form resource would: each control is owned by the
// form, placed on its parent at design units and named as the window's code knows it.

#include "toolkit/Control.h"

#include <string>

namespace toolkit {

template <class Control>
Control* Place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top,
               int width, int height) {
    auto* control = new Control(owner);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

} // namespace toolkit
