#pragma once

// The toolkit's message loop over Qt's event dispatcher: ProcessEvents hands waiting window
// system events, Qt timers and posted events to Qt; Wait blocks in the dispatcher until one of
// them arrives, a toolkit deadline passes (a Qt timer set to it) or Wake is called from any
// thread. Nothing spins while the program is idle. Whenever it hands events to Qt, the windows
// show the busy cursor if a command is running with nothing of its own open
// (toolkit/Commands.h), so the cursor changes only when the screen can show it.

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
    ~QtEventPump() override;
    QtEventPump(const QtEventPump&) = delete;
    QtEventPump& operator=(const QtEventPump&) = delete;

    bool ProcessEvents() override;
    bool Wait(std::optional<std::chrono::milliseconds> timeout) override;
    void Wake() override;

private:
    void ShowBusyCursor(bool busy);

    PeerHost& m_host;
    QAbstractEventDispatcher* m_dispatcher;
    QTimer m_deadline;
    bool m_timedOut = false;
    std::atomic<bool> m_woken{false};
    bool m_busyCursor = false;
};

} // namespace toolkit::qt
