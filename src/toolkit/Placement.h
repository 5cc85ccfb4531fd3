#pragma once

// Building a window's controls in code, as a form resource would: each control is owned by the
// form, placed on its parent at design units and named as the window's code knows it. Placed
// while the form is loading, a control loads with it, so that the properties set after placing
// it (a label's AutoSize, caption and font) all stand before it settles in TForm::DoCreate.

#include "toolkit/Control.h"

#include <string>

namespace toolkit {

template <class Control>
Control* Place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top,
               int width, int height) {
    auto* control = new Control(owner);
    control->SetName(name);
    if (owner != nullptr && owner->Loading()) {
        control->BeginLoading();
    }
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

} // namespace toolkit
