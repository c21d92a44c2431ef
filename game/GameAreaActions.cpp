// What the local user does at the table: playing, passing, hints, the
// quick-select buttons, sorting, automatic play, seeing cards, changing
// seats, quick talk, and the notifications of the table's widgets.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/ClampInt.h"
#include "engine/gui/uiButton.h"
#include "framework/net/UserInfo.h"
#include "game/CardSprite.h"
#include "game/Dialogs.h"
#include "game/GameArea.h"
#include "game/HtmlViewPanel.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"
#include "game/TextWidgets.h"
#include "game/wire/GameMessages.h"
#include "platform/window/Clock.h"

namespace pw = platform::window;

namespace {

constexpr uint32_t kRefusedColour = 0x00FFCC00;
// The wait runs from the last quick talk actually sent. The comparison is strict, so a press
// exactly 3000 ms later still gets a quip and one at 3001 ms opens the menu.
constexpr unsigned kSpeakGuardMs = 3000;

// One flag per quick-select button, for the whole process.
bool g_quickSelect[5] = {};

// N is deduced from the encoder's array, so the length sent cannot disagree with the record.
// Without a frame the message is silently dropped.
template <size_t N>
void Send(uint16_t id, const std::array<uint8_t, N>& record) {
    if (FrameInterface* frame = GetTableFrame())
        frame->SendGameMessage(id, record.data(), static_cast<int>(N));
}

const char* const kQuips[7] = {
    "发言太快啦!", "歇歇再说吧!", "您喊得不累吗?", "吵死了!",
    "珠连炮呀?",   "歇会先!",     "别使劲点我啊!",
};

}  // namespace

// ---- playing ----

bool GameArea::CanPlaySelection() {
    // m_nTurnSeat is compared with SEAT_OWN, so it holds a local seat here, not a server one.
    // Phase 2 is the playing phase.
    if (!IsSelfPlayer() || m_nPhase != 2 || m_nTurnSeat != SEAT_OWN) return false;
    CardList raised;
    m_pHandArea[SEAT_OWN]->GetRaisedCards(&raised);
    if (raised.Count() == 0) return false;
    // The first argument marks a free lead: the turn has come back to the seat that made the last
    // play. Since the turn is known to be ours here, it is true only when our own cards were the
    // last played.
    return CanBeat(m_nTurnSeat == m_nLastPlaySeat, m_lastPlay, raised);
}

// The rules are checked again here instead of relying on the play button, because Hint enables
// that button without testing the raised cards.
void GameArea::Play() {
    if (!CanPlaySelection()) {
        if (FrameInterface* frame = GetTableFrame())
            frame->AddChatLine(kRefusedColour, "【系统提示】出的牌不符合规则");
        return;
    }
    CardList raised;
    m_pHandArea[SEAT_OWN]->GetRaisedCards(&raised);
    // A play with no cards is exactly what Pass sends, so an empty selection must not get as far
    // as the encoder.
    if (raised.Count() == 0) return;
    int ids[kMaxCardIds];
    int count = 0;
    GetCardIds(&raised, ids, kMaxCardIds, &count);
    Send(GAME_PLAY_CARDS, EncodePlayCards(OwnSeat(), ids, count));
    // The cards leave the hand when the server's play for this seat comes.
    ShowActionButtons(0, 0);
}

// A pass is a play message with zero cards. Only the presence of the own user is checked here;
// turn and phase are left to the callers.
void GameArea::Pass() {
    if (!SelfUser()) return;
    Send(GAME_PLAY_CARDS, EncodePlayCards(OwnSeat(), nullptr, 0));
    ShowActionButtons(0, 0);
    if (FrameInterface* frame = GetTableFrame()) frame->SetTimer(kAutoPassTimer, 0);
}

