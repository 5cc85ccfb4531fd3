#pragma once

// Forms (top-level windows) and the screen they sit on.

#include "toolkit/Control.h"
#include "toolkit/ListIndex.h"

#include <functional>
#include <string>
#include <vector>

class TButton;
class TForm;

namespace toolkit {

// Assigns a form to the global reference it was created through and returns what sets that
// reference back to null when the form goes.
using FormReferenceBinder = std::function<std::function<void()>(TForm* form)>;

// The binder of a global form reference (`mainForm`, `FormA` ...): the release clears the
// reference only while it still names the form it assigned.
template <class Form> FormReferenceBinder BindFormReference(Form*& reference) {
    return [&reference](TForm* form) -> std::function<void()> {
        Form* const created = static_cast<Form*>(form);
        reference = created;
        return [&reference, created] {
            if (reference == created) {
                reference = nullptr;
            }
        };
    };
}

} // namespace toolkit

// A windowed control that scrolls its children vertically when they reach below its client area.
// Scrolling moves the children (their Top changes by the scrolled distance), as the framework does.
class TScrollingWinControl : public TWinControl {
public:
    using TWinControl::TWinControl;

    int VertScrollPos() const { return m_vertScrollPos; }
    // Limited to 0 .. VertScrollRange() - ClientHeight().
    void SetVertScrollPos(int position);
    // The bottom of the lowest child, measured from the unscrolled origin.
    int VertScrollRange() const;
    // Scrolls the least distance that shows the whole height of `control`, a child.
    void ScrollInView(const TControl& control);

protected:
    // The range shrank: a scroll position past its new end comes back to it, so that controls
    // placed later (a freed canvas built again) do not start below a blank band.
    void ControlRemoved() override { SetVertScrollPos(m_vertScrollPos); }

private:
    int m_vertScrollPos = 0;
};

class TForm : public TScrollingWinControl {
public:
    // Forms start hidden and loading; the Application lists every form while it exists.
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // A form class calls it as the last step of its constructor: the form and the controls it
    // built stop loading (toolkit/Placement.h), the reference of Application->NewForm or
    // CreateForm is assigned, then OnCreate runs inside Application->Guard, so an error in the
    // creation handler shows the default error box and the creation goes on.
    void DoCreate();
    // Assigns the global reference the form was created through, unless that was done; DoCreate
    // does it, and Application->NewForm for a form class that never calls DoCreate.
    void AssignReference();

    // Show: visible, positioned by Position, brought to the front; OnShow on each transition
    // from hidden to shown, OnHide on the way back.
    void SetVisible(bool visible) override;
    // Close asks OnCloseQuery, then OnClose with the action (hide by default); a modal form gets
    // ModalResult mrCancel instead; closing the main form terminates the application.
    void Close();
    bool CloseQuery();
    // Shows the form modal: other forms are disabled, the prompter may act inside it, and a
    // nested message loop runs until ModalResult is set (or the form is hidden or closed, which
    // counts as mrCancel). Throws EInvalidOperation "Cannot make a visible window modal" when
    // the form is visible already.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result) { m_modalResult = result; }
    bool Modal() const { return m_modal; }
    // The modal level the form runs at while shown modal (toolkit/Commands.h), else 0.
    int ModalLevel() const { return m_modalLevel; }

    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style);
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    bool AlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool alphaBlend);
    int AlphaBlendValue() const { return m_alphaBlendValue; }
    void SetAlphaBlendValue(int value);
    TWindowState WindowState() const { return m_windowState; }
    void SetWindowState(TWindowState state);
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool preview) { m_keyPreview = preview; }

    // The client area: the outer size less the frame and caption of the border style. An MDI
    // child that is maximised fills its frame's free client area.
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // The frame of an MDI child: the application's first MDI frame form.
    TForm* MDIFrame() const;
    // Screen position of the client area's top left corner (headless frame metrics).
    TPoint ClientOrigin() const;

    TWinControl* ActiveControl() const { return m_activeControl; }
    // Moves the focus: OnExit of the old control, OnEnter of the new one.
    void SetActiveControl(TWinControl* control);
    // The active control is going away: no events.
    void ForgetActiveControl() { m_activeControl = nullptr; }
    // The form's enabled default (Enter) or cancel (Escape) button that can take input, or null.
    TButton* DialogButton(char key) const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnResize;
    TNotifyEvent OnActivate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

    // Input: the close box, a size given by the window manager, the form became active, a
    // window-menu command the window manager carried out (minimising the window).
    bool UserClose();
    void UserResized(int width, int height);
    void UserActivate();
    bool UserSysCommand(unsigned commandWord);

protected:
    // A window-menu command: a form class that handles one overrides this. The window
    // manager's own handling of the command (minimising the window ...) goes on regardless.
    virtual void WMSysCommand(unsigned /*commandWord*/) {}
    void BoundsChanged(bool resized) override;
    void FreeAreaChanged() override;
    // A second instance of a window class takes a numbered name while it builds itself.
    bool TakesNumberedName() const override { return Loading(); }

private:
    void ApplyPosition();
    void CloseModal();
    // Border width and caption height of the border style.
    TSize FrameExtent() const;
    void SetMaximized(bool maximized);

    TModalResult m_modalResult = mrNone;
    bool m_modal = false;
    int m_modalLevel = 0;
    TFormStyle m_formStyle = fsNormal;
    TFormBorderStyle m_borderStyle = bsSizeable;
    bool m_alphaBlend = false;
    int m_alphaBlendValue = 255;
    TWindowState m_windowState = wsNormal;
    TPosition m_position = poDesigned;
    bool m_keyPreview = false;
    TWinControl* m_activeControl = nullptr;
    TRect m_normalBounds;
    // Assigns the global reference NewForm was given, until DoCreate has done so.
    toolkit::FormReferenceBinder m_reference;
    // Sets that reference back to null when the form goes.
    std::function<void()> m_releaseReference;
};

// The desktop: its size, its work area and the forms that exist.
class TScreen {
public:
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The desktop without the task bar.
    TRect WorkAreaRect() const { return m_workArea; }
    // The Qt layer sets the real desktop; tests may set any.
    void SetDesktop(int width, int height, TRect workArea);

    int FormCount() const { return static_cast<int>(m_forms.size()); }
    TForm* Forms(int index) const { return m_forms.at(toolkit::Position(index)); }
    const std::vector<TForm*>& FormList() const { return m_forms; }
    // The form shown or activated last that is still visible, or null.
    TForm* ActiveForm() const;
    void SetActiveForm(TForm* form);

private:
    friend class TForm;
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);

    int m_width = 1920;
    int m_height = 1080;
    TRect m_workArea{0, 0, 1920, 1040};
    std::vector<TForm*> m_forms;
    TForm* m_activeForm = nullptr;
};

// The screen of the current Application.
TScreen* Screen();
