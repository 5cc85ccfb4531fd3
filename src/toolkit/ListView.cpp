#include "toolkit/ListView.h"

#include "toolkit/Application.h"

#include <charconv>

using toolkit::Property;

// ---------------------------------------------------------------------------------------------
// Columns

void TListColumn::SetCaption(const std::string& caption) {
    m_caption = caption;
    m_listView->Columns()->Changed();
}

void TListColumn::SetWidth(int width) {
    m_width = width;
    m_listView->Columns()->Changed();
}

TListColumn* TListColumns::Add() {
    m_columns.push_back(std::make_unique<TListColumn>(m_listView, Count()));
    Changed();
    return m_columns.back().get();
}

void TListColumns::Delete(int index) {
    m_columns.erase(m_columns.begin() + index);
    for (int i = index; i < Count(); ++i) {
        m_columns[toolkit::Position(i)]->m_index = i;
    }
    Changed();
}

void TListColumns::Clear() {
    m_columns.clear();
    Changed();
}

void TListColumns::BeginUpdate() {
    ++m_updateCount;
}

void TListColumns::EndUpdate() {
    if (m_updateCount > 0 && --m_updateCount == 0) {
        Changed();
    }
}

void TListColumns::Changed() const {
    if (m_updateCount == 0) {
        m_listView->Changed(Property::Columns);
    }
}

// ---------------------------------------------------------------------------------------------
// Items

TListItem::TListItem(TListView* listView, int index, std::string_view caption,
                     toolkit::PackedTexts subItems)
    : m_listView(listView), m_index(index), m_caption(caption),
      m_subItems(*this, std::move(subItems)) {
}

void TListItem::SetCaption(std::string_view caption) {
    m_caption = caption;
    Changed();
}

void TListItem::SetChecked(bool checked) {
    if (checked == m_checked) {
        return;
    }
    m_checked = checked;
    Changed();
}

bool TListItem::Selected() const {
    return m_listView->ItemIndex() == m_index;
}

void TListItem::SetSelected(bool selected) {
    if (selected) {
        m_listView->SetItemIndex(m_index);
    } else if (Selected()) {
        m_listView->SetItemIndex(-1);
    }
}

void TListItem::SetImageIndex(int index) {
    m_imageIndex = index;
    Changed();
}

void TListItem::MakeVisible() {
    m_listView->m_visibleRequest = m_index;
    m_listView->Changed(Property::Scroll);
}

void TListItem::Delete() {
    m_listView->Items()->Delete(m_index); // frees this item
}

void TListItem::Changed() const {
    m_listView->RowChanged(m_index);
}

void TListSubItems::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit) {
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    }
}

std::string_view TListSubItems::Strings(int index) const {
    CheckIndex(index, Count());
    return m_texts.Text(index);
}

void TListSubItems::SetString(int index, std::string_view value) {
    CheckIndex(index, Count());
    m_texts.Replace(index, value);
    m_item.Changed();
}

int TListSubItems::Add(std::string_view value) {
    const int index = Count();
    Insert(index, value);
    return index;
}

void TListSubItems::Insert(int index, std::string_view value) {
    CheckIndex(index, Count() + 1);
    m_texts.Insert(index, value);
    m_item.Changed();
}

void TListSubItems::Delete(int index) {
    CheckIndex(index, Count());
    m_texts.Erase(index);
    m_item.Changed();
}

void TListSubItems::Clear() {
    if (Count() == 0) {
        return;
    }
    m_texts = toolkit::PackedTexts();
    m_item.Changed();
}

std::vector<std::string> TListSubItems::Items() const {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) {
        items.emplace_back(m_texts.Text(i));
    }
    return items;
}

TListItem* TListItems::Add() {
    return Insert(Count());
}

TListItem* TListItems::Add(std::string_view caption, toolkit::PackedTexts subItems) {
    return Place(Count(),
                 std::make_unique<TListItem>(m_listView, Count(), caption, std::move(subItems)));
}

