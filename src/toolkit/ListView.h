#pragma once

// The list view: report or list style, check boxes, columns, items with sub-items.
//
// A register may have 1 000 000 rows, so the rows of a load stay in a few blocks for them all
// and a row becomes an item (a small object whose sub-items share one heap block) only when a
// caller asks for it; a peer never gets copies: it is told which rows changed
// (ControlPeer::Rows*) and reads cells on demand (RowCount, Cell, RowChecked, RowPicture,
// RowDrawColors). Between BeginUpdate and EndUpdate the peer hears nothing and gets one RowsReset
// at the end.

#include "toolkit/Control.h"
#include "toolkit/Graphics.h"
#include "toolkit/ListIndex.h"
#include "toolkit/PackedTexts.h"
#include "toolkit/Strings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TListView;
class TImageList;

class TListColumn {
public:
    TListColumn(TListView* listView, int index) : m_listView(listView), m_index(index) {}
    int Index() const { return m_index; }
    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& caption);
    // The width shown; a width the user dragged reads back here.
    int Width() const { return m_width; }
    void SetWidth(int width);

private:
    friend class TListColumns;
    friend class TListView;
    TListView* m_listView;
    int m_index;
    std::string m_caption;
    int m_width = 50;
};

class TListColumns {
public:
    explicit TListColumns(TListView* listView) : m_listView(listView) {}
    int Count() const { return static_cast<int>(m_columns.size()); }
    TListColumn* Add();
    TListColumn* Items(int index) const { return m_columns.at(toolkit::Position(index)).get(); }
    TListColumn* operator[](int index) const { return Items(index); }
    void Delete(int index);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TListColumn;
    void Changed() const;

    TListView* m_listView;
    std::vector<std::unique_ptr<TListColumn>> m_columns;
    int m_updateCount = 0;
};

class TListItem;

// The sub-items of a list item: the texts of its columns after the first, kept in one block.
// Views they give stay valid until the sub-items change.
class TListSubItems {
public:
    explicit TListSubItems(TListItem& item, toolkit::PackedTexts texts = {})
        : m_item(item), m_texts(std::move(texts)) {}
    TListSubItems(const TListSubItems&) = delete;
    TListSubItems& operator=(const TListSubItems&) = delete;

    int Count() const { return m_texts.Count(); }
    // Throws EStringListError "List index out of bounds (<i>)" for a bad index.
    std::string_view Strings(int index) const;
    std::string_view operator[](int index) const { return Strings(index); }
    void SetString(int index, std::string_view value);
    int Add(std::string_view value);
    void Insert(int index, std::string_view value);
    void Delete(int index);
    void Clear();
    // A copy of the texts.
    std::vector<std::string> Items() const;

private:
    void CheckIndex(int index, int limit) const;

    TListItem& m_item;
    toolkit::PackedTexts m_texts;
};

class TListItem final {
public:
    TListItem(TListView* listView, int index, std::string_view caption = {},
              toolkit::PackedTexts subItems = {});
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;
    ~TListItem() = default;

    TListView* ListView() const { return m_listView; }
    int Index() const { return m_index; }
    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string_view caption);
    TListSubItems* SubItems() { return &m_subItems; }
    const TListSubItems* SubItems() const { return &m_subItems; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);
    bool Selected() const;
    void SetSelected(bool selected);
    void* Data() const { return m_data; }
    void SetData(void* data) { m_data = data; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    // Scrolls the list so that the item is in view.
    void MakeVisible();
    // Removes the item from its list and frees it.
    void Delete();

private:
    friend class TListItems;
    friend class TListSubItems;
    void Changed() const;

    TListView* m_listView;
    int m_index;
    int m_imageIndex = -1;
    bool m_checked = false;
    void* m_data = nullptr;
    std::string m_caption; // a row number needs no heap block of its own
    TListSubItems m_subItems;
};

class TListItems {
public:
    explicit TListItems(TListView* listView) : m_listView(listView) {}
    int Count() const { return static_cast<int>(m_rows.size()); }
    TListItem* Add();
    // A new last item with its caption and sub-items.
    TListItem* Add(std::string_view caption, toolkit::PackedTexts subItems);
    TListItem* Insert(int index);
    // The item of the row; a row of a load becomes an item of its own here.
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    void Delete(int index);
    void Clear();
    // Replaces every row with the rows of one load, their texts the sub-items, numbered from 1
    // in the order shown: from the first row of `rows` on, or from the last back when
    // lastFirst. The rows stay in the load's blocks until a caller asks for one as an item.
    void Assign(toolkit::PackedRows rows, bool lastFirst);
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }

