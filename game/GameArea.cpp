/*
 * Builds the game table's widget tree and runs the services the rest of the table relies on.
 * OnCreate fetches the frame, which the seat lookups and the size class need, then builds the
 * hidden widgets and applies the saved options. Messages may be queued under a lock; Update
 * delivers them one per frame, then steps the deal. Server seats are turned so that the own player
 * always has the same local seat, and per-seat widgets are indexed by that local seat. The options
 * are written back on set-up changes and on destruction, while the frame is still known.
 */
#include "game/GameArea.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/core/Environment.h"
#include "engine/core/IniParser.h"
#include "engine/core/Log.h"
#include "engine/gfx/FontHandles.h"
#include "engine/gfx/XFont.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/net/UserInfo.h"
#include "framework/shell/FrameworkRunner.h"
#include "game/CardSprite.h"
#include "game/Dialogs.h"
#include "game/GameWidgets.h"
#include "game/HtmlViewPanel.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"
#include "game/TextWidgets.h"
#include "platform/files/Files.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;
using gamewidgets::AddAnimated;
using gamewidgets::AddButton;
using gamewidgets::AddSized;

namespace {

// Set by GameArea::OnCreate and cleared by its destructor, so it is null outside the table's life
// and users must check it.
FrameInterface* g_frame = nullptr;
// Read only in OnCreate; a replacement must be installed before the table is created.
FrameInterfaceSource g_frameSource = GetFrameInterface;

constexpr const char* kConfigFile = "Config.ini";
constexpr const char* kSection = "GAME";

}  // namespace

FrameInterface* GetTableFrame() {
    return g_frame;
}

void SetFrameInterfaceSource(FrameInterfaceSource source) {
    // Null restores the default source, so the pointer can be called without a check.
    g_frameSource = source ? source : GetFrameInterface;
}

// ---- GameMessageQueue ----

void GameMessageQueue::PushGameMessage(uint16_t id, const void* data, unsigned length) {
    std::lock_guard<std::mutex> hold(m_lock);
    Entry entry{id, {}};
    // The bytes are copied, so the caller may reuse its buffer at once. Null data or a zero length
    // still queues a message, with an empty body.
    if (data && length)
        entry.data.assign(static_cast<const uint8_t*>(data),
                          static_cast<const uint8_t*>(data) + length);
    m_queue.push_back(std::move(entry));
}

int GameMessageQueue::DispatchQueued() {
    // The message is copied out so that the lock can be released before the dispatch. A handler
    // may then push another message; under the lock that would block on the same mutex.
    uint8_t copy[1024];
    uint16_t id = 0;
    int length = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // While paused, messages stay queued in order and nothing is lost. The return value tells
        // whether a message was dispatched.
        if (m_bPaused || m_queue.empty()) return 0;
        Entry& entry = m_queue.front();
        id = entry.id;
        // At most 1024 bytes are handed on: an entry of 1500 bytes arrives with length 1024, and
        // the whole entry leaves the queue.
        length = static_cast<int>(std::min<size_t>(entry.data.size(), sizeof copy));
        if (length) std::memcpy(copy, entry.data.data(), static_cast<size_t>(length));
        m_queue.pop_front();
    }
    DispatchGameMessage(id, copy, length);
    return 1;
}

size_t GameMessageQueue::QueuedCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_queue.size();
}

// ---- options in Config.ini ----

bool ReadTableOptions(const char* path, TableOptions* options) {
    IniParserPtr ini(CreateIniParser());
    // On failure the caller's options are untouched. For a file that loads, a missing key takes
    // the default given here: sound and flashing on, the other three 0.
    if (!ini || !ini->LoadFile(path, 0)) return false;
    options->m_nSound = static_cast<int>(ini->GetLongValue(kSection, "SND", 1));
    options->m_nNoAnimation = static_cast<int>(ini->GetLongValue(kSection, "ANI", 0));
    options->m_nTopmost = static_cast<int>(ini->GetLongValue(kSection, "WNDTOP", 0));
    options->m_nFlash = static_cast<int>(ini->GetLongValue(kSection, "WNDFLASH", 1));
    options->m_nMaximized = static_cast<int>(ini->GetLongValue(kSection, "SCREEN", 0));
    return true;
}

