#include "kit/Environment.h"
#include "kit/Input.h"
#include "toolkit/Form.h"
#include "toolkit/Placement.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Strings.h"

#include <gtest/gtest.h>

namespace {

class ComponentTest : public kit::ToolkitTest {};

// Counts how many of its kind are alive.
struct Counted : TComponent {
    explicit Counted(TComponent* owner, int& alive) : TComponent(owner), m_alive(alive) {
        ++m_alive;
    }
    ~Counted() override { --m_alive; }
    int& m_alive;
};

TEST_F(ComponentTest, FindComponentFindsOwnedComponentsByNameIgnoringCase) {
    TForm form(nullptr);
    for (int i = 1; i <= 3; ++i) {
        auto* edit = new TEdit(&form);
        edit->SetName("zdedit" + std::to_string(i));
        edit->SetTag(i);
    }
    auto* panel = new TPanel(&form);
    panel->SetName("Panel3");
    auto* nested = new TEdit(panel);
    nested->SetName("Edit1");

    EXPECT_EQ(2, form.FindComponent("zdedit2")->Tag());
    EXPECT_EQ(3, form.FindComponent("ZDEDIT3")->Tag());
    EXPECT_EQ(nullptr, form.FindComponent("zdedit4"));
    EXPECT_EQ(nullptr, form.FindComponent("Edit1")) << "only the owner's own components";
    EXPECT_EQ(nullptr, form.FindComponent(""));
    EXPECT_EQ(nested, &kit::Find<TEdit>(*panel, "edit1"));
}

TEST_F(ComponentTest, NamesMustBeIdentifiersAndUniqueUnderTheirOwner) {
    TForm form(nullptr);
    auto* taken = new TEdit(&form);
    taken->SetName("Docs2024");
    auto* edit = new TEdit(&form);
    const struct {
        const char* name;
        const char* error; // nothing: the name is taken
    } cases[] = {
        {"_x1", nullptr},
        {"", nullptr},
        {"2024Docs", "'2024Docs' is not a valid component name"},
        {"Docs-2024", "'Docs-2024' is not a valid component name"},
        {"Docs 2024", "'Docs 2024' is not a valid component name"},
        {"\xb6\xfe", "'\xb6\xfe' is not a valid component name"},
        {"DOCS2024", "A component named DOCS2024 already exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetName("before");
        if (c.error == nullptr) {
            edit->SetName(c.name);
            EXPECT_EQ(c.name, edit->Name());
            continue;
        }
        try {
            edit->SetName(c.name);
            ADD_FAILURE() << "no error";
        } catch (const EComponentError& error) {
            EXPECT_EQ(c.error, error.Message());
        }
        EXPECT_EQ("before", edit->Name());
    }
    taken->SetName("docs2024"); // its own name in another case is no clash
    EXPECT_EQ("docs2024", taken->Name());
    auto* other = new TPanel(nullptr);
    other->SetName("Docs2024"); // another owner's name is free
    delete other;
}

TEST_F(ComponentTest, SecondFormOfANameBuildingItselfTakesANumberedName) {
    TForm owner(nullptr);
    auto* first = new TForm(&owner);
    first->SetName("mainForm");
    auto* second = new TForm(&owner);
    second->SetName("mainForm");
    EXPECT_EQ("mainForm_1", second->Name());
    second->DoCreate();
    EXPECT_THROW(second->SetName("MAINFORM"), EComponentError) << "only while it builds itself";
    EXPECT_EQ(first, owner.FindComponent("mainForm"));
}

TEST_F(ComponentTest, MadeComponentWithANameTakenLeavesNothingBehind) {
    TForm form(nullptr);
    toolkit::Make<TEdit>(&form, "Edit1");
    const int count = form.ComponentCount();
    EXPECT_THROW(toolkit::Make<TEdit>(&form, "edit1"), EComponentError);
    EXPECT_EQ(count, form.ComponentCount());
}

TEST_F(ComponentTest, OwnerFreesItsComponentsAndAFreedComponentLeavesItsOwner) {
    int alive = 0;
    {
        TComponent owner(nullptr);
        auto* first = new Counted(&owner, alive);
        new Counted(first, alive);
        new Counted(&owner, alive);
        EXPECT_EQ(3, alive);
        delete first;
        EXPECT_EQ(1, alive);
        EXPECT_EQ(1, owner.ComponentCount());
    }
    EXPECT_EQ(0, alive);
}

TEST_F(ComponentTest, ParentFreesItsControlsWhoeverOwnsThem) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* label = new TLabel(&form);
    label->SetName("lb1_1");
    label->SetParent(panel);
    auto* edit = new TEdit(&form);
    edit->SetName("zdedit1");
    edit->SetParent(panel);
    delete edit;
    EXPECT_EQ(1, panel->ControlCount());
    delete panel;
    EXPECT_EQ(nullptr, form.FindComponent("lb1_1"));
    EXPECT_EQ(0, form.ComponentCount());
}

TEST_F(ComponentTest, ChildrenTakeTheParentFontUntilTheirOwnIsChanged) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    auto* title = new TLabel(&form);
    title->SetParent(&form);
    title->Font()->SetName("Arial");
    title->Font()->SetHeight(-27);
    form.Font()->SetHeight(-12);
    EXPECT_EQ(-12, label->Font()->Height());
    EXPECT_EQ(9, label->Font()->Size());
    EXPECT_EQ(-27, title->Font()->Height());
    EXPECT_FALSE(title->ParentFont());
}

TEST_F(ComponentTest, LabelSizesItselfToItsCaptionUnlessAutoSizeIsOff) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetCaption("Tips");
    EXPECT_EQ(24, label->Width());
    EXPECT_EQ(13, label->Height());
    label->SetAutoSize(false);
    label->SetWidth(2000);
    label->SetCaption("The table name display here");
    EXPECT_EQ(2000, label->Width());
}

TEST(StringsTest, TextSplitsAtEveryKindOfLineBreak) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"one line without break", "a", {"a"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF and CR", "a\nb\rc", {"a", "b", "c"}},
        {"empty lines kept", "\r\n\r\nx", {"", "", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(c.lines, list.Items());
    }
    TStringList list;
    list.SetText("a\nb");
    EXPECT_EQ("a\r\nb\r\n", list.Text());
}

TEST(StringsTest, IndexOfIgnoresCaseAndBadIndexesRaiseTheListError) {
    TStringList list;
    list.Add("Administrator");
    list.Add("clerk");
    EXPECT_EQ(0, list.IndexOf("ADMINISTRATOR"));
    EXPECT_EQ(-1, list.IndexOf("Admin"));
    try {
        static_cast<void>(list[2]);
        FAIL() << "no error";
    } catch (const EStringListError& e) {
        EXPECT_EQ("List index out of bounds (2)", e.Message());
    }
    EXPECT_THROW(list.Delete(-1), EStringListError);
    list.Insert(2, "last");
    EXPECT_EQ("last", list[2]);
}

} // namespace
