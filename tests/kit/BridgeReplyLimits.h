#pragma once

// Sets the bridge queries' reply limits for the guard's life, so that a test of a reply beyond
// them sends kilobytes, not hundreds of megabytes. Header only: the test links the store.

#include "store/Bridge.h"

namespace kit {

class BridgeReplyLimitsGuard {
public:
    explicit BridgeReplyLimitsGuard(store::BridgeReplyLimits limits)
        : m_saved(store::DefaultBridgeReplyLimits()) {
        store::SetDefaultBridgeReplyLimits(limits);
    }
    ~BridgeReplyLimitsGuard() { store::SetDefaultBridgeReplyLimits(m_saved); }
    BridgeReplyLimitsGuard(const BridgeReplyLimitsGuard&) = delete;
    BridgeReplyLimitsGuard& operator=(const BridgeReplyLimitsGuard&) = delete;

private:
    store::BridgeReplyLimits m_saved;
};

} // namespace kit
