// Text dropped from another program on the record window's bottom panel goes into the edit or
// combo box under the mouse pointer, and nowhere else.

#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

namespace windowstest {
namespace {

using editor::kValuePrefix;
using platform::ProgramText;

class TextDropTest : public RecordWindowFixture {
protected:
    // A drag of `text` from another program, entering and dropped with the pointer at `point`.
    static void DropAt(TPoint point, const std::string& text) {
        Mouse()->SetCursorPos(point);
        toolkit::TDragData data;
        data.Offer(TFormatEtc{},
                   [text]() -> std::optional<toolkit::TDragData::Content> { return text; });
        const std::shared_ptr<toolkit::DropTarget> target = FormA->Panel3->DropTarget();
        ASSERT_NE(nullptr, target) << "the bottom panel takes drops";
        int effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        ASSERT_EQ(S_OK, target->DragEnter(data, MK_LBUTTON, point, effect));
        EXPECT_EQ(S_OK, target->Drop(data, 0, point, effect));
    }
    static TPoint Inside(const TControl& control) {
        return control.ClientToScreen({control.Width() / 2, control.Height() / 2});
    }
    void Accept(TWinControl& input) { kit::PressKey(input, '\r'); }
};

TEST_P(TextDropTest, TheTextGoesIntoTheWizardInputUnderThePointer) {
    OpenRegister({FieldOf("编号", fmSerial, "", "No.1"), FieldOf("日期", fmDate, "yyyy-MM-dd"),
                  FieldOf("附件", fmAttachment)});
    OpenInsert();
    ASSERT_TRUE(FormA->Edit1->Visible());
    DropAt(Inside(*FormA->Edit1), ProgramText("第 3 号"));
    EXPECT_EQ(ProgramText("第 3 号"), FormA->Edit1->Text());
    Accept(*FormA->Edit1);

    ASSERT_TRUE(FormA->DateTimePicker1->Visible());
    const TDateTime date = FormA->DateTimePicker1->DateTime();
    const std::string shown = FormA->DateTimePicker1->Text();
    DropAt(Inside(*FormA->DateTimePicker1), "2001-01-01");
    EXPECT_EQ(date, FormA->DateTimePicker1->DateTime()) << "a date picker is no edit";
    EXPECT_EQ(shown, FormA->DateTimePicker1->Text());
    Accept(*FormA->DateTimePicker1);

    ASSERT_TRUE(FormA->ComboBox2->Visible());
    DropAt(Inside(*FormA->ComboBox2), ProgramText("/tmp/报告 1.docx"));
    EXPECT_EQ(ProgramText("/tmp/报告 1.docx"), FormA->ComboBox2->Text())
        << "the path box takes a dropped path although it takes no typing";
}

TEST_P(TextDropTest, NothingButAnInputOnThePanelTakesTheText) {
    OpenRegister({FieldOf("编号", fmSerial, "", "No.1"), FieldOf("附件", fmAttachment)});
    OpenInsert();
    Accept(*FormA->Edit1);
    ASSERT_TRUE(FormA->ComboBox2->Visible());
    FormA->ComboBox2->SetText("/tmp/a.txt");
    auto& canvasEdit = On<TEdit>(kValuePrefix, 1);

    const std::vector<const TControl*> watched = {FormA->Panel3,    FormA->Label1,
                                                  FormA->ComboBox2, FormA->btnLoadfile,
                                                  FormA->Button6,   &canvasEdit};
    const auto texts = [&] {
        std::vector<std::string> result;
        for (const TControl* control : watched) {
            result.push_back(control->Text());
        }
        return result;
    };
    const std::vector<std::string> before = texts();
    struct Case {
        const char* where;
        TPoint point;
    };
    const Case cases[] = {
        {"the browse button", Inside(*FormA->btnLoadfile)},
        {"the Return button", Inside(*FormA->Button6)},
        {"the prompt label", FormA->Label1->ClientToScreen({2, 2})},
        {"an empty part of the panel", FormA->Panel3->ClientToScreen({420, 8})},
        {"an edit of the canvas above the panel", Inside(canvasEdit)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        DropAt(c.point, "dropped");
        EXPECT_EQ(before, texts());
    }
}

// The drop touches no database.
INSTANTIATE_TEST_SUITE_P(Local, TextDropTest, ::testing::Values(Backend::Local), BackendName);

} // namespace
} // namespace windowstest
