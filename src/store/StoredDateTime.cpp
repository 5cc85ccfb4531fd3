#include "store/StoredDateTime.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"
#include "platform/TextPieces.h"
#include "store/HexText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

using platform::DelimitedField;

bool Contains(std::string_view text, std::string_view what) {
    return platform::FindText(text, what) != std::string_view::npos;
}

// The three components of a date (year, month, day) or a time (hour, minute, second), each
// with the token that finds it in a Format and the tokens of the other two that cut the texts
// around it, in the order they are tried.
struct Component {
    std::string_view token;
    std::array<std::string_view, 4> others;
    size_t othersCount;
};

struct Layout {
    std::array<Component, 3> components;
};

Layout DateLayout(std::string_view format) {
    const std::string_view month = Contains(format, "MM") ? "MM" : "M";
    const std::string_view day = Contains(format, "dd") ? "dd" : "d";
    return {{{{"yyyy", {"MM", "M", "dd", "d"}, 4},
              {month, {"yyyy", "dd", "d", {}}, 3},
              {day, {"yyyy", "MM", "M", {}}, 3}}}};
}

Layout TimeLayout(std::string_view format) {
    const std::string_view hour = Contains(format, "HH") ? "HH" : "H";
    const std::string_view minute = Contains(format, "mm") ? "mm" : "m";
    const std::string_view second = Contains(format, "ss") ? "ss" : "s";
    return {{{{hour, {"mm", "m", "ss", "s"}, 4},
              {minute, {"HH", "H", "ss", "s"}, 4},
              {second, {"HH", "H", "mm", "m"}, 4}}}};
}

// The text between a component and the one before it (field 2 of each cut), or after it and
// the one after it (field 1 of each cut).
std::string_view TextBefore(std::string_view format, const Component& c) {
    std::string_view text = DelimitedField(format, 1, c.token);
    for (size_t i = 0; i < c.othersCount; ++i)
        text = DelimitedField(text, 2, c.others[i]);
    return text;
}

std::string_view TextAfter(std::string_view format, const Component& c) {
    std::string_view text = DelimitedField(format, 2, c.token);
    for (size_t i = 0; i < c.othersCount; ++i)
        text = DelimitedField(text, 1, c.others[i]);
    return text;
}

struct Separation {
    std::array<std::string_view, 3> before;
    // At least two of the three texts are equal: one separator serves the whole Format.
    bool shared = false;
    std::string_view separator;
};

Separation SeparationOf(std::string_view format, const Layout& layout) {
    Separation s;
    for (size_t i = 0; i < 3; ++i)
        s.before[i] = TextBefore(format, layout.components[i]);
    s.shared =
        s.before[0] == s.before[1] || s.before[0] == s.before[2] || s.before[1] == s.before[2];
    if (s.shared)
        s.separator = s.before[0].empty() ? s.before[1] : s.before[0];
    else
        s.separator = "/";
    return s;
}

// Pieces taken by position: each the text after its before-text, cut at its after-text, padded
// to two characters (the year is left as it is).
std::string JoinPiecesByPosition(std::string_view format, std::string_view text,
                                 const Layout& layout, const Separation& s) {
    std::string result;
    for (size_t i = 0; i < 3; ++i) {
        const std::string_view piece = DelimitedField(DelimitedField(text, 2, s.before[i]), 1,
                                                      TextAfter(format, layout.components[i]));
        if (i > 0 || layout.components[0].token != "yyyy")
            if (piece.size() < 2)
                result.push_back('0');
        result.append(piece);
    }
    return result;
}

