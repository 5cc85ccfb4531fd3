#include "toolkit/Application.h"

#include "platform/Errors.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Timer.h"

#include <cstdio>
#include <cstdlib>

namespace {

TApplication& DefaultApplication() {
    static TApplication application;
    return application;
}

} // namespace

TApplication* Application = &DefaultApplication();

TApplication::TApplication()
    : TComponent(nullptr), m_systemClock(std::make_unique<toolkit::SystemClock>()),
      m_headlessPump(std::make_unique<toolkit::HeadlessPump>()),
      m_headlessPrompter(std::make_unique<toolkit::HeadlessPrompter>()),
      m_memoryClipboard(std::make_unique<toolkit::MemoryClipboard>()), m_clock(m_systemClock.get()),
      m_pump(m_headlessPump.get()), m_prompter(m_headlessPrompter.get()),
      m_clipboard(m_memoryClipboard.get()), m_clipboardObject(std::make_unique<TClipboard>()) {
}

TApplication::~TApplication() {
    // Threads posting through the post box find the application gone from now on.
    if (m_postBox) {
        std::lock_guard lock(m_postBox->m_mutex);
        m_postBox->m_application = nullptr;
    }
    // The forms go while the services they use still exist.
    while (ComponentCount() > 0) {
        delete Components(ComponentCount() - 1);
    }
}

void TApplication::FormDestroyed(TForm* form) {
    if (m_mainForm == form) {
        m_mainForm = nullptr;
    }
}

void TApplication::Run() {
    if (m_mainForm != nullptr) {
        Guard([this] {
            if (m_mainForm->WindowState() == wsMinimized) {
                Minimize();
            } else {
                m_mainForm->Show();
            }
        });
    }
    while (!m_terminated) {
        HandleMessage();
    }
}

bool TApplication::RunPosted() {
    std::size_t waiting = 0;
    {
        std::lock_guard lock(m_postMutex);
        waiting = m_posted.size();
    }
    bool ran = false;
    for (std::size_t i = 0; i < waiting; ++i) {
        std::function<void()> message;
        {
            std::lock_guard lock(m_postMutex);
            if (m_posted.empty()) {
                break;
            }
            message = std::move(m_posted.front());
            m_posted.pop_front();
        }
        Guard(message);
        ran = true;
    }
    return ran;
}

bool TApplication::RunDueTimers() {
    const std::int64_t now = m_clock->TickMs();
    std::vector<TTimer*> due;
    for (TTimer* timer : m_timers) {
        if (timer->Armed() && timer->Due() <= now) {
            due.push_back(timer);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const TTimer* a, const TTimer* b) { return a->Due() < b->Due(); });
    bool fired = false;
    for (TTimer* timer : due) {
        // An earlier handler may have freed or stopped this timer.
        const bool registered =
            std::find(m_timers.begin(), m_timers.end(), timer) != m_timers.end();
        if (registered && timer->Armed() && timer->Due() <= now) {
            timer->Fire();
            fired = true;
        }
    }
    return fired;
}

void TApplication::ProcessMessages() {
    m_pump->ProcessEvents();
    RunPosted();
    RunDueTimers();
}

void TApplication::HandleMessage() {
    bool ran = m_pump->ProcessEvents();
    ran = RunPosted() || ran;
    ran = RunDueTimers() || ran;
    if (!ran && !m_terminated) {
        IdleUntil(std::nullopt);
    }
}

void TApplication::RunUntil(const std::function<bool()>& done) {
    while (!done() && !m_terminated) {
        HandleMessage();
    }
}

void TApplication::IdleUntil(std::optional<std::int64_t> deadline) {
    if (const auto timerDue = NextTimerDue()) {
        deadline = deadline ? std::min(*deadline, *timerDue) : *timerDue;
    }
    {
        std::lock_guard lock(m_postMutex);
        if (!m_posted.empty()) {
            return;
        }
    }
    if (deadline && *deadline <= m_clock->TickMs()) {
        return;
    }
    m_clock->Idle(*m_pump, deadline);
}

void TApplication::Terminate() {
    m_terminated = true;
    m_pump->Wake();
}

void TApplication::Minimize() {
    m_minimized = true;
    if (m_peerFactory != nullptr) {
        m_peerFactory->ApplicationStateChanged();
    }
}

void TApplication::Restore() {
    m_minimized = false;
    if (m_peerFactory != nullptr) {
        m_peerFactory->ApplicationStateChanged();
    }
}

void TApplication::Post(std::function<void()> message) {
    {
        std::lock_guard lock(m_postMutex);
        m_posted.push_back(std::move(message));
    }
    m_pump->Wake();
}

std::shared_ptr<toolkit::PostBox> TApplication::SharedPostBox() {
    if (!m_postBox) {
        m_postBox = std::make_shared<toolkit::PostBox>();
        m_postBox->m_application = this;
    }
    return m_postBox;
}

bool toolkit::PostBox::Post(std::function<void()> message) {
    std::lock_guard lock(m_mutex);
    if (m_application == nullptr) {
        return false;
    }
    m_application->Post(std::move(message));
    return true;
}

void TApplication::HandleException(std::exception_ptr error) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown exception";
    }
    ShowException(message);
}

void TApplication::ShowException(const std::string& message) {
    toolkit::BoxRequest request;
    request.kind = toolkit::BoxKind::ErrorBox;
    request.text = message;
    // The framework's rule: a full stop unless the text ends in a character that sorts at or
    // before it (".", "!", ")", a blank ...).
    if (!request.text.empty() && static_cast<unsigned char>(request.text.back()) > '.') {
        request.text += '.';
    }
    request.caption = m_title;
    request.icon = toolkit::BoxIcon::Stop;
    request.buttons = toolkit::BoxButtons::Ok;
    const toolkit::ModalScope box(m_commands);
    m_prompter->ShowBox(request);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    return ::MessageBox(m_screen.ActiveForm(), text, caption, flags);
}

void TApplication::SetClock(toolkit::Clock* clock) {
    m_clock = clock != nullptr ? clock : m_systemClock.get();
}

void TApplication::SetPump(toolkit::EventPump* pump) {
    m_pump = pump != nullptr ? pump : m_headlessPump.get();
}

void TApplication::SetPrompter(toolkit::Prompter* prompter) {
    m_prompter = prompter != nullptr ? prompter : m_headlessPrompter.get();
}

void TApplication::SetClipboardBackend(toolkit::ClipboardBackend* backend) {
    m_clipboard = backend != nullptr ? backend : m_memoryClipboard.get();
}

void TApplication::ExitProcess(int code) {
    if (m_exitHook) {
        m_exitHook(code);
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

void TApplication::AddTimer(TTimer* timer) {
    m_timers.push_back(timer);
}

void TApplication::RemoveTimer(TTimer* timer) {
    m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), timer), m_timers.end());
}

std::optional<std::int64_t> TApplication::NextTimerDue() const {
    std::optional<std::int64_t> next;
    for (const TTimer* timer : m_timers) {
        if (timer->Armed() && (!next || timer->Due() < *next)) {
            next = timer->Due();
        }
    }
    return next;
}

void ExitProcess(int code) {
    Application->ExitProcess(code);
}

namespace toolkit {

ApplicationScope::ApplicationScope()
    : m_application(std::make_unique<TApplication>()), m_previous(Application) {
    Application = m_application.get();
}

ApplicationScope::~ApplicationScope() {
    m_application.reset();
    Application = m_previous;
}

} // namespace toolkit
