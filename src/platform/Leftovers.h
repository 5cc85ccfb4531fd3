#pragma once

// Files and folders that work killed in the middle leaves behind, named after the process that
// made them: "<file>.part<pid>" (a copy being written), "<folder>.staging-<pid>" and
// "<folder>.old-<pid>" (a folder copy and the folder it replaces, see StagedFolder).

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// Whether no process of this id runs any more.
bool ProcessIsGone(long pid);

// The process id after `marker` at the end of `name` ("a.txt.part123" with ".part" gives 123);
// nothing when the name does not end so.
std::optional<long> LeftoverOwner(std::string_view name, std::string_view marker);

// Tidies the data folder (a program path) at start: deletes the partial copies of ended
// processes anywhere below it (of files with an extension: a stored attachment named
// "<ID>_x_<field>.part37" is the user's file), and finishes or drops their folder copies beside its
// folders (a copy whose swap had begun was complete, so it takes the target's place). Nothing of a
// running process is touched; what cannot be removed stays.
void RemoveLeftoversOfEndedProcesses(std::string_view dataFolder);

} // namespace platform
