// A maximised MDI child fills what its frame's aligned controls leave free, also after the user
// resized the frame (the record window's canvas above its bottom panel).

#include "GuiFixture.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"

#include <QTest>

namespace {

using toolkit::Place;

class MdiLayoutGuiTest : public guitest::GuiTest {};

TEST_F(MdiLayoutGuiTest, AMaximisedChildFollowsTheFrameTheUserResizes) {
    auto* frame = new TForm(Application);
    frame->SetName("Frame");
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(10, 10, 400, 300);
    auto* bottom = Place<TPanel>(frame, frame, "Bottom", 0, 0, 400, 50);
    bottom->SetAlign(alBottom);
    auto* child = new TForm(frame);
    child->SetName("Child");
    child->SetFormStyle(fsMDIChild);
    child->SetWindowState(wsMaximized);
    child->DoCreate();
    child->Show();
    frame->Show();
    Pump();
    QWidget* frameWindow = WidgetOf(*frame);
    QWidget* childWindow = WidgetOf(*child);
    ASSERT_NE(nullptr, frameWindow);
    ASSERT_NE(nullptr, childWindow);

    for (const QSize size : {QSize(640, 480), QSize(500, 360), QSize(700, 300)}) {
        SCOPED_TRACE(size.width());
        frameWindow->resize(size);
        Pump();
        EXPECT_EQ(QRect(0, 0, size.width(), size.height() - 50), childWindow->geometry());
        EXPECT_EQ(size.width(), child->ClientWidth());
        EXPECT_EQ(size.height() - 50, child->ClientHeight());
    }
}

} // namespace
