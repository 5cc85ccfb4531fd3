#include "editor/RegisterSubmenu.h"

#include "browser/mainUnit.h"
#include "editor/UnitA.h"
#include "login/Login.h"
#include "store/Backend.h"
#include "store/HexText.h"
#include "store/RegisterReads.h"

namespace editor {

namespace {

TMenuItem* AddItem(TFormA& form, const std::string& name, const std::string& caption) {
    auto* item = new TMenuItem(nullptr);
    item->SetName(name);
    item->SetCaption(caption);
    form.N6->Add(item);
    return item;
}

void AddRegisterItem(TFormA& form, const std::string& tableName, const std::string& caption) {
    AddItem(form, tableName, caption)->OnClick = toolkit::Handler(&form, &TFormA::SubmitItemClick);
}

// Names no register: choosing it copies nowhere.
void AddNoneItem(TFormA& form) {
    AddItem(form, "none", "None");
}

} // namespace

bool BuildRegisterSubmenu(TFormA& form, const store::Backend& backend) {
    // Copying reaches only registers the user may open: the Administrator sees the whole index
    // table, anybody else the rows of their rights table.
    const store::CopyTargetListing listing = store::ForEachCopyTarget(
        backend, StrToHexStr(LoginForm->CurUser), mainForm->CurTable, form.XMLDocument1,
        [&form](const std::string& tableName, const std::string& nameHex) {
            AddRegisterItem(form, tableName, HexStrToStr(nameHex));
        });
    if (listing == store::CopyTargetListing::Empty) {
        AddNoneItem(form);
    }
    return listing != store::CopyTargetListing::Stopped;
}

} // namespace editor
