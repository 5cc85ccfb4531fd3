#include "users/UserManager.h"

#include "login/Login.h"
#include "store/HexText.h"
#include "store/Schema.h"
#include "toolkit/Glyphs.h"
#include "toolkit/Placement.h"
#include "toolkit/Questions.h"
#include "users/DelUser.h"
#include "users/DialogChecks.h"
#include "users/ModyPsw.h"
#include "users/UserCreater.h"

TUserManagerForm* UserManagerForm = nullptr;

namespace {

using toolkit::Place;

constexpr int kUserPicture = 0;
constexpr int kAdministratorPicture = 1;

TButton* CommandButton(TForm* form, const std::string& name, int top, const std::string& caption) {
    auto* button = Place<TButton>(form, form, name, 210, top, 130, 25);
    button->SetCaption(caption);
    return button;
}

// A stored name that does not decode still gets its item, without a caption.
std::string DecodedOrEmpty(const std::string& stored) {
    try {
        return HexStrToStr(stored);
    } catch (const Exception&) {
        return {};
    }
}

} // namespace

TUserManagerForm::TUserManagerForm(TComponent* owner) : TForm(owner) {
    BuildControls();
    OnCreate = toolkit::Handler(this, &TUserManagerForm::FormCreate);
    DoCreate();
}

void TUserManagerForm::BuildControls() {
    SetName("UserManagerForm");
    SetCaption("User manage");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(358);
    SetClientHeight(300);

    ImageList1 = toolkit::Make<TImageList>(this, "ImageList1");
    ImageList1->Add(toolkit::glyphs::User());
    ImageList1->Add(toolkit::glyphs::Administrator());
    ListView1 = Place<TListView>(this, this, "ListView1", 0, 0, 185, 281);
    ListView1->SetAlign(alLeft);
    ListView1->SetViewStyle(vsList);
    ListView1->SetReadOnly(true);
    ListView1->SetSmallImages(ImageList1);
    ListView1->SetLargeImages(ImageList1);

    Image1 = Place<TImage>(this, this, "Image1", 248, 12, 53, 42);
    Image1->Picture()->Assign(toolkit::glyphs::User());
    Image1->SetStretch(true);
    Button1 = CommandButton(this, "Button1", 70, "Create ");
    Button2 = CommandButton(this, "Button2", 105, "Delete");
    Button3 = CommandButton(this, "Button3", 140, "Modify password");
    Button4 = CommandButton(this, "Button4", 175, "Access limite");
    Button5 = CommandButton(this, "Button5", 240, "Exit");
    StatusBar1 = Place<TStatusBar>(this, this, "StatusBar1", 0, 281, 358, 19);
    StatusBar1->SetAlign(alBottom);

    Button1->OnClick = toolkit::Handler(this, &TUserManagerForm::Button1Click);
    Button2->OnClick = toolkit::Handler(this, &TUserManagerForm::Button2Click);
    Button3->OnClick = toolkit::Handler(this, &TUserManagerForm::Button3Click);
    Button4->OnClick = toolkit::Handler(this, &TUserManagerForm::Button4Click);
    Button5->OnClick = toolkit::Handler(this, &TUserManagerForm::Button5Click);
}

void TUserManagerForm::FormCreate(TObject* /*Sender*/) {
    ListView1->Items()->Clear();
    const auto stored = users::StoredUserNames(this, XMLDocument1, "err:0303)");
    if (!stored) {
        return;
    }
    for (const std::string& name : *stored) {
        AddUserItem(DecodedOrEmpty(name));
    }
}

void TUserManagerForm::AddUserItem(const std::string& name) {
    TListItem* item = ListView1->Items()->Add();
    item->SetCaption(name);
    item->SetImageIndex(name == store::kAdministratorName ? kAdministratorPicture : kUserPicture);
}

void TUserManagerForm::RemoveUserItem(const std::string& name) {
    TListItems& items = *ListView1->Items();
    if (const TListItem* selected = ListView1->Selected();
        selected != nullptr && selected->Caption() == name) {
        items.Delete(selected->Index());
        return;
    }
    for (int row = 0; row < items.Count(); ++row) {
        if (items[row]->Caption() == name) {
            items.Delete(row);
            return;
        }
    }
}

const TListItem* TUserManagerForm::ChosenItem() const {
    if (const TListItem* selected = ListView1->Selected()) {
        return selected;
    }
    return ListView1->Items()->Count() > 0 ? ListView1->Items()->Item(0) : nullptr;
}

void TUserManagerForm::Button1Click(TObject* /*Sender*/) {
    Application->NewForm<UserCreaterForm>(this);
    UserCreaterForm->OnUserAdded = [this](TObject*, const std::string& name) { AddUserItem(name); };
    UserCreaterForm->ShowModal();
}

void TUserManagerForm::Button2Click(TObject* /*Sender*/) {
    // The list is empty only when the users could not be listed: there is nobody to delete.
    const TListItem* chosen = ChosenItem();
    if (chosen == nullptr) {
        return;
    }
    if (chosen->Caption() == store::kAdministratorName) {
        toolkit::ShowErrorBox(this, "Not allowed to delete.");
        return;
    }
    Application->NewForm<DelUserForm>(this);
    DelUserForm->OnUserRemoved = [this](TObject*, const std::string& name) {
        RemoveUserItem(name);
    };
    DelUserForm->Edit2->SetText(chosen->Caption());
    DelUserForm->ShowModal();
}

void TUserManagerForm::Button3Click(TObject* /*Sender*/) {
    const TListItem* selected = ListView1->Selected();
    const std::string name = selected != nullptr ? selected->Caption() : LoginForm->CurUser;
    Application->NewForm<ModyPswForm>(this);
    ModyPswForm->ComboBox1->SetText(name);
    ModyPswForm->AskOldPasswordFor(name);
    ModyPswForm->ShowModal();
}

void TUserManagerForm::Button4Click(TObject* /*Sender*/) {
    const TListItem* chosen = ChosenItem();
    if (chosen == nullptr) {
        return;
    }
    if (chosen->Caption() == store::kAdministratorName) {
        toolkit::ShowErrorBox(this, "Not allowed to modify.");
        return;
    }
    Application->NewForm<UserCreaterForm>(this);
    UserCreaterForm->SetRightsMode(chosen->Caption());
    UserCreaterForm->Timer1->SetEnabled(true);
    UserCreaterForm->ShowModal();
}

void TUserManagerForm::Button5Click(TObject* /*Sender*/) {
    Close();
}
