// The table's game flow: the handlers of the game server's messages (start,
// deal, turns, plays, automatic play, the end of a game), the dealing
// animation and the per-second timers. Every handler checks its payload's
// size before it reads a field, and takes a seat from a payload as an index
// only after checking it is 0-3.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/ClampInt.h"
#include "engine/gui/uiButton.h"
#include "framework/net/UserInfo.h"
#include "game/CardSprite.h"
#include "game/GameArea.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"
#include "game/wire/GameMessages.h"
#include "platform/window/WindowFlash.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;

namespace {

constexpr uint32_t kNoticeColour = 0xFFD45399;
constexpr uint32_t kScoreColour = 0xFF07A207;

// Reads a record from a payload of exactly its size.
template <typename R>
bool Take(const void* data, int length, R* out) {
    // A null payload, or one even a byte too long or too short, is refused before Read touches it.
    // *out then stays as the caller declared it, which is why the handlers return 0 at once
    // without looking at a field.
    if (!data || length != R::kSize) return false;
    out->Read(data);
    return true;
}

void Effect(GUI* table, const char* name) {
    table->PlayEffect(name, 100, 0, 1.0f, 0);
}

void Chat(uint32_t colour, const char* text) {
    // Without a table frame the line is dropped silently, so callers need no check of their own.
    if (FrameInterface* frame = GetTableFrame()) frame->AddChatLine(colour, text);
}

void SetTimer(int id, int seconds) {
    if (FrameInterface* frame = GetTableFrame()) frame->SetTimer(id, seconds);
}

// A user's name from its 64-byte field, terminated or not.
std::string NameOf(const UserInfo* user) {
    if (!user) return {};
    const char* name = user->GetName();
    return std::string(name, strnlen(name, 64));
}

using Handler = int (GameArea::*)(const void*, int);

// One entry per id from 1025 to 1068; null for the ids the flow does not
// handle (they answer 0).
constexpr int kHandlerCount = kLastGameMessage - kFirstGameMessage + 1;
struct HandlerTable {
    Handler at[kHandlerCount] = {};
    // The id is turned into an index by subtraction, so 1025 lands in slot 0 and 1068 in slot 43.
    // Setting one id twice keeps the later handler.
    constexpr void Set(uint16_t id, Handler handler) { at[id - kFirstGameMessage] = handler; }
};

// A message reaches its handler only through an entry here; an id in the range without one is
// answered with 0.
constexpr HandlerTable MakeHandlers() {
    HandlerTable t;
    t.Set(GAME_LEAVE_PENALTY, &GameArea::OnLeavePenalty);
    t.Set(GAME_START, &GameArea::OnGameStart);
    t.Set(GAME_OVER, &GameArea::OnGameOver);
    t.Set(GAME_TURN, &GameArea::OnTurn);
    t.Set(GAME_SHOW_START_BUTTON, &GameArea::OnShowStartButton);
    t.Set(GAME_START_TIMEOUT, &GameArea::OnStartTimeout);
    t.Set(GAME_READY_QUERY, &GameArea::OnReadyQuery);
    t.Set(GAME_RESULT_COUNTDOWN, &GameArea::OnResultCountdown);
    t.Set(GAME_TABLE_DATA, &GameArea::OnTableData);
    t.Set(GAME_TRUSTEE_TIME, &GameArea::OnTrusteeTime);
    t.Set(GAME_SEAT_CLOCK, &GameArea::OnSeatClock);
    t.Set(GAME_TRUSTEE, &GameArea::OnTrustee);
    t.Set(GAME_PHASE, &GameArea::OnPhase);
    t.Set(GAME_ROUND_INFO, &GameArea::OnRoundInfo);
    t.Set(GAME_TURN_CLEAR, &GameArea::OnTurnClear);
    t.Set(GAME_CLEAR_SEATS, &GameArea::OnClearSeats);
    t.Set(GAME_DEAL, &GameArea::OnDeal);
    t.Set(GAME_SEAT_CARDS, &GameArea::OnSeatCards);
    t.Set(GAME_PLAY_CARDS, &GameArea::OnPlayCards);
    t.Set(GAME_PLAY_TO_BEAT, &GameArea::OnPlayToBeat);
    t.Set(GAME_CARDS_LEFT, &GameArea::OnCardsLeft);
    t.Set(GAME_CAPTURED_SCORE, &GameArea::OnCapturedScore);
    t.Set(GAME_FINISH_ORDER, &GameArea::OnFinishOrder);
    t.Set(GAME_SHOW_PLAYED_CARDS, &GameArea::OnShowPlayedCards);
    t.Set(GAME_ROUND_SCORE, &GameArea::OnRoundScore);
    t.Set(GAME_NOOP, &GameArea::OnNoop);
    // Notices, looker-ons, the prize egg and quick talk.
    t.Set(GAME_PEEK_BOTTOM, &GameArea::OnPeekBottom);
    t.Set(GAME_SHOW_ROOM_NAME, &GameArea::OnShowRoomName);
    t.Set(GAME_FLOAT_TEXT, &GameArea::OnFloatText);
    t.Set(GAME_SERIES_PROGRESS, &GameArea::OnSeriesProgress);
    t.Set(GAME_CHANGE_SEAT_BUTTON, &GameArea::OnChangeSeatButton);
    t.Set(GAME_AD_URL, &GameArea::OnAdUrl);
    t.Set(GAME_SEE_CARDS_REQUEST, &GameArea::OnSeeCardsRequest);
    t.Set(GAME_SEE_CARDS_ANSWER, &GameArea::OnSeeCardsAnswer);
    t.Set(GAME_QUICK_TALK, &GameArea::OnQuickTalk);
    t.Set(GAME_SPEAK, &GameArea::OnSpeak);
    t.Set(GAME_REWARD, &GameArea::OnReward);
    t.Set(GAME_PRIZE_BASE, &GameArea::OnPrizeBase);
    t.Set(GAME_WEB_PAGE, &GameArea::OnWebPage);
    return t;
}

// Building the table as a constant makes the compiler run every Set call, so an id outside the
// range fails to compile instead of writing past the array.
constexpr HandlerTable kHandlers = MakeHandlers();

// A play as it is laid out on the table: runs and the plays with pairs
// highest first, anything else as the player put it down.
void DisplayOrder(const PlayAnalysis& analysis, CardList* cards) {
    switch (analysis.type) {
        case PLAY_TRIPLE_WITH_PAIR:
        case PLAY_TRIPLE_RUN_WITH_PAIRS: {
            CardList out;
            // The play is rebuilt from the analysis: groups from last to first, and the cards
            // within each group from the top of the sorted order down. Cards therefore have to be
            // in a group to be laid out, so the analysis must belong to this same list.
            for (auto group = analysis.groups.rbegin(); group != analysis.groups.rend(); ++group) {
                CardList sorted = *group;
                SortCards(&sorted);
                for (int i = sorted.Count() - 1; i >= 0; --i) out.Add(sorted[i]);
            }
            *cards = out;
            break;
        }
        case PLAY_PAIR_RUN:
        case PLAY_TRIPLE_RUN: {
            SortCards(cards);
            // A pair run put down as 3-3-4-4-5-5 is laid out as 5-5-4-4-3-3. This also changes
            // cards[0], which PlayCombinationEffect reads later.
            std::reverse(cards->begin(), cards->end());
            break;
        }
        default:
            break;
    }
}

}  // namespace

