#include "toolkit/Mouse.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"

#include <vector>

namespace {

// The control's client area (a control's whole area, a form's less its frame) holds the point.
bool Covers(const TControl& control, TPoint point) {
    const TPoint origin = control.ClientToScreen({0, 0});
    return point.X >= origin.X && point.Y >= origin.Y &&
           point.X < origin.X + control.ClientWidth() &&
           point.Y < origin.Y + control.ClientHeight();
}

TWinControl* Innermost(TWinControl& holder, TPoint point) {
    for (int i = holder.ControlCount() - 1; i >= 0; --i) {
        auto* child = dynamic_cast<TWinControl*>(holder.Controls(i));
        if (child != nullptr && child->Visible() && child->Enabled() && Covers(*child, point)) {
            return Innermost(*child, point);
        }
    }
    return &holder;
}

} // namespace

TPoint TMouse::CursorPos() const {
    if (toolkit::PeerFactory* peers = Application->PeerFactory()) {
        if (auto position = peers->CursorPos()) {
            return *position;
        }
    }
    return m_position;
}

void TMouse::SetCursorPos(TPoint point) {
    m_position = point;
    if (toolkit::PeerFactory* peers = Application->PeerFactory()) {
        peers->SetCursorPos(point);
    }
}

TMouse* Mouse() {
    return Application->Mouse();
}

TWinControl* FindVCLWindow(TPoint point) {
    const TScreen& screen = *Screen();
    std::vector<TForm*> forms(screen.FormList().rbegin(), screen.FormList().rend());
    if (TForm* active = screen.ActiveForm()) {
        std::erase(forms, active);
        forms.insert(forms.begin(), active);
    }
    const auto takes = [point](const TForm& form) {
        return form.Showing() && form.Enabled() && Covers(form, point);
    };
    for (TForm* form : forms) {
        if (!takes(*form)) {
            continue;
        }
        // The children of an MDI frame lie on its client area.
        for (TForm* child : forms) {
            if (child->MDIFrame() == form && takes(*child)) {
                return Innermost(*child, point);
            }
        }
        return Innermost(*form, point);
    }
    return nullptr;
}
