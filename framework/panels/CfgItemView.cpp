/*
 * Scrolls a row of item cases over the list of items held by the view's ItemLibrary. New player
 * data arrives in OnDataChanged, which rewrites the balance line and refills the cases from index
 * 0. The two buttons go through ShowFrom, which turns down a window past the end of the list, and
 * on to FillCases, where m_nFirst, the scroll state they share, is stored. The cases are not
 * cached: Cases looks them up from the layout record on each call.
 */
#include "framework/panels/CfgItemView.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Environment.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/res/ResourceManager.h"
#include "framework/panels/LayoutKeywords.h"

namespace {

GUI* FindKeyword(CfgGui* panel, const LayoutKeyword& kw) {
    return panel->FindChild(kKeywordSearch, kw.type, kw.id, kw.keyword, "");
}

// Null both when the keyword finds nothing and when it finds a widget that is not a text control,
// so callers test one pointer.
uiTextCtrl* FindText(CfgGui* panel, const LayoutKeyword& kw) {
    return dynamic_cast<uiTextCtrl*>(FindKeyword(panel, kw));
}

}  // namespace

// ---- CfgItemCase ----

const GuiClassInfo CfgItemCase::classInfo = {"CfgItemCase", sizeof(CfgItemCase),
                                             &CfgGui::classInfo};

CfgItemCase::~CfgItemCase() = default;

const GuiClassInfo* CfgItemCase::GetClassInfo() const {
    return &classInfo;
}

bool CfgItemCase::SetItem(int itemId, int count) {
    if (!GetConfig()) return false;
    char name[64];
    std::snprintf(name, sizeof name, "Items.Icons_%d", itemId);
    // An icon already registered under this name is reused; the file is tried only when the name
    // is missing.
    bool icon = HasResource(RESTYPE_TEXTURE, name);
    if (!icon) {
        char file[64];
        std::snprintf(file, sizeof file, "Res\\Items\\%d.png", itemId);
        icon = AddResource(RESTYPE_TEXTURE, name, GetFullPath(file), 0);
    }
    // Without its icon the case still shows this item, by its count alone:
    // keeping the previous item's picture would show the wrong item.
    GUI* picture = FindKeyword(this, KW_ITEM_CASE_IMG);
    // BindImage is tried only once the texture exists. A case without a picture widget skips this
    // block, so the result then tells only whether the texture could be had.
    if (picture && (!icon || !picture->BindImage(name, 0, 0, 0, 0, 0, 0, 255, 0, 0))) {
        picture->UnbindContent();
        icon = false;
    }
    m_nItemId = itemId;
    if (uiTextCtrl* text = FindText(this, KW_ITEM_CASE_COUNT)) text->SetTextF("%d", count);
    Invalidate(nullptr, 1);
    return icon;
}

void CfgItemCase::ClearItem() {
    m_nItemId = 0;
    if (GUI* picture = FindKeyword(this, KW_ITEM_CASE_IMG)) picture->UnbindContent();
    if (uiTextCtrl* text = FindText(this, KW_ITEM_CASE_COUNT)) text->SetText("", 0);
    Invalidate(nullptr, 1);
}

// ---- CfgItemView ----

const GuiClassInfo CfgItemView::classInfo = {"CfgItemView", sizeof(CfgItemView),
                                             &CfgGui::classInfo};

CfgItemView::CfgItemView() : m_library(this) {}

CfgItemView::~CfgItemView() = default;

const GuiClassInfo* CfgItemView::GetClassInfo() const {
    return &classInfo;
}

std::vector<CfgItemCase*> CfgItemView::Cases() {
    // The cases in id order, as the kind's map holds them: the first record
    // of an id is the one that was made.
    std::vector<int> ids;
    if (ControlConfig* record = GetConfig()) {
        for (const auto& child : record->m_lstChildren) {
            if (child->m_nType == CT_CFGITEMCASE) ids.push_back(child->m_nID);
        }
    }
    std::sort(ids.begin(), ids.end());
    // unique drops only neighbouring duplicates, hence the sort before it: ids 3, 1, 3 become 1,
    // 3.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<CfgItemCase*> cases;
    for (int id : ids) {
        // A record whose widget was not made, or is of another class, gives null here and is left
        // out, so indexes count real cases.
        if (auto* c = dynamic_cast<CfgItemCase*>(GetChild(CT_CFGITEMCASE, id))) cases.push_back(c);
    }
    return cases;
}

CfgItemCase* CfgItemView::GetCase(int index) {
    const std::vector<CfgItemCase*> cases = Cases();
    return index >= 0 && static_cast<size_t>(index) < cases.size() ? cases[index] : nullptr;
}

int CfgItemView::GetCaseCount() {
    return static_cast<int>(Cases().size());
}

void CfgItemView::FillCases(unsigned first) {
    const std::vector<int>& items = m_library.GetItemIds();
    const std::vector<CfgItemCase*> cases = Cases();
    m_nFirst = first;
    for (size_t i = 0; i < cases.size(); ++i) {
        // With 5 items, 3 cases and first = 3, cases 0 and 1 show items 3 and 4, and case 2 is
        // cleared.
        const size_t index = size_t{first} + i;
        if (index < items.size())
            cases[i]->SetItem(items[index], m_library.GetItemCount(items[index]));
        else
            cases[i]->ClearItem();
    }
}

void CfgItemView::OnDataChanged(const PlayerPropsData& data) {
    if (!GetConfig()) return;
    char text[1024];
    const int n = std::snprintf(text, sizeof text, "元宝：%u\n", data.value2);
    // n excludes the terminator, so the second line starts on it and the two join into one string.
    std::snprintf(text + n, sizeof text - n, "魅力：%u  ", data.value3);
    if (uiTextCtrl* line = FindText(this, KW_ITEM_VIEW_TEXT)) line->SetText(text, 0);
    FillCases(0);
}

void CfgItemView::ShowFrom(unsigned first) {
    if (!GetConfig()) return;
    const size_t items = m_library.GetItemIds().size();
    // With 5 items and 3 cases, first = 2 is the last window accepted (2 + 3 = 5); 3 is ignored
    // and the old window stays.
    if (size_t{first} + Cases().size() > items) return;
    FillCases(first);
}

int CfgItemView::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    if (code == UIN_BUTTON_CLICK && sender) {
        if (sender == FindKeyword(this, KW_ITEM_VIEW_BTN_PREV)) {
            // m_nFirst is unsigned: at 0, subtracting 1 would wrap to a huge index, so 0 and 1
            // both lead to 0.
            ShowFrom(m_nFirst < 2 ? 0 : m_nFirst - 1);
            return 0;
        }
        if (sender == FindKeyword(this, KW_ITEM_VIEW_BTN_NEXT)) {
            ShowFrom(m_nFirst + 1);
            return 0;
        }
    }
    return CfgGui::OnNotify(sender, code, wParam, lParam);
}
