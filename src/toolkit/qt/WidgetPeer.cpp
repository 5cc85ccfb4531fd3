#include "toolkit/qt/WidgetPeer.h"

#include "toolkit/Control.h"
#include "toolkit/qt/QtText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <array>

namespace toolkit::qt {

namespace {

// Marks the widget of each control, so that a parent can tell its own area from a child's.
constexpr char kControlWidget[] = "qvControlWidget";
// The peer of a control's widget, while the peer lives.
constexpr char kPeer[] = "qvPeer";

// The desktop's own colour for a palette role: shown by the style's look, not set on the widget.
bool IsDesktopColorOf(TColor color, QPalette::ColorRole role) {
    switch (role) {
    case QPalette::Base:
        return color == clWindow;
    case QPalette::Window:
    case QPalette::Button:
        return color == clBtnFace;
    case QPalette::WindowText:
    case QPalette::Text:
    case QPalette::ButtonText:
        return color == clWindowText || color == clBtnText;
    default:
        return false;
    }
}

} // namespace

class WidgetPeer::InputFilter : public QObject {
public:
    explicit InputFilter(WidgetPeer& peer) : m_peer(peer) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return m_peer.Filter(watched, event);
    }

private:
    WidgetPeer& m_peer;
};

WidgetPeer::WidgetPeer(PeerHost& host, TControl& control, QWidget* widget)
    : m_host(host), m_control(control), m_hostOwner(host.shared_from_this()), m_widget(widget),
      m_receiver(std::make_unique<QObject>()), m_filter(std::make_unique<InputFilter>(*this)) {
    m_widget->setProperty(kControlWidget, true);
    m_widget->setProperty(kPeer, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    // The desktop's controls take drops from other programs only when registered for them.
    m_widget->setAcceptDrops(false);
}

WidgetPeer::~WidgetPeer() {
    *m_alive = false;
    for (const QMetaObject::Connection& connection : m_connections) {
        QObject::disconnect(connection);
    }
    for (const QPointer<QObject>& watched : m_watched) {
        if (watched != nullptr) {
            watched->removeEventFilter(m_filter.get());
        }
    }
    if (m_widget != nullptr) {
        m_widget->setProperty(kPeer, QVariant());
    }
    // The filter may be the object whose eventFilter is running right now.
    m_host.Bury(m_filter.release());
    m_host.Bury(m_receiver.release());
    m_host.Bury(m_widget.data());
}

WidgetPeer* WidgetPeer::Of(const TControl* control) {
    return control == nullptr ? nullptr : dynamic_cast<WidgetPeer*>(control->Peer());
}

const WidgetPeer* WidgetPeer::OfWidget(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (const QVariant peer = widget->property(kPeer); peer.isValid()) {
            return reinterpret_cast<const WidgetPeer*>(peer.value<quintptr>());
        }
    }
    return nullptr;
}

void WidgetPeer::Attach() {
    if (WidgetPeer* parent = Of(m_control.Parent())) {
        m_widget->setParent(parent->Container());
    }
    Watch(m_widget);
    m_fillsBackground = m_widget->autoFillBackground();
    // Visible comes last, so that a widget appears with its whole state; Focus after it.
    static constexpr std::array kAll = {
        Property::Style,    Property::Bounds,       Property::Enabled,    Property::Caption,
        Property::Color,    Property::Font,         Property::Hint,       Property::Cursor,
        Property::ReadOnly, Property::PasswordChar, Property::MaxLength,  Property::Alignment,
        Property::Columns,  Property::Items,        Property::ItemIndex,  Property::Checked,
        Property::Picture,  Property::Stretch,      Property::AlphaBlend, Property::WindowState,
        Property::Format,   Property::DateTime,     Property::Scroll,     Property::Selection,
        Property::Default,  Property::Visible,      Property::Focus};
    ApplyingScope applying(*this);
    for (Property property : kAll) {
        Apply(property);
    }
}

void WidgetPeer::PropertyChanged(Property property) {
    if (m_widget == nullptr) {
        return;
    }
    ApplyingScope applying(*this);
    Apply(property);
}

std::optional<TPoint> WidgetPeer::ClientToScreen(TPoint point) const {
    if (m_widget == nullptr) {
        return std::nullopt;
    }
    const QPoint global = Container()->mapToGlobal(QPoint(point.X, point.Y));
    return TPoint{global.x(), global.y()};
}

