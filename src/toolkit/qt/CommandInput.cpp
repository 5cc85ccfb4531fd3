#include "toolkit/qt/CommandInput.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/qt/WidgetPeer.h"

#include <QCoreApplication>
#include <QWidget>

namespace toolkit::qt {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

CommandInputFilter::CommandInputFilter() {
    QCoreApplication::instance()->installEventFilter(this);
}

CommandInputFilter::~CommandInputFilter() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool CommandInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!IsUserInput(event->type()) || !Application->Commands().Running()) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    const WidgetPeer* peer = widget == nullptr ? nullptr : WidgetPeer::OfWidget(widget);
    if (peer == nullptr) {
        return false;
    }
    const TForm* form = peer->Control().ParentForm();
    return form != nullptr && !Application->Commands().TakesInput(form->ModalLevel());
}

} // namespace toolkit::qt
