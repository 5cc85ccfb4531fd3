#include "toolkit/qt/QtClipboard.h"

#include "toolkit/qt/QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace toolkit::qt {

void QtClipboard::SetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

std::optional<std::string> QtClipboard::Text() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return FromQString(data->text());
}

void QtClipboard::SetBitmap(const TBitmap& bitmap) {
    QGuiApplication::clipboard()->setImage(ToQImage(bitmap));
}

std::optional<TBitmap> QtClipboard::Bitmap() const {
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) {
        return std::nullopt;
    }
    return FromQImage(image);
}

void QtClipboard::Clear() {
    QGuiApplication::clipboard()->clear();
}

} // namespace toolkit::qt
