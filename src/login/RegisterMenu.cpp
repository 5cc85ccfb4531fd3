#include "login/RegisterMenu.h"

#include "browser/mainUnit.h"
#include "store/HexText.h"
#include "toolkit/Placement.h"

namespace login {

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

TMenuItem* AddItem(TmainForm& main, const std::string& name, const std::string& caption) {
    TMenuItem* item = toolkit::AddMenuItem(&main, main.PopupMenu4->Items(), name, caption);
    if (caption != "-") {
        item->OnClick = toolkit::Handler(&main, &TmainForm::myMenuItemClick);
    }
    return item;
}

} // namespace

bool IsValidComponentName(std::string_view name) {
    if (name.empty()) {
        return true;
    }
    if (!IsAsciiLetter(name[0]) && name[0] != '_') {
        return false;
    }
    for (char c : name) {
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') {
            return false;
        }
    }
    return true;
}

void AddRegisterItem(TmainForm& main, std::string_view displayNameHex,
                     const std::string& tableName) {
    const std::string caption = HexStrToStr(displayNameHex);
    if (!IsValidComponentName(tableName)) {
        throw EComponentError("'" + tableName + "' is not a valid component name");
    }
    if (!tableName.empty() && main.FindComponent(tableName) != nullptr) {
        throw EComponentError("A component named " + tableName + " already exists");
    }
    AddItem(main, tableName, caption);
}

void AddFixedRegisterItems(TmainForm& main) {
    AddItem(main, "", "-");
    AddItem(main, "newPop", "New");
    AddItem(main, "editPop", "Modify");
    AddItem(main, "delPop", "Delete");
}

} // namespace login
