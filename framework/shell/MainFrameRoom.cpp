// The main frame's room: the framework messages (ids 1 to 1023 inside the
// game messages), the user table, the seat entries (one video panel per
// seated user), chat, and the server messages it hands to the game.
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/Environment.h"
#include "engine/core/Log.h"
#include "framework/net/BiosStream.h"
#include "framework/net/RecordReader.h"
#include "framework/panels/UserList.h"
#include "framework/shell/FrameworkMessages.h"
#include "framework/shell/MainFrame.h"
#include "framework/video/MediaWindow.h"
#include "framework/video/uiVideoPanel.h"

namespace {

// The size passed to Create for a new entry's panel; RelayoutSeats then sets the size mode and
// position.
constexpr int kSeatEntryWidth = 180;
constexpr int kSeatEntryHeight = 175;

// A received body decoded into a record; false (the record zeroed) when the
// body runs out.
template <class Record>
bool DecodeBody(const void* body, int length, Record* out) {
    // Clearing bytes this way needs a Record of plain fields. It is done again on failure, so a
    // half-decoded body never reaches a caller that ignores the result.
    std::memset(out, 0, sizeof *out);
    try {
        BiosStream s = BiosStream::Reader(body, length > 0 ? static_cast<size_t>(length) : 0);
        Decode(s, *out);
        return true;
    } catch (const std::exception&) {
        std::memset(out, 0, sizeof *out);
        return false;
    }
}

}  // namespace

// Worked out on the first call and kept. Trailing separators are cut, so "C:\game\" becomes
// "C:\game". The reference is to the member itself; an empty result is asked for again on the next
// call.
const std::string& MainFrame::ProgramFolder() {
    if (m_programFolder.empty()) {
        m_programFolder = GetWorkFolder();
        while (!m_programFolder.empty() &&
               (m_programFolder.back() == '/' || m_programFolder.back() == '\\'))
            m_programFolder.pop_back();
    }
    return m_programFolder;
}

// Also false while the own id is not known.
bool MainFrame::IsSelf(int numId, int areaId) {
    int self[2];
    return GetSelfId(self) && self[0] == numId && self[1] == areaId;
}

void MainFrame::PacketFromServer(uint16_t id, const void* data, int length) {
    // Id 0 and ids from 1024 up belong to the game; without a game area they are only logged.
    if (id >= 1 && id <= 1023) {
        OnFrameworkMessage(id, data, length);
    } else if (m_pGameArea) {
        m_pGameArea->OnGameMessage(id, data, length);
    } else {
        WriteLog(LOG_INFO, "PacketFromServer => ID:%d, SIZE:%d", id, length);
    }
}

int MainFrame::SendFrameworkMessage(uint16_t id, const void* data, int length) {
    return SendGameToServer(id, data, length);
}

