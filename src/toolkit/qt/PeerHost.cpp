#include "toolkit/qt/PeerHost.h"

#include <QWidget>

namespace toolkit::qt {

PeerHost::~PeerHost() {
    m_depth = 0;
    FlushBuried();
}

void PeerHost::Bury(QObject* object) {
    if (object == nullptr) {
        return;
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->hide();
    }
    m_buried.emplace_back(object);
}

void PeerHost::FlushBuried() {
    if (m_depth > 0) {
        return;
    }
    // Deleting a parent deletes its buried children too: the QPointers then read null.
    std::vector<QPointer<QObject>> buried;
    buried.swap(m_buried);
    for (QPointer<QObject>& object : buried) {
        delete object.data();
    }
}

} // namespace toolkit::qt
