// Opening and closing the record window on the screen gives its memory back: 500 showings of
// a record for modifying, each left with Return, grow the heap by less than 2 MB.

#include "GuiFixture.h"
#include "kit/Input.h"
#include "store/FieldModel.h"
#include "windows/RecordWindowFixture.h"

#include <QTest>
#include <cstdio>
#include <malloc.h>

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
    void Cycle() {
        QTest::mouseClick(WidgetOf(*main->edtbtn), Qt::LeftButton);
        Pump();
        QTest::mouseClick(WidgetOf(*FormA->Button6), Qt::LeftButton);
        Pump();
    }
};

TEST_F(RecordWindowMemoryTest, FiveHundredShowingsGrowTheHeapByLessThanTwoMegabytes) {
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
