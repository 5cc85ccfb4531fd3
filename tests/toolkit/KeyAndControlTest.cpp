#include "kit/Environment.h"
#include "kit/Input.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Form.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

class KeyAndControlTest : public kit::ToolkitTest {
protected:
    KeyAndControlTest() {
        Application->CreateForm(form);
        form->SetName("TestForm");
        form->Show();
    }

    template <class Control> Control* Make(const std::string& name) {
        auto* control = new Control(form);
        control->SetName(name);
        control->SetParent(form);
        return control;
    }

    TForm* form = nullptr;
};

TEST_F(KeyAndControlTest, KeyFilterSwallowsKeysBeforeTheyReachTheEdit) {
    auto* edit = Make<TEdit>("Edit1");
    // Digits and backspace pass, every other key is dropped.
    edit->OnKeyPress = [](TObject*, char& key) {
        if ((key < '0' || key > '9') && key != '\b') {
            key = 0;
        }
    };
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    kit::Type(*edit, "1a2 \b3\r");
    EXPECT_EQ("13", edit->Text());
    EXPECT_EQ(4, changes);
}

TEST_F(KeyAndControlTest, FormWithKeyPreviewSeesKeysFirst) {
    auto* edit = Make<TEdit>("Edit1");
    std::string seen;
    form->SetKeyPreview(true);
    form->OnKeyPress = [&](TObject* sender, char& key) {
        seen += sender == form ? "form:" : "?:";
        if (key == ' ') {
            key = 0;
        }
    };
    edit->OnKeyPress = [&](TObject*, char& key) { seen += std::string(1, key) + ";"; };
    kit::Type(*edit, "a b");
    EXPECT_EQ("form:a;form:form:b;", seen);
    EXPECT_EQ("ab", edit->Text());
}

TEST_F(KeyAndControlTest, EnterPressesTheDefaultButtonOnlyWhileItCanTakeInput) {
    auto* edit = Make<TEdit>("Edit1");
    auto* save = Make<TButton>("Button2");
    save->SetDefault(true);
    int saves = 0;
    save->OnClick = [&](TObject*) { ++saves; };
    std::string keys;
    edit->OnKeyPress = [&](TObject*, char& key) { keys += key == '\r' ? "<enter>" : "?"; };

    kit::PressKey(*edit, '\r');
    EXPECT_EQ(1, saves);
    EXPECT_EQ("", keys);

    save->Hide();
    kit::PressKey(*edit, '\r');
    EXPECT_EQ(1, saves);
    EXPECT_EQ("<enter>", keys);
}

TEST_F(KeyAndControlTest, MemoTakesEnterAsALineBreakAndKeepsLinesAndTextTogether) {
    auto* memo = Make<TMemo>("Memo1");
    auto* ok = Make<TButton>("Button1");
    ok->SetDefault(true);
    bool pressed = false;
    ok->OnClick = [&](TObject*) { pressed = true; };
    kit::Type(*memo, "ab\rc");
    EXPECT_FALSE(pressed);
    EXPECT_EQ("ab\r\nc", memo->Text());
    ASSERT_EQ(2, memo->Lines()->Count());
    EXPECT_EQ("c", (*memo->Lines())[1]);

    memo->Lines()->Add("d");
    EXPECT_EQ("ab\r\nc\r\nd", memo->Text());
    memo->SetText("x\ny");
    EXPECT_EQ(2, memo->Lines()->Count());
}

TEST_F(KeyAndControlTest, ReadOnlyAndMaxLengthLimitTyping) {
    auto* edit = Make<TEdit>("Edit1");
    edit->SetMaxLength(3);
    kit::Type(*edit, "12345");
    EXPECT_EQ("123", edit->Text());
    edit->SetReadOnly(true);
    kit::Type(*edit, "\b");
    EXPECT_EQ("123", edit->Text());
}