// A Format without separators: the digits of each component present, in the Format's order,
// four for the year and two for the others. A component the Format lacks keeps its value.
bool ReadDigitsByPosition(std::string_view format, std::string_view text, const Layout& layout,
                          std::array<int, 3>& values) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::array<std::pair<size_t, size_t>, 3> order{}; // position in the Format, component
    size_t present = 0;
    size_t width = 0;
    for (size_t i = 0; i < 3; ++i) {
        const size_t at = platform::FindText(format, layout.components[i].token);
        if (at == std::string_view::npos)
            continue;
        order[present++] = {at, i};
        width += layout.components[i].token == "yyyy" ? 4u : 2u;
    }
    if (present == 0 || text.size() != width ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Three entries at most: a plain insertion sort. (GCC 12 takes std::sort's unrolled final
    // pass over an array this small for an access beyond its end.)
    for (size_t k = 1; k < present; ++k)
        for (size_t j = k; j > 0 && order[j] < order[j - 1]; --j)
            std::swap(order[j], order[j - 1]);
    size_t pos = 0;
    for (size_t k = 0; k < present; ++k) {
        const size_t i = order[k].second;
        const size_t digits = layout.components[i].token == "yyyy" ? 4 : 2;
        values[i] = StrToInt(text.substr(pos, digits));
        pos += digits;
    }
    return true;
}

[[noreturn]] void ThrowNotValid(std::string_view text, const char* what) {
    throw EConvertError("'" + std::string(text) + "' is not a valid " + what);
}

} // namespace

namespace store {

// What differs between stored dates and stored times.
struct StoredKind {
    Layout (*layout)(std::string_view format);
    std::string TFormatSettings::*shortPattern;
    std::string TFormatSettings::*longPattern;
    char TFormatSettings::*separator;
    TDateTime (*read)(std::string_view text);
    // Components a Format without separators lacks: the current year, no month, no day; or
    // midnight.
    std::array<int, 3> (*missing)();
    bool (*encode)(const std::array<int, 3>& values, TDateTime& result);
    // Whether encode takes the values.
    bool (*valid)(const std::array<int, 3>& values);
    // The parts of the moment that values encode (the date of a time is day 0, 1899-12-30).
    void (*fill)(const std::array<int, 3>& values, TDateParts& parts);
    const char* what;
    const char* storedPattern;
    size_t firstWidth; // of the first component in the stored form
};

} // namespace store

