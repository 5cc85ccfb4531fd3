#pragma once

// Event types. Every event passes the object that raised it first, as the framework does, so that
// one handler can serve several controls (a key filter shared by two edits, a click handler that
// finds its field through the sender's tag).
//
// Handlers are bound with toolkit::Handler:  Button1->OnClick = toolkit::Handler(this,
// &TmainForm::Button1Click);

#include "toolkit/Types.h"

#include <functional>

class TObject;
class TListItem;

using TNotifyEvent = std::function<void(TObject* Sender)>;
// Key is the typed character (Enter 13, backspace 8); setting it to 0 swallows the key.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, int X, int Y)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, int X, int Y)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// Before a list item is drawn; the handler may change the list canvas's brush and font colours.
using TLVCustomDrawItemEvent = std::function<void(TObject* Sender, TListItem* Item,
                                                  TCustomDrawState State, bool& DefaultDraw)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVCheckedItemEvent = std::function<void(TObject* Sender, TListItem* Item)>;

namespace toolkit {

// A handler bound to a member function of a window: Handler(this, &TFormA::Button6Click).
template <class Window, class... Args>
auto Handler(Window* window, void (Window::*method)(Args...)) {
    return [window, method](Args... args) { (window->*method)(std::forward<Args>(args)...); };
}

} // namespace toolkit
