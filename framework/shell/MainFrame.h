#pragma once
// The framework's root widget inside the main window: the raw-message hook,
// the holder of the command line and the start-up record, the protocol
// client, the room's tables, and the frame interface the game calls.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/FrameInterface.h"
#include "framework/base/GameInterface.h"
#include "framework/net/PlayerRecord.h"
#include "framework/net/ProtocolClient.h"
#include "framework/net/UserInfo.h"
#include "framework/panels/PropsStore.h"
#include "framework/video/MediaWindow.h"
#include "platform/dataservice/DataService.h"
#include "platform/dataservice/StartupRecord.h"
#include "platform/modules/Modules.h"

// Window timers of the main window.
enum : uintptr_t {
    kTimerAutoClose = 100,
    kTimerCountdown200 = 200,
    kTimerGameSeconds = 400,
};

// Chat colours of the frame's own lines.
constexpr uint32_t kLinkTextColour = 0xFFFF0000;
constexpr uint32_t kProtocolErrorColour = 0xFFFFFF00;

// A start and an interval on the tick clock (milliseconds, unsigned).
struct TickTimer {
    bool active = false;
    uint32_t start = 0;
    uint32_t interval = 300000;
    void Start(uint32_t s, uint32_t i) {
        start = s;
        interval = i;
        active = true;
    }
    void Stop() { active = false; }
    bool IsElapsed(uint32_t now) const { return now - start >= interval; }
    bool IsActive() const { return active; }
};

// The data-service library and its copy of the start-up record.
struct SharedData {
    platform::modules::LoadedModule* module = nullptr;
    platform::dataservice::DynamicDataSource* source = nullptr;
    char record[platform::dataservice::kStartupRecordSize] = {};

    ~SharedData() { Unload(); }
    // Loads the library at that path and keeps its source.
    bool Load(const char* path);
    // Copies the key's record: false unless it is exactly 660 bytes.
    bool Fetch(const char* key);
    void Unload();
};

class GameModule;
class ItemLibrary;
struct LayoutKeyword;
class UserList;
class CfgFramework;
class ItemList;
class uiVideoPanel;

class MainFrame : public FrameInterface, public ProtocolClient {
public:
    MainFrame(const ProtocolSettings& settings, RXNInterfaceFn linkInterface, GameModule* module);
    ~MainFrame() override;

