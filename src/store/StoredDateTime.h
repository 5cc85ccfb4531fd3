#pragma once

// Stored dates ("yyyyMMdd", 8 digits) and times ("HHmmss", 6 digits), and their translation
// to and from a field's Format. Showing a value sets the process-wide separators; reading a
// text sets the process-wide patterns; nothing restores them.

#include "platform/DateTime.h"
#include "store/FieldModel.h"
#include "store/HexText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The separator a Format puts between its components: "/" when the three components are
// separated by three different texts; possibly empty ("yyyyMMdd").
std::string DateSeparatorOf(std::string_view format);
std::string TimeSeparatorOf(std::string_view format);

// A date or time typed in `format` to its stored form. Raise EConvertError
// "'<text>' is not a valid date" / "... valid time" when a text with separators cannot be read.
// A Format whose components are separated by three different texts ("yyyy年MM月dd日") is read
// by position and never fails. A Format without separators ("yyyyMMdd", "HHmmss") leaves the
// separator as it is and reads the digits by position: four for the year, two for every other
// component, in the Format's order (20240305 in yyyyMMdd).
std::string ParseDateText(std::string_view format, std::string_view text);
std::string ParseTimeText(std::string_view format, std::string_view text);

namespace store {

struct StoredKind;

// How a list column shows its stored values, worked out once from the field's kind and Format
// (the separator the Format sets, the layout of its pattern) and then used for every value.
class StoredValueDisplay {
public:
    StoredValueDisplay(int model, std::string_view format);

    bool IsDateOrTime() const { return m_kind != nullptr; }

    // DisplayStoredValue appending to `out`. On the conversion error `out` holds a part of the
    // display. Inline: a list shows millions of texts.
    void Append(std::string& out, std::string_view value) const {
        if (m_kind == nullptr || !TryAppendDateTime(out, value))
            AppendHexStrToStr(out, value);
    }
    // A date or time in its Format; false, with nothing appended, when the kind is neither
    // fmDate nor fmTime or the value makes no valid date or time (the empty value among them).
    // Sets the separator of its kind either way.
    bool TryAppendDateTime(std::string& out, std::string_view value) const;
    // For writing a display in place: the size of a value's display when the value is in the
    // stored form and the Format shows its digits as stored, 0 for any other Format.
    std::size_t StoredFormSize() const;
    // That display written at `out` (StoredFormSize() bytes of room) when the value is in the
    // stored form and makes a date or time; false otherwise, and TryAppendDateTime then
    // decides. Sets the separator of its kind either way.
    bool TryWriteStoredForm(char* out, std::string_view value) const;

private:
    const StoredKind* m_kind;
    std::string m_format;
    std::optional<char> m_separator;
    TDateTimePattern m_pattern;
    // A value in the stored form shows as `shown` with its digits copied in, when the Format
    // writes every number with the digits it is stored with and every separator it uses is the
    // one its kind sets.
    struct DigitCopy {
        std::uint32_t from; // in the stored form
        std::uint32_t to;   // in the display
    };
    struct Template {
        std::string shown;
        std::vector<DigitCopy> digits;
    };
    std::optional<Template> m_template;

    static std::optional<Template> MakeTemplate(const StoredKind& kind,
                                                std::optional<char> separator,
                                                const TDateTimePattern::Layout& layout);
};

// The display of a stored date or time in its Format; nothing when `model` is neither fmDate
// nor fmTime or the value makes no valid date or time (the empty value among them).
std::optional<std::string> TryDisplayStoredDateTime(int model, std::string_view format,
                                                    std::string_view value);

} // namespace store

// How every list shows a stored value: a date or time in its Format, anything else (and a date
// or time that cannot be read) decoded from HexText, whose conversion error passes through.
std::string DisplayStoredValue(int model, std::string_view format, std::string_view value);
