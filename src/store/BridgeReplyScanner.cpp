#include "store/BridgeReplyScanner.h"

#include <array>
#include <bit>
#include <cstring>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view kProlog = "<?xml version=\"1.0\"?>\n<rows>";

// The text a parser is given first to stand where the scanner stopped.
constexpr std::string_view kOpenRow = "<?xml version=\"1.0\"?>\n<rows><row>";
constexpr std::string_view kOpenColumn = "<?xml version=\"1.0\"?>\n<rows><row><c>";
constexpr std::string_view kClosedRows = "<?xml version=\"1.0\"?>\n<rows/>";

// The bytes a column's text may hold in the form: printable ASCII, tab and line feed, without
// markup ('<', '&'), the ']' of "]]>" and the carriage return that a parser turns into a line
// feed.
constexpr std::array<bool, 256> kPlainText = [] {
    std::array<bool, 256> plain{};
    for (std::size_t c = 0x20; c <= 0x7E; ++c)
        plain[c] = true;
    plain['<'] = plain['&'] = plain[']'] = false;
    plain['\t'] = plain['\n'] = true;
    return plain;
}();

// Where the column text starting at `at` ends: the first byte that is not plain text.
std::size_t PlainTextEnd(std::string_view piece, std::size_t at) {
#if defined(__SSE2__)
    // Sixteen bytes at a time; compared as signed bytes, every byte outside ASCII is below 0x20.
    const auto same = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    for (; piece.size() - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece.data() + at));
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)),
                                                _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
        const __m128i markup =
            _mm_or_si128(_mm_or_si128(same(bytes, '<'), same(bytes, '&')), same(bytes, ']'));
        const __m128i plain = _mm_or_si128(_mm_andnot_si128(markup, printable),
                                           _mm_or_si128(same(bytes, '\t'), same(bytes, '\n')));
        const auto notPlain = ~static_cast<unsigned>(_mm_movemask_epi8(plain)) & 0xFFFFu;
        if (notPlain != 0)
            return at + static_cast<std::size_t>(std::countr_zero(notPlain));
    }
#endif
    while (at < piece.size() && kPlainText[static_cast<unsigned char>(piece[at])])
        ++at;
    return at;
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Up to eight bytes as one number, the first byte lowest, so that a token is compared at once.
constexpr std::uint64_t Word(std::string_view bytes) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return word;
}

// Word of the eight bytes at `bytes`, in one load.
std::uint64_t LoadWord(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// The bytes of a Word that hold `size` bytes.
constexpr std::uint64_t WordMask(std::size_t size) {
    return size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
}

} // namespace

struct BridgeReplyScanner::Token {
    constexpr Token(std::string_view tokenText, bool startsElement, bool endsElement, Place then)
        : text(tokenText), word(Word(tokenText)), mask(WordMask(tokenText.size())),
          starts(startsElement), ends(endsElement), next(then) {}

    std::string_view text;
    std::uint64_t word; // its first eight bytes
    std::uint64_t mask; // the bytes of `word` that are the token's
    bool starts;        // reports an element's start
    bool ends;          // then reports an element's end
    Place next;
};

// Kept inline in Scan: it runs for every tag of a reply.
[[gnu::always_inline]] inline BridgeReplyScanner::Match
BridgeReplyScanner::TakeToken(std::string_view text, std::size_t& length) {
    static constexpr std::array kAtStart{Token{kProlog, true, false, Place::InRows}};
    static constexpr std::array kBetweenRows{Token{"<row>", true, false, Place::InRow},
                                             Token{"</rows>", false, true, Place::AfterRows}};
    static constexpr std::array kBetweenColumns{Token{"<c>", true, false, Place::InColumn},
                                                Token{"<c/>", true, true, Place::InRow},
                                                Token{"</row>", false, true, Place::InRows}};
    static constexpr std::array kColumnEnd{Token{"</c>", false, true, Place::InRow}};

    std::span<const Token> tokens;
    switch (m_place) {
    case Place::Start:
        tokens = kAtStart;
        break;
    case Place::InRows:
        tokens = kBetweenRows;
        break;
    case Place::InRow:
        tokens = kBetweenColumns;
        break;
    case Place::InColumn:
        tokens = kColumnEnd;
        break;
    case Place::AfterRows:
    case Place::Left:
        return Match::Differs;
    }
    // Mostly the text goes on well beyond the token: eight bytes then decide any but the prolog.
    const bool wordLong = text.size() >= 8;
    const std::uint64_t word = wordLong ? LoadWord(text.data()) : 0;
    bool needMore = false;
    for (const Token& token : tokens) {
        const std::size_t compared = std::min(text.size(), token.text.size());
        const bool same = wordLong && token.text.size() <= 8
                              ? (word & token.mask) == token.word
                              : text.substr(0, compared) == token.text.substr(0, compared);
        if (!same)
            continue;
        if (compared < token.text.size()) {
            needMore = true;
            continue;
        }
        if (token.starts)
            m_events.StartElement();
        if (token.ends)
            m_events.EndElement();
        m_place = token.next;
        length = compared;
        return Match::Whole;
    }
    return needMore ? Match::NeedMore : Match::Differs;
}

BridgeReplyScanner::Takeover BridgeReplyScanner::LeaveAt(std::string_view rest) {
    Takeover takeover{.opening = {}, .openingEvents = 0, .held = m_held, .rest = rest};
    switch (m_place) {
    case Place::Start:
    case Place::Left:
        break;
    case Place::InRows:
        takeover.opening = kProlog;
        takeover.openingEvents = 1;
        break;
    case Place::InRow:
        takeover.opening = kOpenRow;
        takeover.openingEvents = 2;
        break;
    case Place::InColumn:
        takeover.opening = kOpenColumn;
        takeover.openingEvents = 3;
        break;
    case Place::AfterRows:
        takeover.opening = kClosedRows;
        takeover.openingEvents = 2;
        break;
    }
    m_place = Place::Left;
    return takeover;
}

std::optional<BridgeReplyScanner::Takeover> BridgeReplyScanner::Scan(std::string_view piece) {
    std::size_t at = 0;
    if (!m_held.empty()) {
        // Complete the token the last piece ended in; no token is longer than the prolog.
        const std::size_t had = m_held.size();
        m_held.append(piece.substr(0, kProlog.size() - had));
        std::size_t length = 0;
        switch (TakeToken(m_held, length)) {
        case Match::NeedMore:
            return std::nullopt; // the whole piece is held
        case Match::Differs:
            m_held.resize(had);
            return LeaveAt(piece);
        case Match::Whole:
            at = length - had;
            m_held.clear();
            break;
        }
    }
    while (at < piece.size()) {
        if (m_place == Place::InColumn) {
            const std::size_t end = PlainTextEnd(piece, at);
            if (end > at) {
                m_events.ColumnText(piece.substr(at, end - at));
                at = end;
            }
        } else if (m_place == Place::InRows || m_place == Place::AfterRows) {
            // White space between rows and after the document is no column's text.
            while (at < piece.size() && IsWhiteSpace(piece[at]))
                ++at;
        }
        if (at == piece.size())
            break;
        const std::string_view text = piece.substr(at);
        std::size_t length = 0;
        switch (TakeToken(text, length)) {
        case Match::Whole:
            at += length;
            break;
        case Match::NeedMore:
            m_held.assign(text);
            return std::nullopt;
        case Match::Differs:
            return LeaveAt(text);
        }
    }
    return std::nullopt;
}