bool WriteTableOptions(const char* path, const TableOptions& options) {
    IniParserPtr ini(CreateIniParser());
    if (!ini) return false;
    // The file holds other keys (the resource lists among them): a file that
    // is there but does not load is left alone rather than replaced by the
    // five options alone.
    if (!ini->LoadFile(path, 0)) {
        platform::files::FileHandle existing(platform::files::OpenFile(path, "rb"));
        // A directory of that name counts as existing too, whether or not it can be opened as a
        // file. Only when nothing is found does the code go on and write a new file.
        if (existing || platform::files::IsDirectory(path)) {
            WriteLog(LOG_INFO, "Can't save options to %s!", path);
            return false;
        }
    }
    // The keys are set in the loaded parser, so saving keeps the file's other entries.
    ini->SetLongValue(kSection, "SND", options.m_nSound, nullptr, false);
    ini->SetLongValue(kSection, "ANI", options.m_nNoAnimation, nullptr, false);
    ini->SetLongValue(kSection, "WNDTOP", options.m_nTopmost, nullptr, false);
    ini->SetLongValue(kSection, "WNDFLASH", options.m_nFlash, nullptr, false);
    ini->SetLongValue(kSection, "SCREEN", options.m_nMaximized, nullptr, false);
    return ini->SaveFile(path);
}

// ---- construction ----

GameArea::GameArea() {
    m_hFloatFont = CreateXFontByName("宋体", 24, 0x10000002, 0);
    // Queued game messages and the deal are stepped every frame.
    SetFrameUpdates(1);
}

GameArea::~GameArea() {
    // Must run before g_frame is cleared: SaveOptions takes the maximised state from the frame's
    // width, and without a frame it would store 0.
    SaveOptions();
    DestroyFloatTextPool();
    if (m_hFloatFont) DestroyXFont(m_hFloatFont);
    // The pooled widgets hold engine resources: they go with the table, while
    // the engine still stands.
    DestroyRequestDialogs();
    DestroyCardSpritePools();
    // The room name stays with the table's parent, which deletes it.
    m_pRoomName = nullptr;
    g_frame = nullptr;
}

int GameArea::OnCreate(int width, int height) {
    FrameInterface* frame = nullptr;
    // The source reports success with 0. Without a frame the table is not created.
    if (g_frameSource(&frame) != 0 || !frame) return 0;
    g_frame = frame;
    SetRole(UI_ROLE_FOCUS);
    // A failure part way leaves the later widget pointers null, which is why several methods below
    // test a pointer before using it.
    if (!BuildTableWidgets()) return 0;
    m_pRoomName->BringToFront();
    // The raising order sets what covers what: the end panel comes last and so lies above the
    // start signs.
    for (GUI* sign : m_pStartSign) sign->BringToFront();
    m_pEndPanel->BringToFront();
    LoadOptions();
    // The saved state is restored by sending the frame a click on its maximise button, so the
    // frame does the resizing through its usual path.
    if (m_options.m_nMaximized) {
        ControlEvent event;
        event.code = UIN_BUTTON_CLICK;
        event.id = 504;
        event.type = "Button";
        event.keyword = "KW_TITLE_BAR_BTN_MAXIMIZE";
        g_frame->OnControlEvent(event);
    }
    return 1;
}

bool GameArea::BuildSeatPanels(int s) {
    // The panels are created at 0, 0 and hidden; their places come from the seat layout, once the
    // table's size is known.
    m_pSeatInfo[s] = AddSized(this, new (std::nothrow) SeatInfoPanel(s), "Name", 1, 1, 0, 0, this);
    if (!m_pSeatInfo[s]) return false;
    m_pSeatInfo[s]->Show(0);
    m_pStartSign[s] =
        AddAnimated(this, new (std::nothrow) GUI, "开始标志", "game.startsign", 0, 0, nullptr);
    if (!m_pStartSign[s]) return false;
    m_pStartSign[s]->Show(0);
    m_pPortrait[s] = AddSized(this, new (std::nothrow) HeadPortraitPanel, "头像", 1, 1, 0, 0, this);
    if (!m_pPortrait[s]) return false;
    m_pPortrait[s]->SetDraggable(0);
    m_pPortrait[s]->Show(0);
    m_pPassSign[s] = AddAnimated(this, new (std::nothrow) GUI, "不出标志", "game.passsign", 0, 0);
    if (!m_pPassSign[s]) return false;
    // The signs and the score are display only, so they leave the mouse to what lies beneath.
    m_pPassSign[s]->EnableMouse(0);
    m_pPassSign[s]->Show(0);
    m_pRankSign[s] = AddAnimated(this, new (std::nothrow) GUI, "排名", "game.endoutrank", 0, 0);
    if (!m_pRankSign[s]) return false;
    m_pRankSign[s]->EnableMouse(0);
    m_pRankSign[s]->Show(0);
    m_pCapturedScore[s] =
        AddSized(this, new (std::nothrow) CapturedScorePanel, "名字", 1, 1, 0, 0, this);
    if (!m_pCapturedScore[s]) return false;
    m_pCapturedScore[s]->EnableMouse(0);
    m_pCapturedScore[s]->Show(0);
    return true;
}

