// GameArea: the table. One widget that fills the framework's game area,
// implements the framework's game hooks, owns every table widget (card areas,
// seat panels, buttons, dialogs, animations) and the table's state and
// options. This file holds its construction, seat numbering, options and
// layout; the message handlers, the flow and the user's actions build on it.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/FrameInterface.h"
#include "framework/base/GameInterface.h"
#include "game/TableVoice.h"
#include "rules/CardRules.h"

struct FloatTextMsg;
class CardArea;
class CapturedScorePanel;
class ClockPanel;
class DigitNumber;
class EndPanel;
class HeadPortraitPanel;
class HtmlViewPanel;
class MatchHintContainer;
class MessageBoxPanel;
class QuipBubble;
class RewardBox;
class SeatInfoPanel;
class SetUpPanel;
class ToolMenu;
class TrusteePanel;
class uiButton;
class uiTextCtrl;

// Local seats by screen position; server seats as the game server numbers them.
enum : int {
    SEAT_LEFT = 0,
    SEAT_OWN = 1,
    SEAT_RIGHT = 2,
    SEAT_TOP = 3,
    SEAT_NOBODY = 4,
};

constexpr int kSeatCount = 4;

// A seat of the table, server or local: 0-3. Anything else is nobody.
constexpr bool IsTableSeat(int seat) {
    return seat >= 0 && seat < kSeatCount;
}

// The table's per-second timers (FrameInterface::SetTimer ids).
enum : int {
    kTurnTimer = 1,
    kExitTimer = 8,
    kStartTimer = 30,
    kMatchHintTimer = 31,
    kResultTimer = 32,
    kDeferredHintTimer = 34,
    kAutoPassTimer = 40,
    kPrizeEggTimer = 41,
};

constexpr uint32_t kClientVersion = 0x7286F34;

// Messages waiting for the table's next frame. The table itself dispatches
// every game message at once, so nothing is queued in practice; the queue
// stays for messages that must wait for an animation.
class GameMessageQueue {
public:
    virtual ~GameMessageQueue() = default;
    virtual int DispatchGameMessage(uint16_t id, const void* data, int length) = 0;

    void PushGameMessage(uint16_t id, const void* data, unsigned length);
    // Dispatches at most one queued message unless paused; 1 when one went.
    int DispatchQueued();
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool IsPaused() const { return m_bPaused; }
    size_t QueuedCount() const;

private:
    struct Entry {
        uint16_t id;
        std::vector<uint8_t> data;
    };
    mutable std::mutex m_lock;
    std::deque<Entry> m_queue;
    bool m_bPaused = false;
};

// The frame interface the table fetched when it was created; null before.
FrameInterface* GetTableFrame();
// Where the table fetches it: the framework's GetFrameInterface (0 and the
// frame on success), or a test's own frame.
using FrameInterfaceSource = int (*)(FrameInterface** out);
void SetFrameInterfaceSource(FrameInterfaceSource source);

// The table's options in Config.ini [GAME]: read from and written to the
// file in the working folder.
struct TableOptions {
    int m_nSound = 1;        // "SND"
    int m_nNoAnimation = 0;  // "ANI": 0, the combination animations play
    int m_nTopmost = 0;      // "WNDTOP"
    int m_nFlash = 1;        // "WNDFLASH"
    int m_nMaximized = 1;    // "SCREEN"
};

class GameArea : public GameInterface, public GameMessageQueue {
public:
    GameArea();
    ~GameArea() override;

    // ---- widget ----
    int OnCreate(int width, int height) override;
    int Update(float dt) override;
    int OnDraw(int x, int y, int width, int height) override;
    void OnSize(int width, int height) override;
    void OnMouseMove(int x, int y) override {}
    void OnChildDragging(GUI* child, Point* pos) override;

    // ---- game hooks ----
    int OnGameMessage(uint16_t id, const void* data, int length) override;
    int OnControlEvent(ControlEvent event) override;
    int OnSendChat(uint32_t colour, const char* text) override;
    int OnAddChatLine(uint32_t colour, const char* text) override { return 0; }
    int MatchUser(int a, int b, int c, UserInfo* user) override;
    int OnUserUpdate(int numId, int areaId, int zero) override;
    int OnUserEnter(int numId, int areaId, int x) override;
    int OnUserLeave(int numId, int areaId, const char* reason) override;
    int OnUserReady(int numId, int areaId, int x) override;
    int OnUserEvent10(int numId, int areaId, int y, int x) override;
    int OnTimer(int id, int secondsLeft) override;
    int GetSeatLayout(int numId, int areaId, SeatLayout* out) override { return 0; }
    int OnGift(int type, int numId, int areaId) override { return 0; }
    int GetClientVersion(uint32_t* out) override;
    int OnUserListChanged() override { return 0; }
    int OnLeaveTable() override;
    int OnMatchHint(const MatchHint* hint, int one) override;
    int GetSeatCount() override { return kSeatCount; }
    int OnPlayerFace(const char* text, uint32_t first, uint32_t second) override;
    void OnBaseSysMsg(std::string text) override;

    int DispatchGameMessage(uint16_t id, const void* data, int length) override;

