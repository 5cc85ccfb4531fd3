#pragma once

// The image viewer: the picture of an attachment preview at full size, or scaled down to the
// work area, in a window of its own; a click on the picture or Escape closes it, its pop-up menu
// saves the picture as a JPEG file.

#include "toolkit/Toolkit.h"

class TShowImgForm : public TForm {
public:
    explicit TShowImgForm(TComponent* owner);

    TImage* Image1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* N1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    void Image1DblClick(TObject* Sender);
    void FormKeyPress(TObject* Sender, char& Key);
    void N1Click(TObject* Sender);
    // A closed viewer lets its picture go: each opening makes a new viewer, and the record
    // window keeps them all until it is freed.
    void FormHide(TObject* Sender);

    // Takes a copy of the picture and sizes the picture and the window to it: its own size
    // when it fits in the work area, else scaled down to fit, the window's frame included.
    void ShowPicture(const TBitmap& picture);
};

extern TShowImgForm* ShowImgForm;

// JPEG quality of "Save as".
inline constexpr int kViewerJpegQuality = 90;

// The size a picture of `width` x `height` that does not fit in `areaWidth` x `areaHeight` is
// shown at: scaled to the area, keeping its ratio, truncated.
TSize FitIntoArea(int width, int height, int areaWidth, int areaHeight);

// A click on a preview: a new viewer owned by the record window (it becomes ShowImgForm) shows
// the preview's whole picture modally, centred on the record window and kept within the work
// area. Nothing opens for a preview without a picture, or when the picture cannot be copied.
void OpenImageViewer(TForm& recordWindow, const TImage& preview);
