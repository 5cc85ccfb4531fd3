// The list view on a QTableView over ListViewModel: report columns whose widths the user drags
// (reported back to the control), check boxes in the first column, one selected row, double
// click, and the right button selecting the row under it before the control's pop-up menu.
// For the keyboard the list is one stop: Tab leaves it, Space ticks the current row.

#include "toolkit/ListView.h"
#include "toolkit/qt/ListViewModel.h"
#include "toolkit/qt/Peers.h"
#include "toolkit/qt/QtText.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QStyledItemDelegate>
#include <QTableView>
#include <optional>

namespace toolkit::qt {

namespace {

// A row whose colours the list's drawing handler chose (the main window paints its selected row
// blue) shows them; the style's highlight would paint over them.
class RowColorDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if ((option->state & QStyle::State_Selected) != 0 &&
            index.data(Qt::BackgroundRole).isValid()) {
            option->state &= ~QStyle::State_Selected;
        }
    }
};

// The table repaints every row it shows when its window gains or loses the keyboard (a wait
// window coming and going around an open): as much work as the open's own paint, for rows that
// look the same in an active and an inactive window unless the palette tells the two apart.
class ListTable final : public QTableView {
protected:
    bool viewportEvent(QEvent* event) override {
        const bool activation =
            event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
        if (activation && palette().isEqual(QPalette::Active, QPalette::Inactive) &&
            viewport()->palette().isEqual(QPalette::Active, QPalette::Inactive)) {
            return QAbstractScrollArea::viewportEvent(event);
        }
        return QTableView::viewportEvent(event);
    }
};

class ListViewPeer final : public WidgetPeer {
public:
    ListViewPeer(PeerHost& host, TListView& listView)
        : WidgetPeer(host, listView, new ListTable), m_listView(listView),
          m_widget(static_cast<QTableView*>(Widget())) {
        // The rows' height comes from the font before the view has any rows to size.
        m_widget->setFont(ToQFont(*listView.Font()));
        ApplyRowHeight();
        m_model = new ListViewModel(listView, [this](int row, bool checked) {
            TListView& view = m_listView;
            Deliver([&] { view.UserSetChecked(row, checked); });
        });
        m_model->setParent(m_widget);
        m_widget->setModel(m_model);
        m_widget->setItemDelegate(new RowColorDelegate(m_widget));
        m_widget->setSelectionMode(QAbstractItemView::SingleSelection);
        m_widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab goes on to the next control, not to the next cell.
        m_widget->setTabKeyNavigation(false);
        m_widget->setWordWrap(false);
        m_widget->setCornerButtonEnabled(false);
        m_widget->verticalHeader()->hide();
        // Rows of one height: the view then never measures the rows it does not show.
        m_widget->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_widget->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        m_widget->horizontalHeader()->setStretchLastSection(false);
        m_widget->horizontalHeader()->setHighlightSections(false);
        m_widget->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Watch(m_widget->viewport());

        Connect(m_widget->horizontalHeader(), &QHeaderView::sectionResized,
                [this](int column, int, int width) {
                    if (Applying()) {
                        return;
                    }
                    TListView& view = m_listView;
                    Deliver([&] { view.UserColumnResized(column, width); });
                });
        Connect(m_widget->selectionModel(), &QItemSelectionModel::currentRowChanged,
                [this](const QModelIndex& current) {
                    if (Applying()) {
                        return;
                    }
                    const int row = current.isValid() ? current.row() : -1;
                    TListView& view = m_listView;
                    Deliver([&] { view.UserSelect(row); });
                });
    }

    ~ListViewPeer() override {
        if (m_model != nullptr) {
            m_model->Detach();
        }
    }

    void RowsInserted(int first, int count) override {
        ApplyingScope applying(*this);
        m_model->RowsInserted(first, count);
    }
    void RowsRemoved(int first, int count) override {
        ApplyingScope applying(*this);
        m_model->RowsRemoved(first, count);
        ShowSelection();
    }
    void RowsChanged(int first, int last) override { m_model->RowsChanged(first, last); }
    void RowsReset() override {
        ApplyingScope applying(*this);
        ResetModel();
    }

protected:
    void Apply(Property property) override {
        switch (property) {
        case Property::Style:
        case Property::Columns:
            ResetModel();
            break;
        case Property::Items:
            ResetModel();
            break;
        case Property::ItemIndex:
            ShowSelection();
            break;
        case Property::Scroll:
            if (const int row = m_listView.TopRequest(); row >= 0 && row < m_model->rowCount()) {
                m_widget->scrollTo(m_model->index(row, 0));
            }
            break;
        case Property::Font:
            WidgetPeer::Apply(property);
            ApplyRowHeight();
            break;
        default:
            WidgetPeer::Apply(property);
            break;
        }
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    QPalette::ColorRole ForegroundRole() const override { return QPalette::Text; }

    bool Filter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::KeyPress &&
            IsPlainSpace(*static_cast<QKeyEvent*>(event))) {
            // The table would tick only from the column that holds the box.
            if (!TickCurrentRow()) {
                return true;
            }
            WidgetPeer::Filter(watched, event);
            return true;
        }
        if (watched == m_widget->viewport()) {
            if (event->type() == QEvent::MouseButtonPress) {
                m_lastPress = static_cast<QMouseEvent*>(event)->timestamp();
            } else if (event->type() == QEvent::MouseButtonDblClick &&
                       !PairsWithOwnPress(*static_cast<QMouseEvent*>(event))) {
                PressInstead(watched, *static_cast<QMouseEvent*>(event));
                return true;
            }
        }
        if (watched == m_widget->viewport() && event->type() == QEvent::ContextMenu) {
            // The right button selects the row under it, as the desktop's list does.
            const QPoint point = static_cast<QContextMenuEvent*>(event)->pos();
            const QModelIndex index = m_widget->indexAt(point);
            if (index.isValid() && index.row() != m_listView.ItemIndex()) {
                TListView& view = m_listView;
                if (!Deliver([&] { view.UserSelect(index.row()); })) {
                    return true;
                }
            }
        }
        return WidgetPeer::Filter(watched, event);
    }

