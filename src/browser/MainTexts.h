#pragma once

// Fixed texts of the main window that more than one of its handlers uses.

#include <string_view>

namespace browser {

inline constexpr std::string_view kWebSite = "https://quarndex.example.org/";
inline constexpr std::string_view kHelpPage = "https://quarndex.example.org/help/";

// The number boxes Edit1 and Edit2 stand over the blanks of these captions.
inline constexpr std::string_view kLastRecordsCaption =
    "list last             records                             ";
inline constexpr std::string_view kLastDaysCaption =
    "list last             days                                     ";

// The search state is the caption of the Search button.
inline constexpr std::string_view kSearchCaption = "Search";
inline constexpr std::string_view kFinishSearchCaption = "Finish search";

inline constexpr std::string_view kTickAllCaption = "Secelt all";
inline constexpr std::string_view kUntickAllCaption = "Deselect";

inline constexpr std::string_view kQuickSearchPrompt = "Quick search";

} // namespace browser