// Each press raises the next entry of m_hints and wraps round: with three hints the presses raise
// 0, 1, 2, then 0 again. With no hints it may pass instead.
void GameArea::Hint() {
    if (!m_hints.empty()) {
        const int n = static_cast<int>(m_hints.size());
        // The index outlives the hint list, so it can lie past the end of a shorter new one; it
        // then restarts at the first hint.
        if (m_nHintIndex < 0 || m_nHintIndex >= n) m_nHintIndex = 0;
        m_pHandArea[SEAT_OWN]->RaiseCards(&m_hints[static_cast<size_t>(m_nHintIndex)]);
        m_nHintIndex = (m_nHintIndex + 1) % n;
        m_pPlayButton->Enable(1);
        return;
    }
    // The server refuses a pass on a free lead: there the hint never passes.
    if (m_nLastPlaySeat == SEAT_OWN) return;
    CardList hand;
    m_pHandArea[SEAT_OWN]->GetCards(&hand);
    // An empty hint list does not by itself mean the hand is beaten. The hand is searched, and the
    // pass goes out only if nothing beats the last play; otherwise the press does nothing.
    if (!HasBeatingPlay(false, false, m_lastPlay, hand)) Pass();
}

// ---- quick select ----

void GameArea::QuickSelectGroups(QuickSelect which) {
    CardArea* own = m_pHandArea[SEAT_OWN];
    CardList raised;
    own->GetRaisedCards(&raised);
    bool& flag = g_quickSelect[which];
    // The flag alone is not enough, since a right press or a play can empty the selection without
    // clearing it. With nothing raised, the press selects again instead of being wasted on
    // lowering. Lowering affects every raised card, whichever button raised it.
    if (flag && raised.Count() > 0) {
        flag = false;
        own->LowerAll(1);
    } else {
        flag = true;
        CardList cards, dravik, chosen;
        own->GetCards(&cards);
        FindDravikTriples(&cards, &dravik);
        if (which == kDraviks) {
            chosen = dravik;
        } else {
            // Cards that belong to a three-identical set are taken out first, so the other buttons
            // never break such a set or count it as a triple or part of a bomb.
            RemoveCards(&cards, &dravik);
            CardList buckets[12];
            GroupBySameValue(cards, buckets);
            // A bucket's index is its group size minus one, and the enum values follow that:
            // singles 0, pairs 1, triples 2. Bombs start at 3 and run to 11, covering groups of
            // four to twelve cards. Reordering QuickSelect would select the wrong groups.
            const int first = static_cast<int>(which);
            const int last = which == kBombs ? 11 : first;
            for (int b = first; b <= last; ++b)
                for (const Card& card : buckets[b]) chosen.Add(card);
        }
        own->RaiseCards(&chosen);
    }
    if (m_pPlayButton->IsVisible()) m_pPlayButton->Enable(CanPlaySelection());
}

void GameArea::SelectSingles() {
    QuickSelectGroups(kSingles);
}
void GameArea::SelectPairs() {
    QuickSelectGroups(kPairs);
}
void GameArea::SelectTriples() {
    QuickSelectGroups(kTriples);
}
void GameArea::SelectBombs() {
    QuickSelectGroups(kBombs);
}
void GameArea::SelectDraviks() {
    QuickSelectGroups(kDraviks);
}

// ---- sorting ----

