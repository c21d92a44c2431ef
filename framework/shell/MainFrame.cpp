/*
 * Runs the game client's main frame, the control that ties the server link, the media window, the
 * game area and the configurable panel together. OnCreate reads the command line, loads the layout
 * script, fetches the login record and builds the children before it starts the connection; after
 * that, work arrives through protocol hooks, window messages, control events and the frame update.
 * The game area gets the first look at control events, chat lines and gifts, and the frame's own
 * handling follows only if the game declines. User, player, seat and timer tables are shared by
 * these paths and emptied in the destructor.
 */
#include "framework/shell/MainFrame.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Environment.h"
#include "engine/core/GbkText.h"
#include "engine/core/Log.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/GameModule.h"
#include "framework/base/LayoutConfig.h"
#include "framework/base/UserTitles.h"
#include "framework/panels/CfgFramework.h"
#include "framework/panels/CfgTitleBar.h"
#include "framework/panels/HtmlView.h"
#include "framework/panels/ItemList.h"
#include "framework/panels/LayoutKeywords.h"
#include "framework/panels/Number.h"
#include "framework/panels/UserList.h"
#include "framework/shell/CommandLine.h"
#include "framework/shell/FrameworkMessages.h"
#include "framework/shell/FrameworkRunner.h"
#include "framework/video/uiVideoPanel.h"
#include "platform/window/Clock.h"
#include "platform/window/CommandLine.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"

namespace pw = platform::window;
namespace pd = platform::dataservice;
namespace pm = platform::modules;

namespace {

// Set at the start of OnCreate and cleared by the destructor of the same frame.
MainFrame* g_mainFrame = nullptr;

// Largest payload SendGameMessage accepts, checked before the bytes are copied into the message.
constexpr int kMaxGameMessage = 3072;

// The tick clock of the props retry, in the unsigned arithmetic it wraps in.
uint32_t TickNow() {
    return static_cast<uint32_t>(pw::TickCount());
}

}  // namespace

MainFrame* GetMainFrame() {
    return g_mainFrame;
}

// ---- SharedData ----

bool SharedData::Load(const char* path) {
    // Starts from an empty state, so the same object can be loaded again from another path, as
    // InitClientData does when the first path fails. A library without the entry function, or
    // whose entry returns null, is unloaded again and counts as a failure.
    Unload();
    module = pm::LoadModule(path);
    if (!module) return false;
    auto entry = pm::GetModuleFunction<pd::KDVInterfaceFn>(module, "KDVInterface");
    source = entry ? entry() : nullptr;
    if (!source) {
        Unload();
        return false;
    }
    return true;
}

bool SharedData::Fetch(const char* key) {
    if (!source) return false;
    int index = source->FindData(key);
    if (index < 0) return false;
    // The size has to match exactly, as a shorter block would be read past its end by the copy
    // below. Each failure returns before the copy and leaves the previous record untouched.
    if (source->GetDataSize(index) != static_cast<int>(sizeof record)) return false;
    const void* data = source->GetData(index);
    if (!data) return false;
    std::memcpy(record, data, sizeof record);
    return true;
}

void SharedData::Unload() {
    // The source was handed out by the module, so the pointer is dropped before the module goes.
    source = nullptr;
    pm::FreeModule(module);
    module = nullptr;
}

// ---- MainFrame ----

MainFrame::MainFrame(const ProtocolSettings& settings, RXNInterfaceFn linkInterface,
                     GameModule* module)
    : ProtocolClient(settings, linkInterface), m_pModule(module) {
    // The keep-alive and the props request are looked at every frame.
    SetFrameUpdates(1);
}

// Withdraws the shared pointers to this frame and its game area first, then empties the tables.
// Clearing m_users alone would not give the users back, so each one is released beforehand.
MainFrame::~MainFrame() {
    // The comparison keeps a frame that never reached OnCreate, or that another has replaced, from
    // clearing a registration that isn't its own.
    if (g_mainFrame == this) g_mainFrame = nullptr;
    DestroyMediaWindow();
    SetMainFrameInterface(nullptr);
    SetGameAreaInterface(nullptr);
    m_players.clear();
    m_working.clear();
    m_seats.clear();  // the entries are children: the tree deletes them
    m_timers.clear();
    for (auto& [key, user] : m_users) user->Release();
    m_users.clear();
    m_SharedData.Unload();
    // A table the layout never took is the frame's to delete.
    if (m_pGameArea && !m_pGameArea->GetParent()) delete m_pGameArea;
}