void MainFrame::OnFrameworkMessage(uint16_t id, const void* data, int length) {
    // Fields past the end of a short payload read 0.
    RecordReader r(data, length > 0 ? static_cast<size_t>(length) : 0);
    // On the wire the area id comes before the number id, the reverse of the argument order used
    // in this class. Both are read up front for the messages that begin with a user key; the other
    // cases ignore them.
    const int areaId = static_cast<int>(r.U32(0));
    const int numId = static_cast<int>(r.U32(4));
    switch (id) {
        case FW_CHAT:
            OnChatMessage(data, length);
            break;
        // m_bNameDisplay set here decides whether later user records and ranking entries show real
        // names; names already replaced are not brought back.
        case FW_TABLE_OPTIONS:
            m_nTableOption = r.U16(12);
            m_bNameDisplay = r.U8(14);
            m_bVideo = r.U8(15);
            RequestPropsData();
            break;
        case FW_USER_COLUMNS:
        case FW_MATCH_COLUMNS:
            OnColumnsMessage(id, data, length);
            break;
        // This message and the next each carry one half of the user's data. The null argument
        // leaves the other half as it was.
        case FW_USER_DATA: {
            uint8_t record[UserInfo::kRecordSize];
            r.Copy(0, record, sizeof record);
            AddOrUpdateUser(numId, areaId, record, nullptr);
            break;
        }
        case FW_USER_DATA_EX: {
            uint8_t tail[UserInfo::kTailSize];
            r.Copy(0, tail, sizeof tail);
            AddOrUpdateUser(numId, areaId, nullptr, tail);
            break;
        }
        case FW_USER_ENTER:
            if (m_pGameArea) m_pGameArea->OnUserEnter(numId, areaId, r.U8(8));
            break;
        case FW_USER_LEAVE: {
            // The reason is whatever follows the 8-byte key. The length test keeps a shorter
            // payload from turning into a huge unsigned size.
            const std::string reason = r.Text(8, static_cast<size_t>(length > 8 ? length - 8 : 0));
            RemoveUser(numId, areaId, reason.c_str());
            break;
        }
        case FW_USER_READY:
            if (m_pGameArea) m_pGameArea->OnUserReady(numId, areaId, static_cast<int>(r.U32(8)));
            break;
        case FW_USER_EVENT10:
            if (m_pGameArea)
                m_pGameArea->OnUserEvent10(numId, areaId, static_cast<int>(r.U32(12)),
                                           static_cast<int>(r.U32(8)));
            break;
        case FW_FLAG_SET:
            m_bCloseLock = 1;
            break;
        case FW_FLAG_CLEAR:
            m_bCloseLock = 0;
            break;
        case FW_USER_EVENT_A:
        case FW_USER_EVENT_B: {
            // B's key first, then A's, then x and y.
            int numB = static_cast<int>(r.U32(4)), areaB = static_cast<int>(r.U32(0));
            int areaA = static_cast<int>(r.U32(8)), numA = static_cast<int>(r.U32(12));
            int x = static_cast<int>(r.U32(16)), y = static_cast<int>(r.U32(20));
            if (!m_pGameArea) break;
            if (id == FW_USER_EVENT_A)
                m_pGameArea->OnUserEventA(numA, areaA, numB, areaB, x, y);
            else
                m_pGameArea->OnUserEventB(numA, areaA, numB, areaB, x, y);
            break;
        }
        case FW_MEDIA_WINDOW:
            OnMediaWindowMessage(data, length);
            break;
        case FW_MEDIA_USER:
            OnMediaUserMessage(data, length);
            break;
        case FW_KICK:
            // A kick naming another user is ignored here.
            if (IsSelf(numId, areaId)) Quit(0);
            break;
        default:
            break;  // FW_USER_EVENT_C and unknown ids are not for the client
    }
}

// ---- chat ----

void MainFrame::OnChatMessage(const void* data, int length) {
    RecordReader r(data, length > 0 ? static_cast<size_t>(length) : 0);
    const std::string line =
        ChatLineOf(data, static_cast<size_t>(length > 0 ? length : 0), ProgramFolder());
    // The colour sits at offset 7 of the chat record, so it is not aligned and has to be read
    // through the reader.
    AddChatLine(r.U32(7), line.c_str());
}

// The game sees the text first and may take it, which gives 0 and sends nothing. Otherwise the
// result is 1, even when the own user is not in the room and no message goes out.
int MainFrame::SendChat(uint32_t colour, const char* text) {
    if (m_pGameArea && m_pGameArea->OnSendChat(colour, text)) return 0;
    UserInfo* self = nullptr;
    if (GetSelfUser(&self) && self) {
        // The name field is 64 bytes and need not end in a zero, hence the bounded length.
        std::string prefix = std::string(self->GetName(), strnlen(self->GetName(), 64));
        UserInfo* target = nullptr;
        auto [numId, areaId] = m_chatTarget;
        // The key (0, 0) stands for no target. A target who is the own user or has left the room
        // is passed over too, so the line reads "A说" instead of "A对B说".
        if ((numId || areaId) && !IsSelf(numId, areaId) && FindUser(numId, areaId, &target)) {
            prefix += "对";
            prefix += std::string(target->GetName(), strnlen(target->GetName(), 64));
        }
        prefix += "说";
        const std::string record = BuildChatRecord(colour, prefix, text ? text : "");
        SendFrameworkMessage(FW_CHAT, record.data(), static_cast<int>(record.size()));
    }
    return 1;
}

// ---- columns ----

