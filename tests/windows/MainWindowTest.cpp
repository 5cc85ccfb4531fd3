#include "browser/WaitTexts.h"
#include "kit/ProgramStarts.h"
#include "platform/Shell.h"
#include "windows/MainWindowFixture.h"

#include <filesystem>

namespace windowstest {
namespace {

class MainWindowTest : public MainWindowFixture {
protected:
    // A local register of `records` records, open in the list.
    fixtures::Register OpenSample(int records) {
        fixtures::Register reg = MakeRegister("Main", 3, records);
        Open(reg.table);
        return reg;
    }
};

TEST_F(MainWindowTest, CreationPicksPathsAndDefaults) {
    EXPECT_EQ(DbPath(), main->DbPath);
    EXPECT_EQ(DataDir() + "/option.ini", main->IniPath);
    EXPECT_EQ(taRightJustify, main->Edit1->Alignment());
    EXPECT_EQ(taRightJustify, main->Edit2->Alignment());
    EXPECT_EQ("20", main->Edit1->Text());
    EXPECT_EQ("30", main->Edit2->Text());
    EXPECT_EQ(Now(), main->DateTimePicker1->DateTime());
    EXPECT_EQ("   Help tips", main->StatusBar1->Panels()->Items(0)->Text());
    EXPECT_EQ("Secelt all/Deselect", main->N20->Caption());
    EXPECT_EQ(0, main->LoginHideTicks);
    EXPECT_FALSE(main->Timer2->Enabled());
}

TEST_F(MainWindowTest, SerialPortKeepsItsSettingsAndStaysClosed) {
    ASSERT_NE(nullptr, main->Comm1);
    EXPECT_EQ("COM1", main->Comm1->CommName());
    EXPECT_EQ(115200u, main->Comm1->BaudRate());
    EXPECT_EQ(TByteSize::_8, main->Comm1->ByteSize());
    EXPECT_TRUE(main->Comm1->Outx_XonXoffFlow());
    EXPECT_FALSE(main->Comm1->Opened());
}

TEST_F(MainWindowTest, Timer1MaximisesOnceAndStops) {
    EXPECT_TRUE(main->Timer1->Enabled());
    DelayMs(5);
    EXPECT_EQ(wsMaximized, main->WindowState());
    EXPECT_FALSE(main->Timer1->Enabled());
}

TEST_F(MainWindowTest, Timer2HidesTheLoginWindowOn501TicksThenStops) {
    main->Timer2->SetEnabled(true);
    int shownAgain = 0;
    for (int tick = 0; tick < 600 && main->Timer2->Enabled(); ++tick) {
        LoginForm->Show(); // whatever shows the login window again meanwhile
        DelayMs(10);
        shownAgain += LoginForm->Visible() ? 1 : 0;
    }
    EXPECT_EQ(0, shownAgain);
    EXPECT_EQ(501, main->LoginHideTicks);
    EXPECT_FALSE(main->Timer2->Enabled());
}

TEST_F(MainWindowTest, WithoutARegisterTheCommandsChangeNothingButTheBoxText) {
    kit::Click(*main->newbtn);
    kit::Click(*main->edtbtn);
    kit::Click(*main->seabtn);
    kit::Click(*main->CheckBox4);
    main->Edit1->SetText("");
    EXPECT_EQ(0, main->EditorMode);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_EQ("Search", main->seabtn->Caption());
    EXPECT_EQ("0", main->Edit1->Text());
    EXPECT_EQ(std::vector<std::string>{"No."}, ColumnCaptions());
}

TEST_F(MainWindowTest, FilterBoxesTakeOnlyDigitsAndBackspace) {
    kit::Type(*main->Edit1, "a1 b\r2");
    EXPECT_EQ("2012", main->Edit1->Text());
    // Emptied by backspace, the box reads "0" at once.
    kit::Type(*main->Edit2, "\b\bx9");
    EXPECT_EQ("09", main->Edit2->Text());
}

TEST_F(MainWindowTest, EmptiedRecordBoxReadsZeroAndReloadsAnEmptyList) {
    OpenSample(5);
    kit::Click(*main->CheckBox4);
    EXPECT_EQ(IdRange(1, 5), Ids()); // N = 20
    kit::Edit(*main->Edit1, "");
    EXPECT_EQ("0", main->Edit1->Text());
    EXPECT_TRUE(Rows().empty());
    kit::Edit(*main->Edit1, "2");
    EXPECT_EQ(IdRange(4, 5), Ids());
    kit::Click(*main->CheckBox4); // unticked: reloads without the filter
    EXPECT_EQ(IdRange(1, 5), Ids());
}

TEST_F(MainWindowTest, DayBoxReloadsOnlyWhileItsBoxIsTicked) {
    OpenSample(5); // record k dated today - (5 - k)
    kit::Edit(*main->Edit2, "2");
    EXPECT_EQ(IdRange(1, 5), Ids());
    kit::Click(*main->CheckBox1);
    EXPECT_EQ(IdRange(4, 5), Ids());
}

TEST_F(MainWindowTest, TickAllTogglesEveryRowAndReloadingResetsIt) {
    OpenSample(3);
    kit::Choose(*main->N20);
    EXPECT_TRUE(main->N20->Checked());
    EXPECT_EQ("Deselect", main->N20->Caption());
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(main->ListView1->Items()->Item(row)->Checked()) << row;
    }
    kit::Choose(*main->N20);
    EXPECT_EQ("Secelt all", main->N20->Caption());
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(main->ListView1->Items()->Item(row)->Checked()) << row;
    }
    kit::Choose(*main->N20);
    main->OpenTROV(main->CurTable);
    EXPECT_FALSE(main->N20->Checked());
    EXPECT_EQ("Secelt all", main->N20->Caption());
}

