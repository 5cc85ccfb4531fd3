#pragma once

// Where a visible office server leaves its documents when it is released, and how it shows
// them: each open document is written to a new file of the output folder and opened with the
// desktop's default application (through the program starter, which tests replace).

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace office {

// The output folder as program text ("<DataDir>/Output"); asked each time a server saves, so
// it follows the data folder the login chose.
using OutputFolderSource = std::function<std::string()>;

// Creates, empty, a new file `<folder>/<baseName>-<yyyyMMdd-hhmmss>[-<n>].<extension>` (the
// folder with its parents when missing; n from 2 while the name is taken) and returns its
// path; an existing file is never reused. `baseName` and `folder` are program text, the time is
// Now(). Raises EOleError when no file can be created.
std::filesystem::path ClaimOutputFile(std::string_view folder, std::string_view baseName,
                                      std::string_view extension);

// Told the full path (program text) of a written document that no program could open, so the
// user learns where it is. The desktop's opener is watched on a thread of its own, so the
// notice comes on any thread, possibly after the call that wrote the document; it must not
// raise.
using OutputNotShownNotice = std::function<void(const std::string& file)>;

// Opens a written document with the desktop's default application; `notShown` (when set) hears
// of it when none opens it.
void ShowOutputFile(const std::filesystem::path& file, const OutputNotShownNotice& notShown);

// Writes a document for the user: `save` into a newly claimed file (removed again when saving
// fails), which is then shown; `notShown` (when set) hears of a file no program opened.
void SaveAndShowOutputFile(std::string_view folder, std::string_view baseName,
                           std::string_view extension,
                           const std::function<void(const std::filesystem::path&)>& save,
                           const OutputNotShownNotice& notShown);

} // namespace office
