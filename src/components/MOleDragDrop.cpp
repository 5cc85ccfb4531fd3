#include "components/MOleDragDrop.h"

#include "toolkit/Application.h"
#include "toolkit/Control.h"

namespace {

using toolkit::TDragData;

bool IsText(int format) {
    return format == CF_TEXT || format == CF_UNICODETEXT;
}

bool IsBitmap(int format) {
    return format == CF_BITMAP || format == CF_DIB;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TMOleDropTarget

template <class Event, class... Args>
void TMOleDropTarget::Raise(Event TMOleDragDrop::*event, Args&&... args) {
    if (m_owner == nullptr) {
        return;
    }
    const Event handler = m_owner->*event;
    toolkit::FireGuarded(handler, static_cast<TObject*>(this), std::forward<Args>(args)...);
}

TMOleDropTarget::TMOleDropTarget(TMOleDragDrop* owner) : m_owner(owner) {
}

TMOleDropTarget::~TMOleDropTarget() = default;

std::optional<TFormatEtc> TMOleDropTarget::AcceptedFormat(const TDragData& data) const {
    const TMOleDragDrop& owner = *m_owner;
    for (const TFormatEtc& entry : data.Formats()) {
        const bool plain = !entry.targetDevice && entry.dwAspect == DVASPECT_CONTENT &&
                           entry.lindex == -1 &&
                           (entry.tymed == TYMED_HGLOBAL || entry.tymed == TYMED_GDI);
        if (!plain) {
            continue;
        }
        const int format = entry.cfFormat;
        const bool handled = (IsText(format) && owner.OnTextDrop) ||
                             (format == CF_HDROP && owner.OnFileDrop) ||
                             (format == UrlClipboardFormat() && owner.OnURLDrop) ||
                             (format == HtmlClipboardFormat() && owner.OnHTMLDrop) ||
                             (IsBitmap(format) && owner.OnBitmapDrop);
        if (handled) {
            return entry;
        }
    }
    return std::nullopt;
}

HRESULT TMOleDropTarget::DragEnter(const TDragData& data, int keyState, TPoint point, int& effect) {
    m_result = E_FAIL;
    if (m_owner == nullptr || !m_owner->EnabledTarget()) {
        return m_result;
    }
    effect = DROPEFFECT_NONE;
    if (m_owner->OnDragEnter) {
        Raise(&TMOleDragDrop::OnDragEnter, &data, keyState, point, effect, m_format);
        // The handler decides: the drag is taken when it left an effect. (A failure answer
        // here would refuse every drag, whatever the handler chose.)
        m_result = effect != DROPEFFECT_NONE ? S_OK : E_FAIL;
        return m_result;
    }
    if (const std::optional<TFormatEtc> format = AcceptedFormat(data)) {
        m_result = data.QueryGetData(*format);
        if (m_result == S_OK) {
            effect = DROPEFFECT_COPY;
        }
    }
    return m_result;
}

HRESULT TMOleDropTarget::DragOver(int keyState, TPoint point, int& effect) {
    m_result = S_OK;
    if (m_owner != nullptr) {
        Raise(&TMOleDragDrop::OnDragOver, keyState, point, effect);
    }
    return S_OK;
}

HRESULT TMOleDropTarget::DragLeave() {
    if (m_owner != nullptr) {
        Raise(&TMOleDragDrop::OnDragLeave);
    }
    return S_OK;
}

HRESULT TMOleDropTarget::Drop(const TDragData& data, int keyState, TPoint point, int& effect) {
    m_result = E_FAIL;
    if (m_owner == nullptr) {
        return m_result;
    }
    if (m_owner->OnDragDrop) {
        Raise(&TMOleDragDrop::OnDragDrop, &data, keyState, point, effect, m_format);
        return E_FAIL;
    }
    // One drop may raise several events (text, URL and HTML from one drag), in the order the
    // source lists its formats. A handler may free the component: nothing more is raised then.
    for (const TFormatEtc& entry : data.Formats()) {
        if (m_owner == nullptr) {
            break;
        }
        const TMOleDragDrop& owner = *m_owner;
        const int format = entry.cfFormat;
        if (format == CF_TEXT && owner.OnTextDrop) {
            const std::string text = ReadText(data, entry);
            Raise(&TMOleDragDrop::OnTextDrop, text);
        } else if (format == UrlClipboardFormat() && owner.OnURLDrop) {
            const std::string text = ReadText(data, entry);
            Raise(&TMOleDragDrop::OnURLDrop, text);
        } else if (format == HtmlClipboardFormat() && owner.OnHTMLDrop) {
            const std::string text = ReadText(data, entry);
            Raise(&TMOleDragDrop::OnHTMLDrop, text);
        } else if (format == CF_HDROP && owner.OnFileDrop) {
            DropFiles(data, entry);
        } else if (IsBitmap(format) && owner.OnBitmapDrop) {
            DropBitmap(data, entry);
        }
    }
    return m_result;
}

std::string TMOleDropTarget::ReadText(const TDragData& data, const TFormatEtc& format) {
    TDragData::Content content;
    m_result = data.GetData(format, content);
    const auto* text = std::get_if<std::string>(&content);
    if (m_result != S_OK || text == nullptr) {
        return {};
    }
    // Text ends at its first zero byte.
    return text->substr(0, text->find('\0'));
}

void TMOleDropTarget::DropFiles(const TDragData& data, const TFormatEtc& format) {
    TDragData::Content content;
    m_result = data.GetData(format, content);
    TStrings files;
    if (const auto* paths = std::get_if<std::vector<std::string>>(&content);
        m_result == S_OK && paths != nullptr) {
        for (const std::string& path : *paths) {
            if (!path.empty()) {
                files.Add(path);
            }
        }
    }
    if (files.Count() > 0) {
        Raise(&TMOleDragDrop::OnFileDrop, &files);
    }
}

void TMOleDropTarget::DropBitmap(const TDragData& data, const TFormatEtc& format) {
    TDragData::Content content;
    m_result = data.GetData(format, content);
    TBitmap bitmap;
    if (auto* dropped = std::get_if<TBitmap>(&content); m_result == S_OK && dropped != nullptr) {
        bitmap = std::move(*dropped);
    }
    Raise(&TMOleDragDrop::OnBitmapDrop, &bitmap);
}

void TMOleDropTarget::ControlFreed(const TWinControl& control) {
    if (m_owner != nullptr) {
        m_owner->ControlFreed(control);
    }
}

// ---------------------------------------------------------------------------------------------
// TMOleDragDrop

TMOleDragDrop::TMOleDragDrop(TComponent* owner)
    : TComponent(owner), m_dropTarget(std::make_shared<TMOleDropTarget>(this)) {
}

TMOleDragDrop::~TMOleDragDrop() {
    SetDropControl(nullptr);
    // A control the target was left registered on keeps it; it answers nothing from now on.
    m_dropTarget->Detach();
}

void TMOleDragDrop::SetDropControl(TWinControl* control) {
    if (control == m_dropControl) {
        return;
    }
    if (control == nullptr && m_dropControl != nullptr && m_dropControl->Parent() != nullptr) {
        RevokeDragDrop(*m_dropControl);
    }
    m_dropControl = control;
    // A control replaced by another stays registered, as on the desktop.
    if (control != nullptr) {
        RegisterDragDrop(*control, m_dropTarget);
    }
}

void TMOleDragDrop::Loaded() {
    TComponent::Loaded();
    if (m_dropControl != nullptr) {
        RegisterDragDrop(*m_dropControl, m_dropTarget);
    }
}

void TMOleDragDrop::ControlFreed(const TWinControl& control) {
    if (&control == m_dropControl) {
        m_dropControl = nullptr;
    }
}
