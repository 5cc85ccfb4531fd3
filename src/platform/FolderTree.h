#pragma once

#include <string_view>

// Copies every file and subfolder of `source` into `target` (created with its parents when
// missing), never overwriting: a file that exists in the target, or cannot be copied, is
// skipped. Raises EInOutError ("File not found", "Invalid filename", ...) when `source` (or a
// subfolder met on the way) cannot be entered; false when it cannot be listed.
bool CopyFolderTree(std::string_view source, std::string_view target);

// Deletes a folder with everything in it, or a file, permanently; wildcards (* and ?) in the
// last part delete every match. False when nothing is there or something could not be deleted.
bool DeleteFolderTree(std::string_view folder);
