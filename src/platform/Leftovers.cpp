#include "platform/Leftovers.h"

#include "platform/DataFolder.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/StagedFolder.h"

#include <cerrno>
#include <csignal>

namespace fs = std::filesystem;

namespace platform {

bool ProcessIsGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::string WorkName::For(std::string_view base, long pid) const {
    return std::string(base) + std::string(m_tag) + std::to_string(pid) + std::string(m_ending);
}

fs::path WorkName::Beside(const fs::path& base, long pid) const {
    fs::path name = base;
    name += std::string(m_tag) + std::to_string(pid) + std::string(m_ending);
    return name;
}

std::optional<long> WorkName::Owner(std::string_view name, std::string_view base) const {
    if (name.size() <= base.size() + m_tag.size() + m_ending.size() ||
        name.substr(0, base.size()) != base || name.substr(base.size(), m_tag.size()) != m_tag ||
        !name.ends_with(m_ending)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(
        base.size() + m_tag.size(), name.size() - base.size() - m_tag.size() - m_ending.size());
    // Exactly the digits For writes: no sign, no leading zero, within a process id's range.
    if (digits.size() > 9 || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::stol(std::string(digits));
}

std::optional<long> WorkName::EndedOwner(std::string_view name, std::string_view base) const {
    const std::optional<long> pid = Owner(name, base);
    if (!pid || !ProcessIsGone(*pid)) {
        return std::nullopt;
    }
    return pid;
}

void RemoveLeftoversOfEndedProcesses(std::string_view dataFolder) {
    const std::optional<fs::path> live = NativePath(FileStorageFolder(DatabasePath(dataFolder)));
    if (!live || live->empty()) {
        return;
    }
    for (const long pid : StagedFolder::EndedWork(*live)) {
        try {
            // A restore replaces the database before the attachments: once their swap had
            // begun, the restored attachments belong with the database.
            if (StagedFolder::SwapBegun(*live, pid)) {
                StagedFolder::CompleteSwap(*live, pid);
            }
            StagedFolder::Tidy(*live, pid);
        } catch (const EInOutError&) {
            // Left for the next start; the attachment folder itself is whole either way.
        }
    }
}

} // namespace platform