void MainFrame::OnColumnsMessage(uint16_t id, const void* data, int length) {
    RecordReader r(data, length > 0 ? static_cast<size_t>(length) : 0);
    const bool match = id == FW_MATCH_COLUMNS;
    // Message 4 is taken once, unless the published list is still empty.
    if (match && m_bMatchColumnsOnce && !m_players.empty()) return;
    UserList* list = match ? FindUserListMatch() : FindUserList();
    int count = r.U8(0);
    // The limits match the arrays below and the message layouts: 64 kinds for the user columns, 7
    // for the match columns.
    if (count > 64) count = 64;
    if (match && count > 7) count = 7;
    if (count > 0 && list) {
        uint8_t kinds[64] = {};
        int32_t widths[64] = {};
        r.Copy(1, kinds, match ? 7 : 64);
        // The widths follow the count byte and the kinds: 1 + 7 = 8 for the match message, 1 + 64
        // = 65 for the other. The width of match column 2 is therefore at 8 + 4 * 2 = 16. Widths
        // past the end of the payload read 0.
        const size_t widthOffset = match ? 8 : 65;
        for (int i = 0; i < 64; ++i) widths[i] = r.I32(widthOffset + 4 * static_cast<size_t>(i));
        list->SetMatchMode(match);
        list->SetColumns(kinds, widths, count);
        // Only a set that was applied counts: an empty one leaves room for
        // the next.
        if (match) m_bMatchColumnsOnce = 1;
    }
}

// ---- users ----

void MainFrame::AddOrUpdateUser(int numId, int areaId, const void* record, const void* tail) {
    // Finds or creates the user's slot. References into a std::map stay valid when other keys are
    // added or removed, so this one can be used for the rest of the method as long as its own key
    // is not erased.
    UserInfo*& user = m_users[{numId, areaId}];
    if (!user) user = new (std::nothrow) UserInfo;
    if (!user) {
        // The null slot must not stay: code that walks m_users uses the pointers without a null
        // check.
        m_users.erase({numId, areaId});
        return;
    }
    if (record) std::memcpy(user->m_record, record, sizeof user->m_record);
    if (tail) std::memcpy(user->m_tail, tail, sizeof user->m_tail);
    int self[2];
    const bool selfKnown = GetSelfId(self);
    const bool isSelf = selfKnown && self[0] == numId && self[1] == areaId;
    // The names are settled before the row is filled and the seat entry updated, so that both show
    // the replaced name. Only a fresh record can bring back a real name, so a tail-only message
    // does not relabel the user.
    if ((m_nGameMode == 1 || m_nGameMode == 2) && selfKnown) {
        if (isSelf && m_nGameMode == 2) {
            SetSelfName(user->GetName());
        } else if (!isSelf && record && !m_bNameDisplay) {
            SetRelativeName(numId, areaId);
        }
    }
    // In mode 1 the user list gets the own user's row only.
    if (UserList* list = FindUserList(); list && (m_nGameMode != 1 || isSelf))
        list->FillRow(UserKey{static_cast<uint32_t>(numId), static_cast<uint32_t>(areaId)}, user);
    if (m_pGameArea) m_pGameArea->OnUserUpdate(numId, areaId, 0);
    // Comes last because it reads the seat and status from the record just stored.
    UpdateSeatEntry(numId, areaId);
}

// Replaces the name inside the stored record with the user's position relative to the own seat, so
// later readers of the name, chat lines included, get the label. The real name stays when no label
// fits, as with more than four seats.
void MainFrame::SetRelativeName(int numId, int areaId) {
    if (!m_pGameArea) return;
    UserInfo* user = nullptr;
    UserInfo* self = nullptr;
    if (!FindUser(numId, areaId, &user) || !GetSelfUser(&self)) return;
    const int n = m_pGameArea->GetSeatCount();
    if (n <= 0) return;
    // The distance in seats from the own user, brought into 0 to n - 1. With n = 4, own seat 3 and
    // the other in seat 0, (4 + 0 - 3) % 4 = 1, which is "下家". The second step lifts a negative
    // remainder: -2 becomes 2.
    int d = ((n + user->GetSeat() - self->GetSeat()) % n + n) % n;
    const char* name = nullptr;
    if (n == 2 && d != 0) name = "对家";
    if (n == 3) name = d == 1 ? "下家" : d == 2 ? "上家" : nullptr;
    if (n == 4) name = d == 1 ? "下家" : d == 2 ? "对家" : d == 3 ? "上家" : nullptr;
    if (!name) return;
    char* field = user->GetName();
    // Clearing the whole field leaves no rest of a longer name behind the label and supplies its
    // terminating zero.
    std::memset(field, 0, 64);
    std::memcpy(field, name, std::strlen(name));
}

