#pragma once

// The list view's rows as a Qt table model that copies nothing: each cell is read from the
// control when the view paints it, so a register of 100 000 records costs only what is on the
// screen. The control announces its changes after the fact; the model keeps its own row count
// so that it can tell the view which rows came and went.

#include <QAbstractTableModel>
#include <functional>

class TListView;

namespace toolkit::qt {

class ListViewModel final : public QAbstractTableModel {
public:
    using CheckHandler = std::function<void(int row, bool checked)>;

    ListViewModel(TListView& listView, CheckHandler onCheck);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void RowsInserted(int first, int count);
    void RowsRemoved(int first, int count);
    void RowsChanged(int first, int last);
    void Reset();
    // Shows no rows until the next Reset.
    void Empty();
    // The control is going away: the model shows nothing from now on.
    void Detach();

private:
    bool Report() const;

    TListView* m_listView;
    CheckHandler m_onCheck;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace toolkit::qt
