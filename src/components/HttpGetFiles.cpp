#include "components/HttpGetFiles.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <system_error>

namespace components {
namespace {

namespace fs = std::filesystem;

fs::path NativeOrThrow(std::string_view fileName) {
    std::optional<fs::path> path = platform::NativePath(fileName);
    if (!path || fileName.empty())
        throw EInOutError("Cannot open file \"" + std::string(fileName) + "\".");
    return *path;
}

} // namespace

std::string SideFileName(std::string_view fileName) {
    return std::string(fileName) + ".utt";
}

bool IsStorableStamp(std::string_view lastModified) {
    return lastModified.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

ResumePoint ReadResumePoint(std::string_view fileName) {
    const std::optional<std::uintmax_t> size = platform::FileSize(fileName);
    const fs::path side = NativeOrThrow(SideFileName(fileName));
    std::error_code error;
    if (!size || !fs::is_regular_file(side, error))
        return {};
    std::ifstream in(side, std::ios::binary);
    std::string line;
    if (!in || (!std::getline(in, line) && !in.eof()))
        throw EInOutError("Cannot read file \"" + SideFileName(fileName) + "\".");
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty() || !IsStorableStamp(line))
        return {};
    return {line, *size};
}

void WriteSideFile(std::string_view fileName, std::string_view lastModified) {
    std::ofstream out(NativeOrThrow(SideFileName(fileName)), std::ios::binary | std::ios::trunc);
    out << lastModified << "\r\n";
    out.close();
    if (!out)
        throw EInOutError("Cannot write file \"" + SideFileName(fileName) + "\".");
}

void RemoveDownload(std::string_view fileName) noexcept {
    for (const std::string& name : {std::string(fileName), SideFileName(fileName)}) {
        std::error_code error;
        if (const std::optional<fs::path> path = platform::NativePath(name); path && !name.empty())
            fs::remove(*path, error);
    }
}

std::string CreateFreshTarget(std::string_view beside, std::string_view suffix) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char infix[16];
        std::snprintf(infix, sizeof infix, ".%08x", static_cast<unsigned>(random()));
        const std::string name = std::string(beside) + infix + std::string(suffix);
        std::error_code error;
        if (fs::exists(fs::symlink_status(NativeOrThrow(SideFileName(name)), error))) {
            continue;
        }
        // O_EXCL: a name taken meanwhile, even by a link, is not opened.
        if (platform::OpenFile(NativeOrThrow(name), O_WRONLY | O_CREAT | O_EXCL, 0666)) {
            return name;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw EInOutError("Cannot create a file beside \"" + std::string(beside) + "\".");
}

TargetFile::TargetFile(fs::path path, std::ios::openmode mode)
    : m_path(std::move(path)), m_out(m_path, mode) {
    if (!m_out)
        throw EInOutError("Cannot open file \"" + platform::ProgramPath(m_path) + "\".");
}

TargetFile TargetFile::Rewrite(std::string_view fileName) {
    return TargetFile(NativeOrThrow(fileName), std::ios::binary | std::ios::trunc);
}

TargetFile TargetFile::Append(std::string_view fileName, std::uint64_t from) {
    TargetFile file(NativeOrThrow(fileName), std::ios::binary | std::ios::in | std::ios::out);
    file.m_out.seekp(static_cast<std::streamoff>(from));
    if (!file.m_out)
        throw EInOutError("Cannot seek in file \"" + std::string(fileName) + "\".");
    return file;
}

void TargetFile::Write(const char* bytes, std::size_t size) {
    m_out.write(bytes, static_cast<std::streamsize>(size));
    if (!m_out)
        throw EInOutError("Cannot write file \"" + platform::ProgramPath(m_path) + "\".");
}

void TargetFile::Close() {
    m_out.close();
    if (!m_out)
        throw EInOutError("Cannot write file \"" + platform::ProgramPath(m_path) + "\".");
}

} // namespace components
