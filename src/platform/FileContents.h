#pragma once

// Reading a whole file into memory and writing one from memory, with program paths (see
// platform/Paths.h).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Files larger than this are refused instead of read (EInOutError).
inline constexpr std::size_t kMaxWholeFileSize = std::size_t{1} << 30;

// The bytes of the file, read in pieces (never trusting the size it announces). The file is
// read under a shared lock: other readers are let in, but a file a writer holds locked fails
// to open, so a file half-written by another process is never taken. Raises EInOutError
// "Cannot open file "<path>". <reason>" when it cannot be opened (a folder, missing, locked,
// a drive that does not exist), "Cannot read file "<path>". <reason>" when reading fails.
std::string ReadWholeFile(std::string_view path);

// Writes `bytes` as the whole file, replacing a file of that name: they go to a temporary file
// beside it that is renamed into place once written and flushed, so readers see the old file or
// the new one, never a part, and a failure leaves the old file as it was. A replaced file keeps
// its permissions; a new one is readable by all and writable by its owner. Raises EInOutError
// "Cannot create file "<path>". <reason>".
void WriteWholeFile(std::string_view path, std::string_view bytes);

} // namespace platform