// Creates everything in dependency order and returns 0 at the first failure. What was built by
// then stays in the members, and the destructor clears up after FrameworkWnd deletes the frame.
int MainFrame::OnCreate(int width, int height) {
    // Registered before anything else, so that code called during the rest of the creation can
    // already find the frame.
    g_mainFrame = this;
    SetMainFrameInterface(this);
    SetRole(UI_ROLE_HOOK);
    LoadTitleTables(GetLayoutIni());

    // The token count picks the game mode and the layout script.
    const std::vector<std::string> tokens = SplitCommandLine(pw::GetCommandLineA());
    const char* scriptKey = "CfgFileNormal";
    m_nGameMode = 0;
    // Only a command line of exactly three tokens is checked for a mode. Its third token must be
    // one of the two known words, and another value stops the creation; with other counts the mode
    // stays 0 and the normal script is used.
    if (tokens.size() == 3) {
        if (tokens[2] == "GTPREVENTCHEAT") {
            m_nGameMode = 1;
            scriptKey = "CfgFilePreventCheat";
        } else if (tokens[2] == "GTMATCH") {
            m_nGameMode = 2;
            scriptKey = "CfgFileMatch";
        } else {
            WriteLog(LOG_INFO, "错误 : 命令参数 %s 不正确", tokens[2].c_str());
            return 0;
        }
    }
    if (!LoadControlConfigs(scriptKey)) {
        WriteLog(LOG_INFO, "错误 : 框架脚本加载失败!");
        return 0;
    }
    // Read after the script is loaded, because the panel's record is looked up by this group
    // below.
    m_nFrameworkGroup = GetFrameworkGroupId();

    if (!InitClientData()) {
        WriteLog(LOG_INFO, "错误 : 初始化客户端失败!");
        return 0;
    }
    m_pGameArea = m_pModule ? m_pModule->CreateGameArea(0, 0, nullptr) : nullptr;
    if (!m_pGameArea) {
        WriteLog(LOG_INFO, "错误 : 创建游戏区失败!");
        return 0;
    }
    SetGameAreaInterface(m_pGameArea);

    m_pItemList = new (std::nothrow) ItemList;
    if (!m_pItemList) return 0;
    // Made 1 x 1 and hidden here; SendGift stretches it over the frame when there is a notice to
    // show. A list the tree didn't take is deleted here.
    if (!m_pItemList->Create("ItemList", 1, 1, nullptr, 0) || !AppendChild(m_pItemList, 0, 0)) {
        delete m_pItemList;
        m_pItemList = nullptr;
        return 0;
    }
    m_pItemList->Show(0);

    m_lpFWPanel = new (std::nothrow) CfgFramework;
    if (!m_lpFWPanel) return 0;
    if (!m_lpFWPanel->Create("标题栏", 1, 1, nullptr, 0)) {
        delete m_lpFWPanel;
        m_lpFWPanel = nullptr;
        return 0;
    }
    // The panel gets its record before it joins the tree, and CreateChildren follows once it is
    // attached.
    m_lpFWPanel->SetConfig(FindControlConfig(m_nFrameworkGroup));
    if (!AppendChild(m_lpFWPanel, 0, 0)) {
        delete m_lpFWPanel;
        m_lpFWPanel = nullptr;
        return 0;
    }
    // From here the tree owns the panel, so a failure just returns and leaves the deletion to it.
    if (!m_lpFWPanel->CreateChildren()) return 0;
    m_lpFWPanel->EnableMouse(1);

    // This one-second tick drives both the game's timers and the match clock.
    pw::SetTimer(GetHwnd(), kTimerGameSeconds, 1000);
    // ConnectServer returns 1 whatever becomes of the connection, so creation doesn't depend on
    // the server. The outcome is handled in OnConnectResult.
    return ConnectServer();
}

// Prepares the link and the login record that ConnectServer, GetLoginData and GetSelfId read from
// m_DynamicData. It has to succeed before those are of use.
int MainFrame::InitClientData() {
    if (!CreateLink()) {
        WriteLog(LOG_WARNING, "错误 : 初始化通讯库失败!");
        return 0;
    }
    // A second place is tried when the first yields no usable library, and Load leaves nothing
    // behind from the failed attempt.
    if (!m_SharedData.Load(GetFullPath("Shared.dll")) &&
        !m_SharedData.Load(GetFullPath("../../Shared.dll"))) {
        WriteLog(LOG_WARNING, "错误 : 初始化动态数据失败!");
        return 0;
    }
    const std::vector<std::string> tokens = SplitCommandLine(pw::GetCommandLineA());
    switch (tokens.size()) {
        case 0:
        case 1:
            WriteLog(LOG_WARNING, "错误 : 命令行数据不完整!");
            return 0;
        case 2:
        case 3:
            // The second token is the key of the record. With the tokens "client", "KEY" and
            // "GTMATCH", KEY is fetched here while GTMATCH was already used by OnCreate to pick
            // the mode.
            if (!m_SharedData.Fetch(tokens[1].c_str())) {
                WriteLog(LOG_WARNING, "错误 : 获取动态数据 %s 失败!", tokens[1].c_str());
                return 0;
            }
            std::memcpy(m_DynamicData, m_SharedData.record, sizeof m_DynamicData);
            return 1;
        case 4:
            if (strcasecmp(tokens[1].c_str(), "REPLAYMODE") == 0)
                WriteLog(LOG_WARNING, "错误 : 复盘模式当前正在测试中!");
            else
                WriteLog(LOG_WARNING, "错误 : 复盘时不能正确获取数据!");
            return 0;
        default:
            // Five or more tokens start with the never-fetched, all-zero record.
            std::memcpy(m_DynamicData, m_SharedData.record, sizeof m_DynamicData);
            return 1;
    }
}

