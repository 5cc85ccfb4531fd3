#include "toolkit/ComCtrls.h"

#include "toolkit/Application.h"
#include "toolkit/ListIndex.h"
#include "toolkit/PickerText.h"

#include <cmath>

using toolkit::Property;

// ---------------------------------------------------------------------------------------------
// TCheckListBox

TCheckListBox::TCheckListBox(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    m_items.SetObserver(this);
}

TCheckListBox::~TCheckListBox() {
    m_items.SetObserver(nullptr);
}

bool TCheckListBox::Checked(int index) const {
    static_cast<void>(m_items.Strings(index)); // the list's own index check and message
    return m_checked[toolkit::Position(index)];
}

void TCheckListBox::SetChecked(int index, bool checked) {
    static_cast<void>(m_items.Strings(index));
    if (m_checked[toolkit::Position(index)] == checked) {
        return;
    }
    m_checked[toolkit::Position(index)] = checked;
    Changed(Property::Checked);
    if (Peer() != nullptr) {
        Peer()->RowsChanged(index, index);
    }
}

void TCheckListBox::SetItemIndex(int index) {
    if (index < 0 || index >= m_items.Count()) {
        index = -1;
    }
    m_itemIndex = index;
    Changed(Property::ItemIndex);
}

bool TCheckListBox::UserSetChecked(int index, bool checked) {
    if (!CanTakeInput() || index < 0 || index >= m_items.Count()) {
        return false;
    }
    Application->RunCommand([&] {
        SetChecked(index, checked);
        toolkit::Fire(OnClickCheck, this);
    });
    return true;
}

bool TCheckListBox::UserSelect(int index) {
    if (!CanTakeInput() || index < -1 || index >= m_items.Count()) {
        return false;
    }
    Application->RunCommand([&] {
        SetItemIndex(index);
        Click();
    });
    return true;
}

void TCheckListBox::StringsChanged(const TStrings& strings, toolkit::StringsChange change,
                                   int index) {
    using toolkit::StringsChange;
    switch (change) {
    case StringsChange::Inserted:
        m_checked.insert(m_checked.begin() + index, false);
        if (m_itemIndex >= index) {
            ++m_itemIndex;
        }
        break;
    case StringsChange::Deleted:
        m_checked.erase(m_checked.begin() + index);
        if (m_itemIndex == index) {
            m_itemIndex = -1;
        } else if (m_itemIndex > index) {
            --m_itemIndex;
        }
        break;
    case StringsChange::Reset:
        m_checked.assign(static_cast<std::size_t>(strings.Count()), false);
        m_itemIndex = -1;
        break;
    case StringsChange::Changed:
        break;
    }
    Changed(Property::Items);
}

// ---------------------------------------------------------------------------------------------
// TDateTimePicker

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 186, 21);
    SetColor(clWindow);
}

void TDateTimePicker::SetKind(TDateTimeKind kind) {
    m_kind = kind;
    ShowCurrent();
    Changed(Property::Format);
}

void TDateTimePicker::SetFormat(const std::string& format) {
    m_format = format;
    ShowCurrent();
    Changed(Property::Format);
}

void TDateTimePicker::SetDateFormat(TDTDateFormat format) {
    m_dateFormat = format;
    ShowCurrent();
    Changed(Property::Format);
}

std::string TDateTimePicker::DisplayPattern() const {
    if (!m_format.empty()) {
        return m_format;
    }
    if (m_kind == dtkTime) {
        return FormatSettings.LongTimeFormat;
    }
    return m_dateFormat == dfLong ? FormatSettings.LongDateFormat : FormatSettings.ShortDateFormat;
}

std::string TDateTimePicker::DisplayText() const {
    return toolkit::FormatPickerText(DisplayPattern(), m_dateTime);
}

void TDateTimePicker::SetDateTime(TDateTime value) {
    m_current.reset();
    m_dateTime = value;
    Changed(Property::DateTime);
}

void TDateTimePicker::SetCurrent(TDateTime now) {
    m_current = now;
    ShowCurrent();
    Changed(Property::DateTime);
}

void TDateTimePicker::ShowCurrent() {
    if (!m_current) {
        return;
    }
    m_dateTime = *m_current;
    if (toolkit::PickerShowsSeconds(DisplayPattern())) {
        return;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    DecodeTime(m_dateTime, hour, minute, second, msec);
    // Whole days and the time as a fraction of a day, the fraction's sign being the value's.
    const double value = static_cast<double>(m_dateTime);
    const double time = static_cast<double>(EncodeTime(hour, minute, 0, 0));
    m_dateTime = std::trunc(value) + (value < 0 ? -time : time);
}

TDateTime TDateTimePicker::Date() const {
    return std::trunc(static_cast<double>(m_dateTime));
}

TDateTime TDateTimePicker::Time() const {
    const double value = static_cast<double>(m_dateTime);
    return std::fabs(value - std::trunc(value));
}

void TDateTimePicker::SetDate(TDateTime date) {
    SetDateTime(std::trunc(static_cast<double>(date)) + static_cast<double>(Time()));
}

void TDateTimePicker::SetTime(TDateTime time) {
    const double value = static_cast<double>(time);
    SetDateTime(static_cast<double>(Date()) + std::fabs(value - std::trunc(value)));
}

bool TDateTimePicker::UserSetDateTime(TDateTime value) {
    if (!CanTakeInput()) {
        return false;
    }
    Application->RunCommand([&] {
        SetDateTime(value);
        toolkit::Fire(OnChange, this);
    });
    return true;
}

// ---------------------------------------------------------------------------------------------
// TStatusBar

void TStatusPanel::SetText(const std::string& text) {
    m_text = text;
    m_bar->Changed(Property::Items);
}

void TStatusPanel::SetWidth(int width) {
    m_width = width;
    m_bar->Changed(Property::Items);
}

TStatusPanel* TStatusPanels::Add() {
    m_panels.push_back(std::make_unique<TStatusPanel>(m_bar, Count()));
    m_bar->Changed(Property::Items);
    return m_panels.back().get();
}

void TStatusPanels::Clear() {
    m_panels.clear();
    m_bar->Changed(Property::Items);
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), m_panels(this) {
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

void TStatusBar::SetSimplePanel(bool simple) {
    m_simplePanel = simple;
    Changed(Property::Items);
}

void TStatusBar::SetSimpleText(const std::string& text) {
    m_simpleText = text;
    Changed(Property::Items);
}
