#pragma once

// The widget of a date-time picker, with the keyboard of the desktop's pickers: the field that
// has the focus is selected whole; typed digits fill it and move on to the next field when it
// is full; a separator key moves on too, unless the field was just entered that way; a click
// selects the field under the pointer; the arrow keys move between fields and turn them. The
// value follows every digit, so whoever reads the picker reads what the user typed.

#include "toolkit/qt/PickerFields.h"

#include <QDateTimeEdit>

namespace toolkit::qt {

class PickerEdit final : public QDateTimeEdit {
public:
    explicit PickerEdit(QWidget* parent = nullptr);

    // The display pattern in Qt's pattern language.
    void SetPattern(const QString& pattern);

protected:
    QString textFromDateTime(const QDateTime& value) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab leaves the picker, as it leaves any other control.
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TypeDigit(int digit);
    void TypeSeparator();
    void TypeLetter(QChar letter);
    void Backspace();
    void MoveTo(int field, bool byTyping = false);
    // Forgets what was typed: the text shows the value as it is.
    void EndTyping();
    void SetValue(const QDateTime& value);
    // Shows the value (with the digits typed so far) and selects the current field.
    void ShowField();

    PickerFields m_fields;
    int m_field = -1;
    // Digits typed into the current field, and the value before the first of them.
    QString m_typed;
    QDateTime m_base;
    // The current field was entered because the one before it was full: a separator typed
    // next belongs to that one and does not move on again.
    bool m_enteredByTyping = false;
    // The day as typed while the picker has the focus, 0 for none: the month or year typed
    // after it may be one that holds it (29 then 02 then 2024), so it is kept until the picker
    // is left, and only then does the text show the month's last day in its place.
    int m_typedDay = 0;
    int m_setting = 0;
};

} // namespace toolkit::qt
