// The QR control: what a reader gets back from the clipboard picture, when the control paints,
// and what an empty or over-long text leaves on the clipboard.

#include "components/ZXingQRCode.h"

#include "kit/Environment.h"
#include "kit/QrReader.h"
#include "platform/CodePage.h"
#include "toolkit/Toolkit.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

class ZXingQRCodeTest : public kit::ToolkitTest {
protected:
    ZXingQRCodeTest() {
        form = new TForm(Application);
        qr = new TZXingQRCodeLi(form);
        qr->SetParent(form);
        form->Show();
        // The design text paints once the form shows; start each test from an empty clipboard.
        DelayMs(0);
        Clipboard()->Clear();
    }

    // The clipboard's picture as a reader reads it.
    static std::optional<std::string> ClipboardQr() {
        if (!Clipboard()->HasBitmap()) {
            ADD_FAILURE() << "the clipboard holds no picture";
            return std::nullopt;
        }
        return kit::ReadQrCode(Clipboard()->GetBitmap());
    }

    static std::string LongText() { return std::string(3000, 'a'); }

    TForm* form = nullptr;
    TZXingQRCodeLi* qr = nullptr;
};

TEST_F(ZXingQRCodeTest, PaintPutsASharpBlackAndWhite120SquareThatReadsBackAsTheText) {
    struct Case {
        const char* name;
        std::string programText;
        int modules; // one pixel a module: the symbol's version shows in its size
    };
    const Case cases[] = {
        {"ascii", "2016-001 Received", 21},
        // 36 bytes of UTF-8: more than version 2 takes at the default level (32)
        {"chinese", platform::ProgramText("关于公文登记的通知 第12号"), 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qr->SetCode(platform::ProgramToUtf16(c.programText));
        EXPECT_EQ(c.modules, qr->Symbol().Width());
        EXPECT_EQ(c.modules, qr->Symbol().Height());
        DelayMs(0);

        const TBitmap picture = Clipboard()->GetBitmap();
        EXPECT_EQ(TZXingQRCodeLi::kClipboardSide, picture.Width());
        EXPECT_EQ(TZXingQRCodeLi::kClipboardSide, picture.Height());
        const std::set<std::uint32_t> colours(picture.Pixels().begin(), picture.Pixels().end());
        EXPECT_EQ((std::set<std::uint32_t>{0xFF000000, 0xFFFFFFFF}), colours);
        // No quiet zone: the finder pattern's dark corner is the picture's corner.
        EXPECT_EQ(0xFF000000, picture.Pixel(0, 0));
        EXPECT_EQ(platform::ProgramToUtf8(c.programText), kit::ReadQrCode(picture));
    }
}

TEST_F(ZXingQRCodeTest, OnlyAChangedTextAsksForAPaint) {
    qr->SetCode(u"A-1");
    DelayMs(0);
    EXPECT_EQ("A-1", ClipboardQr());

    Clipboard()->Clear();
    qr->SetCode(u"A-1");
    DelayMs(0);
    EXPECT_FALSE(Clipboard()->HasBitmap());

    qr->SetCode(u"A-2");
    DelayMs(0);
    EXPECT_EQ("A-2", ClipboardQr());
}

TEST_F(ZXingQRCodeTest, AHiddenControlPaintsOnlyOnceItShows) {
    qr->Hide();
    qr->SetCode(u"hidden");
    DelayMs(0);
    EXPECT_FALSE(Clipboard()->HasBitmap());

    qr->Show();
    DelayMs(0);
    EXPECT_EQ("hidden", ClipboardQr());
}

TEST_F(ZXingQRCodeTest, RepaintReplacesWhatTheClipboardHeldAtOnce) {
    qr->Hide();
    Clipboard()->SetAsText("copied by the user");
    qr->Repaint();
    EXPECT_FALSE(Clipboard()->HasText());
    EXPECT_EQ("123456", ClipboardQr());
}

TEST_F(ZXingQRCodeTest, AnEmptyTextHasNoSymbolAndEmptiesTheClipboard) {
    qr->SetCode(u"");
    EXPECT_TRUE(qr->Symbol().Empty());
    EXPECT_TRUE(qr->ErrorText().empty());
    Clipboard()->SetAsText("stale");
    qr->Repaint();
    EXPECT_FALSE(Clipboard()->HasText());
    EXPECT_FALSE(Clipboard()->HasBitmap());
}

TEST_F(ZXingQRCodeTest, ATextTooLongForASymbolRaisesAndLeavesNoPicture) {
    qr->SetCode(u"before");
    qr->Repaint();
    const std::u16string tooLong = platform::ProgramToUtf16(LongText());

    EXPECT_THROW(qr->SetCode(tooLong), EQRCodeError);
    EXPECT_NE(std::string::npos, qr->ErrorText().find("too long")) << qr->ErrorText();
    EXPECT_TRUE(qr->Symbol().Empty());
    EXPECT_EQ(tooLong, qr->Code());
    qr->Repaint();
    EXPECT_FALSE(Clipboard()->HasBitmap()) << "the symbol of the text before must not stay";

    // The same text again fails again; a text that fits paints again.
    EXPECT_THROW(qr->SetCode(tooLong), EQRCodeError);
    qr->SetCode(u"after");
    EXPECT_TRUE(qr->ErrorText().empty());
    DelayMs(0);
    EXPECT_EQ("after", ClipboardQr());
}

TEST_F(ZXingQRCodeTest, AControlFreedWithAPaintPendingIsForgotten) {
    qr->SetCode(u"going");
    delete qr;
    DelayMs(0);
    EXPECT_FALSE(Clipboard()->HasBitmap());
}

} // namespace