void GameArea::ArrangeHand(int seat, int mode) {
    if (seat < 0 || seat >= kSeatCount) return;
    CardArea* area = m_pHandArea[seat];
    CardList raised, all, list;
    area->GetRaisedCards(&raised);
    area->GetCards(&all);
    // The scan for identical cards compares neighbours only, so it depends on this sort putting
    // equal ids side by side.
    SortCards(&all);
    if (mode == 1) {
        // Three identical cards (one from each deck) stay together, last.
        CardList dravik, rest;
        int i = 0;
        // Needing three cards left keeps i + 2 in range. For ids 5 5 5 9 9 the first three form a
        // set, the loop stops at i = 3, and the loop after it moves the two 9s to rest.
        while (all.Count() - i >= 3) {
            if (all[i].id == all[i + 1].id && all[i].id == all[i + 2].id) {
                for (int k = 0; k < 3; ++k) dravik.Add(all[i + k]);
                i += 3;
            } else {
                rest.Add(all[i++]);
            }
        }
        for (; i < all.Count(); ++i) rest.Add(all[i]);
        CardList buckets[12];
        GroupBySameValue(rest, buckets);
        for (const CardList& bucket : buckets)
            for (const Card& card : bucket) list.Add(card);
        for (const Card& card : dravik) list.Add(card);
    } else {
        list = all;
    }
    // Both modes hand the area the reverse of the built order, so in mode 1 the identical sets
    // come first in the list, then the groups from largest to smallest.
    std::reverse(list.begin(), list.end());
    area->SetCards(&list, 0, 1);
    area->RaiseCards(&raised);
}

void GameArea::ToggleSortMode() {
    // Sorting is allowed in the pre-play and playing phases. Outside them the mode does not flip
    // either.
    if (m_nPhase != 1 && m_nPhase != 2) return;
    m_nSortMode = 1 - m_nSortMode;
    ArrangeHand(SEAT_OWN, m_nSortMode);
}

// ---- the table's other requests ----

void GameArea::StartGame() {
    FrameInterface* frame = GetTableFrame();
    if (frame) frame->SetTimer(kStartTimer, 0);
    m_nStartSeat = SEAT_NOBODY;
    // The old table is cleared before ready is sent, so the reset cannot wipe anything that the
    // ready call brings in.
    ResetTable();
    if (frame) frame->SendReady();
    m_pStartButton->Show(0);
}

// Switches automatic play. Turning it off clears m_bTrustee at once, while turning it on only
// sends the request and changes the widgets, leaving the flag as it was. The flag also prevents
// sending a state that already holds.
void GameArea::SetTrustee(int on) {
    if (!IsSelfPlayer()) return;
    if (on) {
        if (!m_bTrustee) Send(GAME_TRUSTEE, EncodeTrustee(OwnSeat(), 1));
        m_pTrusteeOverlay->Show(1);
        m_pTrusteePanel->Show(0);
        m_pManualButton->Show(1);
        m_pManualButton->Enable(1);
    } else {
        if (m_bTrustee) {
            m_bTrustee = false;
            Send(GAME_TRUSTEE, EncodeTrustee(OwnSeat(), 0));
        }
        m_pTrusteeOverlay->Show(0);
        // The figure shown is 3 minus the count, so a count of 1 shows 2. The subtraction is done
        // in 64 bits and then clamped, so an extreme count cannot overflow an int.
        m_pTrusteePanel->SetMultiple(ClampToInt(3 - int64_t(m_nTrusteeCount)));
        m_pTrusteePanel->Show(1);
        m_pManualButton->Show(0);
    }
    // The order matters: the overlay is raised first, so the panel and the manual button end up
    // above it.
    m_pTrusteeOverlay->BringToFront();
    m_pTrusteePanel->BringToFront();
    m_pManualButton->BringToFront();
}

void GameArea::RequestSeeCards() {
    if (!SelfUser()) return;
    Send(GAME_SEE_CARDS_REQUEST, EncodeSeeCardsRequest(LocalToServer(SEAT_OWN)));
    m_pSeeCardsButton->Show(0);
}

void GameArea::ChangeSeat() {
    m_pChangeSeatButton->Show(0);
    ResetTable();
    if (FrameInterface* frame = GetTableFrame()) frame->RequestSeatChange();
}

// ---- quick talk ----