void WidgetPeer::Apply(Property property) {
    switch (property) {
    case Property::Bounds:
        ApplyGeometry();
        NotifyParentLayout();
        break;
    case Property::Visible:
        m_widget->setVisible(m_control.Visible());
        NotifyParentLayout();
        break;
    case Property::Enabled:
        m_widget->setEnabled(m_control.Enabled());
        break;
    case Property::Caption:
        ApplyText();
        break;
    case Property::Color:
        ApplyColor();
        break;
    case Property::Font:
        ApplyFont();
        break;
    case Property::Hint:
        m_widget->setToolTip(m_control.ShowHint() ? ToQString(m_control.Hint()) : QString());
        break;
    case Property::Cursor:
        switch (m_control.Cursor()) {
        case crHandPoint:
            m_widget->setCursor(Qt::PointingHandCursor);
            break;
        case crHourGlass:
            m_widget->setCursor(Qt::WaitCursor);
            break;
        case crIBeam:
            m_widget->setCursor(Qt::IBeamCursor);
            break;
        default:
            m_widget->unsetCursor();
            break;
        }
        break;
    case Property::DropTarget:
        m_widget->setAcceptDrops(AcceptsDrops());
        break;
    case Property::Invalidate:
        m_widget->update();
        break;
    case Property::Focus:
        // Only the form's active control: every peer hears Focus once when it is attached.
        if (const auto* control = dynamic_cast<const TWinControl*>(&m_control);
            control != nullptr && control->Focused() && m_widget->focusPolicy() != Qt::NoFocus) {
            m_widget->setFocus(Qt::OtherFocusReason);
        }
        break;
    default:
        break;
    }
}

void WidgetPeer::ApplyGeometry() {
    m_widget->setGeometry(m_control.Left(), m_control.Top(), m_control.Width(), m_control.Height());
}

void WidgetPeer::ApplyFont() {
    m_widget->setFont(ToQFont(*m_control.Font()));
    ApplyPalette();
}

void WidgetPeer::ApplyPalette() {
    // Roles left unset follow the parent widget and the style.
    QPalette palette;
    const QPalette desktop = QApplication::palette(m_widget);
    bool ownBackground = false;
    if (const TColor color = m_control.Color(); !IsDesktopColorOf(color, BackgroundRole())) {
        if (auto qcolor = ToQColor(color, desktop)) {
            palette.setColor(BackgroundRole(), *qcolor);
            ownBackground = Opaque();
        }
    }
    if (const TColor color = m_control.Font()->Color();
        !IsDesktopColorOf(color, ForegroundRole())) {
        if (auto qcolor = ToQColor(color, desktop)) {
            // A disabled control keeps the desktop's grey text.
            palette.setColor(QPalette::Active, ForegroundRole(), *qcolor);
            palette.setColor(QPalette::Inactive, ForegroundRole(), *qcolor);
        }
    }
    m_widget->setPalette(palette);
    m_widget->setAutoFillBackground(ownBackground || m_fillsBackground);
}

void WidgetPeer::NotifyParentLayout() const {
    if (WidgetPeer* parent = Of(m_control.Parent())) {
        parent->ChildLayoutChanged();
    }
}

void WidgetPeer::Watch(QObject* object) {
    // Moves without a button pressed reach a widget only when it tracks the mouse: the hints
    // of the status bar follow them.
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setMouseTracking(true);
        widget->setAcceptDrops(widget == m_widget && AcceptsDrops());
    }
    object->installEventFilter(m_filter.get());
    m_watched.emplace_back(object);
}

bool WidgetPeer::WheelOnlyWhenFocused(QObject* watched, QEvent* event) {
    if (watched != m_widget) {
        return false;
    }
    if (event->type() != QEvent::Wheel || m_widget->hasFocus()) {
        return false;
    }
    // Not accepted: Qt hands the wheel to the parent widget.
    event->ignore();
    return true;
}

bool WidgetPeer::Filter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return FilterKey(watched, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        if (auto* control = dynamic_cast<TWinControl*>(&m_control);
            control != nullptr && !Applying() && !control->Focused()) {
            Deliver([control] { control->UserSetFocus(); });
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
        return FilterMouse(watched, event);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return watched == m_widget && FilterDrag(event);
    default:
        return false;
    }
}

