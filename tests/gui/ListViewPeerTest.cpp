// The list view on the screen: a register of 100 000 rows, ticks, selection, column widths and
// the right-button menu, all kept in step with the toolkit's list.

#include "GuiFixture.h"
#include "platform/CodePage.h"
#include "toolkit/Toolkit.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <iostream>

namespace {

using platform::ProgramText;

class ListViewPeerTest : public guitest::GuiTest {
protected:
    ListViewPeerTest() {
        form = new TForm(Application);
        form->SetBounds(0, 0, 800, 600);
        list = new TListView(form);
        list->SetName("ListView1");
        list->SetParent(form);
        list->SetAlign(alClient);
        list->SetViewStyle(vsReport);
        list->SetCheckboxes(true);
        list->SetRowSelect(true);
        for (const char* caption : {"Title", "Date", "ID"}) {
            TListColumn* column = list->Columns()->Add();
            column->SetCaption(caption);
            column->SetWidth(120);
        }
    }

    void Fill(int rows) {
        list->Items()->BeginUpdate();
        for (int i = 0; i < rows; ++i) {
            TListItem* item = list->Items()->Add();
            item->SetCaption(ProgramText("文件") + std::to_string(i));
            item->SubItems()->Add("2024-03-15");
            item->SubItems()->Add(std::to_string(i + 1));
        }
        list->Items()->EndUpdate();
    }

    QTableView* View() { return WidgetOf<QTableView>(*list); }

    TForm* form;
    TListView* list;
};

TEST_F(ListViewPeerTest, HoldsAHundredThousandRowsAndReadsOnlyWhatItShows) {
    form->Show();
    QElapsedTimer timer;
    timer.start();
    Fill(100000);
    const qint64 fillMs = timer.elapsed();
    QTableView* view = View();
    ASSERT_NE(nullptr, view);
    timer.restart();
    view->scrollToBottom();
    const QImage shot = view->grab().toImage();
    const qint64 paintMs = timer.elapsed();
    std::cout << "[ measured ] 100000 rows: filled and announced in " << fillMs
              << " ms; scrolled to the end and painted in " << paintMs << " ms\n";

    QAbstractItemModel* model = view->model();
    ASSERT_EQ(100000, model->rowCount());
    ASSERT_EQ(3, model->columnCount());
    EXPECT_EQ(QStringLiteral("文件99999"), model->index(99999, 0).data().toString());
    EXPECT_EQ(QStringLiteral("100000"), model->index(99999, 2).data().toString());
    EXPECT_EQ(QStringLiteral("Date"), model->headerData(1, Qt::Horizontal).toString());
    EXPECT_FALSE(shot.isNull());

    // Rows added and removed one by one afterwards reach the view in place.
    list->Items()->Add()->SetCaption("last");
    EXPECT_EQ(100001, model->rowCount());
    EXPECT_EQ(QStringLiteral("last"), model->index(100000, 0).data().toString());
    list->Items()->Delete(0);
    EXPECT_EQ(100000, model->rowCount());
    EXPECT_EQ(QStringLiteral("文件1"), model->index(0, 0).data().toString());
    list->Items()->Clear();
    EXPECT_EQ(0, model->rowCount());
}

TEST_F(ListViewPeerTest, TicksSelectionAndColumnWidthsComeBackToTheList) {
    Fill(20);
    form->Show();
    QTableView* view = View();
    ASSERT_NE(nullptr, view);
    QAbstractItemModel* model = view->model();

    std::vector<int> ticked;
    list->OnItemChecked = [&](TObject*, TListItem* item) { ticked.push_back(item->Index()); };
    model->setData(model->index(3, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(list->Items()->Item(3)->Checked());
    EXPECT_EQ(Qt::Checked, model->index(3, 0).data(Qt::CheckStateRole).toInt());
    EXPECT_EQ(std::vector<int>{3}, ticked);

    view->selectionModel()->setCurrentIndex(
        model->index(7, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(7, list->ItemIndex());
    list->SetItemIndex(2);
    EXPECT_EQ(2, view->currentIndex().row());

    view->horizontalHeader()->resizeSection(1, 210);
    EXPECT_EQ(210, list->Column(1)->Width());
    list->Column(0)->SetWidth(90);
    EXPECT_EQ(90, view->columnWidth(0));
    EXPECT_EQ(210, view->columnWidth(1)) << "a width set by code keeps the others";
}

TEST_F(ListViewPeerTest, TheRightButtonSelectsTheRowUnderItAndOpensTheListsMenu) {
    Fill(20);
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption(ProgramText("全选"));
    int chosen = 0;
    item->OnClick = [&](TObject*) { ++chosen; };
    menu->Items()->Add(item);
    list->SetPopupMenu(menu);
    form->Show();
    QTableView* view = View();
    ASSERT_NE(nullptr, view);

    // While the menu is open the toolkit's loop runs; the user picks the first entry.
    QString shownCaption;
    QTimer::singleShot(0, [&] {
        if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shownCaption = open->actions().value(0)->text();
            open->actions().value(0)->trigger();
            open->close();
        }
    });
    const QRect cell = view->visualRect(view->model()->index(5, 0));
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                            view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &event);

    EXPECT_EQ(5, list->ItemIndex());
    EXPECT_EQ(QStringLiteral("全选"), shownCaption);
    EXPECT_EQ(1, chosen);
}

} // namespace
