#pragma once

// A drag's Qt data as the desktop's data object: its MIME types in the source's order become
// clipboard formats. Plain text gives CF_TEXT (program text) and CF_UNICODETEXT; a URI list of
// local files gives CF_HDROP (their paths) and CF_TEXT (the first path, so that a file dragged
// from a file manager drops as its path); another URI list gives the URL format; HTML gives the
// HTML format (its UTF-8 bytes); an image gives CF_DIB and CF_BITMAP. The data is read from the
// MIME data when asked for, so the result must not outlive the drag event.

#include "toolkit/DragDrop.h"

#include <Qt>

class QMimeData;

namespace toolkit::qt {

toolkit::TDragData DragDataOf(const QMimeData& mime);

// DROPEFFECT_* bits of Qt drop actions, and the other way.
int EffectsOf(Qt::DropActions actions);
// The MK_* key state of mouse buttons and keyboard modifiers.
int KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

} // namespace toolkit::qt
