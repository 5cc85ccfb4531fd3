#pragma once

// The standard controls: labels, buttons, edits, memos, combo boxes, check boxes, panels,
// group boxes, bevels and images.

#include "toolkit/Control.h"
#include "toolkit/Graphics.h"
#include "toolkit/Strings.h"

#include <optional>
#include <string>

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);
    // With AutoSize the width and height follow the caption in the label's font.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wordWrap);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

protected:
    void AdjustSize() override;

private:
    bool m_autoSize = true;
    bool m_transparent = false;
    bool m_wordWrap = false;
    TAlignment m_alignment = taLeftJustify;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);
    // Enter on the form presses the default button, Escape the cancel button.
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool cancel);
    // A non-zero result is given to the form when the button is clicked.
    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result) { m_modalResult = result; }

    void Click() override;

protected:
    // A button given a key-press handler hears Enter there, instead of pressing itself or the
    // form's default button: the handler says what Enter does on it.
    bool WantsReturn() const override { return static_cast<bool>(OnKeyPress); }

private:
    bool m_default = false;
    bool m_cancel = false;
    TModalResult m_modalResult = mrNone;
};

// A button with a picture beside its caption.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner);
    TBitmap* Glyph() { return &m_glyph; }
    const TBitmap* Glyph() const { return &m_glyph; }
    void SetGlyph(const TBitmap& glyph);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);

private:
    TBitmap m_glyph;
    TButtonLayout m_layout = blGlyphLeft;
};

// A flat button without focus: a picture and a caption.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    TBitmap* Glyph() { return &m_glyph; }
    const TBitmap* Glyph() const { return &m_glyph; }
    void SetGlyph(const TBitmap& glyph);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);

private:
    bool m_flat = false;
    TBitmap m_glyph;
    TButtonLayout m_layout = blGlyphLeft;
};

// What edits and memos share: read-only, maximum length, caret, OnChange.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // 0 means no limit; counted in bytes of program text, as the framework's 8-bit edits do.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int maxLength);
    // Caret position (byte offset) and selection length.
    int SelStart() const { return m_selStart; }
    void SetSelStart(int start);
    int SelLength() const { return m_selLength; }
    void SetSelLength(int length);
    void SelectAll();

    // A change of text, by code or by input, fires OnChange (when the text really changed).
    void SetText(const std::string& text) override;
    // Typed text, with the first character of it that the program's code page lacks.
    bool UserSetText(const std::string& text, std::optional<char32_t> unheld = std::nullopt);

    TNotifyEvent OnChange;

protected:
    void ApplyKey(char key) override;

private:
    bool m_readOnly = false;
    int m_maxLength = 0;
    int m_selStart = 0;
    int m_selLength = 0;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* owner);
    // Characters shown as this one ('*' for passwords); 0 shows the text.
    char PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(char passwordChar);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize) { m_autoSize = autoSize; }

private:
    char m_passwordChar = 0;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
};

// A multi-line edit; Lines and Text are two views of one text (lines joined by CR LF).
class TMemo : public TCustomEdit, private toolkit::StringsObserver {
public:
    explicit TMemo(TComponent* owner);
    ~TMemo() override;
    TStrings* Lines() { return &m_lines; }
    const TStrings* Lines() const { return &m_lines; }
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle scrollBars);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wordWrap);
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool want) { m_wantReturns = want; }

protected:
    bool WantsReturn() const override { return m_wantReturns; }
    void TextChanged() override;

private:
    void StringsChanged(const TStrings& strings, toolkit::StringsChange change, int index) override;

    TStrings m_lines;
    bool m_syncing = false;
    TScrollStyle m_scrollBars = ssNone;
    bool m_wordWrap = true;
    bool m_wantReturns = true;
};

class TComboBox : public TWinControl, private toolkit::StringsObserver {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style);
    TStrings* Items() { return &m_items; }
    const TStrings* Items() const { return &m_items; }
    // -1 when no item is chosen. Setting it by code sets the text and fires no event.
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);
    // In a drop-down list the text is always the chosen item's: setting a text picks the item
    // of that text (or none).
    void SetText(const std::string& text) override;
    bool AutoComplete() const { return m_autoComplete; }
    void SetAutoComplete(bool autoComplete) { m_autoComplete = autoComplete; }
    int DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(int count) { m_dropDownCount = count; }

    // Input: an item picked from the list (OnClick, then OnSelect or, without one, OnChange);
    // text typed into the edit part (OnChange).
    bool UserSelect(int index);
    bool UserSetText(const std::string& text, std::optional<char32_t> unheld = std::nullopt);

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;

protected:
    void ApplyKey(char key) override;

private:
    void StringsChanged(const TStrings& strings, toolkit::StringsChange change, int index) override;

    TComboBoxStyle m_style = csDropDown;
    TStrings m_items;
    int m_itemIndex = -1;
    bool m_autoComplete = true;
    int m_dropDownCount = 8;
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);
    bool Checked() const { return m_checked; }
    // A change of the mark fires OnClick, by code as by input.
    void SetChecked(bool checked);
    // Input: toggles the mark.
    bool UserClick() override;

protected:
    void ApplyKey(char key) override;

private:
    bool m_checked = false;
};

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut cut);

private:
    TBevelCut m_bevelOuter = bvRaised;
    TBevelCut m_bevelInner = bvNone;
};

class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* owner);
};

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* owner);
    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return m_style; }
    void SetStyle(TBevelStyle style);

private:
    TBevelShape m_shape = bsBox;
    TBevelStyle m_style = bsLowered;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    TPicture* Picture() { return &m_picture; }
    const TPicture* Picture() const { return &m_picture; }
    // With AutoSize the control takes the picture's size whenever the picture changes.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);
    bool Center() const { return m_center; }
    void SetCenter(bool center);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool proportional);

    // Called by the picture.
    void PictureChanged();

    // Asks for the image to be drawn again. On the screen its peer redraws it; without one the
    // toolkit draws it at the next round of messages, if it is showing then (else it waits
    // until it is shown again). Several requests before that make one drawing.
    void Invalidate();
    // Draws the image now, whether or not a drawing is pending; exceptions reach the caller.
    void Repaint();
    // The screen is drawing the image (called by its peer): Paint runs inside the
    // Application's guard.
    void ScreenPaint();
    void SetVisible(bool visible) override;

protected:
    // Runs each time the image is drawn, before its picture shows. Must not change the
    // picture: that would ask for another drawing.
    virtual void Paint() {}

private:
    void PaintPosted();

    TPicture m_picture;
    bool m_autoSize = false;
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
    bool m_paintPending = false;
    bool m_paintPosted = false;
};