// Does nothing while the own id is unknown, since it could not tell whether the whole room has to
// be emptied.
void MainFrame::RemoveUser(int numId, int areaId, const char* reason) {
    int self[2];
    if (!GetSelfId(self)) return;
    auto forget = [&](int n, int a) {
        // The game is told first, while the user's record and seat entry still exist for it to
        // look up.
        if (m_pGameArea) m_pGameArea->OnUserLeave(n, a, reason);
        if (UserList* list = FindUserList())
            list->FillRow(UserKey{static_cast<uint32_t>(n), static_cast<uint32_t>(a)}, nullptr);
        // His entry goes with him, however it was bound.
        RemoveSeatEntry(n, a);
        m_mediaIds.erase({n, a});
        auto it = m_users.find({n, a});
        if (it == m_users.end()) return;
        // The table lets go of the record through Release, not delete; pointers handed out by
        // FindUser must not be kept beyond this point.
        it->second->Release();
        m_users.erase(it);
    };
    if (self[0] == numId && self[1] == areaId) {
        // The own user leaving takes the whole room with him.
        std::vector<RoomKey> keys;
        // The keys are copied because forget erases from m_users, which would invalidate an
        // iterator walking it.
        for (const auto& [key, user] : m_users) keys.push_back(key);
        for (const RoomKey& k : keys) forget(k.first, k.second);
        // Clears entries whose user was no longer in the table. Each pass removes the first entry,
        // so the loop ends.
        while (!m_seats.empty()) RemoveSeatEntry(m_seats.begin()->first.first,
                                                 m_seats.begin()->first.second);
        m_mediaIds.clear();
        return;
    }
    forget(numId, areaId);
}

// If two records claim the same seat, the one with the lower key wins. A looker-on never counts as
// the holder of a seat, whatever seat his record names.
int MainFrame::FindUserBySeat(int seat, UserInfo** out) {
    for (const auto& [key, user] : m_users) {
        if (user->GetSeat() == seat && user->GetStatus() != UserInfo::kStatusLookerOn) {
            *out = user;
            return 1;
        }
    }
    *out = nullptr;
    return 0;
}

int MainFrame::GetSeatUserId(int seat, int out[2]) {
    UserInfo* user = nullptr;
    if (!FindUserBySeat(seat, &user)) return 0;
    // The ids come from the user's record, not from the table key; a record with both ids 0 counts
    // as no user.
    out[0] = static_cast<int>(user->GetNumId());
    out[1] = static_cast<int>(user->GetAreaId());
    return out[0] != 0 || out[1] != 0;
}

int MainFrame::SendReady() {
    SetCountdown200(0);
    int self[2];
    GetSelfId(self);
    // Area id at 0, number id at 4; the last four bytes stay 0. The incoming ready message is read
    // with the same offsets.
    uint8_t body[12] = {};
    std::memcpy(body, &self[1], 4);
    std::memcpy(body + 4, &self[0], 4);
    SendFrameworkMessage(FW_USER_READY, body, sizeof body);
    return 1;
}

// Both users must be in the room, or nothing is sent and the result is 0.
int MainFrame::SendUserEventA(int numIdA, int areaIdA, int numIdB, int areaIdB, int x, int y) {
    UserInfo* a = nullptr;
    UserInfo* b = nullptr;
    if (!FindUser(numIdA, areaIdA, &a) || !FindUser(numIdB, areaIdB, &b)) return 0;
    // B's key goes before A's and each area id before its number id, the order OnFrameworkMessage
    // reads back.
    const int32_t values[6] = {areaIdB, numIdB, areaIdA, numIdA, x, y};
    SendFrameworkMessage(FW_USER_EVENT_A, values, sizeof values);
    return 1;
}

