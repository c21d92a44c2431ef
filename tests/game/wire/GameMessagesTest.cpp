// The game's message records: sizes of every id in both directions, every
// record written and read back, the fields read at their offsets (odd ones
// included), clamped counts, and the sent records byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/wire/GameMessages.h"
#include "tests/game/PayloadKit.h"

namespace {

using gametest::Payload;

// The encoders return arrays whose size is part of their type. As vectors they compare with the
// expected bytes in both length and content.
template <size_t N>
std::vector<uint8_t> Bytes(const std::array<uint8_t, N>& a) {
    return {a.begin(), a.end()};
}

TEST(GameMessageSizes, EveryReceivedIdHasItsSizeAndOthersAreNotTaken) {
    struct Case {
        uint16_t id;
        int size;
    };
    const Case cases[] = {
        {1025, 3},   {1026, 256}, {1027, 1},   {1028, 9},   {1029, 85},  {1032, 13},  {1033, 1},
        {1034, 13},  {1035, 4},   {1037, 8},   {1038, 189}, {1039, 281}, {1040, 8},   {1041, 1},
        {1042, 12},  {1043, 3},   {1044, 260}, {1045, 44},  {1046, 41},  {1047, 7},   {1048, 1},
        {1049, 10},  {1051, 1},   {1052, 1},   {1053, 170}, {1055, 16},  {1056, 169}, {1057, 169},
        {1058, 16},  {1059, 16},  {1060, 8},   {1061, 676}, {1062, 4},   {1063, 4},   {1064, 8},
        {1065, 512}, {1066, 256}, {1067, 148},
    };
    // Larger than the biggest record, 676 bytes, so the lengths tried below stay inside the
    // buffer.
    std::vector<uint8_t> buffer(1024, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.size, ReceivedGameMessageSize(c.id));
        // The ids without a record of their own (their bytes are not read).
        if (c.id == GAME_SHOW_ROOM_NAME || c.id == GAME_TABLE_DATA) {
            EXPECT_TRUE(IsReceivableGameMessage(c.id, buffer.data(), c.size));
            EXPECT_FALSE(IsReceivableGameMessage(c.id, buffer.data(), c.size - 1));
            EXPECT_FALSE(IsReceivableGameMessage(c.id, buffer.data(), c.size + 1));
        }
        // The right length alone is not enough: a null payload is refused for every id with a
        // fixed size.
        EXPECT_FALSE(IsReceivableGameMessage(c.id, nullptr, c.size));
    }
    // The no-op takes any size, even nothing at all.
    EXPECT_EQ(kAnySize, ReceivedGameMessageSize(GAME_NOOP));
    for (int length : {0, 1, 500}) EXPECT_TRUE(IsReceivableGameMessage(GAME_NOOP, nullptr, length));
    // Sent-only ids, gaps and ids outside the game's range.
    for (uint16_t id : {1024, 1030, 1031, 1036, 1050, 1054, 1069, 0, 65535}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(kNotReceived, ReceivedGameMessageSize(id));
        EXPECT_FALSE(IsReceivableGameMessage(id, buffer.data(), 1));
    }
}

TEST(GameMessageSizes, EverySentIdHasItsSizeAndOthersAreNotSent) {
    // Five of these ids also arrive from the server, with the same size in both directions; only
    // 1036 and 1054 are sent alone.
    const std::pair<uint16_t, int> sent[] = {{1036, 12}, {1045, 44},  {1046, 41}, {1047, 7},
                                             {1054, 1},  {1056, 169}, {1064, 8}};
    std::vector<uint8_t> buffer(256, 0);
    for (const auto& [id, size] : sent) {
        SCOPED_TRACE(id);
        EXPECT_EQ(size, SentGameMessageSize(id));
        EXPECT_FALSE(IsSentGameMessage(id, nullptr, size));
    }
    // 1057 has the same size as 1056, yet only 1056 may be sent: direction belongs to the id and
    // cannot be told from the length.
    for (uint16_t id : {1025, 1028, 1032, 1057, 1068, 1024, 0}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(kNotSent, SentGameMessageSize(id));
        EXPECT_FALSE(IsSentGameMessage(id, buffer.data(), 1));
    }
}

