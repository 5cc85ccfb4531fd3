#include "editor/dy96.h"

#include "store/ProgramTexts.h"

Tdy96Form* dy96Form = nullptr;

Tdy96Form::Tdy96Form(TComponent* owner) : TForm(owner) {
    SetName("dy96Form");
    SetBounds(492, 241, 519, 299);
    SetCaption(std::string(store::kProgramTitle));
    SetColor(clWindow);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-12);
    SetFormStyle(fsMDIChild);
    SetWindowState(wsMaximized);
    OnMouseDown = toolkit::Handler(this, &Tdy96Form::FormMouseDown);
    // A child of the record window, shown inside it from the start.
    Show();
    DoCreate();
}

void Tdy96Form::FormMouseDown(TObject*, TMouseButton, int, int) {
}
