#pragma once

// Pop-up menus and their items. An item whose caption is "-" is a separator.

#include "toolkit/Component.h"
#include "toolkit/Events.h"
#include "toolkit/Graphics.h"
#include "toolkit/ListIndex.h"

#include <string>
#include <vector>

class TControl;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    // Frees its sub-items.
    ~TMenuItem() override;

    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    bool IsLine() const { return m_caption == "-"; }
    TBitmap* Bitmap() { return &m_bitmap; }
    const TBitmap* Bitmap() const { return &m_bitmap; }

    TMenuItem* Parent() const { return m_parent; }
    int Count() const { return static_cast<int>(m_items.size()); }
    TMenuItem* Items(int index) const { return m_items.at(toolkit::Position(index)); }
    TMenuItem* operator[](int index) const { return Items(index); }
    int IndexOf(const TMenuItem* item) const;
    // Takes the item as a sub-item (it stays owned by its owner, but is freed with this item).
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the item out without freeing it.
    void Remove(TMenuItem* item);
    // Frees the sub-item at index / every sub-item.
    void Delete(int index);
    void Clear();
    // The menu item reached by a path of captions, for tests and peers; null when absent.
    TMenuItem* Find(const std::string& caption) const;

    // Runs OnClick as code would.
    void Click();
    // Input: a chosen item; false when it, or a parent, is hidden or disabled.
    bool UserClick();

    TNotifyEvent OnClick;

private:
    std::string m_caption;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_checked = false;
    TBitmap m_bitmap;
    TMenuItem* m_parent = nullptr;
    std::vector<TMenuItem*> m_items;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    // The invisible root whose sub-items are the menu's items.
    TMenuItem* Items() { return &m_root; }
    const TMenuItem* Items() const { return &m_root; }
    bool AutoHotkeys() const { return m_autoHotkeys; }
    void SetAutoHotkeys(bool autoHotkeys) { m_autoHotkeys = autoHotkeys; }

    // Shows the menu at a screen point through the peer factory (without one the menu only
    // remembers where it was asked to pop up). Fires OnPopup first.
    void Popup(int x, int y);
    // The same at a point given in the client coordinates of `control` (under a button:
    // {0, button.Height()}).
    void PopupAt(const TControl& control, TPoint clientPoint);
    // Where the menu popped up last, and whether it ever did.
    bool PoppedUp() const { return m_poppedUp; }
    TPoint PopupPoint() const { return m_popupPoint; }
    TComponent* PopupComponent() const { return m_popupComponent; }
    void SetPopupComponent(TComponent* component) { m_popupComponent = component; }

    TNotifyEvent OnPopup;

private:
    TMenuItem m_root;
    bool m_autoHotkeys = true;
    bool m_poppedUp = false;
    TPoint m_popupPoint;
    TComponent* m_popupComponent = nullptr;
};
