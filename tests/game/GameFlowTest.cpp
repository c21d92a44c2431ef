// The table's game flow and actions, driven by injected game messages and
// notifications against a frame that records what goes on the wire, the
// chat, the timers and the sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>

#include "tests/game/GameAreaState.h"
#include "PayloadKit.h"
#include "TableTestKit.h"
#include "engine/gui/uiButton.h"
#include "engine/res/ResourceManager.h"
#include "game/CardSprite.h"
#include "game/Dialogs.h"
#include "game/HtmlViewPanel.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"
#include "game/TextWidgets.h"
#include "game/wire/GameMessages.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/window/Clock.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/SoundFiles.h"

namespace {

namespace pw = platform::window;
using gametest::Payload;

// Card ids: value v of suit s (1 to 4) is v + 13 s - 14.
constexpr int Id(int value, int suit) {
    // The values 2 to 14 of one suit fill thirteen consecutive ids, the ace counting as 14: suit 1
    // holds 1 to 13, suit 2 starts at 2 + 26 - 14 = 14 and suit 4 ends at 52. The 9 of suit 2 is 9
    // + 26 - 14 = 21. Jokers lie outside this formula; the tests write the big joker as plain 54.
    return value + 13 * suit - 14;
}

// One message as it went out. The bytes are an own copy, so a test can compare them long after the
// sender's buffer is gone.
struct Sent {
    uint16_t id;
    std::vector<uint8_t> bytes;
};

// The frame as the flow sees it: game messages with their bytes, chat lines,
// timers, quits and ready requests.
class WireFrame : public tabletest::RecordingFrame {
public:
    // These lists only grow by themselves: a test that wants to see the effect of one step has to
    // clear them just before that step.
    std::vector<Sent> sent;
    std::vector<std::string> chat;
    std::vector<std::string> timers;
    std::vector<int> quits;
    int readies = 0;
    int seatChanges = 0;

    int SendGameMessage(uint16_t id, const void* data, int length) override {
        const auto* p = static_cast<const uint8_t*>(data);
        sent.push_back({id, std::vector<uint8_t>(p, p + length)});
        return 1;
    }
    int AddChatLine(uint32_t colour, const char* text) override {
        // Eight hex digits and a space need ten characters with the terminator, so 16 is enough.
        // The colour goes in front of the text so that one string comparison checks both, as in
        // "00FFCC00 " followed by the line.
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X ", colour);
        chat.push_back(hex + std::string(text));
        return 1;
    }
    // Nothing starts ticking here. The entry "40 2" means timer 40 was set to 2 seconds, and the
    // tests play the ticks themselves by calling OnTimer with the seconds left.
    int SetTimer(int id, int seconds) override {
        timers.push_back(std::to_string(id) + " " + std::to_string(seconds));
        return 1;
    }
    int Quit(int delaySeconds) override {
        quits.push_back(delaySeconds);
        return 1;
    }
    int SendReady() override { return ++readies; }
    int RequestSeatChange() override { return ++seatChanges; }

    std::vector<Sent> TakeSent() { return std::exchange(sent, {}); }
    bool HasTimer(const std::string& t) const {
        return std::find(timers.begin(), timers.end(), t) != timers.end();
    }
};

const char* const kEffectNames[] = {"sound.snd_clock", "sound.snd_pass", "sound.snd_cards",
                                    "sound.snd_start", "sound.snd_over", "sound.snd_selected"};

class GameFlowTest : public tabletest::TableFixture {
protected:
    // The effects are registered afresh for each test, all with the same tiny sound. TakeSounds
    // can still tell them apart because it compares the address of the resource behind each name,
    // not the samples.
    void SetUp() override {
        TableFixture::SetUp();
        const std::vector<uint8_t> wav = testsupport::MakeWav(1, 11025, testsupport::Ramp(8));
        for (const char* name : kEffectNames) {
            UnloadResource(RESTYPE_EFFECT, name);
            ASSERT_EQ(1, AddResource(RESTYPE_EFFECT, name, wav.data(),
                                     static_cast<uint32_t>(wav.size())));
        }
        // Playbacks recorded before this point would otherwise show up in the first TakeSounds of
        // the test.
        audio::TakeRecordedPlaybacks();
        tabletest::CurrentFrame() = &wire;
    }
    void TearDown() override {
        // The table goes first, then the frame's pointer to it, which would dangle. The frame is a
        // member of the fixture and not on the heap, so it must also leave the widget tree before
        // the fixture is destroyed. A test that never called Seat has a null table, which delete
        // accepts.
        delete table;
        table = nullptr;
        wire.game = nullptr;
        wire.Detach(0);
        TableFixture::TearDown();
    }
    // The own user at server seat `own`, a player at every other seat; the
    // table in a frame of 800 x 600.
    GameArea* Seat(int own, int16_t status = 3, int w = 800, int h = 600) {
        // User numbers follow from the server seat: the user at seat s is 100 + s, and the chat
        // checks rely on it, as with user103 for seat 3. The users are added in seat order, so
        // users[0] sits at seat 0 and the last one at seat 3. Only the own user can be given
        // another status.
        wire.self[0] = 100 + own;
        wire.self[1] = 7;
        for (int s = 0; s < 4; ++s)
            wire.AddUser(100 + s, 7, static_cast<int16_t>(s), s == own ? status : 3);
        wire.Create("frame", w, h, nullptr, 0);
        EXPECT_EQ(1, root.AppendChild(&wire, 0, 0));
        table = new GameArea;
        wire.game = table;
        EXPECT_EQ(1, table->Create("GameArea", w, h, &wire, 0));
        EXPECT_EQ(1, wire.AppendChild(table, 0, 0));
        return table;
    }
    // Goes straight to the dispatcher and returns its answer, 1 for a handled message and 0 for a
    // dropped one. OnGameMessage would hide the difference, since it answers 0 either way.
    int Send(uint16_t id, const Payload& p) {
        return table->DispatchGameMessage(id, p.data(), p.size());
    }
    // The tests deal in phase 1 and play in phase 2; phase 3 ends the turn and hides the playing
    // widgets.
    void Phase(int phase) { Send(GAME_PHASE, Payload(1).U8(0, static_cast<uint8_t>(phase))); }
    void Turn(int seat, int show = 7, int enable = 7, int seconds = 20) {
        // The fields are packed without padding, so the three ints start at the odd offsets 1, 5
        // and 9 and the message ends at 1 + 3 * 4 = 13 bytes.
        Send(GAME_TURN, Payload(13)
                            .U8(0, static_cast<uint8_t>(seat))
                            .I32(1, show)
                            .I32(5, enable)
                            .I32(9, seconds));
    }
    // The play to beat has its ids first and its count last: 41 id slots from offset 1 end at 1 +
    // 41 * 4 = 165, where the count stands. When the seat is the own one, the turn that follows is
    // a free lead.
    void PlayToBeat(int seat, std::initializer_list<int> ids) {
        Send(GAME_PLAY_TO_BEAT, Payload(169)
                                    .U8(0, static_cast<uint8_t>(seat))
                                    .Ids(1, ids)
                                    .I32(165, static_cast<int>(ids.size())));
    }
    // Here the count comes before the ids, the reverse of PlayToBeat in a message of the same 169
    // bytes: count at 1, 41 slots from 5 to 169. An empty list gives count 0, which is a pass.
    void Played(int seat, std::initializer_list<int> ids) {
        Send(GAME_PLAY_CARDS, Payload(169)
                                  .U8(0, static_cast<uint8_t>(seat))
                                  .I32(1, static_cast<int>(ids.size()))
                                  .Ids(5, ids));
    }
    // Replaces the own hand directly, without a deal message, so no acknowledgement is involved.
    // Seat must have run. The cards stay in the order given, which lets tests address a card by
    // its index.
    void Hand(std::initializer_list<int> ids) {
        CardList cards;
        for (int id : ids) cards.Add(Card(id));
        ASSERT_TRUE(State(table).m_pHandArea[SEAT_OWN]->SetCards(&cards, 0, 1));
    }
    // Joins the ids in list order, so comparing two strings checks the order of the cards as well
    // as which cards there are.
    static std::string Ids(const CardList& cards) {
        std::string out;
        for (const Card& c : cards) out += (out.empty() ? "" : " ") + std::to_string(c.id);
        return out;
    }
    std::string Raised() {
        CardList raised;
        State(table).m_pHandArea[SEAT_OWN]->GetRaisedCards(&raised);
        return Ids(raised);
    }
    std::string Cards(CardArea* area) {
        CardList cards;
        area->GetCards(&cards);
        return Ids(cards);
    }
    // The effects played since the last call, by resource name.
    std::string TakeSounds() {
        // Taking the playbacks empties the recording, so each call reports only what was played
        // since the one before. The names come out in playing order; a playback of a sample
        // outside kEffectNames adds nothing.
        std::string out;
        for (const audio::Playback& p : audio::TakeRecordedPlaybacks())
            for (const char* name : kEffectNames)
                if (GetResource(RESTYPE_EFFECT, name) == p.sample)
                    out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }
    // A pass is sent as a play of no cards: the 169 bytes of GAME_PLAY_CARDS with the seat in byte
    // 0 and zeros for the count and every id.
    static std::vector<uint8_t> Pass(uint8_t seat) {
        std::vector<uint8_t> bytes(169, 0);
        bytes[0] = seat;
        return bytes;
    }
    std::string SentIds() {
        std::string out;
        for (const Sent& s : wire.TakeSent())
            out += (out.empty() ? "" : " ") + std::to_string(s.id);
        return out;
    }

