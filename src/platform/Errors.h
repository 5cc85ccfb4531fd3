#pragma once

// The framework's error classes. Errors travel as exceptions carrying the exact message text
// the user sees in the default error box.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is not a number, a date or a time: "'$6G' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A variant read as a type it cannot give (a missing XML value read as text, say).
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened, read or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};
