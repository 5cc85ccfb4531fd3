#pragma once

// Controls: TControl (a rectangle on a parent) and TWinControl (a control that holds children,
// takes the focus and takes keys). See toolkit/Peer.h for how peers and input meet them.

#include "platform/Errors.h"
#include "toolkit/Component.h"
#include "toolkit/Events.h"
#include "toolkit/ListIndex.h"
#include "toolkit/Peer.h"
#include "toolkit/Types.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TControl;
class TWinControl;
class TForm;
class TPopupMenu;

namespace toolkit {
class DropTarget;
}

class TFont {
public:
    TFont() = default;
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name);
    // Negative: the character height in pixels at 96 dpi; positive: the cell height.
    int Height() const { return m_height; }
    void SetHeight(int height);
    // Points, derived from the height at 96 dpi.
    int Size() const;
    void SetSize(int points);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style);
    bool Bold() const { return (m_style & fsBold) != 0; }

    // The control whose look follows this font (null for a free-standing font).
    void SetOwnerControl(TControl* control) { m_control = control; }

private:
    void Changed();

    std::string m_name = "MS Sans Serif";
    int m_height = -11;
    TColor m_color = clWindowText;
    TFontStyles m_style = 0;
    TControl* m_control = nullptr;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return m_parent; }
    // Places the control on a parent (or takes it off with null); the parent's font is taken
    // over while ParentFont is set.
    virtual void SetParent(TWinControl* parent);
    // The form the control sits on (the control itself for a form), or null.
    TForm* ParentForm() const;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetLeft(int left) { SetBounds(left, m_top, m_width, m_height); }
    void SetTop(int top) { SetBounds(m_left, top, m_width, m_height); }
    void SetWidth(int width) { SetBounds(m_left, m_top, width, m_height); }
    void SetHeight(int height) { SetBounds(m_left, m_top, m_width, height); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {m_left, m_top, m_left + m_width, m_top + m_height}; }
    virtual int ClientWidth() const { return m_width; }
    virtual int ClientHeight() const { return m_height; }

    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    // Visible itself and on every parent up to a visible form.
    bool Showing() const;
    // Showing, enabled itself and on every parent, and its form enabled: input reaches it.
    bool CanTakeInput() const;

    // The window text: Caption of labels and buttons, Text of edits. Both names read the same.
    const std::string& Caption() const { return m_text; }
    void SetCaption(const std::string& caption) { SetText(caption); }
    const std::string& Text() const { return m_text; }
    virtual void SetText(const std::string& text);
    // The first character of the text the user gave that the program's code page lacks: Text()
    // holds "?" in its place, which must not be stored as if typed. None for text set by code.
    std::optional<char32_t> UnheldCharacter() const { return m_unheld; }

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    // Changing the font ends ParentFont.
    TFont* Font() { return &m_font; }
    const TFont* Font() const { return &m_font; }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool parentFont);

    const std::string& Hint() const { return m_hint; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show) { m_showHint = show; }
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);
    TPopupMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu* menu) { m_popupMenu = menu; }

    // Client point to screen point: the peer's answer when shown, else the sum of positions.
    TPoint ClientToScreen(TPoint point) const;

    // Runs the handlers as code calling them would: exceptions reach the caller.
    virtual void Click();
    virtual void DblClick();

    // Input from a peer or a test; false when the control cannot take input.
    virtual bool UserClick();
    bool UserDblClick();
    bool UserMouseMove(int x, int y);
    bool UserMouseDown(TMouseButton button, int x, int y);
    // Right-click: OnMouseDown, then the control's pop-up menu at that client point.
    bool UserContextMenu(int x, int y);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseDown;

    toolkit::ControlPeer* Peer() const { return m_peer.get(); }
    // Tells the peer, if any, that a property changed.
    void Changed(toolkit::Property property) const;
    // Creates this control's peer (and its children's) when it has none.
    virtual void AttachPeers(toolkit::PeerFactory& factory);
    // Destroys the peers of the children, then this control's own.
    virtual void DetachPeers() { m_peer.reset(); }

