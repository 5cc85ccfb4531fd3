// Output: the record the window shows, poured into its register's office template. A new
// document or workbook based on the template gets every field's value (as its control shows it,
// saved or not) in place of the field's placeholder, and a QR field's symbol as a picture; it is
// left open and visible, unsaved, in the office program. The template itself never changes.

#include "editor/TemplateOutput.h"

#include "browser/mainUnit.h"
#include "editor/CanvasFields.h"
#include "editor/OfficeOutput.h"
#include "editor/UnitA.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/FileQueries.h"
#include "platform/TextBytes.h"
#include "platform/TextPieces.h"
#include "store/FieldModel.h"
#include "store/HexText.h"
#include "toolkit/Questions.h"

#include <optional>
#include <vector>

namespace {

using platform::NamedArg;
using platform::Variant;

constexpr std::string_view kFourBlanks = "    ";
// HomeKey's unit for the start of the document.
constexpr int kStoryUnit = 6;
// Find.Wrap: the search goes on from the start.
constexpr int kWrapContinue = 1;
// Cells.Replace: parts of cells, by rows.
constexpr int kLookAtPart = 2;
constexpr int kSearchByRows = 1;
// A spreadsheet program takes a replacement text of less than 255 characters: longer values go
// in pieces.
constexpr std::size_t kPiecesFrom = 250;
constexpr std::size_t kPieceBytes = 200;

enum class Side { Document, Workbook };

struct ServerChoice {
    std::string_view first;
    std::string_view second;
    Side side;
};

std::optional<ServerChoice> ServerFor(std::string_view upperExtension) {
    struct Row {
        std::string_view extension;
        ServerChoice choice;
    };
    static constexpr Row kTable[] = {
        {".DOC", {"word.Application", "kwps.Application", Side::Document}},
        {".DOCX", {"word.Application", "kwps.Application", Side::Document}},
        {".WPS", {"kwps.Application", "word.Application", Side::Document}},
        {".XLS", {"Excel.Application", "Ket.Application", Side::Workbook}},
        {".XLSX", {"Excel.Application", "Ket.Application", Side::Workbook}},
        {".ET", {"Ket.Application", "Excel.Application", Side::Workbook}},
        {".ETT", {"Ket.Application", "Excel.Application", Side::Workbook}},
    };
    for (const Row& row : kTable) {
        if (row.extension == upperExtension) {
            return row.choice;
        }
    }
    return std::nullopt;
}

bool ContainsNoCase(std::string_view text, std::string_view what) {
    return platform::FindText(platform::UpperCase(text), platform::UpperCase(what)) !=
           std::string::npos;
}

// Characters that stand in for a placeholder while a value containing that placeholder goes
// in: one that occurs neither in the placeholder nor in the value (nor, on the document side,
// in the text searched) is found again only where it was put, so each original occurrence is
// replaced exactly once instead of the value's own placeholder being found again forever.
const std::vector<std::string>& MarkerCharacters() {
    static const std::vector<std::string> characters = [] {
        std::vector<std::string> texts;
        for (const char* utf8 :
             {"〓", "※", "¤", "§", "№", "◇", "◆", "□", "■", "△", "▲", "☆", "★", "○", "●", "◎"}) {
            texts.push_back(platform::ProgramText(utf8));
        }
        return texts;
    }();
    return characters;
}

template <class Usable> std::optional<std::string> FirstMarker(Usable&& usable) {
    for (const std::string& marker : MarkerCharacters()) {
        if (usable(marker)) {
            return marker;
        }
    }
    return std::nullopt;
}

template <class Action> void IgnoringAutomationErrors(Action&& action) {
    try {
        action();
    } catch (const Exception&) {
        // The occurrences not reached stay in the document; the output goes on.
    }
}

// The next piece of at most kPieceBytes bytes from `start`, never ending inside a double-byte
// character.
std::string_view NextPiece(std::string_view text, std::size_t start) {
    const std::size_t limit = std::min(text.size(), start + kPieceBytes);
    std::size_t end = start;
    while (end < limit) {
        const std::size_t step =
            platform::IsGbkLeadByte(text[end]) && end + 1 < text.size() ? 2 : 1;
        if (end + step > limit) {
            break;
        }
        end += step;
    }
    return text.substr(start, end - start);
}

void ReplaceInCells(const Variant& server, const std::string& what, std::string replacement) {
    server.Get("Cells").Call(
        "Replace", {},
        {NamedArg{"What", what}, NamedArg{"Replacement", std::move(replacement)},
         NamedArg{"LookAt", kLookAtPart}, NamedArg{"SearchOrder", kSearchByRows},
         NamedArg{"MatchCase", false}});
}

// A long value goes in pieces, each followed by the text that the next piece replaces. That is
// the placeholder itself, unless the value contains it: then a marker the value lacks, so that
// no later piece lands inside an earlier one.
void ReplaceInPieces(const Variant& server, const std::string& placeholder,
                     std::string_view value) {
    std::string next = placeholder;
    if (ContainsNoCase(value, placeholder)) {
        const auto marker = FirstMarker([&](const std::string& candidate) {
            return !ContainsNoCase(value, candidate) && !ContainsNoCase(placeholder, candidate);
        });
        if (marker) {
            next = *marker + placeholder + *marker;
        }
    }
    std::string what = placeholder;
    for (std::size_t start = 0; start < value.size();) {
        const std::string_view piece = NextPiece(value, start);
        start += piece.size();
        std::string replacement(piece);
        if (start < value.size()) {
            replacement += next;
        }
        ReplaceInCells(server, what, std::move(replacement));
        what = next;
    }
}

class TemplateFiller {
public:
    TemplateFiller(TFormA& form, Variant server) : m_form(form), m_server(std::move(server)) {}