    WireFrame wire;
};

// Each id is tried one byte short, one byte long and without data, which must all be refused
// without a trace, and then with zeros at its exact size, which must be handled.
TEST_F(GameFlowTest, EveryReceivedIdAtItsSizeAndOneByteEitherSide) {
    Seat(0);
    struct Case {
        uint16_t id;
        int size;
        int handled;  // what the flow answers at the right size
    };
    const Case cases[] = {
        {1025, 3, 1},   {1026, 256, 1}, {1027, 1, 1},   {1028, 9, 1},  {1029, 85, 1},
        {1032, 13, 1},  {1033, 1, 1},   {1034, 13, 1},  {1035, 4, 1},  {1037, 8, 1},
        {1038, 189, 1}, {1039, 281, 1}, {1040, 8, 1},   {1041, 1, 1},  {1042, 12, 1},
        {1043, 3, 1},   {1044, 260, 1}, {1045, 44, 1},  {1046, 41, 1}, {1047, 7, 1},
        {1048, 1, 1},   {1049, 10, 1},  {1051, 1, 1},   {1052, 1, 1},  {1053, 170, 1},
        {1055, 16, 1},  {1056, 169, 1}, {1057, 169, 1}, {1058, 16, 1}, {1059, 16, 1},
        {1060, 8, 1},   {1061, 676, 1}, {1062, 4, 1},   {1063, 4, 1},  {1064, 8, 1},
        {1065, 512, 1}, {1066, 256, 1}, {1067, 148, 1},
    };
    // The longest message built from this buffer is 677 bytes, one more than the 676 of id 1061,
    // so 1024 zeros cover every read.
    std::vector<uint8_t> zeros(1024, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Read again for every case, because the all-zero messages accepted earlier in the loop
        // may have moved the phase or the turn.
        const int phase = State(table).m_nPhase;
        const int turn = State(table).m_nTurnSeat;
        for (int length : {c.size - 1, c.size + 1}) {
            EXPECT_EQ(0, table->DispatchGameMessage(c.id, zeros.data(), length)) << length;
            EXPECT_EQ(0, table->DispatchGameMessage(c.id, nullptr, length)) << length;
        }
        // The right size does not make up for a missing buffer.
        EXPECT_EQ(0, table->DispatchGameMessage(c.id, nullptr, c.size));
        // A message of the wrong size changes nothing and says nothing.
        EXPECT_TRUE(wire.sent.empty() && wire.chat.empty() && wire.timers.empty());
        EXPECT_EQ(phase, State(table).m_nPhase);
        EXPECT_EQ(turn, State(table).m_nTurnSeat);
        EXPECT_EQ(c.handled, table->DispatchGameMessage(c.id, zeros.data(), c.size));
        // An accepted message may well send, chat or set a timer. Without clearing, that would be
        // blamed on the next case's wrong sizes.
        wire.sent.clear();
        wire.chat.clear();
        wire.timers.clear();
    }
    // The no-op takes any length; ids outside the game's range and the ids
    // only the client sends are dropped.
    for (int length : {0, 1, 3000})
        EXPECT_EQ(1, table->DispatchGameMessage(GAME_NOOP, nullptr, length));
    for (uint16_t id : {1024, 1030, 1031, 1036, 1050, 1054, 1069, 4000})
        EXPECT_EQ(0, table->DispatchGameMessage(id, zeros.data(), 1)) << id;
    // The game hook answers 0 whatever the table did.
    EXPECT_EQ(0, table->OnGameMessage(GAME_PHASE, zeros.data(), 1));
}

TEST_F(GameFlowTest, TrusteeTurnRunsTheTrusteeClockSilently) {
    Seat(0);
    Phase(2);
    // The first field is the number of seconds the own turn gets while automatic play is on. It
    // replaces the 20 of the turn message below, so timer 1 is set to 3.
    Send(GAME_TRUSTEE_TIME, Payload(12).I32(0, 3).I32(4, 99));
    Send(GAME_TRUSTEE, Payload(7).U16(0, 0).U8(2, 1).I32(3, 1));
    EXPECT_TRUE(State(table).m_bTrustee);
    EXPECT_TRUE(State(table).m_pTrusteeOverlay->IsVisible());
    EXPECT_TRUE(State(table).m_pManualButton->IsVisible());
    // Drops whatever the phase and trustee messages played, so that the checks below hear the turn
    // alone.
    TakeSounds();
    wire.timers.clear();
    Turn(0, 7, 7, 20);
    EXPECT_EQ(std::vector<std::string>{"1 3"}, wire.timers);
    EXPECT_TRUE(State(table).m_pClock->IsVisible());
    EXPECT_EQ("", TakeSounds());  // 3 seconds would tick with sound
    // Ticks of the turn timer are silent as well, not just its start.
    EXPECT_EQ(0, table->OnTimer(1, 2));
    EXPECT_EQ("", TakeSounds());

    // Another seat's turn takes the payload's seconds; the trustee still
    // keeps the clock quiet.
    wire.timers.clear();
    Turn(1, 0, 0, 4);
    EXPECT_EQ(std::vector<std::string>{"1 4"}, wire.timers);
    EXPECT_EQ("", TakeSounds());

    // Without automatic play the last seconds tick.
    State(table).m_bTrustee = false;
    // With 4 seconds the clock sounds as soon as the turn starts, and again on the tick at 3. The
    // flag was cleared directly, so the payload's seconds count again for the own seat.
    Turn(0, 7, 7, 4);
    EXPECT_EQ("sound.snd_clock", TakeSounds());
    EXPECT_EQ(0, table->OnTimer(1, 3));
    EXPECT_EQ("sound.snd_clock", TakeSounds());
}

// The rule: on the own turn, a hand with fewer cards than the play to beat cannot answer it, so
// timer 40 is set to 2 seconds and passes at 0. Two cards against three pass; two against two do
// not, however weak they are. A free lead has nothing to beat and never passes this way.
TEST_F(GameFlowTest, AHandTooSmallForThePlayToBeatPassesAfterTwoSeconds) {
    struct Case {
        int lastCount, handCount;
        bool freeLead;
        bool passes;
    };
    const Case cases[] = {
        {3, 2, false, true},  {2, 2, false, false}, {2, 1, false, true},
        {1, 1, false, false}, {3, 2, true, false},  {4, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastCount << " against " << c.handCount
                                        << (c.freeLead ? " free lead" : ""));
        // The table is built once and then kept for all cases; each case replaces the hand and the
        // play to beat.
        if (!table) Seat(0);
        Phase(2);
        std::vector<int> last, hand;
        for (int i = 0; i < c.lastCount; ++i) last.push_back(Id(14, 1));
        CardList cards;
        // The hand is a 3, then a 5: neither a pair nor anything that could beat aces, so only the
        // card counts decide.
        for (int i = 0; i < c.handCount; ++i) cards.Add(Card(Id(3 + 2 * i, 2)));
        State(table).m_pHandArea[SEAT_OWN]->SetCards(&cards, 0, 1);
        Payload beat(169);
        // Seat 0 is the own seat here, so naming it as the last player makes the turn a free lead;
        // seat 3 makes it a play to beat.
        beat.U8(0, c.freeLead ? 0 : 3).I32(165, c.lastCount);
        // Aces from suits 1, 2, 3 and then 1 again, giving ids 13, 26, 39, 13. A repeated id is a
        // legal card in this game's hands and plays.
        for (int i = 0; i < c.lastCount; ++i) beat.I32(1 + 4 * i, Id(14, 1 + i % 3));
        Send(GAME_PLAY_TO_BEAT, beat);
        // Cleared after the setup messages and before the turn, so that "40 2" can only come from
        // this turn.
        wire.timers.clear();
        wire.sent.clear();
        Turn(0);
        EXPECT_EQ(c.passes, wire.HasTimer("40 2"));
        // One second left must not pass yet; the pass goes out on the tick at 0.
        EXPECT_EQ(0, table->OnTimer(40, 1));
        EXPECT_TRUE(wire.sent.empty());
        EXPECT_EQ(0, table->OnTimer(40, 0));
        if (c.passes) {
            ASSERT_EQ(1u, wire.sent.size());
            EXPECT_EQ(GAME_PLAY_CARDS, wire.sent[0].id);
            EXPECT_EQ(Pass(0), wire.sent[0].bytes);
            EXPECT_FALSE(State(table).m_pPlayButton->IsVisible());
            // Having passed, the table sets the timer to 0 seconds, and the play button is gone,
            // so the same turn cannot be answered twice.
            EXPECT_TRUE(wire.HasTimer("40 0"));
        }
    }
    // The timer finding the turn gone does nothing.
    Turn(2);
    wire.sent.clear();
    table->OnTimer(40, 0);
    EXPECT_TRUE(wire.sent.empty());
}

// A play message without cards is another seat's pass. With the own user at server seat 0, seat 1
// maps to SEAT_RIGHT, so that one sign appears and its played area stays empty.
TEST_F(GameFlowTest, PassOfTheNextSeatShowsItsSignWithTheSound) {
    Seat(0);
    Phase(2);
    TakeSounds();
    Played(1, {});  // server seat 1 is the seat to the right
    EXPECT_EQ("sound.snd_pass", TakeSounds());
    for (int s = 0; s < 4; ++s) EXPECT_EQ(s == SEAT_RIGHT, State(table).m_pPassSign[s]->IsVisible()) << s;
    EXPECT_EQ(0, State(table).m_pPlayedArea[SEAT_RIGHT]->GetChildCount());
    // The seat's next turn starts its trick again.
    Turn(1);
    EXPECT_FALSE(State(table).m_pPassSign[SEAT_RIGHT]->IsVisible());
    // A seat outside the table is dropped.
    Played(4, {});
    EXPECT_EQ("", TakeSounds());
}

// The order on the table is chosen by the kind of play. The expected strings list ids, so for the
// first case 34, 21 and 8 are the 9s of suits 3, 2 and 1, followed by 16 and 3, the 4s of suits 2
// and 1.
TEST_F(GameFlowTest, PlaysAreLaidOutHighestFirstForRunsAndPlaysWithPairs) {
    Seat(0);
    Phase(2);
    struct Case {
        std::vector<int> ids;
        const char* shown;
    };
    const Case cases[] = {
        // Pair of 4s and three 9s: the triple first, each group high to low.
        {{Id(4, 1), Id(9, 1), Id(4, 2), Id(9, 2), Id(9, 3)}, "34 21 8 16 3"},
        // A pair run comes sorted and reversed.
        {{Id(5, 1), Id(6, 2), Id(5, 2), Id(7, 1), Id(6, 1), Id(7, 3)}, "32 6 18 5 17 4"},
        // Anything else keeps the order it came in.
        {{Id(8, 3), Id(8, 1), Id(8, 2), Id(8, 4)}, "33 7 20 46"},
    };
    for (const Case& c : cases) {
        // Played takes its ids as a literal list, so the message is built by hand from the case's
        // vector, in the same layout.
        Payload play(169);
        play.U8(0, 2).I32(1, static_cast<int>(c.ids.size()));
        for (size_t i = 0; i < c.ids.size(); ++i) play.I32(5 + 4 * i, c.ids[i]);
        EXPECT_EQ(1, Send(GAME_PLAY_CARDS, play));
        // Server seat 2 sits opposite the own seat 0. Each play replaces the one laid out before
        // it, otherwise the ids of earlier cases would still be in the list.
        EXPECT_EQ(c.shown, Cards(State(table).m_pPlayedArea[SEAT_TOP]));
        EXPECT_TRUE(State(table).m_pPlayedArea[SEAT_TOP]->IsVisible());
    }
}

// Playing is a request: Play sends the cards and hides the button, while the hand keeps them until
// the server's own play message comes back and moves them to the table.
TEST_F(GameFlowTest, OwnPlayLeavesTheHandWhenTheServerSaysSo) {
    Seat(2);
    Phase(2);
    Hand({Id(5, 1), Id(9, 1), Id(12, 2)});
    PlayToBeat(2, {Id(3, 1)});  // a free lead
    Turn(2);
    CardList nine;
    nine.Add(Card(Id(9, 1)));
    State(table).m_pHandArea[SEAT_OWN]->RaiseCards(&nine);
    ASSERT_TRUE(table->CanPlaySelection());
    table->Play();
    ASSERT_EQ(1u, wire.sent.size());
    // The expected bytes are the low bytes of little-endian ints: count 1 at offset 1 and id 9 +
    // 13 - 14 = 8 at offset 5. Byte 0 is the server seat 2, not the local one.
    std::vector<uint8_t> play(169, 0);
    play[0] = 2;
    play[1] = 1;
    play[5] = static_cast<uint8_t>(Id(9, 1));
    EXPECT_EQ(play, wire.sent[0].bytes);
    EXPECT_FALSE(State(table).m_pPlayButton->IsVisible());
    // Still three cards, since the server has not confirmed anything. A table that removed them
    // here would lose cards on a refusal.
    EXPECT_EQ(3, State(table).m_pHandArea[SEAT_OWN]->GetChildCount());
    Played(2, {Id(9, 1)});
    EXPECT_EQ(2, State(table).m_pHandArea[SEAT_OWN]->GetChildCount());
    EXPECT_EQ(std::to_string(Id(9, 1)), Cards(State(table).m_pPlayedArea[SEAT_OWN]));
}

// A 3 and a 4 are no pair and cannot answer the two kings. The hand has as many cards as the play
// to beat, so the automatic pass does not step in either.
TEST_F(GameFlowTest, PlayRefusedByTheRulesOnlyWritesTheChatLine) {
    Seat(0);
    Phase(2);
    PlayToBeat(3, {Id(13, 1), Id(13, 2)});
    Hand({Id(3, 1), Id(4, 1)});
    Turn(0);
    CardList both;
    both.Add(Card(Id(3, 1)));
    both.Add(Card(Id(4, 1)));
    State(table).m_pHandArea[SEAT_OWN]->RaiseCards(&both);
    wire.sent.clear();
    table->Play();
    EXPECT_TRUE(wire.sent.empty());
    ASSERT_EQ(1u, wire.chat.size());
    EXPECT_EQ("00FFCC00 【系统提示】出的牌不符合规则", wire.chat[0]);
    // The button stays, so the player can choose other cards within the same turn.
    EXPECT_TRUE(State(table).m_pPlayButton->IsVisible());
}

TEST_F(GameFlowTest, StartTimeoutOfTheOwnSeatEndsInQuit) {
    Seat(1);
    // The fields are the switch in byte 0, the seat at 1, the seconds at 5 and the action at 9.
    // Seat 4 is none of the table's four seats, yet the countdown lands on the own user: the chat
    // line warns us and the end quits.
    EXPECT_EQ(1, Send(GAME_START_TIMEOUT, Payload(13).U8(0, 1).I32(1, 4).I32(5, 15).I32(9, 2)));
    EXPECT_EQ(1, State(table).m_nStartSeat);
    EXPECT_TRUE(wire.HasTimer("30 15"));
    ASSERT_EQ(1u, wire.chat.size());
    EXPECT_EQ("FFD45399 【系统提示】如果在15秒内未开始游戏,将自动退出游戏！", wire.chat[0]);
    EXPECT_TRUE(State(table).m_pClock->IsVisible());
    // Ticks with time left answer 0 and change nothing that ends the game; only the tick at 0
    // answers 1 and quits, with no delay.
    for (int s = 14; s > 0; --s) EXPECT_EQ(0, table->OnTimer(30, s));
    EXPECT_TRUE(wire.quits.empty());
    EXPECT_EQ(1, table->OnTimer(30, 0));
    EXPECT_EQ(std::vector<int>{0}, wire.quits);
    EXPECT_EQ(SEAT_NOBODY, State(table).m_nStartSeat);
    EXPECT_FALSE(State(table).m_pClock->IsVisible());
    // Once ended, a late tick is not the countdown's.
    EXPECT_EQ(0, table->OnTimer(30, 0));
}

TEST_F(GameFlowTest, StartTimeoutActions) {
    Seat(1);
    // Action 1 at 0 seconds starts the game at once.
    Send(GAME_START_TIMEOUT, Payload(13).U8(0, 1).I32(1, 1).I32(5, 0).I32(9, 1));
    // No tick is needed: a countdown that arrives with 0 seconds and action 1 sends the ready
    // request while the message is being handled.
    EXPECT_EQ(1, wire.readies);
    EXPECT_TRUE(wire.HasTimer("30 0"));
    // Another seat's countdown: no chat line for us; at 0 the late player
    // is named for action 2.
    wire.chat.clear();
    Send(GAME_START_TIMEOUT, Payload(13).U8(0, 1).I32(1, 3).I32(5, 10).I32(9, 2));
    EXPECT_TRUE(wire.chat.empty());
    // The countdown of seat 3 ends like an own one as far as the answer goes, but it must not make
    // us quit; action 2 only names the late player.
    EXPECT_EQ(1, table->OnTimer(30, 0));
    EXPECT_TRUE(wire.quits.empty());
    ASSERT_EQ(1u, wire.chat.size());
    EXPECT_EQ("FFD45399 【系统提示】user103 在规定时间内未开始游戏，自动退出！", wire.chat[0]);
    // Action 3 cancels.
    Send(GAME_START_TIMEOUT, Payload(13).U8(0, 1).I32(1, 3).I32(5, 10).I32(9, 1));
    // The countdown started just before is dropped by action 3 although it had 10 seconds left.
    // The tick at 0 that follows finds no countdown and answers 0.
    Send(GAME_START_TIMEOUT, Payload(13).U8(0, 1).I32(1, 3).I32(5, 0).I32(9, 3));
    EXPECT_EQ(SEAT_NOBODY, State(table).m_nStartSeat);
    EXPECT_EQ(0, table->OnTimer(30, 0));
}

// Dealt cards first go into a queue. Update takes one out every sixth call, puts it into the hand
// and acknowledges it to the server with the own seat.
TEST_F(GameFlowTest, EachDealtCardIsAcknowledgedEverySixthUpdate) {
    Seat(3);
    Phase(1);
    constexpr int kCards = 5;
    Payload deal(170);
    // Byte 0 is the mode, where 0 deals cards one by one and 3 replaces the hand, byte 1 the seat,
    // then the count at 2 and 41 id slots from 6 to 170.
    deal.U8(0, 0).U8(1, 3).I32(2, kCards);
    for (int i = 0; i < kCards; ++i) deal.I32(6 + 4 * i, Id(3 + i, 1));
    TakeSounds();
    EXPECT_EQ(1, Send(GAME_DEAL, deal));
    EXPECT_EQ("sound.snd_cards", TakeSounds());
    // The message alone moves no card; it plays the dealing sound once and fills the queue.
    EXPECT_EQ(0, State(table).m_pHandArea[SEAT_OWN]->GetChildCount());
    wire.sent.clear();
    for (int update = 1; update <= 6 * kCards; ++update) {
        table->Update(1.0f / 30);
        // Integer division gives the expected count: 0 acknowledgements up to update 5, 1 at
        // update 6 and 5 at update 30.
        EXPECT_EQ(static_cast<size_t>(update / 6), wire.sent.size()) << update;
    }
    for (const Sent& s : wire.sent) {
        EXPECT_EQ(GAME_SEAT_ACK, s.id);
        EXPECT_EQ(std::vector<uint8_t>{3}, s.bytes);
    }
    EXPECT_EQ(kCards, State(table).m_pHandArea[SEAT_OWN]->GetChildCount());
    // Two more dealing steps' worth of updates with an empty queue must not acknowledge anything.
    for (int i = 0; i < 12; ++i) table->Update(1.0f / 30);
    EXPECT_EQ(static_cast<size_t>(kCards), wire.sent.size());
    // A replacement of the own hand drops what was still to come.
    Send(GAME_DEAL, deal);
    // Mode 3 arrives while five cards of a new deal are still queued. The 30 updates after it
    // would be enough to deal all five, so a hand of nothing but id 22 proves that the queue was
    // emptied too.
    Send(GAME_DEAL, Payload(170).U8(0, 3).U8(1, 3).I32(2, 1).I32(6, Id(10, 2)));
    for (int i = 0; i < 30; ++i) table->Update(1.0f / 30);
    EXPECT_EQ(std::to_string(Id(10, 2)), Cards(State(table).m_pHandArea[SEAT_OWN]));
}

TEST_F(GameFlowTest, HintsCycleThroughTheCandidates) {
    Seat(0);
    Phase(2);
    PlayToBeat(1, {Id(3, 1)});
    Hand({Id(5, 1), Id(8, 2), Id(11, 3)});
    Turn(0);
    ASSERT_EQ(3u, State(table).m_hints.size());
    std::string expected[3];
    // The expected order is read from the table's own list, so this test fixes the cycling and
    // leaves the ranking of the hints open.
    for (int i = 0; i < 3; ++i) expected[i] = Ids(State(table).m_hints[static_cast<size_t>(i)]);
    for (int press = 0; press < 4; ++press) {
        table->Hint();
        // The index wraps: the fourth press, with press 3, raises the first hint again. Each press
        // also lowers the hint before it, since only one candidate is ever raised.
        EXPECT_EQ(expected[press % 3], Raised()) << press;
        EXPECT_TRUE(State(table).m_pPlayButton->IsEnabled());
    }
    EXPECT_TRUE(wire.sent.empty());
    // A new turn starts the cycle again.
    Turn(0);
    table->Hint();
    EXPECT_EQ(expected[0], Raised());
}

// An empty hint list alone must not lead to a pass. The table also looks at whether the turn is a
// free lead and whether the hand can in fact beat the play.
TEST_F(GameFlowTest, HintWithoutCandidates) {
    Seat(0);
    Phase(2);
    Hand({Id(5, 1), Id(8, 2)});
    // On a free lead (the play to beat is the own) an empty list sends
    // nothing: the server refuses a pass there.
    PlayToBeat(0, {Id(3, 1)});
    Turn(0);
    // The turn fills the list by itself, so it is emptied by hand to reach the case of a hint
    // without candidates.
    State(table).m_hints.clear();
    wire.sent.clear();
    table->Hint();
    EXPECT_TRUE(wire.sent.empty());
    EXPECT_TRUE(State(table).m_pPlayButton->IsVisible());
    // Against another seat's play the hand could beat: nothing happens.
    PlayToBeat(1, {Id(3, 1)});
    Turn(0);
    State(table).m_hints.clear();
    wire.sent.clear();
    table->Hint();
    EXPECT_TRUE(wire.sent.empty());
    // And nothing beats a big joker: a pass.
    PlayToBeat(1, {54});
    Turn(0);
    // This time the list is empty without help: no card of the hand beats id 54, so the hint
    // button answers with a pass.
    EXPECT_TRUE(State(table).m_hints.empty());
    table->Hint();
    ASSERT_EQ(1u, wire.sent.size());
    EXPECT_EQ(Pass(0), wire.sent[0].bytes);
}

// A right press on the own hand is a shortcut whose meaning depends on the state: play what is
// raised if it may be played, pass if there is something to beat, and do nothing on a free lead
// without a selection or outside the own turn.
TEST_F(GameFlowTest, RightPressOnTheHandPassesExceptOnAFreeLead) {
    Seat(0);
    Phase(2);
    Hand({Id(5, 1), Id(8, 2)});
    CardArea* own = State(table).m_pHandArea[SEAT_OWN];
    PlayToBeat(3, {Id(3, 1)});
    Turn(0);
    table->OnNotify(own, CARDN_RIGHT_PRESS, 0, 0);
    ASSERT_EQ(1u, wire.sent.size());
    EXPECT_EQ(Pass(0), wire.sent[0].bytes);
    // Free lead: nothing.
    wire.sent.clear();
    PlayToBeat(0, {Id(3, 1)});
    Turn(0);
    table->OnNotify(own, CARDN_RIGHT_PRESS, 0, 0);
    EXPECT_TRUE(wire.sent.empty());
    // A raised playable card is played.
    CardList eight;
    eight.Add(Card(Id(8, 2)));
    own->RaiseCards(&eight);
    // The cards were raised from code, so the notification is sent here by hand; handling it
    // brings the play button up to date with the selection.
    table->OnNotify(own, CARDN_SELECTION_CHANGED, 0, 0);
    EXPECT_TRUE(State(table).m_pPlayButton->IsEnabled());
    table->OnNotify(own, CARDN_RIGHT_PRESS, 0, 0);
    ASSERT_EQ(1u, wire.sent.size());
    EXPECT_EQ(1, wire.sent[0].bytes[1]);
    // The 8 of suit 2 is 8 + 26 - 14 = 20, and a count of 1 in byte 1 tells this play from a pass.
    EXPECT_EQ(Id(8, 2), wire.sent[0].bytes[5]);
    // Not the own turn: nothing.
    wire.sent.clear();
    Turn(1);
    table->OnNotify(own, CARDN_RIGHT_PRESS, 0, 0);
    EXPECT_TRUE(wire.sent.empty());
}

TEST_F(GameFlowTest, SpeakGuardCountsFromTheLastPhraseSent) {
    // The table reads its time from this clock, so the guard can be tested without waiting. It is
    // put in place before the table exists.
    pw::ManualClock clock(100000);
    pw::ScopedClock use(clock);
    Seat(1);
    State(table).m_pToolMenu->AddItem("hello", 5, 0xFF000000);
    // Choosing phrase 77 sends it with the own seat as two ints and starts the guard at clock
    // value 100000.
    table->OnToolMenuCommand(2, 77);
    ASSERT_EQ(1u, wire.sent.size());
    EXPECT_EQ(GAME_SPEAK, wire.sent[0].id);
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 77, 0, 0, 0}), wire.sent[0].bytes);
    clock.Advance(2500);
    table->OnNotify(State(table).m_pSpeakButton, UIN_BUTTON_CLICK, 0, 0);  // hidden: ignored
    EXPECT_FALSE(State(table).m_pQuipBubble->IsVisible());
    State(table).m_pSpeakButton->Show(1);
    table->OnNotify(State(table).m_pSpeakButton, UIN_BUTTON_CLICK, 0, 0);
    // At 2500 after the phrase the button is still guarded: the bubble shows in place of the menu.
    EXPECT_TRUE(State(table).m_pQuipBubble->IsVisible());
    EXPECT_FALSE(State(table).m_pToolMenu->IsVisible());
    EXPECT_EQ(State(table).m_pSpeakButton->GetX() - 13, State(table).m_pQuipBubble->GetX());
    // Hidden by hand, so that finding it hidden after the next press means that press did not
    // bring it up.
    State(table).m_pQuipBubble->Show(0);
    // Now 3100 after the phrase, but only 600 after the refused press. The menu opens, so a
    // refused press does not start the guard again.
    clock.Advance(600);
    table->OnSpeakButton();
    EXPECT_TRUE(State(table).m_pToolMenu->IsVisible());
    EXPECT_FALSE(State(table).m_pQuipBubble->IsVisible());
    // A press on the table's surface closes the menu.
    table->OnLButton(5, 5, UIBTN_DOWN);
    EXPECT_FALSE(State(table).m_pToolMenu->IsVisible());
}

