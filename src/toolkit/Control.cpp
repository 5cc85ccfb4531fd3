#include "toolkit/Control.h"

#include "toolkit/Application.h"
#include "toolkit/DragDrop.h"
#include "toolkit/Form.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

#include <algorithm>
#include <cmath>

using toolkit::Property;

// ---------------------------------------------------------------------------------------------
// TFont

TFont::TFont(const TFont& other)
    : m_name(other.m_name), m_height(other.m_height), m_color(other.m_color),
      m_style(other.m_style) {
}

TFont& TFont::operator=(const TFont& other) {
    if (this != &other) {
        m_name = other.m_name;
        m_height = other.m_height;
        m_color = other.m_color;
        m_style = other.m_style;
        Changed();
    }
    return *this;
}

void TFont::SetName(const std::string& name) {
    m_name = name;
    Changed();
}

void TFont::SetHeight(int height) {
    m_height = height;
    Changed();
}

int TFont::Size() const {
    return static_cast<int>(std::lround(-m_height * 72.0 / 96.0));
}

void TFont::SetSize(int points) {
    SetHeight(-static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

void TFont::SetColor(TColor color) {
    m_color = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    m_style = style;
    Changed();
}

void TFont::Changed() {
    if (m_control != nullptr) {
        m_control->FontChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
    m_font.SetOwnerControl(this);
}

TControl::~TControl() {
    m_peer.reset();
    if (m_parent != nullptr) {
        m_parent->RemoveControl(this);
    }
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == m_parent) {
        return;
    }
    if (m_parent != nullptr) {
        m_parent->RemoveControl(this);
    }
    // The peers belong to the old parent's widgets.
    DetachPeers();
    if (parent == nullptr) {
        return;
    }
    parent->InsertControl(this);
    if (m_parentFont) {
        TakeParentFont();
    }
    toolkit::PeerFactory* factory = Application->PeerFactory();
    if (factory != nullptr && parent->Peer() != nullptr) {
        AttachPeers(*factory);
    }
}

TForm* TControl::ParentForm() const {
    const TControl* control = this;
    while (control->m_parent != nullptr) {
        control = control->m_parent;
    }
    return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == m_left && top == m_top && width == m_width && height == m_height) {
        return;
    }
    const bool resized = width != m_width || height != m_height;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    Changed(Property::Bounds);
    BoundsChanged(resized);
    if (m_align != alNone && m_parent != nullptr) {
        m_parent->Realign();
    }
}

void TControl::SetVisible(bool visible) {
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    Changed(Property::Visible);
    if (m_align != alNone && m_parent != nullptr) {
        m_parent->Realign();
    }
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    Changed(Property::Enabled);
}

bool TControl::Showing() const {
    if (!m_visible) {
        return false;
    }
    if (dynamic_cast<const TForm*>(this) != nullptr) {
        return true;
    }
    return m_parent != nullptr && m_parent->Showing();
}

bool TControl::EnabledChain() const {
    for (const TControl* control = this; control != nullptr; control = control->m_parent) {
        if (!control->m_enabled) {
            return false;
        }
    }
    return true;
}

bool TControl::CanTakeInput() const {
    const TForm* form = ParentForm();
    return form != nullptr && Showing() && EnabledChain() &&
           Application->Commands().TakesInput(form->ModalLevel());
}

void TControl::SetText(const std::string& text) {
    m_unheld.reset();
    if (text == m_text) {
        return;
    }
    m_text = text;
    Changed(Property::Caption);
    TextChanged();
    AdjustSize();
}

void TControl::SetColor(TColor color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    Changed(Property::Color);
}

void TControl::SetParentFont(bool parentFont) {
    m_parentFont = parentFont;
    if (parentFont && m_parent != nullptr) {
        TakeParentFont();
    }
}

void TControl::TakeParentFont() {
    m_takingParentFont = true;
    m_font = m_parent->m_font;
    m_takingParentFont = false;
}

void TControl::FontChanged() {
    if (!m_takingParentFont) {
        m_parentFont = false;
    }
    Changed(Property::Font);
    AdjustSize();
    if (auto* container = dynamic_cast<TWinControl*>(this)) {
        container->ParentFontChanged();
    }
}

void TControl::SetHint(const std::string& hint) {
    m_hint = hint;
    Changed(Property::Hint);
}

void TControl::SetAlign(TAlign align) {
    if (align == m_align) {
        return;
    }
    m_align = align;
    if (m_parent != nullptr) {
        m_parent->Realign();
    }
}

void TControl::SetCursor(TCursor cursor) {
    m_cursor = cursor;
    Changed(Property::Cursor);
}

TPoint TControl::ClientToScreen(TPoint point) const {
    if (m_peer != nullptr) {
        if (auto onScreen = m_peer->ClientToScreen(point)) {
            return *onScreen;
        }
    }
    const TControl* control = this;
    while (control->m_parent != nullptr && dynamic_cast<const TForm*>(control) == nullptr) {
        point.X += control->m_left;
        point.Y += control->m_top;
        control = control->m_parent;
    }
    if (const auto* form = dynamic_cast<const TForm*>(control)) {
        const TPoint origin = form->ClientOrigin();
        point.X += origin.X;
        point.Y += origin.Y;
    }
    return point;
}

void TControl::Click() {
    toolkit::Fire(OnClick, this);
}

void TControl::DblClick() {
    toolkit::Fire(OnDblClick, this);
}

bool TControl::UserClick() {
    if (!CanTakeInput()) {
        return false;
    }
    Application->RunCommand([this] { Click(); });
    return true;
}

bool TControl::UserDblClick() {
    if (!CanTakeInput()) {
        return false;
    }
    Application->RunCommand([this] { DblClick(); });
    return true;
}

bool TControl::UserMouseMove(int x, int y) {
    if (!CanTakeInput()) {
        return false;
    }
    toolkit::FireCommand(OnMouseMove, this, x, y);
    return true;
}

bool TControl::UserMouseDown(TMouseButton button, int x, int y) {
    if (!CanTakeInput()) {
        return false;
    }
    toolkit::FireCommand(OnMouseDown, this, button, x, y);
    return true;
}

bool TControl::UserContextMenu(int x, int y) {
    if (!CanTakeInput()) {
        return false;
    }
    Application->RunCommand([&] {
        toolkit::Fire(OnMouseDown, this, mbRight, x, y);
        if (m_popupMenu != nullptr) {
            m_popupMenu->SetPopupComponent(this);
            m_popupMenu->PopupAt(*this, {x, y});
        }
    });
    return true;
}

void TControl::Changed(Property property) const {
    if (m_peer != nullptr) {
        m_peer->PropertyChanged(property);
    }
}

void TControl::AttachPeers(toolkit::PeerFactory& factory) {
    if (m_peer == nullptr) {
        m_peer = factory.CreatePeer(*this);
    }
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
}

TWinControl::~TWinControl() {
    if (auto target = std::move(m_dropTarget)) {
        target->ControlFreed(*this);
    }
    if (TForm* form = ParentForm(); form != nullptr && form->ActiveControl() == this) {
        form->ForgetActiveControl();
    }
    while (!m_controls.empty()) {
        delete m_controls.back(); // leaves m_controls in its destructor
    }
    TControl::DetachPeers();
}

void TWinControl::SetDropTarget(std::shared_ptr<toolkit::DropTarget> target) {
    m_dropTarget = std::move(target);
    Changed(Property::DropTarget);
}

void TWinControl::InsertControl(TControl* control) {
    m_controls.push_back(control);
    control->m_parent = this;
    if (control->m_align != alNone) {
        Realign();
    }
}

void TWinControl::RemoveControl(TControl* control) {
    auto found = std::find(m_controls.begin(), m_controls.end(), control);
    if (found == m_controls.end()) {
        return;
    }
    m_controls.erase(found);
    control->m_parent = nullptr;
    if (auto* winControl = dynamic_cast<TWinControl*>(control)) {
        TForm* form = ParentForm();
        if (form != nullptr && form->ActiveControl() != nullptr) {
            for (const TControl* c = form->ActiveControl(); c != nullptr; c = c->Parent()) {
                if (c == winControl) {
                    form->ForgetActiveControl();
                    break;
                }
            }
        }
    }
    if (control->m_align != alNone) {
        Realign();
    }
    ControlRemoved();
}

void TWinControl::ParentFontChanged() {
    for (TControl* control : m_controls) {
        if (control->m_parentFont) {
            control->TakeParentFont();
        }
    }
}

bool TWinControl::CanFocus() const {
    const TForm* form = ParentForm();
    if (form == nullptr || !form->Visible() || !form->Enabled()) {
        return false;
    }
    for (const TControl* control = this; control != form; control = control->Parent()) {
        if (!control->Visible() || !control->Enabled()) {
            return false;
        }
    }
    return true;
}

void TWinControl::SetFocus() {
    if (!CanFocus()) {
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    }
    TForm* form = ParentForm();
    if (form != this) {
        form->SetActiveControl(this);
    }
    Screen()->SetActiveForm(form);
}

bool TWinControl::Focused() const {
    const TForm* form = ParentForm();
    return form != nullptr && form->ActiveControl() == this;
}

bool TWinControl::PressDialogKey(char key) {
    TButton* button = nullptr;
    if (key == '\r') {
        button = dynamic_cast<TButton*>(this);
    }
    if (button == nullptr) {
        if (const TForm* form = ParentForm()) {
            button = form->DialogButton(key);
        }
    }
    if (button == nullptr) {
        return false;
    }
    button->Click();
    return true;
}

bool TWinControl::UserKeyPress(char& key) {
    if (!CanTakeInput()) {
        return false;
    }
    const bool handled = Application->RunCommand([&] {
        if ((key == '\r' && !WantsReturn()) || key == 27) {
            if (PressDialogKey(key)) {
                key = 0;
                return;
            }
        }
        TForm* form = ParentForm();
        if (form != nullptr && form != this && form->KeyPreview()) {
            toolkit::Fire(form->OnKeyPress, form, key);
            if (key == 0) {
                return;
            }
        }
        toolkit::Fire(OnKeyPress, this, key);
    });
    if (!handled) {
        key = 0;
    }
    return true;
}

bool TWinControl::UserTypeKey(char key) {
    if (!UserKeyPress(key)) {
        return false;
    }
    if (key != 0) {
        Application->RunCommand([&] { ApplyKey(key); });
    }
    return true;
}

bool TWinControl::UserSetFocus() {
    if (!CanTakeInput() || !CanFocus()) {
        return false;
    }
    Application->RunCommand([this] { SetFocus(); });
    return true;
}

bool TWinControl::UserEnter() {
    if (!CanTakeInput() || !CanFocus()) {
        return false;
    }
    Application->Guard([this] {
        if (Focused()) {
            toolkit::Fire(OnEnter, this);
        } else {
            SetFocus();
        }
    });
    return true;
}

void TWinControl::AttachPeers(toolkit::PeerFactory& factory) {
    TControl::AttachPeers(factory);
    for (TControl* control : m_controls) {
        control->AttachPeers(factory);
    }
}

void TWinControl::DetachPeers() {
    for (TControl* control : m_controls) {
        control->DetachPeers();
    }
    TControl::DetachPeers();
}

void TWinControl::BoundsChanged(bool resized) {
    if (resized) {
        Realign();
    }
}

void TWinControl::Realign() {
    if (m_realigning) {
        return;
    }
    m_realigning = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_realigning};
    TRect rect{0, 0, ClientWidth(), ClientHeight()};
    auto placed = [this](TAlign align) {
        std::vector<TControl*> controls;
        for (TControl* control : m_controls) {
            if (control->Align() == align && control->Visible()) {
                controls.push_back(control);
            }
        }
        return controls;
    };
    auto byTop = [](const TControl* a, const TControl* b) { return a->Top() < b->Top(); };
    auto byLeft = [](const TControl* a, const TControl* b) { return a->Left() < b->Left(); };

    auto tops = placed(alTop);
    std::stable_sort(tops.begin(), tops.end(), byTop);
    for (TControl* c : tops) {
        c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
        rect.Top += c->Height();
    }
    auto bottoms = placed(alBottom);
    std::stable_sort(bottoms.begin(), bottoms.end(),
                     [&](const TControl* a, const TControl* b) { return byTop(b, a); });
    for (TControl* c : bottoms) {
        rect.Bottom -= c->Height();
        c->SetBounds(rect.Left, rect.Bottom, rect.Width(), c->Height());
    }
    auto lefts = placed(alLeft);
    std::stable_sort(lefts.begin(), lefts.end(), byLeft);
    for (TControl* c : lefts) {
        c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
        rect.Left += c->Width();
    }
    auto rights = placed(alRight);
    std::stable_sort(rights.begin(), rights.end(),
                     [&](const TControl* a, const TControl* b) { return byLeft(b, a); });
    for (TControl* c : rights) {
        rect.Right -= c->Width();
        c->SetBounds(rect.Right, rect.Top, c->Width(), rect.Height());
    }
    for (TControl* c : placed(alClient)) {
        c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    }
    if (rect != m_remainder) {
        // The peers laid out what lies in the free area (an MDI frame's maximised child) while
        // the aligned controls moved, against the old area: they lay it out again.
        m_remainder = rect;
        Changed(Property::Bounds);
        FreeAreaChanged();
    }
}
