#include "editor/ShowImg.h"

#include "platform/CodePage.h"

TShowImgForm* ShowImgForm = nullptr;

TShowImgForm::TShowImgForm(TComponent* owner) : TForm(owner) {
    SetName("ShowImgForm");
    SetBounds(229, 143, 123, 139);
    SetCaption("View image");
    SetColor(clBtnFace);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    SetPosition(poOwnerFormCenter);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    N1 = new TMenuItem(this);
    N1->SetName("N1");
    N1->SetCaption(platform::ProgramText("另存为..."));
    PopupMenu1->Items()->Add(N1);

    Image1 = new TImage(this);
    Image1->SetName("Image1");
    Image1->SetParent(this);
    Image1->SetBounds(0, 0, 105, 105);
    Image1->SetAutoSize(true);
    Image1->SetPopupMenu(PopupMenu1);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    DoCreate();
}