    void FillDocument(const std::string& templatePath) {
        const Variant document = m_server.Get("Documents").Call("Add", {templatePath});
        const std::int64_t shapes = document.Get("Shapes").Get("Count").AsInteger();
        for (int i = 1; i <= m_form.FieldPos; ++i) {
            const std::string placeholder = Placeholder(i);
            if (Model(i) == fmQrText) {
                // A QR field without text has no symbol: its placeholders go, nothing comes.
                const bool symbol = PutQrSymbolOnClipboard(i);
                InEveryStory(document, shapes, [&] {
                    if (symbol) {
                        PasteInStory(placeholder);
                    } else {
                        ReplaceInStory(placeholder, "");
                    }
                });
                QrSymbolPasted();
            } else {
                const std::string value = FieldValue(i);
                InEveryStory(document, shapes, [&] { ReplaceInStory(placeholder, value); });
            }
        }
        HomeKey();
    }

    void FillWorkbook(const std::string& templatePath) {
        m_server.Get("workbooks").Call("add", {templatePath});
        for (int i = 1; i <= m_form.FieldPos; ++i) {
            if (Model(i) == fmQrText) {
                // The picture lands at the first sheet's active cell; the placeholder stays.
                if (PutQrSymbolOnClipboard(i)) {
                    m_server.Get("WorkSheets", {1}).Call("Select");
                    m_server.Get("WorkSheets", {1}).Call("Paste");
                }
                QrSymbolPasted();
            } else {
                ExcelReplaceAll(m_server, Placeholder(i), FieldValue(i));
            }
        }
        m_server.Set("Visible", true);
    }

private:
    int Model(int field) const {
        return mainForm->FieldModels[static_cast<std::size_t>(field - 1)];
    }
    std::string Placeholder(int field) const {
        return editor::FieldPlaceholder(
            HexStrToStr(mainForm->FieldNames[static_cast<std::size_t>(field - 1)]));
    }
    std::string FieldValue(int field) const {
        std::string value = editor::RecordValueText(field, Model(field));
        return value.empty() ? std::string(kFourBlanks) : value;
    }

    // Each QR field's own symbol, drawn right before its picture is pasted: one drawing before
    // the output would leave every QR field but the first without its picture. False when the
    // field has no text, and so no symbol.
    bool PutQrSymbolOnClipboard(int field) {
        const std::string text = editor::RecordValueText(field, fmQrText);
        m_form.myQRCode->Show();
        m_form.myQRCode->SetCode(platform::ProgramToUtf16(text));
        m_form.myQRCode->Repaint();
        return !text.empty();
    }
    void QrSymbolPasted() {
        m_form.myQRCode->Hide();
        Clipboard()->Clear();
    }

    // The main text, then the text of each shape; the search of a shape's text starts at the
    // document's start again.
    template <class Fill>
    void InEveryStory(const Variant& document, std::int64_t shapes, Fill&& fill) {
        IgnoringAutomationErrors(fill);
        for (std::int64_t j = 1; j <= shapes; ++j) {
            document.Get("Shapes").Call("Item", {j}).Call("Select");
            IgnoringAutomationErrors(fill);
            HomeKey();
        }
    }

    void HomeKey() {
        m_server.Get("Selection").Call("homekey", {}, {NamedArg{"unit", kStoryUnit}});
    }

    Variant Find() const { return m_server.Get("Selection").Get("Find"); }

