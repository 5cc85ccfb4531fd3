#pragma once

// Settings files in the format of the desktop's profile routines: "[Section]" lines and
// "Key=Value" lines, CR LF line ends, bytes taken as program text. Every value is read from or
// written to the file at once. Section and key names match in either letter case; a missing
// file, section or key gives the default.

#include "platform/Errors.h"

#include <string>
#include <string_view>

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile {
public:
    // `fileName` is a program path (see platform/Paths.h).
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return m_fileName; }

    // Blanks around the value are dropped, and one pair of quotes around it.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal, or hexadecimal after "0x" or "$"; anything else reads as the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // An integer other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Creates the file (not its folder) when missing; the rest of the file keeps its bytes.
    // Only the first line of a value is written, so a value cannot add keys or sections.
    // The file is replaced in one step: a failure leaves the old file whole. Raises
    // EIniFileException "Unable to write to <file>".
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::string m_fileName;
};
