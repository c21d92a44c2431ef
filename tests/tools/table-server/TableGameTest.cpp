// Whole games at the table server against three robots, played by a client
// written here over loopback: it keeps its hand from the deal, acknowledges
// every dealt card, and on its turn plays its first hint or passes. The wire
// order the game table relies on is checked all along.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "framework/shell/FrameworkMessages.h"
#include "game/wire/GameMessages.h"
#include "rules/CardRules.h"
#include "tests/tools/table-server/RawTable.h"
#include "tests/tools/table-server/ServerProcess.h"

namespace {

// The client's side of the wire is the game's own records.
CardList FromIds(const CardIdList& list) {
    CardList cards;
    for (int i = 0; i < list.count; ++i) cards.Add(Card(list.ids[i]));
    return cards;
}

template <class Msg>
Msg Read(const Bytes& payload) {
    Msg m;
    m.Read(payload.data());
    return m;
}

template <size_t N>
Bytes AsBytes(const std::array<uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

Bytes PlayPayload(int seat, const std::vector<int>& ids) {
    return AsBytes(EncodePlayCards(seat, ids.data(), static_cast<int>(ids.size())));
}

std::vector<int> IdsOf(const CardList& cards) {
    std::vector<int> ids;
    for (const Card& c : cards) ids.push_back(c.id);
    return ids;
}

// The test's own table for seat 0: what it knows and how it plays.
struct TestTable {
    enum Strategy { FirstHint, AlwaysPass, Silent };
    // Answers a turn; empty: let the strategy decide. Called with the play to
    // beat and whether the lead is free.
    std::function<bool(TestTable&, bool freeLead)> onTurn;

    RawPeer& peer;
    Strategy strategy;
    CardList hand;
    CardList last;
    int lastSeat = 4;
    uint16_t previous = 0;  // the inner id before the current one
    int dealt = 0, acks = 0;
    std::vector<int> sent;  // the own play waiting for its echo
    bool awaitingEcho = false;
    int turns = 0, plays = 0, passes = 0;
    int turnsWithoutPlayToBeat = 0, wrongEchoes = 0;
    int badSizes = 0;  // game messages not of their id's size
    bool trustee = false;
    Bytes gameOver;
    std::vector<uint16_t> afterOver;
    // Every GAME_TURN: seat, buttons shown and clock seconds.
    struct Turn {
        int seat;
        uint32_t buttons, seconds;
    };
    std::vector<Turn> allTurns;
    // The user records that came after the result, by server seat.
    std::map<int, Bytes> records;

    TestTable(RawPeer& p, Strategy s) : peer(p), strategy(s) {}

    void Send(const std::vector<int>& ids) {
        sent = ids;
        awaitingEcho = true;
        peer.Send(InnerFrame(1056, PlayPayload(0, ids)));
        (ids.empty() ? passes : plays)++;
    }

    void Decide(bool freeLead) {
        if (onTurn && onTurn(*this, freeLead)) return;
        if (strategy == Silent) return;
        std::vector<CardList> hints;
        FindHints(freeLead, last, hand, &hints);
        if (strategy == AlwaysPass && !freeLead) return Send({});
        Send(hints.empty() ? std::vector<int>{} : IdsOf(hints[0]));
    }

    // Plays until the game is over and the next one is offered; false when
    // the server stopped talking.
    bool PlayGame(ServerProcess& server) {
        for (;;) {
            const Inner m = ReadInner(peer);
            server.Poll();
            if (!m.id) return false;
            const uint16_t before = previous;
            previous = m.id;
            if (!gameOver.empty()) {
                afterOver.push_back(m.id);
                if (m.id == FW_USER_DATA && m.data.size() == 258)
                    records[m.data[165] | m.data[166] << 8] = m.data;
                if (m.id == 1033) return true;
                continue;
            }
            // Every game message at the size its id must have.
            if (m.id > 1024 &&
                !IsReceivableGameMessage(m.id, m.data.data(), static_cast<int>(m.data.size()))) {
                ++badSizes;
                continue;
            }
            switch (m.id) {
                case GAME_DEAL: {  // one animated card at a time
                    const DealMsg deal = Read<DealMsg>(m.data);
                    if (deal.mode == 0 && deal.seat == 0) {
                        for (const Card& c : FromIds(deal.cards)) hand.Add(c), ++dealt;
                        peer.Send(InnerFrame(GAME_SEAT_ACK, AsBytes(EncodeSeatAck(0))));
                        ++acks;
                    }
                    break;
                }
                case GAME_PLAY_TO_BEAT: {
                    const PlayToBeatMsg beat = Read<PlayToBeatMsg>(m.data);
                    lastSeat = beat.seat;
                    last = FromIds(beat.cards);
                    break;
                }
                case GAME_TURN: {
                    if (before != GAME_PLAY_TO_BEAT) ++turnsWithoutPlayToBeat;
                    const TurnMsg turn = Read<TurnMsg>(m.data);
                    allTurns.push_back({turn.seat, static_cast<uint32_t>(turn.showBits),
                                        static_cast<uint32_t>(turn.seconds)});
                    if (turn.seat == 0 && !trustee) {
                        ++turns;
                        Decide(lastSeat == 0);
                    }
                    break;
                }
                case GAME_PLAY_CARDS: {
                    const PlayCardsMsg play = Read<PlayCardsMsg>(m.data);
                    if (play.seat == 0) {
                        const CardList played = FromIds(play.cards);
                        if (awaitingEcho && IdsOf(played) != sent) ++wrongEchoes;
                        awaitingEcho = false;
                        RemoveCards(&hand, &played);
                    }
                    break;
                }
                case GAME_TRUSTEE: {  // for the own seat
                    const TrusteeMsg t = Read<TrusteeMsg>(m.data);
                    if (t.seat == 0) trustee = t.on != 0;
                    break;
                }
                case GAME_OVER:
                    gameOver = m.data;
                    break;
                default:
                    break;
            }
        }
    }
};

class TableGameTest : public TableServerFixture {
protected:
    // Robots without delay and a fixed deal.
    std::unique_ptr<ServerProcess> Start(std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--game", "--robot-delay-ms", "0", "--seed", "7"});
        return LaunchFourSeats(extra, "");
    }

    // Logs in, passes over the room and says ready.
    void SitDown(RawPeer& peer) {
        ASSERT_TRUE(RawLogIn(peer));
        for (Inner m; (m = ReadInner(peer)).id != 1033;) ASSERT_NE(0, m.id);
        peer.Send(InnerFrame(FW_USER_READY, Concat({U32Bytes(7), U32Bytes(1001), U32Bytes(0)})));
    }
};

// Places 1 to 4 of the seats in the GAME_OVER record.
std::vector<int> Places(const Bytes& over) {
    const GameOverMsg m = Read<GameOverMsg>(over);
    return std::vector<int>(std::begin(m.place), std::end(m.place));
}

TEST_F(TableGameTest, WholeGamesToTheEndAndTheNextOffered) {
    struct Case {
        const char* name;
        TestTable::Strategy strategy;
    } cases[] = {{"first hint", TestTable::FirstHint}, {"always pass", TestTable::AlwaysPass}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = Start({});
        RawPeer peer(port);
        SitDown(peer);
        TestTable table(peer, c.strategy);
        ASSERT_TRUE(table.PlayGame(*server));
        // Seat 0 deals first and gets 41 of the 162 cards, each acknowledged.
        EXPECT_EQ(41, table.dealt);
        EXPECT_EQ(41, table.acks);
        EXPECT_GT(table.turns, 0);
        EXPECT_EQ(0, table.turnsWithoutPlayToBeat);
        EXPECT_EQ(0, table.wrongEchoes);
        EXPECT_EQ(0, table.badSizes);
        EXPECT_FALSE(table.trustee);
        ASSERT_EQ(85u, table.gameOver.size());
        std::vector<int> places = Places(table.gameOver);
        std::vector<int> sorted = places;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), sorted);
        // Scores +2, +1, -1, -2 by place.
        const int64_t byPlace[] = {2, 1, -1, -2};
        const GameOverMsg over = Read<GameOverMsg>(table.gameOver);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(byPlace[places[i] - 1], over.score[i]);
        // The own hand, kept from the deal and the echoes, is empty exactly
        // when the seat went out.
        EXPECT_EQ(places[0] == 4, table.hand.Count() > 0);
        // Results, their countdown, the idle phase, then the next game offered.
        EXPECT_EQ((std::vector<uint16_t>{1037, 1048}),
                  std::vector<uint16_t>(table.afterOver.begin(), table.afterOver.begin() + 2));
        EXPECT_EQ(1033, table.afterOver.back());
        // Every seat's user record again, with the game's score, a win for
        // the first two places and a loss for the others.
        ASSERT_EQ(4u, table.records.size());
        for (int seat = 0; seat < 4; ++seat) {
            const Bytes& r = table.records[seat];
            const int64_t score =
                static_cast<int64_t>(U32At(r, 127)) | static_cast<int64_t>(U32At(r, 131)) << 32;
            EXPECT_EQ(byPlace[places[seat] - 1], score) << seat;
            EXPECT_EQ(places[seat] <= 2 ? 1u : 0u, U32At(r, 147)) << seat;
            EXPECT_EQ(places[seat] <= 2 ? 0u : 1u, U32At(r, 151)) << seat;
        }
        if (c.strategy == TestTable::AlwaysPass) {
            // Only free leads are played: every other turn passed.
            EXPECT_GT(table.passes, 0);
        }
        EXPECT_NE("", server->WaitLine("table game over"));
        for (const std::string& line : server->Lines())
            EXPECT_EQ(std::string::npos, line.find("refused")) << line;
    }
}

