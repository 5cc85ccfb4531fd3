#include "toolkit/PackedTexts.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using toolkit::PackedTexts;
using toolkit::TextRow;

std::vector<std::string> TextsOf(const PackedTexts& packed) {
    std::vector<std::string> texts;
    for (int i = 0; i < packed.Count(); ++i) {
        texts.emplace_back(packed.Text(i));
    }
    return texts;
}

PackedTexts Pack(const std::vector<std::string>& texts) {
    TextRow row;
    for (const std::string& text : texts) {
        row.Add(text);
    }
    return PackedTexts(row);
}

TEST(PackedTexts, RowTextsComeBackAsWrittenIncludingEmptyOnes) {
    TextRow row;
    row.Buffer() += "12";
    row.EndText();
    row.EndText(); // an empty text between two others
    row.Buffer().append("ab\0c", 4);
    row.EndText();
    row.Add("");
    ASSERT_EQ(4, row.Count());
    EXPECT_EQ("", row.Text(1));

    const PackedTexts packed(row);
    EXPECT_EQ((std::vector<std::string>{"12", "", std::string("ab\0c", 4), ""}), TextsOf(packed));

    row.Clear();
    EXPECT_EQ(0, row.Count());
    EXPECT_EQ(0, PackedTexts(row).Count());
    EXPECT_EQ(0, PackedTexts().Count());
}

TEST(PackedTexts, EditsRebuildTheRowAroundTheChangedText) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::function<void(PackedTexts&)> edit;
        std::vector<std::string> after;
    };
    const std::vector<std::string> abc{"a", "bb", "ccc"};
    const Case cases[] = {
        {"replace the first with a longer text",
         abc,
         [](PackedTexts& p) { p.Replace(0, "a-long-text"); },
         {"a-long-text", "bb", "ccc"}},
        {"replace the middle with nothing",
         abc,
         [](PackedTexts& p) { p.Replace(1, ""); },
         {"a", "", "ccc"}},
        {"replace the last", abc, [](PackedTexts& p) { p.Replace(2, "z"); }, {"a", "bb", "z"}},
        {"insert in front", abc, [](PackedTexts& p) { p.Insert(0, "0"); }, {"0", "a", "bb", "ccc"}},
        {"insert in the middle",
         abc,
         [](PackedTexts& p) { p.Insert(2, "x"); },
         {"a", "bb", "x", "ccc"}},
        {"insert at the end",
         abc,
         [](PackedTexts& p) { p.Insert(3, "d"); },
         {"a", "bb", "ccc", "d"}},
        {"insert into nothing", {}, [](PackedTexts& p) { p.Insert(0, "only"); }, {"only"}},
        {"erase the middle", abc, [](PackedTexts& p) { p.Erase(1); }, {"a", "ccc"}},
        {"erase the only text", {"a"}, [](PackedTexts& p) { p.Erase(0); }, {}},
        // The new text is a view into the block that the edit replaces.
        {"replace with a text of the row itself",
         abc,
         [](PackedTexts& p) { p.Replace(0, p.Text(2)); },
         {"ccc", "bb", "ccc"}},
        {"insert a text of the row itself",
         abc,
         [](PackedTexts& p) { p.Insert(1, p.Text(1)); },
         {"a", "bb", "bb", "ccc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedTexts packed = Pack(c.before);
        c.edit(packed);
        EXPECT_EQ(c.after, TextsOf(packed));
    }
}

TEST(PackedRows, RowsComeBackAsAddedPastGrowthAndTrimming) {
    // Rows of different counts, an empty row and empty texts; enough of them that every block
    // grows several times. Every third row is written straight into the blocks, and before
    // every fifth a row is begun, written in part and dropped, past a growth of the blocks.
    std::vector<std::vector<std::string>> added;
    toolkit::PackedRows rows;
    for (int r = 0; r < 500; ++r) {
        std::vector<std::string> texts;
        for (int t = 0; t < r % 4; ++t) {
            texts.push_back(
                t == 1 ? std::string()
                       : std::string(static_cast<std::size_t>(r % 37), 'a' + static_cast<char>(t)));
        }
        if (r % 5 == 0) {
            rows.BeginRow();
            rows.Append("dropped");
            rows.EndText();
            std::memset(rows.Room(5000), 'x', 5000);
            rows.Keep(5000);
            rows.DropRow();
        }
        if (r % 3 == 0) {
            rows.BeginRow();
            for (const std::string& text : texts) {
                std::memcpy(rows.Room(text.size()), text.data(), text.size());
                rows.Keep(text.size());
                rows.EndText();
            }
            rows.EndRow();
        } else {
            TextRow row;
            for (const std::string& text : texts) {
                row.Add(text);
            }
            rows.Add(row);
        }
        added.push_back(texts);
    }
    rows.Trim();
    ASSERT_EQ(500, rows.Count());
    for (int r = 0; r < rows.Count(); ++r) {
        SCOPED_TRACE(r);
        std::vector<std::string> read;
        for (int t = 0; t < rows.TextCount(r); ++t) {
            read.emplace_back(rows.Text(r, t));
        }
        EXPECT_EQ(added[static_cast<std::size_t>(r)], read);
        EXPECT_EQ(added[static_cast<std::size_t>(r)], TextsOf(rows.Packed(r)));
    }
    const toolkit::PackedRows moved = std::move(rows);
    EXPECT_EQ(500, moved.Count());
    EXPECT_EQ(std::string(3, 'a'), moved.Text(3, 0));
}

} // namespace
