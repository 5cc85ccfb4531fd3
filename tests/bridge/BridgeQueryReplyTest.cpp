#include "store/BridgeQueryReply.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(BridgeQueryReply, ReadsRowsAndColumnsByPosition) {
    BridgeQueryReply reply;
    ASSERT_TRUE(reply.Load("<?xml version=\"1.0\"?>\n<rows>\n"
                           "  <row><ID>1</ID><User>41</User><X/></row>\n"
                           "  <!-- a comment is not a row -->\n"
                           "  <anything><a>2</a><b>a&amp;b &lt;c&gt;</b><c></c></anything>\n"
                           "</rows>\n"));
    ASSERT_EQ(reply.RowCount(), 2u);
    EXPECT_EQ(reply.ColumnCount(0), 3u);
    EXPECT_EQ(reply.Value(0, 0), "1");
    EXPECT_EQ(reply.Value(0, 1), "41");
    EXPECT_EQ(reply.Value(1, 0), "2");
    EXPECT_EQ(reply.Value(1, 1), "a&b <c>");
    EXPECT_THROW(reply.Value(2, 0), platform::EXmlError);
    EXPECT_THROW(reply.Value(0, 3), platform::EXmlError);
}

TEST(BridgeQueryReply, AColumnWithoutTextHasNoValue) {
    BridgeQueryReply reply;
    ASSERT_TRUE(reply.Load("<r><w><c/><c></c><c> </c><c><![CDATA[x]]></c></w></r>"));
    EXPECT_FALSE(reply.HasValue(0, 0));
    EXPECT_FALSE(reply.HasValue(0, 1));
    EXPECT_TRUE(reply.HasValue(0, 2));
    EXPECT_EQ(reply.Value(0, 2), " ");
    EXPECT_EQ(reply.Value(0, 3), "x");
    EXPECT_EQ(reply.ValueOrEmpty(0, 0), "");
    for (std::size_t column : {0u, 1u}) {
        try {
            reply.Value(0, column);
            FAIL() << "column " << column << " read as text";
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (String)");
        }
    }
}

TEST(BridgeQueryReply, NestedElementsCannotBeReadAsText) {
    BridgeQueryReply reply;
    ASSERT_TRUE(reply.Load("<r><w><c><d>1</d></c></w></r>"));
    EXPECT_FALSE(reply.HasValue(0, 0));
    EXPECT_THROW(reply.Value(0, 0), platform::EXmlError);
}

TEST(BridgeQueryReply, AnEmptyDocumentElementHasNoRows) {
    for (const char* text : {"<rows/>", "<rows>\n</rows>", "<?xml version=\"1.0\"?><r></r>"}) {
        SCOPED_TRACE(text);
        BridgeQueryReply reply;
        ASSERT_TRUE(reply.Load(text));
        EXPECT_EQ(reply.RowCount(), 0u);
    }
}

TEST(BridgeQueryReply, TextThatIsNotXmlDoesNotLoad) {
    BridgeQueryReply reply;
    ASSERT_TRUE(reply.Load("<r><w><c>1</c></w></r>"));
    for (const char* text : {"", "444", "Table 'db.T' doesn't exist", "<r><w></r>", "<r/><r/>",
                             "<?xml version=\"1.0\"?>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(reply.Load(text));
        EXPECT_EQ(reply.RowCount(), 0u) << "a failed load leaves nothing of the last reply";
    }
}

TEST(BridgeQueryReply, ParsesInTheDeclaredEncodingAndGivesProgramText) {
    const std::string zhong = platform::ProgramText("中");
    BridgeQueryReply reply;
    // An ASCII document carries other characters as references.
    ASSERT_TRUE(reply.Load("<r><w><c>&#x4E2D;</c></w></r>"));
    EXPECT_EQ(reply.Value(0, 0), zhong);
    // Program text that names its own encoding reads as that encoding.
    ASSERT_TRUE(
        reply.Load("<?xml version=\"1.0\" encoding=\"GBK\"?><r><w><c>" + zhong + "</c></w></r>"));
    EXPECT_EQ(reply.Value(0, 0), zhong);
    // Without a declaration the bytes are UTF-8, and GBK bytes are not.
    EXPECT_FALSE(reply.Load("<r><w><c>" + zhong + "</c></w></r>"));
}

// No reply needs a document type, and one that defines entities can make a small reply read
// as gigabytes: a reply that declares one does not load, like any reply that is not XML.
// Read as it arrives, a reply gives the rows of the whole text wherever its pieces are cut: in
// a name, a reference, a character of several bytes or between two texts of one column.
TEST(BridgeQueryReply, AReplyInPiecesGivesTheRowsOfTheWhole) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rows>"
                             "<row><c>41&amp;42</c><c/><c>\xC3\xA9<![CDATA[x]]>y</c></row>"
                             "<row><c>7</c><c><n>1</n></c></row></rows>";
    BridgeQueryReply whole;
    ASSERT_TRUE(whole.Load(text));
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        BridgeQueryReply::Loader loader;
        loader.Feed(std::string_view(text).substr(0, cut));
        loader.Feed(std::string_view(text).substr(cut));
        BridgeQueryReply pieces;
        ASSERT_TRUE(loader.Finish(pieces));
        ASSERT_EQ(whole.RowCount(), pieces.RowCount());
        for (std::size_t row = 0; row < whole.RowCount(); ++row) {
            ASSERT_EQ(whole.ColumnCount(row), pieces.ColumnCount(row));
        }
        EXPECT_EQ(whole.Value(0, 0), pieces.Value(0, 0));
        EXPECT_FALSE(pieces.HasValue(0, 1));
        EXPECT_EQ(whole.Value(0, 2), pieces.Value(0, 2));
        EXPECT_THROW(pieces.Value(1, 1), platform::EXmlError);
    }
    // A piece that is not XML ends the load, whatever follows.
    BridgeQueryReply::Loader loader;
    loader.Feed("<rows><row></rom>");
    loader.Feed("</rows>");
    BridgeQueryReply broken;
    EXPECT_FALSE(loader.Finish(broken));
    EXPECT_EQ(0u, broken.RowCount());
}

