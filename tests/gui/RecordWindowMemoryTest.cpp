// Opening and closing the record window on the screen gives its memory back: 500 showings of
// a record for modifying, each left with Return, grow the heap by less than 2 MB. The style
// keeps pictures of drawn controls under their palettes' keys, so the fields of a new showing
// must come back under the keys of the last one, on a canvas that is still white.

#include "GuiFixture.h"
#include "editor/dy96.h"
#include "kit/Input.h"
#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <malloc.h>
#include <set>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_ASAN 1
#endif
#ifdef QV_ASAN
// The sanitizer's allocator keeps the heap: it answers for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using windowstest::FieldOf;

// Bytes the program holds on its heap now.
std::size_t HeapInUse() {
#ifdef QV_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

class RecordWindowMemoryTest : public windowstest::MainWindowFixtureOf<guitest::GuiTest> {
protected:
    // A register with a field of every kind the canvas draws, its one record selected.
    void OpenRecordOfEveryKind() {
        fixtures::Register reg{kit::UniqueTable("Memory"),
                               "Memory",
                               "",
                               {FieldOf("t", fmText), FieldOf("d", fmDate, "yyyy-MM-dd"),
                                FieldOf("h", fmTime, "HH:mm:ss"), FieldOf("m", fmMemo),
                                FieldOf("l", fmList, "A\r\nB"), FieldOf("a", fmAttachment)}};
        fixtures::CreateRegister(Sink(), reg);
        fixtures::InsertRecords(Sink(), reg,
                                {{StrToHexStr("x"), "20240101", "101500", StrToHexStr("memo"),
                                  StrToHexStr("A"), StrToHexStr("a.txt")}});
        FormA->Timer2->SetEnabled(false);
        Open(reg.table);
        kit::SelectRow(*main->ListView1, 0);
        Pump();
    }

    void ShowRecord() {
        QTest::mouseClick(WidgetOf(*main->edtbtn), Qt::LeftButton);
        Pump();
    }

    void LeaveWithReturn() {
        QTest::mouseClick(WidgetOf(*FormA->Button6), Qt::LeftButton);
        Pump();
    }

    void Cycle() {
        ShowRecord();
        LeaveWithReturn();
    }

    // The palette keys the style draws the canvas's controls under.
    static std::set<qint64> CanvasPaletteKeys() {
        std::set<qint64> keys;
        for (const QWidget* widget : WidgetOf(*dy96Form)->findChildren<QWidget*>()) {
            keys.insert(widget->palette().cacheKey());
        }
        return keys;
    }
};

TEST_F(RecordWindowMemoryTest, EveryShowingDrawsTheFieldsUnderTheKeysOfTheLastOnWhite) {
    OpenRecordOfEveryKind();
    ShowRecord();
    const std::set<qint64> first = CanvasPaletteKeys();
    ASSERT_FALSE(first.empty());
    LeaveWithReturn();
    ShowRecord();
    QWidget* canvas = WidgetOf(*dy96Form);
    ASSERT_TRUE(canvas->isVisible());
    for (const qint64 key : CanvasPaletteKeys()) {
        EXPECT_TRUE(first.count(key) == 1) << "a palette key the last showing had not: " << key;
    }
    // Left of the first row's label: the canvas itself, white as the desktop's window colour.
    const QImage shot = Shot(canvas);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), shot.pixelColor(1, 1));
    LeaveWithReturn();
}

TEST_F(RecordWindowMemoryTest, FiveHundredShowingsGrowTheHeapByLessThanTwoMegabytes) {
    OpenRecordOfEveryKind();
    // The first showings fill what stays: caches of fonts, styles and pictures.
    for (int i = 0; i < 20; ++i) {
        Cycle();
    }
    ASSERT_FALSE(FormA->Visible());
    const std::size_t before = HeapInUse();
    for (int i = 0; i < 500; ++i) {
        Cycle();
    }
    const std::size_t after = HeapInUse();
    const double grown = after > before ? static_cast<double>(after - before) : 0.0;
    std::printf("500 showings: heap %+.1f kB (%.1f kB each)\n",
                (static_cast<double>(after) - static_cast<double>(before)) / 1024.0,
                grown / 1024.0 / 500.0);
    EXPECT_LT(grown, 2.0 * 1024 * 1024);
}

} // namespace
