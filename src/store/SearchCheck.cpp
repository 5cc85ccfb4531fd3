#include "store/SearchCheck.h"

#include "platform/Errors.h"
#include "platform/TextPieces.h"
#include "store/HexText.h"

namespace store {

SearchCheck::SearchCheck(std::span<const SearchTerm> terms) {
    for (const SearchTerm& term : terms) {
        // An empty text is in every value; the statement has already left out the rows without
        // a value.
        if (term.op == SearchOperator::TextContains && !term.value.empty()) {
            m_conditions.push_back({term.field, term.value});
        }
    }
}

bool SearchCheck::Holds(std::string_view stored, std::string_view text) const {
    m_decoded.clear();
    try {
        AppendHexStrToStr(m_decoded, stored);
    } catch (const EConvertError&) {
        return true;
    }
    return platform::FindText(m_decoded, text) != std::string_view::npos;
}

} // namespace store
