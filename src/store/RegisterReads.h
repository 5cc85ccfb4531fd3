#pragma once

// What the windows ask about registers before they open or offer one, as each backend answers.

#include "store/Backend.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// Whether the register `table` is there to open. The local file tests that its field-definition
// table exists. The bridge is only asked whether a query of that table is answered with a
// document, loaded into `into`: nothing when it is not, after the network box (a reply that is
// not XML tells nobody). Its request tells even on a quiet backend.
[[nodiscard]] std::optional<bool> RegisterExists(const Backend& backend, std::string_view table,
                                                 BridgeQueryReply& into);

// How a listing of the registers a record may be copied into ended.
enum class CopyTargetListing {
    Stopped, // after the bridge's box, or (locally, silently) without an index table
    Empty,   // the list offers none
    Listed,  // each register was handed over (possibly none at all)
};

// Hands `visit` each register of the user's list (userHex: the user's stored name) other than
// `open` whose records table exists, with its stored display name, in list order; the bridge's
// list reply is loaded into `into`. The bridge's list is empty when it has no row; the local file
// first tests the list's own table, missing for a user without rights, and lists nothing from a
// list of one row, which is in practice the open register itself.
CopyTargetListing ForEachCopyTarget(
    const Backend& backend, std::string_view userHex, std::string_view open, BridgeQueryReply& into,
    const std::function<void(const std::string& table, const std::string& nameHex)>& visit);

} // namespace store
