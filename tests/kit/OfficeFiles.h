#pragma once

// Reading what the office servers wrote: one XML part of a package, queried with XPath. The
// prefix "s" names the spreadsheet namespace.

#include "platform/office/XmlTree.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kit {

class OfficePart {
public:
    // Raises std::runtime_error when the file has no such part.
    OfficePart(const std::filesystem::path& file, const std::string& part);

    // The text of the first node the path selects; empty when none.
    std::string Text(const std::string& xpath) const;
    int Count(const std::string& xpath) const;

private:
    office::XmlTree m_tree;
};

// The files of a folder, sorted by name; none when it does not exist.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder);

} // namespace kit