private:
    static bool IsPlainSpace(const QKeyEvent& event) {
        return event.key() == Qt::Key_Space && (event.modifiers() & ~Qt::KeypadModifier) == 0;
    }

    // False when the peer went meanwhile.
    bool TickCurrentRow() {
        const int row = m_widget->currentIndex().row();
        if (!m_listView.Checkboxes() || row < 0 || row >= m_listView.RowCount()) {
            return true;
        }
        TListView& view = m_listView;
        const bool checked = !view.RowChecked(row);
        return Deliver([&] { view.UserSetChecked(row, checked); });
    }

    // Qt pairs two presses into a double-click wherever they landed: the first may have been
    // on a window that its click closed (Save of the record window above the list). A
    // double-click is the list's only when its first press was, within the double-click time.
    bool PairsWithOwnPress(const QMouseEvent& event) const {
        const auto interval =
            static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        return m_lastPress.has_value() && event.timestamp() >= *m_lastPress &&
               event.timestamp() - *m_lastPress <= interval;
    }

    // The second press of someone else's double-click is an ordinary press on the list.
    static void PressInstead(QObject* watched, const QMouseEvent& event) {
        QMouseEvent press(QEvent::MouseButtonPress, event.position(), event.scenePosition(),
                          event.globalPosition(), event.button(), event.buttons(),
                          event.modifiers(), event.pointingDevice());
        press.setTimestamp(event.timestamp());
        QCoreApplication::sendEvent(watched, &press);
    }

    // Rows of one height, from the font. The header sizes every row it holds one by one and
    // tells the view of each, so a new height is given with the rows out of the model.
    void ApplyRowHeight() {
        QHeaderView* rows = m_widget->verticalHeader();
        const int height = QFontMetrics(m_widget->font()).height() + 6;
        if (height == rows->defaultSectionSize()) {
            return;
        }
        if (m_model == nullptr || m_model->rowCount() == 0) {
            rows->setDefaultSectionSize(height);
            return;
        }
        m_model->Empty();
        rows->setDefaultSectionSize(height);
        ResetModel();
        Apply(Property::Scroll);
    }

    void ResetModel() {
        m_model->Reset();
        const bool report = m_listView.ViewStyle() == vsReport;
        QHeaderView* header = m_widget->horizontalHeader();
        header->setVisible(report && m_listView.ShowColumnHeaders());
        if (report) {
            // The view hears of each width only to lay itself out and repaint the rows once
            // more after the reset's own repaint; the layout is done here, before any paint.
            const QSignalBlocker quiet(header);
            for (int column = 0; column < m_listView.Columns()->Count(); ++column) {
                m_widget->setColumnWidth(column, m_listView.Column(column)->Width());
            }
        } else {
            header->setStretchLastSection(true);
        }
        m_widget->setShowGrid(m_listView.GridLines());
        m_widget->setSelectionBehavior(m_listView.RowSelect() ? QAbstractItemView::SelectRows
                                                              : QAbstractItemView::SelectItems);
        m_widget->doItemsLayout();
        ShowSelection();
    }

    void ShowSelection() {
        QItemSelectionModel* selection = m_widget->selectionModel();
        const int row = m_listView.ItemIndex();
        if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) {
            selection->clear();
            return;
        }
        const QModelIndex index = m_model->index(row, 0);
        selection->setCurrentIndex(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    TListView& m_listView;
    QTableView* m_widget;
    QPointer<ListViewModel> m_model;
    // When the latest press on the rows came.
    std::optional<quint64> m_lastPress;
};

} // namespace

std::unique_ptr<WidgetPeer> MakeListViewPeer(PeerHost& host, TListView& listView) {
    return std::make_unique<ListViewPeer>(host, listView);
}

} // namespace toolkit::qt
