#include "toolkit/StdCtrls.h"

#include "toolkit/Application.h"
#include "toolkit/EditKeys.h"

#include <algorithm>

using toolkit::Property;

// ---------------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 13);
}

void TLabel::SetAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    AdjustSize();
}

void TLabel::SetTransparent(bool transparent) {
    m_transparent = transparent;
    Changed(Property::Style);
}

void TLabel::SetWordWrap(bool wordWrap) {
    m_wordWrap = wordWrap;
    Changed(Property::Style);
}

void TLabel::SetAlignment(TAlignment alignment) {
    m_alignment = alignment;
    Changed(Property::Alignment);
}

void TLabel::AdjustSize() {
    if (!m_autoSize || m_wordWrap || Loading()) {
        return;
    }
    const toolkit::PeerFactory* factory = Application->PeerFactory();
    const TSize extent = factory != nullptr ? factory->MeasureText(*Font(), Caption())
                                            : toolkit::HeadlessTextExtent(*Font(), Caption());
    SetBounds(Left(), Top(), extent.cx, extent.cy);
}

// ---------------------------------------------------------------------------------------------
// Buttons

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool isDefault) {
    m_default = isDefault;
    Changed(Property::Default);
}

void TButton::SetCancel(bool cancel) {
    m_cancel = cancel;
    Changed(Property::Default);
}

void TButton::Click() {
    if (m_modalResult != mrNone) {
        if (TForm* form = ParentForm()) {
            form->SetModalResult(m_modalResult);
        }
    }
    TWinControl::Click();
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {
}

void TBitBtn::SetGlyph(const TBitmap& glyph) {
    m_glyph = glyph;
    Changed(Property::Picture);
}

void TBitBtn::SetLayout(TButtonLayout layout) {
    m_layout = layout;
    Changed(Property::Style);
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetFlat(bool flat) {
    m_flat = flat;
    Changed(Property::Style);
}

void TSpeedButton::SetGlyph(const TBitmap& glyph) {
    m_glyph = glyph;
    Changed(Property::Picture);
}

void TSpeedButton::SetLayout(TButtonLayout layout) {
    m_layout = layout;
    Changed(Property::Style);
}

// ---------------------------------------------------------------------------------------------
// Edits

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    SetColor(clWindow);
}

void TCustomEdit::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    Changed(Property::ReadOnly);
}

void TCustomEdit::SetMaxLength(int maxLength) {
    m_maxLength = maxLength;
    Changed(Property::MaxLength);
}

void TCustomEdit::SetSelStart(int start) {
    m_selStart = std::clamp(start, 0, static_cast<int>(Text().size()));
    m_selLength = 0;
    Changed(Property::Selection);
}

void TCustomEdit::SetSelLength(int length) {
    m_selLength = std::clamp(length, 0, static_cast<int>(Text().size()) - m_selStart);
    Changed(Property::Selection);
}

void TCustomEdit::SelectAll() {
    m_selStart = 0;
    m_selLength = static_cast<int>(Text().size());
    Changed(Property::Selection);
}

void TCustomEdit::SetText(const std::string& text) {
    if (text == Text()) {
        SetUnheldCharacter(std::nullopt);
        return;
    }
    TWinControl::SetText(text);
    m_selStart = std::min(m_selStart, static_cast<int>(text.size()));
    m_selLength = 0;
    toolkit::Fire(OnChange, this);
}

bool TCustomEdit::UserSetText(const std::string& text, std::optional<char32_t> unheld) {
    if (!CanTakeInput() || m_readOnly) {
        return false;
    }
    Application->RunCommand([&] {
        SetText(m_maxLength > 0 ? text.substr(0, static_cast<std::size_t>(m_maxLength)) : text);
        SetUnheldCharacter(unheld);
        SetSelStart(static_cast<int>(Text().size()));
    });
    return true;
}

void TCustomEdit::ApplyKey(char key) {
    if (m_readOnly) {
        return;
    }
    SetText(toolkit::TextAfterKey(Text(), key, WantsReturn(), m_maxLength));
    SetSelStart(static_cast<int>(Text().size()));
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {
    SetBounds(0, 0, 121, 21);
}

void TEdit::SetPasswordChar(char passwordChar) {
    m_passwordChar = passwordChar;
    Changed(Property::PasswordChar);
}

void TEdit::SetAlignment(TAlignment alignment) {
    m_alignment = alignment;
    Changed(Property::Alignment);
}

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) {
    SetBounds(0, 0, 185, 89);
    m_lines.SetObserver(this);
}

TMemo::~TMemo() {
    m_lines.SetObserver(nullptr);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
    m_scrollBars = scrollBars;
    Changed(Property::Style);
}

void TMemo::SetWordWrap(bool wordWrap) {
    m_wordWrap = wordWrap;
    Changed(Property::Style);
}

void TMemo::TextChanged() {
    if (m_syncing) {
        return;
    }
    m_syncing = true;
    m_lines.SetText(Text());
    m_syncing = false;
}

void TMemo::StringsChanged(const TStrings& strings, toolkit::StringsChange /*change*/,
                           int /*index*/) {
    if (m_syncing) {
        return;
    }
    std::string text;
    for (int i = 0; i < strings.Count(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += strings[i];
    }
    m_syncing = true;
    struct SyncEnd {
        bool& flag;
        ~SyncEnd() { flag = false; }
    } syncEnd{m_syncing};
    SetText(text);
}

// ---------------------------------------------------------------------------------------------
// TComboBox

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
    m_items.SetObserver(this);
}

