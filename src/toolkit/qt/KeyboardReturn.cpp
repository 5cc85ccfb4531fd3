#include "toolkit/qt/KeyboardReturn.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/qt/WidgetPeer.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>

namespace toolkit::qt {

namespace {

bool StillThere(const TForm* form) {
    const std::vector<TForm*>& forms = Screen()->FormList();
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

} // namespace

TForm* KeyboardOwner(const TWinControl* owner) {
    if (owner != nullptr) {
        if (TForm* form = owner->ParentForm()) {
            return form;
        }
    }
    return Screen()->ActiveForm();
}

void ReturnKeyboardTo(TForm* form) {
    if (form == nullptr || !StillThere(form) || !form->Visible()) {
        return;
    }
    const WidgetPeer* peer = WidgetPeer::Of(form);
    if (peer == nullptr || peer->Widget() == nullptr) {
        return;
    }
    QWidget* window = peer->Widget()->window();
    if (!window->isVisible() || !window->isEnabled()) {
        return;
    }
    window->activateWindow();
    // Without an active control of its own the window keeps the focus Qt remembers for it.
    const WidgetPeer* focused = WidgetPeer::Of(form->ActiveControl());
    if (QWidget* widget = focused != nullptr ? focused->Widget() : nullptr;
        widget != nullptr && widget->window() == window && widget->isVisible() &&
        widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus) {
        widget->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void ReturnKeyboardLater() {
    QTimer::singleShot(0, QApplication::instance(), [] {
        const QWidget* active = QApplication::activeWindow();
        if (active != nullptr && active->isVisible()) {
            return;
        }
        ReturnKeyboardTo(Screen()->ActiveForm());
    });
}

} // namespace toolkit::qt