// ---- dispatch ----

int GameArea::DispatchGameMessage(uint16_t id, const void* data, int length) {
    // The range check must come before the subtraction: id 1024 would give index -1 and 1069 would
    // give 44, one past the last slot.
    if (id < kFirstGameMessage || id > kLastGameMessage) return 0;
    Handler handler = kHandlers.at[id - kFirstGameMessage];
    // The result is 0 both for an id without a handler and for a payload whose size the handler
    // refuses. A message that is valid but does not concern this user is still answered with 1.
    return handler ? (this->*handler)(data, length) : 0;
}

// False for a looker-on and also when there is no own user yet, so a true result means SelfUser()
// was not null.
bool GameArea::IsSelfPlayer() {
    UserInfo* self = SelfUser();
    return self && self->GetStatus() != UserInfo::kStatusLookerOn;
}

// ---- starting a game ----

int GameArea::OnShowStartButton(const void* data, int length) {
    ByteMsg m;
    if (!Take(data, length, &m)) return 0;
    FrameInterface* frame = GetTableFrame();
    const int mode = frame ? frame->GetGameMode() : 0;
    // Looker-ons do not get the start button except in modes 1 and 2. Without a frame the mode
    // counts as 0, so the exception does not apply.
    if (!IsSelfPlayer() && mode != 1 && mode != 2) return 1;
    m_pStartButton->Show(m.value != 0);
    m_pStartButton->BringToFront();
    return 1;
}