void GameArea::OnSpeakButton() {
    const unsigned now = static_cast<unsigned>(pw::TickCount());
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000200
    // gives 768 ms.
    if (now - m_dwLastSpeakTick > kSpeakGuardMs) {
        // Puts the menu's bottom right corner 30 right and 15 below the button's origin. With the
        // button at x 500 and a menu 120 wide, the menu starts at 410.
        m_pToolMenu->PopupAt(m_pSpeakButton->GetAbsX() + 30 - m_pToolMenu->GetWidth(),
                             m_pSpeakButton->GetAbsY() + 15 - m_pToolMenu->GetHeight(), this);
        return;
    }
    m_pQuipBubble->SetText(kQuips[std::rand() % 7]);
    m_pQuipBubble->SetPos(m_pSpeakButton->GetX() - 13, m_pSpeakButton->GetY() - 26);
    m_pQuipBubble->Show(1);
    m_pQuipBubble->BringToFront();
}

// Command 0 hides the menu and command 2 sends the chosen phrase; other commands are ignored.
void GameArea::OnToolMenuCommand(int command, int value) {
    if (command == 0) {
        m_pToolMenu->Show(0);
    } else if (command == 2) {
        if (!SelfUser()) return;
        Send(GAME_SPEAK, EncodeSpeak(OwnSeat(), value));
        // Stamped only after a send, so opening the menu without choosing a phrase does not start
        // the wait.
        m_dwLastSpeakTick = static_cast<unsigned>(pw::TickCount());
    }
}

// ---- presses on the table and notifications ----

void GameArea::OnLButton(int /*x*/, int /*y*/, int state) {
    if (state != UIBTN_DOWN) return;
    OnToolMenuCommand(0, 0);
    Notify(UIN_LBUTTON, UIBTN_DOWN, 0);
}

// With every card lowered there is nothing to play, so the play button is disabled as well.
void GameArea::OnRButton(int /*x*/, int /*y*/, int state) {
    if (state != UIBTN_DOWN) return;
    m_pHandArea[SEAT_OWN]->LowerAll(1);
    m_pPlayButton->Enable(0);
    OnToolMenuCommand(0, 0);
}

