#pragma once

// The Qt side of "a command runs alone" (toolkit/Commands.h): while a command runs, the input
// Qt would hand to the widgets of a toolkit window that does not take input now (mouse, keys,
// wheel) never reaches them, so no widget changes under the pointer or the keyboard (a check
// box toggling, an edit taking a typed character) and no handler runs. Windows that are not the
// toolkit's (the boxes, file dialogs and menus a command opens) take their input as usual.

#include <QEvent>
#include <QObject>

namespace toolkit::qt {

// Mouse, keyboard, wheel, touch and input-method events.
bool IsUserInput(QEvent::Type type);

// Installed on the QApplication for as long as it lives.
class CommandInputFilter final : public QObject {
public:
    CommandInputFilter();
    ~CommandInputFilter() override;
    CommandInputFilter(const CommandInputFilter&) = delete;
    CommandInputFilter& operator=(const CommandInputFilter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace toolkit::qt
