#include "toolkit/qt/QtEventPump.h"

#include "toolkit/Application.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace toolkit::qt {

QtEventPump::QtEventPump(PeerHost& host)
    : m_host(host), m_dispatcher(QThread::currentThread()->eventDispatcher()) {
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_deadline, &QTimer::timeout, [this] { m_timedOut = true; });
}

QtEventPump::~QtEventPump() {
    ShowBusyCursor(false);
}

void QtEventPump::ShowBusyCursor(bool busy) {
    if (busy == m_busyCursor) {
        return;
    }
    m_busyCursor = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

bool QtEventPump::ProcessEvents() {
    m_host.FlushBuried();
    ShowBusyCursor(Application->Commands().Busy());
    return m_dispatcher->processEvents(QEventLoop::AllEvents);
}

bool QtEventPump::Wait(std::optional<std::chrono::milliseconds> timeout) {
    if (m_woken.exchange(false)) {
        return true;
    }
    ShowBusyCursor(Application->Commands().Busy());
    if (timeout && timeout->count() <= 0) {
        return m_dispatcher->processEvents(QEventLoop::AllEvents);
    }
    m_timedOut = false;
    if (timeout) {
        m_deadline.start(static_cast<int>(std::min<std::int64_t>(timeout->count(), INT32_MAX)));
    }
    m_dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const bool timedOut = m_timedOut;
    m_deadline.stop();
    if (m_woken.exchange(false)) {
        return true;
    }
    return !timedOut;
}

void QtEventPump::Wake() {
    m_woken = true;
    m_dispatcher->wakeUp();
}

} // namespace toolkit::qt