// The shown (face-up) cards keep this style at every size.
constexpr int kShownCardStyle = 18;

bool GameArea::BuildCardAreas(int s) {
    char name[64];
    std::snprintf(name, sizeof name, "玩家%d手牌区", s);
    // The style depends on the local seat: seats 0 to 3 use 10 to 13 for the hand and 14 to 17 for
    // played cards. The shown cards' style 18 follows directly, so these ranges can't grow without
    // a clash.
    m_pHandArea[s] = AddSized(this, new (std::nothrow) CardArea(10 + s), name, 1, 1, 0, 0, this);
    if (!m_pHandArea[s]) return false;
    // Only the own hand reacts to the mouse; the other players' cards can't be selected.
    m_pHandArea[s]->EnableMouse(s == SEAT_OWN);
    m_pHandArea[s]->SetSeat(s);
    std::snprintf(name, sizeof name, "玩家%d出牌区", s);
    m_pPlayedArea[s] = AddSized(this, new (std::nothrow) CardArea(14 + s), name, 1, 1, 0, 0, this);
    if (!m_pPlayedArea[s]) return false;
    m_pPlayedArea[s]->EnableMouse(0);
    m_pPlayedArea[s]->SetSeat(s);
    m_pShownArea[s] =
        AddSized(this, new (std::nothrow) CardArea(kShownCardStyle), "翻牌", 1, 1, 0, 0, this);
    if (!m_pShownArea[s]) return false;
    m_pShownArea[s]->EnableMouse(0);
    m_pShownArea[s]->SetSeat(s);

    struct Effect {
        GUI** slot;
        const char* name;
        const char* animation;
    };
    // Each row holds the address of the member to fill, so one loop creates, checks and hides all
    // the effects of the seat.
    const Effect effects[] = {
        {&m_pBombAni[s], "炸弹动画", "game.bombani"},
        {&m_pPairRunAni[s], "连对动画", "game.squencetwoani"},
        {&m_pPlaneAni[s], "钢板动画", "game.PlaneAni"},
        {&m_pDravikAni[s], "马洛维动画", "game.MarlovekAni"},
    };
    for (const Effect& e : effects) {
        *e.slot = AddAnimated(this, new (std::nothrow) GUI, e.name, e.animation, 0, 0);
        if (!*e.slot) return false;
        (*e.slot)->EnableMouse(0);
        (*e.slot)->Show(0);
    }
    m_pDravikAni[s]->BringToFront();
    return true;
}

