#include "platform/IniFile.h"

#include "platform/FileContents.h"
#include "platform/IntegerText.h"
#include "platform/Paths.h"
#include "platform/TextBytes.h"

#include <optional>
#include <utility>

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

// A file that cannot be read counts as empty, as the profile routines count a missing one.
std::optional<std::string> ReadIniText(const std::string& fileName) {
    try {
        return platform::ReadWholeFile(fileName);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

void ReplaceFile(const std::string& fileName, std::string_view bytes) {
    try {
        platform::WriteWholeFile(fileName, bytes);
    } catch (const EInOutError&) {
        throw EIniFileException("Unable to write to " + fileName);
    }
}

} // namespace

TIniFile::TIniFile(std::string fileName) : m_fileName(std::move(fileName)) {
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    const std::optional<std::string> text = ReadIniText(m_fileName);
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
    IniText ini(ReadIniText(m_fileName).value_or(std::string()));
    ini.Set(section, key, value);
    ReplaceFile(m_fileName, ini.Text());
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}
