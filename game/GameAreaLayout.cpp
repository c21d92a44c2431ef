// The table's placement of its children for the table's size, the main
// frame's width (size class) and whether video chat shows portraits.
#include <algorithm>

#include "engine/gui/uiButton.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/net/UserInfo.h"
#include "game/CardSprite.h"
#include "game/Dialogs.h"
#include "game/GameArea.h"
#include "game/HtmlViewPanel.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"

namespace {

// Video portraits are shown only on a wide frame.
bool VideoShown(const GameArea& table) {
    // Without a main frame this is false, so the seats are then laid out as if no portraits
    // existed.
    FrameInterface* frame = GetTableFrame();
    return frame && frame->IsVideoEnabled() && table.IsWide();
}

}  // namespace

// The order of the steps matters. ApplyCardStyles comes before LayoutSeat, which measures the card
// areas. LayoutSeat comes before LayoutButtons, whose play row hangs from the own hand, and before
// PlaceClock, which reads the seat plates and that same hand.
void GameArea::OnSize(int w, int h) {
    GUI::OnSize(w, h);
    if (!m_pToolMenu) return;  // not built yet
    FrameInterface* frame = GetTableFrame();
    const bool wide = IsWide();

    m_pRoomName->SetPos(152, 7);
    // Each digits control takes its position from its back, 70 to the right, so the back has to be
    // placed first.
    m_pRoundScoreBack->CenterIn(this, -100, -100);
    m_pRoundScoreDigits->SetPos(m_pRoundScoreBack->GetX() + 70, m_pRoundScoreBack->GetY());
    m_pBaseScoreBack->CenterIn(this, 20, -100);
    m_pBaseScoreDigits->SetPos(m_pBaseScoreBack->GetX() + 70, m_pBaseScoreBack->GetY());

    // The end panel's offset from the centre is -25 in size class 0 and 0 otherwise. Game mode 2
    // overrides both, with 80 on a wide frame and 50 on a narrow one.
    int dy = GetSizeClass() != 0 ? 0 : -25;
    if (frame && frame->GetGameMode() == 2) dy = wide ? 80 : 50;
    m_pEndPanel->CenterIn(this, 0, dy);
    // The animation and the match hint panel are both placed from the end panel, so they follow it
    // here.
    m_pTwoLatchAni->CenterIn(m_pEndPanel, 0, 0);
    PlaceMatchHintPanel();
    PlaceChangeSeatButton();

    // Crossing between wide and narrow shows or hides the portraits here, which LayoutSeat leaves
    // alone. The gender is compared with the character '0', not with the number 0.
    if (frame && frame->IsVideoEnabled()) {
        for (int s = 0; s < kSeatCount; ++s) {
            UserInfo* user = UserAtLocalSeat(s);
            if (user && wide) {
                m_pPortrait[s]->SetGenderFrame(user->GetGender() == '0');
                m_pPortrait[s]->Show(1);
            } else {
                m_pPortrait[s]->Show(0);
            }
        }
    }

    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (GUI* box : {static_cast<GUI*>(m_pSetUpPanel), static_cast<GUI*>(m_pNoticeBox),
                     static_cast<GUI*>(m_pExitBox), static_cast<GUI*>(m_pRewardBox)})
        box->CenterIn(this, 0, 0);
    m_pPrizeEggAni->CenterIn(this, 0, -50);
    m_pPrizeEggPlayAni->CenterIn(this, 0, -50);
    // Sized before it is centred, so it covers the table from the first layout.
    m_pTrusteeOverlay->SetSize(w, h);
    m_pTrusteeOverlay->CenterIn(this, 0, 0);
    m_pPrizeView->SetSize(400, 300);
    m_pPrizeView->CenterIn(this, 0, 0);

    ApplyCardStyles();
    for (int s = 0; s < kSeatCount; ++s) LayoutSeat(w, h, s);
    LayoutButtons(w, h);
    PlaceClock(w, h, m_pClock->GetSeat());
}