    void FindSetup(const std::string& text) {
        m_server.Get("Options").Set("ReplaceSelection", true);
        Find().Call("ClearFormatting");
        Find().Set("Text", text);
        Find().Get("Replacement").Set("Text", "");
        Find().Set("Forward", true);
        Find().Set("Wrap", kWrapContinue);
        Find().Set("Format", false);
        Find().Set("MatchCase", false);
        Find().Set("MatchWholeWord", false);
        Find().Set("MatchByte", true);
        Find().Set("MatchWildcards", false);
        Find().Set("MatchSoundsLike", false);
        Find().Set("MatchAllWordForms", false);
    }

    // Selects the next occurrence; the search wraps, so this is true while any is left.
    bool FindNext() { return Find().Call("Execute").AsBool(); }

    void TypeText(const std::string& text) { m_server.Get("Selection").Call("TypeText", {text}); }

    void ReplaceAll(const std::string& what, const std::string& with) {
        FindSetup(what);
        while (FindNext()) {
            TypeText(with);
        }
    }

    void ReplaceInStory(const std::string& placeholder, const std::string& value) {
        if (!ContainsNoCase(value, placeholder)) {
            ReplaceAll(placeholder, value);
            return;
        }
        const auto marker = FirstMarker([&](const std::string& candidate) {
            if (ContainsNoCase(value, candidate) || ContainsNoCase(placeholder, candidate)) {
                return false;
            }
            FindSetup(candidate);
            return !FindNext();
        });
        if (!marker) {
            return; // every marker occurs in this text: its placeholders stay
        }
        ReplaceAll(placeholder, *marker);
        ReplaceAll(*marker, value);
    }

    void PasteInStory(const std::string& placeholder) {
        FindSetup(placeholder);
        while (FindNext()) {
            TypeText("");
            m_server.Get("Selection").Call("Paste");
        }
    }

    TFormA& m_form;
    Variant m_server;
};

} // namespace

void ExcelReplaceAll(const Variant& server, const std::string& placeholder,
                     const std::string& value) {
    try {
        server.Set("DisplayAlerts", false);
        std::string text = value;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 1)) {
            text.erase(at, 1);
        }
        const std::int64_t sheets = server.Get("Sheets").Get("Count").AsInteger();
        for (std::int64_t k = 1; k <= sheets; ++k) {
            server.Get("WorkSheets", {k}).Call("Select");
            if (text.size() < kPiecesFrom) {
                ReplaceInCells(server, placeholder, text);
            } else {
                ReplaceInPieces(server, placeholder, text);
            }
        }
        server.Get("WorkSheets", {1}).Call("Select");
    } catch (const Exception& error) {
        ShowMessage("Error: Lablel [" + placeholder + "] " + error.Message());
    }
}

void TFormA::Button3Click(TObject*) {
    Clipboard()->Clear();
    // A text too long for a symbol stops here, before anything is filled.
    for (int i = 1; i <= FieldPos; ++i) {
        if (mainForm->FieldModels[static_cast<std::size_t>(i - 1)] == fmQrText) {
            myQRCode->Show();
            myQRCode->SetCode(platform::ProgramToUtf16(editor::RecordValueText(i, fmQrText)));
        }
    }
    Timer1->SetEnabled(true);
}

void TFormA::Timer1Timer(TObject*) {
    Timer1->SetEnabled(false);
    // Window messages run meanwhile: the QR control paints.
    DelayMs(100);

    std::string templatePath = mainForm->TemplatePath;
    if (!platform::FileExists(templatePath)) {
        if (!toolkit::AskYesNo(this,
                               "No template path was found. Do you want to select a template now?",
                               "No template")) {
            myQRCode->Hide();
            return;
        }
        OpenDialog1->SetFileName("");
        OpenDialog1->SetFilter("Word/Excel|*.doc;*.docx;*.xls;*.xlsx");
        OpenDialog1->SetOptions(ofHideReadOnly | ofNoChangeDir | ofFileMustExist);
        if (!OpenDialog1->Execute()) {
            myQRCode->Hide();
            return;
        }
        templatePath = OpenDialog1->FileName();
    }

    // A template of any other extension reaches no server: the first call on it fails.
    const std::optional<ServerChoice> choice = ServerFor(editor::UpperExtension(templatePath));
    Variant server;
    if (choice) {
        const platform::OfficeConnection connection =
            platform::ConnectOfficeServer(choice->first, choice->second);
        if (!connection) {
            myQRCode->Hide();
            editor::ShowNoOfficeProgram();
            return;
        }
        server = connection.server;
    }
    server.Get("Application").Set("Visible", true);
    TemplateFiller filler(*this, server);
    if (choice && choice->side == Side::Document) {
        filler.FillDocument(templatePath);
    } else {
        filler.FillWorkbook(templatePath);
    }
}