TEST_F(TableGameTest, ServerPlaysForAClientWhoseClockRunsOut) {
    auto server = Start({"--turn-seconds", "1"});
    RawPeer peer(port);
    SitDown(peer);
    TestTable table(peer, TestTable::Silent);
    ASSERT_TRUE(table.PlayGame(*server));
    EXPECT_TRUE(table.trustee);
    EXPECT_EQ(1, table.turns);  // only the first turn waits for the client
    EXPECT_EQ(0, table.plays + table.passes);
    EXPECT_NE("", server->WaitLine("table seat 0 ran out of time: trustee"));
    EXPECT_EQ(85u, table.gameOver.size());
}

TEST_F(TableGameTest, TrusteeLastsTheRestOfTheGameAndRobotsClocksRunLikeAPersons) {
    auto server = Start({"--turn-seconds", "2", "--trustee-seconds", "1"});
    RawPeer peer(port);
    SitDown(peer);
    TestTable first(peer, TestTable::Silent);
    ASSERT_TRUE(first.PlayGame(*server));
    ASSERT_TRUE(first.trustee);
    // The own first turn waits with its buttons; after it ran out the server
    // plays the seat with the trustee clock and no buttons. Robots get the
    // person's clock and no buttons.
    bool ownBefore = true;
    int robotTurns = 0;
    for (const TestTable::Turn& t : first.allTurns) {
        SCOPED_TRACE(::testing::Message() << "seat " << t.seat);
        if (t.seat == 0 && ownBefore) {
            EXPECT_NE(0u, t.buttons);
            EXPECT_EQ(2u, t.seconds);
            ownBefore = false;
        } else if (t.seat == 0) {
            EXPECT_EQ(0u, t.buttons);
            EXPECT_EQ(1u, t.seconds);
        } else {
            ++robotTurns;
            EXPECT_EQ(0u, t.buttons);
            EXPECT_EQ(2u, t.seconds);
        }
    }
    EXPECT_GT(robotTurns, 0);

    // The next game is the client's own again: every own turn waits for it.
    peer.Send(InnerFrame(FW_USER_READY, Concat({U32Bytes(7), U32Bytes(1001), U32Bytes(0)})));
    TestTable second(peer, TestTable::FirstHint);
    ASSERT_TRUE(second.PlayGame(*server));
    EXPECT_FALSE(second.trustee);
    EXPECT_GT(second.plays, 0);
    int ownTurns = 0;
    for (const TestTable::Turn& t : second.allTurns)
        if (t.seat == 0) {
            ++ownTurns;
            EXPECT_NE(0u, t.buttons);
            EXPECT_EQ(2u, t.seconds);
        }
    EXPECT_EQ(second.turns, ownTurns);
    int ranOut = 0;
    for (const std::string& line : server->Lines())
        ranOut += line.find("ran out of time") != std::string::npos;
    EXPECT_EQ(1, ranOut);
}

