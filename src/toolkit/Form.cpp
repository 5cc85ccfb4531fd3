#include "toolkit/Form.h"

#include "toolkit/Application.h"
#include "toolkit/StdCtrls.h"

#include <algorithm>
#include <utility>

using toolkit::Property;

// ---------------------------------------------------------------------------------------------
// TScrollingWinControl

int TScrollingWinControl::VertScrollRange() const {
    int range = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* control = Controls(i);
        if (control->Visible() && control->Align() == alNone) {
            range = std::max(range, control->Top() + control->Height() + m_vertScrollPos);
        }
    }
    return range;
}

void TScrollingWinControl::SetVertScrollPos(int position) {
    const int limit = std::max(0, VertScrollRange() - ClientHeight());
    position = std::clamp(position, 0, limit);
    const int delta = position - m_vertScrollPos;
    if (delta == 0) {
        return;
    }
    m_vertScrollPos = position;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (control->Align() == alNone) {
            control->SetTop(control->Top() - delta);
        }
    }
    Changed(Property::Scroll);
}

void TScrollingWinControl::ScrollInView(const TControl& control) {
    if (control.Top() < 0) {
        SetVertScrollPos(m_vertScrollPos + control.Top());
    } else if (control.Top() + control.Height() > ClientHeight()) {
        SetVertScrollPos(m_vertScrollPos + control.Top() + control.Height() - ClientHeight());
    }
}

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* owner) : TScrollingWinControl(owner) {
    SetVisibleQuietly(false);
    SetColor(clBtnFace);
    BeginLoading();
    // The base part of a form is built before anything its class builds, so a form that
    // NewForm is making takes its reference here, before any form it may make itself.
    m_reference = Application->TakeFormReference();
    Application->Screen()->AddForm(this);
}

TForm::~TForm() {
    // First, so that nothing the form's parts do while they go reaches it through its global.
    if (m_releaseReference) {
        m_releaseReference();
    }
    toolkit::FireGuarded(OnDestroy, this);
    Application->Screen()->RemoveForm(this);
    Application->FormDestroyed(this);
}

void TForm::DoCreate() {
    for (int i = 0; i < ComponentCount(); ++i) {
        Components(i)->EndLoading();
    }
    EndLoading();
    AssignReference();
    toolkit::FireGuarded(OnCreate, this);
}

void TForm::AssignReference() {
    if (m_reference) {
        m_releaseReference = std::exchange(m_reference, {})(this);
    }
}

void TForm::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    if (visible) {
        ApplyPosition();
        SetVisibleQuietly(true);
        if (toolkit::PeerFactory* factory = Application->PeerFactory()) {
            AttachPeers(*factory);
        }
        Changed(Property::Visible);
        Realign();
        Application->Screen()->SetActiveForm(this);
        toolkit::FireGuarded(OnShow, this);
    } else {
        SetVisibleQuietly(false);
        Changed(Property::Visible);
        toolkit::FireGuarded(OnHide, this);
    }
}

void TForm::ApplyPosition() {
    const TForm* centre = nullptr;
    switch (m_position) {
    case poScreenCenter:
    case poDesktopCenter: {
        const TScreen* screen = Application->Screen();
        SetBounds((screen->Width() - Width()) / 2, (screen->Height() - Height()) / 2, Width(),
                  Height());
        return;
    }
    case poOwnerFormCenter:
        centre = dynamic_cast<const TForm*>(Owner());
        [[fallthrough]];
    case poMainFormCenter:
        if (centre == nullptr) {
            centre = Application->MainForm();
        }
        if (centre != nullptr && centre != this) {
            SetBounds(centre->Left() + (centre->Width() - Width()) / 2,
                      centre->Top() + (centre->Height() - Height()) / 2, Width(), Height());
        } else {
            const TScreen* screen = Application->Screen();
            SetBounds((screen->Width() - Width()) / 2, (screen->Height() - Height()) / 2, Width(),
                      Height());
        }
        return;
    default:
        return;
    }
}

bool TForm::CloseQuery() {
    bool canClose = true;
    toolkit::Fire(OnCloseQuery, this, canClose);
    return canClose;
}

void TForm::Close() {
    if (m_modal) {
        m_modalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) {
        return;
    }
    TCloseAction action = m_formStyle == fsMDIChild ? caMinimize : caHide;
    toolkit::Fire(OnClose, this, action);
    if (action == caNone) {
        return;
    }
    if (Application->MainForm() == this) {
        Application->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Release();
    }
}

