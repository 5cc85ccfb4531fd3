#include "editor/ShowImg.h"

#include "platform/CodePage.h"
#include "toolkit/Placement.h"

TShowImgForm* ShowImgForm = nullptr;

TShowImgForm::TShowImgForm(TComponent* owner) : TForm(owner) {
    SetName("ShowImgForm");
    SetBounds(229, 143, 123, 139);
    SetCaption("View image");
    SetColor(clBtnFace);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    SetPosition(poOwnerFormCenter);

    PopupMenu1 = toolkit::Make<TPopupMenu>(this, "PopupMenu1");
    N1 = toolkit::AddMenuItem(this, PopupMenu1->Items(), "N1", platform::ProgramText("另存为..."));

    Image1 = toolkit::Place<TImage>(this, this, "Image1", 0, 0, 105, 105);
    Image1->SetAutoSize(true);
    Image1->SetPopupMenu(PopupMenu1);

    SaveDialog1 = toolkit::Make<TSaveDialog>(this, "SaveDialog1");
    DoCreate();
}
