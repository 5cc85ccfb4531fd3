// Peers of the check list box, the date-time picker and the status bar.

#include "toolkit/ComCtrls.h"
#include "toolkit/qt/Peers.h"
#include "toolkit/qt/PickerEdit.h"
#include "toolkit/qt/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

namespace toolkit::qt {

namespace {

class CheckListBoxPeer final : public WidgetPeer {
public:
    CheckListBoxPeer(PeerHost& host, TCheckListBox& listBox)
        : WidgetPeer(host, listBox, new QListWidget), m_listBox(listBox),
          m_widget(static_cast<QListWidget*>(Widget())) {
        Watch(m_widget->viewport());
        Connect(m_widget, &QListWidget::itemChanged, [this](QListWidgetItem* item) {
            if (Applying()) {
                return;
            }
            const int index = m_widget->row(item);
            const bool checked = item->checkState() == Qt::Checked;
            TCheckListBox& box = m_listBox;
            if (Deliver([&] { box.UserSetChecked(index, checked); })) {
                // The toolkit's change may have rebuilt the rows: `item` can be gone by now.
                ApplyingScope applying(*this);
                if (QListWidgetItem* row = m_widget->item(index)) {
                    row->setCheckState(m_listBox.Checked(index) ? Qt::Checked : Qt::Unchecked);
                }
            }
        });
        Connect(m_widget, &QListWidget::currentRowChanged, [this](int row) {
            if (Applying()) {
                return;
            }
            TCheckListBox& box = m_listBox;
            Deliver([&] { box.UserSelect(row); });
        });
    }

    void RowsInserted(int, int) override { PropertyChanged(Property::Items); }
    void RowsRemoved(int, int) override { PropertyChanged(Property::Items); }
    void RowsChanged(int, int) override { PropertyChanged(Property::Items); }
    void RowsReset() override { PropertyChanged(Property::Items); }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::Items:
        case Property::Checked: {
            m_widget->clear();
            for (int i = 0; i < m_listBox.Items()->Count(); ++i) {
                auto* item =
                    new QListWidgetItem(ToQString(m_listBox.Items()->Strings(i)), m_widget);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(m_listBox.Checked(i) ? Qt::Checked : Qt::Unchecked);
            }
            m_widget->setCurrentRow(m_listBox.ItemIndex());
            break;
        }
        case Property::ItemIndex:
            m_widget->setCurrentRow(m_listBox.ItemIndex());
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    QPalette::ColorRole ForegroundRole() const override { return QPalette::Text; }

private:
    TCheckListBox& m_listBox;
    QListWidget* m_widget;
};

class DateTimePickerPeer final : public WidgetPeer {
public:
    DateTimePickerPeer(PeerHost& host, TDateTimePicker& picker)
        : WidgetPeer(host, picker, new PickerEdit), m_picker(picker),
          m_widget(static_cast<PickerEdit*>(Widget())) {
        m_widget->setTimeSpec(Qt::LocalTime);
        m_widget->setFocusPolicy(Qt::StrongFocus);
        Connect(m_widget, &QDateTimeEdit::dateTimeChanged, [this](const QDateTime& value) {
            if (Applying()) {
                return;
            }
            const TDateTime dateTime = FromQDateTime(value);
            TDateTimePicker& target = m_picker;
            Deliver([&] { target.UserSetDateTime(dateTime); });
        });
    }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::Format: {
            m_widget->SetPattern(ToQtDateTimePattern(m_picker.DisplayPattern()));
            m_widget->setCalendarPopup(m_picker.Kind() == dtkDate);
            ShowPickerValue();
            break;
        }
        case Property::DateTime:
            ShowPickerValue();
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }
    bool Filter(QObject* watched, QEvent* event) override {
        return WheelOnlyWhenFocused(watched, event) || WidgetPeer::Filter(watched, event);
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    QPalette::ColorRole ForegroundRole() const override { return QPalette::Text; }

private:
    // A display format without date sections pins the widget's date range to the date it held
    // then, and a later date format keeps that range: a picker switched from time to date
    // kind would show the old date whatever it is given. The picker has no range of its own.
    void ShowPickerValue() {
        m_widget->clearMinimumDateTime();
        m_widget->clearMaximumDateTime();
        const QDateTime value = ToQDateTime(m_picker.DateTime());
        if (m_widget->dateTime() != value) {
            m_widget->setDateTime(value);
        }
    }

    TDateTimePicker& m_picker;
    PickerEdit* m_widget;
};

// A row of sunken panels of given widths, the last one taking what is left, or one simple text.
class StatusBarPeer final : public WidgetPeer {
public:
    StatusBarPeer(PeerHost& host, TStatusBar& statusBar)
        : WidgetPeer(host, statusBar, new QWidget), m_statusBar(statusBar) {
        auto* layout = new QHBoxLayout(Widget());
        layout->setContentsMargins(0, 2, 0, 0);
        layout->setSpacing(2);
    }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::Items:
        case Property::Caption:
        case Property::Style:
            Rebuild();
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }

private:
    void Rebuild() {
        QLayout* layout = Widget()->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto addPanel = [layout, this](const std::string& text, int width) {
            auto* panel = new QLabel(ToQString(text), Widget());
            panel->setFrameShape(QFrame::Panel);
            panel->setFrameShadow(QFrame::Sunken);
            if (width >= 0) {
                panel->setFixedWidth(width);
            }
            layout->addWidget(panel);
        };
        const TStatusPanels& panels = *m_statusBar.Panels();
        if (m_statusBar.SimplePanel() || panels.Count() == 0) {
            addPanel(m_statusBar.SimplePanel() ? m_statusBar.SimpleText() : m_statusBar.Caption(),
                     -1);
            return;
        }
        for (int i = 0; i < panels.Count(); ++i) {
            addPanel(panels[i]->Text(), i + 1 < panels.Count() ? panels[i]->Width() : -1);
        }
    }

    TStatusBar& m_statusBar;
};

} // namespace

std::unique_ptr<WidgetPeer> MakeCheckListBoxPeer(PeerHost& host, TCheckListBox& listBox) {
    return std::make_unique<CheckListBoxPeer>(host, listBox);
}

std::unique_ptr<WidgetPeer> MakeDateTimePickerPeer(PeerHost& host, TDateTimePicker& picker) {
    return std::make_unique<DateTimePickerPeer>(host, picker);
}

std::unique_ptr<WidgetPeer> MakeStatusBarPeer(PeerHost& host, TStatusBar& statusBar) {
    return std::make_unique<StatusBarPeer>(host, statusBar);
}

} // namespace toolkit::qt
