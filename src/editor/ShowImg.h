#pragma once

// The image viewer: the picture of an attachment preview at full size, or scaled down to the
// work area, in a window of its own.

#include "toolkit/Toolkit.h"

class TShowImgForm : public TForm {
public:
    explicit TShowImgForm(TComponent* owner);

    TImage* Image1;
    TPopupMenu* PopupMenu1;
    TMenuItem* N1;
    TSaveDialog* SaveDialog1;
};

extern TShowImgForm* ShowImgForm;