// Every id of the game, and only those, by its name both ways (the local
// table server's scripts name them).
TEST(GameMessageNames, EveryIdHasTheNameItIsFoundBy) {
    int named = 0;
    // The counter is 32 bits wide because a 16-bit one would wrap from 65535 to 0 and the loop
    // would not end.
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
        const char* name = GameMessageName(static_cast<uint16_t>(id));
        if (!name) continue;
        ++named;
        SCOPED_TRACE(name);
        uint16_t found = 0;
        EXPECT_TRUE(FindGameMessage(name, &found));
        EXPECT_EQ(id, found);
        EXPECT_TRUE(ReceivedGameMessageSize(found) != kNotReceived ||
                    SentGameMessageSize(found) != kNotSent);
    }
    // The sum is 38 ids with a fixed received size, the no-op, and the two that are only sent. A
    // new message has to raise this number.
    EXPECT_EQ(41, named);  // 1025 to 1068 but 1030, 1031 and 1050
    EXPECT_STREQ("GAME_DEAL", GameMessageName(GAME_DEAL));
    EXPECT_STREQ("GAME_SEAT_ACK", GameMessageName(1054));
    // The 7 shows that a failed search leaves the output alone. Names match whole and by case, so
    // neither a longer name nor a lower-case one is found.
    uint16_t id = 7;
    EXPECT_FALSE(FindGameMessage("GAME_DEALS", &id));
    EXPECT_FALSE(FindGameMessage("", &id));
    EXPECT_FALSE(FindGameMessage("game_deal", &id));
    EXPECT_EQ(7, id);
}

// One record written: its id, which way it goes, its payload, and whether
// reading the payload gave the record back.
struct WireCase {
    uint16_t id;
    bool sent;  // by the client
    std::vector<uint8_t> bytes;
    bool readBack;
};

// Reading into a fresh record means that a field skipped by Write or Read keeps its default and
// breaks the equality. This proves only that the two agree; where each field lies is settled by
// the tests that use fixed offsets and bytes.
template <class Msg>
WireCase Wire(uint16_t id, bool sent, const Msg& msg) {
    const auto bytes = msg.Write();
    Msg back;
    back.Read(bytes.data());
    return {id, sent, {bytes.begin(), bytes.end()}, back == msg};
}

// The caller must pass no more than kMaxCardIds ids, as nothing here checks the bound.
CardIdList Cards(std::initializer_list<int> ids) {
    CardIdList list;
    for (int id : ids) list.ids[list.count++] = id;
    return list;
}

// With 41 slots the ids run from 54 down to 14. Each slot holds a different id, so a shifted or
// missing one shows up in the comparison.
CardIdList FullHand() {
    CardIdList list;
    for (int i = 0; i < kMaxCardIds; ++i) list.ids[list.count++] = 54 - i;
    return list;
}

