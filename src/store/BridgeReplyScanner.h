#pragma once

// Reads a query reply while it keeps to the one narrow form the bridge script writes:
//
//   <?xml version="1.0"?>\n<rows>   then per row  <row> <c/> or <c>TEXT</c> ... </row>\n
//   and </rows> at the end,
//
// with nothing but white space between rows and after the end, and column text of printable
// ASCII, tab and line feed without '<', '&', ']' or a carriage return. Such text needs no
// reference, line-end or encoding handling and cannot hold "]]>", so every reply in that form
// is well-formed XML, read far faster than a general parser reads it. The moment the text
// leaves the form (in a piece or across pieces), the scanner stops and says how an XML parser
// takes over from that point with the same open elements, so that the parser stays the judge
// of everything else.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class BridgeReplyScanner {
public:
    // What the scanner read, as an XML parser reports it: the document element is depth 1, a
    // row depth 2 and a column depth 3.
    class Events {
    public:
        virtual void StartElement() = 0;
        virtual void EndElement() = 0;
        // A part of a column's text: never empty, ASCII only.
        virtual void ColumnText(std::string_view text) = 0;

    protected:
        ~Events() = default;
    };

    // How a parser carries on where the form ended: it is given `opening`, whose element
    // events (`openingEvents` of them) re-create elements the scanner has already reported
    // and must not be reported again, then `held` and `rest`, the reply's own bytes from that
    // point on.
    struct Takeover {
        std::string_view opening;
        int openingEvents = 0;
        std::string_view held; // valid until the scanner is destroyed
        std::string_view rest; // the rest of the piece just given
    };

    explicit BridgeReplyScanner(Events& events) : m_events(events) {}

    // Reads the next piece as far as the reply keeps to the form. Once it leaves it, answers
    // where a parser takes over; the scanner is then done and is given no further piece.
    std::optional<Takeover> Scan(std::string_view piece);
    // Whether everything given so far is a whole reply in the form.
    bool Complete() const { return m_place == Place::AfterRows; }

private:
    // Where the text is, between two of the form's pieces (tokens).
    enum class Place : std::uint8_t { Start, InRows, InRow, InColumn, AfterRows, Left };
    enum class Match : std::uint8_t { Whole, NeedMore, Differs };
    struct Token;

    // Matches one of the tokens that may come at the current place against `text`; on Whole,
    // reports the token and moves on, setting `length` to the bytes it took.
    Match TakeToken(std::string_view text, std::size_t& length);
    Takeover LeaveAt(std::string_view rest);

    Events& m_events;
    Place m_place = Place::Start;
    // The start of a token that the piece ended in, at most a few bytes.
    std::string m_held;
};
