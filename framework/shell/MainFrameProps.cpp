// The main frame's props: the own props data, use results, attribute and
// timed-props reports, and using or buying items.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "framework/panels/CfgFramework.h"
#include "framework/panels/CfgItemView.h"
#include "framework/panels/ItemLibrary.h"
#include "framework/shell/MainFrame.h"

ItemLibrary* MainFrame::FindItemLibrary() {
    auto* view = m_lpFWPanel ? m_lpFWPanel->FindChild<CfgItemView>(KW_ITEM_VIEW) : nullptr;
    return view ? &view->GetLibrary() : nullptr;
}

void MainFrame::OnGiftNoticeClick(WPARAM code, LPARAM key) {
    if (!key) return;
    UserKey receiver;
    std::memcpy(&receiver, reinterpret_cast<const void*>(key), sizeof receiver);
    const int numId = static_cast<int>(receiver.numId), areaId = static_cast<int>(receiver.areaId);
    UserInfo* user = nullptr;
    if (FindUser(numId, areaId, &user)) UseProp(static_cast<int>(code), 1, areaId, numId, nullptr);
}

bool MainFrame::FindOwnKey(int* numId, int* areaId) {
    int self[2];
    UserInfo* user = nullptr;
    if (!GetSelfId(self) || !FindUser(self[0], self[1], &user)) return false;
    *numId = self[0];
    *areaId = self[1];
    return true;
}

uint32_t MainFrame::NoticeColour() {
    return m_pGameArea ? m_pGameArea->GetNoticeColour() : 0;
}

void MainFrame::RefreshOwnProps() {
    int numId, areaId;
    ItemLibrary* library = FindItemLibrary();
    if (!library || !FindOwnKey(&numId, &areaId)) return;
    library->SetPropsEntry(m_propsStore.Find(numId, areaId));
}

void MainFrame::OnPacketRespPlayerPropsData(const void* body, int length) {
    // Without an item view the answer is not taken in: the request stays
    // pending and is sent again.
    ItemLibrary* library = FindItemLibrary();
    if (!library) return;
    PlayerPropsData data;
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    Decode(s, data);
    m_bPropsPending = 0;
    WriteLog(LOG_INFO, "元宝:");
    library->SetPropsData(data);
    int numId, areaId;
    if (!FindOwnKey(&numId, &areaId)) return;
    m_propsStore.SetPropsData(areaId, numId, data);
    RefreshOwnProps();
}

void MainFrame::OnPacketRespUseProps(const void* body, int length) {
    ItemLibrary* library = FindItemLibrary();
    if (!library) return;
    UsePropsResult result;
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    Decode(s, result);
    if (result.result != 0) return;
    // An item the catalogue does not name is still a use that succeeded:
    // it shows by its number.
    char line[1024];
    if (const ItemLibraryEntry* entry = library->FindPropses(static_cast<int>(result.itemId)))
        std::snprintf(line, sizeof line, "成功使用道具:%s", entry->name.c_str());
    else
        std::snprintf(line, sizeof line, "成功使用道具:%u", result.itemId);
    AddChatLine(NoticeColour(), line);
    int numId, areaId;
    if (!FindOwnKey(&numId, &areaId)) return;
    m_propsStore.ApplyUse(numId, areaId, result);
    RefreshOwnProps();
}

void MainFrame::OnPacketRptAttUpdate(const void* body, int length) {
    AttrUpdate record;
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    Decode(s, record);
    m_propsStore.SetAttributes(record);
    RefreshOwnProps();
}

void MainFrame::OnPacketOtherTimeProps(const void* body, int length) {
    TimePropsInfo record;
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    Decode(s, record);
    m_propsStore.SetTimeProps(record);
    RefreshOwnProps();
}

void MainFrame::OnPacketHintUseProps(const void* body, int length) {
    PropsHint hint;
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    Decode(s, hint);
    if (!m_pGameArea) return;
    const uint32_t* v = hint.values;
    m_pGameArea->OnHintUseProps(v[0], v[1], v[2], v[3], v[4], v[5], hint.text);
}

int MainFrame::UseProp(int propKey, int count, int areaId, int numId, const char* request) {
    ItemLibrary* library = FindItemLibrary();
    if (!library) return 0;
    const ItemLibraryEntry* entry = library->FindProps(propKey);
    if (!entry) return 0;
    const int itemId = CatalogueNumber(entry->id);

    // Buying what is not owned: limited by the balance, in 64 bits so that
    // price x count cannot overflow and the u32 balance is never negative.
    // A price of 0 or less sets no limit.
    const int have = library->GetItemCount(propKey);
    const int64_t price = CatalogueNumber(entry->price);
    if (have < count && price > 0) {
        const int64_t balance = library->GetPropsData().value2;
        if (price * (static_cast<int64_t>(count) - have) > balance) {
            // Less than count - have more, so it fits in an int.
            count = static_cast<int>(have + balance / price);
            if (count == 0) {
                AddChatLine(NoticeColour(), "您已经没有足够的元宝购买这个道具了！");
                return 0;
            }
            AddChatLine(NoticeColour(), "您已经用光了你所有的元宝了！");
        }
    }
    // A negative count would go out as a huge unsigned one.
    if (count <= 0) return 0;

    UsePropsRequest use{};
    use.itemId = static_cast<uint32_t>(propKey);
    use.count = static_cast<uint32_t>(count);
    use.value = static_cast<uint32_t>(itemId);
    if (request && *request)
        std::snprintf(use.text, sizeof use.text, "%s", request);
    else
        std::snprintf(use.text, sizeof use.text, "areaid=%d;numid=%d;", areaId, numId);
    SendReqUseProps(use);
    return 1;
}