int MainFrame::ConnectServer() {
    // The record's texts may fill their fields without a NUL.
    const std::string port = pd::RecordText(m_DynamicData, pd::kRecordPort);
    const std::string host = pd::RecordText(m_DynamicData, pd::kRecordHost);
    // atoi's reading, without its undefined overflow: a number out of range
    // names no port.
    errno = 0;
    // Reading stops at the first character that isn't a digit, so "8001x" gives 8001 and an empty
    // text gives 0. "5000000000" doesn't fit an int and also becomes 0. errno is cleared
    // beforehand because strtol sets it on overflow but doesn't reset it on success.
    long number = std::strtol(port.c_str(), nullptr, 10);
    int portNumber =
        errno == ERANGE || number < INT_MIN || number > INT_MAX ? 0 : static_cast<int>(number);
    Connect(portNumber, host.c_str());
    return 1;
}

// Formats a line and passes it on to AddChatLine. The buffer is static, so its text holds only
// until the next call, and output beyond 1023 bytes is cut off.
void MainFrame::AddSystemText(uint32_t colour, const char* format, ...) {
    static char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    AddChatLine(colour, buffer);
}

int MainFrame::Update(float dt) {
    KeepAlive();
    // Repeats the props request when its 30 seconds have run out and it is still marked as
    // pending. RequestPropsData starts the timer afresh, so the retries go on at that interval
    // until the mark is cleared.
    if (m_bPropsPending && m_propsTimer.IsActive() && m_propsTimer.IsElapsed(TickNow())) {
        m_propsTimer.Stop();
        RequestPropsData();
    }
    // SetFrameworkGroup only notes the wish, so the panel is rebuilt here and not inside the call
    // of whoever asked for it.
    if (m_bRelayoutPending) SwitchFrameworkGroup();
    return FrameInterface::Update(dt);
}

void MainFrame::OnSize(int width, int height) {
    FrameInterface::OnSize(width, height);
    // The begin and end calls bracket the placing of the panel and the seats, so the game hears of
    // both sides of the change.
    if (m_pGameArea) m_pGameArea->OnRelayoutBegin();
    if (m_lpFWPanel) {
        // The current group's record: after a switch its geometry holds.
        PlaceControl(m_lpFWPanel, FindControlConfig(m_nFrameworkGroup));
        m_lpFWPanel->PlaceChildren();
    }
    RelayoutSeats();
    if (m_pGameArea) m_pGameArea->OnRelayoutEnd();
}

void MainFrame::OnParentSize(int width, int height) {
    // The frame takes on its parent's full size.
    SetSize(width, height);
}

int MainFrame::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    if (code == UIN_NOTICE_CLICK && sender && sender == m_pItemList)
        OnGiftNoticeClick(wParam, lParam);
    return 0;
}

LRESULT MainFrame::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    // Timer messages end here and don't reach the base class, unlike the other messages below,
    // which are passed on after their own handling.
    if (message == pw::WM_TIMER) return OnTimer(wParam);
    switch (message) {
        case WM_MEDIA_CONNECT:
            if (wParam) {
                WriteLog(LOG_INFO, "连接服务器成功...");
                LogLocalHostInfo();
                // The media link goes up in steps: a good connect leads to the login, and a good
                // login leads to entering the room. A failure is only logged, and the next step
                // isn't taken.
                MediaWindowLogin(m_media.user.c_str(), m_media.password.c_str(), 0);
            } else {
                WriteLog(LOG_INFO, "2连接服务器失败...");
            }
            break;
        case WM_MEDIA_CLOSED:
            WriteLog(LOG_INFO, "网络连接已关闭（断开）");
            break;
        case WM_MEDIA_LOGIN:
            if (lParam) {
                WriteLog(LOG_INFO, "登录服务器失败，出错代码为： %d", static_cast<int>(lParam));
            } else {
                WriteLog(LOG_INFO, "登录服务器成功，自己的用户编号为：%d",
                         static_cast<int>(wParam));
                int self[2];
                GetSelfId(self);
                // Thirteen bytes: the area id at 0, the number id at 4, the media id at 8, and a
                // last byte that stays 0. GetSelfId returns the number id first, hence the crossed
                // indexes.
                uint8_t body[13] = {};
                const uint32_t mediaId = static_cast<uint32_t>(wParam);
                std::memcpy(body, &self[1], 4);
                std::memcpy(body + 4, &self[0], 4);
                std::memcpy(body + 8, &mediaId, 4);
                SendFrameworkMessage(FW_MEDIA_USER, body, sizeof body);
                MediaWindowEnterRoom(static_cast<int>(m_media.room), nullptr, 0);
            }
            break;
        case WM_MEDIA_CAMERA_STATE:
            OnCameraState(static_cast<uint32_t>(wParam), static_cast<int>(lParam));
            break;
        case WM_MEDIA_VIDEO_READY:
            OnVideoReady(static_cast<uint32_t>(wParam));
            break;
        default:
            break;
    }
    return FrameInterface::WindowProc(message, wParam, lParam);
}