namespace {

using store::StoredKind;

const StoredKind kDate = {
    DateLayout,
    &TFormatSettings::ShortDateFormat,
    &TFormatSettings::LongDateFormat,
    &TFormatSettings::DateSeparator,
    StrToDate,
    [] {
        int year = 0, month = 0, day = 0;
        DecodeDate(Date(), year, month, day);
        return std::array<int, 3>{year, 0, 0};
    },
    [](const std::array<int, 3>& v, TDateTime& result) {
        return TryEncodeDate(v[0], v[1], v[2], result);
    },
    [](const std::array<int, 3>& v) { return IsValidDate(v[0], v[1], v[2]); },
    [](const std::array<int, 3>& v, TDateParts& parts) {
        parts.year = v[0];
        parts.month = v[1];
        parts.day = v[2];
    },
    "date",
    "yyyyMMdd",
    4,
};

const StoredKind kTime = {
    TimeLayout,
    &TFormatSettings::ShortTimeFormat,
    &TFormatSettings::LongTimeFormat,
    &TFormatSettings::TimeSeparator,
    StrToTime,
    [] { return std::array<int, 3>{}; },
    [](const std::array<int, 3>& v, TDateTime& result) {
        return TryEncodeTime(v[0], v[1], v[2], 0, result);
    },
    [](const std::array<int, 3>& v) { return IsValidTime(v[0], v[1], v[2], 0); },
    [](const std::array<int, 3>& v, TDateParts& parts) {
        parts.year = 1899;
        parts.month = 12;
        parts.day = 30;
        parts.hour = v[0];
        parts.minute = v[1];
        parts.second = v[2];
    },
    "time",
    "HHmmss",
    2,
};

std::string SeparatorOf(const StoredKind& kind, std::string_view format) {
    return std::string(SeparationOf(format, kind.layout(format)).separator);
}

std::string ParseStored(const StoredKind& kind, std::string_view format, std::string_view text) {
    const Layout layout = kind.layout(format);
    const Separation s = SeparationOf(format, layout);
    if (!s.shared)
        return JoinPiecesByPosition(format, text, layout, s);
    FormatSettings.*kind.shortPattern = format;
    FormatSettings.*kind.longPattern = format;
    TDateTime moment = 0;
    if (!s.separator.empty()) {
        FormatSettings.*kind.separator = s.separator.front();
        moment = kind.read(text);
    } else {
        std::array<int, 3> values = kind.missing();
        if (!ReadDigitsByPosition(format, text, layout, values) || !kind.encode(values, moment))
            ThrowNotValid(text, kind.what);
    }
    return FormatDateTime(kind.storedPattern, moment);
}

// Characters [from, from + count) of the value as an integer; a short value gives a short
// piece, as a substring does.
bool PieceAsInt(std::string_view value, size_t from, size_t count, int& result) {
    return TryStrToInt(from < value.size() ? value.substr(from, count) : std::string_view{},
                       result);
}

// The three numbers of a value in the stored form exactly, its digits and nothing else (nearly
// every value), read in one pass; false for any other value.
bool ReadStoredForm(std::string_view value, size_t firstWidth, std::array<int, 3>& values) {
    if (value.size() != firstWidth + 4)
        return false;
    size_t at = 0;
    for (size_t i = 0; i < 3; ++i) {
        int number = 0;
        for (const size_t end = at + (i == 0 ? firstWidth : 2); at < end; ++at) {
            const auto digit = static_cast<unsigned>(value[at] - '0');
            if (digit > 9)
                return false;
            number = number * 10 + static_cast<int>(digit);
        }
        values[i] = number;
    }
    return true;
}

// The three numbers of a value in another form: each piece read as an integer is.
bool ReadPieces(std::string_view value, size_t firstWidth, std::array<int, 3>& values) {
    return PieceAsInt(value, 0, firstWidth, values[0]) &&
           PieceAsInt(value, firstWidth, 2, values[1]) &&
           PieceAsInt(value, firstWidth + 2, 2, values[2]);
}

// Where a number of a Format starts in the stored form of its kind, when the Format writes it
// with the very digits it is stored with (four for the year, two for the others); nothing for
// any other number (a two-digit year, a month without its zero, a time's number in a date).
std::optional<std::uint8_t> StoredDigitsAt(const StoredKind& kind, DatePart part, int digits) {
    if (&kind == &kDate) {
        if (part == DatePart::Year4 && digits == 4)
            return 0;
        if (part == DatePart::Month && digits == 2)
            return 4;
        if (part == DatePart::Day && digits == 2)
            return 6;
        return std::nullopt;
    }
    if (digits != 2)
        return std::nullopt;
    switch (part) {
    case DatePart::Hour:
        return 0;
    case DatePart::Minute:
        return 2;
    case DatePart::Second:
        return 4;
    default:
        return std::nullopt;
    }
}

const StoredKind* StoredKindOf(int model) {
    if (model == fmDate)
        return &kDate;
    if (model == fmTime)
        return &kTime;
    return nullptr;
}

} // namespace

std::string DateSeparatorOf(std::string_view format) {
    return SeparatorOf(kDate, format);
}

std::string TimeSeparatorOf(std::string_view format) {
    return SeparatorOf(kTime, format);
}

std::string ParseDateText(std::string_view format, std::string_view text) {
    return ParseStored(kDate, format, text);
}

std::string ParseTimeText(std::string_view format, std::string_view text) {
    return ParseStored(kTime, format, text);
}

