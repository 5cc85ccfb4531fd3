#include "toolkit/qt/ListViewModel.h"

#include "toolkit/ListView.h"
#include "toolkit/qt/QtText.h"

#include <QBrush>
#include <QPixmap>

namespace toolkit::qt {

ListViewModel::ListViewModel(TListView& listView, CheckHandler onCheck)
    : m_listView(&listView), m_onCheck(std::move(onCheck)) {
    Reset();
}

bool ListViewModel::Report() const {
    return m_listView != nullptr && m_listView->ViewStyle() == vsReport;
}

int ListViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ListViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
    if (m_listView == nullptr || !index.isValid() || index.row() >= m_listView->RowCount()) {
        return {};
    }
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(m_listView->Cell(row, index.column()));
    case Qt::CheckStateRole:
        if (index.column() == 0 && m_listView->Checkboxes()) {
            return m_listView->RowChecked(row) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::DecorationRole:
        if (index.column() == 0) {
            if (const TBitmap* picture = m_listView->RowPicture(row)) {
                return QPixmap::fromImage(ToQImage(*picture));
            }
        }
        return {};
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_listView->OnCustomDrawItem) {
            return {};
        }
        const TListView::RowColors colors = m_listView->RowDrawColors(row);
        const TColor color = role == Qt::BackgroundRole ? colors.background : colors.text;
        const TColor plain = role == Qt::BackgroundRole ? clWindow : clWindowText;
        if (color == plain) {
            return {};
        }
        if (auto qcolor = ToQColor(color, QPalette())) {
            return QBrush(*qcolor);
        }
        return {};
    }
    default:
        return {};
    }
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !Report() ||
        section >= m_listView->Columns()->Count()) {
        return {};
    }
    return ToQString(m_listView->Column(section)->Caption());
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && m_listView != nullptr && m_listView->Checkboxes()) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

bool ListViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || m_listView == nullptr) {
        return false;
    }
    // The control decides; its answer comes back as a row change.
    m_onCheck(index.row(), value.toInt() == Qt::Checked);
    return false;
}

void ListViewModel::RowsInserted(int first, int count) {
    if (count <= 0) {
        return;
    }
    beginInsertRows(QModelIndex(), first, first + count - 1);
    m_rows += count;
    endInsertRows();
}

void ListViewModel::RowsRemoved(int first, int count) {
    if (count <= 0) {
        return;
    }
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    m_rows -= count;
    endRemoveRows();
}

void ListViewModel::RowsChanged(int first, int last) {
    if (m_columns > 0 && first <= last && last < m_rows) {
        emit dataChanged(index(first, 0), index(last, m_columns - 1));
    }
}

void ListViewModel::Reset() {
    beginResetModel();
    m_rows = m_listView != nullptr ? m_listView->RowCount() : 0;
    m_columns = 0;
    if (m_listView != nullptr) {
        // Outside the report view only the captions show.
        m_columns = Report() ? m_listView->Columns()->Count() : 1;
    }
    endResetModel();
}

void ListViewModel::Empty() {
    beginResetModel();
    m_rows = 0;
    endResetModel();
}

void ListViewModel::Detach() {
    m_listView = nullptr;
    Reset();
}

} // namespace toolkit::qt
