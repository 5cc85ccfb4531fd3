#pragma once

// Drag and drop from other programs, in the desktop's terms: a drag offers its data in
// clipboard formats (TDragData, the data object), and a control registered with
// RegisterDragDrop hands the drag to its DropTarget on the window thread: DragEnter when the
// drag comes over it, DragOver while it moves there, DragLeave when it goes, Drop when it is
// dropped. A DragEnter that does not answer S_OK refuses the drag: the control hears nothing
// more of it. Effects are DROPEFFECT_* bits; the key state holds MK_* bits.
//
// The screen's peer builds the data object from what the desktop's drag carries and calls the
// target; tests build one by hand.

#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TWinControl;

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);

// The standard clipboard formats; RegisterClipboardFormat numbers the others.
inline constexpr int CF_TEXT = 1;
inline constexpr int CF_BITMAP = 2;
inline constexpr int CF_DIB = 8;
inline constexpr int CF_PALETTE = 9;
inline constexpr int CF_UNICODETEXT = 13;
inline constexpr int CF_HDROP = 15;

inline constexpr int DVASPECT_CONTENT = 1;
inline constexpr int TYMED_HGLOBAL = 1;
inline constexpr int TYMED_GDI = 16;

inline constexpr int DROPEFFECT_NONE = 0;
inline constexpr int DROPEFFECT_COPY = 1;
inline constexpr int DROPEFFECT_MOVE = 2;
inline constexpr int DROPEFFECT_LINK = 4;

inline constexpr int MK_LBUTTON = 0x01;
inline constexpr int MK_RBUTTON = 0x02;
inline constexpr int MK_SHIFT = 0x04;
inline constexpr int MK_CONTROL = 0x08;
inline constexpr int MK_MBUTTON = 0x10;
inline constexpr int MK_ALT = 0x20;

// The number of a clipboard format known by name: the same number for the same name for the
// whole run.
int RegisterClipboardFormat(std::string_view name);
// The formats of a web address ("UniformResourceLocator") and of HTML text ("HTML Format").
int UrlClipboardFormat();
int HtmlClipboardFormat();

// One format of a data object, with where its data lies.
struct TFormatEtc {
    int cfFormat = CF_TEXT;
    bool targetDevice = false;
    int dwAspect = DVASPECT_CONTENT;
    int lindex = -1;
    int tymed = TYMED_HGLOBAL;
    friend bool operator==(const TFormatEtc&, const TFormatEtc&) = default;
};

namespace toolkit {

// What one drag offers. Text formats hold their bytes (CF_TEXT and the URL format program
// text, the HTML format what the source gave); CF_HDROP holds file paths; CF_DIB and CF_BITMAP
// a bitmap. The data of a format is made when it is asked for.
class TDragData {
public:
    using Content = std::variant<std::string, std::vector<std::string>, TBitmap>;
    // Null when the source cannot give the data after all.
    using Source = std::function<std::optional<Content>()>;

    void Offer(const TFormatEtc& format, Source source);

    // The formats in the order the source lists them.
    std::vector<TFormatEtc> Formats() const;
    // S_OK when a format of that number, aspect and index is offered on one of the media
    // asked for; DV_E_FORMATETC otherwise.
    HRESULT QueryGetData(const TFormatEtc& format) const;
    // The data: S_OK, DV_E_FORMATETC for a format not offered, E_FAIL when the source fails.
    HRESULT GetData(const TFormatEtc& format, Content& content) const;

private:
    struct Entry {
        TFormatEtc format;
        Source source;
    };
    const Entry* Find(const TFormatEtc& format) const;

    std::vector<Entry> m_entries;
};

class DropTarget {
public:
    virtual ~DropTarget() = default;

    virtual HRESULT DragEnter(const TDragData& data, int keyState, TPoint point, int& effect) = 0;
    virtual HRESULT DragOver(int keyState, TPoint point, int& effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(const TDragData& data, int keyState, TPoint point, int& effect) = 0;
    // The control the target is registered on is being freed (its registration goes with it).
    virtual void ControlFreed(const TWinControl& /*control*/) {}
};

} // namespace toolkit

// The control takes drops from other programs through the target, which it keeps until it is
// revoked or the control is freed. A control has one target at a time.
HRESULT RegisterDragDrop(TWinControl& control, std::shared_ptr<toolkit::DropTarget> target);
HRESULT RevokeDragDrop(TWinControl& control);
