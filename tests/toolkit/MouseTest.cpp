// The control under a screen point: the innermost visible, enabled windowed control, the last
// placed on top, and the active form before the others.

#include "toolkit/Mouse.h"

#include "kit/Environment.h"
#include "toolkit/Placement.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

using toolkit::Place;

class FindVCLWindowTest : public kit::ToolkitTest {
protected:
    FindVCLWindowTest() {
        back = Frameless("Back", 0, 0, 300, 200);
        panel = Place<TPanel>(back, back, "Panel1", 10, 10, 200, 150);
        edit = Place<TEdit>(back, panel, "Edit1", 10, 10, 100, 20);
        Place<TLabel>(back, panel, "Label1", 10, 50, 100, 20);
        Place<TEdit>(back, panel, "Hidden", 10, 80, 50, 20)->Hide();
        Place<TEdit>(back, panel, "Disabled", 70, 80, 50, 20)->SetEnabled(false);
        under = Place<TButton>(back, panel, "Under", 120, 10, 50, 50);
        over = Place<TButton>(back, panel, "Over", 140, 30, 50, 50);
        front = Frameless("Front", 250, 0, 100, 100);
        back->Show();
        front->Show();
    }

    TForm* Frameless(const std::string& name, int left, int top, int width, int height) {
        auto* form = new TForm(Application);
        form->SetName(name);
        form->SetBorderStyle(bsNone);
        form->SetBounds(left, top, width, height);
        form->DoCreate();
        return form;
    }

    TForm* back;
    TPanel* panel;
    TEdit* edit;
    TButton* under;
    TButton* over;
    TForm* front;
};

TEST_F(FindVCLWindowTest, FindsTheInnermostWindowThatTakesInputThere) {
    struct Case {
        const char* where;
        TPoint point;
        TWinControl* expected;
    };
    const Case cases[] = {
        {"an edit on a panel", {25, 25}, edit},
        {"its far corner is outside", {120, 40}, panel},
        {"a label has no window", {25, 65}, panel},
        {"a hidden edit", {25, 95}, panel},
        {"a disabled edit", {85, 95}, panel},
        {"the button placed last lies on top", {155, 45}, over},
        {"the other button beside it", {135, 25}, under},
        {"the form around the panel", {5, 5}, back},
        {"the active form covers the other", {260, 10}, front},
        {"no form there", {400, 10}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.expected, FindVCLWindow(c.point));
    }

    front->Hide();
    EXPECT_EQ(back, FindVCLWindow({260, 10})) << "a hidden form lets the one below show";
    back->SetEnabled(false);
    EXPECT_EQ(nullptr, FindVCLWindow({25, 25})) << "a disabled form takes nothing";
}

TEST_F(FindVCLWindowTest, TheChildrenOfAnMDIFrameLieOnItsClientArea) {
    back->Hide();
    front->Hide();
    TForm* frame = Frameless("Frame", 0, 0, 300, 200);
    frame->SetFormStyle(fsMDIForm);
    auto* bottom = Place<TPanel>(frame, frame, "Bottom", 0, 0, 300, 50);
    bottom->SetAlign(alBottom);
    auto* child = new TForm(frame);
    child->SetName("Child");
    child->SetFormStyle(fsMDIChild);
    child->SetWindowState(wsMaximized);
    auto* field = Place<TEdit>(child, child, "Field", 10, 10, 100, 20);
    child->DoCreate();
    child->Show();
    frame->Show();

    EXPECT_EQ(field, FindVCLWindow({20, 20})) << "the active frame is below its child";
    EXPECT_EQ(child, FindVCLWindow({200, 100}));
    EXPECT_EQ(bottom, FindVCLWindow({20, 170})) << "the child leaves the aligned panel free";
}

} // namespace