// Works in two ways. With seconds other than 0 it starts the countdown and returns, leaving the
// action to OnTimer when the time is up; with 0 it carries out the action now: 1 starts the game,
// 2 leaves the table, 3 ends the wait.
int GameArea::OnStartTimeout(const void* data, int length) {
    StartTimeoutMsg m;
    if (!Take(data, length, &m)) return 0;
    UserInfo* self = SelfUser();
    if (!self) return 1;
    // SEAT_NOBODY in the message stands for the user's own seat. m_nStartSeat holds a server seat,
    // unlike m_nTurnSeat, which holds a local one, so it is compared with GetSeat() and converted
    // only to place the clock.
    m_nStartSeat = m.seat == SEAT_NOBODY ? self->GetSeat() : m.seat;
    m_nStartAction = m.action;
    m_pClock->Show(m.showClock != 0);
    // Negative seconds are raised to 0 before the cast; -1 would otherwise become 4294967295 on
    // the clock.
    m_pClock->SetTime(static_cast<unsigned>(std::max(m.seconds, 0)), true);
    const int clockSeat = ServerToLocal(m_nStartSeat);
    m_pClock->SetSeat(clockSeat);
    PlaceClock(GetWidth(), GetHeight(), clockSeat);
    const bool player = IsSelfPlayer();
    const bool sitsThere = player && self->GetSeat() == m_nStartSeat;
    if (m.seconds != 0) {
        SetTimer(kStartTimer, m.seconds);
        // The timer above is set for the whole table, but the warning goes only to the player who
        // has to start, and only while the clock is shown.
        if (!sitsThere || !m_pClock->IsVisible()) return 1;
        const char* format = m.action == 1 ? "【系统提示】如果在%d秒内未开始游戏,将由系统自动开始！"
                             : m.action == 2 ? "【系统提示】如果在%d秒内未开始游戏,将自动退出游戏！"
                                             : nullptr;
        // An action other than 1 or 2 has no warning text, so the countdown runs without a chat
        // line.
        if (format) {
            char line[160];
            std::snprintf(line, sizeof line, format, m.seconds);
            Chat(kNoticeColour, line);
        }
        return 1;
    }
    if (!player) return 1;
    if (sitsThere && m.action == 1) StartGame();
    if (sitsThere && m.action == 2 && GetTableFrame()) GetTableFrame()->Quit(0);
    if (m.action == 3) {
        SetTimer(kStartTimer, 0);
        m_nStartSeat = SEAT_NOBODY;
    }
    return 1;
}

int GameArea::OnGameStart(const void* data, int length) {
    GameStartMsg m;
    if (!Take(data, length, &m)) return 0;
    Effect(this, "sound.snd_start");
    m_nBaseScore = m.baseScore;
    m_bLeavePenalty = m.penalty;
    // Clearing the seat ends the wait for a start: OnTimer acts on the start timer only while
    // m_nStartSeat is a table seat, so a late tick can no longer start a game or quit the table.
    m_nStartSeat = SEAT_NOBODY;
    SetTimer(kStartTimer, 0);
    m_pChangeSeatButton->Show(0);
    // The hint panel stays up while the match countdown runs, because GetReadyStatus counts those
    // seconds only when the panel is visible.
    if (!m_bMatchTimer) m_pMatchHintPanel->Show(0);
    m_bTrustee = false;
    // Automatic play does not carry over from the game before. With the count back at 0, OnPhase
    // shows a multiple of 3 - 0 = 3.
    m_nTrusteeCount = 0;
    ResetTable();
    m_pStartButton->Show(0);
    for (GUI* sign : m_pStartSign) sign->Show(0);
    m_pBaseScoreDigits->SetNumber(&m_nBaseScore, 1);
    m_pBaseScoreDigits->Show(1);
    return 1;
}

int GameArea::OnLeavePenalty(const void* data, int length) {
    LeavePenaltyMsg m;
    if (!Take(data, length, &m)) return 0;
    if (IsSelfPlayer()) m_bLeavePenalty = m.penalty;
    return 1;
}

int GameArea::OnRoundInfo(const void* data, int length) {
    RoundInfoMsg m;
    if (!Take(data, length, &m)) return 0;
    m_bLeavePenalty = m.penalty;
    m_nBaseScore = m.baseScore;
    m_pBaseScoreDigits->SetNumber(&m_nBaseScore, 1);
    m_pBaseScoreDigits->Show(1);
    // Stored as a local seat, so that OnTurn, OnTimer and the drawing code can compare it with
    // SEAT_OWN directly.
    m_nTurnSeat = static_cast<uint8_t>(ServerToLocal(m.turnSeat));
    // In phase 1 a player answers with the own server seat, the same acknowledgement StepDealing
    // sends for a dealt card. Looker-ons send nothing.
    if (m_nPhase == 1 && IsSelfPlayer() && GetTableFrame()) {
        auto ack = EncodeSeatAck(OwnSeat());
        GetTableFrame()->SendGameMessage(GAME_SEAT_ACK, ack.data(), static_cast<int>(ack.size()));
    }
    return 1;
}

int GameArea::OnTurnClear(const void* data, int length) {
    ByteMsg m;
    if (!Take(data, length, &m)) return 0;
    // With no seat on turn, an automatic pass still waiting in OnTimer has no effect, since it
    // requires the turn to be the user's own.
    m_nTurnSeat = SEAT_NOBODY;
    return 1;
}