int MainFrame::SendUserEventB(int numIdA, int areaIdA, int numIdB, int areaIdB, int x, int y) {
    UserInfo* a = nullptr;
    UserInfo* b = nullptr;
    if (!FindUser(numIdA, areaIdA, &a) || !FindUser(numIdB, areaIdB, &b)) return 0;
    const int32_t values[6] = {areaIdB, numIdB, areaIdA, numIdA, x, y};
    SendFrameworkMessage(FW_USER_EVENT_B, values, sizeof values);
    return 1;
}

int MainFrame::SendUserEventC(int a, int b) {
    // Unlike events A and B, the two values are sent without looking up a user.
    const int32_t values[2] = {a, b};
    SendFrameworkMessage(FW_USER_EVENT_C, values, sizeof values);
    return 1;
}

// ---- seat entries ----

uiVideoPanel* MainFrame::FindSeatEntry(int numId, int areaId) const {
    auto it = m_seats.find({numId, areaId});
    return it == m_seats.end() ? nullptr : it->second.panel;
}

uiVideoPanel* MainFrame::FindSeatEntryByMediaId(uint32_t mediaId) const {
    if (mediaId == kNoMediaUser) return nullptr;  // an entry without a media user
    for (const auto& [key, seat] : m_seats) {
        if (seat.mediaId == mediaId) return seat.panel;
    }
    return nullptr;
}

uiVideoPanel* MainFrame::GetUserSeatEntry(int numId, int areaId) {
    return FindSeatEntry(numId, areaId);
}

// The single test for who gets an entry; adding and updating both rely on it. Seat 3 gives 3, seat
// 4 gives -1.
int MainFrame::SeatOfEntry(int numId, int areaId) {
    UserInfo* user = nullptr;
    if (!FindUser(numId, areaId, &user) || user->GetStatus() == UserInfo::kStatusLookerOn)
        return -1;
    const int seat = user->GetSeat();
    return seat >= 0 && seat < kSeatEntrySeats ? seat : -1;
}

// Brings the entry in line with the user's record. A user who no longer qualifies loses it, one
// who has just sat down gets one, and one who moved, say from seat 1 to 3, keeps his panel and
// media user and only changes seat.
void MainFrame::UpdateSeatEntry(int numId, int areaId) {
    const int seat = SeatOfEntry(numId, areaId);
    auto it = m_seats.find({numId, areaId});
    if (seat < 0) {
        if (it != m_seats.end()) {
            RemoveSeatEntry(numId, areaId);
            RelayoutSeats();
        }
        return;
    }
    if (it == m_seats.end()) {
        AddSeatEntry(numId, areaId);
    } else if (it->second.seat != seat) {
        // The other holder has to go before this entry takes the seat, otherwise two entries would
        // stand for it.
        ReleaseSeatOf(seat, {numId, areaId});
        it->second.seat = seat;
        RelayoutSeats();
    }
}

// The newest record names the seat's holder: an entry that another user
// still keeps for that seat goes.
void MainFrame::ReleaseSeatOf(int seat, RoomKey keep) {
    for (auto it = m_seats.begin(); it != m_seats.end(); ++it) {
        if (it->second.seat == seat && it->first != keep) {
            RemoveSeatEntry(it->first.first, it->first.second);
            // Leaving at once is also required because the removal has invalidated the iterator.
            return;  // one entry a seat
        }
    }
}

