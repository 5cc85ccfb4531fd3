#pragma once

// The error of the local database layer. Its message is the exact text the user sees in the
// default error box; the SQLite result code that caused it is kept for callers that look.

#include "platform/Errors.h"

#include <string>
#include <string_view>

class ESQLiteException : public Exception {
public:
    explicit ESQLiteException(const std::string& message, int errorCode = 0)
        : Exception(message), m_errorCode(errorCode) {}

    // The primary SQLite result code behind the error, 0 when SQLite reported none.
    int ErrorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

namespace store {

// The description the layer shows for an SQLite result code ("The database file is locked").
std::string SqliteCodeText(int code);

// The layer's message: the first text alone for code 0, otherwise the first text followed by
// ".", CR, "Error [<code>]: <code text>.", CR and "\"<statement>\": <SQLite's message>".
std::string SqliteErrorMessage(std::string_view firstText, int code, std::string_view statement,
                               std::string_view sqliteMessage);

} // namespace store
