#include "store/BridgeReplyScanner.h"

#include "platform/Errors.h"
#include "platform/XmlDocument.h"
#include "store/BridgeQueryReply.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Reading = BridgeQueryReply::Loader::Reading;

constexpr std::string_view kProlog = "<?xml version=\"1.0\"?>\n<rows>";

// The events a scanner reports, written out: "(" a start, ")" an end, and a column's text in
// quotes, each part as reported.
class RecordedEvents final : public BridgeReplyScanner::Events {
public:
    void StartElement() override { written += '('; }
    void EndElement() override { written += ')'; }
    void ColumnText(std::string_view text) override { written += "'" + std::string(text) + "'"; }

    std::string written;
};

TEST(BridgeReplyScanner, ReadsTheBridgeFormWholeOrByteByByte) {
    const std::string reply = std::string(kProlog) +
                              "<row><c>1</c><c/><c>4C 65\t>\n</c><c></c></row>\n"
                              "  <row><c>2</c></row>\n</rows>\n \t";
    RecordedEvents whole;
    BridgeReplyScanner wholeScanner(whole);
    EXPECT_FALSE(wholeScanner.Scan(reply));
    EXPECT_TRUE(wholeScanner.Complete());
    EXPECT_EQ("((('1')()('4C 65\t>\n')())(('2')))", whole.written);

    RecordedEvents bytes;
    BridgeReplyScanner byteScanner(bytes);
    const std::size_t end = reply.find("</rows>") + 7;
    for (std::size_t at = 0; at < reply.size(); ++at) {
        ASSERT_FALSE(byteScanner.Scan(std::string_view(reply).substr(at, 1))) << at;
        EXPECT_EQ(at + 1 >= end, byteScanner.Complete()) << at;
    }
    std::string joined = bytes.written; // each character of text reported on its own
    std::erase(joined, '\'');
    std::string expected = whole.written;
    std::erase(expected, '\'');
    EXPECT_EQ(expected, joined);
}

// Where a reply leaves the form, a parser is given the open elements and then the reply's own
// bytes from that point: the token that differs, from its first byte, even when an earlier
// piece began it.
TEST(BridgeReplyScanner, SaysWhereAParserTakesOver) {
    const std::string open = std::string(kProlog);
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string opening;
        int openingEvents;
        std::string takenOver; // held + rest
        std::string reported;
    };
    const Case cases[] = {
        {"another prolog",
         {"<?xml version=\"1.0\"", " encoding=\"UTF-8\"?><rows/>"},
         "",
         0,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rows/>",
         ""},
        {"a byte-order mark", {"\xEF\xBB\xBF<?xml"}, "", 0, "\xEF\xBB\xBF<?xml", ""},
        {"an empty document element",
         {open.substr(0, 27), "/>"},
         "",
         0,
         "<?xml version=\"1.0\"?>\n<rows/>",
         ""},
        {"a comment between rows",
         {open + "<row></row>\n<", "!-- -->"},
         open,
         1,
         "<!-- -->",
         "(()"},
        {"an attribute", {open + "<row><c", " a=\"1\">"}, open + "<row>", 2, "<c a=\"1\">", "(("},
        {"a reference",
         {open + "<row><c>4C", "&amp;</c>"},
         open + "<row><c>",
         3,
         "&amp;</c>",
         "((('4C'"},
        {"a carriage return", {open + "<row><c>4C\r\n"}, open + "<row><c>", 3, "\r\n", "((('4C'"},
        {"a byte outside ASCII",
         {open + "<row><c>\xC3\xA9"},
         open + "<row><c>",
         3,
         "\xC3\xA9",
         "((("},
        {"a nested element", {open + "<row><c>1<", "d/>"}, open + "<row><c>", 3, "<d/>", "((('1'"},
        {"a wrong end tag", {open + "<row><c>1</", "d>"}, open + "<row><c>", 3, "</d>", "((('1'"},
        {"a square bracket", {open + "<row><c>1]]>"}, open + "<row><c>", 3, "]]>", "((('1'"},
        {"text after the document",
         {open + "</rows>\nx"},
         "<?xml version=\"1.0\"?>\n<rows/>",
         2,
         "x",
         "()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedEvents events;
        BridgeReplyScanner scanner(events);
        std::optional<BridgeReplyScanner::Takeover> takeover;
        for (std::size_t i = 0; i < c.pieces.size() && !takeover; ++i) {
            takeover = scanner.Scan(c.pieces[i]);
            ASSERT_TRUE(takeover || i + 1 < c.pieces.size()) << "no takeover";
        }
        EXPECT_EQ(c.opening, takeover->opening);
        EXPECT_EQ(c.openingEvents, takeover->openingEvents);
        EXPECT_EQ(c.takenOver, std::string(takeover->held) + std::string(takeover->rest));
        EXPECT_EQ(c.reported, events.written);
        EXPECT_FALSE(scanner.Complete());
    }
}