// The local host's name and addresses, logged once the video server answers.
int MainFrame::LogLocalHostInfo() {
    char name[256] = {};
    // One byte is held back because a host name that gets cut may come without its terminating
    // zero, and the array was zeroed beforehand.
    if (gethostname(name, sizeof name - 1) != 0) {
        WriteLog(LOG_INFO, "Error: %u", static_cast<unsigned>(errno));
        return 0;
    }
    WriteLog(LOG_INFO, "Host Name = %s", name);
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what allows the cast to sockaddr_in below and the fixed
    // length of 4 in the log. No socket type is given, so one address can appear several times in
    // the list.
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    int error = getaddrinfo(name, nullptr, &hints, &list);
    if (error != 0 || !list) {
        WriteLog(LOG_INFO, "Error: %u", static_cast<unsigned>(error));
        return 0;
    }
    WriteLog(LOG_INFO, "name = %s", list->ai_canonname ? list->ai_canonname : name);
    WriteLog(LOG_INFO, "aliases = %s", "");
    WriteLog(LOG_INFO, "addrtype = %d", list->ai_family);
    WriteLog(LOG_INFO, "length = %d", 4);
    for (addrinfo* a = list; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        WriteLog(LOG_INFO, "Address: %s", text);
    }
    freeaddrinfo(list);
    return 1;
}

int MainFrame::OnWindowDestroy() {
    HWND hwnd = GetHwnd();
    // The timers are stopped while the window handle is still at hand, before the base class deals
    // with the destruction.
    for (uintptr_t id : {kTimerAutoClose, kTimerCountdown200, kTimerGameSeconds})
        pw::KillTimer(hwnd, id);
    return FrameInterface::OnWindowDestroy();
}

int MainFrame::OnTimer(uintptr_t id) {
    if (id == kTimerGameSeconds) {
        TickGameTimers();
    } else if (id == kTimerAutoClose) {
        // The count is shown before it is lowered: starting from 10, ten ticks report 10 down to
        // 1, and the eleventh stops the timer and quits.
        if (m_nAutoClose > 0) {
            AddSystemText(kLinkTextColour, "自动关闭倒计时,剩余%d秒", m_nAutoClose);
            --m_nAutoClose;
        } else {
            pw::KillTimer(GetHwnd(), kTimerAutoClose);
            Quit(0);
        }
    }
    // The match clock counts seconds: one a tick of the one-second game
    // timer, whatever other timers run beside it.
    if (m_nGameMode == 2 && id == kTimerGameSeconds) ShowMatchTime(++m_nMatchSeconds);
    return 0;
}

// Runs one second of the game's timers. A timer set to 3 calls the game with 3, 2, 1 and 0 and
// then stops, so it makes four calls; a nonzero answer stops it earlier. Timers started by a hook
// aren't in the snapshot and get their first call on the next tick.
void MainFrame::TickGameTimers() {
    // The game's OnTimer may start or stop timers: walk a snapshot of the ids.
    std::vector<int> ids;
    for (const auto& [id, timer] : m_timers) {
        if (timer.running) ids.push_back(id);
    }
    for (int id : ids) {
        auto it = m_timers.find(id);
        // An earlier hook in this same tick may have stopped or removed this timer.
        if (it == m_timers.end() || !it->second.running) continue;
        int answer = m_pGameArea ? m_pGameArea->OnTimer(id, it->second.seconds) : 0;
        it = m_timers.find(id);  // the hook may have changed the table
        if (it == m_timers.end()) continue;
        if (answer) {
            it->second.running = false;
        } else if (it->second.seconds > 0) {
            --it->second.seconds;
        } else {
            it->second.running = false;
        }
    }
    // Stopped timers are erased in a pass of their own, after the hooks are done. SetTimer with 0
    // merely marks an entry, and this is where it disappears.
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        it = it->second.running ? std::next(it) : m_timers.erase(it);
    }
}

