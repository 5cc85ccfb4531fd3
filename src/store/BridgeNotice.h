#pragma once

// What every window tells the user when the bridge cannot be reached.

#include <string_view>

class TWinControl;

namespace store {

inline constexpr std::string_view kNetworkErrorText = "Could not access network location.";
inline constexpr std::string_view kNetworkErrorCaption = "Network error";

// The network error box, owned by `owner`: exclamation icon, OK.
void ShowNetworkError(const TWinControl* owner);

} // namespace store
