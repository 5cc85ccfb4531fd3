#include "login/RegisterMenu.h"

#include "browser/mainUnit.h"
#include "store/HexText.h"
#include "toolkit/Placement.h"

namespace login {

namespace {

TMenuItem* AddItem(TmainForm& main, const std::string& name, const std::string& caption) {
    TMenuItem* item = toolkit::AddMenuItem(&main, main.PopupMenu4->Items(), name, caption);
    if (caption != "-") {
        item->OnClick = toolkit::Handler(&main, &TmainForm::myMenuItemClick);
    }
    return item;
}

} // namespace

void AddRegisterItem(TmainForm& main, std::string_view displayNameHex,
                     const std::string& tableName) {
    AddItem(main, tableName, HexStrToStr(displayNameHex));
}

void AddFixedRegisterItems(TmainForm& main) {
    AddItem(main, "", "-");
    AddItem(main, "newPop", "New");
    AddItem(main, "editPop", "Modify");
    AddItem(main, "delPop", "Delete");
}

} // namespace login