    // ---- GUI ----
    int OnCreate(int width, int height) override;
    int Update(float dt) override;
    void OnSize(int width, int height) override;
    void OnParentSize(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    int OnWindowDestroy() override;

    // ---- FrameInterface ----
    int SendGameMessage(uint16_t id, const void* data, int length) override;
    int OnControlEvent(ControlEvent event) override;
    int SendChat(uint32_t colour, const char* text) override;
    int AddChatLine(uint32_t colour, const char* text) override;
    int FindUserByFilter(int a, int b, int c, UserInfo** out) override;
    int FindUser(int numId, int areaId, UserInfo** out) override;
    int GetSelfUser(UserInfo** out) override;
    int FindUserBySeat(int seat, UserInfo** out) override;
    int GetSelfId(int out[2]) override;
    int GetSeatUserId(int seat, int out[2]) override;
    int SendReady() override;
    int SetTimer(int id, int seconds) override;
    int GetTimer(int id, int* secondsLeft) override;
    int Quit(int delaySeconds) override;
    int UseProp(int propKey, int count, int areaId, int numId, const char* request) override;
    int GetFrameworkGroup() override;
    int SetFrameworkGroup(int group) override;
    GUI* FindPanelControl(std::string keyword, int id, std::string type) override;
    int SetControlUrl(int id, std::string keyword, std::string url) override;
    uiVideoPanel* GetUserSeatEntry(int numId, int areaId) override;
    int SetUserSeatText(int numId, int areaId, std::string text) override;
    int SetUserSeatText2(int numId, int areaId, std::string text) override;
    int SendGift(int type, int numId, int areaId) override;
    int SendUserEventA(int numIdA, int areaIdA, int numIdB, int areaIdB, int x, int y) override;
    int SendUserEventB(int numIdA, int areaIdA, int numIdB, int areaIdB, int x, int y) override;
    int SendUserEventC(int a, int b) override;
    int SetChatTarget(int numId, int areaId) override;
    int IsMaximized() override;
    int GetTableOption() override;
    int GetGameMode() override;
    int RequestSeatChange() override;
    uint32_t GetPlayerScore(int numId, int areaId) override;
    int GetSelfName(std::string* out) override;
    int IsVideoEnabled() override;
    int RequestFaceFrame(int first, int second, int flags) override;

    // ---- ProtocolClient ----
    void OnConnectResult(int code) override;
    void GetClientVersion(uint32_t* out) override;
    void GetLoginData(LoginData* out) override;
    void OnLoginResult(uint8_t result) override;
    void OnPrintErrorInfo(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void PacketFromServer(uint16_t id, const void* data, int length) override;
    void OnPacketRespPlayerPropsData(const void* body, int length) override;
    void OnPacketRespUseProps(const void* body, int length) override;
    void OnPacketRptAttUpdate(const void* body, int length) override;
    void OnPacketOtherTimeProps(const void* body, int length) override;
    void OnPacketHintUseProps(const void* body, int length) override;
    void OnPacketRspPlayerFaceFrame(const void* body, int length) override;
    void OnPacketPlayerLeaveEx(const void* body, int length) override;
    void OnPacketPlayerList(const void* body, int length) override;
    void OnPacketMatchHint(const void* body, int length) override;
    void OnPacketBaseSysMsg(const void* body, int length) override;

    // ---- the frame's own ----
    virtual int OnTimer(uintptr_t id);
    int InitClientData();
    int ConnectServer();
    void AddSystemText(uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    int RequestClose();
    int StartAutoClose(int seconds);
    int SetCountdown200(int seconds);
    void RequestPropsData();

    // ---- framework messages and the room ----
    void OnFrameworkMessage(uint16_t id, const void* data, int length);
    void AddOrUpdateUser(int numId, int areaId, const void* record, const void* tail);
    void RemoveUser(int numId, int areaId, const char* reason);
    uiVideoPanel* AddSeatEntry(int numId, int areaId);
    void RemoveSeatEntry(int numId, int areaId);
    uiVideoPanel* FindSeatEntry(int numId, int areaId) const;
    uiVideoPanel* FindSeatEntryByMediaId(uint32_t mediaId) const;
    void RelayoutSeats();
    void SetRelativeName(int numId, int areaId);
    void RefreshOwnProps();
    // The framework panel's lists; null without them.
    UserList* FindUserList() const;
    UserList* FindUserListMatch() const;
    int GetUserCount() const { return static_cast<int>(m_users.size()); }
    int GetSeatEntryCount() const { return static_cast<int>(m_seats.size()); }
    int GetCloseLock() const { return m_bCloseLock; }
    CfgFramework* GetFrameworkPanel() const { return m_lpFWPanel; }
    ItemList* GetItemList() const { return m_pItemList; }
    const std::vector<PlayerRecord>& GetPlayers() const { return m_players; }

    GameInterface* GetGameArea() const { return m_pGameArea; }
    const char* GetRecord() const { return m_DynamicData; }
    int IsConnected() const { return m_bConnected; }
    int GetAutoCloseCountdown() const { return m_nAutoClose; }
    void SetCloseLock(int locked) { m_bCloseLock = locked; }

private:
    struct FrameTimer {
        int seconds = 0;
        bool running = false;
    };
    // (numId, areaId), in that order: tables are walked in key order.
    using RoomKey = std::pair<int, int>;
    struct SeatEntry {
        uiVideoPanel* panel = nullptr;
        uint32_t mediaId = kNoMediaUser;
        int seat = -1;  // the server seat the entry stands for
        int cameraState = -1;  // the last camera state acted on
    };
    // Server seats that have an entry: 0 to 3.
    static constexpr int kSeatEntrySeats = 4;
    struct MediaRecord {
        std::string host;
        uint32_t port = 0;
        std::string user;
        std::string password;
        uint32_t room = 0;
    };
    void OnChatMessage(const void* data, int length);
    void OnColumnsMessage(uint16_t id, const void* data, int length);
    void OnMediaWindowMessage(const void* data, int length);
    void OnMediaUserMessage(const void* data, int length);
    void OnCameraState(uint32_t mediaId, int state);
    // The server seat of the user's entry, -1 when he gets none (not in the
    // room, a looker-on, or no seat 0 to 3).
    int SeatOfEntry(int numId, int areaId);
    // Adds, moves or removes the user's entry after his record changed.
    void UpdateSeatEntry(int numId, int areaId);
    void ReleaseSeatOf(int seat, RoomKey keep);
    void SetSelfName(const char* text);
    void SetRank(uint32_t rank, uint32_t total);
    void ShowMatchTime(int seconds);
    void OnVideoReady(uint32_t mediaId);
    int SendFrameworkMessage(uint16_t id, const void* data, int length);
    bool IsSelf(int numId, int areaId);
    const std::string& ProgramFolder();

    void TickGameTimers();
    void SwitchFrameworkGroup();
    void SetPanelText(const LayoutKeyword& keyword, const char* text);
    int RestartCountdown(uintptr_t timer, int* countdown, int seconds);
    // A confirmed gift notice: the gift code and, behind lParam, the
    // receiver's UserKey.
    void OnGiftNoticeClick(WPARAM code, LPARAM key);
    // The library of the framework panel's item view, null without one.
    ItemLibrary* FindItemLibrary();
    // The own user's key when the room knows him.
    bool FindOwnKey(int* numId, int* areaId);
    uint32_t NoticeColour();
    int LogLocalHostInfo();

    GameModule* m_pModule;
    GameInterface* m_pGameArea = nullptr;
    char m_DynamicData[platform::dataservice::kStartupRecordSize] = {};
    SharedData m_SharedData;
    std::map<RoomKey, UserInfo*> m_users;
    std::map<RoomKey, SeatEntry> m_seats;  // at most one a seat
    std::map<RoomKey, uint32_t> m_mediaIds;  // media users of users in the room
    MediaRecord m_media;
    uint8_t m_bMatchColumnsOnce = 0;
    std::string m_programFolder;
    std::map<int, FrameTimer> m_timers;
    int m_nAutoClose = 0;
    int m_nCountdown200 = 0;
    int m_bConnected = 0;
    int m_bCloseLock = 0;
    int m_nGameMode = 0;
    uint16_t m_nTableOption = 0;
    uint8_t m_bNameDisplay = 0;
    uint8_t m_bVideo = 0;
    CfgFramework* m_lpFWPanel = nullptr;
    ItemList* m_pItemList = nullptr;
    int m_nFrameworkGroup = 0;
    int m_bRelayoutPending = 0;
    int m_nPendingGroup = 0;
    int m_bPropsPending = 0;
    TickTimer m_propsTimer;
    PropsStore m_propsStore;
    RoomKey m_chatTarget{0, 0};
    int m_nMatchSeconds = 0;
    std::vector<PlayerRecord> m_players;  // published
    std::vector<PlayerRecord> m_working;  // collecting a sequence
};

// The main frame made by the framework's window shell, or null.
MainFrame* GetMainFrame();
