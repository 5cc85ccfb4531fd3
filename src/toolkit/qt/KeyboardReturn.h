#pragma once

// Where no window manager picks the next window, closing the window that has the keyboard (a
// box, a dialog, a modal form) leaves the keyboard with no window at all: typing goes nowhere.
// The program's window the user came from takes it back, at the control that had the focus.

class TForm;
class TWinControl;

namespace toolkit::qt {

// The form whose window gets the keyboard back when a box of `owner` closes: the owner's
// form, else the active one.
TForm* KeyboardOwner(const TWinControl* owner);

// The window of `form` (when it is still there, shown and enabled) becomes the active window,
// with the keyboard at the form's active control.
void ReturnKeyboardTo(TForm* form);

// Once the events now waiting are handled: when no shown window is active by then, the active
// form's window takes the keyboard back. For a window that closes while it has the keyboard.
void ReturnKeyboardLater();

} // namespace toolkit::qt