bool GameArea::BuildTableWidgets() {
    // Widgets made later are drawn over earlier ones unless something is brought to the front, so
    // moving a block here changes what covers what.
    m_pMatchHintPanel =
        AddSized(this, new (std::nothrow) MatchHintContainer, "比赛提示", 1, 1, 0, 0, this);
    if (!m_pMatchHintPanel) return false;
    m_pMatchHintPanel->EnableMouse(0);
    m_pMatchHintPanel->Show(0);
    for (int s = 0; s < kSeatCount; ++s)
        if (!BuildSeatPanels(s)) return false;
    // A second loop, so that the card areas of every seat come after the panels of all seats.
    for (int s = 0; s < kSeatCount; ++s)
        if (!BuildCardAreas(s)) return false;

    struct ButtonSpec {
        uiButton** slot;
        const char* name;
        const char* animation;
    };
    const ButtonSpec actions[] = {
        {&m_pStartButton, "开始按钮", "game.buttonstart"},
        {&m_pPlayButton, "出牌按钮", "game.buttonout"},
        {&m_pHintButton, "提示按钮", "game.buttonhint"},
        {&m_pPassButton, "不出按钮", "game.buttonpass"},
        {&m_pSeeCardsButton, "看牌按钮", "game.buttonrequestseecard"},
    };
    auto addButtons = [this](const ButtonSpec* specs, size_t count) {
        // Stops at the first button that can't be made. The buttons start hidden at 0, 0 and are
        // placed by the layout code.
        for (size_t i = 0; i < count; ++i) {
            *specs[i].slot = AddButton<uiButton>(this, specs[i].name, specs[i].animation, 0, 0);
            if (!*specs[i].slot) return false;
            (*specs[i].slot)->Show(0);
        }
        return true;
    };
    if (!addButtons(actions, std::size(actions))) return false;

    m_pTwoLatchAni =
        AddAnimated(this, new (std::nothrow) GUI, "抬了动画", "game.twolatchani", 0, 0);
    if (!m_pTwoLatchAni) return false;
    m_pTwoLatchAni->Show(0);
    auto addScore = [this](DigitNumber** digits, GUI** back, const char* backName) {
        *digits = AddSized(this, new (std::nothrow) DigitNumber("game.hentscorenumber"), "数字", 1,
                           1, 0, 0, this);
        if (!*digits) return false;
        (*digits)->EnableMouse(0);
        (*digits)->Show(0);
        auto* image = new (std::nothrow) GUI;
        if (!image) return false;
        // Until AppendChild succeeds no parent owns the image, so both failures delete it here.
        if (!image->CreateWithImage(backName, "game.gamebutton", 0, 0, 0, 0, this, 0) ||
            !AppendChild(image, 0, 0)) {
            delete image;
            return false;
        }
        *back = image;
        // The back is an opaque picture made after the digits: the digits
        // go in front of it, or the score would never show.
        (*digits)->BringToFront();
        return true;
    };
    if (!addScore(&m_pRoundScoreDigits, &m_pRoundScoreBack, "当前轮分背景")) return false;
    if (!addScore(&m_pBaseScoreDigits, &m_pBaseScoreBack, "底分背景")) return false;

    // The room name is a child of the table's parent, not of the table, though the table is its
    // owner. A table without a parent therefore can't be built.
    GUI* parent = GetParent();
    if (!parent) return false;
    m_pRoomName = AddSized(parent, new (std::nothrow) uiTextCtrl, "房间名", 1, 1, 0, 0, this);
    if (!m_pRoomName) return false;
    m_pRoomName->EnableMouse(0);
    m_pRoomName->SetColor(0xFF87DCF0);
    m_pRoomName->Show(0);

    m_pClock = AddSized(this, new (std::nothrow) ClockPanel, "时钟", 1, 1, 0, 0, this);
    if (!m_pClock) return false;
    m_pClock->SetSeat(SEAT_OWN);
    m_pClock->Show(0);
    struct BoxSpec {
        MessageBoxPanel** slot;
        const char* name;
    };
    // All three boxes report to the table with the same codes, so a handler has to tell them apart
    // by the sender.
    for (const BoxSpec& b : {BoxSpec{&m_pExitBox, "退出面版"}, BoxSpec{&m_pNoticeBox, "提示面版"},
                             BoxSpec{&m_pRefusalBox, "提示面版"}}) {
        *b.slot = AddSized(this, new (std::nothrow) MessageBoxPanel, b.name, 1, 1, 0, 0, this);
        if (!*b.slot) return false;
        (*b.slot)->Show(0);
    }
    m_pEndPanel = AddAnimated(this, new (std::nothrow) EndPanel, "结束面板", "game.endpanel", 0, 0);
    if (!m_pEndPanel) return false;
    m_pEndPanel->SetDraggable(1);
    m_pEndPanel->Show(0);
    m_pSetUpPanel = AddSized(this, new (std::nothrow) SetUpPanel, "设置面版", 1, 1, 0, 0, this);
    if (!m_pSetUpPanel) return false;
    m_pSetUpPanel->SetDraggable(1);
    m_pSetUpPanel->Show(0);
    m_pRewardBox = AddSized(this, new (std::nothrow) RewardBox, "抽奖提示", 1, 1, 0, 0, this);
    if (!m_pRewardBox) return false;
    m_pRewardBox->Show(0);
    m_pPrizeEggAni =
        AddAnimated(this, new (std::nothrow) GUI, "砸金蛋起始动画", "game.anilucky", 0, 0);
    if (!m_pPrizeEggAni) return false;
    m_pPrizeEggAni->SetCursor(pw::LoadCursor(pw::IDC_HAND));
    m_pPrizeEggAni->Show(0);
    m_pPrizeEggPlayAni =
        AddAnimated(this, new (std::nothrow) GUI, "砸金蛋后动画", "game.aniluckyplay", 0, 0);
    if (!m_pPrizeEggPlayAni) return false;
    m_pPrizeEggPlayAni->Show(0);
    m_pPrizeView =
        AddAnimated(this, new (std::nothrow) HtmlViewPanel, "中奖框", "game.htmlviewback", 0, 0);
    if (!m_pPrizeView) return false;
    m_pPrizeView->SetDraggable(1);
    m_pPrizeView->Show(0);
    m_pTrusteeOverlay = AddSized(this, new (std::nothrow) GUI, "托管", 1, 1, 0, 0, this);
    if (!m_pTrusteeOverlay) return false;
    m_pTrusteeOverlay->Show(0);

    // The array index is the button's slot in m_pQuickSelect, which ShowQuickSelect shows or hides
    // as a whole.
    const ButtonSpec quick[] = {
        {&m_pQuickSelect[0], "一张按钮", "game.ButtonOneSheet"},
        {&m_pQuickSelect[1], "二张按钮", "game.ButtonTwoSheet"},
        {&m_pQuickSelect[2], "三张按钮", "game.ButtonThreeSheet"},
        {&m_pQuickSelect[3], "炸弹按钮", "game.ButtonBomb"},
        {&m_pQuickSelect[4], "马洛维按钮", "game.ButtonMarlovek"},
    };
    if (!addButtons(quick, std::size(quick))) return false;
    m_pTrusteePanel = AddSized(this, new (std::nothrow) TrusteePanel, "托管按钮", 1, 1, 0, 0, this);
    if (!m_pTrusteePanel) return false;
    m_pTrusteePanel->Show(0);
    const ButtonSpec tools[] = {
        {&m_pManualButton, "手动按钮", "game.buttonshoudong"},
        {&m_pSortButton, "排序按钮", "game.buttonsortcard"},
        {&m_pChangeSeatButton, "换座位按钮", "game.buttonchangeseat"},
        {&m_pSpeakButton, "发言按钮", "game.ButtonSpeak"},
    };
    if (!addButtons(tools, std::size(tools))) return false;
    m_pQuipBubble = AddSized(this, new (std::nothrow) QuipBubble, "俏皮话提示", 1, 1, 0, 0, this);
    if (!m_pQuipBubble) return false;
    m_pQuipBubble->SetAutoHide(1);
    m_pQuipBubble->SetRole(UI_ROLE_POPUP_MENU);
    m_pQuipBubble->Show(0);
    // The tool menu is created last, and ResetTable takes a non-null m_pToolMenu as the sign that
    // the whole table was built. A widget added after it would not be covered by that test.
    m_pToolMenu = AddSized(this, new (std::nothrow) ToolMenu, "俏皮话列表", 1, 1, 0, 0, this);
    if (!m_pToolMenu) return false;
    m_pToolMenu->Show(0);
    return true;
}

