// A drag from another program dropped on the record window's bottom panel through Qt's drag
// events: the text lands in the wizard input under the mouse pointer, a file from a file manager
// lands in the path box as its local path, and a button under the pointer takes nothing.

#include "EntryGuiFixture.h"
#include "platform/CodePage.h"
#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

using platform::ProgramText;
using windowstest::FieldOf;

class TextDropGuiTest : public guitest::EntryGuiTest {
protected:
    // The pointer moves over the middle of `control`, and the drag goes to the widget there, as
    // the desktop sends it: the widget passes it on to the panel that takes drops.
    static void DropOn(const TControl& control, const QMimeData& mime) {
        QWidget* widget = WidgetOf(control);
        ASSERT_NE(nullptr, widget);
        const QPoint local = widget->rect().center();
        Mouse()->SetCursorPos(control.ClientToScreen({local.x(), local.y()}));
        ASSERT_EQ(widget->mapToGlobal(local), QCursor::pos());
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(local, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        ASSERT_TRUE(enter.isAccepted()) << "the panel takes the drag";
        QDragMoveEvent move(local, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QDropEvent drop(local, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        EXPECT_TRUE(drop.isAccepted());
        Pump();
    }
};

TEST_F(TextDropGuiTest, DroppedTextLandsInTheInputUnderThePointer) {
    fixtures::Register reg{kit::UniqueTable("Drop"),
                           "Drop",
                           "",
                           {FieldOf("编号", fmSerial, "", "No.1"), FieldOf("附件", fmAttachment)}};
    StartEntry(reg);
    ASSERT_TRUE(FormA->Edit1->Visible());

    QMimeData text;
    text.setText(QString::fromUtf8("第 3 号"));
    DropOn(*FormA->Edit1, text);
    EXPECT_EQ(ProgramText("第 3 号"), FormA->Edit1->Text());
    EXPECT_EQ(QString::fromUtf8("第 3 号"), WidgetOf<QLineEdit>(*FormA->Edit1)->text());
    QTest::keyClick(WidgetOf(*FormA->Edit1), Qt::Key_Return);
    Pump();

    ASSERT_TRUE(FormA->ComboBox2->Visible());
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QString::fromUtf8("/tmp/报告 1.docx"))});
    DropOn(*FormA->ComboBox2, file);
    EXPECT_EQ(ProgramText("/tmp/报告 1.docx"), FormA->ComboBox2->Text());
    EXPECT_EQ(QString::fromUtf8("/tmp/报告 1.docx"),
              WidgetOf<QComboBox>(*FormA->ComboBox2)->currentText());

    DropOn(*FormA->btnLoadfile, text);
    EXPECT_EQ("...", FormA->btnLoadfile->Caption());
    EXPECT_EQ(ProgramText("/tmp/报告 1.docx"), FormA->ComboBox2->Text());
}

} // namespace