// Returns the user's panel, making it if needed, or null when he gets no entry or the panel cannot
// be made. For an existing entry only the canvas is made anew; the caller has to see to the
// layout.
uiVideoPanel* MainFrame::AddSeatEntry(int numId, int areaId) {
    if (uiVideoPanel* existing = FindSeatEntry(numId, areaId)) {
        existing->RecreateCanvas();
        m_seats[{numId, areaId}].cameraState = -1;  // the new canvas has shown nothing
        return existing;
    }
    // Entries are the seated users' (one a seat, at most four): looker-ons
    // and users on no seat are listed but never laid out, so a room of
    // thousands costs no more panels than a table.
    const int seat = SeatOfEntry(numId, areaId);
    if (seat < 0) return nullptr;
    UserInfo* user = nullptr;
    // Cannot fail here: a seat of 0 or more means that SeatOfEntry has just found the user.
    FindUser(numId, areaId, &user);
    ReleaseSeatOf(seat, {numId, areaId});
    auto* panel = new (std::nothrow) uiVideoPanel;
    if (!panel) return nullptr;
    // Until AppendChild succeeds the panel belongs to this method alone, so each failure deletes
    // it. By then the seat's former entry is already gone.
    if (!panel->Create("视频", kSeatEntryWidth, kSeatEntryHeight, nullptr, 0) ||
        !AppendChild(panel, 0, 0)) {
        delete panel;
        return nullptr;
    }
    VideoUserKey key{static_cast<uint32_t>(numId), static_cast<uint32_t>(areaId)};
    panel->SetUser(key, std::string(user->GetName(), strnlen(user->GetName(), 64)).c_str(),
                   0xFFFFFFFF);
    panel->SetSelf(IsSelf(numId, areaId));
    SeatEntry& entry = m_seats[{numId, areaId}];
    entry.panel = panel;
    entry.seat = seat;
    // The media user may have been announced before the user sat down; the id kept since then is
    // bound to the new panel here.
    if (auto media = m_mediaIds.find({numId, areaId}); media != m_mediaIds.end()) {
        entry.mediaId = media->second;
        panel->SetMediaUser(media->second);
    }
    RelayoutSeats();
    return panel;
}

void MainFrame::RemoveSeatEntry(int numId, int areaId) {
    auto it = m_seats.find({numId, areaId});
    if (it == m_seats.end()) return;
    uiVideoPanel* panel = it->second.panel;
    // The entry leaves the table before the panel is taken apart, so a lookup made during Detach
    // cannot return a panel about to be deleted.
    m_seats.erase(it);
    if (panel) {
        // The panel is a child of the frame and must be taken out before it is deleted, or the
        // frame would keep a dangling child.
        panel->Detach(0);
        delete panel;
    }
}

// Applies the game's layout to each entry. It has to run again whenever an entry is added or
// changes seat, because the position depends on the seat.
void MainFrame::RelayoutSeats() {
    for (auto& [key, seat] : m_seats) {
        SeatLayout layout;
        if (m_pGameArea) m_pGameArea->GetSeatLayout(key.first, key.second, &layout);
        int mode = layout.sizeMode;
        // Without a game, or when the game leaves the size mode at 0, the frame's width decides:
        // 1152 gives mode 1, 1100 gives 2 and 800 gives 3.
        if (!m_pGameArea || mode == 0) {
            const int w = GetWidth();
            mode = w >= 1152 ? 1 : w >= 1024 ? 2 : 3;
        }
        seat.panel->SetSizeMode(mode);
        seat.panel->Show(layout.visible ? 1 : 0);
        seat.panel->SetAbsPos(layout.position.x, layout.position.y);
        seat.panel->BringToFront();
    }
}

int MainFrame::SetUserSeatText(int numId, int areaId, std::string text) {
    uiVideoPanel* panel = FindSeatEntry(numId, areaId);
    if (!panel) return 0;
    // Passing the panel's own key back changes the text alone. The text lasts until the next media
    // user message, which writes the user's name again.
    panel->SetUser(panel->GetUserKey(), text.c_str(), 0xFFFFFFFF);
    return 1;
}

int MainFrame::SetUserSeatText2(int numId, int areaId, std::string text) {
    uiVideoPanel* panel = FindSeatEntry(numId, areaId);
    return panel ? panel->SetSecondText(text.c_str()) : 0;
}

// ---- video ----

void MainFrame::OnMediaWindowMessage(const void* data, int length) {
    RecordReader r(data, length > 0 ? static_cast<size_t>(length) : 0);
    // The fields lie end to end: host 0 to 31, port at 32, user 36 to 85, password 86 to 105, room
    // at 106, which makes 110 bytes.
    m_media.host = r.Text(0, 32);
    m_media.port = r.U32(32);
    m_media.user = r.Text(36, 50);
    m_media.password = r.Text(86, 20);
    m_media.room = r.U32(106);
    // Failure is only logged, and the connection is tried regardless.
    if (!CreateMediaWindow(GetHwnd())) WriteLog(LOG_INFO, "CreateMediaWindow fail!");
    if (!MediaWindowConnect(m_media.host.c_str(), static_cast<int>(m_media.port)))
        WriteLog(LOG_INFO, "MediaWindowConnect fail!");
}