int GameArea::OnPhase(const void* data, int length) {
    ByteMsg m;
    if (!Take(data, length, &m)) return 0;
    // Stored before anything else, as the steps below and the later turn and score handlers decide
    // by m_nPhase. Phase 1 shows the sort button, phase 2 adds the tools for playing, and phase 3
    // takes them away.
    m_nPhase = m.value;
    if (m_nPhase == 3) {
        m_bLeavePenalty = 0;
        m_nTurnSeat = SEAT_NOBODY;
        for (GUI* w :
             {m_pTrusteeOverlay, static_cast<GUI*>(m_pClock), static_cast<GUI*>(m_pTrusteePanel),
              static_cast<GUI*>(m_pManualButton), static_cast<GUI*>(m_pSortButton)})
            w->Show(0);
        SetTimer(kTurnTimer, 0);
        ShowActionButtons(0, 0);
        ShowQuickSelect(0);
        m_pRoundScoreDigits->Show(0);
    }
    if (IsSelfPlayer()) {
        if (m_nPhase == 1) m_pSortButton->Show(1);
        if (m_nPhase == 2) {
            // The subtraction is done in 64 bits and then clamped, because a very negative count
            // would overflow an int. A count of 1 shows 2.
            m_pTrusteePanel->SetMultiple(ClampToInt(3 - int64_t(m_nTrusteeCount)));
            // The panel and the manual button replace each other: while the button is out,
            // automatic play is on and the panel stays hidden.
            m_pTrusteePanel->Show(!m_pManualButton->IsVisible());
            m_pSortButton->Show(1);
            ShowQuickSelect(1);
        }
    }
    // The cards OnSeatCards lays open belong to phase 1, so any other phase removes them and lays
    // the seats out again.
    if (m_nPhase != 1) {
        for (int s = 0; s < kSeatCount; ++s) {
            m_pShownArea[s]->Clear(1);
            m_pShownArea[s]->Show(0);
            LayoutSeat(GetWidth(), GetHeight(), s);
        }
    }
    return 1;
}

// ---- dealing ----

int GameArea::OnDeal(const void* data, int length) {
    DealMsg m;
    if (!Take(data, length, &m)) return 0;
    UserInfo* self = SelfUser();
    CardArea* own = m_pHandArea[SEAT_OWN];
    own->Show(1);
    // A looker-on sees the watched hand but cannot pick cards in it.
    own->EnableMouse(!(self && self->GetStatus() == UserInfo::kStatusLookerOn));
    const int s = ServerToLocal(m.seat);
    if (!IsTableSeat(s)) return 1;
    const int* ids = m.cards.ids;
    const int* count = &m.cards.count;
    // Mode 0 queues cards for the dealing animation, 1 adds them at once, 2 takes them away and 3
    // replaces the whole hand. For the first three, the cards of other seats are not used; such a
    // message only lays out the seat and plays the sound.
    switch (m.mode) {
        case 0:
            if (s == SEAT_OWN)
                for (int i = 0; i < m.cards.count; ++i)
                    m_pendingDeal[SEAT_OWN].push_back(Card(ids[i]));
            break;
        case 1:
            if (s == SEAT_OWN) {
                own->AddCardIds(ids, count, 1, 1);
                ArrangeHand(SEAT_OWN, m_nSortMode);
            }
            break;
        case 2:
            if (s == SEAT_OWN) own->RemoveCardIds(ids, count, 1);
            break;
        case 3:
            if (s == SEAT_OWN) {
                // The queue must be emptied first: the new hand is complete, and StepDealing would
                // otherwise go on adding the queued cards to it.
                m_pendingDeal[SEAT_OWN].clear();
                own->SetCardIds(ids, count, 0, 1);
                ArrangeHand(SEAT_OWN, m_nSortMode);
            } else {
                m_pHandArea[s]->SetCardIds(ids, count, 0, 1);
                // Another seat's hand is arranged with mode 0, since the sort mode is the user's
                // choice for the own hand.
                ArrangeHand(s, 0);
            }
            break;
        default:
            break;
    }
    LayoutSeat(GetWidth(), GetHeight(), s);
    Effect(this, "sound.snd_cards");
    return 1;
}

void GameArea::StepDealing() {
    // Five calls out of six only count, and the sixth deals one card to each seat with cards
    // waiting. A queue of 10 cards thus takes 60 calls.
    if (++m_nDealFrame <= 5) return;
    m_nDealFrame = 0;
    for (int s = 0; s < kSeatCount; ++s) {
        std::vector<Card>& pending = m_pendingDeal[s];
        if (pending.empty() || !m_pHandArea[s]) continue;
        // Copied, not referenced, because the erase on the next line destroys the front element.
        const Card card = pending.front();
        pending.erase(pending.begin());
        const bool added = m_pHandArea[s]->AddCard(card, 0, 1);
        // The acknowledgement is sent only if the hand really took the card, and only by a player,
        // so a looker-on's client does not answer for the watched seat.
        if (added && s == SEAT_OWN && IsSelfPlayer() && GetTableFrame()) {
            auto ack = EncodeSeatAck(OwnSeat());
            GetTableFrame()->SendGameMessage(GAME_SEAT_ACK, ack.data(),
                                             static_cast<int>(ack.size()));
        }
        ArrangeHand(s, m_nSortMode);
        LayoutSeat(GetWidth(), GetHeight(), s);
    }
}

