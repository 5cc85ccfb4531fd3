#include "toolkit/Glyphs.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace glyphs = toolkit::glyphs;

struct Glyph {
    std::string name;
    std::function<TBitmap()> draw;
    int width;
    int height;
    bool opaque;
};

// A picture with a faulty row only throws when it is drawn, inside some dialog's constructor:
// drawing every one here finds it first, and the sizes are the ones the windows lay out for.
TEST(GlyphsTest, EveryPictureDrawsAtTheSizeItsControlExpects) {
    const std::vector<Glyph> table{
        {"DownArrow", [] { return glyphs::DownArrow(); }, 7, 4, false},
        {"Disk", [] { return glyphs::Disk(); }, 16, 16, false},
        {"Disk x2", [] { return glyphs::Disk(2); }, 32, 32, false},
        {"PageOut", [] { return glyphs::PageOut(); }, 16, 16, false},
        {"Page", [] { return glyphs::Page(); }, 16, 16, false},
        {"PagePlus", [] { return glyphs::PagePlus(); }, 16, 16, false},
        {"Pencil", [] { return glyphs::Pencil(); }, 16, 16, false},
        {"Magnifier", [] { return glyphs::Magnifier(); }, 16, 16, false},
        {"Tick", [] { return glyphs::Tick(); }, 16, 16, false},
        {"BackArrow", [] { return glyphs::BackArrow(); }, 16, 16, false},
        {"Database", [] { return glyphs::Database(); }, 16, 16, false},
        {"Sheet", [] { return glyphs::Sheet(); }, 16, 16, false},
        {"ArrowIn", [] { return glyphs::ArrowIn(); }, 16, 16, false},
        {"ArrowOut", [] { return glyphs::ArrowOut(); }, 16, 16, false},
        {"Door", [] { return glyphs::Door(); }, 16, 16, false},
        {"User", [] { return glyphs::User(); }, 16, 16, false},
        {"Administrator", [] { return glyphs::Administrator(); }, 16, 16, false},
        {"DatabaseTile", [] { return glyphs::DatabaseTile(); }, 45, 45, true},
        {"PadlockTile", [] { return glyphs::PadlockTile(); }, 32, 32, true},
    };
    for (const Glyph& glyph : table) {
        SCOPED_TRACE(glyph.name);
        const TBitmap picture = glyph.draw();
        ASSERT_EQ(glyph.width, picture.Width());
        ASSERT_EQ(glyph.height, picture.Height());
        bool everyPixelOpaque = true;
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                everyPixelOpaque = everyPixelOpaque && (picture.Pixel(x, y) >> 24) == 0xFF;
            }
        }
        EXPECT_EQ(glyph.opaque, everyPixelOpaque)
            << "tiles are opaque, glyphs show their background";
    }
}

TEST(GlyphsTest, TheUserListTellsTheAdministratorFromAUser) {
    const TBitmap user = glyphs::User();
    const TBitmap administrator = glyphs::Administrator();
    EXPECT_NE(user.Pixel(8, 4), administrator.Pixel(8, 4));
    EXPECT_EQ(user.Pixel(0, 0), administrator.Pixel(0, 0));
}

} // namespace
