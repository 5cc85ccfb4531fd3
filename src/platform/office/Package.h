#pragma once

// An office file as a zip package of named parts, held in memory. Office files are user files:
// parts are read by name straight into memory (nothing is extracted to disk), or, for the
// largest ones, streamed from the file when needed; each part and the whole package have a
// size cap, and a damaged or oversized file is refused with an automation error. The file a
// package was loaded from is never written.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

inline constexpr std::size_t kMaxPartBytes = std::size_t{512} << 20;
inline constexpr std::size_t kMaxPackageBytes = std::size_t{1} << 30;
inline constexpr std::size_t kMaxParts = 10000;

struct Part {
    std::string name;
    std::string bytes;
    // Not read at load: Package::Stream reads it from the file (its bytes are empty until Set).
    bool deferred = false;
};

class Package {
public:
    // Reads every part but those `defer` names (they are streamed when needed, so the largest
    // parts are never held whole); EOleError naming the file when it is not a readable package.
    static Package Load(const std::filesystem::path& file,
                        const std::function<bool(std::string_view)>& defer = {});

    // Hands the part's bytes to `sink` piece by piece, a deferred part straight from the file
    // (with the same size cap as a part that is read); EOleError as Load.
    void Stream(const Part& part, const std::function<void(std::string_view)>& sink) const;

    // The part of that name (exact, as zip names are), or null.
    const Part* Find(std::string_view name) const;
    Part* Find(std::string_view name);
    // Adds the part, or replaces the bytes of the part of that name.
    void Set(std::string_view name, std::string bytes);
    const std::vector<Part>& Parts() const { return m_parts; }

    // Writes the package as a zip file over `file`, a file claimed for it (ClaimOutputFile)
    // or a new one; a file that cannot be written is removed. Raises EOleError.
    void Save(const std::filesystem::path& file) const;

private:
    std::filesystem::path m_file;
    std::vector<Part> m_parts;
};

// The part holding a part's relationships: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels", "" the package's own "_rels/.rels".
std::string RelationshipsPartName(std::string_view part);

} // namespace office