TComboBox::~TComboBox() {
    m_items.SetObserver(nullptr);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    m_style = style;
    Changed(Property::Style);
    if (m_style == csDropDownList) {
        SetItemIndex(m_itemIndex);
    }
}

void TComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= m_items.Count()) {
        index = -1;
    }
    m_itemIndex = index;
    const std::string text = index >= 0 ? m_items[index] : std::string();
    if (text != Text()) {
        TWinControl::SetText(text);
    }
    Changed(Property::ItemIndex);
}

void TComboBox::SetText(const std::string& text) {
    SetUnheldCharacter(std::nullopt);
    if (m_style == csDropDownList) {
        SetItemIndex(m_items.IndexOf(text));
        return;
    }
    if (m_itemIndex >= 0 && m_items[m_itemIndex] != text) {
        m_itemIndex = -1;
        Changed(Property::ItemIndex);
    }
    TWinControl::SetText(text);
}

bool TComboBox::UserSelect(int index) {
    if (!CanTakeInput() || index < 0 || index >= m_items.Count()) {
        return false;
    }
    Application->RunCommand([&] {
        SetItemIndex(index);
        Click();
        if (OnSelect) {
            OnSelect(this);
        } else {
            toolkit::Fire(OnChange, this);
        }
    });
    return true;
}

bool TComboBox::UserSetText(const std::string& text, std::optional<char32_t> unheld) {
    if (!CanTakeInput() || m_style == csDropDownList) {
        return false;
    }
    Application->RunCommand([&] {
        SetText(text);
        SetUnheldCharacter(unheld);
        toolkit::Fire(OnChange, this);
    });
    return true;
}

void TComboBox::ApplyKey(char key) {
    if (m_style != csDropDownList) {
        const std::string text = toolkit::TextAfterKey(Text(), key, false, 0);
        if (text != Text()) {
            SetText(text);
            toolkit::Fire(OnChange, this);
        }
        return;
    }
    // In a drop-down list a letter picks the next item that starts with it.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    for (int step = 1; step <= m_items.Count(); ++step) {
        const int index = (m_itemIndex + step) % m_items.Count();
        const std::string& item = m_items[index];
        if (!item.empty() && lower(item[0]) == lower(key)) {
            SetItemIndex(index);
            toolkit::Fire(OnChange, this);
            return;
        }
    }
}

void TComboBox::StringsChanged(const TStrings& /*strings*/, toolkit::StringsChange change,
                               int index) {
    if (m_itemIndex >= 0) {
        if (change == toolkit::StringsChange::Reset ||
            (change == toolkit::StringsChange::Deleted && index == m_itemIndex)) {
            m_itemIndex = -1;
        } else if (change == toolkit::StringsChange::Deleted && index < m_itemIndex) {
            --m_itemIndex;
        } else if (change == toolkit::StringsChange::Inserted && index <= m_itemIndex) {
            ++m_itemIndex;
        }
    }
    Changed(Property::Items);
}

// ---------------------------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == m_checked) {
        return;
    }
    m_checked = checked;
    Changed(Property::Checked);
    Click();
}

bool TCheckBox::UserClick() {
    if (!CanTakeInput()) {
        return false;
    }
    Application->RunCommand([this] { SetChecked(!m_checked); });
    return true;
}

void TCheckBox::ApplyKey(char key) {
    if (key == ' ') {
        SetChecked(!m_checked);
    }
}

// ---------------------------------------------------------------------------------------------
// Containers and decoration

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut cut) {
    m_bevelOuter = cut;
    Changed(Property::Style);
}

void TPanel::SetBevelInner(TBevelCut cut) {
    m_bevelInner = cut;
    Changed(Property::Style);
}

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 105);
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape shape) {
    m_shape = shape;
    Changed(Property::Style);
}

void TBevel::SetStyle(TBevelStyle style) {
    m_style = style;
    Changed(Property::Style);
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 105, 105);
    m_picture.SetOwnerImage(this);
}

void TImage::SetAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    Changed(Property::Stretch);
    PictureChanged();
}

void TImage::SetStretch(bool stretch) {
    m_stretch = stretch;
    Changed(Property::Stretch);
}

void TImage::SetCenter(bool center) {
    m_center = center;
    Changed(Property::Stretch);
}

void TImage::SetProportional(bool proportional) {
    m_proportional = proportional;
    Changed(Property::Stretch);
}

void TImage::PictureChanged() {
    if (m_autoSize && !m_picture.Bitmap()->Empty()) {
        SetBounds(Left(), Top(), m_picture.Width(), m_picture.Height());
    }
    Changed(Property::Picture);
}

void TImage::Invalidate() {
    m_paintPending = true;
    if (Peer() != nullptr) {
        // The screen's drawing runs Paint.
        Changed(Property::Invalidate);
        return;
    }
    if (!m_paintPosted) {
        m_paintPosted = true;
        Application->Post([this, alive = AliveToken()] {
            if (*alive) {
                PaintPosted();
            }
        });
    }
}

void TImage::PaintPosted() {
    m_paintPosted = false;
    // A peer that came meanwhile draws on its own; a hidden image waits until it shows.
    if (m_paintPending && Peer() == nullptr && Showing()) {
        Application->Guard([this] { Repaint(); });
    }
}

void TImage::Repaint() {
    m_paintPending = false;
    Paint();
}

void TImage::ScreenPaint() {
    m_paintPending = false;
    Application->Guard([this] { Paint(); });
}

void TImage::SetVisible(bool visible) {
    const bool appearing = visible && !Visible();
    TGraphicControl::SetVisible(visible);
    if (appearing) {
        Invalidate();
    }
}
