// The drop side of every peer: a drag from another program over the widget of a control
// registered for drops reaches the control's drop target, as the desktop's drag and drop calls
// a registered window's target. A target that does not take the drag on entry hears nothing
// more of it; the effect it leaves decides the drop action Qt shows.

#include "toolkit/Control.h"
#include "toolkit/qt/QtDragData.h"
#include "toolkit/qt/WidgetPeer.h"

#include <QDragMoveEvent>
#include <QDropEvent>

namespace toolkit::qt {

namespace {

// The action the effect allows, preferring the one the source proposes.
Qt::DropAction ActionOf(int effect, Qt::DropAction proposed) {
    if ((EffectsOf(proposed) & effect) != 0) {
        return proposed;
    }
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        if ((EffectsOf(action) & effect) != 0) {
            return action;
        }
    }
    return Qt::IgnoreAction;
}

void Answer(QDropEvent* event, int effect) {
    const Qt::DropAction action = ActionOf(effect, event->proposedAction());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

} // namespace

bool WidgetPeer::FilterDrag(QEvent* event) {
    auto* control = dynamic_cast<TWinControl*>(&m_control);
    // Held for the call: a handler may free the control and with it its registration.
    const std::shared_ptr<toolkit::DropTarget> target =
        control != nullptr ? control->DropTarget() : nullptr;
    if (target == nullptr) {
        return false;
    }
    if (event->type() == QEvent::DragLeave) {
        Deliver([&] { target->DragLeave(); });
        return true;
    }
    auto* drag = static_cast<QDropEvent*>(event);
    const int allowed = EffectsOf(drag->possibleActions());
    const int keys = KeyStateOf(drag->buttons(), drag->modifiers());
    const QPoint global = m_widget->mapToGlobal(drag->position().toPoint());
    const TPoint point{global.x(), global.y()};
    int effect = allowed;
    HRESULT result = E_FAIL;
    bool alive = true;
    switch (event->type()) {
    case QEvent::DragEnter: {
        const toolkit::TDragData data = DragDataOf(*drag->mimeData());
        alive = Deliver([&] { result = target->DragEnter(data, keys, point, effect); });
        if (!alive) {
            return true;
        }
        if (result != S_OK) {
            drag->ignore();
            return true;
        }
        // Taken: the moves that follow come here, and each says whether a drop may happen.
        drag->setDropAction(ActionOf(effect & allowed, drag->proposedAction()));
        drag->accept();
        return true;
    }
    case QEvent::DragMove:
        alive = Deliver([&] { target->DragOver(keys, point, effect); });
        break;
    case QEvent::Drop: {
        const toolkit::TDragData data = DragDataOf(*drag->mimeData());
        alive = Deliver([&] { target->Drop(data, keys, point, effect); });
        break;
    }
    default:
        return false;
    }
    if (alive) {
        Answer(drag, effect & allowed);
    }
    return true;
}

} // namespace toolkit::qt