int GameArea::OnSeatCards(const void* data, int length) {
    SeatCardsMsg m;
    if (!Take(data, length, &m)) return 0;
    const int s = ServerToLocal(m.seat);
    if (!IsTableSeat(s)) return 1;
    // Cards are added to those already shown, so several messages for one seat build up until
    // OnPhase clears the area.
    m_pShownArea[s]->AddCardIds(m.cards.ids, &m.cards.count, 0, 1);
    m_pShownArea[s]->Show(1);
    LayoutSeat(GetWidth(), GetHeight(), s);
    return 1;
}

int GameArea::OnCardsLeft(const void* data, int length) {
    SeatIntsMsg m;
    if (!Take(data, length, &m)) return 0;
    // The values come in server seat order, so each index is converted before it picks a panel.
    for (int i = 0; i < kSeatCount; ++i)
        if (const int s = ServerToLocal(i); IsTableSeat(s))
            m_pSeatInfo[s]->SetCardsLeft(m.value[i]);
    return 1;
}

// ---- turns ----

int GameArea::OnTurn(const void* data, int length) {
    TurnMsg m;
    if (!Take(data, length, &m)) return 0;
    UserInfo* self = SelfUser();
    if (!self) return 1;
    m_nTurnSeat = static_cast<uint8_t>(ServerToLocal(m.seat));
    const bool ownTurn = m_nTurnSeat == SEAT_OWN;
    // On the user's own turn under automatic play, the time last stored by OnTrusteeTime replaces
    // the one in the message; other seats keep the message's time.
    const int seconds = m_bTrustee && ownTurn ? m_nTrusteeSeconds : m.seconds;
    SetTimer(kTurnTimer, seconds);
    m_pClock->SetTime(static_cast<unsigned>(std::max(seconds, 0)), !m_bTrustee);
    m_pClock->Show(1);
    m_pClock->SetSeat(m_nTurnSeat);
    PlaceClock(GetWidth(), GetHeight(), m_nTurnSeat);

    const bool player = self->GetStatus() != UserInfo::kStatusLookerOn;
    if (ownTurn && player && m_options.m_nFlash == 1) {
        // The turn comes while the user looks elsewhere: ask for attention.
        HWND window = GetHwnd();
        while (HWND parent = pw::GetParent(window)) window = parent;
        // The check uses the topmost parent, since the table may be a child window that is not
        // itself in the foreground. A minimised window is flashed as well.
        if (window && (pw::GetForegroundWindow() != window || pw::IsIconic(window)))
            pw::FlashWindow(window);
    }
    // The seat about to play loses its previous cards and pass sign, while the other seats keep
    // theirs, so the plays to answer stay in view.
    if (m_nPhase == 2 && IsTableSeat(m_nTurnSeat)) {
        m_pPlayedArea[m_nTurnSeat]->Clear(1);
        m_pPassSign[m_nTurnSeat]->Show(0);
    }
    // From here on it is about the user's own buttons and hints, which a looker-on does not have
    // and which mean nothing outside phase 2.
    if (!player || m_nPhase != 2) return 1;

    if (ownTurn) {
        ShowActionButtons(m.showBits, m.enableBits);
    } else {
        ShowActionButtons(0, 0);
    }
    if (!m_pPlayButton->IsVisible()) return 1;
    m_pPlayButton->Enable(CanPlaySelection());
    CardList hand;
    m_pHandArea[SEAT_OWN]->GetCards(&hand);
    // The lead is free when the play to beat is the user's own, meaning nobody beat it. Both seats
    // are local ones, and OnPlayToBeat must have come before this turn, or the hints and the pass
    // below use the previous play.
    const bool freeLead = m_nLastPlaySeat == m_nTurnSeat;
    if (m_pHintButton->IsVisible()) {
        m_hints.clear();
        m_nHintIndex = 0;
        FindHints(freeLead, m_lastPlay, hand, &m_hints);
    }
    // A hand too small to answer the play to beat passes by itself.
    const int last = m_lastPlay.Count(), held = hand.Count();
    // Against 3 cards a hand of 2 passes, and against 2 cards a hand of 1; 2 against 2 or 1
    // against 1 may still answer. The pass itself happens in OnTimer two seconds later.
    if (!freeLead && ((last > 2 && held <= 2) || (last >= 2 && held <= 1)))
        SetTimer(kAutoPassTimer, 2);
    return 1;
}