TEST_F(KeyAndControlTest, ComboBoxEventsDependOnHowTheItemWasChosen) {
    auto* combo = Make<TComboBox>("ComboBox1");
    combo->SetStyle(csDropDownList);
    combo->Items()->Add("Local SQLite");
    combo->Items()->Add("MySQL/MariaDB");
    std::vector<std::string> events;
    combo->OnChange = [&](TObject*) { events.push_back("change " + combo->Text()); };

    combo->SetItemIndex(1);
    EXPECT_EQ("MySQL/MariaDB", combo->Text());
    EXPECT_TRUE(events.empty()) << "setting the index by code fires nothing";

    kit::Pick(*combo, "Local SQLite");
    EXPECT_EQ((std::vector<std::string>{"change Local SQLite"}), events);

    combo->OnSelect = [&](TObject*) { events.push_back("select"); };
    kit::Pick(*combo, 1);
    EXPECT_EQ("select", events.back());

    combo->SetText("local sqlite");
    EXPECT_EQ(0, combo->ItemIndex());
    combo->SetItemIndex(7);
    EXPECT_EQ(-1, combo->ItemIndex());
    EXPECT_EQ("", combo->Text());
}

TEST_F(KeyAndControlTest, CheckBoxFiresOnClickWhenItsMarkChangesByCodeOrByInput) {
    auto* box = Make<TCheckBox>("CheckBox4");
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    box->SetChecked(true);
    box->SetChecked(true);
    kit::Click(*box);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(2, clicks);
}

TEST_F(KeyAndControlTest, DisabledOrHiddenControlsTakeNoInput) {
    auto* panel = Make<TPanel>("Panel1");
    auto* button = new TButton(form);
    button->SetParent(panel);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    panel->SetEnabled(false);
    EXPECT_FALSE(button->UserClick());
    panel->SetEnabled(true);
    form->Hide();
    EXPECT_FALSE(button->UserClick());
    form->Show();
    EXPECT_TRUE(button->UserClick());
    EXPECT_EQ(1, clicks);
}

TEST_F(KeyAndControlTest, CheckListMarksFollowTheirItems) {
    auto* list = Make<TCheckListBox>("CheckListBox1");
    list->Items()->Add("a");
    list->Items()->Add("b");
    list->Items()->Add("c");
    int checks = 0;
    list->OnClickCheck = [&](TObject*) { ++checks; };
    kit::TickItem(*list, 2);
    list->SetChecked(0, true);
    list->Items()->Insert(0, "new");
    list->Items()->Delete(2); // "b"
    EXPECT_EQ((std::vector<bool>{false, true, true}),
              (std::vector<bool>{list->Checked(0), list->Checked(1), list->Checked(2)}));
    EXPECT_EQ(1, checks);
    EXPECT_THROW(list->Checked(3), EStringListError);
}

TEST_F(KeyAndControlTest, RightClickPopsTheMenuUpAndHiddenItemsCannotBeChosen) {
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 200, 400, 300);
    auto* button = Make<TButton>("sysbtn");
    button->SetBounds(20, 30, 96, 25);
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetName("N6");
    item->SetCaption("Help");
    menu->Items()->Add(item);
    auto* hidden = new TMenuItem(form);
    hidden->SetCaption("Insert");
    hidden->SetVisible(false);
    menu->Items()->Add(hidden);
    button->SetPopupMenu(menu);
    int chosen = 0;
    item->OnClick = [&](TObject*) { ++chosen; };
    hidden->OnClick = [&](TObject*) { ++chosen; };

    kit::RightClick(*button, 0, button->Height());
    EXPECT_TRUE(menu->PoppedUp());
    EXPECT_EQ((TPoint{120, 255}), menu->PopupPoint());
    EXPECT_EQ(button, menu->PopupComponent());
    kit::Choose(*menu->Items()->Find("Help"));
    EXPECT_FALSE(hidden->UserClick());
    EXPECT_EQ(1, chosen);

    menu->Items()->Clear();
    EXPECT_EQ(0, menu->Items()->Count());
    EXPECT_EQ(nullptr, form->FindComponent("N6")) << "cleared items are freed";
}

} // namespace