// Every record of both directions with every field set (values that need
// each byte of their field), written, read back equal; its id takes exactly
// that size and refuses a byte less or more.
TEST(GameMessageRecords, EveryRecordReadsBackWhatWasWrittenAtItsIdsSize) {
    // 70000 does not fit in 16 bits, the shifted scores do not fit in 32, and the negative numbers
    // need their sign kept. A field read too narrow therefore comes back different.
    GameOverMsg over{1,
                     1,
                     {1, 2, 3, 4},
                     {-100, 0, 70000, 5},
                     {-1, 2, -3, 4},
                     {int64_t{1} << 40, -(int64_t{1} << 50), 7, -7}};
    FloatTextMsg text{1, -300, 70000, -2, 3, 60, 0xFFAB1717u, std::string(256, 't')};
    // Cards and presence flags are set on different seats on purpose: seat 2 has a full hand
    // without the flag, seat 3 the flag without cards. Neither may be derived from the other.
    ShowPlayedCardsMsg played;
    played.cards[0] = Cards({1, 2, 3});
    played.cards[2] = FullHand();
    played.present[0] = 1;
    played.present[3] = 1;
    FinishOrderMsg order;
    // Places beyond the count hold 4, one past the last seat number, and must come back unchanged
    // too.
    order.seats[0] = 2, order.seats[1] = 0, order.seats[2] = 4, order.seats[3] = 4, order.count = 2;
    // Most texts fill their field to the last byte, leaving no room for a terminator; the second
    // reward text, at 255 of 256, leaves room for exactly one. The two empty-handed and
    // full-handed plays exercise both ends of the id list.
    const WireCase cases[] = {
        Wire(GAME_PEEK_BOTTOM, false, PeekBottomMsg{3, 1}),
        Wire(GAME_LEAVE_PENALTY, false, LeavePenaltyMsg{1}),
        Wire(GAME_START, false, GameStartMsg{1, -70000}),
        Wire(GAME_OVER, false, over),
        Wire(GAME_TURN, false, TurnMsg{2, 7, 0x10003, 20}),
        Wire(GAME_SHOW_START_BUTTON, false, ByteMsg{1}),
        Wire(GAME_START_TIMEOUT, false, StartTimeoutMsg{1, 4, 15, 3}),
        Wire(GAME_READY_QUERY, false, IntMsg{-2}),
        Wire(GAME_RESULT_COUNTDOWN, false, IntPairMsg{1, 0x10000}),
        Wire(GAME_FLOAT_TEXT, false, text),
        Wire(GAME_SERIES_PROGRESS, false, IntPairMsg{3, 8}),
        Wire(GAME_CHANGE_SEAT_BUTTON, false, ByteMsg{0xFF}),
        Wire(GAME_TRUSTEE_TIME, false, TrusteeTimeMsg{70000}),
        Wire(GAME_SEAT_CLOCK, false, SeatClockMsg{0x0103, 200}),
        Wire(GAME_AD_URL, false, AdUrlMsg{-1, "http://ad.example/" + std::string(238, 'u')}),
        Wire(GAME_SEE_CARDS_REQUEST, false, SeeCardsRequestMsg{std::string(32, 'n'), 70000, -1}),
        Wire(GAME_SEE_CARDS_ANSWER, false, SeeCardsAnswerMsg{std::string(40, 'a'), 1}),
        Wire(GAME_TRUSTEE, false, TrusteeMsg{0x0102, 1, 3}),
        Wire(GAME_PHASE, false, ByteMsg{2}),
        Wire(GAME_ROUND_INFO, false, RoundInfoMsg{1, 70000, 3}),
        Wire(GAME_TURN_CLEAR, false, ByteMsg{0}),
        Wire(GAME_CLEAR_SEATS, false, ByteMsg{0}),
        Wire(GAME_DEAL, false, DealMsg{3, 2, FullHand()}),
        Wire(GAME_SEAT_CARDS, false, SeatCardsMsg{70000, Cards({53, 54})}),
        Wire(GAME_PLAY_CARDS, false, PlayCardsMsg{3, FullHand()}),
        Wire(GAME_PLAY_TO_BEAT, false, PlayToBeatMsg{1, Cards({14, 27, 40})}),
        Wire(GAME_CARDS_LEFT, false, SeatIntsMsg{{41, 0, -1, 70000}}),
        Wire(GAME_CAPTURED_SCORE, false, SeatIntsMsg{{5, 10, 15, 20}}),
        Wire(GAME_FINISH_ORDER, false, order),
        Wire(GAME_SHOW_PLAYED_CARDS, false, played),
        Wire(GAME_ROUND_SCORE, false, IntMsg{70000}),
        Wire(GAME_QUICK_TALK, false, IntMsg{1}),
        Wire(GAME_SPEAK, false, SpeakMsg{0x0102, -5}),
        Wire(GAME_REWARD, false, RewardMsg{std::string(256, 'r'), std::string(255, 'l')}),
        Wire(GAME_PRIZE_BASE, false, PrizeBaseMsg{std::string(256, 'p')}),
        Wire(GAME_WEB_PAGE, false, WebPageMsg{std::string(100, 'k'), std::string(36, 's')}),
        Wire(GAME_READY_REPLY, true, ReadyReplyMsg{2, 1, 70000}),
        Wire(GAME_SEE_CARDS_REQUEST, true, SeeCardsAskMsg{-1}),
        Wire(GAME_SEE_CARDS_ANSWER, true, SeeCardsAnswerMsg{"Zhang", 0}),
        Wire(GAME_TRUSTEE, true, TrusteeMsg{3, 0, 0}),
        Wire(GAME_SEAT_ACK, true, SeatAckMsg{3}),
        Wire(GAME_PLAY_CARDS, true, PlayCardsMsg{0, Cards({53, 1, 0x0102})}),
        Wire(GAME_PLAY_CARDS, true, PlayCardsMsg{1, {}}),
        Wire(GAME_SPEAK, true, SpeakAskMsg{70000, 10000}),
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.sent ? " sent" : " received"));
        EXPECT_TRUE(c.readBack);
        const int size = c.sent ? SentGameMessageSize(c.id) : ReceivedGameMessageSize(c.id);
        EXPECT_EQ(size, static_cast<int>(c.bytes.size()));
        // The extra byte makes the longest length tried a real one. All three calls pass the same
        // buffer, so only the length can decide the answer.
        std::vector<uint8_t> longer = c.bytes;
        longer.push_back(0);
        for (size_t length : {c.bytes.size(), c.bytes.size() - 1, longer.size()}) {
            const bool exact = length == c.bytes.size();
            if (c.sent)
                EXPECT_EQ(exact, IsSentGameMessage(c.id, longer.data(), length)) << length;
            else
                EXPECT_EQ(exact,
                          IsReceivableGameMessage(c.id, longer.data(), static_cast<int>(length)))
                    << length;
        }
    }
}

