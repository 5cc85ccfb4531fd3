// Peers of the controls that take typed text: edits, memos and combo boxes. Text typed into the
// widget goes to the control with UserSetText once the widget applied the key; text set by code
// replaces the widget's only when it differs, so the caret stays where the user left it.

#include "toolkit/StdCtrls.h"
#include "toolkit/qt/Peers.h"
#include "toolkit/qt/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTextCursor>
#include <cstddef>
#include <optional>
#include <string_view>

namespace toolkit::qt {

namespace {

// The text before a caret position, which may lie before its start or past its end.
std::string_view TextBefore(const std::string& text, int bytes) {
    return std::string_view(text).substr(0, bytes < 0 ? 0 : static_cast<std::size_t>(bytes));
}

// Caret positions are bytes of program text in the toolkit, characters in Qt.
int CharsOfBytes(const std::string& text, int bytes) {
    return static_cast<int>(ToQString(TextBefore(text, bytes)).size());
}

int BytesOfChars(const QString& text, int chars) {
    return static_cast<int>(FromQString(text.left(chars)).size());
}

constexpr char kPasswordCharacter[] = "qvPasswordCharacter";

// Qt's style masks a password with a character of its own ("●"); the desktop shows the edit's
// PasswordChar. Password edits use this style, which answers with the character the edit holds.
class PasswordStyle final : public QProxyStyle {
public:
    PasswordStyle() : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_LineEdit_PasswordCharacter && widget != nullptr) {
            if (const QVariant mask = widget->property(kPasswordCharacter); mask.isValid()) {
                return mask.toInt();
            }
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// One for the whole application, going with it.
QStyle* SharedPasswordStyle() {
    static QPointer<PasswordStyle> style;
    if (style == nullptr) {
        style = new PasswordStyle;
        style->setParent(QApplication::instance());
    }
    return style;
}

class EditPeer final : public WidgetPeer {
public:
    EditPeer(PeerHost& host, TEdit& edit)
        : WidgetPeer(host, edit, new QLineEdit), m_edit(edit),
          m_widget(static_cast<QLineEdit*>(Widget())) {
        Connect(m_widget, &QLineEdit::textEdited, [this](const QString& text) {
            if (Applying()) {
                return;
            }
            std::optional<char32_t> unheld;
            std::string programText = FromQString(text, unheld);
            // The limit counts bytes, as the desktop's 8-bit edits do.
            if (m_edit.MaxLength() > 0 &&
                static_cast<int>(programText.size()) > m_edit.MaxLength()) {
                ApplyingScope applying(*this);
                m_widget->setText(ToQString(m_edit.Text()));
                return;
            }
            // The control puts its caret behind typed text; the widget's caret stays where the
            // key left it, and the control's follows the widget's.
            TEdit& target = m_edit;
            ++m_typing;
            if (!Deliver([&] { target.UserSetText(programText, unheld); })) {
                return;
            }
            --m_typing;
            SelectionToControl();
        });
        Connect(m_widget, &QLineEdit::selectionChanged, [this] { SelectionToControl(); });
        Connect(m_widget, &QLineEdit::cursorPositionChanged, [this] { SelectionToControl(); });
    }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::ReadOnly:
            m_widget->setReadOnly(m_edit.ReadOnly());
            break;
        case Property::PasswordChar:
            ApplyPasswordChar();
            break;
        case Property::MaxLength:
            m_widget->setMaxLength(m_edit.MaxLength() > 0 ? m_edit.MaxLength() : 32767);
            break;
        case Property::Alignment:
            m_widget->setAlignment(m_edit.Alignment() == taCenter         ? Qt::AlignHCenter
                                   : m_edit.Alignment() == taRightJustify ? Qt::AlignRight
                                                                          : Qt::AlignLeft);
            break;
        case Property::Selection:
            if (m_typing == 0) {
                ShowSelection();
            }
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }
    void ApplyText() override {
        if (FromQString(m_widget->text()) != m_edit.Text()) {
            m_widget->setText(ToQString(m_edit.Text()));
            // Qt puts the caret behind new text and scrolls a long text to its end; the edit
            // keeps its own caret, at the start for text that code sets, so the start shows.
            ShowSelection();
        }
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    QPalette::ColorRole ForegroundRole() const override { return QPalette::Text; }

private:
    void ShowSelection() {
        const std::string& text = m_edit.Text();
        const int start = CharsOfBytes(text, m_edit.SelStart());
        const int end = CharsOfBytes(text, m_edit.SelStart() + m_edit.SelLength());
        if (end > start) {
            m_widget->setSelection(start, end - start);
        } else {
            m_widget->setCursorPosition(start);
        }
    }

    void ApplyPasswordChar() {
        const char mask = m_edit.PasswordChar();
        if (mask != 0) {
            const QString character = ToQString(std::string(1, mask));
            m_widget->setProperty(kPasswordCharacter, character.isEmpty()
                                                          ? int{'*'}
                                                          : int{character.front().unicode()});
            m_widget->setStyle(SharedPasswordStyle());
            // The edit reads the mask from its style when the style changes.
            QEvent styleChange(QEvent::StyleChange);
            QCoreApplication::sendEvent(m_widget, &styleChange);
        }
        m_widget->setEchoMode(mask != 0 ? QLineEdit::Password : QLineEdit::Normal);
    }

    void SelectionToControl() {
        if (Applying()) {
            return;
        }
        const QString text = m_widget->text();
        int start = m_widget->cursorPosition();
        int length = 0;
        if (m_widget->hasSelectedText()) {
            start = m_widget->selectionStart();
            length = m_widget->selectionLength();
        }
        const int startBytes = BytesOfChars(text, start);
        const int lengthBytes = BytesOfChars(text, start + length) - startBytes;
        if (startBytes != m_edit.SelStart() || lengthBytes != m_edit.SelLength()) {
            ApplyingScope applying(*this);
            m_edit.SetSelStart(startBytes);
            m_edit.SetSelLength(lengthBytes);
        }
    }

    TEdit& m_edit;
    QLineEdit* m_widget;
    int m_typing = 0;
};

class MemoPeer final : public WidgetPeer {
public:
    MemoPeer(PeerHost& host, TMemo& memo)
        : WidgetPeer(host, memo, new QPlainTextEdit), m_memo(memo),
          m_widget(static_cast<QPlainTextEdit*>(Widget())) {
        m_widget->setTabChangesFocus(true);
        Connect(m_widget, &QPlainTextEdit::textChanged, [this] {
            if (Applying()) {
                return;
            }
            std::optional<char32_t> unheld;
            std::string text = MemoTextFromQString(m_widget->toPlainText(), unheld);
            // As in an edit: typing keeps the widget's caret where the key left it.
            TMemo& target = m_memo;
            ++m_typing;
            if (!Deliver([&] { target.UserSetText(text, unheld); })) {
                return;
            }
            --m_typing;
        });
        Watch(m_widget->viewport());
    }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::ReadOnly:
            m_widget->setReadOnly(m_memo.ReadOnly());
            break;
        case Property::Items:
            ApplyText();
            break;
        case Property::Selection:
            if (m_typing == 0) {
                ShowSelection();
            }
            break;
        case Property::Style: {
            const TScrollStyle bars = m_memo.ScrollBars();
            const bool vertical = bars == ssVertical || bars == ssBoth;
            const bool horizontal = bars == ssHorizontal || bars == ssBoth;
            m_widget->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
            m_widget->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAlwaysOff);
            m_widget->setLineWrapMode(m_memo.WordWrap() && !horizontal ? QPlainTextEdit::WidgetWidth
                                                                       : QPlainTextEdit::NoWrap);
            break;
        }
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }
    void ApplyText() override {
        if (MemoTextFromQString(m_widget->toPlainText()) != m_memo.Text()) {
            m_widget->setPlainText(MemoTextToQString(m_memo.Text()));
        }
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    QPalette::ColorRole ForegroundRole() const override { return QPalette::Text; }

    // Ctrl+Enter breaks the line in every memo, also in one whose Enter a handler takes (the
    // entry wizard's adds the field). The key handler sees a line feed, as the desktop sends
    // Ctrl+Enter, so no Enter handler and no default button acts on it.
    bool Filter(QObject* watched, QEvent* event) override {
        if (watched != m_widget || event->type() != QEvent::KeyPress ||
            !IsCtrlEnter(*static_cast<QKeyEvent*>(event))) {
            return WidgetPeer::Filter(watched, event);
        }
        char key = '\n';
        bool took = false;
        TMemo& memo = m_memo;
        if (!Deliver([&] { took = memo.UserKeyPress(key); })) {
            return true;
        }
        if (took && key == '\n' && !m_memo.ReadOnly()) {
            m_widget->insertPlainText(QStringLiteral("\n"));
        }
        return true;
    }

private:
    static bool IsCtrlEnter(const QKeyEvent& event) {
        return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
               (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    }

    // Caret positions are bytes of the program text with CR LF line ends, characters of the
    // widget's text with LF line ends.
    void ShowSelection() {
        const std::string& text = m_memo.Text();
        const auto position = [&](int bytes) {
            return static_cast<int>(MemoTextToQString(TextBefore(text, bytes)).size());
        };
        QTextCursor cursor = m_widget->textCursor();
        cursor.setPosition(position(m_memo.SelStart()));
        if (m_memo.SelLength() > 0) {
            cursor.setPosition(position(m_memo.SelStart() + m_memo.SelLength()),
                               QTextCursor::KeepAnchor);
        }
        m_widget->setTextCursor(cursor);
    }

    TMemo& m_memo;
    QPlainTextEdit* m_widget;
    int m_typing = 0;
};

// Qt's editable combo box makes the item that matches its text current when its editor
// finishes (the focus leaves it, for its own list too, or Enter is pressed) and reports that as
// a choice; the desktop's reports only an item the user picks.
class DropDownEditor final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool Finishing() const { return m_finishing > 0; }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        Finish([&] { QLineEdit::focusOutEvent(event); });
    }
    void keyPressEvent(QKeyEvent* event) override {
        Finish([&] { QLineEdit::keyPressEvent(event); });
    }

private:
    template <class Action> void Finish(Action&& action) {
        ++m_finishing;
        struct Leave {
            int& finishing;
            ~Leave() { --finishing; }
        } leave{m_finishing};
        action();
    }

