// The output menu of the arrow button beside Output, and its proofreading sheet: the record the
// window shows written into a new blank document as a plain list of its fields under the
// register's name, all of it large and bold, for reading the record against its paper.

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/OfficeOutput.h"
#include "editor/UnitA.h"
#include "platform/Automation.h"
#include "platform/TextBytes.h"

namespace {

using platform::Variant;

// The menu opens at the button's lower left corner, raised by this much.
constexpr int kMenuRaise = 20;
constexpr int kSheetFontSize = 16;

// The heading, LF CR, then per field its label's caption (trimmed), its value and a CR.
std::string ProofSheetText(int fieldPos) {
    std::string text = mainForm->Label1->Caption() + "Proofreading\n\r";
    for (int i = 1; i <= fieldPos; ++i) {
        const auto* label = editor::FindFieldControl<TLabel>(editor::kLabelPrefix, i);
        if (label != nullptr) {
            text += platform::Trim(label->Caption());
        }
        text += editor::RecordValueText(i, mainForm->FieldModels[static_cast<std::size_t>(i - 1)]);
        text += '\r';
    }
    return text;
}

} // namespace

void TFormA::sysbtnClick(TObject*) {
    PopupMenu1->PopupAt(*sysbtn, {0, sysbtn->Height() - kMenuRaise});
}

void TFormA::N1Click(TObject*) {
    const bool wps = editor::UpperExtension(mainForm->TemplatePath) == ".WPS";
    const platform::OfficeConnection connection =
        wps ? platform::ConnectOfficeServer("kwps.Application", "word.Application")
            : platform::ConnectOfficeServer("word.Application", "kwps.Application");
    if (!connection) {
        editor::ShowNoOfficeProgram();
        return;
    }
    const Variant& server = connection.server;
    server.Get("Application").Set("Visible", true);
    const Variant document = server.Get("Documents").Call("Add");
    const std::string text = ProofSheetText(FieldPos);
    const auto firstParagraph = [&document] {
        return document.Get("Paragraphs").Call("Item", {1}).Get("Range");
    };
    firstParagraph().Get("Font").Set("size", kSheetFontSize);
    firstParagraph().Call("InsertBefore", {text});
    firstParagraph().Get("Font").Set("bold", true);
}
