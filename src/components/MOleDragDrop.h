#pragma once

// TMOleDragDrop: makes one window control take drags from other programs and turns what is
// dropped into plain events: text, a list of files, a URL, HTML text or a bitmap. The drop
// target object, TMOleDropTarget, is registered on the control and calls back into the
// component; it is the Sender of every event.

#include "toolkit/Component.h"
#include "toolkit/DragDrop.h"
#include "toolkit/Events.h"
#include "toolkit/Graphics.h"
#include "toolkit/Strings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TWinControl;
class TMOleDragDrop;

using TOleDragEnterEvent =
    std::function<void(TObject* Sender, const toolkit::TDragData* aDataObj, int grfKeyState,
                       TPoint& pt, int& dwEffect, TFormatEtc& feFormat)>;
using TOleDragOverEvent =
    std::function<void(TObject* Sender, int grfKeyState, TPoint& pt, int& dwEffect)>;
using TOleDragDropEvent = TOleDragEnterEvent;
using TOleTextDropEvent = std::function<void(TObject* Sender, const std::string& aText)>;
using TOleFileDropEvent = std::function<void(TObject* Sender, TStrings* aFiles)>;
using TOleBitmapDropEvent = std::function<void(TObject* Sender, TBitmap* aBitmap)>;

// The desktop's side of the component. Shared between the component and the controls it is
// registered on; it outlives the component when a control it was left registered on remains,
// and then refuses every drag.
class TMOleDropTarget final : public TObject, public toolkit::DropTarget {
public:
    explicit TMOleDropTarget(TMOleDragDrop* owner);
    ~TMOleDropTarget() override;

    HRESULT DragEnter(const toolkit::TDragData& data, int keyState, TPoint point,
                      int& effect) override;
    HRESULT DragOver(int keyState, TPoint point, int& effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(const toolkit::TDragData& data, int keyState, TPoint point, int& effect) override;
    void ControlFreed(const TWinControl& control) override;

    // The component is going: the target answers no more drags.
    void Detach() { m_owner = nullptr; }
    // The format that OnDragEnter and OnDragDrop see, kept between calls.
    const TFormatEtc& Format() const { return m_format; }

private:
    // Runs a handler of the component, a copy of it, as the handler may free the component.
    template <class Event, class... Args> void Raise(Event TMOleDragDrop::*event, Args&&... args);
    // The first format of the drag that an assigned event takes, or null.
    std::optional<TFormatEtc> AcceptedFormat(const toolkit::TDragData& data) const;
    std::string ReadText(const toolkit::TDragData& data, const TFormatEtc& format);
    void DropFiles(const toolkit::TDragData& data, const TFormatEtc& format);
    void DropBitmap(const toolkit::TDragData& data, const TFormatEtc& format);

    TMOleDragDrop* m_owner;
    HRESULT m_result = E_FAIL;
    TFormatEtc m_format;
};

class TMOleDragDrop : public TComponent {
public:
    explicit TMOleDragDrop(TComponent* owner);
    ~TMOleDragDrop() override;

    TWinControl* DropControl() const { return m_dropControl; }
    void SetDropControl(TWinControl* control);
    bool EnabledTarget() const { return m_enabledTarget; }
    void SetEnabledTarget(bool enabled) { m_enabledTarget = enabled; }

    TOleDragEnterEvent OnDragEnter;
    TOleDragOverEvent OnDragOver;
    TNotifyEvent OnDragLeave;
    TOleDragDropEvent OnDragDrop;
    TOleTextDropEvent OnTextDrop;
    TOleFileDropEvent OnFileDrop;
    TOleTextDropEvent OnURLDrop;
    TOleTextDropEvent OnHTMLDrop;
    TOleBitmapDropEvent OnBitmapDrop;

protected:
    // Read from a form: the control set while loading is registered now.
    void Loaded() override;

private:
    friend class TMOleDropTarget;
    // The control in DropControl is being freed.
    void ControlFreed(const TWinControl& control);

    std::shared_ptr<TMOleDropTarget> m_dropTarget;
    TWinControl* m_dropControl = nullptr;
    bool m_enabledTarget = true;
};