// Poses as a click on the title bar's close button, so the game can take the request and keep the
// window open. If it declines, the frame quits when a countdown is running, when there is no
// connection or when no close lock is set; otherwise it returns 0 and stays.
int MainFrame::RequestClose() {
    ControlEvent close;
    close.code = UIN_BUTTON_CLICK;
    close.type = "Button";
    close.id = 502;
    close.keyword = "KW_TITLE_BAR_BTN_CLOSE";
    if (!OnControlEvent(close)) return 0;
    if (m_nAutoClose > 0 || !m_bConnected || !m_bCloseLock) {
        Quit(0);
        return 1;
    }
    return 0;
}

// Stops the window timer, stores the count and restarts the timer for a
// count above 0.
int MainFrame::RestartCountdown(uintptr_t timer, int* countdown, int seconds) {
    HWND hwnd = GetHwnd();
    pw::KillTimer(hwnd, timer);
    *countdown = seconds;
    if (seconds > 0) pw::SetTimer(hwnd, timer, 1000);
    return *countdown;
}

int MainFrame::StartAutoClose(int seconds) {
    return RestartCountdown(kTimerAutoClose, &m_nAutoClose, seconds);
}

int MainFrame::SetCountdown200(int seconds) {
    return RestartCountdown(kTimerCountdown200, &m_nCountdown200, seconds);
}

void MainFrame::RequestPropsData() {
    SendReqPlayerPropsData(0);
    // Starts the wait that Update checks, so an unanswered request is sent again after 30000 ms.
    m_propsTimer.Start(TickNow(), 30000);
    m_bPropsPending = 1;
}

// ---- protocol hooks ----

void MainFrame::OnConnectResult(int code) {
    // Code 0 is success. Every other code marks the link as down and starts a ten-second countdown
    // to closing; 1 and 2 also print a message, and only 2 tells the game that it was
    // disconnected.
    if (code == 0) {
        m_bConnected = 1;
        return;
    }
    m_bConnected = 0;
    if (code == 1) AddSystemText(kLinkTextColour, "【系统提示】连接游戏服务器失败！");
    if (code == 2) {
        AddSystemText(kLinkTextColour, "【系统提示】与游戏服务器连接断开！");
        if (m_pGameArea) m_pGameArea->OnDisconnected(10);
    }
    StartAutoClose(10);
}

void MainFrame::GetClientVersion(uint32_t* out) {
    if (m_pGameArea) m_pGameArea->GetClientVersion(out);
}

void MainFrame::GetLoginData(LoginData* out) {
    out->loginWord = pd::RecordU32(m_DynamicData, pd::kRecordWord);
    out->areaId = pd::RecordU32(m_DynamicData, pd::kRecordAreaId);
    out->numId = pd::RecordU32(m_DynamicData, pd::kRecordNumId);
    // Copied as a block of fixed size and not as text, since the field may be filled without a
    // terminating zero.
    std::memcpy(out->name, m_DynamicData + pd::kRecordLogin.offset, sizeof out->name);
}

void MainFrame::OnLoginResult(uint8_t result) {
    // Zero means the login was accepted. Another value is reported in a message box, and the
    // client quits when the user has closed it.
    if (!result) return;
    pw::ShowMessageBox(reinterpret_cast<uintptr_t>(GetHwnd()), "登录游戏服务器失败", "提示",
                       pw::MB_OK);
    Quit(0);
}

void MainFrame::OnPrintErrorInfo(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The finished text goes in as an argument, so percent signs in it aren't read as format codes
    // a second time.
    AddSystemText(kProtocolErrorColour, "OnPrintErrorInfo(): %s", buffer);
}

// ---- FrameInterface ----

int MainFrame::SendGameMessage(uint16_t id, const void* data, int length) {
    // Ids up to 1024 are refused, so 1025 is the first a game can send, and the length must lie
    // between 1 and 3072. The check comes before the narrowing to 16 bits and the copy, which both
    // rely on it.
    if (id <= 1024 || !data || length <= 0 || length > kMaxGameMessage) return 0;
    GameMessage message;
    message.id = id;
    message.length = static_cast<uint16_t>(length);
    std::memcpy(message.data, data, static_cast<size_t>(length));
    return SendGameToServer(message);
}

