#pragma once

// TStrings: the string list of memos, combo boxes, list boxes and list-item sub-items, and the
// free-standing TStringList used for one operation.

#include "platform/Errors.h"

#include <string>
#include <vector>

// A bad index into a string list: "List index out of bounds (5)".
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

class TStrings;

namespace toolkit {

enum class StringsChange { Inserted, Deleted, Changed, Reset };

// Told about every change of a string list it watches; the control that owns the list uses it to
// keep its own state and its peer in step.
class StringsObserver {
public:
    virtual void StringsChanged(const TStrings& strings, StringsChange change, int index) = 0;

protected:
    ~StringsObserver() = default;
};

} // namespace toolkit

class TStrings {
public:
    TStrings() = default;
    TStrings(const TStrings& other) : m_items(other.m_items) {}
    TStrings& operator=(const TStrings& other);
    virtual ~TStrings() = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    // Throws EStringListError "List index out of bounds (<i>)" for a bad index.
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void SetString(int index, const std::string& value);

    int Add(const std::string& value);
    void Insert(int index, const std::string& value);
    void Delete(int index);
    void Clear();
    // Case-insensitive (ASCII letters), as the framework's lists compare; -1 when absent.
    int IndexOf(const std::string& value) const;
    void Assign(const TStrings& other);

    // The lines joined, each followed by CR LF.
    std::string Text() const;
    // Splits at CR LF, CR or LF; a last line without a break counts, an empty text gives none.
    void SetText(const std::string& text);

    const std::vector<std::string>& Items() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    void SetObserver(toolkit::StringsObserver* observer) { m_observer = observer; }

private:
    void Notify(toolkit::StringsChange change, int index) const;
    void CheckIndex(int index, int limit) const;

    std::vector<std::string> m_items;
    toolkit::StringsObserver* m_observer = nullptr;
};

using TStringList = TStrings;
