#include "toolkit/qt/PickerEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace toolkit::qt {

PickerEdit::PickerEdit(QWidget* parent) : QDateTimeEdit(parent) {
    // A click places the caret in the text; its release selects the field there.
    lineEdit()->installEventFilter(this);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (m_setting == 0) {
            // Set by code or the calendar: what was typed is over.
            EndTyping();
            if (hasFocus()) {
                ShowField();
            }
        }
    });
}

void PickerEdit::SetPattern(const QString& pattern) {
    m_fields = PickerFields(pattern);
    m_field = m_fields.First();
    EndTyping();
    setDisplayFormat(pattern);
    if (hasFocus()) {
        ShowField();
    }
}

QString PickerEdit::textFromDateTime(const QDateTime& value) const {
    return m_fields.Lay(value, locale()).text;
}

void PickerEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::NoModifier || m_field < 0) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        MoveTo(std::max(m_fields.Previous(m_field), m_fields.First()));
        return;
    case Qt::Key_Right:
        if (const int next = m_fields.Next(m_field); next >= 0) {
            MoveTo(next);
        }
        return;
    case Qt::Key_Home:
        MoveTo(m_fields.First());
        return;
    case Qt::Key_End:
        MoveTo(m_fields.Last());
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int steps = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
        if (steps != 0) {
            stepBy(steps);
        }
        return;
    }
    case Qt::Key_Backspace:
        Backspace();
        return;
    case Qt::Key_Delete:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QDateTimeEdit::keyPressEvent(event);
        ShowField();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() != 1 || !text.front().isPrint()) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    const QChar typed = text.front();
    if (typed.isDigit()) {
        TypeDigit(typed.digitValue());
    } else if (typed.isLetter()) {
        TypeLetter(typed);
    } else {
        TypeSeparator();
    }
}

void PickerEdit::TypeDigit(int digit) {
    if (m_typed.isEmpty()) {
        m_base = dateTime();
    }
    m_typed += QChar(QLatin1Char(static_cast<char>('0' + digit)));
    std::optional<QDateTime> value = m_fields.WithNumber(
        m_field, m_base, m_typed.toInt(), static_cast<int>(m_typed.size()), m_typedDay);
    if (!value && m_typed.size() > 1) {
        // A digit that makes no value with those before it starts the field anew.
        m_typed = m_typed.right(1);
        value = m_fields.WithNumber(m_field, m_base, digit, 1, m_typedDay);
    }
    if (value) {
        if (m_fields.IsDay(m_field)) {
            m_typedDay = m_typed.toInt();
        }
        SetValue(*value);
    }
    if (value &&
        !m_fields.TakesMoreDigits(m_field, m_typed.toInt(), static_cast<int>(m_typed.size()))) {
        if (const int next = m_fields.Next(m_field); next >= 0) {
            MoveTo(next, true);
            return;
        }
        // The last field stays; the next digit starts it anew.
        m_typed.clear();
        m_enteredByTyping = true;
    }
    ShowField();
}

void PickerEdit::TypeSeparator() {
    if (m_typed.isEmpty() && m_enteredByTyping) {
        m_enteredByTyping = false;
        return;
    }
    if (const int next = m_fields.Next(m_field); next >= 0) {
        MoveTo(next);
        return;
    }
    m_typed.clear();
    ShowField();
}

void PickerEdit::TypeLetter(QChar letter) {
    if (const std::optional<QDateTime> value =
            m_fields.WithMarker(m_field, dateTime(), letter, locale())) {
        m_typed.clear();
        SetValue(*value);
        ShowField();
    }
}

void PickerEdit::Backspace() {
    if (m_typed.isEmpty()) {
        return;
    }
    m_typed.chop(1);
    if (m_fields.IsDay(m_field)) {
        m_typedDay = m_typed.toInt();
    }
    if (m_typed.isEmpty()) {
        SetValue(m_base);
    } else if (const std::optional<QDateTime> value =
                   m_fields.WithNumber(m_field, m_base, m_typed.toInt(),
                                       static_cast<int>(m_typed.size()), m_typedDay)) {
        SetValue(*value);
    }
    ShowField();
}

void PickerEdit::MoveTo(int field, bool byTyping) {
    m_typed.clear();
    m_enteredByTyping = byTyping;
    if (field >= 0) {
        m_field = field;
    }
    ShowField();
}

void PickerEdit::EndTyping() {
    m_typed.clear();
    m_enteredByTyping = false;
    m_typedDay = 0;
}

void PickerEdit::SetValue(const QDateTime& value) {
    ++m_setting;
    setDateTime(value);
    --m_setting;
}

void PickerEdit::ShowField() {
    if (m_field < 0) {
        return;
    }
    const PickerFields::Layout layout =
        m_fields.Lay(dateTime(), locale(), m_field, m_typed, m_typedDay);
    QLineEdit* edit = lineEdit();
    // Not through the spin box's own text handling: the digits typed so far are no date yet,
    // and its validator would put the month's last day in place of a day typed before the
    // month that holds it.
    const QSignalBlocker blocker(edit);
    if (edit->text() != layout.text) {
        const QValidator* validator = edit->validator();
        edit->setValidator(nullptr);
        edit->setText(layout.text);
        edit->setValidator(validator);
    }
    if (hasFocus()) {
        const auto index = static_cast<std::size_t>(m_field);
        edit->setSelection(layout.starts[index], layout.lengths[index]);
    }
}

void PickerEdit::focusInEvent(QFocusEvent* event) {
    QDateTimeEdit::focusInEvent(event);
    EndTyping();
    if (event->reason() == Qt::TabFocusReason || m_field < 0) {
        m_field = m_fields.First();
    } else if (event->reason() == Qt::BacktabFocusReason) {
        m_field = m_fields.Last();
    }
    ShowField();
}

void PickerEdit::focusOutEvent(QFocusEvent* event) {
    // The typed digits are in the value already; the text shows it whole again before the
    // spin box reads its text back, a typed day the month cannot hold as the month's last day.
    EndTyping();
    ShowField();
    QDateTimeEdit::focusOutEvent(event);
}

bool PickerEdit::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

void PickerEdit::stepBy(int steps) {
    if (m_field < 0) {
        return;
    }
    EndTyping();
    SetValue(m_fields.Stepped(m_field, dateTime(), steps));
    ShowField();
}

bool PickerEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && m_field >= 0 &&
        (event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const PickerFields::Layout layout = m_fields.Lay(dateTime(), locale());
            MoveTo(m_fields.FieldAt(layout,
                                    lineEdit()->cursorPositionAt(mouse->position().toPoint())));
            return true;
        }
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

} // namespace toolkit::qt
