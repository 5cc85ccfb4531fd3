// The record window's output on the offscreen screen: the arrow button shows its arrow and its
// menu opens at the button's lower left corner raised by 20 pixels, with the items' pictures;
// a date goes out as its picker shows it.

#include "GuiFixture.h"
#include "editor/CanvasFields.h"
#include "platform/CodePage.h"
#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

#include <QDateTimeEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <map>

namespace {

using windowstest::FieldOf;

class OutputMenuGuiTest : public windowstest::MainWindowFixtureOf<guitest::GuiTest> {
protected:
    // A register of a date and a time field with one record, open in the modify form.
    void OpenModify() {
        fixtures::Register reg{
            kit::UniqueTable("Output"),
            "Output",
            "",
            {FieldOf("收文日期", fmDate, "yyyy年MM月dd日"), FieldOf("时间", fmTime, "HH:mm:ss")}};
        fixtures::CreateRegister(Sink(), reg);
        fixtures::InsertRecords(Sink(), reg, {{"20161209", "073005"}});
        FormA->Timer2->SetEnabled(false);
        Open(reg.table);
        Pump();
        kit::SelectRow(*main->ListView1, 0);
        QTest::mouseClick(WidgetOf(*main->edtbtn), Qt::LeftButton);
        Pump();
        ASSERT_TRUE(FormA->Visible());
    }
};

TEST_F(OutputMenuGuiTest, TheMenuOpensAtTheArrowButtonsLowerLeftRaisedBy20Pixels) {
    OpenModify();
    QWidget* arrow = WidgetOf(*FormA->sysbtn);
    ASSERT_NE(nullptr, arrow);
    ASSERT_TRUE(arrow->isVisible());

    QPoint menuAt;
    QStringList captions;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuAt = menu->pos();
            for (QAction* action : menu->actions()) {
                if (action->isVisible()) {
                    captions << action->text();
                }
            }
            menu->close();
        }
    });
    QTest::mouseClick(arrow, Qt::LeftButton);
    Pump();

    EXPECT_EQ(arrow->mapToGlobal(QPoint(0, arrow->height() - 20)), menuAt);
    ASSERT_FALSE(captions.isEmpty()) << "the menu did not open";
    EXPECT_EQ(QString::fromUtf8("输出校对稿"), captions.front());
}

// The dark pixels of a picture (the button face and its frame are lighter): their bounds.
QRect DarkArea(const QImage& image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).lightness() < 100) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

TEST_F(OutputMenuGuiTest, TheArrowButtonShowsItsArrowAndTheMenuItemsTheirPictures) {
    OpenModify();
    QWidget* arrow = WidgetOf(*FormA->sysbtn);
    ASSERT_NE(nullptr, arrow);
    const QImage shot = Shot(arrow);
    SaveArtifact(shot, QStringLiteral("record-window-arrow-button.png"));

    // The whole arrow, pointing down, inside the narrow button: not cut off by its frame.
    const QRect dark = DarkArea(shot);
    ASSERT_FALSE(dark.isNull()) << "the arrow button shows no picture";
    EXPECT_EQ(QSize(7, 4), dark.size());
    EXPECT_TRUE(QRect(2, 2, shot.width() - 4, shot.height() - 4).contains(dark));
    const auto darkInRow = [&](int y) {
        return guitest::CountPixels(shot.copy(0, y, shot.width(), 1),
                                    [](QColor c) { return c.lightness() < 100; });
    };
    EXPECT_EQ(7, darkInRow(dark.top()));
    EXPECT_EQ(1, darkInRow(dark.bottom()));

    std::map<QString, bool> hasIcon;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                hasIcon[action->text()] = !action->icon().isNull();
            }
            menu->close();
        }
    });
    QTest::mouseClick(arrow, Qt::LeftButton);
    Pump();
    EXPECT_TRUE(hasIcon[QString::fromUtf8("输出校对稿")]);
    EXPECT_TRUE(hasIcon[QString::fromUtf8("提交数据库-->")]);
}

TEST_F(OutputMenuGuiTest, ADateGoesOutAsItsPickerShowsIt) {
    OpenModify();
    for (int field : {1, 2}) {
        SCOPED_TRACE(field);
        const TControl& picker = kit::Find<TDateTimePicker>(
            *dy96Form, editor::FieldControlName(editor::kValuePrefix, field));
        auto* widget = WidgetOf<QDateTimeEdit>(picker);
        ASSERT_NE(nullptr, widget);
        const std::string shown = editor::RecordValueText(field, field == 1 ? fmDate : fmTime);
        EXPECT_EQ(widget->text().toStdString(), platform::ProgramToUtf8(shown));
    }
    EXPECT_EQ(editor::RecordValueText(1, fmDate), platform::ProgramText("2016年12月09日"));
    EXPECT_EQ(editor::RecordValueText(2, fmTime), "07:30:05");
}

} // namespace
