#include "kit/ScriptedPrompter.h"

#include "toolkit/Form.h"

#include <gtest/gtest.h>

namespace kit {

namespace {

std::string Describe(const toolkit::BoxRequest& request) {
    return "box \"" + request.text + "\" (caption \"" + request.caption + "\")";
}

std::string FormName(const TForm& form) {
    return form.Name().empty() ? form.Caption() : form.Name();
}

} // namespace

int CautiousAnswer(toolkit::BoxButtons buttons) {
    switch (buttons) {
    case toolkit::BoxButtons::Ok:
        return IDOK;
    case toolkit::BoxButtons::YesNo:
        return IDNO;
    case toolkit::BoxButtons::OkCancel:
    case toolkit::BoxButtons::YesNoCancel:
        return IDCANCEL;
    }
    return IDCANCEL;
}

void ScriptedPrompter::ExpectBox(const std::string& text, int answer) {
    m_script.push_back({Kind::Box, text, answer, std::nullopt, false, {}});
}

void ScriptedPrompter::ExpectAnyBox(int answer) {
    m_script.push_back({Kind::Box, std::nullopt, answer, std::nullopt, false, {}});
}

void ScriptedPrompter::ExpectOpenFile(const std::string& fileName) {
    m_script.push_back({Kind::FileDialog, std::nullopt, IDOK, fileName, false, {}});
}

void ScriptedPrompter::ExpectSaveFile(const std::string& fileName) {
    m_script.push_back({Kind::FileDialog, std::nullopt, IDOK, fileName, true, {}});
}

void ScriptedPrompter::ExpectFileDialogCancelled() {
    m_script.push_back({Kind::FileDialog, std::nullopt, IDCANCEL, std::nullopt, false, {}});
}

void ScriptedPrompter::ExpectModal(const std::string& formName, FormAction action) {
    m_script.push_back({Kind::Modal, formName, IDOK, std::nullopt, false, std::move(action)});
}

const ShownBox& ScriptedPrompter::LastBox() const {
    if (m_boxes.empty()) {
        ADD_FAILURE() << "no box was shown";
        static const ShownBox kNone{
            toolkit::BoxKind::MessageBox, "", "",      toolkit::BoxIcon::None,
            toolkit::BoxButtons::Ok,      "", nullptr, 0};
        return kNone;
    }
    return m_boxes.back();
}

std::optional<ScriptedPrompter::Entry> ScriptedPrompter::Take(Kind kind, const std::string& what) {
    if (m_script.empty() || m_script.front().kind != kind) {
        ADD_FAILURE() << "unexpected " << what;
        return std::nullopt;
    }
    Entry entry = std::move(m_script.front());
    m_script.pop_front();
    return entry;
}

int ScriptedPrompter::ShowBox(const toolkit::BoxRequest& request) {
    int answer = CautiousAnswer(request.buttons);
    if (auto entry = Take(Kind::Box, Describe(request))) {
        if (entry->text) {
            EXPECT_EQ(*entry->text, request.text) << "a different " << Describe(request);
        }
        answer = entry->answer;
    }
    m_boxes.push_back({request.kind, request.text, request.caption, request.icon, request.buttons,
                       request.owner != nullptr ? request.owner->Name() : "", request.owner,
                       answer});
    return answer;
}

std::optional<std::string>
ScriptedPrompter::ExecuteFileDialog(const toolkit::FileDialogRequest& request) {
    std::optional<std::string> answer;
    const std::string what =
        std::string(request.save ? "save" : "open") + " dialog (filter \"" + request.filter + "\")";
    if (auto entry = Take(Kind::FileDialog, what)) {
        if (entry->fileName) {
            EXPECT_EQ(entry->save, request.save) << "the " << what;
        }
        answer = entry->fileName;
    }
    m_fileDialogs.push_back({request, answer});
    return answer;
}

void ScriptedPrompter::ModalFormShown(TForm& form) {
    const std::string name = FormName(form);
    m_modalForms.push_back(name);
    auto entry = Take(Kind::Modal, "modal form \"" + name + "\"");
    if (!entry) {
        form.SetModalResult(mrCancel);
        return;
    }
    EXPECT_EQ(*entry->text, name) << "a different modal form";
    if (entry->action) {
        entry->action(form);
    }
}

void ScriptedPrompter::Verify() {
    for (const Entry& entry : m_script) {
        switch (entry.kind) {
        case Kind::Box:
            ADD_FAILURE() << "expected box never shown: \"" << entry.text.value_or("(any)") << "\"";
            break;
        case Kind::FileDialog:
            ADD_FAILURE() << "expected file dialog never shown";
            break;
        case Kind::Modal:
            ADD_FAILURE() << "expected modal form never shown: \"" << *entry.text << "\"";
            break;
        }
    }
    m_script.clear();
}

} // namespace kit