void TForm::CloseModal() {
    TCloseAction action = caNone;
    Application->Guard([&] {
        if (CloseQuery()) {
            action = caHide;
            toolkit::Fire(OnClose, this, action);
        }
    });
    if (action == caNone) {
        m_modalResult = mrNone;
    } else if (action == caFree) {
        Release();
    }
}

namespace {

// Other forms are disabled while a modal form runs and enabled again after it, unless they
// were freed meanwhile.
class DisabledForms {
public:
    explicit DisabledForms(const TForm* modal) {
        for (TForm* form : Application->Screen()->FormList()) {
            if (form != modal && form->Visible() && form->Enabled()) {
                m_forms.push_back(form);
            }
        }
        for (TForm* form : m_forms) {
            form->SetEnabled(false);
        }
    }
    ~DisabledForms() {
        const auto& alive = Application->Screen()->FormList();
        for (TForm* form : m_forms) {
            if (std::find(alive.begin(), alive.end(), form) != alive.end()) {
                form->SetEnabled(true);
            }
        }
    }
    DisabledForms(const DisabledForms&) = delete;
    DisabledForms& operator=(const DisabledForms&) = delete;

private:
    std::vector<TForm*> m_forms;
};

} // namespace

TModalResult TForm::ShowModal() {
    if (Visible() || !Enabled() || m_modal) {
        throw EInvalidOperation("Cannot make a visible window modal");
    }
    TForm* previousActive = Application->Screen()->ActiveForm();
    m_modalResult = mrNone;
    const toolkit::ModalScope modal(Application->Commands());
    m_modal = true;
    m_modalLevel = modal.Level();
    struct ModalEnd {
        TForm* form;
        ~ModalEnd() {
            form->m_modal = false;
            form->m_modalLevel = 0;
        }
    } modalEnd{this};
    {
        DisabledForms disabled(this);
        Show();
        Application->Prompter().ModalFormShown(*this);
        for (;;) {
            if (Application->Terminated()) {
                m_modalResult = mrCancel;
                break;
            }
            if (m_modalResult != mrNone) {
                CloseModal();
                if (m_modalResult != mrNone) {
                    break;
                }
            } else if (!Visible()) {
                m_modalResult = mrCancel;
                break;
            }
            Application->HandleMessage();
        }
        Hide();
    }
    if (previousActive != nullptr && previousActive->Visible()) {
        Application->Screen()->SetActiveForm(previousActive);
    }
    return m_modalResult;
}

void TForm::SetFormStyle(TFormStyle style) {
    m_formStyle = style;
    Changed(Property::Style);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    m_borderStyle = style;
    Changed(Property::Style);
}

void TForm::SetAlphaBlend(bool alphaBlend) {
    m_alphaBlend = alphaBlend;
    Changed(Property::AlphaBlend);
}

void TForm::SetAlphaBlendValue(int value) {
    m_alphaBlendValue = std::clamp(value, 0, 255);
    Changed(Property::AlphaBlend);
}

void TForm::SetWindowState(TWindowState state) {
    if (state == m_windowState) {
        return;
    }
    const bool wasMaximized = m_windowState == wsMaximized;
    m_windowState = state;
    Changed(Property::WindowState);
    if (m_formStyle != fsMDIChild && (wasMaximized || state == wsMaximized)) {
        SetMaximized(state == wsMaximized);
    }
}

void TForm::SetMaximized(bool maximized) {
    if (maximized) {
        m_normalBounds = BoundsRect();
        const TRect work = Application->Screen()->WorkAreaRect();
        SetBounds(work.Left, work.Top, work.Width(), work.Height());
    } else {
        SetBounds(m_normalBounds.Left, m_normalBounds.Top, m_normalBounds.Width(),
                  m_normalBounds.Height());
    }
}

TSize TForm::FrameExtent() const {
    switch (m_borderStyle) {
    case bsNone:
        return {0, 0};
    case bsSingle:
    case bsDialog:
        return {3, 23};
    case bsSizeable:
        return {4, 23};
    case bsToolWindow:
        return {3, 17};
    case bsSizeToolWin:
        return {4, 17};
    }
    return {0, 0};
}

TForm* TForm::MDIFrame() const {
    if (m_formStyle != fsMDIChild) {
        return nullptr;
    }
    for (TForm* form : Application->Screen()->FormList()) {
        if (form->FormStyle() == fsMDIForm) {
            return form;
        }
    }
    return nullptr;
}

int TForm::ClientWidth() const {
    if (const TForm* frame = MDIFrame(); frame != nullptr && m_windowState == wsMaximized) {
        return frame->AlignRemainder().Width();
    }
    return std::max(0, Width() - 2 * FrameExtent().cx);
}