// ---- frame passes ----

int GameArea::Update(float dt) {
    // One message at most per frame: ten queued messages take ten frames. It is handled before the
    // deal step, so that step already sees its effects.
    DispatchQueued();
    StepDealing();
    return GUI::Update(dt);
}

int GameArea::OnDraw(int x, int y, int width, int height) {
    GUI::OnDraw(x, y, width, height);
    // The children are clipped to the table; the kernel must not draw them again.
    Rect own{x, y, x + width, y + height};
    Rect previous;
    // The old clip rectangle is kept and put back after the children are drawn; otherwise whatever
    // is drawn next would still be clipped to the table.
    SetPaintClipRect(&own, &previous);
    DrawChildren();
    SetPaintClipRect(&previous, nullptr);
    return 0;
}

// ---- game hooks the table's handlers take over ----

int GameArea::OnGameMessage(uint16_t id, const void* data, int length) {
    // Delivered at once, without the queue, so a paused queue does not hold it back and it can
    // overtake queued messages.
    DispatchGameMessage(id, data, static_cast<uint16_t>(length));
    return 0;
}

int GameArea::GetClientVersion(uint32_t* out) {
    if (out) *out = kClientVersion;
    return 1;
}

// ---- seats ----

int GameArea::MatchUser(int a, int b, int c, UserInfo* user) {
    // Filter (0, seat, -): the player seated there, not a looker-on.
    if (a == 0 && user && user->GetSeat() == b && user->GetStatus() != UserInfo::kStatusLookerOn)
        return 0;
    // 0 means a match and 1 none. A filter kind other than 0, a null user or a looker-on never
    // matches.
    return 1;
}