TEST(GameMessageRecords, PlayAndPlayToBeatShareASizeButNotALayout) {
    // A play: seat, count at 1, ids from 5.
    Payload play(169);
    // The id at 165 is the last slot, 5 + 4 * 40, and is read although the count is only 3. In the
    // play to beat that same offset holds the count, so a mix-up of the two layouts would give 7
    // cards there.
    play.U8(0, 2).I32(1, 3).I32(5, 53).I32(9, 14).I32(13, 1).I32(165, 7);
    PlayCardsMsg p;
    p.Read(play.data());
    EXPECT_EQ(2, p.seat);
    ASSERT_EQ(3, p.cards.count);
    EXPECT_EQ(53, p.cards.ids[0]);
    EXPECT_EQ(14, p.cards.ids[1]);
    EXPECT_EQ(1, p.cards.ids[2]);
    EXPECT_EQ(7, p.cards.ids[40]);

    // The play to beat: seat, ids from 1, count at 165.
    Payload beat(169);
    // Here the 41 ids come first and end at 1 + 4 * 41 = 165, where the count follows. Both
    // layouts add up to 169 bytes, so the length cannot tell them apart.
    beat.U8(0, 3).I32(1, 40).I32(5, 41).I32(165, 2);
    PlayToBeatMsg b;
    b.Read(beat.data());
    EXPECT_EQ(3, b.seat);
    ASSERT_EQ(2, b.cards.count);
    EXPECT_EQ(40, b.cards.ids[0]);
    EXPECT_EQ(41, b.cards.ids[1]);
}

