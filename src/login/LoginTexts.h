#pragma once

// Texts of the login window that more than one of its handlers writes.

#include "store/Schema.h"

#include <string_view>

namespace login {

inline constexpr std::string_view kLocalBackendItem = "Local SQLite";
inline constexpr std::string_view kBridgeBackendItem = "MySQL/MariaDB";
// The backend's name as the backend box lists it.
constexpr std::string_view BackendItem(store::Dialect dialect) {
    return dialect == store::Dialect::Bridge ? kBridgeBackendItem : kLocalBackendItem;
}
// The password caption once the default-password hint no longer applies (six blanks).
inline constexpr std::string_view kPasswordCaption = "Password:      ";
// The password caption with the hint, as UTF-8 source text (its colon is a wide character).
inline constexpr std::string_view kPasswordHintUtf8 = "Password(default 604173)：      ";

} // namespace login
