#pragma once
// The item view panel ("KW_ITEM_VIEW") and its item cases: the balance and
// charm line, a window of owned items shown one per case with icon and
// count, and previous/next buttons that scroll it one item at a time.

#include <vector>

#include "framework/panels/CfgGui.h"
#include "framework/panels/ItemLibrary.h"

class CfgItemCase : public CfgGui {
public:
    static const GuiClassInfo classInfo;

    CfgItemCase() = default;
    ~CfgItemCase() override;
    const GuiClassInfo* GetClassInfo() const override;

    // Shows the item's icon ("Items.Icons_<id>", added from
    // "Res\Items\<id>.png" when missing) and its count. False without a
    // record (nothing changes) or when the icon can't be loaded or bound:
    // the case then shows the item's count with no picture.
    bool SetItem(int itemId, int count);
    // No item: the picture unbound, the count cleared.
    void ClearItem();
    int GetItemId() const { return m_nItemId; }

private:
    int m_nItemId = 0;
};

class CfgItemView : public CfgGui, public ItemLibrary::Listener {
public:
    static const GuiClassInfo classInfo;

    CfgItemView();
    ~CfgItemView() override;
    const GuiClassInfo* GetClassInfo() const override;

    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    void OnDataChanged(const PlayerPropsData& data) override;

    // Shows the owned items from index `first` on; nothing when that would
    // leave a case of the last window empty.
    void ShowFrom(unsigned first);
    // The index-th item case (in id order), or null.
    CfgItemCase* GetCase(int index);
    int GetCaseCount();
    unsigned GetFirst() const { return m_nFirst; }
    ItemLibrary& GetLibrary() { return m_library; }

private:
    std::vector<CfgItemCase*> Cases();
    // Case i shows item first + i while there is one; the rest are emptied.
    void FillCases(unsigned first);

    ItemLibrary m_library;
    unsigned m_nFirst = 0;
};