UserInfo* GameArea::SelfUser() {
    if (!g_frame) return nullptr;
    // The id has two parts, and both are needed to find the user. The result is null when there is
    // no frame or no such user.
    int id[2] = {0, 0};
    UserInfo* user = nullptr;
    g_frame->GetSelfId(id);
    g_frame->FindUser(id[0], id[1], &user);
    return user;
}

int GameArea::OwnSeat() {
    UserInfo* self = SelfUser();
    // Without a user record the own seat counts as 0, so the seat mapping still works, as seen
    // from server seat 0.
    return self ? self->GetSeat() : 0;
}

// The one mapping between server and local seats. Both seats come from the
// server (a user record's seat is any i16): a seat outside the table, own or
// other, is nobody, and every handler checks for nobody before it indexes.
int GameArea::ServerToLocal(int server) {
    const int own = OwnSeat();
    if (!IsTableSeat(server) || !IsTableSeat(own)) return SEAT_NOBODY;
    // The own seat always becomes 1. With own seat 2, server seats 0, 1, 2, 3 become 3, 0, 1, 2.
    // Adding 5 rather than 1 keeps the sum positive, at least 0 - 3 + 5 = 2, as % would give a
    // negative result for a negative sum.
    return (server - own + 5) % 4;
}

int GameArea::LocalToServer(int local) {
    const int own = OwnSeat();
    if (!IsTableSeat(local) || !IsTableSeat(own)) return SEAT_NOBODY;
    // The inverse of ServerToLocal: adding 3 undoes the shift by 1 modulo 4. With own seat 2,
    // local 1 gives 6 % 4 = 2 and local 3 gives 8 % 4 = 0.
    return (local + 3 + own) % 4;
}

UserInfo* GameArea::UserAtServerSeat(int server) {
    UserInfo* user = nullptr;
    // The same filter form that MatchUser answers: kind 0 with a seat, so a looker-on is not
    // returned for it.
    if (g_frame && IsTableSeat(server)) g_frame->FindUserByFilter(0, server, 0, &user);
    return user;
}

UserInfo* GameArea::UserAtLocalSeat(int local) {
    // A local seat outside the table becomes SEAT_NOBODY, which the range check in
    // UserAtServerSeat turns into null.
    return UserAtServerSeat(LocalToServer(local));
}

int GameArea::GetSizeClass() const {
    const int width = g_frame ? g_frame->GetWidth() : 0;
    // Widths up to 999 give 0, 1000 to 1152 give 1, and 1153 or more give 2. Without a frame the
    // width counts as 0.
    return width < 1000 ? 0 : width <= 1152 ? 1 : 2;
}

// ---- table operations ----

void GameArea::ShowActionButtons(int showBits, int enableBits) {
    // The array order defines the bits: 1 pass, 2 play, 4 hint. For example showBits 3 with
    // enableBits 2 shows pass disabled and play enabled, and hides hint.
    uiButton* buttons[3] = {m_pPassButton, m_pPlayButton, m_pHintButton};
    for (int bit = 0; bit < 3; ++bit) {
        if (!buttons[bit]) return;
        buttons[bit]->Show((showBits >> bit) & 1);
        buttons[bit]->Enable((enableBits >> bit) & 1);
    }
    // Laid out again after each change of the visible buttons.
    LayoutButtons(GetWidth(), GetHeight());
}

void GameArea::ShowQuickSelect(int on) {
    for (uiButton* button : m_pQuickSelect)
        if (button) button->Show(on);
}