TEST(GameMessageRecords, CountsAreClampedToTheirArrays) {
    struct Case {
        int32_t count;
        int expected;
    };
    // Negative counts become 0 and large ones 41, so a loop up to count stays inside the array.
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int.
    for (const Case& c : std::initializer_list<Case>{
             {-5, 0}, {0, 0}, {41, 41}, {42, 41}, {0x7FFFFFFF, 41}, {-2147483647 - 1, 0}}) {
        SCOPED_TRACE(c.count);
        Payload deal(170);
        deal.I32(2, c.count);
        DealMsg d;
        d.Read(deal.data());
        EXPECT_EQ(c.expected, d.cards.count);
        Payload play(169);
        play.I32(1, c.count);
        PlayCardsMsg p;
        p.Read(play.data());
        EXPECT_EQ(c.expected, p.cards.count);
    }
    // The shown cards hold two ids, a finish order four seats.
    Payload shown(16);
    // The two ids lie at 4 and 8 and the count after them at 12, so a count of 9 is cut to 2
    // without losing an id.
    shown.I32(0, 1).I32(4, 5).I32(8, 6).I32(12, 9);
    SeatCardsMsg s;
    s.Read(shown.data());
    EXPECT_EQ(2, s.cards.count);
    EXPECT_EQ(5, s.cards.ids[0]);
    EXPECT_EQ(6, s.cards.ids[1]);
    Payload order(8);
    // The count of 9 becomes 4, while the seat value 4 is kept as sent: Read limits counts, not
    // seat numbers.
    order.U8(0, 3).U8(1, 0).U8(2, 4).U8(3, 1).I32(4, 9);
    FinishOrderMsg f;
    f.Read(order.data());
    EXPECT_EQ(4, f.count);
    EXPECT_EQ(3, f.seats[0]);
    EXPECT_EQ(4, f.seats[2]);
}

TEST(GameMessageRecords, FieldsAtOddOffsets) {
    Payload over(85);
    // Byte 0 stays 0 and byte 4 is 1, so reading the flag from the wrong place would show.
    over.U8(0, 0).U8(4, 1);
    for (int i = 0; i < 4; ++i) {
        over.I32(5 + 4 * i, i + 1).I32(21 + 4 * i, 100 * i).I32(37 + 4 * i, -i);
        // Subtracting 7 puts bits in both halves of the number: the low 32 bits become 0xFFFFFFF9.
        // A score read from one half, or with its halves swapped, cannot match. The four scores
        // fill 53 to 84, the end of the record.
        over.I64(53 + 8 * i, (int64_t{1} << 40) * (i + 1) - 7);
    }
    GameOverMsg g;
    g.Read(over.data());
    EXPECT_EQ(1, g.celebrate);
    EXPECT_EQ(3, g.place[2]);
    EXPECT_EQ(300, g.captured[3]);
    EXPECT_EQ(-2, g.bonus[2]);
    EXPECT_EQ((int64_t{1} << 40) * 4 - 7, g.score[3]);

    Payload turn(13);
    turn.U8(0, 2).I32(1, 7).I32(5, 3).I32(9, 25);
    TurnMsg t;
    t.Read(turn.data());
    EXPECT_EQ(2, t.seat);
    EXPECT_EQ(7, t.showBits);
    EXPECT_EQ(3, t.enableBits);
    EXPECT_EQ(25, t.seconds);

    Payload start(13);
    start.U8(0, 1).I32(1, 4).I32(5, 15).I32(9, 2);
    StartTimeoutMsg st;
    st.Read(start.data());
    EXPECT_EQ(1, st.showClock);
    EXPECT_EQ(4, st.seat);
    EXPECT_EQ(15, st.seconds);
    EXPECT_EQ(2, st.action);

    Payload info(10);
    info.U8(0, 1).I32(1, 50).I32(5, 99).U8(9, 3);
    RoundInfoMsg r;
    r.Read(info.data());
    EXPECT_EQ(1, r.penalty);
    EXPECT_EQ(50, r.baseScore);
    EXPECT_EQ(3, r.turnSeat);

    Payload trustee(7);
    trustee.U16(0, 2).U8(2, 1).I32(3, 2);
    TrusteeMsg tr;
    tr.Read(trustee.data());
    EXPECT_EQ(2, tr.seat);
    EXPECT_EQ(1, tr.on);
    EXPECT_EQ(2, tr.count);

    Payload clock(3);
    // 0x0104 is no real seat, but it needs both bytes, and Read hands it on unchecked. The 200
    // must stay positive, so the seconds are an unsigned byte.
    clock.U16(0, 0x0104).U8(2, 200);
    SeatClockMsg c;
    c.Read(clock.data());
    EXPECT_EQ(0x0104, c.seat);
    EXPECT_EQ(200, c.seconds);

    Payload text(281);
    text.U8(0, 1).I32(1, -10).I32(5, 20).I32(9, 3).I32(13, -4).I32(17, 60);
    // The colour has its top bit set, so it is written through a signed cast and must come back as
    // the same unsigned value.
    text.I32(21, static_cast<int32_t>(0xFFAB1717u)).Text(25, "hello");
    FloatTextMsg ft;
    ft.Read(text.data());
    EXPECT_EQ(-10, ft.x);
    EXPECT_EQ(-4, ft.dy);
    EXPECT_EQ(60, ft.steps);
    EXPECT_EQ(0xFFAB1717u, ft.colour);
    EXPECT_EQ("hello", ft.text);

    Payload played(676);
    // Four hands of 164 bytes take 656, then come four counts of 4 bytes and four flags of 1 byte,
    // 676 in all. Seat 2 thus has its ids at 328, its count at 664 and its flag at 674. Seat 3's
    // count of 50 is cut to 41.
    played.I32(164 * 2, 30).I32(164 * 2 + 4, 31).I32(656 + 8, 2).I32(656 + 12, 50).U8(674, 1);
    ShowPlayedCardsMsg sp;
    sp.Read(played.data());
    EXPECT_EQ(2, sp.cards[2].count);
    EXPECT_EQ(31, sp.cards[2].ids[1]);
    EXPECT_EQ(41, sp.cards[3].count);
    EXPECT_EQ(1, sp.present[2]);
    EXPECT_EQ(0, sp.present[3]);
}

