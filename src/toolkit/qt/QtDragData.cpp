#include "toolkit/qt/QtDragData.h"

#include "toolkit/qt/QtText.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <set>

namespace toolkit::qt {

namespace {

using Content = toolkit::TDragData::Content;

TFormatEtc FormatOf(int format, int tymed = TYMED_HGLOBAL) {
    TFormatEtc result;
    result.cfFormat = format;
    result.tymed = tymed;
    return result;
}

QStringList LocalFiles(const QMimeData& mime) {
    QStringList files;
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) {
            files.append(url.toLocalFile());
        }
    }
    return files;
}

} // namespace

toolkit::TDragData DragDataOf(const QMimeData& mime) {
    toolkit::TDragData data;
    std::set<int> offered;
    const auto offer = [&](const TFormatEtc& format, toolkit::TDragData::Source source) {
        if (offered.insert(format.cfFormat).second) {
            data.Offer(format, std::move(source));
        }
    };
    const QStringList files = LocalFiles(mime);
    const QMimeData* source = &mime;
    const auto text = [source, files]() -> std::optional<Content> {
        return FromQString(files.isEmpty() ? source->text() : files.front());
    };
    for (const QString& type : mime.formats()) {
        if (type == QStringLiteral("text/uri-list")) {
            if (!files.isEmpty()) {
                offer(FormatOf(CF_HDROP), [files]() -> std::optional<Content> {
                    std::vector<std::string> paths;
                    for (const QString& file : files) {
                        paths.push_back(FromQString(file));
                    }
                    return paths;
                });
                offer(FormatOf(CF_TEXT), text);
            } else if (!mime.urls().isEmpty()) {
                offer(FormatOf(UrlClipboardFormat()), [source]() -> std::optional<Content> {
                    return FromQString(source->urls().front().toString());
                });
            }
        } else if (type.startsWith(QStringLiteral("text/plain"))) {
            offer(FormatOf(CF_TEXT), text);
            offer(FormatOf(CF_UNICODETEXT), [source]() -> std::optional<Content> {
                const QString unicode = source->text();
                return std::string(reinterpret_cast<const char*>(unicode.utf16()),
                                   static_cast<std::size_t>(unicode.size()) * 2);
            });
        } else if (type == QStringLiteral("text/html")) {
            offer(FormatOf(HtmlClipboardFormat()),
                  [source]() -> std::optional<Content> { return source->html().toStdString(); });
        } else if (type.startsWith(QStringLiteral("image/")) ||
                   type == QStringLiteral("application/x-qt-image")) {
            const auto bitmap = [source]() -> std::optional<Content> {
                const QImage image = qvariant_cast<QImage>(source->imageData());
                if (image.isNull()) {
                    return std::nullopt;
                }
                return FromQImage(image);
            };
            offer(FormatOf(CF_DIB), bitmap);
            offer(FormatOf(CF_BITMAP, TYMED_GDI), bitmap);
        }
    }
    return data;
}

int EffectsOf(Qt::DropActions actions) {
    int effects = DROPEFFECT_NONE;
    effects |= actions.testFlag(Qt::CopyAction) ? DROPEFFECT_COPY : 0;
    effects |= actions.testFlag(Qt::MoveAction) ? DROPEFFECT_MOVE : 0;
    effects |= actions.testFlag(Qt::LinkAction) ? DROPEFFECT_LINK : 0;
    return effects;
}

int KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int state = 0;
    state |= buttons.testFlag(Qt::LeftButton) ? MK_LBUTTON : 0;
    state |= buttons.testFlag(Qt::RightButton) ? MK_RBUTTON : 0;
    state |= buttons.testFlag(Qt::MiddleButton) ? MK_MBUTTON : 0;
    state |= modifiers.testFlag(Qt::ShiftModifier) ? MK_SHIFT : 0;
    state |= modifiers.testFlag(Qt::ControlModifier) ? MK_CONTROL : 0;
    state |= modifiers.testFlag(Qt::AltModifier) ? MK_ALT : 0;
    return state;
}

} // namespace toolkit::qt
