#pragma once

// The relationships that tie the parts of an office package together, and the content types
// that name each part's kind: what every server changes when it adds a part.

#include "platform/office/Package.h"
#include "platform/office/XmlTree.h"

#include <string>
#include <string_view>

namespace office {

inline constexpr const char* kRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The relationships of `part`, parsed; an empty set when the part has none yet.
XmlTree LoadRelationships(const Package& package, std::string_view part);
// Adds a relationship under an id the set does not use yet, and gives that id.
std::string AddRelationship(XmlTree& relationships, std::string_view type, std::string_view target);
// The folder of a part with its trailing "/" ("xl/worksheets/" for "xl/worksheets/sheet1.xml"),
// against which its relationships' relative targets resolve; empty for a part at the root.
std::string PartFolder(std::string_view part);
// The target of the relationship `id` as written; empty when there is none.
std::string RelationshipTarget(const XmlTree& relationships, std::string_view id);

// The r:id attribute of an element (a sheet entry, a drawing reference); empty when absent.
std::string RelationshipId(xmlNode* element);
// Sets the r:id attribute, declaring the namespace on the part's root when it lacks it.
void SetRelationshipId(xmlNode* element, std::string_view id);

// Declares the kind of a part (named without its leading "/") in [Content_Types].xml.
void AddContentTypeOverride(Package& package, std::string_view part, std::string_view contentType);

} // namespace office