// Gives the hand and played areas of each seat the style for the current size class. The setters
// all run before Layout, so that the areas are arranged with the new values.
void GameArea::ApplyCardStyles() {
    struct Styles {
        // These are the styles of seat 0, and the seat number is added to them. In size class 0
        // the hands use 10 to 13 and the played cards 14 to 17, so a base needs four consecutive
        // styles free behind it.
        int hand, played;
        int handPerRow[kSeatCount];
    };
    static const Styles byClass[3] = {
        {10, 14, {10, 25, 10, 25}},
        {10, 14, {10, 41, 10, 41}},
        {0, 4, {15, 41, 15, 41}},
    };
    static const int playedPerRow[kSeatCount] = {6, 18, 6, 18};
    // The size class is used as an index without a check, so it has to stay within 0 to 2. A new
    // class needs its own row in the table.
    const Styles& styles = byClass[GetSizeClass()];
    for (int s = 0; s < kSeatCount; ++s) {
        const int align = s == SEAT_RIGHT ? 2 : 0;
        m_pHandArea[s]->SetStyle(styles.hand + s, 0);
        m_pHandArea[s]->SetPerRow(styles.handPerRow[s], 0);
        m_pHandArea[s]->SetAlign(align, 0);
        m_pPlayedArea[s]->SetStyle(styles.played + s, 0);
        m_pPlayedArea[s]->SetPerRow(playedPerRow[s], 0);
        m_pPlayedArea[s]->SetAlign(align, 0);
        m_pHandArea[s]->Layout();
        m_pPlayedArea[s]->Layout();
    }
}

// Keeps the hint clear of the end panel by standing above it while that is visible, and takes the
// centre otherwise. With the end panel at y 200, a hint 60 high and a wide frame, the top is 200 -
// 30 - 60 = 110.
void GameArea::PlaceMatchHintPanel() {
    if (!m_pMatchHintPanel || !m_pEndPanel) return;
    if (m_pEndPanel->IsVisible()) {
        const int gap = IsWide() ? 30 : 15;
        m_pMatchHintPanel->SetPos((GetWidth() - m_pMatchHintPanel->GetWidth()) / 2,
                                  m_pEndPanel->GetY() - gap - m_pMatchHintPanel->GetHeight());
    } else {
        m_pMatchHintPanel->CenterIn(this, 0, 0);
    }
}

// The 100 is measured from the bottom of the table to the button's top edge, so a taller button
// grows downwards.
void GameArea::PlaceChangeSeatButton() {
    if (!m_pChangeSeatButton) return;
    m_pChangeSeatButton->SetPos((GetWidth() - m_pChangeSeatButton->GetWidth()) / 2,
                                GetHeight() - 100);
}