// Returns 0 when the game took the event and 1 when it was left to the frame, whether or not a
// branch below matched. The close button has no branch, so it just yields 1, and RequestClose
// reads that as permission to go on.
int MainFrame::OnControlEvent(ControlEvent event) {
    if (m_pGameArea && m_pGameArea->OnControlEvent(event)) return 0;
    if (event.code == UIN_BUTTON_CLICK && event.type == "Button") {
        CfgTitleBar* titleBar =
            m_lpFWPanel ? m_lpFWPanel->FindChild<CfgTitleBar>(KW_TITLE_BAR) : nullptr;
        if (event.keyword == "KW_TITLE_BAR_BTN_RESTORE") {
            if (titleBar) titleBar->SetMaximized(0);
        } else if (event.keyword == "KW_TITLE_BAR_BTN_MAXIMIZE") {
            if (titleBar) titleBar->SetMaximized(1);
        } else if (event.keyword == "KW_TITLE_BAR_BTN_MINIMIZE") {
            MinimizeWindow();
        } else if (event.keyword == "KW_ITEM_VIEW_BTN_UPDATE") {
            RequestPropsData();
        } else if (event.keyword == "KW_CHAT_PANEL_BTN_SEND") {
            const char* escaped = m_lpFWPanel ? m_lpFWPanel->EscapeChatText() : nullptr;
            // Taking a copy turns a missing panel into an empty text, which isn't sent.
            std::string text = escaped ? escaped : "";
            if (!text.empty()) {
                // At most 254 bytes of a longer text, never half a character.
                if (text.size() > 255) text = CutChatText(text, 254);
                uint32_t colour = 0xFFFFFFFF;
                // The chat input's own record supplies the colour if there is one; otherwise the
                // default above is kept.
                auto* config = dynamic_cast<EditCtrlConfig*>(FindControlConfigByKeyword(
                    MATCH_TYPE | MATCH_KEYWORD, CT_EDITCTRL, 542, "KW_CHAT_PANEL_EDIT_CTRL", ""));
                if (config) colour = config->m_crChat;
                SendChat(colour, text.c_str());
            }
            // The input is emptied even when there was nothing to send.
            if (m_lpFWPanel) m_lpFWPanel->SetChatInput(nullptr);
        } else if (event.keyword == "KW_CHAT_PANEL_BTN_EMOTION") {
            if (m_lpFWPanel && m_lpFWPanel->GetEmotionPanel())
                m_lpFWPanel->ShowEmotionPanel(!m_lpFWPanel->GetEmotionPanel()->IsVisible());
        }
    } else if (event.code == UIN_EDIT_ENTER && event.type == "EditCtrl" &&
               event.keyword == "KW_CHAT_PANEL_EDIT_CTRL") {
        // Enter is turned into a click on the send button and goes through this method again, so
        // the game can intercept it there too and the sending code exists once.
        ControlEvent send;
        send.code = UIN_BUTTON_CLICK;
        send.type = "Button";
        send.id = 543;
        send.keyword = "KW_CHAT_PANEL_BTN_SEND";
        OnControlEvent(send);
    }
    return 1;
}

int MainFrame::AddChatLine(uint32_t colour, const char* text) {
    // A line the game takes over returns 0 and never reaches the panel.
    if (m_pGameArea && m_pGameArea->OnAddChatLine(colour, text)) return 0;
    if (m_lpFWPanel) m_lpFWPanel->AppendChat(1, text, colour);
    return 1;
}

int MainFrame::FindUserByFilter(int a, int b, int c, UserInfo** out) {
    for (const auto& [key, user] : m_users) {
        // MatchUser answers 0 for a match. Without a game area there is no filter, and the first
        // user in the table is returned.
        if (!m_pGameArea || m_pGameArea->MatchUser(a, b, c, user) == 0) {
            *out = user;
            return 1;
        }
    }
    *out = nullptr;
    return 0;
}

// The key is number id first, then area id. The output is always written, with null for an unknown
// user.
int MainFrame::FindUser(int numId, int areaId, UserInfo** out) {
    auto it = m_users.find({numId, areaId});
    *out = it == m_users.end() ? nullptr : it->second;
    return *out != nullptr;
}

int MainFrame::GetSelfUser(UserInfo** out) {
    int self[2];
    if (!GetSelfId(self)) {
        *out = nullptr;
        return 0;
    }
    return FindUser(self[0], self[1], out);
}

int MainFrame::GetSelfId(int out[2]) {
    out[0] = static_cast<int>(pd::RecordU32(m_DynamicData, pd::kRecordNumId));
    out[1] = static_cast<int>(pd::RecordU32(m_DynamicData, pd::kRecordAreaId));
    // Only a record with both ids zero counts as no user, which is the case as long as none has
    // been fetched.
    return out[0] != 0 || out[1] != 0;
}

int MainFrame::SetTimer(int id, int seconds) {
    // Negative values count as 0, which stops a timer. A positive value starts one or overwrites a
    // running one with the same id.
    if (seconds < 0) seconds = 0;
    if (seconds > 0) {
        m_timers[id] = {seconds, true};
        return 1;
    }
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return 0;
    it->second.running = false;
    return 1;
}

int MainFrame::GetTimer(int id, int* secondsLeft) {
    auto it = m_timers.find(id);
    if (it == m_timers.end() || !it->second.running) return 0;
    if (secondsLeft) *secondsLeft = it->second.seconds;
    return 1;
}

