#pragma once

// The toolkit's message loop over Qt's event dispatcher: ProcessEvents hands waiting window
// system events, Qt timers and posted events to Qt; Wait blocks in the dispatcher until one of
// them arrives, a toolkit deadline passes (a Qt timer set to it) or Wake is called from any
// thread. Nothing spins while the program is idle.

#include "toolkit/EventPump.h"
#include "toolkit/qt/PeerHost.h"

#include <QTimer>
#include <atomic>

class QAbstractEventDispatcher;

namespace toolkit::qt {

class QtEventPump final : public EventPump {
public:
    // Call on the window thread, with the QApplication made.
    explicit QtEventPump(PeerHost& host);

    bool ProcessEvents() override;
    bool Wait(std::optional<std::chrono::milliseconds> timeout) override;
    void Wake() override;

private:
    PeerHost& m_host;
    QAbstractEventDispatcher* m_dispatcher;
    QTimer m_deadline;
    bool m_timedOut = false;
    std::atomic<bool> m_woken{false};
};

} // namespace toolkit::qt