// A loaded reply written out so that two readings compare as one text: the answer, then each row
// as the row sink was handed it and each row a loader without a sink gave. A column is "-"
// without a value or "+" with one, then what Value gives: its text in quotes, "null" or
// "elements".
std::string DescribeRow(const BridgeQueryReply& reply, std::size_t row) {
    std::string written = "[";
    for (std::size_t column = 0; column < reply.ColumnCount(row); ++column) {
        written += reply.HasValue(row, column) ? '+' : '-';
        try {
            written += "'" + reply.Value(row, column) + "'";
        } catch (const EVariantError&) {
            written += "null";
        } catch (const platform::EXmlError&) {
            written += "elements";
        }
        written += ' ';
    }
    return written + "]";
}

std::string Outcome(const std::vector<std::string_view>& pieces, Reading reading) {
    std::string handed;
    BridgeQueryReply::Loader withSink(
        [&handed](const BridgeQueryReply& row) {
            EXPECT_EQ(1u, row.RowCount());
            handed += DescribeRow(row, 0);
        },
        reading);
    BridgeQueryReply::Loader withoutSink(BridgeQueryReply::Loader::RowSink(), reading);
    for (std::string_view piece : pieces) {
        withSink.Feed(piece);
        withoutSink.Feed(piece);
    }
    BridgeQueryReply sunk;
    BridgeQueryReply kept;
    const bool loaded = withSink.Finish(sunk);
    EXPECT_EQ(loaded, withoutSink.Finish(kept));
    if (!loaded)
        return "not XML";
    EXPECT_EQ(0u, sunk.RowCount());
    std::string all;
    for (std::size_t row = 0; row < kept.RowCount(); ++row)
        all += DescribeRow(kept, row);
    EXPECT_EQ(handed, all);
    return "loaded " + all;
}

// The reply whole, cut in two at every byte, and a byte at a time.
std::vector<std::vector<std::string_view>> EveryCut(std::string_view reply) {
    std::vector<std::vector<std::string_view>> cuts{{reply}};
    for (std::size_t at = 0; at <= reply.size(); ++at)
        cuts.push_back({reply.substr(0, at), reply.substr(at)});
    std::vector<std::string_view> bytes;
    for (std::size_t at = 0; at < reply.size(); ++at)
        bytes.push_back(reply.substr(at, 1));
    cuts.push_back(bytes);
    return cuts;
}

void ExpectScannerAgreesWithParser(std::string_view reply) {
    const std::string parsed = Outcome({reply}, Reading::ParserOnly);
    for (const std::vector<std::string_view>& pieces : EveryCut(reply)) {
        SCOPED_TRACE(pieces.size() == 2 ? "cut at " + std::to_string(pieces[0].size())
                                        : std::to_string(pieces.size()) + " pieces");
        ASSERT_EQ(parsed, Outcome(pieces, Reading::ScannerFirst));
    }
}

