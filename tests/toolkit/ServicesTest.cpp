#include "kit/Environment.h"
#include "kit/Input.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "toolkit/Clipboard.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Delay.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Form.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

class ServicesTest : public kit::ToolkitTest {};

TEST_F(ServicesTest, NowFollowsTheSimulatedClock) {
    const TDateTime start = EncodeDate(2016, 8, 12) + EncodeTime(23, 59, 59, 0);
    env.clock.SetNow(start);
    EXPECT_DOUBLE_EQ(start, Now());
    DelayMs(2000);
    EXPECT_EQ("2016-08-13 00:00:01", FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()));
}

TEST_F(ServicesTest, FileDialogAnswersComeFromTheScriptAndCancelKeepsTheName) {
    TForm form(nullptr);
    form.SetName("mainForm");
    auto* open = new TOpenDialog(&form);
    open->SetFilter("*.bak|*.bak");
    open->SetOptions(ofHideReadOnly | ofFileMustExist);
    env.prompter.ExpectOpenFile("/data/2016.bak");
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ("/data/2016.bak", open->FileName());
    const toolkit::FileDialogRequest& shown = env.prompter.FileDialogs().back().request;
    EXPECT_FALSE(shown.save);
    EXPECT_EQ("*.bak|*.bak", shown.filter);
    EXPECT_EQ(ofHideReadOnly | ofFileMustExist, shown.options);
    EXPECT_EQ(&form, shown.owner);

    env.prompter.ExpectFileDialogCancelled();
    EXPECT_FALSE(open->Execute());
    EXPECT_EQ("/data/2016.bak", open->FileName());

    TSaveDialog save(nullptr);
    env.prompter.ExpectSaveFile("/out/export.xlsx");
    ASSERT_TRUE(save.Execute());
    EXPECT_TRUE(env.prompter.FileDialogs().back().request.save);
}

TEST_F(ServicesTest, ClipboardHoldsEitherTextOrABitmap) {
    Clipboard()->SetAsText("123456");
    EXPECT_TRUE(Clipboard()->HasText());
    EXPECT_FALSE(Clipboard()->HasBitmap());
    EXPECT_THROW(Clipboard()->GetBitmap(), Exception);

    TBitmap symbol(21, 21);
    symbol.SetPixel(3, 4, 0xFF000000);
    Clipboard()->SetBitmap(symbol);
    EXPECT_FALSE(Clipboard()->HasText());
    EXPECT_EQ("", Clipboard()->AsText());
    EXPECT_EQ(symbol, Clipboard()->GetBitmap());
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasBitmap());
}

TEST_F(ServicesTest, BitmapResizeKeepsThePixelsThatStayInside) {
    TBitmap bitmap(2, 2, 0xFF112233);
    bitmap.SetPixel(1, 0, 0xFF0000FF);
    bitmap.SetSize(3, 1);
    EXPECT_EQ(0xFF0000FFu, bitmap.Pixel(1, 0));
    EXPECT_EQ(0xFFFFFFFFu, bitmap.Pixel(2, 0));
    EXPECT_THROW(bitmap.Pixel(0, 1), std::out_of_range);
    EXPECT_EQ(0xFF0000FFu, ColorToArgb(clBlue));
}

TEST_F(ServicesTest, DateTimePickerSplitsDateAndTime) {
    TForm form(nullptr);
    auto* picker = new TDateTimePicker(&form);
    picker->SetParent(&form);
    form.Show();
    const TDateTime day = EncodeDate(2024, 3, 15);
    const TDateTime noon = EncodeTime(12, 0, 0, 0);
    picker->SetDateTime(day + noon);
    EXPECT_DOUBLE_EQ(day, picker->Date());
    EXPECT_DOUBLE_EQ(noon, picker->Time());
    picker->SetDate(EncodeDate(2020, 1, 2));
    EXPECT_DOUBLE_EQ(EncodeDate(2020, 1, 2) + noon, picker->DateTime());
    picker->SetTime(EncodeDate(1999, 9, 9) + EncodeTime(6, 30, 0, 0));
    EXPECT_DOUBLE_EQ(EncodeDate(2020, 1, 2) + EncodeTime(6, 30, 0, 0), picker->DateTime());

    int changes = 0;
    picker->OnChange = [&](TObject*) { ++changes; };
    picker->SetDateTime(day);
    kit::SetDateTime(*picker, day + noon);
    EXPECT_EQ(1, changes) << "only the user's change fires OnChange";
}

TEST_F(ServicesTest, DateTimePickerShowsItsValueInItsOwnPatternLanguage) {
    TForm form(nullptr);
    auto* picker = new TDateTimePicker(&form);
    picker->SetDateTime(EncodeDate(2016, 12, 9) + EncodeTime(19, 5, 7, 0));
    struct Case {
        const char* pattern;
        const char* shown;
    };
    const Case cases[] = {
        {"yyyy-MM-dd", "2016-12-09"},
        {"yy/M/d", "16/12/9"},
        // m is the minute wherever it stands; letters are case-sensitive.
        {"dd.MM.yyyy HH:mm:ss", "09.12.2016 19:05:07"},
        {"h:mm", "19:05"},
        {"hh:mm tt", "07:05 PM"},
        {"h 'o''clock' d", "19 o'clock 9"},
        {"'yyyy' = yyyy", "yyyy = 2016"},
    };
    FormatSettings.TimePMString = "PM";
    for (const Case& c : cases) {
        picker->SetFormat(c.pattern);
        EXPECT_EQ(c.shown, picker->DisplayText()) << c.pattern;
    }
    platform::ResetFormatSettings();
    picker->SetFormat(platform::ProgramText("yyyy年MM月dd日"));
    EXPECT_EQ(platform::ProgramText("2016年12月09日"), picker->DisplayText());
    picker->SetFormat("");
    picker->SetKind(dtkTime);
    EXPECT_EQ("19:05:07", picker->DisplayText()) << "the long time pattern";
}

// The Format is the designer's free text: a run of one letter costs its length to show.
TEST_F(ServicesTest, DateTimePickerShowsALongRunOfOneLetterInItsLength) {
    TForm form(nullptr);
    auto* picker = new TDateTimePicker(&form);
    picker->SetDateTime(EncodeDate(2016, 12, 9) + EncodeTime(19, 5, 7, 0));
    for (const char letter : {'x', 'q', 'y', 'M', 'd', 's'}) {
        SCOPED_TRACE(std::string(1, letter));
        const std::string pattern(100000, letter);
        picker->SetFormat(pattern);
        const auto start = std::chrono::steady_clock::now();
        const std::string shown = picker->DisplayText();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  2.0);
        if (letter == 'x' || letter == 'q') {
            EXPECT_EQ(pattern, shown) << "letters of no field stand as written";
        }
    }
}

TEST_F(ServicesTest, MinimizeTellsThePeers) {
    struct Factory : toolkit::PeerFactory {
        std::unique_ptr<toolkit::ControlPeer> CreatePeer(TControl&) override { return nullptr; }
        void Popup(TPopupMenu&, int, int) override {}
        TSize MeasureText(const TFont&, const std::string&) const override { return {}; }
        void ApplicationStateChanged() override { minimized = Application->Minimized(); }
        bool minimized = false;
    } factory;
    Application->SetPeerFactory(&factory);
    Application->Minimize();
    EXPECT_TRUE(factory.minimized);
    Application->Restore();
    EXPECT_FALSE(factory.minimized);
    Application->SetPeerFactory(nullptr);
}

} // namespace
