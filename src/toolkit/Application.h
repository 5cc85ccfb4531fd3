#pragma once

// The application object: title, main form, message loop, posted messages, timers, the default
// error box, and the services the toolkit runs on (clock, event pump, prompter, peer factory,
// clipboard, process exit). There is one current Application, reached through the global
// `Application` pointer; tests give each test a fresh one with toolkit::ApplicationScope.

#include "toolkit/Clock.h"
#include "toolkit/Commands.h"
#include "toolkit/Component.h"
#include "toolkit/EventPump.h"
#include "toolkit/Form.h"
#include "toolkit/Mouse.h"
#include "toolkit/Peer.h"
#include "toolkit/Prompter.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class TTimer;
class TClipboard;

class TApplication;

namespace toolkit {

class ClipboardBackend;

// Lets other threads post to an application that may be freed before they are done (a worker
// thread of a component nobody frees): posting after the application went does nothing.
class PostBox {
public:
    // Any thread. False, and the message dropped unrun, when the application is gone.
    bool Post(std::function<void()> message);

private:
    friend class ::TApplication;
    std::mutex m_mutex;
    TApplication* m_application = nullptr;
};

// Thrown by the test kit's exit hook so that "ends the process" also ends the handler; the
// toolkit lets it pass every guard. Not a std::exception on purpose.
struct ProcessExit {
    int code;
};

} // namespace toolkit

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    const std::string& Title() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

    // Creates a form owned by `owner` through a window global (`NewForm<UserCreaterForm>(this)`).
    // The global stands before the form's creation handler runs (TForm::DoCreate assigns it),
    // so that the handler and whatever it opens reach the new form through it; when the form is
    // freed it sets the global back to null, unless it names a newer form by then. Taking the
    // global as a template argument makes sure it outlives every form.
    template <auto& global> auto* NewForm(TComponent* owner) {
        using Form = std::remove_pointer_t<std::remove_reference_t<decltype(global)>>;
        PendingFormReference pending(*this, toolkit::BindFormReference(global));
        Form* form = new Form(owner);
        form->AssignReference();
        return form;
    }
    // NewForm owned by the application, which also makes the form the main form when there is
    // none yet: the windows program start creates.
    template <auto& global> auto* CreateForm() {
        auto* form = NewForm<global>(this);
        SetMainFormIfNone(form);
        return form;
    }
    // The same for a reference that may go before its form (a test's own form): assigned as
    // above, never cleared.
    template <class Form> void CreateForm(Form*& reference) {
        PendingFormReference pending(*this, [&reference](TForm* form) -> std::function<void()> {
            reference = static_cast<Form*>(form);
            return {};
        });
        Form* form = new Form(this);
        form->AssignReference();
        SetMainFormIfNone(form);
    }
    // The reference of the form NewForm is making, taken by that form's constructor (the
    // first form constructed while it is pending); empty otherwise.
    toolkit::FormReferenceBinder TakeFormReference() { return std::exchange(m_formReference, {}); }
    TForm* MainForm() const { return m_mainForm; }
    // Called by a form that is being freed.
    void FormDestroyed(TForm* form);

    // Shows the main form and handles messages until Terminate.
    void Run();
    // Handles every message waiting now (platform events, posted messages, due timers) once,
    // without waiting.
    void ProcessMessages();
    // One round of the loop: ProcessMessages, and when nothing was there to run, waits (through
    // the clock) for the next timer, a posted message or a platform event.
    void HandleMessage();
    // A nested loop: HandleMessage until `done` answers true or the application terminates.
    void RunUntil(const std::function<bool()>& done);
    // Waits until something can run or the tick `deadline` passes (used by DelayMs).
    void IdleUntil(std::optional<std::int64_t> deadline);
    void Terminate();
    bool Terminated() const { return m_terminated; }

    void Minimize();
    void Restore();
    bool Minimized() const { return m_minimized; }

    // Any thread: queues a call for the window thread and wakes the loop.
    void Post(std::function<void()> message);
    // Window thread: the post box of this application, for threads that may outlive it.
    std::shared_ptr<toolkit::PostBox> SharedPostBox();

    // Runs `action`; an exception leaving it is shown in the default error box and ends the
    // action only. Returns false when it failed. Exit requests pass through.
    template <class Action> bool Guard(Action&& action) {
        try {
            std::forward<Action>(action)();
            return true;
        } catch (const toolkit::ProcessExit&) {
            throw;
        } catch (...) {
            HandleException(std::current_exception());
            return false;
        }
    }
    // Runs the handler of one piece of user input as a command (toolkit/Commands.h) inside
    // Guard: input for anything the command does not open itself is dropped until it returns.
    template <class Action> bool RunCommand(Action&& action) {
        const toolkit::CommandScope command(m_commands);
        return Guard(std::forward<Action>(action));
    }
    toolkit::CommandState& Commands() { return m_commands; }
    const toolkit::CommandState& Commands() const { return m_commands; }

    // The default error box: stop icon, OK, the title as caption, the message with a full stop
    // added when its last character sorts after ".".
    void HandleException(std::exception_ptr error);
    void ShowException(const std::string& message);
    int MessageBox(const std::string& text, const std::string& caption, int flags);

    // Services. Null restores the default: system clock, headless pump, headless prompter
    // (fails loudly), no peers, in-memory clipboard, exit through std::_Exit.
    toolkit::Clock& Clock() const { return *m_clock; }
    void SetClock(toolkit::Clock* clock);
    toolkit::EventPump& Pump() const { return *m_pump; }
    void SetPump(toolkit::EventPump* pump);
    toolkit::Prompter& Prompter() const { return *m_prompter; }
    void SetPrompter(toolkit::Prompter* prompter);
    toolkit::PeerFactory* PeerFactory() const { return m_peerFactory; }
    void SetPeerFactory(toolkit::PeerFactory* factory) { m_peerFactory = factory; }
    toolkit::ClipboardBackend& ClipboardStore() const { return *m_clipboard; }
    void SetClipboardBackend(toolkit::ClipboardBackend* backend);
    using ExitHook = std::function<void(int code)>;
    void SetExitHook(ExitHook hook) { m_exitHook = std::move(hook); }
    // Ends the process at once with the code, through the exit hook.
    [[noreturn]] void ExitProcess(int code);

    TScreen* Screen() { return &m_screen; }
    TMouse* Mouse() { return &m_mouse; }
    TClipboard* Clipboard() const { return m_clipboardObject.get(); }

    // Timers register themselves while they exist.
    void AddTimer(TTimer* timer);
    void RemoveTimer(TTimer* timer);
    // The earliest due tick of an armed timer.
    std::optional<std::int64_t> NextTimerDue() const;

