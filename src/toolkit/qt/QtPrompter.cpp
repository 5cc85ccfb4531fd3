#include "toolkit/qt/QtPrompter.h"

#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Form.h"
#include "toolkit/qt/KeyboardReturn.h"
#include "toolkit/qt/QtText.h"
#include "toolkit/qt/WidgetPeer.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace toolkit::qt {

namespace {

// The window of the owning control, when it can hold a dialog (a disabled window would
// disable the dialog with it). A window not shown yet holds it too: a box raised while its
// window is being created must stay above that window once it shows, so the window gets its
// peers and its place on the screen now, hidden, and the box becomes its transient.
QWidget* OwnerWindow(const TWinControl* owner) {
    if (owner == nullptr) {
        return nullptr;
    }
    if (TForm* form = owner->ParentForm();
        form != nullptr && form->Peer() == nullptr && Application->PeerFactory() != nullptr) {
        form->AttachPeers(*Application->PeerFactory());
    }
    const WidgetPeer* peer = WidgetPeer::Of(owner);
    if (peer == nullptr || peer->Widget() == nullptr) {
        return nullptr;
    }
    QWidget* window = peer->Widget()->window();
    if (!window->isEnabled()) {
        return nullptr;
    }
    window->winId();
    return window;
}

// Shows a dialog and runs the toolkit's loop until it closes; false when it went away with
// its owner meanwhile. Then the window of `boxOwner` has the keyboard again.
bool RunDialog(const QPointer<QDialog>& dialog, const TWinControl* boxOwner) {
    TForm* const returnTo = KeyboardOwner(boxOwner);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Qt centres a dialog on its owner, which says nothing while the owner is not shown yet.
    if (const QWidget* owner = dialog->parentWidget(); owner != nullptr && !owner->isVisible()) {
        if (const QScreen* screen = owner->screen()) {
            dialog->adjustSize();
            QRect frame = dialog->rect();
            frame.moveCenter(screen->availableGeometry().center());
            dialog->move(frame.topLeft());
        }
    }
    dialog->show();
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        dialog->raise();
        dialog->activateWindow();
    }
    Application->RunUntil([&] { return dialog == nullptr || !dialog->isVisible(); });
    ReturnKeyboardTo(returnTo);
    return dialog != nullptr;
}

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Stop:
        return QMessageBox::Critical;
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::Exclamation:
        return QMessageBox::Warning;
    case BoxIcon::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ToQtButtons(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case BoxButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case BoxButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// What a box closed without a button press answers.
int AnswerWithoutButton(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::Ok:
        return IDOK;
    case BoxButtons::YesNo:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace

int QtPrompter::ShowBox(const BoxRequest& request) {
    QPointer<QMessageBox> box =
        new QMessageBox(ToQtIcon(request.icon), ToQString(request.caption), ToQString(request.text),
                        ToQtButtons(request.buttons), OwnerWindow(request.owner));
    box->setTextFormat(Qt::PlainText);
    if (request.buttons == BoxButtons::YesNo) {
        box->setEscapeButton(QMessageBox::No);
    }
    if (!RunDialog(box.data(), request.owner)) {
        return AnswerWithoutButton(request.buttons);
    }
    const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
    delete box.data();
    switch (pressed) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return AnswerWithoutButton(request.buttons);
    }
}

QStringList ToQtNameFilters(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return filters;
}

std::optional<std::string> QtPrompter::ExecuteFileDialog(const FileDialogRequest& request) {
    QPointer<QFileDialog> dialog = new QFileDialog(OwnerWindow(request.owner));
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(!request.save && (request.options & ofFileMustExist) != 0
                            ? QFileDialog::ExistingFile
                            : QFileDialog::AnyFile);
    if (request.save && (request.options & ofOverwritePrompt) == 0) {
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!request.title.empty()) {
        dialog->setWindowTitle(ToQString(request.title));
    }
    const QStringList filters = ToQtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
        dialog->selectNameFilter(filters[index - 1]);
    }
    if (!request.initialDir.empty()) {
        dialog->setDirectory(ToQString(request.initialDir));
    }
    if (!request.defaultExt.empty()) {
        dialog->setDefaultSuffix(ToQString(request.defaultExt));
    }
    if (!request.fileName.empty()) {
        dialog->selectFile(ToQString(request.fileName));
    }
    if (!RunDialog(dialog.data(), request.owner)) {
        return std::nullopt;
    }
    std::optional<std::string> chosen;
    if (dialog->result() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        chosen = FromQString(dialog->selectedFiles().constFirst());
    }
    delete dialog.data();
    return chosen;
}

void QtPrompter::ModalFormShown(TForm&) {
}

} // namespace toolkit::qt
