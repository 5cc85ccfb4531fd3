// Drags from other programs through Qt's drag events: a panel registered by the drop target
// component takes text (as program text) and file lists (as the first local path), refuses
// what it has no event for, and the controls on it take no drops of their own.

#include "GuiFixture.h"
#include "components/MOleDragDrop.h"
#include "platform/CodePage.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace {

using platform::ProgramText;
using toolkit::Place;

class DropGuiTest : public guitest::GuiTest {
protected:
    DropGuiTest() {
        form = new TForm(Application);
        form->SetBounds(0, 0, 400, 300);
        panel = Place<TPanel>(form, form, "Panel3", 0, 200, 400, 100);
        edit = Place<TEdit>(form, panel, "Edit1", 10, 10, 150, 21);
        drop = new TMOleDragDrop(form);
        drop->SetDropControl(panel);
        drop->OnTextDrop = [this](TObject*, const std::string& text) { dropped.push_back(text); };
        form->DoCreate();
        form->Show();
        Pump();
    }

    // A drag from another program: enter, one move, then the drop or a leave. The answer of
    // the entry says whether the panel took the drag.
    bool Drag(const QMimeData& mime, bool release = true) {
        QWidget* widget = WidgetOf(*panel);
        const QPoint point(20, 20);
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDragMoveEvent move(point + QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime,
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        EXPECT_TRUE(move.isAccepted()) << "a drop may happen where it moves";
        if (release) {
            QDropEvent dropEvent(point, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                                 Qt::NoModifier);
            QApplication::sendEvent(widget, &dropEvent);
            EXPECT_TRUE(dropEvent.isAccepted());
            EXPECT_EQ(Qt::CopyAction, dropEvent.dropAction());
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(widget, &leave);
        }
        return true;
    }

    TForm* form;
    TPanel* panel;
    TEdit* edit;
    TMOleDragDrop* drop;
    std::vector<std::string> dropped;
};

TEST_F(DropGuiTest, DroppedTextAndFilesReachTheTextEventAsProgramText) {
    QMimeData text;
    text.setText(QStringLiteral("收文 2024"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/报告 1.docx")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
    // A file manager offers the URIs as plain text too; the path wins.
    files.setText(QStringLiteral("file:///tmp/%E6%8A%A5%E5%91%8A%201.docx"));
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("http://example.org/a"))});

    ASSERT_TRUE(Drag(text));
    ASSERT_TRUE(Drag(files));
    EXPECT_FALSE(Drag(link)) << "no URL event: the entry is refused";
    EXPECT_EQ((std::vector<std::string>{ProgramText("收文 2024"), ProgramText("/tmp/报告 1.docx")}),
              dropped);
}

TEST_F(DropGuiTest, ADragThatLeavesOrOffersNothingKnownDropsNothing) {
    QMimeData text;
    text.setText(QStringLiteral("x"));
    ASSERT_TRUE(Drag(text, false));
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_FALSE(Drag(image));
    EXPECT_TRUE(dropped.empty());

    drop->SetEnabledTarget(false);
    EXPECT_FALSE(Drag(text));
    EXPECT_TRUE(dropped.empty());
}

TEST_F(DropGuiTest, OnlyTheRegisteredControlTakesDrops) {
    QWidget* panelWidget = WidgetOf(*panel);
    QWidget* editWidget = WidgetOf(*edit);
    ASSERT_NE(nullptr, panelWidget);
    ASSERT_NE(nullptr, editWidget);
    EXPECT_TRUE(panelWidget->acceptDrops());
    // A drag over the edit goes on to the panel, whose handler places the text.
    EXPECT_FALSE(editWidget->acceptDrops());
    EXPECT_FALSE(WidgetOf(*form)->acceptDrops());

    drop->SetDropControl(nullptr);
    EXPECT_FALSE(panelWidget->acceptDrops()) << "revoked";
}

} // namespace
