#pragma once

// Common controls besides the list view: check list box, date-time picker, status bar.

#include "toolkit/Control.h"
#include "toolkit/ListIndex.h"
#include "toolkit/ListView.h"
#include "toolkit/Strings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCheckListBox : public TWinControl, private toolkit::StringsObserver {
public:
    explicit TCheckListBox(TComponent* owner);
    ~TCheckListBox() override;

    TStrings* Items() { return &m_items; }
    const TStrings* Items() const { return &m_items; }
    // Check marks follow their items when items are inserted or deleted.
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);

    // Input: a mark toggled (OnClickCheck), an item selected (OnClick).
    bool UserSetChecked(int index, bool checked);
    bool UserSelect(int index);

    TNotifyEvent OnClickCheck;

private:
    void StringsChanged(const TStrings& strings, toolkit::StringsChange change, int index) override;

    TStrings m_items;
    std::vector<bool> m_checked;
    int m_itemIndex = -1;
};

class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TComponent* owner);

    TDateTimeKind Kind() const { return m_kind; }
    void SetKind(TDateTimeKind kind);
    // The display pattern in the date-time pattern language; empty: the short date or the
    // time pattern of the process-wide settings.
    const std::string& Format() const { return m_format; }
    void SetFormat(const std::string& format);
    TDTDateFormat DateFormat() const { return m_dateFormat; }
    void SetDateFormat(TDTDateFormat format);
    // The pattern the picker shows its value in: Format, else the settings' pattern of its kind.
    std::string DisplayPattern() const;
    // The value as the picker shows it (the pickers' pattern language, toolkit/PickerText.h).
    std::string DisplayText() const;
    TDateTime DateTime() const { return m_dateTime; }
    // Fires no event when set by code.
    void SetDateTime(TDateTime value);
    // The clock's date or time as the value, as a user would pick it: the seconds (and
    // milliseconds) are zero while the display pattern shows none, also after a later change
    // of pattern or kind. A value set afterwards ends this.
    void SetCurrent(TDateTime now);
    // The whole-day and fraction parts.
    TDateTime Date() const;
    void SetDate(TDateTime date);
    TDateTime Time() const;
    void SetTime(TDateTime time);

    bool UserSetDateTime(TDateTime value);

    TNotifyEvent OnChange;

private:
    // The value from the clock's, without the seconds the display pattern does not show.
    void ShowCurrent();

    TDateTimeKind m_kind = dtkDate;
    std::string m_format;
    TDTDateFormat m_dateFormat = dfShort;
    TDateTime m_dateTime = 0;
    // The clock's value given by SetCurrent, until another value is set.
    std::optional<TDateTime> m_current;
};

class TStatusBar;

class TStatusPanel {
public:
    TStatusPanel(TStatusBar* bar, int index) : m_bar(bar), m_index(index) {}
    int Index() const { return m_index; }
    const std::string& Text() const { return m_text; }
    void SetText(const std::string& text);
    int Width() const { return m_width; }
    void SetWidth(int width);

private:
    friend class TStatusPanels;
    TStatusBar* m_bar;
    int m_index;
    std::string m_text;
    int m_width = 50;
};

class TStatusPanels {
public:
    explicit TStatusPanels(TStatusBar* bar) : m_bar(bar) {}
    int Count() const { return static_cast<int>(m_panels.size()); }
    TStatusPanel* Add();
    TStatusPanel* Items(int index) const { return m_panels.at(toolkit::Position(index)).get(); }
    TStatusPanel* operator[](int index) const { return Items(index); }
    void Clear();

private:
    TStatusBar* m_bar;
    std::vector<std::unique_ptr<TStatusPanel>> m_panels;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);
    TStatusPanels* Panels() { return &m_panels; }
    const TStatusPanels* Panels() const { return &m_panels; }
    bool SimplePanel() const { return m_simplePanel; }
    void SetSimplePanel(bool simple);
    const std::string& SimpleText() const { return m_simpleText; }
    void SetSimpleText(const std::string& text);

private:
    friend class TStatusPanel;
    TStatusPanels m_panels;
    bool m_simplePanel = false;
    std::string m_simpleText;
};