TEST(GameMessageRecords, TextsStopAtTheirFieldWithoutATerminator) {
    // A name filling its whole field: read as 32 bytes, not into the ids.
    Payload request(44);
    // The name fills bytes 4 to 35 and the next field holds four letters "A" with no zero byte, so
    // a read running on past the name would append them.
    request.Text(4, std::string(32, 'n').c_str()).I32(36, 0x41414141).I32(40, 9);
    SeeCardsRequestMsg r;
    r.Read(request.data());
    EXPECT_EQ(std::string(32, 'n'), r.name);
    EXPECT_EQ(0x41414141, r.idA);
    EXPECT_EQ(9, r.idB);

    Payload answer(41);
    // The byte after the name is the flag, 1 and not 0, so nothing ends the text except the width
    // of its field.
    answer.Text(0, std::string(40, 'a').c_str()).U8(40, 1);
    SeeCardsAnswerMsg a;
    a.Read(answer.data());
    EXPECT_EQ(std::string(40, 'a'), a.name);
    EXPECT_EQ(1, a.allowed);

    Payload page(148);
    // The first 12 bytes are not part of either field. The key takes 12 to 111 and the session id
    // 112 to 147, up to the very end of the record.
    page.Text(0, "skipped").Text(12, "key").Text(112, std::string(36, 's').c_str());
    WebPageMsg w;
    w.Read(page.data());
    EXPECT_EQ("key", w.key);
    EXPECT_EQ(std::string(36, 's'), w.sessionid);

    Payload reward(512);
    reward.Text(0, std::string(256, 't').c_str()).Text(256, "link");
    RewardMsg rw;
    rw.Read(reward.data());
    EXPECT_EQ(256u, rw.text.size());
    EXPECT_EQ("link", rw.link);
}