private:
    friend class TListItem;
    friend class TListView;

    // A row of the list: an item of its own, or the position of its texts among the load's
    // rows until a caller asks for the item.
    class Row {
    public:
        explicit Row(std::unique_ptr<TListItem> item)
            : m_bits(reinterpret_cast<std::uintptr_t>(item.release())) {}
        static Row Loaded(std::uint32_t loadedRow) {
            Row row;
            row.m_bits = std::uintptr_t{loadedRow} << 1 | kLoadedBit;
            return row;
        }
        Row(Row&& other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
        Row& operator=(Row&& other) noexcept {
            if (this != &other) {
                delete Item();
                m_bits = std::exchange(other.m_bits, 0);
            }
            return *this;
        }
        Row(const Row&) = delete;
        Row& operator=(const Row&) = delete;
        ~Row() { delete Item(); }

        // Null while the row is still a loaded one.
        TListItem* Item() const {
            return (m_bits & kLoadedBit) != 0 ? nullptr : reinterpret_cast<TListItem*>(m_bits);
        }
        int LoadedRow() const { return static_cast<int>(m_bits >> 1); }

    private:
        // An item is aligned, so its address never has the lowest bit set.
        static constexpr std::uintptr_t kLoadedBit = 1;
        Row() = default;
        std::uintptr_t m_bits = 0;
    };

    void Renumber(int from);
    TListItem* Place(int index, std::unique_ptr<TListItem> item);
    // The caption of a loaded row: its number in the order the load was shown.
    std::string_view LoadedCaption(int loadedRow, std::array<char, 24>& digits) const;
    // The row's item, or null while it is still a loaded one.
    const TListItem* MadeItem(int index) const {
        return m_rows.at(toolkit::Position(index)).Item();
    }

    TListView* m_listView;
    // Rows made items on demand: reading a row through Item is logically const.
    mutable std::vector<Row> m_rows;
    toolkit::PackedRows m_loaded;
    bool m_loadedLastFirst = false;
    int m_updateCount = 0;
};

class TListView : public TWinControl {
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    TViewStyle ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle style);
    bool Checkboxes() const { return m_checkboxes; }
    void SetCheckboxes(bool checkboxes);
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool rowSelect);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool GridLines() const { return m_gridLines; }
    void SetGridLines(bool gridLines);
    bool ShowColumnHeaders() const { return m_showColumnHeaders; }
    void SetShowColumnHeaders(bool show);
    TImageList* SmallImages() const { return m_smallImages; }
    void SetSmallImages(TImageList* images);
    TImageList* LargeImages() const { return m_largeImages; }
    void SetLargeImages(TImageList* images);

    TListColumns* Columns() { return &m_columns; }
    const TListColumns* Columns() const { return &m_columns; }
    TListColumn* Column(int index) const { return m_columns.Items(index); }
    TListItems* Items() { return &m_items; }
    const TListItems* Items() const { return &m_items; }

    // The selected row, -1 for none (a ticked row is not a selected one).
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);
    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    // The row scrolled into view last (MakeVisible), for the peer.
    int TopRequest() const { return m_visibleRequest; }

    TCanvas* Canvas() { return &m_canvas; }

    // Row accessors for the peer: column 0 is the caption, column k the sub-item k - 1 (empty
    // when the row has fewer). A cell's view is valid until the next Cell or a change of the
    // row. Neither makes a loaded row an item.
    int RowCount() const { return m_items.Count(); }
    std::string_view Cell(int row, int column) const;
    bool RowChecked(int row) const;
    // The row's picture from the small images (the large ones in the icon style), or null when
    // the row has none.
    const TBitmap* RowPicture(int row) const;
    // Runs OnCustomDrawItem for the row with a fresh canvas (window colours) and gives the
    // background and text colours it left.
    struct RowColors {
        TColor background;
        TColor text;
    };
    RowColors RowDrawColors(int row);

    // Input: a row selected (-1 for none), a row's check box toggled, a column dragged wider.
    bool UserSelect(int row);
    bool UserSetChecked(int row, bool checked);
    bool UserColumnResized(int column, int width);

    TLVCustomDrawItemEvent OnCustomDrawItem;
    TLVSelectItemEvent OnSelectItem;
    TLVCheckedItemEvent OnItemChecked;

private:
    friend class TListItems;
    friend class TListItem;
    friend class TListColumns;
    friend class TListColumn;
    void RowsInserted(int first, int count);
    void RowsRemoved(int first, int count);
    void RowChanged(int row);

    TViewStyle m_viewStyle = vsIcon;
    bool m_checkboxes = false;
    bool m_rowSelect = false;
    bool m_readOnly = false;
    bool m_gridLines = false;
    bool m_showColumnHeaders = true;
    TImageList* m_smallImages = nullptr;
    TImageList* m_largeImages = nullptr;
    TListColumns m_columns;
    TListItems m_items;
    int m_itemIndex = -1;
    int m_visibleRequest = -1;
    TCanvas m_canvas;
    mutable std::array<char, 24> m_cellDigits{}; // a loaded row's caption, for Cell
};
