// The list view on the screen: a register of 100 000 rows, ticks, selection, column widths, the
// right-button menu and the keyboard, all kept in step with the toolkit's list.

#include "GuiFixture.h"
#include "platform/CodePage.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"
#include "toolkit/WaitWindow.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <iostream>

namespace {

using platform::ProgramText;

// Counts the paints and activation changes a widget is sent.
struct EventCounter final : QObject {
    int paints = 0;
    int activations = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        activations +=
            event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate
                ? 1
                : 0;
        return false;
    }
};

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

    // Shows the form as the window that has the keyboard.
    void ShowActive() {
        form->Show();
        QWidget* window = WidgetOf(*form);
        ASSERT_NE(nullptr, window);
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }

    // A click on a cell, as the user gives the list the keyboard.
    void ClickCell(int row, int column) {
        QTableView* view = View();
        ASSERT_NE(nullptr, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, column)).center());
    }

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

// Painting a screenful of rows with grid lines is small work: it stays on one helper thread at
// most, rather than waking one per processor for every tall line and paying their switches.
TEST_F(ListViewPeerTest, PaintingAFullListWakesAtMostOneHelperThread) {
    const auto threads = [] {
        const std::filesystem::directory_iterator tasks("/proc/self/task");
        return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
    };
    list->SetGridLines(true);
    form->Show();
    Fill(2000);
    QTableView* view = View();
    ASSERT_NE(nullptr, view);
    const auto before = threads();
    view->scrollToBottom();
    const QImage shot = view->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_LE(threads() - before, 1);
}

TEST_F(ListViewPeerTest, AFontSetAfterTheRowsResizesThemWithoutSizingEachRow) {
    Fill(5000);
    form->Show();
    QTableView* view = View();
    ASSERT_NE(nullptr, view);
    const int shownHeight = QFontMetrics(view->font()).height() + 6;
    EXPECT_EQ(shownHeight, view->rowHeight(4999)) << "the rows' height follows the list's font";
    list->SetItemIndex(4000);

    int resized = 0;
    QObject::connect(view->verticalHeader(), &QHeaderView::sectionResized,
                     [&resized] { ++resized; });
    list->Font()->SetHeight(-30);
    const int newHeight = QFontMetrics(view->font()).height() + 6;
    ASSERT_NE(shownHeight, newHeight);
    EXPECT_EQ(newHeight, view->rowHeight(0));
    EXPECT_EQ(newHeight, view->rowHeight(4999));
    EXPECT_EQ(0, resized) << "the header sized the rows one by one";
    EXPECT_EQ(5000, view->model()->rowCount());
    EXPECT_EQ(4000, view->currentIndex().row()) << "the selected row stays selected";
}

// An open as the main window does it: new columns and rows while the list is held, then the
// newest row selected and scrolled to. The rows are painted once, already in their final place:
// the newest row whole above the scroll bar that the new widths bring, at heights of the list
// that leave a part of a row or none below the last whole one.
TEST_F(ListViewPeerTest, AnOpenPaintsTheRowsOnceWithTheNewestRowWhole) {
    form->Show();
    QTableView* view = View();
    ASSERT_NE(nullptr, view);
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    for (int height = 600; height < 600 + rowHeight; height += 3) {
        SCOPED_TRACE("form height " + std::to_string(height));
        form->SetBounds(0, 0, 800, height);
        list->Items()->Clear();
        Pump();
        EventCounter counter;
        view->viewport()->installEventFilter(&counter);

        list->Items()->BeginUpdate();
        list->Columns()->BeginUpdate();
        list->Columns()->Clear();
        list->Columns()->Add()->SetWidth(height % 7 + 50);
        for (int column = 1; column < 8; ++column) {
            list->Columns()->Add()->SetWidth(150);
        }
        Fill(2000);
        TListItem* newest = list->Items()->Item(1999);
        list->SetSelected(newest);
        newest->MakeVisible();
        list->Columns()->EndUpdate();
        list->Items()->EndUpdate();
        Pump();

        EXPECT_EQ(1, counter.paints);
        EXPECT_EQ(1999, view->currentIndex().row());
        EXPECT_EQ(150, view->columnWidth(7));
        EXPECT_TRUE(view->horizontalScrollBar()->isVisible()) << "the widths are laid out";
        const QRect newestRow = view->visualRect(view->model()->index(1999, 0));
        EXPECT_TRUE(view->viewport()->rect().contains(newestRow))
            << "the newest row ends at " << newestRow.bottom() << " in a viewport of height "
            << view->viewport()->height();
        view->viewport()->removeEventFilter(&counter);
    }
}

