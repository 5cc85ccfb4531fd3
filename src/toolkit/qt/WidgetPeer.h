#pragma once

// The base of every Qt peer: one widget per control, placed on the widget of the control's
// parent at the control's own position, kept in step with the control in both directions.
// Out: PropertyChanged reads the control and updates the widget (an update that matches what
// the widget shows already is skipped, so user edits do not echo). In: signals and an event
// filter hand input to the control's User* methods through the PeerHost.

#include "toolkit/Peer.h"
#include "toolkit/qt/PeerHost.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

class TControl;

namespace toolkit::qt {

class WidgetPeer : public ControlPeer {
public:
    WidgetPeer(PeerHost& host, TControl& control, QWidget* widget);
    ~WidgetPeer() override;
    WidgetPeer(const WidgetPeer&) = delete;
    WidgetPeer& operator=(const WidgetPeer&) = delete;

    // Puts the widget into its parent's container and shows the control's whole state; the
    // factory calls it once the peer is constructed.
    virtual void Attach();

    void PropertyChanged(Property property) override;
    std::optional<TPoint> ClientToScreen(TPoint point) const override;

    QWidget* Widget() const { return m_widget; }
    // Where the widgets of the control's children go.
    virtual QWidget* Container() const { return m_widget; }
    TControl& Control() const { return m_control; }

    // A child control of this one moved, resized, showed or hid.
    virtual void ChildLayoutChanged() {}
    // The application was minimised or restored: windows follow.
    virtual void ApplicationStateChanged() {}

    // The Qt peer of a control, or null.
    static WidgetPeer* Of(const TControl* control);
    // The peer of the control whose widget is or holds `widget` inside the same window (a
    // box parented to a toolkit window is a window of its own: none), or null.
    static const WidgetPeer* OfWidget(const QWidget* widget);

protected:
    // Updates the widget for one property; the base handles what every control has.
    virtual void Apply(Property property);
    virtual void ApplyGeometry();
    virtual void ApplyText() {}
    virtual void ApplyColor() { ApplyPalette(); }
    virtual void ApplyFont();
    // Shows the control's Color and font colour. The palette is made anew each time, so that a
    // colour set back to the desktop's own for its role (clWindow behind an edit's text,
    // clWindowText for it) returns the widget to the style's look.
    void ApplyPalette();
    // The palette role that the control's Color paints, and the one its font colour paints.
    virtual QPalette::ColorRole BackgroundRole() const { return QPalette::Window; }
    virtual QPalette::ColorRole ForegroundRole() const { return QPalette::WindowText; }
    // A colour of its own fills the widget, except where the control is transparent.
    virtual bool Opaque() const { return true; }
    // Labels, images and panels take a click as a left-button release on them.
    virtual bool ClicksOnRelease() const { return false; }

    // Hands input to the toolkit; false when this peer was freed meanwhile (then `this` must not
    // be touched again).
    template <class Action> bool Deliver(Action&& action) {
        const std::shared_ptr<bool> alive = m_alive;
        m_host.Deliver(std::forward<Action>(action));
        return *alive;
    }

    // Runs an action once the toolkit call now running has returned, unless the peer went
    // meanwhile.
    template <class Action> void Later(Action&& action) {
        QMetaObject::invokeMethod(
            m_receiver.get(),
            [alive = m_alive, action = std::forward<Action>(action)]() mutable {
                if (*alive) {
                    action();
                }
            },
            Qt::QueuedConnection);
    }

    // Connects a signal of the widget (or one of its parts) for as long as the peer lives.
    template <class Sender, class Signal, class Slot>
    void Connect(Sender* sender, Signal signal, Slot&& slot) {
        m_connections.push_back(
            QObject::connect(sender, signal, m_receiver.get(), std::forward<Slot>(slot)));
    }

    // Routes the events of a widget (the peer's own, or a part of it) through Filter.
    void Watch(QObject* object);
    // Key, mouse, focus and context-menu input shared by every control; true consumes it.
    virtual bool Filter(QObject* watched, QEvent* event);
    // For a control whose value the wheel turns (combo box, date-time picker): the wheel turns
    // it only while it has the focus; otherwise the wheel goes on to the parent, which scrolls,
    // so moving over a field while scrolling never changes the field. Call it from Filter;
    // true when the event goes on. Such a widget takes the focus by click and Tab only.
    bool WheelOnlyWhenFocused(QObject* watched, QEvent* event);

    // While set, widget signals are the peer's own updates, not input.
    bool Applying() const { return m_applying > 0; }
    class ApplyingScope {
    public:
        explicit ApplyingScope(WidgetPeer& peer) : m_peer(peer) { ++m_peer.m_applying; }
        ~ApplyingScope() { --m_peer.m_applying; }
        ApplyingScope(const ApplyingScope&) = delete;
        ApplyingScope& operator=(const ApplyingScope&) = delete;

    private:
        WidgetPeer& m_peer;
    };

    PeerHost& m_host;
    TControl& m_control;

private:
    std::shared_ptr<PeerHost> m_hostOwner;
    class InputFilter;
    bool FilterKey(QObject* watched, QKeyEvent* event);
    bool FilterMouse(QObject* watched, QEvent* event);
    // Drags from other programs over a control registered for drops (DropPeer.cpp).
    bool FilterDrag(QEvent* event);
    bool OverChildControl(QObject* watched, QPoint point) const;
    bool AcceptsDrops() const;
    void NotifyParentLayout() const;

    QPointer<QWidget> m_widget;
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<InputFilter> m_filter;
    std::vector<QPointer<QObject>> m_watched;
    std::vector<QMetaObject::Connection> m_connections;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_applying = 0;
    bool m_replayingKey = false;
    // The widget's own filling, kept for when the control's colour goes back to the desktop's.
    bool m_fillsBackground = false;
};

} // namespace toolkit::qt
