#include "platform/IniFile.h"

#include "platform/IntegerText.h"
#include "platform/Paths.h"
#include "platform/TextBytes.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// One line of the file: [begin, contentEnd) is its text, [contentEnd, end) its line end.
struct Line {
    size_t begin;
    size_t contentEnd;
    size_t end;
};

// Where a key is, or where it would go, in the file's text.
struct Location {
    std::optional<Line> sectionHeader;
    std::optional<Line> key;
    std::optional<Line> lastFilledLineOfSection;
    std::string_view value;
};

class IniText {
public:
    explicit IniText(std::string text) : m_text(std::move(text)) {}

    const std::string& Text() const { return m_text; }

    Location Find(std::string_view section, std::string_view key) const {
        Location found;
        bool inSection = false;
        for (size_t pos = 0; pos < m_text.size();) {
            const Line line = LineAt(pos);
            pos = line.end;
            std::string_view content = Trim(Content(line));
            if (line.begin == 0 && content.starts_with("\xEF\xBB\xBF"))
                content = Trim(content.substr(3)); // a UTF-8 mark before the first section
            if (content.starts_with('[')) {
                const size_t close = content.find(']');
                const std::string_view name = Trim(content.substr(1, close - 1));
                if (found.sectionHeader && inSection)
                    break; // only the first section of that name is used
                inSection = platform::EqualsNoCase(name, section);
                if (inSection) {
                    found.sectionHeader = line;
                    found.lastFilledLineOfSection = line;
                }
                continue;
            }
            if (!inSection || content.empty())
                continue;
            found.lastFilledLineOfSection = line;
            const size_t equals = content.find('=');
            if (equals == std::string_view::npos ||
                !platform::EqualsNoCase(Trim(content.substr(0, equals)), key))
                continue;
            found.key = line;
            found.value = Unquote(Trim(content.substr(equals + 1)));
            break;
        }
        return found;
    }

    void Set(std::string_view section, std::string_view key, std::string_view value) {
        const std::string entry = std::string(key) + "=" + std::string(value);
        const Location at = Find(section, key);
        if (at.key) {
            const bool hasLineEnd = at.key->contentEnd != at.key->end;
            m_text.replace(at.key->begin, at.key->end - at.key->begin,
                           entry + (hasLineEnd ? Ending(*at.key) : std::string(kLineEnd)));
        } else if (at.sectionHeader) {
            const Line& after = *at.lastFilledLineOfSection;
            std::string insert = entry + std::string(kLineEnd);
            if (after.contentEnd == after.end)
                insert.insert(0, kLineEnd); // the file ended without a line end
            m_text.insert(after.end, insert);
        } else {
            if (!m_text.empty() && m_text.back() != '\n')
                m_text.append(kLineEnd);
            m_text.append("[").append(section).append("]").append(kLineEnd);
            m_text.append(entry).append(kLineEnd);
        }
    }

private:
    Line LineAt(size_t begin) const {
        size_t newline = m_text.find('\n', begin);
        const size_t end = newline == std::string::npos ? m_text.size() : newline + 1;
        size_t contentEnd = newline == std::string::npos ? m_text.size() : newline;
        if (contentEnd > begin && m_text[contentEnd - 1] == '\r')
            --contentEnd;
        return {begin, contentEnd, end};
    }

    std::string_view Content(const Line& line) const {
        return std::string_view(m_text).substr(line.begin, line.contentEnd - line.begin);
    }

    std::string Ending(const Line& line) const {
        return m_text.substr(line.contentEnd, line.end - line.contentEnd);
    }

    static std::string_view Unquote(std::string_view value) {
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            return value.substr(1, value.size() - 2);
        return value;
    }

    std::string m_text;
};

std::optional<std::string> ReadWholeFile(const std::string& fileName) {
    const std::optional<fs::path> path = platform::NativePath(fileName);
    if (!path)
        return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

class UniqueFd {
public:
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() {
        if (m_fd >= 0)
            close(m_fd);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool Close() { return close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// Removes a file when it goes out of scope, unless told to keep it.
class RemoveUnlessKept {
public:
    explicit RemoveUnlessKept(std::string path) : m_path(std::move(path)) {}
    ~RemoveUnlessKept() {
        if (!m_keep)
            unlink(m_path.c_str());
    }
    RemoveUnlessKept(const RemoveUnlessKept&) = delete;
    RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;

    void Keep() { m_keep = true; }

private:
    std::string m_path;
    bool m_keep = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A replaced file keeps its permissions; a new one is readable by all, writable by its owner.
mode_t ModeFor(const fs::path& destination) {
    struct stat info {};
    return stat(destination.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
}

// Writes the whole text to a temporary file beside the destination and renames it into place,
// so that readers see either the old file or the new one, never a part.
bool ReplaceWhole(const fs::path& destination, std::string_view bytes) {
    std::string temp = destination.string() + ".XXXXXX";
    UniqueFd fd(mkstemp(temp.data()));
    if (fd.Get() < 0)
        return false;
    RemoveUnlessKept cleanup(temp);
    if (!WriteAll(fd.Get(), bytes) || fchmod(fd.Get(), ModeFor(destination)) != 0 ||
        fsync(fd.Get()) != 0 || !fd.Close() || std::rename(temp.c_str(), destination.c_str()) != 0)
        return false;
    cleanup.Keep();
    return true;
}

void ReplaceFile(const std::string& fileName, std::string_view bytes) {
    const std::optional<fs::path> path = platform::NativePath(fileName);
    if (!path || !ReplaceWhole(*path, bytes))
        throw EIniFileException("Unable to write to " + fileName);
}

} // namespace

TIniFile::TIniFile(std::string fileName) : m_fileName(std::move(fileName)) {
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    const std::optional<std::string> text = ReadWholeFile(m_fileName);
    if (!text)
        return std::string(defaultValue);
    const IniText ini(*text);
    const Location at = ini.Find(section, key);
    return at.key ? std::string(at.value) : std::string(defaultValue);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    std::string text = ReadString(section, key, "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    return StrToIntDef(text, defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const size_t lineBreak = value.find_first_of("\r\n");
    if (lineBreak != std::string_view::npos)
        value = value.substr(0, lineBreak);
    IniText ini(ReadWholeFile(m_fileName).value_or(std::string()));
    ini.Set(section, key, value);
    ReplaceFile(m_fileName, ini.Text());
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}
