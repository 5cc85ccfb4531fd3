#pragma once

// The small window a long operation shows while it blocks the window thread: a 300 by 80 tool
// window without caption, centred on the desktop, with one label saying what is being done.
// Constructing it shows it and lets messages run once (DelayMs(1)) so that it paints; the
// window is freed with the object.

#include <memory>
#include <string>

class TForm;
class TLabel;

namespace toolkit {

class WaitWindow {
public:
    enum class Placement { OnTop, Normal };

    explicit WaitWindow(const std::string& text, Placement placement = Placement::OnTop);
    ~WaitWindow();
    WaitWindow(const WaitWindow&) = delete;
    WaitWindow& operator=(const WaitWindow&) = delete;

    TForm& Form() { return *m_form; }
    TLabel& Label() { return *m_label; }

private:
    std::unique_ptr<TForm> m_form;
    TLabel* m_label;
};

} // namespace toolkit
