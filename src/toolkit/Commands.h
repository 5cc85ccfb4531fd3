#pragma once

// A command runs alone. A command is what a handler does for one piece of user input or one
// timer tick, from the handler's start to its end. While it runs, the message loop still turns (its
// DelayMs, wait windows and boxes let painting, timers and posted results run), but user input
// meant for any other control or window is dropped: a click queued during a save's wait must never
// run inside the save. Only what the command opened itself takes input meanwhile: its boxes,
// dialogs, pop-up menus and modal forms, each a modal level above the level the command started at.
// While a command runs with nothing of its own open, the windows show a busy cursor.

#include <vector>

namespace toolkit {

class CommandState {
public:
    // Whether a form shown modal at `formModalLevel` (0: not modal) takes user input now.
    bool TakesInput(int formModalLevel) const {
        return m_floors.empty() || formModalLevel > m_floors.back();
    }
    bool Running() const { return !m_floors.empty(); }
    // A command runs and nothing it opened is waiting for the user.
    bool Busy() const { return !m_floors.empty() && m_modalLevel == m_floors.back(); }
    // How many boxes, dialogs, menus and modal forms are open now, one inside the other.
    int ModalLevel() const { return m_modalLevel; }

private:
    friend class CommandScope;
    friend class ModalScope;

    std::vector<int> m_floors;
    int m_modalLevel = 0;
};

// One command, for as long as it lives.
class CommandScope {
public:
    explicit CommandScope(CommandState& state);
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    CommandState& m_state;
};

// A box, dialog, pop-up menu or modal form the running code opened, for as long as it is open.
class ModalScope {
public:
    explicit ModalScope(CommandState& state);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    // The level of what this scope opened.
    int Level() const { return m_level; }

private:
    CommandState& m_state;
    int m_level;
};

} // namespace toolkit
