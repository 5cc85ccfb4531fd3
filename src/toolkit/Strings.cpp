#include "toolkit/Strings.h"

#include "toolkit/ListIndex.h"
#include "toolkit/TextCase.h"

using toolkit::StringsChange;

TStrings& TStrings::operator=(const TStrings& other) {
    Assign(other);
    return *this;
}

void TStrings::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit) {
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    }
}

const std::string& TStrings::Strings(int index) const {
    CheckIndex(index, Count());
    return m_items[toolkit::Position(index)];
}

void TStrings::SetString(int index, const std::string& value) {
    CheckIndex(index, Count());
    m_items[toolkit::Position(index)] = value;
    Notify(StringsChange::Changed, index);
}

int TStrings::Add(const std::string& value) {
    m_items.push_back(value);
    Notify(StringsChange::Inserted, Count() - 1);
    return Count() - 1;
}

void TStrings::Insert(int index, const std::string& value) {
    CheckIndex(index, Count() + 1);
    m_items.insert(m_items.begin() + index, value);
    Notify(StringsChange::Inserted, index);
}

void TStrings::Delete(int index) {
    CheckIndex(index, Count());
    m_items.erase(m_items.begin() + index);
    Notify(StringsChange::Deleted, index);
}

void TStrings::Clear() {
    if (m_items.empty()) {
        return;
    }
    m_items.clear();
    Notify(StringsChange::Reset, -1);
}

int TStrings::IndexOf(const std::string& value) const {
    for (int i = 0; i < Count(); ++i) {
        if (toolkit::SameText(m_items[toolkit::Position(i)], value)) {
            return i;
        }
    }
    return -1;
}

void TStrings::Assign(const TStrings& other) {
    if (&other == this) {
        return;
    }
    m_items = other.m_items;
    Notify(StringsChange::Reset, -1);
}

std::string TStrings::Text() const {
    std::string text;
    for (const std::string& line : m_items) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    m_items = std::move(lines);
    Notify(StringsChange::Reset, -1);
}

void TStrings::Notify(StringsChange change, int index) const {
    if (m_observer != nullptr) {
        m_observer->StringsChanged(*this, change, index);
    }
}
