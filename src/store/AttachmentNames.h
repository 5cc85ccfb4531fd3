#pragma once

// Where a record's attachment files are kept, by name.

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// The stored name of a record's attachment: "<ID>_x_<stored field name><extension>", the
// extension with its dot as the chosen file's name has it.
std::string AttachmentFileName(std::string_view recordId, std::string_view itemName,
                               std::string_view chosenFile);
// The same without the extension: what every stored file of that field begins with.
std::string AttachmentStem(std::string_view recordId, std::string_view itemName);

// The largest attachment the bridge takes: 8 MB exactly.
inline constexpr std::uint64_t kBridgeAttachmentLimit = 8ULL * 1024 * 1024;

} // namespace store