    // ---- game messages (GameAreaFlow.cpp): each takes a payload and its
    // size and answers whether it took the message ----
    int OnLeavePenalty(const void* data, int length);
    int OnGameStart(const void* data, int length);
    int OnGameOver(const void* data, int length);
    int OnTurn(const void* data, int length);
    int OnShowStartButton(const void* data, int length);
    int OnStartTimeout(const void* data, int length);
    int OnReadyQuery(const void* data, int length);
    int OnResultCountdown(const void* data, int length);
    int OnTableData(const void* data, int length);
    int OnTrusteeTime(const void* data, int length);
    int OnSeatClock(const void* data, int length);
    int OnTrustee(const void* data, int length);
    int OnPhase(const void* data, int length);
    int OnRoundInfo(const void* data, int length);
    int OnTurnClear(const void* data, int length);
    int OnClearSeats(const void* data, int length);
    int OnDeal(const void* data, int length);
    int OnSeatCards(const void* data, int length);
    int OnPlayCards(const void* data, int length);
    int OnPlayToBeat(const void* data, int length);
    int OnCardsLeft(const void* data, int length);
    int OnCapturedScore(const void* data, int length);
    int OnFinishOrder(const void* data, int length);
    int OnShowPlayedCards(const void* data, int length);
    int OnRoundScore(const void* data, int length);
    int OnNoop(const void* data, int length);
    // The dealing animation: one pending card per seat every sixth frame.
    void StepDealing();
    // The ready answer's status: (idle, seconds left) of the result and
    // match-hint countdowns.
    void GetReadyStatus(int* idle, int* secondsLeft);
    // Where combination sounds and animations start for a play.
    virtual void PlayCombinationEffect(int seat, const CardList& cards,
                                       const PlayAnalysis& analysis);

    // ---- quick talk (GameAreaEffects.cpp) ----
    int OnQuickTalk(const void* data, int length);
    int OnSpeak(const void* data, int length);
    const SpeakEntry* FindSpeakEntry(int cmdid) const;

    // ---- notices, prize egg, looker-ons (GameAreaNotices.cpp) ----
    int OnPeekBottom(const void* data, int length);
    int OnShowRoomName(const void* data, int length);
    int OnFloatText(const void* data, int length);
    int OnSeriesProgress(const void* data, int length);
    int OnChangeSeatButton(const void* data, int length);
    int OnAdUrl(const void* data, int length);
    int OnSeeCardsRequest(const void* data, int length);
    int OnSeeCardsAnswer(const void* data, int length);
    int OnReward(const void* data, int length);
    int OnPrizeBase(const void* data, int length);
    int OnWebPage(const void* data, int length);
    // A floating text on the table, echoed to the chat.
    void ShowFloatText(const FloatTextMsg& record);
    // Timers 31, 34 and 41.
    int OnNoticeTimer(int id, int secondsLeft);

    // ---- the user's actions (GameAreaActions.cpp) ----
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    void OnLButton(int x, int y, int state) override;
    void OnRButton(int x, int y, int state) override;
    bool CanPlaySelection();
    void Play();
    void Pass();
    void Hint();
    void SelectSingles();
    void SelectPairs();
    void SelectTriples();
    void SelectBombs();
    void SelectDraviks();
    void ToggleSortMode();
    void ArrangeHand(int seat, int mode);
    void StartGame();
    void SetTrustee(int on);
    void RequestSeeCards();
    void ChangeSeat();
    void OnSpeakButton();
    void OnToolMenuCommand(int command, int value);
    // Own user present and seated as a player.
    bool IsSelfPlayer();

    // ---- seats ----
    int OwnSeat();
    // SEAT_NOBODY for a seat outside 0-3, or when the own seat is.
    int ServerToLocal(int server);
    int LocalToServer(int local);
    UserInfo* SelfUser();
    UserInfo* UserAtServerSeat(int server);
    UserInfo* UserAtLocalSeat(int local);
    // 0 below 1000 pixels of frame width, 1 up to 1152, 2 from 1153.
    int GetSizeClass() const;
    bool IsWide() const { return GetSizeClass() != 0; }

    // ---- table operations ----
    // Bits 2, 1, 0: hint, play, pass.
    void ShowActionButtons(int showBits, int enableBits);
    void ShowQuickSelect(int on);
    void ResetTable();
    void ResetSeat(int seat);
    // The end of the result countdown: the result panel goes and every seat
    // is emptied.
    virtual void ClearResult();

    // ---- options ----
    void LoadOptions();
    void SaveOptions();
    void SetTopmost(int on);
    void ApplySetUp(SetUpPanel* panel);

    // ---- layout ----
    void LayoutSeat(int w, int h, int seat);
    void LayoutButtons(int w, int h);
    void PlaceClock(int w, int h, int seat);
    void PlaceMatchHintPanel();
    void PlaceChangeSeatButton();
    void ApplyCardStyles();

private:
    // The tests reach the state through one accessor (tests/game/GameAreaState.h).
    friend struct GameAreaState;