namespace store {

// The display of every value in the stored form with its digits left as zeros, and where they
// go; nothing when a number is not written with its stored digits or a separator is not the one
// the display sets.
std::optional<StoredValueDisplay::Template>
StoredValueDisplay::MakeTemplate(const StoredKind& kind, std::optional<char> separator,
                                 const TDateTimePattern::Layout& layout) {
    using Kind = TDateTimePattern::PieceKind;
    const Kind ownSeparator = &kind == &kDate ? Kind::DateSeparator : Kind::TimeSeparator;
    Template made;
    for (const TDateTimePattern::Piece& piece : layout.pieces) {
        switch (piece.kind) {
        case Kind::Text:
            made.shown.append(layout.text, piece.offset, piece.length);
            break;
        case Kind::Number: {
            const std::optional<std::uint8_t> from = StoredDigitsAt(kind, piece.part, piece.digits);
            if (!from)
                return std::nullopt;
            for (std::uint32_t k = 0; k < piece.digits; ++k)
                made.digits.push_back(
                    {*from + k, static_cast<std::uint32_t>(made.shown.size()) + k});
            made.shown.append(piece.digits, '0');
            break;
        }
        case Kind::DateSeparator:
        case Kind::TimeSeparator:
            if (piece.kind != ownSeparator || !separator)
                return std::nullopt;
            made.shown.push_back(*separator);
            break;
        }
    }
    return made;
}

StoredValueDisplay::StoredValueDisplay(int model, std::string_view format)
    : m_kind(StoredKindOf(model)), m_format(format), m_pattern(format) {
    if (m_kind == nullptr)
        return;
    const Separation s = SeparationOf(m_format, m_kind->layout(m_format));
    // A Format without separators has none to set: the current one stays, and the Format does
    // not use it anyway.
    if (!s.separator.empty())
        m_separator = s.separator.front();
    if (m_pattern.IsPlain())
        m_template = MakeTemplate(*m_kind, m_separator, m_pattern.PlainLayout());
}

std::size_t StoredValueDisplay::StoredFormSize() const {
    return m_template ? m_template->shown.size() : 0;
}

bool StoredValueDisplay::TryWriteStoredForm(char* out, std::string_view value) const {
    if (!m_template)
        return false;
    if (m_separator)
        FormatSettings.*m_kind->separator = *m_separator;
    // The stored digits are shown as they are: whether they make a date or time is all that is
    // asked of them.
    std::array<int, 3> values{};
    if (!ReadStoredForm(value, m_kind->firstWidth, values) || !m_kind->valid(values))
        return false;
    std::memcpy(out, m_template->shown.data(), m_template->shown.size());
    for (const DigitCopy& digit : m_template->digits)
        out[digit.to] = value[digit.from];
    return true;
}

bool StoredValueDisplay::TryAppendDateTime(std::string& out, std::string_view value) const {
    if (m_kind == nullptr)
        return false;
    if (const size_t size = StoredFormSize(); size != 0) {
        const size_t start = out.size();
        out.resize(start + size);
        if (TryWriteStoredForm(out.data() + start, value))
            return true;
        out.resize(start);
    }
    if (m_separator)
        FormatSettings.*m_kind->separator = *m_separator;
    std::array<int, 3> values{};
    TDateTime moment = 0;
    if ((!ReadStoredForm(value, m_kind->firstWidth, values) &&
         !ReadPieces(value, m_kind->firstWidth, values)) ||
        !m_kind->encode(values, moment))
        return false;
    if (!m_pattern.IsPlain()) {
        AppendFormatDateTime(out, m_format, moment);
        return true;
    }
    TDateParts parts;
    m_kind->fill(values, parts);
    m_pattern.Append(out, parts);
    return true;
}

std::optional<std::string> TryDisplayStoredDateTime(int model, std::string_view format,
                                                    std::string_view value) {
    std::string shown;
    if (!StoredValueDisplay(model, format).TryAppendDateTime(shown, value))
        return std::nullopt;
    return shown;
}

} // namespace store

std::string DisplayStoredValue(int model, std::string_view format, std::string_view value) {
    std::string shown;
    store::StoredValueDisplay(model, format).Append(shown, value);
    return shown;
}
