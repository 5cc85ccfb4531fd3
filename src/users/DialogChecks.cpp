#include "users/DialogChecks.h"

#include "browser/mainUnit.h"
#include "login/Login.h"
#include "store/Backend.h"
#include "store/Schema.h"
#include "toolkit/Glyphs.h"
#include "toolkit/Placement.h"
#include "toolkit/Questions.h"
#include "toolkit/Toolkit.h"

#include <exception>

namespace users {

AdministratorPasswordLine PlaceAdministratorPasswordLine(TComponent* owner, TWinControl* group) {
    using toolkit::Place;
    auto* image = Place<TImage>(owner, group, "Image1", 16, 20, 32, 32);
    image->Picture()->Assign(toolkit::glyphs::PadlockTile());
    auto* prompt = Place<TLabel>(owner, group, "label1", 60, 20, 250, 13);
    prompt->SetCaption("Please enter the administrator password:          ");
    auto* password = Place<TEdit>(owner, group, "Edit1", 60, 38, 245, 21);
    password->SetPasswordChar('*');
    password->SetTabOrder(0);
    return {image, prompt, password};
}

void RejectEdit(TEdit& edit, const std::string& text) {
    toolkit::ShowErrorBox(edit.ParentForm(), text);
    edit.SetColor(clRed);
    edit.SetFocus();
}

void ClearRejection(TEdit& edit) {
    edit.SetColor(clWindow);
}

void DropBlank(char& key) {
    if (key == ' ') {
        key = 0;
    }
}

bool EnterRunsOk(char& key) {
    if (key == '\r') {
        key = 0;
        return true;
    }
    DropBlank(key);
    return false;
}

OkButtonGuard::OkButtonGuard(TButton& ok) : m_ok(ok), m_exceptions(std::uncaught_exceptions()) {
    m_ok.SetEnabled(false);
}

OkButtonGuard::~OkButtonGuard() {
    if (!m_keep && std::uncaught_exceptions() == m_exceptions) {
        m_ok.SetEnabled(true);
    }
}

std::optional<std::vector<std::string>> StoredUserNames(const TWinControl* owner,
                                                        BridgeQueryReply& document,
                                                        std::string_view notXmlMessage) {
    const store::Backend backend = LoginForm->BackendFor(owner, mainForm->DbPath);
    const std::optional<store::QueryRows> rows =
        backend.Query(store::kUserTable, store::SelectUsersSql(backend.Dialect()), {"User"},
                      notXmlMessage, &document);
    if (!rows) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    names.reserve(rows->size());
    for (const std::vector<std::string>& row : *rows) {
        names.push_back(row.front());
    }
    return names;
}

} // namespace users