// The server asks whether this seat is still busy with a countdown. Idle is 1 only when neither
// timer runs. A running timer gives idle 0, and its seconds are reported only while its panel is
// visible; with both shown the match timer's 9 wins over the result's 7.
TEST_F(GameFlowTest, ReadyAnswerCarriesTheCountdownsThatShow) {
    Seat(2);
    struct Case {
        bool result, resultShown, match, matchShown;
        int idle, seconds;
    };
    const Case cases[] = {
        {false, false, false, false, 1, 0}, {true, true, false, false, 0, 7},
        {true, false, false, false, 0, 0},  {true, true, true, true, 0, 9},
        {false, false, true, false, 0, 0},  {false, false, true, true, 0, 9},
    };
    for (const Case& c : cases) {
        // The state is set directly, so each combination of timer and panel can be reached without
        // the messages that normally lead to it.
        State(table).m_bResultTimer = c.result;
        State(table).m_nResultSeconds = 7;
        State(table).m_pEndPanel->Show(c.resultShown);
        State(table).m_bMatchTimer = c.match;
        State(table).m_nMatchSeconds = 9;
        State(table).m_pMatchHintPanel->Show(c.matchShown);
        wire.sent.clear();
        EXPECT_EQ(1, Send(GAME_READY_QUERY, Payload(4).I32(0, 2)));
        ASSERT_EQ(1u, wire.sent.size());
        EXPECT_EQ(GAME_READY_REPLY, wire.sent[0].id);
        // The reply is three ints: the seat at 0, idle at 4 and the seconds at 8. All values fit
        // the low byte.
        std::vector<uint8_t> reply(12, 0);
        reply[0] = 2;
        reply[4] = static_cast<uint8_t>(c.idle);
        reply[8] = static_cast<uint8_t>(c.seconds);
        EXPECT_EQ(reply, wire.sent[0].bytes)
            << c.result << c.resultShown << c.match << c.matchShown;
    }
    // Addressed to another seat: no answer.
    wire.sent.clear();
    Send(GAME_READY_QUERY, Payload(4).I32(0, 1));
    EXPECT_TRUE(wire.sent.empty());
}