void GameArea::ResetTable() {
    ClearResult();
    if (!m_pToolMenu) return;
    // The casts give the list one element type, since the widgets have different classes. The
    // seats are not touched here; ResetSeat clears them one by one.
    for (GUI* w :
         {static_cast<GUI*>(m_pClock), static_cast<GUI*>(m_pExitBox),
          static_cast<GUI*>(m_pNoticeBox), m_pTrusteeOverlay, static_cast<GUI*>(m_pTrusteePanel),
          static_cast<GUI*>(m_pManualButton), static_cast<GUI*>(m_pSortButton),
          static_cast<GUI*>(m_pBaseScoreDigits), m_pPrizeEggAni, m_pPrizeEggPlayAni})
        w->Show(0);
    ShowQuickSelect(0);
    // Hiding the animation does not end its content, so it is stopped separately.
    m_pPrizeEggAni->StopContent();
    m_pPrizeView->Show(0);
}

void GameArea::ResetSeat(int s) {
    // A seat mapped to nobody is ignored here, so callers may pass the result of ServerToLocal
    // directly.
    if (s < 0 || s >= kSeatCount || !m_pCapturedScore[s]) return;
    m_pSeatInfo[s]->SetCardsLeft(0);
    m_pHandArea[s]->Clear(1);
    // The played and shown areas are emptied and hidden, while the hand area is only emptied and
    // keeps its visibility.
    m_pPlayedArea[s]->Clear(1);
    m_pPlayedArea[s]->Show(0);
    m_pShownArea[s]->Clear(1);
    m_pShownArea[s]->Show(0);
    m_pPassSign[s]->Show(0);
    m_pRankSign[s]->Show(0);
    m_pCapturedScore[s]->Show(0);
    // The action buttons belong to the own player alone, so resetting another seat leaves them as
    // they are.
    if (s == SEAT_OWN) ShowActionButtons(0, 0);
    LayoutSeat(GetWidth(), GetHeight(), s);
}

// ---- options ----

void GameArea::LoadOptions() {
    TableOptions options;
    const std::string path = GetFullPath(kConfigFile);
    // Saving is allowed when there is nothing to overwrite, or, below, when the file was read. A
    // file that exists but can't be read leaves this false, and SaveOptions then never writes over
    // it.
    m_bOptionsWritable = !platform::files::IsRegularFile(path.c_str()) &&
                         !platform::files::IsDirectory(path.c_str());
    if (ReadTableOptions(path.c_str(), &options)) {
        m_bOptionsWritable = true;
        // Copied only after a successful read, so otherwise the table keeps the options it was
        // constructed with. Sound and topmost are applied in both cases.
        m_options = options;
    }
    EnableSound(m_options.m_nSound);
    SetTopmost(m_options.m_nTopmost);
}

void GameArea::SaveOptions() {
    if (!m_bOptionsWritable) return;
    // The stored flag follows the frame's present size, not the loaded option: a width of 1000 or
    // more is saved as 1, anything narrower as 0.
    m_options.m_nMaximized = GetSizeClass() != 0 ? 1 : 0;
    WriteTableOptions(GetFullPath(kConfigFile), m_options);
}

void GameArea::SetTopmost(int on) {
    HWND hwnd = GetHwnd();
    if (!hwnd) return;
    // The zero position and size are ignored because of the two flags; only the stacking order
    // changes. Only the value 1 makes the window topmost.
    pw::SetWindowPos(hwnd, on == 1 ? pw::HWND_TOPMOST : pw::HWND_NOTOPMOST, 0, 0, 0, 0,
                     pw::SWP_NOMOVE | pw::SWP_NOSIZE);
}

void GameArea::ApplySetUp(SetUpPanel* panel) {
    if (!panel) return;
    const int* values = panel->GetValues();
    m_options.m_nSound = values[SetUpPanel::kSound];
    // Copied without inverting: the panel already gives this value in the sense of "no animation",
    // and only its tick box shows the opposite.
    m_options.m_nNoAnimation = values[SetUpPanel::kAnimation];
    m_options.m_nTopmost = values[SetUpPanel::kTopmost];
    m_options.m_nFlash = values[SetUpPanel::kFlash];
    EnableSound(m_options.m_nSound);
    SetTopmost(m_options.m_nTopmost);
    // Saved at once rather than only on destruction, so the choice survives if the table never
    // gets to its destructor.
    SaveOptions();
}