void MainFrame::OnMediaUserMessage(const void* data, int length) {
    RecordReader r(data, length > 0 ? static_cast<size_t>(length) : 0);
    const uint32_t areaId = r.U32(0), numId = r.U32(4), mediaId = r.U32(8);
    const int n = static_cast<int>(numId), a = static_cast<int>(areaId);
    UserInfo* user = nullptr;
    // Kept for a user in the room only, so that his entry finds it once he
    // sits down; it goes when he leaves.
    if (FindUser(n, a, &user)) m_mediaIds[{n, a}] = mediaId;
    AddSeatEntry(n, a);
    auto it = m_seats.find({n, a});
    if (user && it != m_seats.end()) {
        // An entry that already existed comes back from AddSeatEntry with its old name and media
        // user, so both are set again here.
        it->second.panel->SetUser(
            it->second.panel->GetUserKey(),
            std::string(user->GetName(), strnlen(user->GetName(), 64)).c_str(), 0xFFFFFFFF);
        it->second.mediaId = mediaId;
        it->second.panel->SetMediaUser(mediaId);
    }
    // Needed for an existing entry, which AddSeatEntry returns without laying it out.
    RelayoutSeats();
    // One request for each of the four flag bits, sent even when the user has no seat entry.
    for (uint32_t flag : {8u, 4u, 2u, 1u}) SendReqPlayerFaceFrame({areaId, numId, flag});
}

void MainFrame::OnCameraState(uint32_t mediaId, int state) {
    uiVideoPanel* panel = FindSeatEntryByMediaId(mediaId);
    // Without a canvas the state is not recorded either, so a later report of the same state is
    // still acted on.
    if (!panel || !panel->GetCanvas()) return;
    // Opening a user's camera may make the media layer report his state
    // again: only a change is acted on, so the two never chase each other.
    for (auto& [key, seat] : m_seats) {
        if (seat.panel != panel) continue;
        if (seat.cameraState == state) return;
        // Recorded before the camera is touched: a report arriving from inside OpenCamera then
        // finds the state unchanged and stops.
        seat.cameraState = state;
    }
    // State 2 opens the camera and any other value closes it.
    if (state == 2) {
        panel->OpenCamera();
    } else {
        panel->CloseCamera();
    }
    panel->UpdateButtons();
}

void MainFrame::OnVideoReady(uint32_t mediaId) {
    uiVideoPanel* panel = FindSeatEntryByMediaId(mediaId);
    if (panel) panel->ShowUserVideo(mediaId);
}

// ---- server messages for the game ----

void MainFrame::OnPacketRspPlayerFaceFrame(const void* body, int length) {
    // The game can turn these messages away, in which case the body is not even decoded.
    if (!m_pGameArea || m_pGameArea->FilterFaceFrame()) return;
    FaceFrame face;
    if (!DecodeBody(body, length, &face)) return;
    // The text may fill its field completely; the last byte is given up so that the game gets a
    // terminated string.
    face.text[sizeof face.text - 1] = '\0';
    m_pGameArea->OnPlayerFace(face.text, face.values[0], face.values[1]);
}

void MainFrame::OnPacketPlayerLeaveEx(const void* body, int length) {
    ServerNotice notice;
    // The result is not checked: the game is told of the leave even when the body is short.
    DecodeBody(body, length, &notice);
    if (m_pGameArea) m_pGameArea->OnLeaveTable();
}

void MainFrame::OnPacketMatchHint(const void* body, int length) {
    MatchHint hint;
    if (!DecodeBody(body, length, &hint)) return;
    hint.text[sizeof hint.text - 1] = '\0';
    // The hint lives on this method's stack, so the pointer is good only for the duration of the
    // call.
    if (m_pGameArea) m_pGameArea->OnMatchHint(&hint, 1);
}

void MainFrame::OnPacketBaseSysMsg(const void* body, int length) {
    BaseSysMsg message;
    if (!DecodeBody(body, length, &message)) return;
    message.text[sizeof message.text - 1] = '\0';
    if (m_pGameArea) m_pGameArea->OnBaseSysMsg(message.text);
}