TEST_F(GameFlowTest, GameOverWritesTheScoresAndShowsTheResult) {
    Seat(0);
    // With no user there, the seat's score line is still written, with an empty name, which is why
    // the last expected line has two spaces before the colon.
    wire.users.pop_back();  // nobody at server seat 3
    Payload over(85);
    over.U8(4, 1);
    // The first score does not fit 32 bits, so cutting it anywhere on the way to the chat or the
    // panel would show. The four 64-bit scores fill offsets 53 to 85, the end of the message.
    const int64_t scores[4] = {int64_t{5000000000}, -12, 0, 7};
    for (int i = 0; i < 4; ++i) over.I32(5 + 4 * i, i + 1).I64(53 + 8 * i, scores[i]);
    TakeSounds();
    EXPECT_EQ(1, Send(GAME_OVER, over));
    EXPECT_EQ("sound.snd_over", TakeSounds());
    const std::vector<std::string> chat = {
        "FF07A207 【系统提示】本局得分如下:", "FF07A207 user100 : 5000000000",
        "FF07A207 user101 : -12", "FF07A207 user102 : 0", "FF07A207  : 7"};
    EXPECT_EQ(chat, wire.chat);
    EXPECT_TRUE(State(table).m_pEndPanel->IsVisible());
    EXPECT_STREQ("5000000000", State(table).m_pEndPanel->GetCell(0, EndPanel::kScore)->GetText());
    EXPECT_TRUE(State(table).m_pTwoLatchAni->IsVisible());
    // The animation's end hides it, and opens no prize view.
    if (State(table).m_pPrizeView) State(table).m_pPrizeView->Show(0);
    table->OnNotify(State(table).m_pTwoLatchAni, UIN_CONTENT_END, 0, 0);
    EXPECT_FALSE(State(table).m_pTwoLatchAni->IsVisible());
    // The result countdown clears the table at 0.
    Send(GAME_RESULT_COUNTDOWN, Payload(8).I32(0, 1).I32(4, 10));
    EXPECT_TRUE(wire.HasTimer("32 10"));
    // Put on the table so that there is something for the end of the countdown to clear.
    State(table).m_pPlayedArea[SEAT_LEFT]->AddCard(Card(5), 0, 1);
    for (int s = 9; s > 0; --s) table->OnTimer(32, s);
    EXPECT_TRUE(State(table).m_pEndPanel->IsVisible());
    // Each tick stores the seconds left, and the panel stays up to the last one; the tick at 0
    // does the clearing.
    EXPECT_EQ(1, State(table).m_nResultSeconds);
    table->OnTimer(32, 0);
    EXPECT_FALSE(State(table).m_pEndPanel->IsVisible());
    EXPECT_FALSE(State(table).m_bResultTimer);
    EXPECT_EQ(0, State(table).m_pPlayedArea[SEAT_LEFT]->GetChildCount());
    // skip: the sound only.
    wire.chat.clear();
    // The rest of the message is the same as above, so byte 0 alone suppresses the chat lines and
    // the panel.
    over.U8(0, 1);
    Send(GAME_OVER, over);
    EXPECT_EQ("sound.snd_over", TakeSounds());
    EXPECT_TRUE(wire.chat.empty());
    EXPECT_FALSE(State(table).m_pEndPanel->IsVisible());
}

