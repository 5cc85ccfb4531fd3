// The record window on the screen: invisible while transparent, its canvas a scrolling area
// above the bottom panel, the controls built on the canvas moving with its scroll bar.

#include "GuiFixture.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "toolkit/Toolkit.h"

#include <QLabel>
#include <QScrollBar>

namespace {

class RecordWindowCanvasTest : public guitest::GuiTest {
protected:
    RecordWindowCanvasTest() {
        Application->CreateForm(FormA);
        Application->CreateForm(dy96Form);
    }
    ~RecordWindowCanvasTest() override {
        FormA = nullptr;
        dy96Form = nullptr;
    }

    QScrollBar* CanvasScrollBar() {
        return WidgetOf(*dy96Form)->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    }
};

TEST_F(RecordWindowCanvasTest, TheCanvasSitsAboveTheBottomPanelAndScrollsItsControls) {
    FormA->Show();
    QWidget* frame = WidgetOf(*FormA);
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(frame->isVisible()) << "transparent at start";
    FormA->SetAlphaBlend(false);
    ASSERT_TRUE(frame->isVisible());

    QWidget* canvas = WidgetOf(*dy96Form);
    QWidget* panel = WidgetOf(*FormA->Panel3);
    ASSERT_NE(nullptr, canvas);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(frame, canvas->window()) << "the canvas is inside the record window";
    EXPECT_TRUE(canvas->isVisible());
    EXPECT_EQ(panel->geometry().top(), canvas->geometry().bottom() + 1);
    EXPECT_EQ(frame->width(), canvas->width());
    ASSERT_NE(nullptr, CanvasScrollBar());
    EXPECT_FALSE(CanvasScrollBar()->isVisible());

    // Forty rows of labels reach far below the canvas.
    std::vector<TLabel*> labels;
    for (int i = 1; i <= 40; ++i) {
        auto* label = new TLabel(dy96Form);
        label->SetName("lb1_" + std::to_string(i));
        label->SetParent(dy96Form);
        label->SetBounds(20, 25 * i + 16, 100, 13);
        labels.push_back(label);
    }
    QScrollBar* bar = CanvasScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(dy96Form->VertScrollRange() - dy96Form->ClientHeight(), bar->maximum());

    bar->setValue(200);
    EXPECT_EQ(200, dy96Form->VertScrollPos());
    EXPECT_EQ(41 - 200, labels[0]->Top());
    EXPECT_EQ(41 - 200, WidgetOf(*labels[0])->y());

    dy96Form->SetVertScrollPos(dy96Form->VertScrollPos() + 10000);
    EXPECT_EQ(bar->maximum(), bar->value()) << "code scrolling shows on the bar, limited";

    // Hiding the record window frees the canvas's controls and their widgets.
    QPointer<QWidget> firstLabel = WidgetOf(*labels[0]);
    FormA->Hide();
    EXPECT_EQ(0, dy96Form->ControlCount());
    Pump();
    EXPECT_EQ(nullptr, firstLabel);

    // The next showing builds from the top again: nothing is left scrolled away.
    EXPECT_EQ(0, dy96Form->VertScrollPos());
    EXPECT_EQ(0, bar->value());
    FormA->Show();
    auto* again = new TLabel(dy96Form);
    again->SetParent(dy96Form);
    again->SetBounds(20, 41, 100, 13);
    EXPECT_EQ(41, WidgetOf(*again)->y());
    EXPECT_EQ(41 + 13, dy96Form->VertScrollRange());
}

} // namespace