namespace {

// Point of an event on `watched` in the coordinates of `target`.
QPoint MapToTarget(QObject* watched, QWidget* target, QPoint point) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget == target) {
        return point;
    }
    return target->mapFromGlobal(widget->mapToGlobal(point));
}

TMouseButton ToolkitButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

bool WidgetPeer::FilterMouse(QObject* watched, QEvent* event) {
    TControl& control = m_control;
    if (event->type() == QEvent::ContextMenu) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const QPoint point = MapToTarget(watched, Container(), menuEvent->pos());
        const bool hasMenu = control.PopupMenu() != nullptr;
        if (!Deliver([&] { control.UserContextMenu(point.x(), point.y()); })) {
            return true;
        }
        return hasMenu;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = MapToTarget(watched, Container(), mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (control.OnMouseDown && mouse->button() != Qt::RightButton) {
            const TMouseButton button = ToolkitButton(mouse->button());
            return !Deliver([&] { control.UserMouseDown(button, point.x(), point.y()); });
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (ClicksOnRelease() && mouse->button() == Qt::LeftButton &&
            Container()->rect().contains(point)) {
            return !Deliver([&] { control.UserClick(); });
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton && control.OnDblClick) {
            return !Deliver([&] { control.UserDblClick(); });
        }
        return false;
    case QEvent::MouseMove:
        // A move that a child control's widget left unhandled comes on to its parent; it is
        // the child's, not the parent's.
        if (control.OnMouseMove && !OverChildControl(watched, mouse->position().toPoint())) {
            return !Deliver([&] { control.UserMouseMove(point.x(), point.y()); });
        }
        return false;
    default:
        return false;
    }
}

bool WidgetPeer::AcceptsDrops() const {
    const auto* control = dynamic_cast<const TWinControl*>(&m_control);
    return control != nullptr && control->DropTarget() != nullptr;
}

bool WidgetPeer::OverChildControl(QObject* watched, QPoint point) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    for (QWidget* under = widget->childAt(point); under != nullptr && under != widget;
         under = under->parentWidget()) {
        if (under->property(kControlWidget).toBool()) {
            return true;
        }
    }
    return false;
}

namespace {

// The Qt key that stands for a character a handler put in place of the typed one.
Qt::Key KeyOfCharacter(char key) {
    switch (key) {
    case '\r':
        return Qt::Key_Return;
    case '\b':
        return Qt::Key_Backspace;
    case 27:
        return Qt::Key_Escape;
    default:
        return Qt::Key_unknown;
    }
}

} // namespace

bool WidgetPeer::FilterKey(QObject* watched, QKeyEvent* event) {
    auto* control = dynamic_cast<TWinControl*>(&m_control);
    if (control == nullptr || m_replayingKey) {
        return false;
    }
    const QString text = event->text();
    // Keys without a character (arrows, function keys), Tab (moves the focus) and Delete
    // (edits without a character) are the widget's own.
    if (text.isEmpty() || text == QStringLiteral("\t") || text == QStringLiteral("\x19") ||
        text == QStringLiteral("\x7f")) {
        return false;
    }
    // Every byte of the typed character goes through the key path, as the desktop sends a
    // double-byte character as two; a swallowed byte swallows the character.
    const std::string typed = FromQString(text);
    std::string applied;
    for (char byte : typed) {
        char key = byte;
        bool took = false;
        if (!Deliver([&] { took = control->UserKeyPress(key); })) {
            return true;
        }
        if (!took || key == 0) {
            return true;
        }
        applied.push_back(key);
    }
    if (applied == typed) {
        return false;
    }
    QKeyEvent replacement(QEvent::KeyPress,
                          applied.size() == 1 ? KeyOfCharacter(applied[0]) : Qt::Key_unknown,
                          event->modifiers(), ToQString(applied));
    const std::shared_ptr<bool> alive = m_alive;
    m_replayingKey = true;
    QCoreApplication::sendEvent(watched, &replacement);
    if (*alive) {
        m_replayingKey = false;
    }
    return true;
}

} // namespace toolkit::qt
