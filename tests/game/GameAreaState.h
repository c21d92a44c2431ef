// The tests' one way to the table's private state: references to every
// member, taken from the table it is given. `State(table).m_pClock`.
#pragma once

#include "game/GameArea.h"

// Gives test code read and write access to the inner state of a live GameArea without adding
// accessors to it. The constructor binds one reference per listed member, so a write through the
// struct changes the table at once and a read gives the table's current value. Test code normally
// reaches it through the two State() overloads, which build a short-lived struct for a single
// expression. Nothing is copied or owned, so a kept struct must not be used after its table is
// deleted. The names compile only while GameArea grants this struct access to its non-public
// members.
struct GameAreaState {
    // Binds and does nothing else: no method of the table is called, so building the struct has no
    // side effects. A reference member has to be bound here, so a field declared below but left
    // out of this list stops the build. Keep the list in declaration order, which is the order C++
    // initialises in whatever the list says.
    explicit GameAreaState(GameArea& t)
        : m_options(t.m_options),
          m_strPrizeUrl(t.m_strPrizeUrl),
          m_strPrizeBase(t.m_strPrizeBase),
          m_pSeatInfo(t.m_pSeatInfo),
          m_pStartSign(t.m_pStartSign),
          m_pPortrait(t.m_pPortrait),
          m_pPassSign(t.m_pPassSign),
          m_pRankSign(t.m_pRankSign),
          m_pCapturedScore(t.m_pCapturedScore),
          m_pHandArea(t.m_pHandArea),
          m_pPlayedArea(t.m_pPlayedArea),
          m_pShownArea(t.m_pShownArea),
          m_pBombAni(t.m_pBombAni),
          m_pPairRunAni(t.m_pPairRunAni),
          m_pPlaneAni(t.m_pPlaneAni),
          m_pDravikAni(t.m_pDravikAni),
          m_bTrustee(t.m_bTrustee),
          m_nTrusteeCount(t.m_nTrusteeCount),
          m_nBaseScore(t.m_nBaseScore),
          m_bLeavePenalty(t.m_bLeavePenalty),
          m_nPhase(t.m_nPhase),
          m_nTrusteeSeconds(t.m_nTrusteeSeconds),
          m_nTurnSeat(t.m_nTurnSeat),
          m_nLastPlaySeat(t.m_nLastPlaySeat),
          m_lastPlay(t.m_lastPlay),
          m_nSortMode(t.m_nSortMode),
          m_pendingDeal(t.m_pendingDeal),
          m_hints(t.m_hints),
          m_nHintIndex(t.m_nHintIndex),
          m_nDealFrame(t.m_nDealFrame),
          m_dwLastSpeakTick(t.m_dwLastSpeakTick),
          m_bPrizeEggShown(t.m_bPrizeEggShown),
          m_nStartSeat(t.m_nStartSeat),
          m_nStartAction(t.m_nStartAction),
          m_bMatchTimer(t.m_bMatchTimer),
          m_nMatchSeconds(t.m_nMatchSeconds),
          m_bResultTimer(t.m_bResultTimer),
          m_nResultSeconds(t.m_nResultSeconds),
          m_nGamesPlayed(t.m_nGamesPlayed),
          m_nGamesTotal(t.m_nGamesTotal),
          m_hFloatFont(t.m_hFloatFont),
          m_savedMatchHint(t.m_savedMatchHint),
          m_speakEntries(t.m_speakEntries),
          m_pMatchHintPanel(t.m_pMatchHintPanel),
          m_pStartButton(t.m_pStartButton),
          m_pPlayButton(t.m_pPlayButton),
          m_pHintButton(t.m_pHintButton),
          m_pPassButton(t.m_pPassButton),
          m_pSeeCardsButton(t.m_pSeeCardsButton),
          m_pTwoLatchAni(t.m_pTwoLatchAni),
          m_pRoundScoreDigits(t.m_pRoundScoreDigits),
          m_pRoundScoreBack(t.m_pRoundScoreBack),
          m_pBaseScoreDigits(t.m_pBaseScoreDigits),
          m_pBaseScoreBack(t.m_pBaseScoreBack),
          m_pRoomName(t.m_pRoomName),
          m_pClock(t.m_pClock),
          m_pExitBox(t.m_pExitBox),
          m_pNoticeBox(t.m_pNoticeBox),
          m_pRefusalBox(t.m_pRefusalBox),
          m_pEndPanel(t.m_pEndPanel),
          m_pSetUpPanel(t.m_pSetUpPanel),
          m_pRewardBox(t.m_pRewardBox),
          m_pPrizeEggAni(t.m_pPrizeEggAni),
          m_pPrizeEggPlayAni(t.m_pPrizeEggPlayAni),
          m_pPrizeView(t.m_pPrizeView),
          m_pTrusteeOverlay(t.m_pTrusteeOverlay),
          m_pQuickSelect(t.m_pQuickSelect),
          m_pTrusteePanel(t.m_pTrusteePanel),
          m_pManualButton(t.m_pManualButton),
          m_pSortButton(t.m_pSortButton),
          m_pChangeSeatButton(t.m_pChangeSeatButton),
          m_pSpeakButton(t.m_pSpeakButton),
          m_pQuipBubble(t.m_pQuipBubble),
          m_pToolMenu(t.m_pToolMenu) {}
    // The type of each field is taken from GameArea with decltype, so a member that changes type
    // there needs no edit here, while one that is renamed or removed breaks the build. The added &
    // keeps arrays as arrays with their bounds. For a pointer member it gives a reference to the
    // pointer itself, so assigning to the field would re-point the table's own member.
    decltype(GameArea::m_options)& m_options;
    decltype(GameArea::m_strPrizeUrl)& m_strPrizeUrl;
    decltype(GameArea::m_strPrizeBase)& m_strPrizeBase;
    // The per-seat members are indexed by local seat (SEAT_LEFT, SEAT_OWN, SEAT_RIGHT, SEAT_TOP),
    // not by the server's seat number. Convert with ServerToLocal first.
    decltype(GameArea::m_pSeatInfo)& m_pSeatInfo;
    decltype(GameArea::m_pStartSign)& m_pStartSign;
    decltype(GameArea::m_pPortrait)& m_pPortrait;
    decltype(GameArea::m_pPassSign)& m_pPassSign;
    decltype(GameArea::m_pRankSign)& m_pRankSign;
    decltype(GameArea::m_pCapturedScore)& m_pCapturedScore;
    // The cards of an area are its child widgets, so GetChildCount() is the number of cards held.
    decltype(GameArea::m_pHandArea)& m_pHandArea;
    decltype(GameArea::m_pPlayedArea)& m_pPlayedArea;
    decltype(GameArea::m_pShownArea)& m_pShownArea;
    decltype(GameArea::m_pBombAni)& m_pBombAni;
    decltype(GameArea::m_pPairRunAni)& m_pPairRunAni;
    decltype(GameArea::m_pPlaneAni)& m_pPlaneAni;
    decltype(GameArea::m_pDravikAni)& m_pDravikAni;
    decltype(GameArea::m_bTrustee)& m_bTrustee;
    decltype(GameArea::m_nTrusteeCount)& m_nTrusteeCount;
    decltype(GameArea::m_nBaseScore)& m_nBaseScore;
    decltype(GameArea::m_bLeavePenalty)& m_bLeavePenalty;
    // PlaceClock reads this, so tests set it directly before asking for a clock position. A new
    // table starts at 3.
    decltype(GameArea::m_nPhase)& m_nPhase;
    decltype(GameArea::m_nTrusteeSeconds)& m_nTrusteeSeconds;
    // SEAT_NOBODY in a new table, as is m_nLastPlaySeat, so check for it before using either as an
    // index.
    decltype(GameArea::m_nTurnSeat)& m_nTurnSeat;
    decltype(GameArea::m_nLastPlaySeat)& m_nLastPlaySeat;
    decltype(GameArea::m_lastPlay)& m_lastPlay;
    decltype(GameArea::m_nSortMode)& m_nSortMode;
    decltype(GameArea::m_pendingDeal)& m_pendingDeal;
    decltype(GameArea::m_hints)& m_hints;
    decltype(GameArea::m_nHintIndex)& m_nHintIndex;
    decltype(GameArea::m_nDealFrame)& m_nDealFrame;
    decltype(GameArea::m_dwLastSpeakTick)& m_dwLastSpeakTick;
    decltype(GameArea::m_bPrizeEggShown)& m_bPrizeEggShown;
    decltype(GameArea::m_nStartSeat)& m_nStartSeat;
    decltype(GameArea::m_nStartAction)& m_nStartAction;
    decltype(GameArea::m_bMatchTimer)& m_bMatchTimer;
    decltype(GameArea::m_nMatchSeconds)& m_nMatchSeconds;
    decltype(GameArea::m_bResultTimer)& m_bResultTimer;
    decltype(GameArea::m_nResultSeconds)& m_nResultSeconds;
    decltype(GameArea::m_nGamesPlayed)& m_nGamesPlayed;
    decltype(GameArea::m_nGamesTotal)& m_nGamesTotal;
    decltype(GameArea::m_hFloatFont)& m_hFloatFont;
    decltype(GameArea::m_savedMatchHint)& m_savedMatchHint;
    decltype(GameArea::m_speakEntries)& m_speakEntries;
    decltype(GameArea::m_pMatchHintPanel)& m_pMatchHintPanel;
    decltype(GameArea::m_pStartButton)& m_pStartButton;
    decltype(GameArea::m_pPlayButton)& m_pPlayButton;
    decltype(GameArea::m_pHintButton)& m_pHintButton;
    decltype(GameArea::m_pPassButton)& m_pPassButton;
    decltype(GameArea::m_pSeeCardsButton)& m_pSeeCardsButton;
    decltype(GameArea::m_pTwoLatchAni)& m_pTwoLatchAni;
    decltype(GameArea::m_pRoundScoreDigits)& m_pRoundScoreDigits;
    decltype(GameArea::m_pRoundScoreBack)& m_pRoundScoreBack;
    decltype(GameArea::m_pBaseScoreDigits)& m_pBaseScoreDigits;
    decltype(GameArea::m_pBaseScoreBack)& m_pBaseScoreBack;
    decltype(GameArea::m_pRoomName)& m_pRoomName;
    decltype(GameArea::m_pClock)& m_pClock;
    decltype(GameArea::m_pExitBox)& m_pExitBox;
    decltype(GameArea::m_pNoticeBox)& m_pNoticeBox;
    decltype(GameArea::m_pRefusalBox)& m_pRefusalBox;
    decltype(GameArea::m_pEndPanel)& m_pEndPanel;
    decltype(GameArea::m_pSetUpPanel)& m_pSetUpPanel;
    decltype(GameArea::m_pRewardBox)& m_pRewardBox;
    decltype(GameArea::m_pPrizeEggAni)& m_pPrizeEggAni;
    decltype(GameArea::m_pPrizeEggPlayAni)& m_pPrizeEggPlayAni;
    decltype(GameArea::m_pPrizeView)& m_pPrizeView;
    decltype(GameArea::m_pTrusteeOverlay)& m_pTrusteeOverlay;
    // Can be walked with a range-for directly on State(table). The temporary struct is gone before
    // the first pass, but the reference it yielded names the table's own member, which lives on.
    decltype(GameArea::m_pQuickSelect)& m_pQuickSelect;
    decltype(GameArea::m_pTrusteePanel)& m_pTrusteePanel;
    decltype(GameArea::m_pManualButton)& m_pManualButton;
    decltype(GameArea::m_pSortButton)& m_pSortButton;
    decltype(GameArea::m_pChangeSeatButton)& m_pChangeSeatButton;
    decltype(GameArea::m_pSpeakButton)& m_pSpeakButton;
    decltype(GameArea::m_pQuipBubble)& m_pQuipBubble;
    decltype(GameArea::m_pToolMenu)& m_pToolMenu;
};

// Dereferences the pointer unchecked, so a test must first assert that its table was made. The
// struct returned is a temporary, yet a pointer read from it stays good for as long as the table
// keeps that child.
inline GameAreaState State(GameArea* table) {
    return GameAreaState(*table);
}
// Lets code that holds only a const table use the same fields. The const is cast away, so the
// fields are writable here too; writing is defined only if the table object itself was not created
// const.
inline GameAreaState State(const GameArea* table) {
    return GameAreaState(*const_cast<GameArea*>(table));
}