TEST_F(GameFlowTest, OwnTurnFlashesTheWindowOnlyWhenItIsNotInFront) {
    Seat(0);
    Phase(2);
    // The flash needs three things at once: the own turn, the option switched on, and a window
    // that is without the focus or minimized. The steps below take away one after another and
    // check that the count stands still.
    pw::SetFocus(nullptr);
    Turn(0);
    EXPECT_EQ(1, pw::headless::GetNativeState(hwnd).flashes);
    Turn(1);  // not the own turn
    EXPECT_EQ(1, pw::headless::GetNativeState(hwnd).flashes);
    pw::SetFocus(hwnd);
    Turn(0);
    EXPECT_EQ(1, pw::headless::GetNativeState(hwnd).flashes);
    // The window had the focus on the turn before and did not flash. Minimized it counts as not in
    // front, so the count goes to 2.
    pw::ShowWindow(hwnd, pw::SW_MINIMIZE);
    Turn(0);
    EXPECT_EQ(2, pw::headless::GetNativeState(hwnd).flashes);
    State(table).m_options.m_nFlash = 0;
    pw::SetFocus(nullptr);
    Turn(0);
    EXPECT_EQ(2, pw::headless::GetNativeState(hwnd).flashes);
}

TEST_F(GameFlowTest, QuickSelectPairsRaisesThePairsAndLowersOnTheSecondPress) {
    Seat(0);
    Phase(2);
    // Two 5s, three identical 9s (a Dravik triple), a single king.
    Hand({Id(5, 1), Id(5, 2), Id(9, 1), Id(9, 1), Id(9, 1), Id(13, 3)});
    // Only the 5s, ids 4 and 17, rise. The three 9s of one suit are a group of their own and are
    // not taken as a pair with a card left over.
    table->SelectPairs();
    EXPECT_EQ("4 17", Raised());
    table->SelectPairs();
    EXPECT_EQ("", Raised());
    // Lowered by hand after a press: the next press raises the pairs again.
    table->SelectPairs();
    // The cards are lowered behind the button's back. The next press must go by what is raised
    // now, not by a remembered toggle, or it would lower nothing and seem dead.
    State(table).m_pHandArea[SEAT_OWN]->LowerAll(1);
    table->SelectPairs();
    EXPECT_FALSE(Raised().empty());
    table->SelectDraviks();
    // Selecting the triple also lowers the pair raised by the press before, so the selections
    // replace each other.
    EXPECT_EQ("8 8 8", Raised());
}