// Moves the clock without touching m_nTurnSeat, so the buttons, hints and automatic pass still
// follow the last turn.
int GameArea::OnSeatClock(const void* data, int length) {
    SeatClockMsg m;
    if (!Take(data, length, &m)) return 0;
    const int s = ServerToLocal(m.seat);
    SetTimer(kTurnTimer, m.seconds);
    m_pClock->SetTime(static_cast<unsigned>(m.seconds), !m_bTrustee);
    m_pClock->SetSeat(s);
    m_pClock->Show(1);
    PlaceClock(GetWidth(), GetHeight(), s);
    return 1;
}

int GameArea::OnTrusteeTime(const void* data, int length) {
    TrusteeTimeMsg m;
    if (!Take(data, length, &m)) return 0;
    // Takes effect at the next OnTurn; a timer already running keeps its time.
    m_nTrusteeSeconds = m.seconds;
    return 1;
}

// ---- plays ----

int GameArea::OnPlayCards(const void* data, int length) {
    PlayCardsMsg m;
    if (!Take(data, length, &m)) return 0;
    const int s = ServerToLocal(m.seat);
    if (!IsTableSeat(s)) return 1;
    m_pClock->Show(0);
    if (s == SEAT_OWN) {
        CardArea* own = m_pHandArea[SEAT_OWN];
        // Cards the user had raised but which are not part of this play would otherwise stay
        // raised, for example when the play was made automatically.
        own->LowerAll(0);
        UserInfo* self = SelfUser();
        if (self && self->GetStatus() == UserInfo::kStatusLookerOn) {
            // The watched hand may hold face-down cards.
            own->RemoveCardIdsOrAny(m.cards.ids, &m.cards.count, 1);
        } else {
            own->RemoveCardIds(m.cards.ids, &m.cards.count, 1);
            ArrangeHand(SEAT_OWN, m_nSortMode);
        }
    }
    // A play without cards is a pass. It returns here, before the analysis, which is meant for
    // real plays.
    if (m.cards.count == 0) {
        Effect(this, "sound.snd_pass");
        m_pPassSign[s]->Show(1);
        return 1;
    }
    CardList cards;
    SetCardsFromIds(m.cards.ids, kMaxCardIds, &m.cards.count, &cards);
    PlayAnalysis analysis;
    AnalysePlay(&analysis, &cards);
    // The order matters: the analysis supplies the type and groups that DisplayOrder works from,
    // and the area below takes the cards as they are ordered here.
    DisplayOrder(analysis, &cards);
    m_pPlayedArea[s]->SetCards(&cards, 0, 1);
    m_pPlayedArea[s]->Show(1);
    m_pPassSign[s]->Show(0);
    LayoutSeat(GetWidth(), GetHeight(), s);
    // The effect is chosen partly by the first card, and the cards are now in display order, so
    // for a run that is its highest card.
    PlayCombinationEffect(s, cards, analysis);
    return 1;
}

int GameArea::OnPlayToBeat(const void* data, int length) {
    PlayToBeatMsg m;
    if (!Take(data, length, &m)) return 0;
    // Together with m_lastPlay this is what OnTurn uses to tell a free lead and to search for
    // hints.
    m_nLastPlaySeat = static_cast<uint8_t>(ServerToLocal(m.seat));
    SetCardsFromIds(m.cards.ids, kMaxCardIds, &m.cards.count, &m_lastPlay);
    return 1;
}

int GameArea::OnClearSeats(const void* data, int length) {
    ByteMsg m;
    if (!Take(data, length, &m)) return 0;
    // Clears what lies on the table but not the play to beat, which changes only through its own
    // message.
    for (int s = 0; s < kSeatCount; ++s) {
        m_pPlayedArea[s]->Clear(1);
        m_pPlayedArea[s]->Show(0);
        m_pPassSign[s]->Show(0);
    }
    return 1;
}

int GameArea::OnShowPlayedCards(const void* data, int length) {
    ShowPlayedCardsMsg m;
    if (!Take(data, length, &m)) return 0;
    for (int i = 0; i < kSeatCount; ++i) {
        const int s = ServerToLocal(i);
        // A seat not marked present keeps what it shows; one that is present with no cards has
        // passed and gets the pass sign.
        if (!m.present[i] || !IsTableSeat(s)) continue;
        if (m.cards[i].count > 0) {
            m_pPlayedArea[s]->SetCardIds(m.cards[i].ids, &m.cards[i].count, 0, 1);
            m_pPlayedArea[s]->Show(1);
        } else {
            m_pPassSign[s]->Show(1);
        }
        LayoutSeat(GetWidth(), GetHeight(), s);
    }
    return 1;
}

int GameArea::OnRoundScore(const void* data, int length) {
    IntMsg m;
    if (!Take(data, length, &m)) return 0;
    // A score arriving after phase 2 is accepted but not shown, or it would bring back the digits
    // OnPhase hid in phase 3.
    if (m_nPhase != 2) return 1;
    m_pRoundScoreDigits->SetNumber(&m.value, 2);
    m_pRoundScoreDigits->Show(1);
    return 1;
}

