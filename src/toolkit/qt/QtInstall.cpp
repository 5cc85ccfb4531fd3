#include "toolkit/qt/QtInstall.h"

#include "toolkit/Application.h"
#include "toolkit/qt/CommandInput.h"
#include "toolkit/qt/PeerHost.h"
#include "toolkit/qt/QtClipboard.h"
#include "toolkit/qt/QtEventPump.h"
#include "toolkit/qt/QtPeerFactory.h"
#include "toolkit/qt/QtPrompter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>

namespace toolkit::qt {

struct QtInstallation::Parts {
    // Peers of forms that outlive the installation keep the host alive.
    std::shared_ptr<PeerHost> host = std::make_shared<PeerHost>();
    QtPeerFactory factory{*host};
    QtPrompter prompter;
    QtEventPump pump{*host};
    QtClipboard clipboard;
    CommandInputFilter commandInput;
};

QtInstallation::QtInstallation(TApplication& application)
    : m_application(application), m_parts(std::make_unique<Parts>()) {
    // Qt's painting splits every tall fill (a list's grid line, a header's edge) across its
    // shared pool, waking a thread per processor for a few hundred pixels each time; the
    // program's windows paint little, so those switches cost more processor time than they
    // save. One helper thread paints the same pixels.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect all = screen->geometry();
        const QRect work = screen->availableGeometry();
        application.Screen()->SetDesktop(
            all.width(), all.height(),
            TRect{work.left(), work.top(), work.left() + work.width(), work.top() + work.height()});
    }
    application.SetPeerFactory(&m_parts->factory);
    application.SetPrompter(&m_parts->prompter);
    application.SetPump(&m_parts->pump);
    application.SetClipboardBackend(&m_parts->clipboard);
}

QtInstallation::~QtInstallation() {
    m_application.SetPeerFactory(nullptr);
    m_application.SetPrompter(nullptr);
    m_application.SetPump(nullptr);
    m_application.SetClipboardBackend(nullptr);
}

std::unique_ptr<QtInstallation> InstallQtPeers(TApplication& application) {
    return std::make_unique<QtInstallation>(application);
}

} // namespace toolkit::qt