TEST(GameMessageRecords, SpeakReadsTheSeatAsSixteenBitsOfWhatIsSent) {
    for (int seat = 0; seat < 4; ++seat) {
        // The sender writes the seat as four bytes, low byte first, and the receiver takes the
        // first two. For seats 0 to 3 the upper bytes are zero, so both see the same number.
        auto sent = EncodeSpeak(seat, 1234);
        SpeakMsg m;
        m.Read(sent.data());
        EXPECT_EQ(seat, m.seat);
        EXPECT_EQ(1234, m.cmdid);
    }
}

TEST(GameMessageEncoding, SentRecordsByteForByte) {
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}),
              Bytes(EncodeReadyReply(2, 0, 7)));
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
              Bytes(EncodeReadyReply(3, 1, 0)));

    // Only the seat is filled in when the client asks; the 40 bytes of name and ids that follow go
    // out as zeros.
    std::vector<uint8_t> request(44, 0);
    request[0] = 1;
    EXPECT_EQ(request, Bytes(EncodeSeeCardsRequest(1)));

    std::vector<uint8_t> answer(41, 0);
    std::memcpy(answer.data(), "Zhang", 5);
    EXPECT_EQ(answer, Bytes(EncodeSeeCardsAnswer("Zhang", 0)));
    answer[40] = 1;
    EXPECT_EQ(answer, Bytes(EncodeSeeCardsAnswer("Zhang", 1)));
    // A name longer than the field is cut at 40 bytes; the flag stays.
    auto longName = EncodeSeeCardsAnswer(std::string(60, 'x'), 1);
    // All 40 bytes are text here, with no terminator, and the flag directly behind them must not
    // be overwritten by the 20 characters that are cut off.
    EXPECT_EQ(std::vector<uint8_t>(40, 'x'),
              std::vector<uint8_t>(longName.begin(), longName.begin() + 40));
    EXPECT_EQ(1, longName[40]);

    EXPECT_EQ((std::vector<uint8_t>{3, 0, 1, 0, 0, 0, 0}), Bytes(EncodeTrustee(3, 1)));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0}), Bytes(EncodeTrustee(0, 0)));
    EXPECT_EQ((std::vector<uint8_t>{2}), Bytes(EncodeSeatAck(2)));
    // 10000 is 0x2710, sent low byte first as 0x10, 0x27.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 0x10, 0x27, 0, 0}), Bytes(EncodeSpeak(1, 10000)));

    const int ids[] = {53, 1, 0x0102};
    std::vector<uint8_t> play(169, 0);
    play[0] = 2;
    play[1] = 3;
    play[5] = 53;
    play[9] = 1;
    // The third id, 0x0102, starts at 5 + 4 * 2 = 13 and goes out as 2 then 1. All slots past the
    // count remain zero.
    play[13] = 2;
    play[14] = 1;
    EXPECT_EQ(play, Bytes(EncodePlayCards(2, ids, 3)));
    // A pass: count 0, every id zero.
    std::vector<uint8_t> pass(169, 0);
    pass[0] = 1;
    // With a count of 0 the id pointer is not needed and may be null; when ids are given all the
    // same, none of them may reach the record.
    EXPECT_EQ(pass, Bytes(EncodePlayCards(1, nullptr, 0)));
    EXPECT_EQ(pass, Bytes(EncodePlayCards(1, ids, 0)));
}

TEST(GameMessageEncoding, PlayOfMoreThanTheArrayHoldsIsCut) {
    int ids[50];
    // Each id is its index plus one, so finding 41 in slot 40 shows that the first 41 were kept in
    // order and the last nine dropped.
    for (int i = 0; i < 50; ++i) ids[i] = i + 1;
    auto out = EncodePlayCards(0, ids, 50);
    PlayCardsMsg back;
    back.Read(out.data());
    ASSERT_EQ(41, back.cards.count);
    EXPECT_EQ(41, back.cards.ids[40]);
}

}  // namespace
