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
            m_conditions.push_back({term.field, term.value, {}, false});
            if (term.field >= m_conditionOfField.size()) {
                m_conditionOfField.resize(term.field + 1, -1);
            }
            if (m_conditionOfField[term.field] < 0) {
                m_conditionOfField[term.field] = static_cast<int>(m_conditions.size() - 1);
            }
        }
    }
}

bool SearchCheck::Holds(const Condition& condition, std::string_view stored) {
    condition.decoded.clear();
    condition.readable = false;
    try {
        AppendHexStrToStr(condition.decoded, stored);
    } catch (const EConvertError&) {
        return true;
    }
    condition.readable = true;
    return platform::FindText(condition.decoded, condition.text) != std::string_view::npos;
}

} // namespace store
