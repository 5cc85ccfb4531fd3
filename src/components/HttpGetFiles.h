#pragma once

// The downloader's files: the target, and its side file FileName + ".utt" holding the
// Last-Modified value of the server's file on one line ended by CR LF.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace components {

// What an earlier download left: the stored Last-Modified value (empty when the target or its
// side file is missing) and the bytes of the target on disk then.
struct ResumePoint {
    std::string lastModified;
    std::uint64_t size = 0;
};

// FileName + ".utt": a download of that file has not ended well while it exists.
std::string SideFileName(std::string_view fileName);

// Whether a Last-Modified value can be kept: the side file holds it on one line, and a range
// request sends it back in a header line, so a line break or a NUL cannot be part of it.
bool IsStorableStamp(std::string_view lastModified);

// Raises EInOutError when the side file exists but cannot be read. A stored value that could
// not be sent back (IsStorableStamp) is no resume point: the file is fetched anew.
ResumePoint ReadResumePoint(std::string_view fileName);
// Replaces the side file. Raises EInOutError when it cannot be written.
void WriteSideFile(std::string_view fileName, std::string_view lastModified);
// Removes the target and its side file, as far as they exist.
void RemoveDownload(std::string_view fileName) noexcept;

// A new, empty target for a download that may write no file that was there before: named
// "<beside>.<8 random hex digits><suffix>", created here while neither it nor its side file
// existed, so it is nobody else's file. Raises EInOutError when none can be made.
std::string CreateFreshTarget(std::string_view beside, std::string_view suffix);

// The target file, open for writing the body. Raises EInOutError when it cannot be opened or
// written.
class TargetFile {
public:
    // Created empty, or emptied.
    static TargetFile Rewrite(std::string_view fileName);
    // Kept, written on from byte `from`.
    static TargetFile Append(std::string_view fileName, std::uint64_t from);

    void Write(const char* bytes, std::size_t size);
    // Flushes and closes; raises when the last bytes cannot be written.
    void Close();

private:
    TargetFile(std::filesystem::path path, std::ios::openmode mode);

    std::filesystem::path m_path;
    std::ofstream m_out;
};

} // namespace components