// Mode 1 groups equal cards and mode 0 sorts by value alone, both from high to low. The queen, id
// 12 + 52 - 14 = 50, moves from behind the groups in mode 1 to the very front in mode 0.
TEST_F(GameFlowTest, GroupedSortPutsDraviksFirstAndSinglesLast) {
    Seat(0);
    Phase(1);
    Hand({Id(3, 1), Id(9, 1), Id(5, 2), Id(9, 1), Id(5, 1), Id(9, 1), Id(12, 4)});
    CardList raise;
    raise.Add(Card(Id(12, 4)));
    State(table).m_pHandArea[SEAT_OWN]->RaiseCards(&raise);
    table->ArrangeHand(SEAT_OWN, 1);
    // Dravik 9s, then the pair of 5s, then the singles queen and 3.
    EXPECT_EQ("8 8 8 17 4 50 2", Cards(State(table).m_pHandArea[SEAT_OWN]));
    // Sorting must carry the raised state along with the card, not leave it at the old position.
    EXPECT_EQ("50", Raised());
    table->ArrangeHand(SEAT_OWN, 0);
    EXPECT_EQ("50 8 8 8 17 4 2", Cards(State(table).m_pHandArea[SEAT_OWN]));
    // The sort button toggles only while a game runs.
    Phase(3);
    table->ToggleSortMode();
    // In phase 3 the toggle is ignored, so the mode is still 0 and the one press in phase 2 takes
    // it to 1.
    EXPECT_EQ(0, State(table).m_nSortMode);
    Phase(2);
    table->ToggleSortMode();
    EXPECT_EQ(1, State(table).m_nSortMode);
}

// Switching on and off is not symmetrical: switching on waits for the server before the flag is
// set, while the manual button clears the flag as soon as it is clicked.
TEST_F(GameFlowTest, TrusteeButtonsAndTheirMessages) {
    Seat(3);
    Phase(2);
    table->SetTrustee(1);
    ASSERT_EQ(1u, wire.sent.size());
    // The seat as two bytes, the switch in byte 2 and a zero int: 7 bytes. The count in the last
    // field is filled in by the server's answer only.
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 1, 0, 0, 0, 0}), wire.sent[0].bytes);
    EXPECT_TRUE(State(table).m_pManualButton->IsVisible());
    // Until the server answers the flag stays clear; its answer sets it.
    EXPECT_FALSE(State(table).m_bTrustee);
    Send(GAME_TRUSTEE, Payload(7).U16(0, 3).U8(2, 1).I32(3, 2));
    EXPECT_TRUE(State(table).m_bTrustee);
    EXPECT_EQ(2, State(table).m_nTrusteeCount);
    wire.sent.clear();
    table->OnNotify(State(table).m_pManualButton, UIN_BUTTON_CLICK, 0, 0);
    ASSERT_EQ(1u, wire.sent.size());
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0}), wire.sent[0].bytes);
    EXPECT_FALSE(State(table).m_bTrustee);
    EXPECT_TRUE(State(table).m_pTrusteePanel->IsVisible());
    EXPECT_FALSE(State(table).m_pManualButton->IsVisible());
    // The panel shows 3 less the count from the server, here 3 - 2 = 1.
    EXPECT_STREQ("1", State(table).m_pTrusteePanel->GetMultipleText()->GetText());
    // Another seat's trustee message is not ours.
    Send(GAME_TRUSTEE, Payload(7).U16(0, 1).U8(2, 1).I32(3, 0));
    EXPECT_FALSE(State(table).m_bTrustee);
}

TEST_F(GameFlowTest, SeeCardsRequestAndAnswer) {
    Seat(2, UserInfo::kStatusLookerOn);
    State(table).m_pSeeCardsButton->Show(1);
    table->OnNotify(State(table).m_pSeeCardsButton, UIN_BUTTON_CLICK, 0, 0);
    ASSERT_EQ(1u, wire.sent.size());
    EXPECT_EQ(GAME_SEE_CARDS_REQUEST, wire.sent[0].id);
    std::vector<uint8_t> request(44, 0);
    // The request names the watched seat, 2, in its first int; the remaining fields stay zero.
    request[0] = 2;
    EXPECT_EQ(request, wire.sent[0].bytes);
    EXPECT_FALSE(State(table).m_pSeeCardsButton->IsVisible());

    wire.sent.clear();
    RequestDialog* dialog = OpenRequestDialog(table, "watcher", 11, 12);
    ASSERT_NE(nullptr, dialog);
    ASSERT_EQ(1, table->AppendChild(dialog, 0, 0));
    // Counted after the dialog has been opened, so the answer has to take exactly one off.
    const int open = GetOpenRequestCount();
    table->OnNotify(dialog, GAMEN_REQUEST_ANSWER, 2, 0);
    ASSERT_EQ(1u, wire.sent.size());
    std::vector<uint8_t> answer(41, 0);
    // The answer begins with the name given to the dialog. A refusal leaves every byte after it
    // zero.
    std::memcpy(answer.data(), "watcher", 7);
    EXPECT_EQ(answer, wire.sent[0].bytes);  // wParam 2 is a refusal
    EXPECT_EQ(open - 1, GetOpenRequestCount());
}

// The owner of a floating text is told when the move ends, and the table then takes the text out
// of the tree and hands it back to the pool. It must not delete the text.
TEST_F(GameFlowTest, FloatTextsGoBackToTheirPoolAtTheEndOfTheirMove) {
    Seat(0);
    uiFloatText* text = GetFloatText();
    ASSERT_NE(nullptr, text);
    text->SetOwner(table);
    ASSERT_EQ(1, table->AppendChild(text, 10, 10));
    // Read while the text is out of the pool, so its return makes the size one larger.
    const int pooled = GetFloatTextPoolSize();
    text->FloatTo(10, 20, 1);
    // Stops as soon as the text has left the tree; the limit of five frames keeps a text that
    // never arrives from looping forever.
    for (int i = 0; i < 5 && text->GetParent(); ++i) Frame();
    EXPECT_EQ(nullptr, text->GetParent());
    EXPECT_EQ(pooled + 1, GetFloatTextPoolSize());
    // A bomb animation's end hides it and nothing else.
    State(table).m_pBombAni[SEAT_TOP]->Show(1);
    State(table).m_pEndPanel->Show(0);
    table->OnNotify(State(table).m_pBombAni[SEAT_TOP], UIN_CONTENT_END, 0, 0);
    EXPECT_FALSE(State(table).m_pBombAni[SEAT_TOP]->IsVisible());
    EXPECT_FALSE(State(table).m_pPrizeEggPlayAni->IsVisible());
}

// Each phase sets the visibility of the whole set of playing widgets: sorting from the deal on,
// quick selection and the trustee panel from phase 2, and none of them in phase 3.
TEST_F(GameFlowTest, PhasesShowTheirButtons) {
    Seat(0);
    Phase(1);
    EXPECT_TRUE(State(table).m_pSortButton->IsVisible());
    EXPECT_FALSE(State(table).m_pQuickSelect[0]->IsVisible());
    Phase(2);
    EXPECT_TRUE(State(table).m_pTrusteePanel->IsVisible());
    EXPECT_TRUE(State(table).m_pQuickSelect[4]->IsVisible());
    Send(GAME_ROUND_SCORE, Payload(4).I32(0, 35));
    EXPECT_TRUE(State(table).m_pRoundScoreDigits->IsVisible());
    Turn(0);
    Phase(3);
    EXPECT_EQ(SEAT_NOBODY, State(table).m_nTurnSeat);
    // The widgets have different classes, so they are cast to their common base to fit one list.
    for (GUI* w :
         {static_cast<GUI*>(State(table).m_pSortButton), static_cast<GUI*>(State(table).m_pTrusteePanel),
          static_cast<GUI*>(State(table).m_pClock), static_cast<GUI*>(State(table).m_pPlayButton),
          static_cast<GUI*>(State(table).m_pQuickSelect[0]),
          static_cast<GUI*>(State(table).m_pRoundScoreDigits)})
        EXPECT_FALSE(w->IsVisible()) << w->GetName();
    // Scores outside the playing phase are not shown.
    Send(GAME_ROUND_SCORE, Payload(4).I32(0, 35));
    EXPECT_FALSE(State(table).m_pRoundScoreDigits->IsVisible());
}