TEST(BridgeQueryReply, AReplyWithADocumentTypeDoesNotLoad) {
    std::string uses;
    for (int i = 0; i < 2000; ++i)
        uses += "&big;";
    const std::string big = "<!ENTITY big \"" + std::string(1000, 'A') + "\">";
    for (const std::string& text : {
             "<?xml version=\"1.0\"?><!DOCTYPE r [" + big + "]><r><w><c>" + uses + "</c></w></r>",
             std::string("<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
                         "<r><w><c>&e;</c></w></r>"),
             std::string("<!DOCTYPE r SYSTEM \"r.dtd\"><r><w><c>1</c></w></r>"),
             std::string("<!DOCTYPE r><r><w><c>1</c></w></r>"),
         }) {
        SCOPED_TRACE(text.substr(0, 60));
        BridgeQueryReply reply;
        EXPECT_FALSE(reply.Load(text));
        EXPECT_EQ(reply.RowCount(), 0u);
    }
}

// With a row sink the reply holds one row at a time: each row is handed over as soon as it ends,
// before the rest of the text has come, and Finish leaves no rows behind.
TEST(BridgeQueryReply, ALoaderWithARowSinkHandsEachRowOverAsItEnds) {
    std::vector<std::string> seen;
    BridgeQueryReply::Loader loader([&seen](const BridgeQueryReply& row) {
        ASSERT_EQ(1u, row.RowCount());
        std::string shown;
        for (std::size_t column = 0; column < row.ColumnCount(0); ++column) {
            shown += row.HasValue(0, column) ? row.Value(0, column) : "-";
            shown += '|';
        }
        seen.push_back(shown);
    });
    loader.Feed("<rows><r><a>41</a><b/></r><r><a>4");
    EXPECT_EQ((std::vector<std::string>{"41|-|"}), seen);
    loader.Feed("2</a><b>&#x4E2D;</b><c>x</c></r><r></r></rows>");
    BridgeQueryReply into;
    ASSERT_TRUE(into.Load("<rows><r><a>stale</a></r></rows>"));
    ASSERT_TRUE(loader.Finish(into));
    EXPECT_EQ((std::vector<std::string>{"41|-|", "42|" + platform::ProgramText("中") + "|x|", ""}),
              seen);
    EXPECT_EQ(0u, into.RowCount());
}

// What the sink raises stops the rows and comes out of Finish, unless the text was not XML.
TEST(BridgeQueryReply, ARowSinkErrorIsRaisedByFinishOnlyForXml) {
    const std::string rows = "<rows><r><a>1</a></r><r><a>2</a></r>";
    for (const bool xml : {true, false}) {
        SCOPED_TRACE(xml);
        int handed = 0;
        BridgeQueryReply::Loader loader([&handed](const BridgeQueryReply&) {
            ++handed;
            throw platform::EXmlError("cannot show");
        });
        loader.Feed(rows + (xml ? "</rows>" : "</rom>"));
        BridgeQueryReply into;
        if (xml) {
            EXPECT_THROW(loader.Finish(into), platform::EXmlError);
        } else {
            EXPECT_FALSE(loader.Finish(into));
        }
        EXPECT_EQ(1, handed);
        EXPECT_EQ(0u, into.RowCount());
    }
}

} // namespace