TEST_F(MainWindowTest, InsertAndModifyShowTheRecordWindowOpaqueAndDisableTheMainWindow) {
    OpenSample(3);
    FormA->SetAlphaBlend(true);
    kit::Click(*main->newbtn);
    EXPECT_EQ(emInsert, main->EditorMode);
    EXPECT_TRUE(FormA->Visible());
    EXPECT_FALSE(FormA->AlphaBlend());
    EXPECT_FALSE(main->Enabled());
    FormA->Hide();
    EXPECT_TRUE(main->Enabled());

    // Ticked rows are not a selection.
    main->ListView1->SetItemIndex(-1);
    kit::TickRow(*main->ListView1, 1);
    kit::Click(*main->edtbtn);
    EXPECT_FALSE(FormA->Visible());
    EXPECT_EQ(emInsert, main->EditorMode);

    kit::SelectRow(*main->ListView1, 1);
    kit::DblClick(*main->ListView1);
    EXPECT_EQ(emModify, main->EditorMode);
    EXPECT_TRUE(FormA->Visible());
}

TEST_F(MainWindowTest, SearchTwice) {
    OpenSample(3);
    kit::Click(*main->seabtn);
    EXPECT_EQ(emSearch, main->EditorMode);
    EXPECT_TRUE(FormA->Visible());
    EXPECT_EQ("Finish search", main->seabtn->Caption());
    EXPECT_EQ(clRed, main->seabtn->Font()->Color());

    // Left with Return: the list is as it was and the button reads Search again.
    kit::Click(*FormA->Button6);
    EXPECT_EQ("Search", main->seabtn->Caption());
    EXPECT_EQ(IdRange(1, 3), Ids());

    // A completed search leaves its result in the list; the second press reloads the register.
    kit::Click(*main->seabtn);
    FormA->Hide();
    main->ListView1->Items()->Delete(0);
    kit::Click(*main->seabtn);
    EXPECT_EQ("Search", main->seabtn->Caption());
    EXPECT_EQ(clWindowText, main->seabtn->Font()->Color());
    EXPECT_EQ(IdRange(1, 3), Ids());
    EXPECT_FALSE(FormA->Visible());
}

TEST_F(MainWindowTest, SelectedRowIsPaintedBlue) {
    OpenSample(3);
    main->ListView1->SetItemIndex(1);
    EXPECT_EQ(RGB(0, 0, 255), main->ListView1->RowDrawColors(1).background);
    EXPECT_EQ(clWindow, main->ListView1->RowDrawColors(0).background);
}

TEST_F(MainWindowTest, MenusPopUpAtTheirButtons) {
    auto screenOf = [](const TControl& control, TPoint point) {
        return control.ClientToScreen(point);
    };
    kit::Click(*main->sysbtn);
    EXPECT_EQ(screenOf(*main->sysbtn, {0, 25}), main->PopupMenu2->PopupPoint());
    kit::Click(*main->BitBtn2);
    EXPECT_EQ(screenOf(*main->BitBtn2, {0, 25}), main->PopupMenu4->PopupPoint());
    kit::Click(*main->Button6);
    const TPoint corner = screenOf(*main->Button6, {0, 25});
    EXPECT_EQ((TPoint{corner.X + 20, corner.Y - 50}), main->PopupMenu5->PopupPoint());
}