protected:
    // Called when the parent's font changed and ParentFont is set.
    void TakeParentFont();
    void SetTextQuietly(const std::string& text) { m_text = text; }
    // Set by the input of typed text, after the text itself.
    void SetUnheldCharacter(std::optional<char32_t> character) { m_unheld = character; }
    void SetVisibleQuietly(bool visible) { m_visible = visible; }
    virtual void TextChanged() {}
    // The text or the font changed: controls that size themselves to their text do it here.
    virtual void AdjustSize() {}
    void Loaded() override { AdjustSize(); }
    // After SetBounds changed anything; `resized` when the width or height changed.
    virtual void BoundsChanged(bool /*resized*/) {}
    // Enabled on the control and each parent up to and including its form.
    bool EnabledChain() const;

private:
    friend class TFont;
    friend class TWinControl;
    void FontChanged();

    TWinControl* m_parent = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_visible = true;
    bool m_enabled = true;
    std::string m_text;
    std::optional<char32_t> m_unheld;
    TColor m_color = clBtnFace;
    TFont m_font;
    bool m_parentFont = true;
    bool m_takingParentFont = false;
    std::string m_hint;
    bool m_showHint = false;
    TAlign m_align = alNone;
    TCursor m_cursor = crDefault;
    TPopupMenu* m_popupMenu = nullptr;
    std::unique_ptr<toolkit::ControlPeer> m_peer;
};

// A control without a window of its own: label, image, bevel, speed button.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    // Frees the child controls still on it (the framework's rule), then itself.
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    TControl* Controls(int index) const { return m_controls.at(toolkit::Position(index)); }

    // Throws EInvalidOperation "Cannot focus a disabled or invisible window" unless CanFocus.
    virtual void SetFocus();
    bool CanFocus() const;
    bool Focused() const;
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop) { m_tabStop = tabStop; }
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order) { m_tabOrder = order; }

    // The framework's key path for a typed character: Enter presses the form's default button
    // and Escape its cancel button (unless this control takes Enter itself, as a memo does);
    // then the form's OnKeyPress when KeyPreview is set; then this control's OnKeyPress. Key 0
    // on return means the key was swallowed; otherwise the caller applies it.
    // Returns false when the control cannot take input.
    bool UserKeyPress(char& key);
    // UserKeyPress, then the headless editing of a key left standing (for tests and headless
    // runs): edits append it, backspace removes the last character.
    bool UserTypeKey(char key);
    // A user moved the focus here.
    bool UserSetFocus();
    // The control's window took the keyboard again for this control (a click, the window
    // coming back): it becomes the active control, and OnEnter runs even when it was already.
    bool UserEnter();

    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // Where drops from other programs on this control go (toolkit/DragDrop.h), or null.
    std::shared_ptr<toolkit::DropTarget> DropTarget() const { return m_dropTarget; }
    // RegisterDragDrop and RevokeDragDrop set it.
    void SetDropTarget(std::shared_ptr<toolkit::DropTarget> target);

    void AttachPeers(toolkit::PeerFactory& factory) override;
    void DetachPeers() override;

    // Lays out the aligned children (top, bottom, left, right, then client) in the client area.
    void Realign();
    // The client area left over after the aligned children took their share.
    TRect AlignRemainder() const { return m_remainder; }

protected:
    virtual bool WantsReturn() const { return false; }
    // What a key does to the control when nobody swallowed it (headless editing).
    virtual void ApplyKey(char /*key*/) {}
    void BoundsChanged(bool resized) override;
    // A child control left this one.
    virtual void ControlRemoved() {}
    // The area the aligned controls leave free (AlignRemainder) changed.
    virtual void FreeAreaChanged() {}

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void ParentFontChanged();
    // Enter or Escape as a dialog key: clicks this button, or the form's default or cancel
    // button. True when a button took it.
    bool PressDialogKey(char key);

    std::vector<TControl*> m_controls;
    bool m_tabStop = true;
    int m_tabOrder = 0;
    TRect m_remainder;
    bool m_realigning = false;
    std::shared_ptr<toolkit::DropTarget> m_dropTarget;
};

// A windowed control that draws itself (panel-like controls).
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
};

// An invalid call on a control, with the framework's message.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};