private:
    // Holds the reference of the form being created for as long as NewForm runs.
    class PendingFormReference {
    public:
        PendingFormReference(TApplication& application, toolkit::FormReferenceBinder assign)
            : m_application(application),
              m_previous(std::exchange(application.m_formReference, std::move(assign))) {}
        ~PendingFormReference() { m_application.m_formReference = std::move(m_previous); }
        PendingFormReference(const PendingFormReference&) = delete;
        PendingFormReference& operator=(const PendingFormReference&) = delete;

    private:
        TApplication& m_application;
        toolkit::FormReferenceBinder m_previous;
    };

    void SetMainFormIfNone(TForm* form) {
        if (m_mainForm == nullptr) {
            m_mainForm = form;
        }
    }
    bool RunPosted();
    bool RunDueTimers();

    std::string m_title;
    TForm* m_mainForm = nullptr;
    toolkit::FormReferenceBinder m_formReference;
    bool m_terminated = false;
    bool m_minimized = false;

    std::mutex m_postMutex;
    std::deque<std::function<void()>> m_posted;
    std::shared_ptr<toolkit::PostBox> m_postBox;
    std::vector<TTimer*> m_timers;

    toolkit::CommandState m_commands;
    std::unique_ptr<toolkit::SystemClock> m_systemClock;
    std::unique_ptr<toolkit::HeadlessPump> m_headlessPump;
    std::unique_ptr<toolkit::HeadlessPrompter> m_headlessPrompter;
    std::unique_ptr<toolkit::ClipboardBackend> m_memoryClipboard;
    toolkit::Clock* m_clock;
    toolkit::EventPump* m_pump;
    toolkit::Prompter* m_prompter;
    toolkit::PeerFactory* m_peerFactory = nullptr;
    toolkit::ClipboardBackend* m_clipboard;
    std::unique_ptr<TClipboard> m_clipboardObject;
    ExitHook m_exitHook;
    TScreen m_screen;
    TMouse m_mouse;
};

// The current application.
extern TApplication* Application;

// The framework's ExitProcess: ends the process through the current application's exit hook.
[[noreturn]] void ExitProcess(int code);

namespace toolkit {

// Makes a fresh Application current for its lifetime (each test, the program's main) and
// restores the previous one after freeing this one with its forms.
class ApplicationScope {
public:
    ApplicationScope();
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;
    TApplication& Get() { return *m_application; }

private:
    std::unique_ptr<TApplication> m_application;
    TApplication* m_previous;
};

// Fires an event handler, if set, as code would (exceptions reach the caller).
template <class Event, class... Args> void Fire(const Event& event, Args&&... args) {
    if (event) {
        event(std::forward<Args>(args)...);
    }
}

// Fires an event handler: inside Application->Guard.
template <class Event, class... Args> void FireGuarded(const Event& event, Args&&... args) {
    if (event) {
        Application->Guard([&] { event(args...); });
    }
}

// Fires an event handler for user input: as a command, inside Application->Guard.
template <class Event, class... Args> void FireCommand(const Event& event, Args&&... args) {
    if (event) {
        Application->RunCommand([&] { event(args...); });
    }
}

} // namespace toolkit
