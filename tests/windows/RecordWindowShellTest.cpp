#include "browser/mainUnit.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "kit/Input.h"
#include "windows/MainWindowFixture.h"

#include <gtest/gtest.h>

namespace {

// The record window with its canvas and the main window, built as program start builds them.
class RecordWindowShellTest : public windowstest::MainWindowFixture {
protected:
    // What the main window does to open the record window in a mode.
    void OpenRecordWindow(int mode) {
        mainForm->EditorMode = mode;
        FormA->Hide();
        FormA->Show();
        FormA->SetAlphaBlend(false);
    }
};

TEST_F(RecordWindowShellTest, ShowingForARecordDisablesTheMainWindowAndHidingEnablesIt) {
    Open(MakeRegister("Shell", 3, 2).table);
    kit::SelectRow(*mainForm->ListView1, 1);
    OpenRecordWindow(emModify);
    EXPECT_FALSE(mainForm->Enabled());

    auto* label = new TLabel(dy96Form);
    label->SetParent(dy96Form);
    auto* edit = new TEdit(dy96Form);
    edit->SetParent(dy96Form);

    kit::Click(*FormA->Button6);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_TRUE(mainForm->Enabled());
    EXPECT_EQ(0, dy96Form->ControlCount()) << "hiding frees what was built on the canvas";
    EXPECT_EQ(0, dy96Form->ComponentCount());
}

TEST_F(RecordWindowShellTest, ShowingWithoutAModeLeavesTheMainWindowAlone) {
    mainForm->EditorMode = 0;
    FormA->Show();
    EXPECT_TRUE(mainForm->Enabled());
}

TEST_F(RecordWindowShellTest, ClosingOnlyHidesTheWindow) {
    OpenRecordWindow(emInsert);
    kit::CloseWindow(*FormA);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_FALSE(Application->Terminated()) << "the record window is the main form";
    EXPECT_TRUE(mainForm->Enabled());
    EXPECT_EQ(FormA, Screen()->Forms(0)) << "still there to be shown again";
}

TEST_F(RecordWindowShellTest, LeavingASearchPutsTheMainSearchButtonBack) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"Return", [] { kit::Click(*FormA->Button6); }},
        {"close box", [] { kit::CloseWindow(*FormA); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRecordWindow(emSearch);
        mainForm->seabtn->SetCaption("Finish search");
        mainForm->seabtn->Font()->SetColor(clRed);
        c.leave();
        EXPECT_EQ("Search", mainForm->seabtn->Caption());
        EXPECT_EQ(clWindowText, mainForm->seabtn->Font()->Color());
        EXPECT_TRUE(mainForm->Enabled());
    }
}

TEST_F(RecordWindowShellTest, ReturnOutsideASearchLeavesTheSearchButtonAlone) {
    OpenRecordWindow(emModify);
    mainForm->seabtn->SetCaption("Finish search");
    kit::Click(*FormA->Button6);
    EXPECT_EQ("Finish search", mainForm->seabtn->Caption());
}

TEST_F(RecordWindowShellTest, TheCanvasFillsTheRecordWindowAboveTheBottomPanel) {
    FormA->Show();
    EXPECT_EQ(113, FormA->Panel3->Height());
    EXPECT_EQ(FormA->ClientHeight() - 113, FormA->Panel3->Top());
    EXPECT_EQ(FormA->ClientWidth(), dy96Form->ClientWidth());
    EXPECT_EQ(FormA->Panel3->Top(), dy96Form->ClientHeight());
}

TEST_F(RecordWindowShellTest, ReturnAndTheQrSymbolFollowTheRightEdgeWhenTheWindowIsResized) {
    for (const int width : {900, 640}) {
        SCOPED_TRACE(width);
        FormA->SetWidth(width);
        EXPECT_EQ(width - 97 - 40, FormA->Button6->Left());
        EXPECT_EQ(width - 97 - 98, FormA->myQRCode->Left());
        EXPECT_EQ(32, FormA->Button6->Top()) << "both stay in their rows";
        EXPECT_EQ(36, FormA->myQRCode->Top());
        EXPECT_EQ(24, FormA->Button2->Left()) << "nothing else moves";
    }
}

} // namespace
