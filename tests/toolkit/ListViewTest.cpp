#include "toolkit/ListView.h"

#include "kit/Environment.h"
#include "kit/Input.h"
#include "toolkit/Form.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// Records what the toolkit tells the peers, in order.
class RecordingPeer : public toolkit::ControlPeer {
public:
    RecordingPeer(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    ~RecordingPeer() override { m_log.push_back("destroy " + m_name); }
    void PropertyChanged(toolkit::Property property) override {
        m_log.push_back(m_name + " property " + std::to_string(static_cast<int>(property)));
    }
    void RowsInserted(int first, int count) override {
        m_log.push_back(m_name + " inserted " + std::to_string(first) + "+" +
                        std::to_string(count));
    }
    void RowsRemoved(int first, int count) override {
        m_log.push_back(m_name + " removed " + std::to_string(first) + "+" + std::to_string(count));
    }
    void RowsChanged(int first, int last) override {
        m_log.push_back(m_name + " changed " + std::to_string(first) + ".." + std::to_string(last));
    }
    void RowsReset() override { m_log.push_back(m_name + " reset"); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class RecordingFactory : public toolkit::PeerFactory {
public:
    std::unique_ptr<toolkit::ControlPeer> CreatePeer(TControl& control) override {
        log.push_back("create " + control.Name());
        return std::make_unique<RecordingPeer>(log, control.Name());
    }
    void Popup(TPopupMenu&, int, int) override {}
    TSize MeasureText(const TFont& font, const std::string& text) const override {
        return toolkit::HeadlessTextExtent(font, text);
    }
    std::vector<std::string> log;
};

class ListViewTest : public kit::ToolkitTest {
protected:
    ListViewTest() {
        Application->SetPeerFactory(&factory);
        Application->CreateForm(form);
        form->SetName("mainForm");
        list = new TListView(form);
        list->SetName("ListView1");
        list->SetParent(form);
        list->SetViewStyle(vsReport);
        list->SetCheckboxes(true);
        list->SetRowSelect(true);
    }
    ~ListViewTest() override {
        delete form;
        Application->SetPeerFactory(nullptr);
    }

    // Rows "r<i>" with the sub-items "a<i>" and "b<i>".
    void Fill(int rows) {
        list->Items()->BeginUpdate();
        for (int i = 0; i < rows; ++i) {
            TListItem* item = list->Items()->Add();
            item->SetCaption("r" + std::to_string(i));
            item->SubItems()->Add("a" + std::to_string(i));
            item->SubItems()->Add("b" + std::to_string(i));
        }
        list->Items()->EndUpdate();
    }

    std::vector<std::string> LogSince(std::size_t start) const {
        return {factory.log.begin() + static_cast<std::ptrdiff_t>(start), factory.log.end()};
    }

    RecordingFactory factory;
    TForm* form = nullptr;
    TListView* list = nullptr;
};

TEST_F(ListViewTest, PeersComeWithShowingParentsFirstAndGoChildrenFirst) {
    EXPECT_TRUE(factory.log.empty()) << "no peer before the form is shown";
    form->Show();
    ASSERT_GE(factory.log.size(), 2u);
    EXPECT_EQ("create mainForm", factory.log[0]);
    EXPECT_EQ("create ListView1", factory.log[1]);

    const std::size_t beforeLabel = factory.log.size();
    auto* label = new TLabel(form);
    label->SetName("Label1");
    label->SetParent(form);
    EXPECT_EQ("create Label1", factory.log.at(beforeLabel))
        << "a control placed later gets its peer at once";

    // Moved to another parent: its peer goes and a new one comes under the new parent.
    auto* panel = new TPanel(form);
    panel->SetName("Panel1");
    panel->SetParent(form);
    std::size_t mark = factory.log.size();
    label->SetParent(panel);
    EXPECT_EQ((std::vector<std::string>{"destroy Label1", "create Label1"}), LogSince(mark));

    mark = factory.log.size();
    delete form;
    form = nullptr;
    const std::vector<std::string> gone = LogSince(mark);
    const auto position = [&](const std::string& entry) {
        return std::find(gone.begin(), gone.end(), entry) - gone.begin();
    };
    EXPECT_LT(position("destroy ListView1"), position("destroy mainForm"));
    EXPECT_LT(position("destroy Label1"), position("destroy Panel1"));
    EXPECT_LT(position("destroy Panel1"), position("destroy mainForm"));
    EXPECT_LT(position("destroy mainForm"), static_cast<std::ptrdiff_t>(gone.size()));
}

TEST_F(ListViewTest, BulkFillReachesThePeerAsOneResetAndCellsAreReadOnDemand) {
    form->Show();
    const std::size_t mark = factory.log.size();
    Fill(100000);
    const std::vector<std::string> told = LogSince(mark);
    EXPECT_EQ(1, std::count(told.begin(), told.end(), "ListView1 reset"));
    EXPECT_EQ(0, std::count_if(told.begin(), told.end(), [](const std::string& entry) {
                  return entry.find("inserted") != std::string::npos;
              }));
    EXPECT_EQ(100000, list->RowCount());
    EXPECT_EQ("r99999", list->Cell(99999, 0));
    EXPECT_EQ("b7", list->Cell(7, 2));
    EXPECT_EQ("", list->Cell(7, 3)) << "a column beyond the sub-items is empty";
}

TEST_F(ListViewTest, SingleRowChangesAreReportedByRow) {
    form->Show();
    Fill(3);
    const std::size_t mark = factory.log.size();
    list->Items()->Item(1)->SubItems()->SetString(0, "x");
    list->Items()->Add()->SetCaption("r3");
    list->Items()->Delete(0);
    EXPECT_EQ((std::vector<std::string>{"ListView1 changed 1..1", "ListView1 inserted 3+1",
                                        "ListView1 changed 3..3", "ListView1 removed 0+1"}),
              LogSince(mark));
    EXPECT_EQ(0, list->Items()->Item(0)->Index());
    EXPECT_EQ("r3", list->Items()->Item(2)->Caption());
}

// Every cell of a row, caption first.
std::vector<std::string> RowTexts(const TListView& list, int row) {
    std::vector<std::string> texts{list.Items()->Item(row)->Caption()};
    for (const std::string& sub : list.Items()->Item(row)->SubItems()->Items()) {
        texts.push_back(sub);
    }
    return texts;
}

TEST_F(ListViewTest, CaptionAndSubItemsStayApartThroughEdits) {
    TListItem* item = list->Items()->Add();
    item->SetChecked(true);
    int data = 0;
    item->SetData(&data);
    TListSubItems& subs = *item->SubItems();
    EXPECT_EQ(0, subs.Count());
    EXPECT_EQ(0, subs.Add("first")) << "sub-items may come before any caption";
    EXPECT_EQ("", item->Caption());
    for (int i = 1; i < 40; ++i) {
        subs.Add(i % 2 == 0 ? std::string() : std::string(static_cast<std::size_t>(i), 'x'));
    }
    ASSERT_EQ(40, subs.Count());
    EXPECT_EQ("", list->Cell(0, 3)) << "an empty sub-item";
    EXPECT_EQ(std::string(39, 'x'), list->Cell(0, 40));
    EXPECT_EQ("", list->Cell(0, 41)) << "past the last sub-item";

    item->SetCaption("row");
    subs.SetString(0, "changed and longer");
    subs.Insert(1, "inserted");
    subs.Delete(40);
    EXPECT_EQ("row", item->Caption());
    EXPECT_EQ("changed and longer", subs[0]);
    EXPECT_EQ("inserted", subs[1]);
    EXPECT_EQ(std::string(1, 'x'), subs[2]);
    EXPECT_EQ(40, subs.Count());
    EXPECT_TRUE(item->Checked()) << "texts and state are kept apart";
    EXPECT_EQ(&data, item->Data());

    EXPECT_THROW(subs.SetString(40, "x"), EStringListError);
    EXPECT_THROW(subs.Insert(41, "x"), EStringListError);
    EXPECT_THROW(subs.Delete(-1), EStringListError);
    EXPECT_THROW((void)subs[40], EStringListError);
    try {
        subs.Delete(40);
        ADD_FAILURE() << "no error for a sub-item past the end";
    } catch (const EStringListError& error) {
        EXPECT_EQ("List index out of bounds (40)", error.Message());
    }
    EXPECT_EQ(40, subs.Count()) << "a refused edit changes nothing";

    subs.Clear();
    EXPECT_EQ(0, subs.Count());
    EXPECT_EQ((std::vector<std::string>{"row"}), RowTexts(*list, 0)) << "the caption stays";
}

TEST_F(ListViewTest, RowsAddedInOnePieceReadLikeRowsBuiltCellByCell) {
    form->Show();
    toolkit::TextRow row;
    for (const char* text : {"", "a long sub-item of more than sixteen bytes", "id"}) {
        row.Add(text);
    }
    Fill(2);
    const std::size_t mark = factory.log.size();
    TListItem* added = list->Items()->Add("1", toolkit::PackedTexts(row));
    TListItem* empty = list->Items()->Add("", toolkit::PackedTexts());
    EXPECT_EQ((std::vector<std::string>{"ListView1 inserted 2+1", "ListView1 inserted 3+1"}),
              LogSince(mark));
    EXPECT_EQ(2, added->Index());
    EXPECT_EQ(
        (std::vector<std::string>{"1", "", "a long sub-item of more than sixteen bytes", "id"}),
        RowTexts(*list, 2));
    EXPECT_EQ((std::vector<std::string>{""}), RowTexts(*list, 3));
    EXPECT_EQ(0, empty->SubItems()->Count());

    added->SubItems()->SetString(1, "b");
    list->Items()->Delete(0);
    EXPECT_EQ((std::vector<std::string>{"r1", "a1", "b1"}), RowTexts(*list, 0));
    EXPECT_EQ((std::vector<std::string>{"1", "", "b", "id"}), RowTexts(*list, 1));
    EXPECT_EQ(1, added->Index());
}

TEST_F(ListViewTest, ALoadsRowsReadAsItemsNumberedInTheOrderShown) {
    // Four rows of a load, the second without its last text.
    const std::vector<std::vector<std::string>> loaded{
        {"a0", "b0", "0"}, {"a1", "b1"}, {"a2", "", "2"}, {"a3", "b3", "3"}};
    struct Case {
        const char* name;
        bool lastFirst;
        std::vector<int> shown; // the loaded rows in the order shown
    };
    for (const Case& c :
         {Case{"first first", false, {0, 1, 2, 3}}, Case{"last first", true, {3, 2, 1, 0}}}) {
        SCOPED_TRACE(c.name);
        toolkit::PackedRows rows;
        for (const std::vector<std::string>& texts : loaded) {
            toolkit::TextRow row;
            for (const std::string& text : texts) {
                row.Add(text);
            }
            rows.Add(row);
        }
        Fill(2);
        list->SetItemIndex(1);
        form->Show();
        const std::size_t mark = factory.log.size();
        list->Items()->Assign(std::move(rows), c.lastFirst);
        const std::vector<std::string> told = LogSince(mark);
        EXPECT_EQ(1, std::count(told.begin(), told.end(), "ListView1 reset"));
        EXPECT_EQ(-1, list->ItemIndex());
        ASSERT_EQ(4, list->RowCount());
        // Read as the peer reads them, then as items.
        auto expected = [&](int row) {
            std::vector<std::string> texts{std::to_string(row + 1)};
            const auto& of =
                loaded[static_cast<std::size_t>(c.shown[static_cast<std::size_t>(row)])];
            texts.insert(texts.end(), of.begin(), of.end());
            return texts;
        };
        for (int row = 0; row < 4; ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < 4; ++column) {
                cells.emplace_back(list->Cell(row, column));
            }
            std::vector<std::string> want = expected(row);
            want.resize(4);
            EXPECT_EQ(want, cells) << "row " << row;
            EXPECT_FALSE(list->RowChecked(row));
        }
        EXPECT_EQ(expected(1), RowTexts(*list, 1));

        // An item made of a row keeps its edits, and rows keep their numbers as rows come and go.
        TListItem* second = list->Items()->Item(1);
        second->SetChecked(true);
        second->SubItems()->SetString(0, "x");
        EXPECT_EQ("x", list->Cell(1, 1));
        EXPECT_TRUE(list->RowChecked(1));
        list->Items()->Delete(0);
        list->Items()->Insert(1)->SetCaption("new");
        EXPECT_EQ(second, list->Items()->Item(0));
        EXPECT_EQ(0, second->Index());
        EXPECT_EQ("new", list->Cell(1, 0));
        EXPECT_EQ("3", list->Cell(2, 0));
        EXPECT_EQ(expected(3), RowTexts(*list, 3));
        EXPECT_EQ(3, list->Items()->Item(3)->Index());
        list->Items()->Clear();
    }
}

TEST_F(ListViewTest, SelectionFollowsInsertedAndDeletedRows) {
    Fill(5);
    list->SetItemIndex(3);
    list->Items()->Insert(0);
    EXPECT_EQ(4, list->ItemIndex());
    EXPECT_EQ("r3", list->Selected()->Caption());
    list->Items()->Delete(1);
    EXPECT_EQ(3, list->ItemIndex());
    list->Selected()->Delete();
    EXPECT_EQ(-1, list->ItemIndex());
    EXPECT_EQ(nullptr, list->Selected());
    list->Items()->Clear();
    EXPECT_EQ(0, list->RowCount());
}

TEST_F(ListViewTest, UserTicksSelectsAndResizesColumns) {
    form->Show();
    list->Columns()->Add()->SetCaption("No.");
    Fill(4);
    int checkedEvents = 0;
    list->OnItemChecked = [&](TObject*, TListItem*) { ++checkedEvents; };
    kit::TickRow(*list, 2);
    kit::SelectRow(*list, 1);
    EXPECT_TRUE(list->RowChecked(2));
    EXPECT_FALSE(list->Items()->Item(2)->Selected()) << "a ticked row is not a selected one";
    EXPECT_EQ(1, list->ItemIndex());
    EXPECT_EQ(1, checkedEvents);

    EXPECT_TRUE(list->UserColumnResized(0, 120));
    EXPECT_EQ(120, list->Column(0)->Width());
    EXPECT_FALSE(list->UserColumnResized(5, 10));
}

TEST_F(ListViewTest, CustomDrawPaintsTheSelectedRowBlue) {
    Fill(3);
    list->SetItemIndex(1);
    list->OnCustomDrawItem = [this](TObject*, TListItem* item, TCustomDrawState, bool&) {
        if (item == list->Selected()) {
            list->Canvas()->Brush()->SetColor(RGB(0, 0, 255));
        }
    };
    EXPECT_EQ(clBlue, list->RowDrawColors(1).background);
    EXPECT_EQ(clWindow, list->RowDrawColors(0).background);

    list->OnCustomDrawItem = nullptr;
    EXPECT_EQ(clHighlight, list->RowDrawColors(1).background) << "the default selection";
}

} // namespace
