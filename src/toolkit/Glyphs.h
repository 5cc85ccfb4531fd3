#pragma once

// The pictures of the program's glyph buttons and menu items, drawn here rather than loaded, on
// a transparent background. Each is 16 x 16 pixels times `scale` (the arrow is smaller, to fit
// the narrow buttons that open menus), except the opaque tiles at the end.

#include "toolkit/Graphics.h"

namespace toolkit::glyphs {

// A small black triangle pointing down: the button opens a menu.
TBitmap DownArrow();
// A floppy disk: save.
TBitmap Disk(int scale = 1);
// A page with a green arrow leaving it: output to a document.
TBitmap PageOut(int scale = 1);
// A page of text lines.
TBitmap Page(int scale = 1);
// A page with a green plus: a new record.
TBitmap PagePlus(int scale = 1);
// A pencil: modify.
TBitmap Pencil(int scale = 1);
// A magnifying glass: search.
TBitmap Magnifier(int scale = 1);
// A green tick: confirm.
TBitmap Tick(int scale = 1);
// A blue arrow turning back: return.
TBitmap BackArrow(int scale = 1);
// A database cylinder.
TBitmap Database(int scale = 1);
// A sheet of cells with a green header row.
TBitmap Sheet(int scale = 1);
// A green arrow down into a tray, and a blue arrow up out of it: import and export.
TBitmap ArrowIn(int scale = 1);
TBitmap ArrowOut(int scale = 1);
// A door with a red arrow going out: exit.
TBitmap Door(int scale = 1);

// A head and shoulders: a user in blue, the Administrator in red (16 x 16).
TBitmap User();
TBitmap Administrator();

// Opaque tiles that stand beside a dialog's fields.
// Three database disks on a blue tile, 45 x 45: the login dialog.
TBitmap DatabaseTile();
// A padlock on an amber tile, 32 x 32: the dialogs that need the Administrator's password.
TBitmap PadlockTile();

} // namespace toolkit::glyphs
