#pragma once

// The text a date-time picker shows: its display pattern in the pickers' own pattern language,
// which differs from the runtime's FormatDateTime. Letters are case-sensitive: d dd (day),
// ddd dddd (weekday names), M MM (month), MMM MMMM (month names), y (last digit of the year),
// yy (two digits), yyy and longer (the whole year), H HH (24-hour clock), h hh (12-hour clock
// when the pattern has an AM/PM marker, else 24-hour, as the screen's picker shows it), m mm
// (minute), s ss (second), t tt (the AM/PM marker); text in single quotes ('' for a quote) and
// every other character, a double-byte character as its two bytes, stand as written.

#include "platform/DateTime.h"

#include <string>
#include <string_view>

namespace toolkit {

std::string FormatPickerText(std::string_view pattern, TDateTime value);

// Whether the pattern shows the seconds.
bool PickerShowsSeconds(std::string_view pattern);

} // namespace toolkit