// Wherever a reply leaves the bridge script's form, and however it is cut into pieces, reading
// it with the scanner gives what the parser alone gives: the same answer, rows, values and
// columns without a value. Text the scanner read before the parser took over is kept once.
TEST(BridgeReplyScanner, AgreesWithTheParserOnEveryReply) {
    const std::string open = std::string(kProlog);
    const std::string row = "<row><c>1</c><c>4C65</c><c/></row>\n";
    const std::string hex = "E694B6E69687E799BBE8AEB0"; // longer than the scanner's blocks
    struct Case {
        const char* name;
        std::string reply;
        bool loads;
    };
    const Case cases[] = {
        {"the bridge's form", open + row + "<row><c>2</c><c/><c>E694B6</c></row>\n</rows>", true},
        {"empty values", open + "<row><c></c><c/><c>0</c></row>\n</rows>", true},
        {"one column", open + "<row><c>7</c></row>\n</rows>", true},
        {"an empty row", open + "<row></row></rows>", true},
        {"no rows", open + "</rows>", true},
        {"no rows, one element", "<?xml version=\"1.0\"?>\n<rows/>", true},
        {"white space around rows", open + "\n \t\r\n" + row + " \n</rows>\n\t \r\n", true},
        {"plain text of every kind", open + "<row><c> 4C\t65 >\n~!</c></row></rows>", true},
        {"long values",
         open + "<row><c>" + hex + hex + "</c><c>" + hex + "\t" + hex + "\n</c></row></rows>",
         true},
        {"a reference far into a value",
         open + "<row><c>" + hex + "1&amp;" + hex + "</c></row></rows>", true},
        {"a character outside ASCII far into a value",
         open + "<row><c>" + hex + "12\xC3\xA9" + hex + "</c></row></rows>", true},
        {"a delete character far into a value",
         open + "<row><c>" + hex +
             "123\x7F"
             "x</c></row></rows>",
         true},
        {"a carriage return far into a value",
         open + "<row><c>" + hex + hex + "\r\n" + hex + "</c></row></rows>", true},
        {"a reference to a character",
         open + "<row><c>4C&amp;65&#233;&#x4E2D;x</c><c>&lt;</c></row>" + row + "</rows>", true},
        {"a character outside ASCII",
         open +
             "<row><c>ab\xC3\xA9"
             "cd</c></row>" +
             row + "</rows>",
         true},
        {"carriage returns", open + "<row><c>ab\r\ncd\re</c><c>\r</c></row>" + row + "</rows>",
         true},
        {"a nested element after text",
         open + "<row><c>ab<d>1</d>cd</c><c>x</c></row>" + row + "</rows>", true},
        {"a column of columns", open + "<row><c><c>1</c></c></row></rows>", true},
        {"CDATA", open + "<row><c>ab<![CDATA[<&]]>cd</c></row></rows>", true},
        {"a square bracket", open + "<row><c>a]b</c></row></rows>", true},
        {"attributes", open + "<row n=\"1\"><c x='y'>1</c><c a=\"&amp;\"/></row></rows>", true},
        {"an attribute of the document element",
         "<?xml version=\"1.0\"?>\n<rows a=\"1\">" + row + "</rows>", true},
        {"other element names", open + "<row><d>1</d><c>2</c></row><r><c>3</c></r></rows>", true},
        {"white space in a row", open + "<row> <c>1</c>\n</row></rows>", true},
        {"text between rows", open + "x" + row + "y</rows>", true},
        {"a comment between rows", open + row + "<!-- a -->" + row + "</rows>", true},
        {"a comment and an instruction after the rows",
         open + row + "</rows>\n<!-- done --><?pi x?>\n", true},
        {"no declaration", "<rows>" + row + "</rows>", true},
        {"a declared encoding",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rows>" + row + "</rows>", true},
        {"a byte-order mark", "\xEF\xBB\xBF" + open + row + "</rows>", true},
        {"a line before the declaration", "\n" + open + row + "</rows>", false},
        {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE rows><rows>" + row + "</rows>",
         false},
        {"a document type after the rows", open + row + "</rows><!DOCTYPE rows>", false},
        {"an entity", open + "<row><c>4C&e;</c></row></rows>", false},
        {"the end of CDATA in text", open + row + "<row><c>a]]>b</c></row></rows>", false},
        {"a control character",
         open + row +
             "<row><c>a\x01"
             "b</c></row></rows>",
         false},
        {"bytes that are not UTF-8", open + row + "<row><c>a\xC3(</c></row></rows>", false},
        {"a wrong end tag after rows", open + row + "<row><c>1</d></row></rows>", false},
        {"a wrong end of a row", open + row + "<row><c>1</c></rox></rows>", false},
        {"a wrong end of the rows", open + row + "</row>", false},
        {"text after the rows", open + row + "</rows>x", false},
        {"a second document element", open + row + "</rows><rows/>", false},
        {"an open element", open + row, false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.loads, Outcome({c.reply}, Reading::ParserOnly) != "not XML");
        ExpectScannerAgreesWithParser(c.reply);
    }
}

// A reply cut short anywhere does not load, in the form or out of it, except in white space
// after the document element.
TEST(BridgeReplyScanner, AgreesWithTheParserOnEveryTruncatedReply) {
    const std::string open = std::string(kProlog);
    for (const std::string& reply : {
             open + "<row><c>1</c><c/><c>4C65</c><c></c></row>\n<row><c>2</c></row>\n</rows>\n",
             open + "<row><c>4C&amp;65\r\n</c><c>a<d>1</d></c></row></rows>",
         }) {
        for (std::size_t size = 0; size <= reply.size(); ++size) {
            const std::string_view shorter = std::string_view(reply).substr(0, size);
            SCOPED_TRACE(shorter);
            const std::string parsed = Outcome({shorter}, Reading::ParserOnly);
            EXPECT_EQ(parsed, Outcome({shorter}, Reading::ScannerFirst));
            std::vector<std::string_view> bytes;
            for (std::size_t at = 0; at < size; ++at)
                bytes.push_back(shorter.substr(at, 1));
            EXPECT_EQ(parsed, Outcome(bytes, Reading::ScannerFirst));
        }
    }
}

} // namespace