int GameArea::OnCapturedScore(const void* data, int length) {
    SeatIntsMsg m;
    if (!Take(data, length, &m)) return 0;
    if (m_nPhase != 2) return 1;
    for (int i = 0; i < kSeatCount; ++i) {
        const int s = ServerToLocal(i);
        if (!IsTableSeat(s)) continue;
        m_pCapturedScore[s]->SetScore(m.value[i]);
        m_pCapturedScore[s]->Show(1);
        LayoutSeat(GetWidth(), GetHeight(), s);
    }
    return 1;
}

int GameArea::OnFinishOrder(const void* data, int length) {
    FinishOrderMsg m;
    if (!Take(data, length, &m)) return 0;
    // -1 marks a seat that has not finished. The position in the list is also the frame of the
    // sign: with seats {2, 0}, server seat 2 gets frame 0, server seat 0 gets frame 1, and the
    // other two signs are hidden.
    int place[kSeatCount] = {-1, -1, -1, -1};
    for (int i = 0; i < m.count; ++i)
        if (const int s = ServerToLocal(m.seats[i]); IsTableSeat(s)) place[s] = i;
    for (int s = 0; s < kSeatCount; ++s) {
        GUI* sign = m_pRankSign[s];
        if (place[s] >= 0) {
            sign->SetContentFrame(place[s], 0, 1);
            sign->Show(1);
            sign->BringToFront();
        } else {
            sign->Show(0);
        }
        LayoutSeat(GetWidth(), GetHeight(), s);
    }
    return 1;
}

// ---- automatic play ----

int GameArea::OnTrustee(const void* data, int length) {
    TrusteeMsg m;
    if (!Take(data, length, &m)) return 0;
    // The seat is a server seat, and messages about other players' automatic play change nothing
    // here.
    if (!SelfUser() || m.seat != OwnSeat()) return 1;
    m_nTrusteeCount = m.count;
    if (m.on) {
        m_bTrustee = true;
        m_pTrusteeOverlay->Show(1);
        m_pTrusteePanel->Show(0);
        m_pManualButton->Show(1);
        m_pManualButton->Enable(1);
        // The overlay is raised first and the button last, so that the overlay does not cover the
        // button that ends automatic play.
        m_pTrusteeOverlay->BringToFront();
        m_pTrusteePanel->BringToFront();
        m_pManualButton->BringToFront();
    } else {
        m_pTrusteePanel->SetMultiple(ClampToInt(3 - int64_t(m.count)));
    }
    return 1;
}

// ---- end of a game ----

int GameArea::OnGameOver(const void* data, int length) {
    GameOverMsg m;
    if (!Take(data, length, &m)) return 0;
    if (!SelfUser()) return 1;
    Effect(this, "sound.snd_over");
    if (m.skip) return 1;
    Chat(kScoreColour, "【系统提示】本局得分如下:");
    // These strings own the text namePointers refers to, so they must live until SetResults
    // returns, and a name must not change after its pointer is taken.
    std::string names[EndPanel::kRows];
    const char* namePointers[EndPanel::kRows];
    EndResultRow rows[EndPanel::kRows];
    for (int i = 0; i < EndPanel::kRows; ++i) {
        names[i] = NameOf(UserAtServerSeat(i));
        namePointers[i] = names[i].c_str();
        rows[i] = {m.place[i], m.captured[i], m.bonus[i], m.score[i]};
        char line[96];
        // The longest line fits: 64 bytes of name, 3 for the separator, 20 for a 64-bit number and
        // the terminator make 88 of 96.
        std::snprintf(line, sizeof line, "%s : %" PRId64, namePointers[i], m.score[i]);
        Chat(kScoreColour, line);
    }
    m_pEndPanel->SetResults(namePointers, rows);
    m_pEndPanel->ShowPanel();
    // The cards left in the own hand are out of play: cleared, so that the
    // start button and the own rank sign, which stand where the hand lay,
    // can be read.
    m_pendingDeal[SEAT_OWN].clear();
    m_pHandArea[SEAT_OWN]->Clear(1);
    if (m.celebrate && m_options.m_nNoAnimation == 0) {
        m_pTwoLatchAni->Show(1);
        m_pTwoLatchAni->BringToFront();
        m_pTwoLatchAni->PlayContent(1, 1, 0);
    }
    return 1;
}