TEST_F(GameFlowTest, SeatValuesOutsideTheTableAreNobody) {
    Seat(0);
    Phase(2);
    // The seat in byte 9 comes from the server unchecked; 9 must become SEAT_NOBODY before
    // anything uses it as an index.
    Send(GAME_ROUND_INFO, Payload(10).I32(1, 5).U8(9, 9));
    EXPECT_EQ(SEAT_NOBODY, State(table).m_nTurnSeat);
    Turn(200);
    EXPECT_EQ(SEAT_NOBODY, State(table).m_nTurnSeat);
    EXPECT_FALSE(State(table).m_pPlayButton->IsVisible());
    // The finishers are seats 7, 1 and 4, and the count of 3 stops before the fourth entry, seat
    // 2. Seats 7 and 4 do not exist, so the seat to the right, server seat 1, is the only one with
    // a sign.
    Send(GAME_FINISH_ORDER, Payload(8).U8(0, 7).U8(1, 1).U8(2, 4).U8(3, 2).I32(4, 3));
    for (int s = 0; s < 4; ++s) EXPECT_EQ(s == SEAT_RIGHT, State(table).m_pRankSign[s]->IsVisible()) << s;
    EXPECT_EQ(1, Send(GAME_SEAT_CARDS, Payload(16).I32(0, -1).I32(4, 3).I32(12, 1)));
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(State(table).m_pShownArea[s]->IsVisible());
    PlayToBeat(9, {3});
    EXPECT_EQ(SEAT_NOBODY, State(table).m_nLastPlaySeat);
}

// What every local seat shows: plate, signs, scores and card areas.
std::string SeatWidgets(GameArea* t) {
    // Writes the state of all four seats as text, one line each. Two equal strings mean nothing
    // changed, and a failed comparison shows which seat and widget did. The queue of undealt cards
    // is included, as a card filed under a wrong seat would not show on the table yet.
    auto cards = [](CardArea* area) {
        CardList list;
        area->GetCards(&list);
        return std::to_string(list.Count());
    };
    std::string out;
    for (int s = 0; s < 4; ++s)
        out += std::to_string(s) + ": info " + std::to_string(State(t).m_pSeatInfo[s]->IsVisible()) +
               " left " + std::to_string(State(t).m_pSeatInfo[s]->GetCardsLeft()) + " start " +
               std::to_string(State(t).m_pStartSign[s]->IsVisible()) + " pass " +
               std::to_string(State(t).m_pPassSign[s]->IsVisible()) + " rank " +
               std::to_string(State(t).m_pRankSign[s]->IsVisible()) + " score " +
               std::to_string(State(t).m_pCapturedScore[s]->IsVisible()) + " hand " +
               cards(State(t).m_pHandArea[s]) + " played " +
               std::to_string(State(t).m_pPlayedArea[s]->IsVisible()) + "/" + cards(State(t).m_pPlayedArea[s]) +
               " shown " + std::to_string(State(t).m_pShownArea[s]->IsVisible()) + "/" +
               cards(State(t).m_pShownArea[s]) + " pending " +
               std::to_string(State(t).m_pendingDeal[s].size()) + "\n";
    return out;
}

TEST_F(GameFlowTest, AnOwnSeatOutsideTheTableShowsNothingAtAnySeat) {
    // The own record says seat 6, 7, -1...: every seat-indexed message for
    // any server seat, and the users of the other seats, leave every seat
    // as it was (before, seats mapped to -1 or -2 and the handlers indexed
    // their seat arrays there).
    Seat(0);
    Phase(2);
    table->OnTimer(kTurnTimer, 0);
    // Taken once, after the phase change and the timer call, and compared after every wrong seat,
    // so a change that builds up slowly is caught as well.
    const std::string untouched = SeatWidgets(table);
    UserInfo* self = wire.users[0].get();
    // Values just past the table, just below it, one that fills a byte, and both ends of the
    // 16-bit range.
    for (int16_t own : {4, 5, 6, 7, -1, -2, 255, 32767, -32768}) {
        SCOPED_TRACE(own);
        // The seat is a 16-bit field at offset 165 of the user record. The offset is odd, so it is
        // copied bytewise instead of being written through a pointer; the check that follows
        // confirms that the table reads the same field.
        std::memcpy(self->m_record + 165, &own, 2);
        ASSERT_EQ(own, table->OwnSeat());
        for (int seat : {0, 1, 2, 3, 4, 255}) {
            SCOPED_TRACE(seat);
            const auto u8 = static_cast<uint8_t>(seat);
            // All four deal modes are tried, those that queue cards and those that replace the
            // hand, for existing seats and for 4 and 255.
            for (int mode = 0; mode < 4; ++mode)
                EXPECT_EQ(1, Send(GAME_DEAL, Payload(170)
                                                 .U8(0, static_cast<uint8_t>(mode))
                                                 .U8(1, u8)
                                                 .I32(2, 2)
                                                 .Ids(6, {Id(5, 1), Id(6, 2)})));
            EXPECT_EQ(1, Send(GAME_SEAT_CARDS, Payload(16).I32(0, seat).I32(4, 3).I32(12, 1)));
            Played(seat, {Id(9, 1)});
            Played(seat, {});
            PlayToBeat(seat, {Id(9, 1)});
            EXPECT_EQ(SEAT_NOBODY, State(table).m_nLastPlaySeat);
            Turn(seat);
            EXPECT_EQ(SEAT_NOBODY, State(table).m_nTurnSeat);
            EXPECT_EQ(SEAT_NOBODY, State(table).m_pClock->GetSeat());
            EXPECT_EQ(1, Send(GAME_SEAT_CLOCK, Payload(3).U16(0, u8).U8(2, 9)));
            EXPECT_EQ(SEAT_NOBODY, State(table).m_pClock->GetSeat());
            EXPECT_EQ(1, Send(GAME_ROUND_INFO, Payload(10).I32(1, 5).U8(9, u8)));
            EXPECT_EQ(SEAT_NOBODY, State(table).m_nTurnSeat);
            EXPECT_EQ(1, Send(GAME_START_TIMEOUT,
                              Payload(13).U8(0, 1).I32(1, seat).I32(5, 15).I32(9, 1)));
            EXPECT_EQ(SEAT_NOBODY, State(table).m_pClock->GetSeat());
        }
        EXPECT_EQ(1, Send(GAME_CARDS_LEFT, Payload(16).I32(0, 5).I32(4, 6).I32(8, 7).I32(12, 8)));
        EXPECT_EQ(
            1, Send(GAME_CAPTURED_SCORE, Payload(16).I32(0, 10).I32(4, 20).I32(8, 30).I32(12, 40)));
        EXPECT_EQ(
            1, Send(GAME_FINISH_ORDER, Payload(8).U8(0, 0).U8(1, 1).U8(2, 2).U8(3, 3).I32(4, 4)));
        Payload shown(676);
        // Four blocks of 41 ids, 164 bytes each, end at 656. The four counts follow up to 672,
        // then one byte per seat: 676 in all.
        for (int s = 0; s < 4; ++s)
            shown.I32(164 * s, Id(4 + s, 1)).I32(656 + 4 * s, 1).U8(672 + s, 1);
        EXPECT_EQ(1, Send(GAME_SHOW_PLAYED_CARDS, shown));
        for (int numId = 100; numId < 104; ++numId) {
            table->OnUserUpdate(numId, 7, 0);
            table->OnUserReady(numId, 7, 0);
            table->OnUserLeave(numId, 7, "");
        }
        // Gives a wrongly queued card the chance to reach a hand before the comparison.
        for (int i = 0; i < 12; ++i) table->StepDealing();
        EXPECT_EQ(untouched, SeatWidgets(table));
    }
}

TEST_F(GameFlowTest, AnotherUserSeatedOutsideTheTableShowsNowhere) {
    Seat(0);
    const std::string untouched = SeatWidgets(table);
    // This fifth user is added at seat 0 and then moved by writing its record, while the four
    // regular users stay where they are.
    UserInfo* other = wire.AddUser(300, 7, 0);
    for (int16_t seat : {4, 5, 7, -1, -2, 255, 32767, -32768}) {
        SCOPED_TRACE(seat);
        std::memcpy(other->m_record + 165, &seat, 2);
        table->OnUserUpdate(300, 7, 0);
        table->OnUserReady(300, 7, 0);
        table->OnUserLeave(300, 7, "逃跑");
        EXPECT_EQ(untouched, SeatWidgets(table));
        // The lookup finds nobody even though this user's record holds exactly the seat asked for,
        // so the range is checked before the users are searched.
        EXPECT_EQ(nullptr, table->UserAtServerSeat(seat));
    }
}

