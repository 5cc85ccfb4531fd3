#include "editor/ImagePreview.h"

#include "kit/Environment.h"
#include "kit/Files.h"
#include "kit/ImageFiles.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace {

TEST(GetImageTypeTest, NamesTheTypeOfTheFirstTwoBytes) {
    const kit::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        const char* type;
    };
    const Case cases[] = {
        {"bmp", "BM\x36\x00", "IT_Bmp"},
        {"jpeg", "\xFF\xD8\xFF\xE0", "IT_JPEG"},
        {"gif", "GIF89a", "IT_GIF"},
        {"png", "\x89PNG\r\n", "IT_PNG"},
        {"pcx", std::string("\x0A\x05\x01", 3), "IT_PCX"},
        {"psd", "8BPS", "IT_PSD"},
        {"ras", "\x59\xA6\x6A\x95", "IT_RAS"},
        {"sgi", std::string("\x01\xDA\x00", 3), "IT_SGI"},
        {"tiff", std::string("II*\0", 4), "IT_TIFF"},
        {"big-endian tiff", std::string("MM\0*", 4), "IT_None"},
        {"text", "hello", "IT_None"},
        {"two bytes only", "BM", "IT_Bmp"},
        {"swapped bytes", "MB", "IT_None"},
        {"empty", "", "IT_Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type, GetImageType(folder.Write(c.name, c.bytes)));
    }
}

TEST(GetImageTypeTest, OneByteOrNoFileIsAnError) {
    const kit::TempFolder folder;
    EXPECT_THROW(GetImageType(folder.Write("one", "B")), EInOutError);
    EXPECT_THROW(GetImageType(folder / "missing.jpg"), EInOutError);
}

TEST(PreviewSizeTest, FitsInto180By180KeepingTheRatio) {
    struct Case {
        int width;
        int height;
        TSize fitted;
    };
    const Case cases[] = {
        {400, 300, {180, 135}}, {300, 400, {135, 180}}, {181, 1000, {32, 180}},
        {1000, 181, {180, 32}}, {100, 50, {100, 50}},   {180, 180, {180, 180}},
        {200, 200, {180, 180}}, {181, 180, {180, 179}}, {0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(c.fitted, PreviewSize(c.width, c.height));
    }
}

class LoadPreviewTest : public kit::ToolkitTest {
protected:
    LoadPreviewTest() {
        m_form = new TForm(nullptr);
        m_image = new TImage(m_form);
        m_image->SetParent(m_form);
        m_image->SetBounds(10, 20, 1, 1);
    }
    ~LoadPreviewTest() override { delete m_form; }

    TImage& Image() { return *m_image; }
    kit::TempFolder m_folder;

private:
    TForm* m_form = nullptr;
    TImage* m_image = nullptr;
};

TEST_F(LoadPreviewTest, EveryShownKindIsFittedAndKeepsTheWholePicture) {
    const TBitmap picture = kit::PatternBitmap(400, 300, 200);
    const std::pair<const char*, std::string> files[] = {
        {"a.bmp", kit::MakeBmp(picture, 24, false)},
        {"a.png", kit::MakePng(picture, kit::PngKind::Rgb)},
        {"a.gif", kit::MakeGif(picture)},
        {"a.jpg", kit::MakeJpeg(picture, kit::JpegKind::Colour)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        Image().Picture()->Clear();
        Image().SetStretch(false);
        LoadPreview(Image(), m_folder.Write(name, bytes));
        EXPECT_EQ((TRect{10, 20, 190, 155}), Image().BoundsRect());
        EXPECT_TRUE(Image().Stretch());
        EXPECT_EQ(400, Image().Picture()->Width());
        EXPECT_EQ(300, Image().Picture()->Height());
    }
}

TEST_F(LoadPreviewTest, ContentDecidesTheDecoderNotTheName) {
    const TBitmap picture = kit::GradientBitmap(60, 40);
    LoadPreview(Image(), m_folder.Write("scan.png", kit::MakeJpeg(picture, kit::JpegKind::Colour)));
    EXPECT_LE(kit::ChannelDistance(picture, *Image().Picture()->Bitmap()), 12);
    EXPECT_EQ(60, Image().Width());
    EXPECT_EQ(40, Image().Height());
}

TEST_F(LoadPreviewTest, AnotherTypeGivesAnEmptyPreviewOrKeepsTheEarlierOne) {
    const std::string other = m_folder.Write("fake.gif", "not a picture");
    LoadPreview(Image(), other);
    EXPECT_EQ(0, Image().Width());
    EXPECT_EQ(0, Image().Height());

    const TBitmap picture = kit::PatternBitmap(90, 30, 16);
    LoadPreview(Image(), m_folder.Write("a.png", kit::MakePng(picture, kit::PngKind::Rgb)));
    LoadPreview(Image(), other);
    EXPECT_EQ(picture, *Image().Picture()->Bitmap());
    EXPECT_EQ(90, Image().Width());
}

TEST_F(LoadPreviewTest, DamagedOrMissingFileChangesNothing) {
    std::string png = kit::MakePng(kit::PatternBitmap(300, 200, 16), kit::PngKind::Rgb);
    png.resize(png.size() / 2);
    const std::string damaged = m_folder.Write("cut.png", png);
    LoadPreview(Image(), damaged);
    EXPECT_EQ((TRect{10, 20, 11, 21}), Image().BoundsRect()) << "still 1 x 1";
    EXPECT_FALSE(Image().Stretch());

    const TBitmap picture = kit::PatternBitmap(50, 70, 16);
    LoadPreview(Image(), m_folder.Write("a.bmp", kit::MakeBmp(picture, 8, true)));
    LoadPreview(Image(), damaged);
    LoadPreview(Image(), m_folder / "missing.jpg");
    LoadPreview(Image(), m_folder.Write("one-byte.jpg", "\xFF"));
    EXPECT_EQ(picture, *Image().Picture()->Bitmap());
    EXPECT_EQ((TRect{10, 20, 60, 90}), Image().BoundsRect());
}

} // namespace