    // ---- options and state ----
    TableOptions m_options;
    std::string m_strPrizeUrl;
    std::string m_strPrizeBase;

    // ---- per-seat widgets, by local seat ----
    SeatInfoPanel* m_pSeatInfo[kSeatCount] = {};
    GUI* m_pStartSign[kSeatCount] = {};
    HeadPortraitPanel* m_pPortrait[kSeatCount] = {};
    GUI* m_pPassSign[kSeatCount] = {};
    GUI* m_pRankSign[kSeatCount] = {};
    CapturedScorePanel* m_pCapturedScore[kSeatCount] = {};
    CardArea* m_pHandArea[kSeatCount] = {};
    CardArea* m_pPlayedArea[kSeatCount] = {};
    CardArea* m_pShownArea[kSeatCount] = {};
    GUI* m_pBombAni[kSeatCount] = {};
    GUI* m_pPairRunAni[kSeatCount] = {};
    GUI* m_pPlaneAni[kSeatCount] = {};
    GUI* m_pDravikAni[kSeatCount] = {};

    bool m_bTrustee = false;
    int m_nTrusteeCount = 0;
    int m_nBaseScore = 1;
    uint8_t m_bLeavePenalty = 0;
    int m_nPhase = 3;  // 3 idle, 1 pre-play, 2 playing
    int m_nTrusteeSeconds = 0;
    // Nobody until the server names a seat: a turn check before the first
    // phase message must not take seat 0 for a player.
    uint8_t m_nTurnSeat = SEAT_NOBODY;
    uint8_t m_nLastPlaySeat = SEAT_NOBODY;
    CardList m_lastPlay;
    int m_nSortMode = 0;
    std::vector<Card> m_pendingDeal[kSeatCount];
    std::vector<CardList> m_hints;
    int m_nHintIndex = 0;
    int m_nDealFrame = 0;  // frames since the last dealt card
    unsigned m_dwLastSpeakTick = 0;
    bool m_bPrizeEggShown = false;
    int m_nStartSeat = SEAT_NOBODY;
    int m_nStartAction = 0;
    bool m_bMatchTimer = false;
    int m_nMatchSeconds = 0;
    bool m_bResultTimer = false;
    int m_nResultSeconds = 0;
    int m_nGamesPlayed = 0;
    int m_nGamesTotal = 0;
    uint32_t m_hFloatFont = 0;
    MatchHint m_savedMatchHint{};
    std::deque<SpeakEntry> m_speakEntries;

    // ---- table widgets ----
    MatchHintContainer* m_pMatchHintPanel = nullptr;
    uiButton* m_pStartButton = nullptr;
    uiButton* m_pPlayButton = nullptr;
    uiButton* m_pHintButton = nullptr;
    uiButton* m_pPassButton = nullptr;
    uiButton* m_pSeeCardsButton = nullptr;
    GUI* m_pTwoLatchAni = nullptr;
    DigitNumber* m_pRoundScoreDigits = nullptr;
    GUI* m_pRoundScoreBack = nullptr;
    DigitNumber* m_pBaseScoreDigits = nullptr;
    GUI* m_pBaseScoreBack = nullptr;
    uiTextCtrl* m_pRoomName = nullptr;
    ClockPanel* m_pClock = nullptr;
    MessageBoxPanel* m_pExitBox = nullptr;
    MessageBoxPanel* m_pNoticeBox = nullptr;
    MessageBoxPanel* m_pRefusalBox = nullptr;
    EndPanel* m_pEndPanel = nullptr;
    SetUpPanel* m_pSetUpPanel = nullptr;
    RewardBox* m_pRewardBox = nullptr;
    GUI* m_pPrizeEggAni = nullptr;
    GUI* m_pPrizeEggPlayAni = nullptr;
    HtmlViewPanel* m_pPrizeView = nullptr;
    GUI* m_pTrusteeOverlay = nullptr;
    uiButton* m_pQuickSelect[5] = {};
    TrusteePanel* m_pTrusteePanel = nullptr;
    uiButton* m_pManualButton = nullptr;
    uiButton* m_pSortButton = nullptr;
    uiButton* m_pChangeSeatButton = nullptr;
    uiButton* m_pSpeakButton = nullptr;
    QuipBubble* m_pQuipBubble = nullptr;
    ToolMenu* m_pToolMenu = nullptr;

private:
    enum QuickSelect { kSingles, kPairs, kTriples, kBombs, kDraviks };
    void QuickSelectGroups(QuickSelect which);
    bool BuildSeatPanels(int seat);
    bool BuildCardAreas(int seat);
    bool BuildTableWidgets();
    // The options may be written back: they were read from Config.ini, or
    // there was none. A table that never loaded them (never created, or a
    // file it could not read) leaves the file as it is.
    bool m_bOptionsWritable = false;
};

// Config.ini [GAME]: the five options into `options` when the file loads
// (missing keys take their defaults); false, and `options` untouched, when
// it does not.
bool ReadTableOptions(const char* path, TableOptions* options);
// Writes the five keys and keeps every other key of the file; refuses to
// write over a file that exists but cannot be loaded.
bool WriteTableOptions(const char* path, const TableOptions& options);
