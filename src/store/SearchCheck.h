#pragma once

// What a record search asks of a field, and the check of the text conditions after the
// statement.
//
// A stored text is HexText, and a statement can only look for the typed text's hexadecimal
// digits in it. Digits match across the border of two bytes ("A", 41, is found in the bytes
// 14 1F), and in GBK text the tail of one character and the head of the next can form a third
// character's code. So a text condition runs in the statement as a pre-filter, and the rows it
// gives are checked again on their decoded values, character by character.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

enum class SearchOperator {
    Later,         // a stored date or time after the value (">")
    Earlier,       // before it ("<")
    Same,          // equal to it ("=")
    TextIs,        // the whole text is the value ("Like")
    TextContains,  // the text holds the value ("Contain", and the quick search of a text)
    DigitsContain, // the stored digits hold the value (the quick search of a date or time)
};

struct SearchTerm {
    std::size_t field = 0; // position among the register's fields, from 0
    SearchOperator op = SearchOperator::TextContains;
    // The stored digits of a date or time ("yyyyMMdd", "hhmmss"); the typed program text for
    // the text operators.
    std::string value;
};

// The character check of a search's TextContains terms.
class SearchCheck {
public:
    SearchCheck() = default;
    explicit SearchCheck(std::span<const SearchTerm> terms);

    // Whether any term needs the check; without one every row passes.
    bool Applies() const { return !m_conditions.empty(); }

    // Whether the row's decoded values hold every term's text at a character boundary.
    // storedValue(field) gives the row's stored value of a field. A value that is not HexText
    // passes: showing it raises the conversion error, as showing any such row does.
    template <class StoredValueOf> bool Passes(StoredValueOf&& storedValue) const {
        for (const Condition& condition : m_conditions) {
            if (!Holds(condition, storedValue(condition.field))) {
                return false;
            }
        }
        return true;
    }

    // After Passes gave true: the field's value decoded from HexText when a term of the field
    // decoded it, so that showing the row need not read and decode it again; nothing for a
    // field without a term or a value that is not HexText. Valid until the next Passes.
    const std::string* Decoded(std::size_t field) const {
        // Asked for every field of every row shown: one look-up in a table by field.
        if (field >= m_conditionOfField.size() || m_conditionOfField[field] < 0) {
            return nullptr;
        }
        const Condition& condition =
            m_conditions[static_cast<std::size_t>(m_conditionOfField[field])];
        return condition.readable ? &condition.decoded : nullptr;
    }

private:
    struct Condition {
        std::size_t field;
        std::string text;
        // The last row's value, reused from row to row.
        mutable std::string decoded;
        mutable bool readable = false;
    };
    static bool Holds(const Condition& condition, std::string_view stored);

    std::vector<Condition> m_conditions;
    std::vector<int> m_conditionOfField; // a field's first condition, -1 for none
};

} // namespace store
