#pragma once

// The seam between the headless toolkit and whatever puts its windows on a screen.
//
// A control holds all of its own state. When a form is shown and a PeerFactory is installed on
// the Application, the form asks the factory for one peer per control: the form first, then
// its children, parents before children; controls added later to a form that has peers get
// theirs when they are parented. A peer lives exactly as long as its control (the control owns
// it); children's peers are always destroyed before their parent's peer, so a peer must not
// delete widgets that belong to its children.
//
// Out (toolkit -> peer): PropertyChanged(property) after any property changed, by code or by
// input; the peer reads the new state from the control (getters are cheap and const). Row-level
// changes of list views, check list boxes, combo boxes and memos come as Rows* calls, which
// never copy data: the peer asks for cells on demand (TListView::Cell, RowCount, RowChecked ...).
// A peer ignores a notification that matches what it already shows (text echoes of user edits).
//
// In (peer -> toolkit): user input goes through the controls' User* methods, which run the
// handlers as commands inside Application->Guard (an escaping exception shows the default error
// box; toolkit/Commands.h) and return false when the control cannot take input (hidden,
// disabled, inside a disabled or hidden form, or while a command runs that did not open its
// form):
//   TControl::UserClick, UserDblClick, UserMouseMove, UserMouseDown, UserSetFocus
//   TWinControl::UserKeyPress(char& key): dialog keys (Enter presses the default button), the
//       form's key preview and the control's OnKeyPress; a key left non-zero is for the widget
//       to apply natively, after which it reports the new text with UserSetText.
//   TEdit/TMemo/TComboBox::UserSetText, TComboBox::UserSelect, TCheckBox::UserClick (toggles),
//   TListView::UserSelect, UserSetChecked, UserColumnResized, TCheckListBox::UserSetChecked,
//   UserSelect, TDateTimePicker::UserSetDateTime, TMenuItem::UserClick,
//   TForm::UserClose (close box), UserResized (outer size from the window manager),
//   UserActivate, UserSysCommand (a window-menu command the window manager carried out).
// Everything runs on the window thread.

#include "toolkit/Types.h"

#include <memory>
#include <optional>
#include <string>

class TControl;
class TFont;
class TPopupMenu;

namespace toolkit {

enum class Property {
    Bounds, // Left, Top, Width, Height (also after alignment)
    Visible,
    Enabled,
    Caption, // Caption or Text
    Color,
    Font,
    Hint,
    Cursor,
    Focus, // the control became its form's active control
    ReadOnly,
    PasswordChar,
    MaxLength,
    Alignment,
    Style, // combo style, view style, form style, border style, bevels, layout
    Items, // list contents replaced wholesale (strings, columns, panels)
    ItemIndex,
    Checked,
    Columns,    // list-view columns: captions, widths, count
    Picture,    // image bitmap, button glyph
    Stretch,    // image Stretch, Center, Proportional, AutoSize
    AlphaBlend, // AlphaBlend, AlphaBlendValue
    WindowState,
    DateTime,
    Format,     // date-time picker Kind, Format, DateFormat
    Scroll,     // vertical scroll position of a scrolling form
    Selection,  // caret and selection of an edit or memo
    Default,    // Default and Cancel of buttons
    DropTarget, // a target for drops from other programs registered or revoked
    Invalidate, // the control asks to be drawn again
};

class ControlPeer {
public:
    virtual ~ControlPeer() = default;

    virtual void PropertyChanged(Property property) = 0;

    // Row notifications of list-like controls; indices are rows after the change.
    virtual void RowsInserted(int /*first*/, int /*count*/) {}
    virtual void RowsRemoved(int /*first*/, int /*count*/) {}
    virtual void RowsChanged(int /*first*/, int /*last*/) {}
    virtual void RowsReset() {}

    // Screen coordinates of a point in the control's client area, when the peer knows better
    // than the toolkit's own sum of positions.
    virtual std::optional<TPoint> ClientToScreen(TPoint /*point*/) const { return std::nullopt; }
};

class PeerFactory {
public:
    virtual ~PeerFactory() = default;

    // A peer for the control, or null for a control that needs none (a form's non-visual parts).
    virtual std::unique_ptr<ControlPeer> CreatePeer(TControl& control) = 0;

    // Shows a pop-up menu at a screen point. A chosen item runs through TMenuItem::UserClick.
    virtual void Popup(TPopupMenu& menu, int x, int y) = 0;

    // The extent of a text in a font, for labels that size themselves.
    virtual TSize MeasureText(const TFont& font, const std::string& text) const = 0;

    // The application was minimised or restored (Application->Minimized()).
    virtual void ApplicationStateChanged() {}

    // The desktop's mouse pointer: its screen position (null when the desktop has none to
    // give), and moving it.
    virtual std::optional<TPoint> CursorPos() const { return std::nullopt; }
    virtual void SetCursorPos(TPoint /*point*/) {}
};

// Text extent without a screen: 6 pixels a byte (a double-byte character 12) and the font's
// pixel height plus 2, close to what "MS Sans Serif" at 8 points gives.
TSize HeadlessTextExtent(const TFont& font, const std::string& text);

} // namespace toolkit
