#pragma once

// The workbook side of the record window's template output, open to the tests of its pieces.

#include "platform/Variant.h"

#include <string>

// Replaces `placeholder` by `value` (CR LF made LF) in every cell of every sheet of the active
// workbook of a spreadsheet server, letters of either case, and selects the first sheet again.
// A value of 250 bytes or more goes in pieces of 200 bytes, each followed by the text the next
// piece replaces. A failure is shown in a plain message naming the placeholder; it returns
// normally, so that the output goes on with the next field.
void ExcelReplaceAll(const platform::Variant& server, const std::string& placeholder,
                     const std::string& value);
