#pragma once

#include "platform/Errors.h"

namespace platform {

// A request that did not get through: unknown host, refused or broken connection, an address
// the client cannot speak to, a reply that is not HTTP.
class EHttpError : public Exception {
public:
    using Exception::Exception;
};

// A request that went out whole but whose reply never came in whole: the connection broke or
// fell silent while the reply was awaited. Unlike every other failure, the peer may have acted
// on the request.
class EHttpNoReply : public EHttpError {
public:
    using EHttpError::EHttpError;
};

// A reply whose status says the request failed (anything but 2xx, redirects included).
class EHttpStatusError : public EHttpError {
public:
    EHttpStatusError(int status, const std::string& statusLine)
        : EHttpError(statusLine), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

} // namespace platform