    int m_finishing = 0;
};

class ComboBoxPeer final : public WidgetPeer {
public:
    ComboBoxPeer(PeerHost& host, TComboBox& comboBox)
        : WidgetPeer(host, comboBox, new QComboBox), m_comboBox(comboBox),
          m_widget(static_cast<QComboBox*>(Widget())) {
        m_widget->setInsertPolicy(QComboBox::NoInsert);
        m_widget->setFocusPolicy(Qt::StrongFocus);
        Connect(m_widget, &QComboBox::activated, [this](int index) {
            if (Applying() || (m_editor != nullptr && m_editor->Finishing())) {
                return;
            }
            TComboBox& box = m_comboBox;
            if (Deliver([&] { box.UserSelect(index); })) {
                ApplyingScope applying(*this);
                ShowSelection();
            }
        });
    }

    void RowsInserted(int, int) override { PropertyChanged(Property::Items); }
    void RowsRemoved(int, int) override { PropertyChanged(Property::Items); }
    void RowsChanged(int, int) override { PropertyChanged(Property::Items); }
    void RowsReset() override { PropertyChanged(Property::Items); }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::Style:
            m_widget->setEditable(m_comboBox.Style() != csDropDownList);
            if (m_widget->isEditable() && m_widget->lineEdit() != m_editor) {
                m_widget->setLineEdit(new DropDownEditor(m_widget));
            }
            WatchEditor();
            if (QLineEdit* editor = m_widget->lineEdit()) {
                // Without automatic completion typed text stays exactly as typed.
                if (!m_comboBox.AutoComplete()) {
                    m_widget->setCompleter(nullptr);
                }
                editor->setText(ToQString(m_comboBox.Text()));
            }
            break;
        case Property::Items: {
            QStringList items;
            items.reserve(m_comboBox.Items()->Count());
            for (const std::string& item : *m_comboBox.Items()) {
                items.append(ToQString(item));
            }
            m_widget->clear();
            m_widget->addItems(items);
            ShowSelection();
            break;
        }
        case Property::ItemIndex:
            ShowSelection();
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }
    bool Filter(QObject* watched, QEvent* event) override {
        if (!Applying() && (watched == m_widget || watched == m_editor)) {
            if (EntersByThis(event) && !Deliver([this] { m_comboBox.UserEnter(); })) {
                return true;
            }
        }
        return WheelOnlyWhenFocused(watched, event) || WidgetPeer::Filter(watched, event);
    }
    void ApplyText() override {
        if (QLineEdit* editor = m_widget->lineEdit()) {
            if (FromQString(editor->text()) != m_comboBox.Text()) {
                editor->setText(ToQString(m_comboBox.Text()));
            }
        }
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    QPalette::ColorRole ForegroundRole() const override { return QPalette::Text; }

private:
    // The box is entered whenever it takes the keyboard, also when the toolkit still counts
    // it as the active control (the window came back to it), but not when its own list closes;
    // and by a press on it while its window is not the active one, which sends no focus at all
    // where no window manager activates a clicked window: the list must not open unentered.
    bool EntersByThis(const QEvent* event) const {
        switch (event->type()) {
        case QEvent::FocusIn:
            return static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
        case QEvent::MouseButtonPress:
            return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton &&
                   !m_widget->hasFocus();
        default:
            return false;
        }
    }

    void ShowSelection() {
        m_widget->setCurrentIndex(m_comboBox.ItemIndex());
        ApplyText();
    }

    // An editable combo box types into its own line edit, which takes the keys.
    void WatchEditor() {
        auto* editor = dynamic_cast<DropDownEditor*>(m_widget->lineEdit());
        if (editor == nullptr || editor == m_editor) {
            return;
        }
        m_editor = editor;
        Watch(editor);
        Connect(editor, &QLineEdit::textEdited, [this](const QString& text) {
            if (Applying()) {
                return;
            }
            std::optional<char32_t> unheld;
            std::string programText = FromQString(text, unheld);
            TComboBox& box = m_comboBox;
            Deliver([&] { box.UserSetText(programText, unheld); });
        });
    }

    TComboBox& m_comboBox;
    QComboBox* m_widget;
    QPointer<DropDownEditor> m_editor;
};

} // namespace

std::unique_ptr<WidgetPeer> MakeEditPeer(PeerHost& host, TEdit& edit) {
    return std::make_unique<EditPeer>(host, edit);
}

std::unique_ptr<WidgetPeer> MakeMemoPeer(PeerHost& host, TMemo& memo) {
    return std::make_unique<MemoPeer>(host, memo);
}

std::unique_ptr<WidgetPeer> MakeComboBoxPeer(PeerHost& host, TComboBox& comboBox) {
    return std::make_unique<ComboBoxPeer>(host, comboBox);
}

} // namespace toolkit::qt