int MainFrame::Quit(int delaySeconds) {
    if (delaySeconds == 0) {
        // A zero delay leaves the server and ends the message loop at once; a positive one goes
        // through the countdown, whose last tick calls this again with 0.
        Leave();
        pw::PostQuitMessage(0);
    } else {
        StartAutoClose(delaySeconds);
    }
    return 1;
}

int MainFrame::GetFrameworkGroup() {
    return m_nFrameworkGroup;
}

int MainFrame::SetFrameworkGroup(int group) {
    // A result of 1 means the switch is noted, not done. Whether the group has a record is checked
    // later in SwitchFrameworkGroup, which drops an unknown one.
    if (group == m_nFrameworkGroup || !m_lpFWPanel) return 0;
    m_nPendingGroup = group;
    m_bRelayoutPending = 1;
    return 1;
}

GUI* MainFrame::FindPanelControl(std::string keyword, int id, std::string type) {
    return m_lpFWPanel ? m_lpFWPanel->FindControl(keyword.c_str(), id, type.c_str()) : nullptr;
}
int MainFrame::SetControlUrl(int id, std::string keyword, std::string url) {
    auto* config = dynamic_cast<HtmlViewConfig*>(FindControlConfigByKeyword(
        MATCH_TYPE | MATCH_ID | MATCH_KEYWORD, CT_HTMLVIEW, id, keyword.c_str(), ""));
    auto* view = static_cast<HtmlView*>(FindPanelControl(keyword, id, "HtmlView"));
    // Both the record and the live view must exist, so that the stored address and the page shown
    // change together or not at all.
    if (!config || !view) return 0;
    config->m_strURL = url;
    view->Navigate(url.c_str());
    return 1;
}
// Handles a seat's menu choice for a user who has a seat: 1 opens the camera, 2 closes it, 3 and 4
// show a gift notice. The game is asked first and can take over any of them, in which case the
// result is 0.
int MainFrame::SendGift(int type, int numId, int areaId) {
    uiVideoPanel* entry = FindSeatEntry(numId, areaId);
    if (!entry) return 0;
    if (m_pGameArea && m_pGameArea->OnGift(type, numId, areaId)) return 0;
    if (type == 1) {
        entry->OpenCamera();
        return 1;
    }
    if (type == 2) {
        entry->CloseCamera();
        return 1;
    }
    if (type != 3 && type != 4) return 0;
    UserInfo* user = nullptr;
    if (!FindUser(numId, areaId, &user) || !m_pItemList) return 1;
    char text[256];
    // The name is read up to 64 bytes at most, because it may fill its field without a terminating
    // zero.
    std::snprintf(text, sizeof text, type == 3 ? "给%s送玫瑰1朵." : "给%s送钻石1颗.",
                  std::string(user->GetName(), strnlen(user->GetName(), 64)).c_str());
    m_pItemList->SetPos(0, 0);
    m_pItemList->SetSize(GetWidth(), GetHeight());
    m_pItemList->Show(1);
    m_pItemList->BringToFront();
    m_pItemList->ShowNotice(text, type == 3 ? 50 : 51, numId, areaId);
    return 1;
}
int MainFrame::IsMaximized() {
    CfgTitleBar* titleBar =
        m_lpFWPanel ? m_lpFWPanel->FindChild<CfgTitleBar>(KW_TITLE_BAR) : nullptr;
    return titleBar ? titleBar->IsMaximized() : 0;
}
int MainFrame::GetTableOption() {
    return m_nTableOption;
}
int MainFrame::GetGameMode() {
    return m_nGameMode;
}
int MainFrame::RequestSeatChange() {
    return SendGameEmptyReq();
}
int MainFrame::GetSelfName(std::string* out) {
    *out = pd::RecordText(m_DynamicData, pd::kRecordName);
    return 1;
}

int MainFrame::IsVideoEnabled() {
    return m_bVideo;
}

int MainFrame::RequestFaceFrame(int first, int second, int flags) {
    FaceFrameRequest request;
    request.key1 = static_cast<uint32_t>(first);
    request.key2 = static_cast<uint32_t>(second);
    // Only one bit is sent, the highest of the four that is set: 6 becomes 4, 9 becomes 8, and a
    // value with none of them becomes 0.
    request.flag = (flags & 8) ? 8 : (flags & 4) ? 4 : (flags & 2) ? 2 : (flags & 1);
    return SendReqPlayerFaceFrame(request);
}

// ---- the framework panel ----

UserList* MainFrame::FindUserList() const {
    return m_lpFWPanel ? m_lpFWPanel->FindChild<UserList>(KW_USER_LIST) : nullptr;
}

UserList* MainFrame::FindUserListMatch() const {
    return m_lpFWPanel ? m_lpFWPanel->FindChild<UserList>(KW_USER_LIST_MATCH) : nullptr;
}