int TForm::ClientHeight() const {
    if (const TForm* frame = MDIFrame(); frame != nullptr && m_windowState == wsMaximized) {
        return frame->AlignRemainder().Height();
    }
    const TSize frame = FrameExtent();
    return std::max(0, Height() - 2 * frame.cx - frame.cy);
}

void TForm::SetClientWidth(int width) {
    SetWidth(width + 2 * FrameExtent().cx);
}

void TForm::SetClientHeight(int height) {
    const TSize frame = FrameExtent();
    SetHeight(height + 2 * frame.cx + frame.cy);
}

TPoint TForm::ClientOrigin() const {
    if (const TForm* frame = MDIFrame(); frame != nullptr && m_windowState == wsMaximized) {
        const TPoint origin = frame->ClientOrigin();
        const TRect free = frame->AlignRemainder();
        return {origin.X + free.Left, origin.Y + free.Top};
    }
    const TSize frame = FrameExtent();
    return {Left() + frame.cx, Top() + frame.cx + frame.cy};
}

void TForm::SetActiveControl(TWinControl* control) {
    if (control == m_activeControl) {
        // The screen may have given the keys to another widget meanwhile, as when a command hid
        // this control and input during the command was refused: they come back to it.
        if (control != nullptr) {
            control->Changed(Property::Focus);
        }
        return;
    }
    TWinControl* previous = m_activeControl;
    m_activeControl = control;
    if (previous != nullptr) {
        toolkit::Fire(previous->OnExit, previous);
    }
    if (control != nullptr) {
        // A control that takes the keys is shown, as when Tab reaches a field scrolled away.
        if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(control->Parent())) {
            scrolling->ScrollInView(*control);
        }
        control->Changed(Property::Focus);
        toolkit::Fire(control->OnEnter, control);
    }
}

namespace {

TButton* FindDialogButton(const TWinControl& parent, char key) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Controls(i);
        if (auto* button = dynamic_cast<TButton*>(control)) {
            const bool wanted = key == '\r' ? button->Default() : button->Cancel();
            if (wanted && button->CanFocus()) {
                return button;
            }
        }
        if (auto* container = dynamic_cast<TWinControl*>(control)) {
            if (TButton* found = FindDialogButton(*container, key)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

TButton* TForm::DialogButton(char key) const {
    return FindDialogButton(*this, key);
}

void TForm::BoundsChanged(bool resized) {
    TScrollingWinControl::BoundsChanged(resized);
    if (resized) {
        toolkit::Fire(OnResize, this);
    }
}

void TForm::FreeAreaChanged() {
    if (m_formStyle != fsMDIForm) {
        return;
    }
    // A maximised child's client area is the frame's free area: a scroll position past its new
    // end comes back to it, so what now fits shows from the top.
    for (TForm* form : Application->Screen()->FormList()) {
        if (form->WindowState() == wsMaximized && form->MDIFrame() == this) {
            form->SetVertScrollPos(form->VertScrollPos());
        }
    }
}

bool TForm::UserClose() {
    if (!Visible() || !Enabled() || !Application->Commands().TakesInput(m_modalLevel)) {
        return false;
    }
    Application->RunCommand([this] { Close(); });
    return true;
}

void TForm::UserResized(int width, int height) {
    Application->Guard([&] { SetBounds(Left(), Top(), width, height); });
}

bool TForm::UserSysCommand(unsigned commandWord) {
    if (!Visible()) {
        return false;
    }
    Application->Guard([&] { WMSysCommand(commandWord); });
    return true;
}

void TForm::UserActivate() {
    Application->Screen()->SetActiveForm(this);
    toolkit::FireGuarded(OnActivate, this);
}

// ---------------------------------------------------------------------------------------------
// TScreen

void TScreen::SetDesktop(int width, int height, TRect workArea) {
    m_width = width;
    m_height = height;
    m_workArea = workArea;
}

TForm* TScreen::ActiveForm() const {
    return m_activeForm != nullptr && m_activeForm->Visible() ? m_activeForm : nullptr;
}

void TScreen::SetActiveForm(TForm* form) {
    m_activeForm = form;
}

void TScreen::AddForm(TForm* form) {
    m_forms.push_back(form);
}

void TScreen::RemoveForm(TForm* form) {
    m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), form), m_forms.end());
    if (m_activeForm == form) {
        m_activeForm = nullptr;
    }
}

TScreen* Screen() {
    return Application->Screen();
}