int GameArea::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    // Widgets can notify before the table is fully built; such calls are dropped until the tool
    // menu exists.
    if (!m_pToolMenu || !sender) return 0;
    CardArea* own = m_pHandArea[SEAT_OWN];
    switch (code) {
        case UIN_LBUTTON:
            // The prize egg runs in two steps: a press swaps the idle animation for the opening
            // one, and the end of that one, under UIN_CONTENT_END, shows the prize page.
            if (sender == m_pPrizeEggAni && wParam == UIBTN_DOWN) {
                m_pPrizeEggAni->Show(0);
                m_pPrizeEggAni->StopContent();
                m_pPrizeEggPlayAni->Show(1);
                m_pPrizeEggPlayAni->PlayContent(1, 1, 0);
            }
            break;
        case UIN_RBUTTON:
            if (sender == own) {
                own->LowerAll(1);
                m_pPlayButton->Enable(0);
            }
            break;
        case UIN_MOVE_END:
            // A floating text ends with its move: back to the pool.
            if (sender->IsKindOf(&uiFloatText::classInfo) && sender->GetParent() == this)
                ReleaseFloatText(static_cast<uiFloatText*>(sender));
            break;
        case UIN_CONTENT_END:
            // The end of any content lets queued messages flow again, whichever widget sent it.
            SetPaused(false);
            if (sender == m_pTwoLatchAni) {
                m_pTwoLatchAni->Show(0);
            } else if (sender == m_pPrizeEggPlayAni) {
                m_pPrizeEggPlayAni->Show(0);
                if (m_pPrizeView) m_pPrizeView->Show(1);
                if (m_pPrizeView && !m_strPrizeUrl.empty())
                    m_pPrizeView->Navigate(m_strPrizeUrl.c_str());
            } else {
                for (int s = 0; s < kSeatCount; ++s)
                    for (GUI* ani :
                         {m_pBombAni[s], m_pPairRunAni[s], m_pPlaneAni[s], m_pDravikAni[s]})
                        if (sender == ani) ani->Show(0);
            }
            break;
        case UIN_BUTTON_CLICK: {
            // A click from a button that has been hidden meanwhile, for example by
            // ShowActionButtons(0, 0), is ignored.
            if (!sender->IsVisible()) break;
            struct Action {
                GUI* button;
                void (GameArea::*run)();
            };
            // The quick-select entries must follow the order of the QuickSelect enum. A button
            // that was never created matches nothing, because sender is not null here.
            const Action actions[] = {
                {m_pStartButton, &GameArea::StartGame},
                {m_pPlayButton, &GameArea::Play},
                {m_pHintButton, &GameArea::Hint},
                {m_pPassButton, &GameArea::Pass},
                {m_pSeeCardsButton, &GameArea::RequestSeeCards},
                {m_pSortButton, &GameArea::ToggleSortMode},
                {m_pChangeSeatButton, &GameArea::ChangeSeat},
                {m_pSpeakButton, &GameArea::OnSpeakButton},
                {m_pQuickSelect[0], &GameArea::SelectSingles},
                {m_pQuickSelect[1], &GameArea::SelectPairs},
                {m_pQuickSelect[2], &GameArea::SelectTriples},
                {m_pQuickSelect[3], &GameArea::SelectBombs},
                {m_pQuickSelect[4], &GameArea::SelectDraviks},
            };
            // Handled apart from the table because SetTrustee takes an argument and the table
            // holds only methods without any.
            if (sender == m_pManualButton) {
                SetTrustee(0);
                break;
            }
            for (const Action& a : actions) {
                if (sender != a.button) continue;
                (this->*a.run)();
                break;
            }
            break;
        }
        case CARDN_SELECTION_CHANGED:
            if (sender != own) break;
            if (m_pPlayButton->IsVisible()) m_pPlayButton->Enable(CanPlaySelection());
            PlayEffect("sound.snd_selected", 100, 0, 1.0f, 0);
            break;
        case CARDN_RIGHT_PRESS: {
            // A right press on the hand is a shortcut for the turn. It plays when the play button
            // is enabled, and passes when no card is raised and the last play was not ours. Raised
            // cards that cannot be played do nothing.
            if (sender != own || m_nTurnSeat != SEAT_OWN || !m_pPlayButton->IsVisible()) break;
            CardList raised;
            own->GetRaisedCards(&raised);
            if (m_pPlayButton->IsEnabled())
                Play();
            else if (m_nLastPlaySeat != SEAT_OWN && raised.Count() == 0)
                Pass();
            break;
        }
        case CARDN_SPRITE_DONE:
            SetPaused(false);
            break;
        case GAMEN_SETUP_OK:
            if (sender == m_pSetUpPanel) ApplySetUp(m_pSetUpPanel);
            break;
        case GAMEN_BOX_OK:
            if (sender == m_pExitBox) {
                if (FrameInterface* frame = GetTableFrame()) frame->Quit(0);
            } else if (sender == m_pNoticeBox) {
                ResetTable();
            }
            break;
        case GAMEN_TOOLMENU_ITEM:
            if (sender == m_pToolMenu)
                OnToolMenuCommand(static_cast<int>(wParam), static_cast<int>(lParam));
            break;
        case GAMEN_REQUEST_ANSWER:
            if (auto* dialog = dynamic_cast<RequestDialog*>(sender)) {
                // The requester's name is bounded by the array size, so it need not end in a zero.
                // It is copied and the answer sent before the dialog is closed; any wParam other
                // than 1 is a refusal.
                const std::string name(
                    dialog->m_szRequester,
                    strnlen(dialog->m_szRequester, sizeof dialog->m_szRequester));
                Send(GAME_SEE_CARDS_ANSWER, EncodeSeeCardsAnswer(name, wParam == 1 ? 1 : 0));
                CloseRequestDialog(dialog->m_szRequester, dialog->m_keyA, dialog->m_keyB);
            }
            break;
        case GAMEN_TRUSTEE_CLICK:
            if (sender == m_pTrusteePanel) SetTrustee(1);
            break;
        default:
            break;
    }
    return 0;
}
