// The selection of the document server: typing, pasting, moving home, and the search that
// selects the next occurrence of a text.

#include "platform/office/DocumentApplication.h"
#include "platform/office/OfficeText.h"
#include "platform/office/ServerObject.h"

namespace office::document {

using platform::EOleError;
using platform::MemberTable;

namespace {

// Units of HomeKey: the start of the line (here its paragraph) and of the story.
constexpr int kUnitLine = 5;
constexpr int kUnitStory = 6;
// Wrap: the search goes on from the start of the story.
constexpr int kWrapContinue = 1;

class ReplacementObject : public ServerObject<ReplacementObject, Application> {
public:
    using ServerObject::ServerObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<ReplacementObject> table{
            {"Text", {&ReplacementObject::GetText, &ReplacementObject::PutText}},
            {"ClearFormatting", {&ReplacementObject::ClearFormatting, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    // Replacing goes through typing; the replacement text of a search is kept for reading.
    Variant GetText(const DispatchArgs&) { return m_text; }
    void PutText(const DispatchArgs&, const Variant& value) { m_text = value.AsString(); }
    Variant ClearFormatting(const DispatchArgs&) { return {}; }

    std::string m_text;
};

class FindObject : public ServerObject<FindObject, Application> {
public:
    using ServerObject::ServerObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<FindObject> table{
            {"Text", {&FindObject::GetText, &FindObject::PutText}},
            {"Forward", {&FindObject::GetForward, &FindObject::PutForward}},
            {"Wrap", {&FindObject::GetWrap, &FindObject::PutWrap}},
            {"MatchCase", {&FindObject::GetMatchCase, &FindObject::PutMatchCase}},
            // Formatting, whole words, byte width, wildcards, sounds and word forms: this
            // server searches plain text only, so these settings are taken and change nothing.
            {"Format", {&FindObject::GetFalse, &FindObject::Accept}},
            {"MatchWholeWord", {&FindObject::GetFalse, &FindObject::Accept}},
            {"MatchByte", {&FindObject::GetFalse, &FindObject::Accept}},
            {"MatchWildcards", {&FindObject::GetFalse, &FindObject::Accept}},
            {"MatchSoundsLike", {&FindObject::GetFalse, &FindObject::Accept}},
            {"MatchAllWordForms", {&FindObject::GetFalse, &FindObject::Accept}},
            {"ClearFormatting", {&FindObject::ClearFormatting, nullptr}},
            {"Replacement", {&FindObject::GetReplacement, nullptr}},
            {"Execute", {&FindObject::Execute, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant GetText(const DispatchArgs&) { return FromDocumentText(App()->Find().text); }
    void PutText(const DispatchArgs&, const Variant& value) {
        App()->Find().text = ToDocumentText(value.AsString());
    }
    Variant GetForward(const DispatchArgs&) { return App()->Find().forward; }
    void PutForward(const DispatchArgs&, const Variant& value) {
        if (!value.AsBool())
            throw EOleError("This server searches forward only");
        App()->Find().forward = true;
    }
    Variant GetWrap(const DispatchArgs&) { return App()->Find().wrap; }
    void PutWrap(const DispatchArgs&, const Variant& value) {
        App()->Find().wrap = static_cast<int>(value.AsInteger());
    }
    Variant GetMatchCase(const DispatchArgs&) { return App()->Find().matchCase; }
    void PutMatchCase(const DispatchArgs&, const Variant& value) {
        App()->Find().matchCase = value.AsBool();
    }
    Variant GetFalse(const DispatchArgs&) { return false; }
    void Accept(const DispatchArgs&, const Variant&) {}
    Variant ClearFormatting(const DispatchArgs&) { return {}; }
    Variant GetReplacement(const DispatchArgs&) {
        return Variant(std::make_shared<ReplacementObject>(App()));
    }

    // Selects the next occurrence of the search text in the selection's story after the
    // selection; true when there is one.
    Variant Execute(const DispatchArgs&) {
        const FindSettings& find = App()->Find();
        const Story& story = App()->SelectionStory();
        Selection& selection = App()->CurrentSelection();
        const auto found =
            story.Find(find.text, selection.end, find.wrap == kWrapContinue, find.matchCase);
        if (!found)
            return false;
        selection.start = found->first;
        selection.end = found->second;
        return true;
    }
};

class SelectionObject : public ServerObject<SelectionObject, Application> {
public:
    using ServerObject::ServerObject;

    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<SelectionObject> table{
            {"Find", {&SelectionObject::GetFind, nullptr}},
            {"TypeText", {&SelectionObject::TypeText, nullptr}},
            {"Paste", {&SelectionObject::Paste, nullptr}},
            {"HomeKey", {&SelectionObject::HomeKey, nullptr}},
            {"Text", {&SelectionObject::GetText, nullptr}},
        };
        return Dispatch(table, member, kind, args);
    }

private:
    Variant GetFind(const DispatchArgs&) { return Variant(std::make_shared<FindObject>(App())); }

    // Typing replaces the selection (when the option says so, else goes before it) and leaves
    // the insertion point after the typed text.
    Variant TypeText(const DispatchArgs& args) {
        const std::string text = ToDocumentText(args.Require(0, "Text", "TypeText").AsString());
        Selection& selection = App()->CurrentSelection();
        Story& story = App()->SelectionStory();
        const std::size_t end = App()->ReplaceSelection() ? selection.end : selection.start;
        const std::size_t after = story.Replace(selection.start, end, text);
        selection.start = selection.end = after;
        return {};
    }

    // The clipboard's picture in place of the selection, as an inline picture.
    Variant Paste(const DispatchArgs&) {
        const auto& source = App()->Environment().clipboardPicture;
        const auto picture = source ? source() : std::nullopt;
        if (!picture)
            throw EOleError("The clipboard holds nothing this document can take");
        Selection& selection = App()->CurrentSelection();
        if (selection.end > selection.start)
            App()->SelectionStory().Replace(selection.start, selection.end, "");
        selection.end = selection.start;
        App()->ActiveDocument()->file->InsertPicture(selection.story, selection.start, picture->png,
                                                     picture->width, picture->height);
        return {};
    }

    // The start of the main text (the story unit: a search in a shape's text ends here, so
    // the next search covers the document again) or of the selection's paragraph.
    Variant HomeKey(const DispatchArgs& args) {
        const Variant* unit = args.Find(0, "Unit");
        const auto which = unit ? unit->AsInteger() : kUnitLine;
        Selection& selection = App()->CurrentSelection();
        if (which == kUnitStory) {
            selection = {};
        } else if (which == kUnitLine) {
            selection.start = selection.end = App()->SelectionStory().LineStart(selection.start);
        } else {
            throw EOleError("HomeKey: the unit " + std::to_string(which) + " is not supported");
        }
        App()->ActiveDocument();
        return {};
    }

    Variant GetText(const DispatchArgs&) {
        const Selection& selection = App()->CurrentSelection();
        return FromDocumentText(App()->SelectionStory().TextOf(selection.start, selection.end));
    }
};

} // namespace

Variant MakeSelectionObject(std::shared_ptr<Application> app) {
    return Variant(std::make_shared<SelectionObject>(std::move(app)));
}

} // namespace office::document