TEST_F(MainWindowTest, StatusBarHints) {
    struct Case {
        TControl* control;
        const char* hint;
    };
    const Case cases[] = {
        {main->ListView1, "Hint: Right-click to Select all/Deselect or Delete/Clear"},
        {main->BitBtn2, "Hint: Switch table or create/modify/delete table"},
        {main->sysbtn, "Hint: Here are some common tools"},
        {main->newbtn, "Hint: Insert a new data record"},
        {main->edtbtn, "Hint: Modify the currently selected record"},
        {main->seabtn, "Hint: Multi-conditions query"},
        {main->Button6, "Hint: Import or export data to Excel"},
        {main->bakbtn, "Hint: Close this program"},
        {main->SpeedButton1, "Hint: Quick query"},
        {main->Edit3, "Hint: Quick query"},
        {main->CheckBox4, ""},
        {main->Edit1, ""},
        {main->CheckBox1, ""},
        {main->Edit2, ""},
        {main->Panel1, "Help Tips"},
        {main->Label1, "The table name display here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        main->StatusBar1->Panels()->Items(0)->SetText("before");
        kit::MouseMove(*c.control);
        EXPECT_EQ(c.hint, main->StatusBar1->Panels()->Items(0)->Text());
    }
}

TEST_F(MainWindowTest, ToolsCommands) {
    std::vector<std::string> started;
    {
        const kit::ProgramStarts starts(true, [&](const kit::StartedProgram& start) {
            started.push_back(start.program + " " + start.args.at(0));
        });
        LoginForm->DataDir = DataDir();
        std::filesystem::create_directories(std::filesystem::path(DataDir()) / "Cache" / "T");
        kit::Choose(*main->N21);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(DataDir()) / "Cache"));
        kit::Choose(*main->N21); // a missing cache is no error

        kit::Choose(*main->N6);
        kit::Click(*main->Label4);
    }
    EXPECT_EQ((std::vector<std::string>{"xdg-open https://quarndex.example.org/help/",
                                        "xdg-open https://quarndex.example.org/"}),
              started);

    env.prompter.ExpectBox("Product name: Quarndex Vantrel\r\rVersion: v1.0.0\r\rRelease date: "
                           "12/08/2016\r\rWebsite: https://quarndex.example.org/");
    kit::Choose(*main->N7);
    EXPECT_EQ(toolkit::BoxKind::PlainMessage, env.prompter.LastBox().kind);
}

TEST_F(MainWindowTest, MinimisingMinimisesTheApplication) {
    main->Show();
    main->UserSysCommand(SC_MAXIMIZE);
    EXPECT_FALSE(Application->Minimized());
    main->UserSysCommand(SC_MINIMIZE);
    EXPECT_TRUE(Application->Minimized());
}

TEST_F(MainWindowTest, RightHandControlsFollowTheEdge) {
    main->UserResized(1400, 800);
    EXPECT_EQ(1400 - 96 - 30, main->sysbtn->Left());
    EXPECT_EQ(1400 - 113 - 30, main->bakbtn->Left());
    EXPECT_EQ(1400 - main->Label4->Width() - 25, main->Label4->Left());
}

TEST(WaitTextsTest, TextsEndInTwelveBlanksAndThreeStayBelowOtherWindows) {
    using browser::WaitOperation;
    using Placement = toolkit::WaitWindow::Placement;
    struct Case {
        WaitOperation operation;
        const char* stem;
        Placement placement;
    };
    const Case cases[] = {
        {WaitOperation::ClearRegister, "Clearing, please wait......", Placement::OnTop},
        {WaitOperation::SwitchRegister, "Swiching, please wait......", Placement::OnTop},
        {WaitOperation::SaveSettings, "Saving settings, please wait......", Placement::OnTop},
        {WaitOperation::Export, "Exporting data, please wait......", Placement::Normal},
        {WaitOperation::SaveRecord, "Saving data, please wait......", Placement::OnTop},
        {WaitOperation::SaveAttachment, "Saving data, please wait......", Placement::Normal},
        {WaitOperation::CopyRecord, "正在保存数据，请稍候......", Placement::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        EXPECT_EQ(platform::ProgramText(c.stem) + "            ", browser::WaitText(c.operation));
        EXPECT_EQ(c.placement, browser::WaitPlacement(c.operation));
    }
}

} // namespace
} // namespace windowstest