void MainFrame::SetPanelText(const LayoutKeyword& keyword, const char* text) {
    GUI* control = m_lpFWPanel ? m_lpFWPanel->FindChild(kKeywordSearch, keyword.type, keyword.id,
                                                        keyword.keyword, "")
                               : nullptr;
    // The cast isn't checked, so the keyword must name a text control. A layout without that
    // control is simply skipped.
    if (control) static_cast<uiTextCtrl*>(control)->SetText(text, 0);
}

void MainFrame::SetSelfName(const char* text) {
    SetPanelText(KW_SELF_NAME, text);
}

void MainFrame::SetRank(uint32_t rank, uint32_t total) {
    if (!m_lpFWPanel) return;
    // Each number is looked up separately, so a layout may contain just one of the two.
    for (auto [keyword, value] : {std::pair{KW_SELF_RANK, rank}, {KW_TOTAL_NUM, total}}) {
        GUI* control =
            m_lpFWPanel->FindChild(kKeywordSearch, keyword.type, keyword.id, keyword.keyword, "");
        if (!control) continue;
        static_cast<Number*>(control)->SetValue(static_cast<int>(value), 0, 0);
        control->Show(1);
    }
}

void MainFrame::ShowMatchTime(int seconds) {
    char text[16];
    // Splits the seconds into three fields of at least two digits: 3725 gives "01", "02" and "05".
    for (auto [keyword, value] : {std::pair{KW_TIME_HOUR, seconds / 3600},
                                  {KW_TIME_MINUTE, seconds % 3600 / 60},
                                  {KW_TIME_SECOND, seconds % 60}}) {
        std::snprintf(text, sizeof text, value < 10 ? "0%d" : "%d", value);
        SetPanelText(keyword, text);
    }
}

// Remembers whom the chat is aimed at and labels the input accordingly, but only if the layout has
// that label; without it the target isn't stored. The result is 1 in every case.
int MainFrame::SetChatTarget(int numId, int areaId) {
    GUI* control = m_lpFWPanel ? m_lpFWPanel->FindChild(kKeywordSearch, CT_TEXTCTRL, 544,
                                                        "KW_CHAT_PANEL_TEXT_CHAT_TO", "")
                               : nullptr;
    if (!control) return 1;
    auto* text = static_cast<uiTextCtrl*>(control);
    m_chatTarget = {numId, areaId};
    UserInfo* user = nullptr;
    std::string shown;
    std::string gameText;
    const bool gameNames = m_pGameArea && m_pGameArea->GetChatTargetName(numId, areaId, &gameText);
    // For oneself or an unknown user the label shows the game's text or stays empty. For someone
    // else the game's text is preferred, with "To:" and the user's name as the substitute.
    if (!FindUser(numId, areaId, &user) || IsSelf(numId, areaId)) {
        if (gameNames) shown = gameText;
    } else if (m_pGameArea) {
        shown = gameNames ? gameText
                          : "To:" + std::string(user->GetName(), strnlen(user->GetName(), 64));
    }
    text->SetText(shown.c_str(), 0);
    return 1;
}

// Carries out the switch noted by SetFrameworkGroup. The request is cleared first, so one that
// can't be met is dropped and not tried again every frame.
void MainFrame::SwitchFrameworkGroup() {
    m_bRelayoutPending = 0;
    if (m_nPendingGroup == m_nFrameworkGroup || !m_lpFWPanel) return;
    ControlConfig* config = FindControlConfig(m_nPendingGroup);
    if (!config) return;
    m_lpFWPanel->Show(0);
    const int previous = m_nFrameworkGroup;
    // The new group is current while the record is applied, and the old one is put back if the
    // panel refuses it.
    m_nFrameworkGroup = m_nPendingGroup;
    if (!m_lpFWPanel->ApplyConfig(config)) {
        m_nFrameworkGroup = previous;
        return;
    }
    // The lists are looked up again after the new record is applied and filled from the frame's
    // tables, as the server doesn't send the users anew for a change of layout.
    if (UserList* list = FindUserList()) {
        for (const auto& [key, user] : m_users)
            list->FillRow(
                UserKey{static_cast<uint32_t>(key.first), static_cast<uint32_t>(key.second)}, user);
    }
    if (UserList* match = FindUserListMatch()) {
        for (const PlayerRecord& p : m_players) match->FillMatchRow(UserKey{p.numId, p.areaId}, &p);
    }
    RefreshOwnProps();
    m_lpFWPanel->Show(1);
    // The frame's size hasn't changed, so the layout pass is called directly to place the panel,
    // its children and the seats by the new record.
    OnSize(GetWidth(), GetHeight());
    if (m_pGameArea) m_pGameArea->OnUserListChanged();
}
