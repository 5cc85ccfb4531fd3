// The main window on the offscreen screen with a register of 100 000 records: the list shows
// them as soon as the load ends, the newest row current. Its picture is kept as a test artifact.

#include "GuiFixture.h"
#include "windows/MainWindowFixture.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <chrono>
#include <iostream>

namespace {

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

    SaveArtifact(shot, QStringLiteral("main-window-100000.png"));
}

} // namespace
