#pragma once

// A command of the record window that runs once at a time: a click queued while the waiting
// window lets messages run finds the flag set and is ignored.

namespace editor {

class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace editor
