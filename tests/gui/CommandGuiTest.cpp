// A command runs alone on the screen: a click that reaches Qt while Save waits for its wait
// window to paint is dropped, and the windows show the busy cursor while Save runs.

#include "GuiFixture.h"
#include "editor/CanvasFields.h"
#include "kit/Input.h"
#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

using windowstest::FieldOf;

class CommandGuiTest : public windowstest::MainWindowFixtureOf<guitest::GuiTest> {
protected:
    // A left click queued for the widget, as the window system queues it.
    static void QueueClick(QWidget* widget) {
        const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
        const QPointF global = widget->mapToGlobal(local);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                widget,
                new QMouseEvent(type, local, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
    }
};

TEST_F(CommandGuiTest, AClickOnReturnDuringSaveIsDroppedUnderTheBusyCursor) {
    fixtures::Register reg{kit::UniqueTable("Busy"), "Busy", "", {FieldOf("a", fmText)}};
    fixtures::CreateRegister(Sink(), reg);
    fixtures::InsertRecords(Sink(), reg, {{StrToHexStr("x")}});
    FormA->Timer2->SetEnabled(false);
    Open(reg.table);
    kit::SelectRow(*main->ListView1, 0);
    kit::Click(*main->edtbtn);
    Pump();
    ASSERT_TRUE(FormA->Visible());
    kit::Edit(kit::Find<TEdit>(*dy96Form, editor::FieldControlName(editor::kValuePrefix, 1)),
              "saved");

    bool returnRan = false;
    const TNotifyEvent onReturn = FormA->Button6->OnClick;
    FormA->Button6->OnClick = [&](TObject* sender) {
        returnRan = true;
        onReturn(sender);
    };
    auto* returnButton = WidgetOf<QPushButton>(*FormA->Button6);
    ASSERT_NE(nullptr, returnButton);
    std::optional<Qt::CursorShape> cursorDuringSave;
    QueueClick(returnButton);
    // Runs after Qt handed over its events in the save's wait.
    Application->Post([&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorDuringSave = cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
    });
    QTest::mouseClick(WidgetOf(*FormA->Button2), Qt::LeftButton);
    Pump();

    EXPECT_FALSE(returnRan) << "the queued click ran inside Save";
    EXPECT_EQ(std::optional(Qt::WaitCursor), cursorDuringSave);
    EXPECT_EQ(nullptr, QGuiApplication::overrideCursor()) << "the busy cursor ends with Save";
    EXPECT_FALSE(FormA->Visible());
    EXPECT_EQ(Rows()[0][1], "saved");

    // Once Save is over, Return takes clicks again.
    kit::Click(*main->edtbtn);
    Pump();
    QTest::mouseClick(WidgetOf(*FormA->Button6), Qt::LeftButton);
    Pump();
    EXPECT_TRUE(returnRan);
    EXPECT_FALSE(FormA->Visible());
}

} // namespace