// A wait window takes the keyboard from the list's window and gives it back, around every
// open, while a button of the window (the one that opened the menu) has the focus. Rows that
// look the same in an active and an inactive window are not painted again; a palette whose
// inactive selection differs still has them repainted.
TEST_F(ListViewPeerTest, RowsRepaintOnActivationOnlyWhenTheirLookFollowsIt) {
    auto* button = toolkit::Place<TButton>(form, form, "BitBtn2", 0, 0, 75, 25);
    button->SetAlign(alTop);
    Fill(200);
    list->SetItemIndex(199);
    ShowActive();
    button->SetFocus();
    QTableView* view = View();
    ASSERT_NE(nullptr, view);
    Pump();
    const QImage activeLook = view->viewport()->grab().toImage();
    struct Case {
        const char* name;
        bool inactiveSelectionDiffers;
        bool repaints;
    };
    for (const Case& c : {Case{"the desktop's palette", false, false},
                          Case{"an inactive selection of its own", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.inactiveSelectionDiffers) {
            QPalette palette = view->palette();
            palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::darkGray);
            view->setPalette(palette);
        }
        ShowActive();
        Pump();
        EventCounter counter;
        view->viewport()->installEventFilter(&counter);
        {
            toolkit::WaitWindow wait("Swiching, please wait......            ");
            QApplication::setActiveWindow(WidgetOf(wait.Form()));
            Pump();
        }
        ShowActive();
        Pump();
        view->viewport()->removeEventFilter(&counter);

        EXPECT_EQ(2, counter.activations) << "the window lost the keyboard and had it back";
        EXPECT_EQ(c.repaints, counter.paints > 0) << counter.paints << " paints";
    }
    // What was not repainted looks as it would have: the rows' pixels in an inactive window.
    view->setPalette(QPalette());
    QApplication::setActiveWindow(nullptr);
    Pump();
    EXPECT_EQ(activeLook, view->viewport()->grab().toImage());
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

// The list is one stop of the tab order, as the desktop's list is: Tab and Shift+Tab go on to the
// neighbouring controls from whichever cell the click landed on, and leave the selection alone.
TEST_F(ListViewPeerTest, TabAndShiftTabLeaveTheListForTheNeighbouringControls) {
    auto* search = toolkit::Place<TEdit>(form, form, "Edit3", 0, 0, 200, 21);
    search->SetAlign(alTop);
    auto* button = toolkit::Place<TButton>(form, form, "Button1", 0, 0, 75, 25);
    button->SetAlign(alBottom);
    search->SetTabOrder(0);
    list->SetTabOrder(1);
    button->SetTabOrder(2);
    Fill(5);
    ShowActive();
    QTableView* view = View();
    ASSERT_NE(nullptr, view);

    struct Case {
        const char* name;
        int column;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const TWinControl* next;
    };
    const Case cases[] = {
        {"Tab from the first column", 0, Qt::Key_Tab, Qt::NoModifier, button},
        {"Tab from a middle column", 1, Qt::Key_Tab, Qt::NoModifier, button},
        {"Shift+Tab from a middle column", 1, Qt::Key_Backtab, Qt::ShiftModifier, search},
        {"Shift+Tab from the last column", 2, Qt::Key_Backtab, Qt::ShiftModifier, search},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCell(2, c.column);
        ASSERT_EQ(view, QApplication::focusWidget()) << "the click gives the list the keys";
        ASSERT_EQ(2, list->ItemIndex());
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_EQ(WidgetOf(*c.next), QApplication::focusWidget());
        EXPECT_EQ(2, list->ItemIndex()) << "the selected row stays";
    }
}

TEST_F(ListViewPeerTest, SpaceTicksAndUnticksTheCurrentRowWhicheverColumnIsCurrent) {
    Fill(5);
    ShowActive();
    QTableView* view = View();
    ASSERT_NE(nullptr, view);
    std::vector<int> ticked;
    list->OnItemChecked = [&](TObject*, TListItem* item) { ticked.push_back(item->Index()); };

    for (const int column : {0, 1, 2}) {
        SCOPED_TRACE("column " + std::to_string(column));
        const int row = column + 1;
        // The first click selects the row, the second makes the clicked cell current.
        ClickCell(row, 1);
        ClickCell(row, column);
        ASSERT_EQ(row, list->ItemIndex());
        ASSERT_EQ(column, view->currentIndex().column());
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_TRUE(list->Items()->Item(row)->Checked());
        EXPECT_EQ(Qt::Checked, view->model()->index(row, 0).data(Qt::CheckStateRole).toInt());
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_FALSE(list->Items()->Item(row)->Checked()) << "a second Space unticks it";
    }
    EXPECT_EQ((std::vector<int>{1, 1, 2, 2, 3, 3}), ticked) << "one tick or untick per Space";
    EXPECT_FALSE(list->Items()->Item(0)->Checked());
    EXPECT_FALSE(list->Items()->Item(4)->Checked());
}

} // namespace