// The same rules as in the tests with injected notifications, but from mouse messages at real
// positions, so hit testing and the path from sprite to hand to table are covered too.
TEST_F(GameFlowTest, PressesThroughTheWindowPlayAndPass) {
    Seat(0, 3, 400, 300);
    Phase(2);
    Hand({Id(5, 1), Id(8, 2), Id(11, 3)});
    PlayToBeat(3, {Id(3, 1)});
    Turn(0);
    // A frame runs before any position is read.
    Frame();
    CardArea* own = State(table).m_pHandArea[SEAT_OWN];
    // A point 3 pixels inside the widget's top left corner, in window coordinates.
    auto at = [](GUI* w) { return std::pair<int, int>{w->GetAbsX() + 3, w->GetAbsY() + 3}; };
    // A right press on a card with nothing raised passes.
    auto [cx, cy] = at(own->GetSprite(0));
    Mouse(pw::WM_MOUSEMOVE, cx, cy);
    Mouse(pw::WM_RBUTTONDOWN, cx, cy, pw::MK_RBUTTON);
    Mouse(pw::WM_RBUTTONUP, cx, cy);
    ASSERT_EQ(1u, wire.sent.size());
    EXPECT_EQ(Pass(0), wire.sent[0].bytes);
    EXPECT_FALSE(State(table).m_pPassButton->IsVisible());

    // The next turn: a click raises the 8, the play button plays it.
    wire.sent.clear();
    // The pass ended the previous turn and hid its buttons, so a new turn is needed to play.
    Turn(0);
    Frame();
    // Sprites are in hand order, 5, 8, 11, so index 1 is the 8.
    auto [ex, ey] = at(own->GetSprite(1));
    Click(ex, ey);
    EXPECT_EQ(std::to_string(Id(8, 2)), Raised());
    EXPECT_TRUE(State(table).m_pPlayButton->IsEnabled());
    Frame();
    auto [px, py] = at(State(table).m_pPlayButton);
    Click(px, py);
    ASSERT_EQ(1u, wire.sent.size());
    EXPECT_EQ(1, wire.sent[0].bytes[1]);
    EXPECT_EQ(Id(8, 2), wire.sent[0].bytes[5]);
}

// Every number a game message carries that the table adds to, subtracts from
// or moves by, set to the extremes: the sums are made wide or clamped first
// (the sanitizer build stops at any signed overflow), and what shows stays
// sound.
TEST_F(GameFlowTest, ExtremeNumbersInEveryMessageThatDoesArithmetic) {
    // The fixed bytes are written first and the extreme ints after them, so a case can keep its
    // seat or mode valid and reach the code behind the seat check.
    struct Case {
        uint16_t id;
        int size;
        std::vector<std::pair<size_t, uint8_t>> bytes;  // fixed fields
        std::vector<size_t> ints;                       // i32 fields set to the extreme
    };
    // The order matters, as all cases run on one table. The phase is set to 2 before the messages
    // that need a running game, and automatic play is switched on and then off, leaving the
    // extreme count for the check at the end. Cases that appear twice differ in whether the seat
    // or mode is extreme or valid.
    const std::vector<Case> cases = {
        {GAME_START, 9, {}, {1, 5}},
        {GAME_ROUND_INFO, 10, {{9, 0}}, {1, 5}},
        {GAME_PHASE, 1, {{0, 2}}, {}},
        {GAME_TRUSTEE_TIME, 12, {}, {0, 4, 8}},
        {GAME_TRUSTEE, 7, {{2, 1}}, {3}},
        {GAME_TRUSTEE, 7, {{2, 0}}, {3}},
        {GAME_PHASE, 1, {{0, 2}}, {}},
        {GAME_START_TIMEOUT, 13, {{0, 1}}, {1, 5, 9}},
        {GAME_START_TIMEOUT, 13, {{0, 1}}, {5, 9}},
        {GAME_READY_QUERY, 4, {}, {0}},
        {GAME_RESULT_COUNTDOWN, 8, {{0, 1}}, {4}},
        {GAME_RESULT_COUNTDOWN, 8, {}, {0, 4}},
        {GAME_SERIES_PROGRESS, 8, {}, {0, 4}},
        {GAME_AD_URL, 260, {}, {0}},
        {GAME_DEAL, 170, {{0, 0}}, {2, 6}},
        {GAME_DEAL, 170, {{0, 1}}, {2, 6}},
        {GAME_DEAL, 170, {{0, 2}}, {2, 6}},
        {GAME_DEAL, 170, {{0, 3}, {1, 1}}, {2, 6}},
        {GAME_SEAT_CARDS, 16, {}, {0, 4, 8, 12}},
        {GAME_SEAT_CARDS, 16, {}, {4, 8, 12}},
        {GAME_CARDS_LEFT, 16, {}, {0, 4, 8, 12}},
        {GAME_PLAY_TO_BEAT, 169, {{0, 1}}, {1, 165}},
        {GAME_TURN, 13, {{0, 0}}, {1, 5, 9}},
        {GAME_SEAT_CLOCK, 3, {{2, 255}}, {}},
        {GAME_PLAY_CARDS, 169, {{0, 0}}, {1, 5}},
        {GAME_PLAY_CARDS, 169, {{0, 2}}, {1, 5}},
        {GAME_CAPTURED_SCORE, 16, {}, {0, 4, 8, 12}},
        {GAME_ROUND_SCORE, 4, {}, {0}},
        {GAME_FINISH_ORDER, 8, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {4}},
        {GAME_SHOW_PLAYED_CARDS, 676, {{672, 1}, {673, 1}}, {0, 164, 656, 660}},
        {GAME_FLOAT_TEXT, 281, {{0, 0}, {25, 'a'}}, {1, 5, 9, 13, 17}},
        {GAME_FLOAT_TEXT, 281, {{0, 1}, {25, 'b'}}, {1, 5, 9, 13, 17}},
        {GAME_FLOAT_TEXT, 281, {{0, 1}, {25, 'c'}}, {9, 13, 17}},
        {GAME_FLOAT_TEXT, 281, {{0, 0}, {25, 'd'}}, {1, 5}},
        {GAME_SEE_CARDS_REQUEST, 44, {{4, 'x'}}, {0, 36, 40}},
        {GAME_QUICK_TALK, 4, {}, {0}},
        {GAME_SPEAK, 8, {{0, 1}}, {4}},
        {GAME_OVER, 85, {{4, 1}}, {5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57}},
    };
    for (const int32_t extreme : {INT32_MIN, INT32_MAX, -1}) {
        SCOPED_TRACE(extreme);
        Seat(0);
        wire.gameMode = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            Payload p(static_cast<size_t>(c.size));
            for (const auto& [offset, value] : c.bytes) p.U8(offset, value);
            for (size_t offset : c.ints) p.I32(offset, extreme);
            // Extreme numbers are no reason to refuse a message of the right size: each is
            // handled, and the frame after it runs the layout and drawing on the result.
            EXPECT_EQ(1, Send(c.id, p));
            Frame();
        }
        // The close confirmation counts the games left.
        ControlEvent close;
        close.code = UIN_BUTTON_CLICK;
        close.keyword = "KW_TITLE_BAR_BTN_CLOSE";
        table->OnControlEvent(close);
        // Lets the moves and animations started by the messages go on for a while, since their
        // sums are made frame by frame.
        for (int i = 0; i < 40; ++i) Frame();

        // The automatic-play multiple is 3 less the server's count, whole.
        const int64_t multiple = 3 - int64_t(extreme);
        // For INT32_MIN the multiple is 3 + 2147483648 = 2147483651, which is held at 2147483647.
        // For INT32_MAX it is -2147483644, which fits, and for -1 it is 4.
        EXPECT_STREQ(std::to_string(std::clamp<int64_t>(multiple, INT32_MIN, INT32_MAX)).c_str(),
                     State(table).m_pTrusteePanel->GetMultipleText()->GetText());
        // Whatever the server's positions and travels, every widget of the
        // table, the floating texts too, is placed within the tree's bounds.
        for (int i = 0; i < table->GetChildCount(); ++i) {
            GUI* child = table->GetChildAt(i);
            // Widened before the absolute value is taken, because the absolute value of INT32_MIN
            // does not fit an int. The bound is 16777216 in either direction.
            EXPECT_LE(std::abs(int64_t(child->GetX())), 1 << 24) << child->GetName();
            EXPECT_LE(std::abs(int64_t(child->GetY())), 1 << 24) << child->GetName();
        }
        // The same steps as in TearDown, since Seat builds everything again for the next extreme.
        // The users are emptied as well, or the next round would add four more beside the old
        // ones.
        delete table;
        table = nullptr;
        wire.game = nullptr;
        wire.users.clear();
        wire.Detach(0);
    }
}


}  // namespace
