#pragma once

// Makes the Qt peer of each control kind, shows pop-up menus and measures text with the
// desktop's fonts.

#include "toolkit/Peer.h"
#include "toolkit/qt/PeerHost.h"

namespace toolkit::qt {

class QtPeerFactory final : public PeerFactory {
public:
    explicit QtPeerFactory(PeerHost& host) : m_host(host) {}

    std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override;
    // Runs the toolkit's message loop while the menu is open, and the chosen item's click after
    // the menu has closed.
    void Popup(TPopupMenu& menu, int x, int y) override;
    TSize MeasureText(const TFont& font, const std::string& text) const override;
    // Minimises every window of the application, or brings them back.
    void ApplicationStateChanged() override;
    std::optional<TPoint> CursorPos() const override;
    void SetCursorPos(TPoint point) override;

private:
    PeerHost& m_host;
};

} // namespace toolkit::qt
