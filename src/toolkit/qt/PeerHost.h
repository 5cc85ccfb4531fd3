#pragma once

// What every Qt peer shares: the count of Qt input being handed to the toolkit right now, and
// the widgets of freed controls that wait until no such input is running.
//
// A handler may free the control whose widget is in the middle of delivering the event that
// ran the handler (Enter on an edit presses Save, Save hides the record window, hiding frees
// the canvas's edits). Deleting that widget at once would pull it out from under Qt, so a peer
// that goes hides its widget and leaves it here; the event pump deletes it once the input that
// was running has returned to the loop.

#include <QObject>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

namespace toolkit::qt {

// Shared by the peers, which may outlive the installation that made it.
class PeerHost : public std::enable_shared_from_this<PeerHost> {
public:
    PeerHost() = default;
    PeerHost(const PeerHost&) = delete;
    PeerHost& operator=(const PeerHost&) = delete;
    ~PeerHost();

    // Runs a toolkit call for Qt input.
    template <class Action> void Deliver(Action&& action) {
        ++m_depth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        std::forward<Action>(action)();
    }
    bool Delivering() const { return m_depth > 0; }

    // Takes over an object whose peer is gone: hidden now, deleted by FlushBuried.
    void Bury(QObject* object);
    // Deletes what was buried, unless Qt input is still being handed over.
    void FlushBuried();

private:
    int m_depth = 0;
    std::vector<QPointer<QObject>> m_buried;
};

} // namespace toolkit::qt
