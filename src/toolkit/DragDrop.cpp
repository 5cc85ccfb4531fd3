#include "toolkit/DragDrop.h"

#include "toolkit/Control.h"

#include <map>

int RegisterClipboardFormat(std::string_view name) {
    // Registered formats take numbers from 0xC000 on, as on the desktop.
    static std::map<std::string, int, std::less<>> numbers;
    if (auto found = numbers.find(name); found != numbers.end()) {
        return found->second;
    }
    const int number = 0xC000 + static_cast<int>(numbers.size());
    numbers.emplace(std::string(name), number);
    return number;
}

int UrlClipboardFormat() {
    static const int format = RegisterClipboardFormat("UniformResourceLocator");
    return format;
}

int HtmlClipboardFormat() {
    static const int format = RegisterClipboardFormat("HTML Format");
    return format;
}

namespace toolkit {

void TDragData::Offer(const TFormatEtc& format, Source source) {
    m_entries.push_back({format, std::move(source)});
}

std::vector<TFormatEtc> TDragData::Formats() const {
    std::vector<TFormatEtc> formats;
    formats.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        formats.push_back(entry.format);
    }
    return formats;
}

const TDragData::Entry* TDragData::Find(const TFormatEtc& format) const {
    for (const Entry& entry : m_entries) {
        const TFormatEtc& offered = entry.format;
        if (offered.cfFormat == format.cfFormat && offered.dwAspect == format.dwAspect &&
            offered.lindex == format.lindex && (offered.tymed & format.tymed) != 0) {
            return &entry;
        }
    }
    return nullptr;
}

HRESULT TDragData::QueryGetData(const TFormatEtc& format) const {
    return Find(format) != nullptr ? S_OK : DV_E_FORMATETC;
}

HRESULT TDragData::GetData(const TFormatEtc& format, Content& content) const {
    const Entry* entry = Find(format);
    if (entry == nullptr) {
        return DV_E_FORMATETC;
    }
    std::optional<Content> data = entry->source ? entry->source() : std::nullopt;
    if (!data) {
        return E_FAIL;
    }
    content = std::move(*data);
    return S_OK;
}

} // namespace toolkit

HRESULT RegisterDragDrop(TWinControl& control, std::shared_ptr<toolkit::DropTarget> target) {
    if (target == nullptr) {
        return E_FAIL;
    }
    if (control.DropTarget() != nullptr) {
        return DRAGDROP_E_ALREADYREGISTERED;
    }
    control.SetDropTarget(std::move(target));
    return S_OK;
}

HRESULT RevokeDragDrop(TWinControl& control) {
    if (control.DropTarget() == nullptr) {
        return DRAGDROP_E_NOTREGISTERED;
    }
    control.SetDropTarget(nullptr);
    return S_OK;
}
