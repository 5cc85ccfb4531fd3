#pragma once

// How the default of a serial-number field advances after each entry.

#include <optional>
#include <string>
#include <string_view>

// The value with its trailing run of decimal digits counted up by one, keeping the run's width
// ("No.009" gives "No.010", "A99" gives "A100"); nothing when the value does not end in a
// digit. The run is counted as text, so a run of any length advances.
std::optional<std::string> NextSerialValue(std::string_view value);