TListItem* TListItems::Insert(int index) {
    if (index < 0 || index > Count()) {
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return Place(index, std::make_unique<TListItem>(m_listView, index));
}

TListItem* TListItems::Item(int index) const {
    Row& row = m_rows.at(toolkit::Position(index));
    if (TListItem* item = row.Item()) {
        return item;
    }
    std::array<char, 24> digits;
    const int loaded = row.LoadedRow();
    row = Row(std::make_unique<TListItem>(m_listView, index, LoadedCaption(loaded, digits),
                                          m_loaded.Packed(loaded)));
    return row.Item();
}

std::string_view TListItems::LoadedCaption(int loadedRow, std::array<char, 24>& digits) const {
    const int number = m_loadedLastFirst ? m_loaded.Count() - loadedRow : loadedRow + 1;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return {digits.data(), written.ptr};
}

TListItem* TListItems::Place(int index, std::unique_ptr<TListItem> item) {
    m_rows.insert(m_rows.begin() + index, Row(std::move(item)));
    Renumber(index + 1);
    if (m_listView->m_itemIndex >= index) {
        ++m_listView->m_itemIndex;
    }
    m_listView->RowsInserted(index, 1);
    return m_rows[toolkit::Position(index)].Item();
}

void TListItems::Delete(int index) {
    if (index < 0 || index >= Count()) {
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    m_rows.erase(m_rows.begin() + index);
    Renumber(index);
    int& selected = m_listView->m_itemIndex;
    if (selected == index) {
        selected = -1;
    } else if (selected > index) {
        --selected;
    }
    m_listView->RowsRemoved(index, 1);
}

void TListItems::Clear() {
    Assign(toolkit::PackedRows(), false);
}

void TListItems::Assign(toolkit::PackedRows rows, bool lastFirst) {
    m_rows.clear();
    m_listView->m_itemIndex = -1;
    m_listView->m_visibleRequest = -1;
    rows.Trim();
    m_loaded = std::move(rows);
    m_loadedLastFirst = lastFirst;
    const int count = m_loaded.Count();
    m_rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        m_rows.push_back(
            Row::Loaded(static_cast<std::uint32_t>(lastFirst ? count - 1 - row : row)));
    }
    if (m_updateCount == 0 && m_listView->Peer() != nullptr) {
        m_listView->Peer()->RowsReset();
        m_listView->Changed(Property::ItemIndex);
    }
}

void TListItems::BeginUpdate() {
    ++m_updateCount;
}

void TListItems::EndUpdate() {
    if (m_updateCount > 0 && --m_updateCount == 0 && m_listView->Peer() != nullptr) {
        m_listView->Peer()->RowsReset();
        m_listView->Changed(Property::ItemIndex);
    }
}

void TListItems::Renumber(int from) {
    for (int i = from; i < Count(); ++i) {
        if (TListItem* item = m_rows[toolkit::Position(i)].Item()) {
            item->m_index = i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TListView

TListView::TListView(TComponent* owner) : TWinControl(owner), m_columns(this), m_items(this) {
    SetBounds(0, 0, 250, 150);
    SetColor(clWindow);
}

TListView::~TListView() = default;

void TListView::SetViewStyle(TViewStyle style) {
    m_viewStyle = style;
    Changed(Property::Style);
}

void TListView::SetCheckboxes(bool checkboxes) {
    m_checkboxes = checkboxes;
    Changed(Property::Style);
}

void TListView::SetRowSelect(bool rowSelect) {
    m_rowSelect = rowSelect;
    Changed(Property::Style);
}

void TListView::SetGridLines(bool gridLines) {
    m_gridLines = gridLines;
    Changed(Property::Style);
}

void TListView::SetShowColumnHeaders(bool show) {
    m_showColumnHeaders = show;
    Changed(Property::Style);
}

void TListView::SetSmallImages(TImageList* images) {
    m_smallImages = images;
    Changed(Property::Style);
}

void TListView::SetLargeImages(TImageList* images) {
    m_largeImages = images;
    Changed(Property::Style);
}

void TListView::SetItemIndex(int index) {
    if (index < 0 || index >= m_items.Count()) {
        index = -1;
    }
    if (index == m_itemIndex) {
        return;
    }
    const int previous = m_itemIndex;
    m_itemIndex = index;
    if (!m_items.Updating()) {
        Changed(Property::ItemIndex);
        if (previous >= 0) {
            RowChanged(previous);
        }
        if (index >= 0) {
            RowChanged(index);
        }
    }
}

TListItem* TListView::Selected() const {
    return m_itemIndex >= 0 ? m_items.Item(m_itemIndex) : nullptr;
}

void TListView::SetSelected(TListItem* item) {
    SetItemIndex(item != nullptr ? item->Index() : -1);
}

std::string_view TListView::Cell(int row, int column) const {
    if (const TListItem* item = m_items.MadeItem(row)) {
        if (column == 0) {
            return item->Caption();
        }
        return column - 1 < item->SubItems()->Count() ? (*item->SubItems())[column - 1]
                                                      : std::string_view();
    }
    const int loaded = m_items.m_rows[toolkit::Position(row)].LoadedRow();
    if (column == 0) {
        return m_items.LoadedCaption(loaded, m_cellDigits);
    }
    return column - 1 < m_items.m_loaded.TextCount(loaded)
               ? m_items.m_loaded.Text(loaded, column - 1)
               : std::string_view();
}

bool TListView::RowChecked(int row) const {
    // A loaded row is unticked until it is an item.
    const TListItem* item = m_items.MadeItem(row);
    return item != nullptr && item->Checked();
}

const TBitmap* TListView::RowPicture(int row) const {
    const TImageList* images = m_viewStyle == vsIcon ? m_largeImages : m_smallImages;
    const TListItem* item = m_items.MadeItem(row);
    const int index = item != nullptr ? item->ImageIndex() : -1;
    if (images == nullptr || index < 0 || index >= images->Count()) {
        return nullptr;
    }
    return &images->Images(index);
}

TListView::RowColors TListView::RowDrawColors(int row) {
    TListItem* item = m_items.Item(row);
    const bool selected = row == m_itemIndex;
    const TColor background = Color();
    const TColor text = Font()->Color();
    m_canvas.Brush()->SetColor(background);
    m_canvas.Font()->SetColor(text);
    if (OnCustomDrawItem) {
        bool defaultDraw = true;
        TCustomDrawState state = 0;
        if (selected) {
            state |= cdsSelected;
        }
        if (item->Checked()) {
            state |= cdsChecked;
        }
        Application->Guard([&] { OnCustomDrawItem(this, item, state, defaultDraw); });
    }
    RowColors colors{m_canvas.Brush()->Color(), m_canvas.Font()->Color()};
    if (selected && colors.background == background) {
        colors.background = clHighlight;
    }
    if (selected && colors.text == text) {
        colors.text = clHighlightText;
    }
    return colors;
}

bool TListView::UserSelect(int row) {
    if (!CanTakeInput() || row < -1 || row >= m_items.Count()) {
        return false;
    }
    Application->RunCommand([&] {
        TListItem* previous = Selected();
        SetItemIndex(row);
        TListItem* current = Selected();
        if (previous != current) {
            if (previous != nullptr) {
                toolkit::Fire(OnSelectItem, this, previous, false);
            }
            if (current != nullptr) {
                toolkit::Fire(OnSelectItem, this, current, true);
            }
        }
    });
    return true;
}

bool TListView::UserSetChecked(int row, bool checked) {
    if (!CanTakeInput() || !m_checkboxes || row < 0 || row >= m_items.Count()) {
        return false;
    }
    Application->RunCommand([&] {
        TListItem* item = m_items.Item(row);
        item->SetChecked(checked);
        toolkit::Fire(OnItemChecked, this, item);
    });
    return true;
}

bool TListView::UserColumnResized(int column, int width) {
    if (column < 0 || column >= m_columns.Count()) {
        return false;
    }
    m_columns.Items(column)->m_width = width;
    return true;
}

void TListView::RowsInserted(int first, int count) {
    if (!m_items.Updating() && Peer() != nullptr) {
        Peer()->RowsInserted(first, count);
    }
}

void TListView::RowsRemoved(int first, int count) {
    if (!m_items.Updating() && Peer() != nullptr) {
        Peer()->RowsRemoved(first, count);
    }
}

void TListView::RowChanged(int row) {
    if (!m_items.Updating() && Peer() != nullptr) {
        Peer()->RowsChanged(row, row);
    }
}
