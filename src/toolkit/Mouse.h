#pragma once

// The mouse pointer, and the control that lies under a point of the screen.

#include "toolkit/Types.h"

class TWinControl;

class TMouse {
public:
    // The pointer's screen position: the desktop's when there is one, else the last one set.
    TPoint CursorPos() const;
    // Moves the pointer, as the framework's SetCursorPos does.
    void SetCursorPos(TPoint point);

private:
    TPoint m_position{};
};

// The pointer of the current Application.
TMouse* Mouse();

// The innermost windowed control under a screen point: on a showing, enabled form (the active
// one before the others, an MDI frame's children before the frame), through visible and enabled
// children, the last placed on top. A label or an image has no window of its own, so the control
// holding it is found; so is the holder of a hidden or disabled child. Null when no form lies
// there.
TWinControl* FindVCLWindow(TPoint point);
