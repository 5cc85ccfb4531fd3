// The record window on the screen: invisible while transparent, its canvas a scrolling area
// above the bottom panel, the controls built on the canvas moving with its scroll bar.

#include "GuiFixture.h"
#include "editor/UnitA.h"
#include "editor/dy96.h"
#include "toolkit/Toolkit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

class RecordWindowCanvasTest : public guitest::GuiTest {
protected:
    RecordWindowCanvasTest() {
        Application->CreateForm<FormA>();
        Application->CreateForm<dy96Form>();
    }

    QScrollBar* CanvasScrollBar() {
        return WidgetOf(*dy96Form)->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // One notch of the wheel towards the user over the middle of `widget`, as the window
    // system delivers it.
    static void WheelDown(QWidget* widget) {
        const QPointF point(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent wheel(point, widget->mapToGlobal(point), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // As the test library sends keys: straight to notify, which keeps it spontaneous.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(widget, &wheel);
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

namespace {

TEST_F(RecordWindowCanvasTest, TheWheelOverAFieldScrollsTheCanvasAndLeavesTheFieldAlone) {
    FormA->Show();
    FormA->SetAlphaBlend(false);
    for (int i = 1; i <= 40; ++i) {
        auto* label = new TLabel(dy96Form);
        label->SetParent(dy96Form);
        label->SetBounds(20, 25 * i + 16, 100, 13);
    }
    auto* picker = new TDateTimePicker(dy96Form);
    picker->SetParent(dy96Form);
    picker->SetBounds(120, 37, 300, 21);
    picker->SetKind(dtkDate);
    picker->SetDateTime(EncodeDate(2024, 5, 17));
    auto* combo = new TComboBox(dy96Form);
    combo->SetParent(dy96Form);
    combo->SetBounds(120, 63, 300, 21);
    combo->Items()->Add("one");
    combo->Items()->Add("two");
    combo->SetItemIndex(0);
    FormA->Button6->SetFocus();
    Pump();

    WheelDown(WidgetOf(*picker));
    EXPECT_EQ(EncodeDate(2024, 5, 17), picker->DateTime());
    EXPECT_FALSE(picker->Focused());
    const int scrolled = dy96Form->VertScrollPos();
    EXPECT_GT(scrolled, 0) << "the canvas took the wheel";

    WheelDown(WidgetOf(*combo));
    EXPECT_EQ(0, combo->ItemIndex());
    EXPECT_FALSE(combo->Focused());
    EXPECT_GT(dy96Form->VertScrollPos(), scrolled);
}

} // namespace

namespace {

TEST_F(RecordWindowCanvasTest, AFieldThatTakesTheFocusIsScrolledIntoView) {
    FormA->Show();
    FormA->SetAlphaBlend(false);
    auto* first = new TEdit(dy96Form);
    first->SetParent(dy96Form);
    first->SetBounds(120, 37, 300, 21);
    TEdit* last = nullptr;
    for (int i = 2; i <= 40; ++i) {
        last = new TEdit(dy96Form);
        last->SetParent(dy96Form);
        last->SetBounds(120, 26 * i + 11, 300, 21);
    }
    Pump();
    QWidget* firstWidget = WidgetOf(*first);
    QWidget* lastWidget = WidgetOf(*last);
    ASSERT_NE(nullptr, firstWidget);
    ASSERT_NE(nullptr, lastWidget);
    const int clientHeight = dy96Form->ClientHeight();
    ASSERT_GT(lastWidget->y(), clientHeight) << "the last field starts out of view";

    lastWidget->setFocus(Qt::TabFocusReason);
    Pump();
    EXPECT_TRUE(last->Focused());
    EXPECT_EQ(clientHeight, lastWidget->geometry().bottom() + 1) << "just in view at the bottom";

    firstWidget->setFocus(Qt::BacktabFocusReason);
    Pump();
    EXPECT_TRUE(first->Focused());
    EXPECT_EQ(0, firstWidget->y()) << "just in view at the top";
}

} // namespace

namespace {

TEST_F(RecordWindowCanvasTest, GrowingTheWindowScrollsBackWhatNowFits) {
    FormA->Show();
    FormA->SetAlphaBlend(false);
    QWidget* frame = WidgetOf(*FormA);
    ASSERT_NE(nullptr, frame);
    auto* first = new TLabel(dy96Form);
    first->SetParent(dy96Form);
    first->SetBounds(20, 41, 100, 13);
    auto* last = new TLabel(dy96Form);
    last->SetParent(dy96Form);
    last->SetBounds(20, 400, 100, 13);
    frame->resize(520, 360);
    Pump();
    dy96Form->SetVertScrollPos(10000);
    ASSERT_GT(dy96Form->VertScrollPos(), 0);

    frame->resize(669, 643);
    Pump();
    ASSERT_GT(dy96Form->ClientHeight(), 413) << "everything fits now";
    EXPECT_EQ(0, dy96Form->VertScrollPos());
    EXPECT_EQ(41, WidgetOf(*first)->y());
    EXPECT_FALSE(CanvasScrollBar()->isVisible());
}

} // namespace
