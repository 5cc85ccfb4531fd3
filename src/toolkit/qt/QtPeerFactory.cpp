#include "toolkit/qt/QtPeerFactory.h"

#include "toolkit/Application.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/qt/Peers.h"
#include "toolkit/qt/QtText.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMenu>

namespace toolkit::qt {

namespace {

std::unique_ptr<WidgetPeer> MakePeer(PeerHost& host, TControl& control) {
    // Subclasses before their bases: a bit button is a button, a memo an edit of sorts.
    if (auto* form = dynamic_cast<TForm*>(&control)) {
        return MakeFormPeer(host, *form);
    }
    if (auto* label = dynamic_cast<TLabel*>(&control)) {
        return MakeLabelPeer(host, *label);
    }
    if (auto* button = dynamic_cast<TButton*>(&control)) {
        return MakeButtonPeer(host, *button);
    }
    if (auto* speedButton = dynamic_cast<TSpeedButton*>(&control)) {
        return MakeSpeedButtonPeer(host, *speedButton);
    }
    if (auto* memo = dynamic_cast<TMemo*>(&control)) {
        return MakeMemoPeer(host, *memo);
    }
    if (auto* edit = dynamic_cast<TEdit*>(&control)) {
        return MakeEditPeer(host, *edit);
    }
    if (auto* comboBox = dynamic_cast<TComboBox*>(&control)) {
        return MakeComboBoxPeer(host, *comboBox);
    }
    if (auto* checkBox = dynamic_cast<TCheckBox*>(&control)) {
        return MakeCheckBoxPeer(host, *checkBox);
    }
    if (auto* panel = dynamic_cast<TPanel*>(&control)) {
        return MakePanelPeer(host, *panel);
    }
    if (auto* groupBox = dynamic_cast<TGroupBox*>(&control)) {
        return MakeGroupBoxPeer(host, *groupBox);
    }
    if (auto* bevel = dynamic_cast<TBevel*>(&control)) {
        return MakeBevelPeer(host, *bevel);
    }
    if (auto* image = dynamic_cast<TImage*>(&control)) {
        return MakeImagePeer(host, *image);
    }
    if (auto* listView = dynamic_cast<TListView*>(&control)) {
        return MakeListViewPeer(host, *listView);
    }
    if (auto* listBox = dynamic_cast<TCheckListBox*>(&control)) {
        return MakeCheckListBoxPeer(host, *listBox);
    }
    if (auto* picker = dynamic_cast<TDateTimePicker*>(&control)) {
        return MakeDateTimePickerPeer(host, *picker);
    }
    if (auto* statusBar = dynamic_cast<TStatusBar*>(&control)) {
        return MakeStatusBarPeer(host, *statusBar);
    }
    return MakeGenericPeer(host, control);
}

// Fills a Qt menu with the visible items of a menu item, remembering the item chosen.
void FillMenu(QMenu& target, const TMenuItem& source, TMenuItem*& chosen) {
    for (int i = 0; i < source.Count(); ++i) {
        TMenuItem* item = source.Items(i);
        if (!item->Visible()) {
            continue;
        }
        if (item->IsLine()) {
            target.addSeparator();
            continue;
        }
        const QString caption = ToQString(item->Caption());
        if (item->Count() > 0) {
            QMenu* submenu = target.addMenu(ToQIcon(*item->Bitmap()), caption);
            submenu->setEnabled(item->Enabled());
            FillMenu(*submenu, *item, chosen);
            continue;
        }
        QAction* action = target.addAction(caption);
        action->setEnabled(item->Enabled());
        action->setCheckable(item->Checked());
        action->setChecked(item->Checked());
        action->setIcon(ToQIcon(*item->Bitmap()));
        QObject::connect(action, &QAction::triggered, [&chosen, item] { chosen = item; });
    }
}

bool Contains(const TMenuItem& root, const TMenuItem* wanted) {
    for (int i = 0; i < root.Count(); ++i) {
        if (root.Items(i) == wanted || Contains(*root.Items(i), wanted)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<ControlPeer> QtPeerFactory::CreatePeer(TControl& control) {
    std::unique_ptr<WidgetPeer> peer = MakePeer(m_host, control);
    peer->Attach();
    return peer;
}

void QtPeerFactory::Popup(TPopupMenu& menu, int x, int y) {
    TMenuItem* chosen = nullptr;
    auto qmenu = std::make_unique<QMenu>();
    FillMenu(*qmenu, *menu.Items(), chosen);
    if (qmenu->isEmpty()) {
        return;
    }
    QPointer<QMenu> open = qmenu.get();
    qmenu->popup(QPoint(x, y));
    Application->RunUntil([&] { return open == nullptr || !open->isVisible(); });
    qmenu.reset();
    // The items may have changed while the menu was open: click only one that is still there.
    if (chosen != nullptr && Contains(*menu.Items(), chosen)) {
        chosen->UserClick();
    }
}

TSize QtPeerFactory::MeasureText(const TFont& font, const std::string& text) const {
    const QFontMetrics metrics(ToQFont(font));
    const QString qtext = ToQString(text);
    return {metrics.horizontalAdvance(qtext), metrics.height()};
}

void QtPeerFactory::ApplicationStateChanged() {
    for (TForm* form : Application->Screen()->FormList()) {
        if (WidgetPeer* peer = WidgetPeer::Of(form)) {
            peer->ApplicationStateChanged();
        }
    }
}

std::optional<TPoint> QtPeerFactory::CursorPos() const {
    const QPoint position = QCursor::pos();
    return TPoint{position.x(), position.y()};
}

void QtPeerFactory::SetCursorPos(TPoint point) {
    QCursor::setPos(point.X, point.Y);
}

} // namespace toolkit::qt