// Places everything belonging to one local seat, starting from its plate or portrait. OnUserUpdate
// also calls it for a single seat, so it must not depend on the other seats having been laid out
// in the same pass.
void GameArea::LayoutSeat(int w, int h, int s) {
    // One pointer stands for the seat's whole set: the other controls are used without a test, so
    // they must exist whenever this one does.
    if (s < 0 || s >= kSeatCount || !m_pDravikAni[s]) return;
    SeatInfoPanel* info = m_pSeatInfo[s];
    GUI* start = m_pStartSign[s];
    CardArea* hand = m_pHandArea[s];
    CardArea* played = m_pPlayedArea[s];
    CardArea* shown = m_pShownArea[s];
    GUI* pass = m_pPassSign[s];
    GUI* rank = m_pRankSign[s];
    GUI* captured = m_pCapturedScore[s];
    HeadPortraitPanel* portrait = m_pPortrait[s];
    const int iw = info->GetWidth(), ih = info->GetHeight();
    const int hw = hand->GetWidth(), hh = hand->GetHeight();
    const int pw = played->GetWidth(), ph = played->GetHeight();
    const int sw = shown->GetWidth(), sh = shown->GetHeight();
    const int ow = portrait->GetWidth(), oh = portrait->GetHeight();
    // F centres a side plate vertically and G lies 80 above that. With h 600 and a plate 100 high,
    // F is 250 and G is 170.
    const int F = (h - ih) / 2;
    const int G = F - 80;
    const bool wide = IsWide();
    const bool video = VideoShown(*this);

    // These stay 0 without video, so only the branches that test video may use them.
    int ox = 0, oy = 0;
    if (video) {
        switch (s) {
            case SEAT_LEFT:
                ox = 5, oy = (h - oh) / 2 + 20;
                break;
            case SEAT_OWN:
                ox = 5, oy = h - oh - 70;
                break;
            case SEAT_RIGHT:
                ox = w - ow - 5, oy = (h - oh) / 2 + 20;
                break;
            default:
                ox = w - ow - 5, oy = 5;
                break;
        }
        portrait->SetPos(ox, oy);
    }

    if (s == SEAT_OWN || s == SEAT_TOP) {
        if (s == SEAT_OWN)
            info->SetPos((w - iw) / 2, h - ih - 20);
        else
            info->SetPos((w - iw) / 2, 20);
        const int ix = info->GetX(), iy = info->GetY();
        if (s == SEAT_OWN) {
            // The hand ends 10 above the plate, and the played and shown cards end where the hand
            // begins. With the plate at y 480 and a hand 120 high, y1 is 350.
            const int y1 = iy - hh - 10;
            start->SetPos((w - start->GetWidth()) / 2, wide ? h - 120 : h - 100);
            int handX = (w - hw) / 2;
            const int portraitW = m_pPortrait[SEAT_OWN]->GetWidth();
            // A wide hand in size class 1 is moved right to cover less of the portrait. With w
            // 1000 and a portrait 120 wide the limit is 750, so a hand of 800 starts at 115
            // instead of the centred 100.
            if (GetSizeClass() == 1 && video && hw >= w - 2 * portraitW - 10) handX = portraitW - 5;
            hand->SetPos(handX, y1);
            played->SetPos((w - pw) / 2, y1 - ph);
            shown->SetPos((w - sw) / 2, y1 - sh);
            pass->SetPos((w - pass->GetWidth()) / 2, h - pass->GetHeight() - 205);
            rank->SetPos((w - rank->GetWidth()) / 2, iy - rank->GetHeight() - 5);
            // Above the plate the sign shares its place with the start button,
            // which shows at the same time when a game ends; where the two
            // would overlap, the sign stands left of the plate, as the top
            // seat's does, so that both read.
            const int rankTop = rank->GetY(), rankBottom = rankTop + rank->GetHeight();
            const int startTop = start->GetY(), startBottom = startTop + start->GetHeight();
            // The comparisons are strict, so boxes that merely touch along an edge do not count as
            // overlapping.
            const bool overlap = rankTop < startBottom && startTop < rankBottom &&
                                 rank->GetX() < start->GetX() + start->GetWidth() &&
                                 start->GetX() < rank->GetX() + rank->GetWidth();
            if (overlap) rank->SetPos(ix - rank->GetWidth() - 5, iy);
        } else {
            // The top seat is measured downwards from the lower edge of its plate, iy + ih, where
            // the own seat is measured upwards from its plate.
            start->SetPos((w - start->GetWidth()) / 2, iy + ih + 5);
            hand->SetPos((w - hw) / 2, iy + ih + 5);
            played->SetPos((w - pw) / 2, iy + ih - 15);
            shown->SetPos((w - sw) / 2, iy + ih - 15);
            pass->SetPos((w - pass->GetWidth()) / 2, iy + ih + 25);
            rank->SetPos(ix - rank->GetWidth() - 5, iy);
        }
        captured->SetPos(ix + iw + 5, iy + 6);
    } else {
        const bool left = s == SEAT_LEFT;
        // With video the plate stands directly on the portrait, its lower edge at oy. Without it
        // the plate goes to G.
        if (video)
            info->SetPos(left ? 11 : w - iw - 11, oy - ih);
        else
            info->SetPos(left ? 11 : w - iw - 11, G);
        const int ix = info->GetX(), iy = info->GetY();
        hand->SetPos(left ? 5 : w - hw - 5, iy + ih - 15);
        captured->SetPos(ix, iy - captured->GetHeight() - 5);
        if (video) {
            // Beside the portrait, centred on it.
            for (GUI* item :
                 {start, static_cast<GUI*>(played), static_cast<GUI*>(shown), pass, rank}) {
                // Items go on the side of the portrait that faces the middle of the table, 5 away.
                // With w 1000 and portraits 120 wide, a left item starts at 130, and a right item
                // 200 wide starts at 875 - 200 - 5 = 670.
                const int x = left ? ox + ow + 5 : ox - item->GetWidth() - 5;
                item->SetPos(x, oy + (oh - item->GetHeight()) / 2);
            }
        } else {
            // The 16 is the left plate's x of 11 plus the gap of 5 that the right seat also uses.
            start->SetPos(left ? iw + 16 : ix - start->GetWidth() - 5, G);
            if (left) {
                // F is G + 80, so F + ih - 95 equals the G + ih - 15 of the right seat, and both
                // sides have their cards at one height.
                played->SetPos(11, F + ih - 95);
                shown->SetPos(11, F + ih - 95);
            } else {
                // Right-aligned with the plate, so that a wider area grows towards the middle and
                // not off the table.
                played->SetPos(ix + iw - pw, G + ih - 15);
                shown->SetPos(ix + iw - sw, G + ih - 15);
            }
            pass->SetPos(ix + (iw - pass->GetWidth()) / 2, G + ih + 25);
            // The sign is stacked on the captured score, which starts 5 above the plate.
            // Subtracting both heights and 10 leaves a gap of 5 between the two.
            rank->SetPos(ix + (iw - rank->GetWidth()) / 2,
                         G - rank->GetHeight() - captured->GetHeight() - 10);
        }
    }

    // The effects are placed from the played area, so this has to stay behind both branches that
    // move it.
    m_pBombAni[s]->SetPos(played->GetX() - 40, played->GetY() - 140);
    m_pPairRunAni[s]->CenterIn(played, 0, 0);
    m_pPlaneAni[s]->CenterIn(played, 0, 0);
    m_pDravikAni[s]->CenterIn(played, 0, 0);
}