TEST_F(TableGameTest, BadPlaysAreRefusedAndTheTurnOfferedAgain) {
    auto server = Start({});
    RawPeer peer(port);
    SitDown(peer);
    TestTable table(peer, TestTable::FirstHint);
    int offered = 0;
    std::vector<std::string> refusals;
    table.onTurn = [&](TestTable& t, bool freeLead) {
        ++offered;
        if (offered > 5) return false;
        CardList sorted = t.hand;
        SortCards(&sorted);
        // An id the hand does not hold: each id is there at most three times.
        int missing = 1;
        for (int id = 1; id <= 54; ++id)
            if (std::count_if(t.hand.begin(), t.hand.end(),
                              [&](const Card& c) { return c.id == id; }) == 0) {
                missing = id;
                break;
            }
        Bytes shortPlay = PlayPayload(0, {sorted[0].id});
        shortPlay.pop_back();
        Bytes overCount = PlayPayload(0, {sorted[0].id});
        overCount[1] = 42;  // one more than the array holds
        const struct {
            const char* says;
            Bytes payload;
        } bad[] = {
            {"refused 1056: a pass on a free lead", PlayPayload(0, {})},
            {"not in the hand", PlayPayload(0, {missing})},
            {"do not beat", PlayPayload(0, {sorted[0].id, sorted[sorted.Count() - 1].id})},
            {"refused 1056: size 168", shortPlay},
            {"refused 1056: count out of range", overCount},
        };
        EXPECT_TRUE(freeLead);  // the first turns of the game are the own free lead
        peer.Send(InnerFrame(1056, bad[offered - 1].payload));
        refusals.push_back(bad[offered - 1].says);
        return true;
    };
    ASSERT_TRUE(table.PlayGame(*server));
    EXPECT_GT(offered, 5);
    for (const std::string& says : refusals) {
        SCOPED_TRACE(says);
        bool found = false;
        for (const std::string& line : server->Lines())
            found = found || (line.rfind("table seat 0 refused 1056", 0) == 0 &&
                              line.find(says) != std::string::npos);
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(0, table.wrongEchoes);
    EXPECT_EQ(85u, table.gameOver.size());
}

TEST_F(TableGameTest, QuickTalkIsRelayedAndTrusteeAskedFor) {
    auto server = Start({});
    RawPeer peer(port);
    ASSERT_TRUE(RawLogIn(peer));
    for (Inner m; (m = ReadInner(peer)).id != 1033;) ASSERT_NE(0, m.id);
    // Relayed under the sender's seat (u16, two bytes not read), whatever
    // seat the payload names; a wrong size is not relayed.
    peer.Send(InnerFrame(1064, Concat({U32Bytes(3), U32Bytes(12)})));
    Inner talk;
    while ((talk = ReadInner(peer)).id && talk.id != 1064) continue;
    EXPECT_EQ(ToHex(Hex("0000 0000 0c000000")), ToHex(talk.data));
    peer.Send(InnerFrame(1064, Hex("00")));
    EXPECT_NE("", server->WaitLine("table seat 0 refused 1064: size 1"));

    // Trustee asked for on the first turn: the server plays for the seat.
    peer.Send(InnerFrame(FW_USER_READY, Concat({U32Bytes(7), U32Bytes(1001), U32Bytes(0)})));
    TestTable table(peer, TestTable::FirstHint);
    table.onTurn = [&](TestTable& t, bool) {
        peer.Send(InnerFrame(1047, Hex("0000 01 00000000")));
        return true;
    };
    ASSERT_TRUE(table.PlayGame(*server));
    EXPECT_TRUE(table.trustee);
    EXPECT_EQ(1, table.turns);
    EXPECT_EQ(0, table.plays + table.passes);
    EXPECT_NE("", server->WaitLine("table seat 0 plays"));
    // The turn it asked on comes again without buttons, on the trustee clock.
    ASSERT_GE(table.allTurns.size(), 2u);
    EXPECT_EQ("0 6 20, 0 0 1", [&] {
        std::string text;
        for (size_t i = 0; i < 2; ++i) {
            const TestTable::Turn& t = table.allTurns[i];
            text += (i ? ", " : "") + std::to_string(t.seat) + " " + std::to_string(t.buttons) +
                    " " + std::to_string(t.seconds);
        }
        return text;
    }());
    EXPECT_EQ(85u, table.gameOver.size());
}

TEST_F(TableGameTest, AClientLeavingMidGameLeavesItsSeatToARobot) {
    auto server = Start({});
    {
        RawPeer first(port);
        SitDown(first);
        for (Inner m; (m = ReadInner(first)).id != 1053;) ASSERT_NE(0, m.id);
    }
    // Nobody is left: the game ends, and the next client is offered a new one.
    EXPECT_NE("", server->WaitLine("table game ended: nobody is left at the table"));
    RawPeer second(port);
    SitDown(second);
    TestTable table(second, TestTable::FirstHint);
    ASSERT_TRUE(table.PlayGame(*server));
    EXPECT_EQ(41, table.dealt);
    EXPECT_EQ(85u, table.gameOver.size());
}

}  // namespace
