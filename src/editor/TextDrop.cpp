// Text dropped from another program on the bottom panel goes into the input under the mouse
// pointer: the wizard's path box thus takes a file dragged from a file manager (the drop target
// gives a dropped file as its path).

#include "editor/UnitA.h"

namespace {

bool IsOn(const TControl& control, const TWinControl& holder) {
    for (const TWinControl* parent = control.Parent(); parent != nullptr;
         parent = parent->Parent()) {
        if (parent == &holder) {
            return true;
        }
    }
    return false;
}

} // namespace

void TFormA::MOleDragDrop1TextDrop(TObject*, const std::string& aText) {
    TWinControl* target = FindVCLWindow(Mouse()->CursorPos());
    // Only what lies on the panel that took the drop: a pointer position the desktop reports
    // late must not fill a field of the canvas.
    if (target == nullptr || !IsOn(*target, *Panel3)) {
        return;
    }
    // Only inputs take text: a button or the panel itself would show it as its caption.
    if (dynamic_cast<TCustomEdit*>(target) != nullptr ||
        dynamic_cast<TComboBox*>(target) != nullptr) {
        target->SetText(aText);
    }
}
