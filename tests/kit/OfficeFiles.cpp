#include "kit/OfficeFiles.h"

#include "platform/office/CellRef.h"
#include "platform/office/OfficeServers.h"
#include "platform/office/Package.h"

#include <algorithm>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace kit {
namespace {

using Context = std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)>;
using Result = std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>;

office::XmlTree LoadPart(const std::filesystem::path& file, const std::string& part) {
    const auto package = office::Package::Load(file);
    const office::Part* found = package.Find(part);
    if (!found)
        throw std::runtime_error(file.string() + " has no part " + part);
    return office::XmlTree::Parse(found->bytes, part);
}

Result Evaluate(xmlDoc* doc, const std::string& xpath) {
    Context context(xmlXPathNewContext(doc), xmlXPathFreeContext);
    xmlXPathRegisterNs(context.get(), BAD_CAST "s",
                       BAD_CAST "http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    xmlXPathRegisterNs(context.get(), BAD_CAST "w",
                       BAD_CAST "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    return Result(xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context.get()),
                  xmlXPathFreeObject);
}

} // namespace

OfficePart::OfficePart(const std::filesystem::path& file, const std::string& part)
    : m_tree(LoadPart(file, part)) {
}

std::string OfficePart::Text(const std::string& xpath) const {
    const Result result = Evaluate(m_tree.Doc(), xpath);
    if (!result || !result->nodesetval || result->nodesetval->nodeNr == 0)
        return {};
    return office::TextContent(result->nodesetval->nodeTab[0]);
}

int OfficePart::Count(const std::string& xpath) const {
    const Result result = Evaluate(m_tree.Doc(), xpath);
    return result && result->nodesetval ? result->nodesetval->nodeNr : 0;
}

OfficeServersScope::OfficeServersScope(std::filesystem::path outputFolder, bool withServers)
    : m_outputFolder(std::move(outputFolder)),
      m_savedRegistry(std::exchange(platform::OfficeRegistry(), {})) {
    if (withServers) {
        office::RegisterOfficeServers(platform::OfficeRegistry(),
                                      {.outputFolder = [this] { return m_outputFolder.string(); },
                                       .clipboardPicture = [this] { return clipboardPicture; }});
    }
}

OfficeServersScope::~OfficeServersScope() {
    platform::OfficeRegistry() = std::move(m_savedRegistry);
}

std::string CellPath(int row, int column) {
    std::string name;
    office::AppendColumnName(name, column);
    name += std::to_string(row);
    return "//s:row[@r='" + std::to_string(row) + "']/s:c[@r='" + name +
           "' or (not(@r) and position()=" + std::to_string(column) + ")]";
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kit
