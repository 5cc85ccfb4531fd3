// The main window on the offscreen screen with a register of 100 000 records: the list shows
// them as soon as the load ends, the newest row current. Its picture is kept as a test artifact.

#include "GuiFixture.h"
#include "windows/MainWindowFixture.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>

namespace {

// Pixels of a cell that differ from its background (its most common colour), a cell's border
// left out: what the view painted into it. An empty or unpainted cell has none.
int PaintedPixels(const QImage& image, const QRect& cell) {
    const QRect inner = cell.adjusted(2, 2, -2, -2).intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    int total = 0;
    int background = 0;
    for (const auto& [colour, count] : counts) {
        total += count;
        background = std::max(background, count);
    }
    return total - background;
}

using MainWindowShotTest = windowstest::MainWindowFixtureOf<guitest::GuiTest>;

TEST_F(MainWindowShotTest, ShowsARegisterOf100000RecordsAtOnce) {
    const fixtures::Register reg = MakeRegister("Shot", 10, 100000);
    Pump();
    auto* table = WidgetOf<QTableView>(*main->ListView1);
    ASSERT_NE(nullptr, table);

    const auto start = std::chrono::steady_clock::now();
    Open(reg.table);
    Pump();
    QWidget* window = WidgetOf(*main);
    ASSERT_NE(nullptr, window);
    const QImage shot = window->grab().toImage();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::cout << "[ measured ] 100000 records: loaded and first screen drawn in " << ms << " ms\n";

    const QAbstractItemModel* model = table->model();
    ASSERT_EQ(100000, model->rowCount());
    EXPECT_EQ(1 + 10, model->columnCount()) << "No. and ten fields; the ID has no column";
    EXPECT_EQ(99999, table->currentIndex().row());
    EXPECT_EQ(QString::fromUtf8("收文日期"), model->headerData(3, Qt::Horizontal).toString());
    const QRect newest = table->visualRect(model->index(99999, 1));
    EXPECT_TRUE(table->viewport()->rect().intersects(newest)) << "the newest row is in view";

    // The picture shows rows: every row in view has its number and its first field painted,
    // the newest (selected) one too, and enough of them fill the list.
    const QPoint viewport = table->viewport()->mapTo(window, QPoint(0, 0));
    const int firstShown = table->rowAt(0);
    const int lastShown = table->rowAt(table->viewport()->height() - 1);
    ASSERT_GE(firstShown, 0);
    EXPECT_EQ(99999, lastShown < 0 ? 99999 : lastShown);
    const int shown = (lastShown < 0 ? 99999 : lastShown) - firstShown + 1;
    EXPECT_GE(shown, 10) << "rows in view";
    for (int row = firstShown; row <= firstShown + shown - 1; ++row) {
        SCOPED_TRACE(row);
        for (int column : {0, 1}) {
            const QRect cell = table->visualRect(model->index(row, column)).translated(viewport);
            EXPECT_GT(PaintedPixels(shot, cell), 15) << "column " << column;
        }
    }

    SaveArtifact(shot, QStringLiteral("main-window-100000.png"));
}

} // namespace
