// The main window's list under the mouse, with the clicks reported as the window system reports
// them, so that Qt itself pairs two presses into a double-click: a double-click on a row opens
// the record for modification, and a double-click whose first click closed the record window
// does not open it again.

#include "GuiFixture.h"
#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

#include <QTableView>
#include <QTest>
#include <QWindow>

namespace {

using windowstest::FieldOf;

class MainListMouseGuiTest : public windowstest::MainWindowFixtureOf<guitest::GuiTest> {
protected:
    // A press and a release of the left button at a point of the screen, reported to the
    // window of `widget` at the test's own times, one `step` apart.
    void ClickAt(QWidget* widget, QPoint global, int step = 40) {
        QWindow* window = widget->window()->windowHandle();
        ASSERT_NE(nullptr, window);
        const QPointF local = window->mapFromGlobal(global);
        m_time += step;
        qt_handleMouseEvent(window, local, QPointF(global), Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, Qt::NoModifier, m_time);
        m_time += 10;
        qt_handleMouseEvent(window, local, QPointF(global), Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, m_time);
        Pump();
    }
    // Long enough after the last click that the next one is a click of its own.
    void Pause() { m_time += 5000; }

    // The middle of row `row` of the main window's list, on the screen.
    QPoint RowPoint(int row) {
        auto* view = WidgetOf<QTableView>(*main->ListView1);
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        return view->viewport()->mapToGlobal(cell.center());
    }

private:
    int m_time = 100000;
};

TEST_F(MainListMouseGuiTest, ADoubleClickCountsOnlyWhenBothPressesWereOnTheList) {
    fixtures::Register reg{kit::UniqueTable("Clicks"), "Clicks", "", {FieldOf("a", fmText)}};
    fixtures::CreateRegister(Sink(), reg);
    fixtures::InsertRecords(Sink(), reg,
                            {{StrToHexStr("first")}, {StrToHexStr("second")}, {StrToHexStr("x")}});
    FormA->Timer2->SetEnabled(false);
    Open(reg.table);
    Pump();
    QWidget* list = WidgetOf(*main->ListView1);
    ASSERT_NE(nullptr, list);

    // Both presses on a row: the row opens for modification.
    const QPoint row = RowPoint(1);
    ClickAt(list, row);
    ClickAt(list, row);
    ASSERT_TRUE(FormA->Visible()) << "a double-click on a row opens it";
    EXPECT_EQ(emModify, main->EditorMode);
    EXPECT_EQ(1, main->ListView1->ItemIndex());

    // The first press closes the record window on its Return button, moved over the third row;
    // the second lands on that row, and is a press there.
    QWidget* returnButton = WidgetOf(*FormA->Button6);
    ASSERT_NE(nullptr, returnButton);
    const QPoint offset = RowPoint(2) - returnButton->mapToGlobal(returnButton->rect().center());
    FormA->SetBounds(FormA->Left() + offset.x(), FormA->Top() + offset.y(), FormA->Width(),
                     FormA->Height());
    Pump();
    ASSERT_EQ(RowPoint(2), returnButton->mapToGlobal(returnButton->rect().center()));
    Pause();
    ClickAt(returnButton, RowPoint(2));
    ASSERT_FALSE(FormA->Visible()) << "the first click closes the record window";
    ASSERT_TRUE(main->Enabled());
    ClickAt(list, RowPoint(2));
    EXPECT_FALSE(FormA->Visible()) << "the second click opened the record window again";
    EXPECT_EQ(2, main->ListView1->ItemIndex()) << "the second click selects the row under it";
}

} // namespace