void GameArea::LayoutButtons(int w, int h) {
    if (!m_pSpeakButton || !m_pTrusteePanel) return;
    m_pStartButton->SetPos((w - m_pStartButton->GetWidth()) / 2, IsWide() ? h - 120 : h - 110);

    // The row stands on the upper edge of the own hand, so LayoutSeat must have placed that hand
    // already.
    const int rowY = m_pHandArea[SEAT_OWN]->GetY() - m_pPlayButton->GetHeight();
    const int passW = m_pPassButton->GetWidth();
    const int playW = m_pPlayButton->GetWidth();
    // The 20 is the two gaps of 10 between the three buttons. With w 800 and buttons 80 wide, x0
    // is 270 and the others start at 360 and 450, leaving 270 free on the right.
    const int x0 = (w - m_pHintButton->GetWidth() - playW - passW - 20) / 2;
    m_pPassButton->SetPos(x0, rowY);
    m_pPlayButton->SetPos(x0 + passW + 10, rowY);
    m_pHintButton->SetPos(x0 + passW + playW + 20, rowY);

    m_pManualButton->SetPos((w - m_pManualButton->GetWidth()) / 2, h - 215);

    const int t = h - m_pTrusteePanel->GetHeight() - 6;
    m_pSpeakButton->SetPos(w - 67, t);
    // The trustee panel and the see-cards button share this place. The speak button's width is
    // used here, so the gap of 2 before it holds for a control of that same width.
    const int u = w - m_pSpeakButton->GetWidth() - 69;
    m_pTrusteePanel->SetPos(u, t);
    m_pSeeCardsButton->SetPos(u, t);
    m_pSortButton->SetPos(u - m_pTrusteePanel->GetWidth() - 2, t);

    const int b = m_pQuickSelect[0]->GetWidth();
    for (int i = 0; i < 5; ++i) {
        // Filled from the right, with button 4 at w - 40 and each earlier one its width plus 3
        // further left. At a width of 30, button 0 stands at w - 172.
        uiButton* button = m_pQuickSelect[4 - i];
        button->SetPos(w - i * b - 3 * i - 40,
                       h - m_pTrusteePanel->GetHeight() - button->GetHeight() - 8);
    }
}

void GameArea::PlaceClock(int w, int h, int s) {
    if (!m_pClock) return;
    // A seat outside 0 to 3 puts the clock in the centre and also keeps the array access below in
    // range.
    if (s < 0 || s > 3) {
        m_pClock->CenterIn(this, 0, 0);
        return;
    }
    SeatInfoPanel* info = m_pSeatInfo[s];
    const int cw = m_pClock->GetWidth(), ch = m_pClock->GetHeight();
    switch (s) {
        case SEAT_LEFT:
            m_pClock->SetPos(info->GetX() + info->GetWidth() + 5, info->GetY() - 6);
            break;
        case SEAT_OWN:
            // In phase 2 the clock stands 5 above the row of play buttons, repeating the height
            // LayoutButtons computes. A change to that row has to be made here too.
            if (m_nPhase == 2)
                m_pClock->SetPos((w - cw) / 2, m_pHandArea[SEAT_OWN]->GetY() -
                                                   m_pPlayButton->GetHeight() - ch - 5);
            else
                m_pClock->SetPos(info->GetX() + info->GetWidth() + 5, info->GetY() - 32);
            break;
        case SEAT_RIGHT:
            m_pClock->SetPos(info->GetX() - cw - 5, info->GetY() - 6);
            break;
        default:
            m_pClock->SetPos((w - cw) / 2, 55);
            break;
    }
}

// Limits a drag by changing the position in place, so that part of the child stays within the
// table. For a child 200 wide, at least 60 remain at the left edge and 50 at the right. The
// minimum is applied last, so on a table too small for both limits the right and bottom ones win.
void GameArea::OnChildDragging(GUI* child, Point* pos) {
    const Rect r = GetAbsRect();
    const int cw = child->GetWidth(), ch = child->GetHeight();
    pos->x = std::max(pos->x, r.left - cw * 3 / 4 + 10);
    pos->y = std::max(pos->y, r.top - ch * 3 / 4);
    pos->x = std::min(pos->x, r.right - cw / 4);
    pos->y = std::min(pos->y, r.bottom - ch / 4 - 10);
}