int GameArea::OnResultCountdown(const void* data, int length) {
    IntPairMsg m;
    if (!Take(data, length, &m)) return 0;
    // 0 stops the countdown and 1 starts it with the given seconds; other values change nothing.
    // The seconds are also kept in a field so that GetReadyStatus can report them.
    if (m.first == 0) {
        SetTimer(kResultTimer, 0);
        m_bResultTimer = false;
        m_nResultSeconds = 0;
    } else if (m.first == 1) {
        SetTimer(kResultTimer, m.second);
        m_bResultTimer = true;
        m_nResultSeconds = m.second;
    }
    return 1;
}

// Ends the display of a result; OnTimer calls it when the result countdown reaches 0.
void GameArea::ClearResult() {
    m_bResultTimer = false;
    SetTimer(kResultTimer, 0);
    if (m_pEndPanel) m_pEndPanel->HidePanel();
    for (int s = 0; s < kSeatCount; ++s) ResetSeat(s);
}

void GameArea::GetReadyStatus(int* idle, int* secondsLeft) {
    *idle = !m_bResultTimer && !m_bMatchTimer;
    int left = 0;
    // A countdown adds its seconds only while its panel is visible, and the longer one wins: 8 for
    // the result and 12 for the match give 12. With a countdown running behind a hidden panel, the
    // answer is not idle with 0 seconds.
    if (m_bResultTimer && m_pEndPanel->IsVisible()) left = std::max(left, m_nResultSeconds);
    if (m_bMatchTimer && m_pMatchHintPanel->IsVisible()) left = std::max(left, m_nMatchSeconds);
    *secondsLeft = *idle ? 0 : left;
}

int GameArea::OnReadyQuery(const void* data, int length) {
    IntMsg m;
    if (!Take(data, length, &m)) return 0;
    // The query names a server seat, and only the player sitting there replies; for the others it
    // counts as handled.
    if (!IsSelfPlayer() || OwnSeat() != m.value || !GetTableFrame()) return 1;
    int idle = 0, left = 0;
    GetReadyStatus(&idle, &left);
    auto reply = EncodeReadyReply(OwnSeat(), idle, left);
    GetTableFrame()->SendGameMessage(GAME_READY_REPLY, reply.data(),
                                     static_cast<int>(reply.size()));
    return 1;
}

int GameArea::OnTableData(const void* data, int length) {
    // Only the size is checked and no field is read: the answer is 1 for a payload of the expected
    // size and 0 otherwise.
    return data && length == ReceivedGameMessageSize(GAME_TABLE_DATA);
}

int GameArea::OnNoop(const void* /*data*/, int /*length*/) {
    // Accepts whatever arrives, even a null payload, unlike an id without a handler, which is
    // answered with 0.
    return 1;
}

// ---- timers ----

int GameArea::OnTimer(int id, int secondsLeft) {
    const unsigned shown = static_cast<unsigned>(std::max(secondsLeft, 0));
    switch (id) {
        case kTurnTimer:
            m_pClock->SetTime(shown, !m_bTrustee);
            return 0;
        case kExitTimer:
            m_pClock->SetTime(shown, true);
            if (secondsLeft == 0 && GetTableFrame()) GetTableFrame()->Quit(0);
            return 0;
        case kStartTimer: {
            // False once the wait has been ended by a game start or an earlier timeout; the
            // remaining ticks then do nothing.
            const bool running = IsTableSeat(m_nStartSeat);
            if (running && m_pClock->IsVisible()) m_pClock->SetTime(shown, true);
            if (secondsLeft != 0 || !running) return 0;
            UserInfo* self = SelfUser();
            if (!self) return 1;
            const bool sitsThere = IsSelfPlayer() && self->GetSeat() == m_nStartSeat;
            if (sitsThere && m_nStartAction == 1) StartGame();
            if (sitsThere && m_nStartAction == 2 && GetTableFrame()) GetTableFrame()->Quit(0);
            // The others at the table are told who ran out of time. If that seat is already empty
            // there is no name to give, and the line is left out.
            if (!sitsThere && m_nStartAction == 2) {
                if (UserInfo* late = UserAtServerSeat(m_nStartSeat)) {
                    char line[160];
                    std::snprintf(line, sizeof line,
                                  "【系统提示】%s 在规定时间内未开始游戏，自动退出！",
                                  NameOf(late).c_str());
                    Chat(kNoticeColour, line);
                }
            }
            // Cleared last, because the checks and the name lookup above still need the seat.
            m_nStartSeat = SEAT_NOBODY;
            m_pClock->Show(0);
            return 1;
        }
        case kResultTimer:
            m_nResultSeconds = secondsLeft;
            if (secondsLeft == 0) ClearResult();
            return 0;
        case kAutoPassTimer:
            // Two seconds have gone by since OnTurn set this timer, so the turn and the button are
            // checked again; if the user has played meanwhile, a pass would hit the wrong turn.
            if (secondsLeft == 0 && m_nTurnSeat == SEAT_OWN && m_pPlayButton->IsVisible()) Pass();
            return 0;
        default:
            return OnNoticeTimer(id, secondsLeft);
    }
}
