#pragma once

// What the record window's two office outputs (the template output of Output and the
// proofreading sheet of the output menu) share.

#include <string>
#include <string_view>

namespace editor {

inline constexpr std::string_view kNoOfficeProgram = "Word/Excel are not installed.";

// The plain message that no office program answered.
void ShowNoOfficeProgram();

// Where a template marks a field: "{<" field name ">}".
std::string FieldPlaceholder(std::string_view fieldName);

// The extension of a template path with its dot, in upper case (".DOCX"); empty without one.
std::string UpperExtension(std::string_view path);

} // namespace editor
