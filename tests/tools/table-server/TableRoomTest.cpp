// The table server's room over loopback, seen from raw peers: what a login
// brings (table options, columns, the seats' users and their tails, the media
// room), chat echoed to every seated client, ready signs, media users
// relayed, the props answer, and framework messages sent by name.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/shell/FrameworkMessages.h"
#include "tests/tools/table-server/RawTable.h"
#include "tests/tools/table-server/ServerProcess.h"

namespace {

const Bytes kBobLogin = LoginBody(2, 5, "bob");

class TableRoomTest : public TableServerFixture {
protected:
    std::unique_ptr<ServerProcess> Start(const std::string& script,
                                         const std::vector<std::string>& extra = {"--room"}) {
        return LaunchFourSeats(extra, script);
    }
};

// The key of a seat as every framework record starts: areaId, numId.
Bytes Key(uint32_t areaId, uint32_t numId) {
    return Concat({U32Bytes(areaId), U32Bytes(numId)});
}

// The 258-byte user record the room sends for a seat.
Bytes UserRecord(uint32_t areaId, uint32_t numId, const std::string& name, int seat, bool robot) {
    Bytes r(258, 0);
    const Bytes key = Key(areaId, numId);
    std::copy(key.begin(), key.end(), r.begin());
    std::copy(name.begin(), name.end(), r.begin() + 8);
    r[72] = '1';
    r[165] = static_cast<uint8_t>(seat);
    const std::string ip = "127.0.0.1";
    std::copy(ip.begin(), ip.end(), r.begin() + 175);
    r[253] = robot ? 1 : 0;
    return r;
}

Bytes Tail(uint32_t areaId, uint32_t numId, uint16_t state) {
    return Concat({Key(areaId, numId), Bytes{static_cast<uint8_t>(state), 0}});
}

std::string InnerText(const Inner& m) {
    return std::to_string(m.id) + " " + ToHex(m.data);
}

TEST_F(TableRoomTest, ALoginBringsTheRoomOwnUserFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool media;
        bool robots;  // seats nobody holds are marked as robots
    } cases[] = {
        {"room", {"--room"}, false, false},
        {"room with media", {"--room", "--media", "10.0.0.2:8906:77"}, true, false},
        {"game", {"--game", "--robot-delay-ms", "0"}, false, true},
        {"game with media", {"--game", "--media", "10.0.0.2:8906:77"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = Start("", c.args);
        RawPeer bob(port);
        ASSERT_TRUE(RawLogIn(bob, kBobLogin));
        std::vector<std::string> expected = {
            // 12 bytes not read, option 0, names shown, video flag.
            "2 " + ToHex(Concat({Repeat(0, 14), Hex("01"), Hex(c.media ? "01" : "00")})),
        };
        Bytes columns(321, 0);
        columns[0] = 5;
        const uint8_t kinds[] = {2, 15, 18, 19, 30};
        const uint32_t widths[] = {52, 36, 24, 24, 40};
        for (int i = 0; i < 5; ++i) {
            columns[1 + i] = kinds[i];
            const Bytes w = U32Bytes(widths[i]);
            std::copy(w.begin(), w.end(), columns.begin() + 65 + 4 * i);
        }
        expected.push_back("3 " + ToHex(columns));
        // The client's own seat (1) first, then the others in seat order.
        expected.push_back("5 " + ToHex(UserRecord(2, 5, "bob", 1, false)));
        expected.push_back("6 " + ToHex(Tail(2, 5, 1)));
        expected.push_back("5 " + ToHex(UserRecord(7, 1001, "alice", 0, c.robots)));
        expected.push_back("6 " + ToHex(Tail(7, 1001, 1)));
        expected.push_back("5 " + ToHex(UserRecord(3, 6, "carol", 2, c.robots)));
        expected.push_back("6 " + ToHex(Tail(3, 6, 1)));
        expected.push_back("5 " + ToHex(UserRecord(4, 8, "dave", 3, c.robots)));
        expected.push_back("6 " + ToHex(Tail(4, 8, 1)));
        if (c.media) {
            Bytes media(110, 0);
            const std::string host = "10.0.0.2";
            std::copy(host.begin(), host.end(), media.begin());
            const Bytes p = U32Bytes(8906), room = U32Bytes(77);
            std::copy(p.begin(), p.end(), media.begin() + 32);
            std::copy(kBobLogin.begin(), kBobLogin.begin() + 3, media.begin() + 36);
            std::copy(room.begin(), room.end(), media.begin() + 106);
            expected.push_back("16 " + ToHex(media));
            // Robots' media users: the local media room's ids 2, 3 and 4.
            if (c.robots)
                for (auto [area, num, id] : {std::tuple{7u, 1001u, 2u}, {3u, 6u, 3u}, {4u, 8u, 4u}})
                    expected.push_back("17 " +
                                       ToHex(Concat({Key(area, num), U32Bytes(id), Hex("00")})));
        }
        if (c.robots) {
            // The start is offered; robots are ready at once.
            expected.push_back("1033 01");
            for (auto [area, num] : {std::pair{7u, 1001u}, {3u, 6u}, {4u, 8u}}) {
                expected.push_back("9 " + ToHex(Concat({Key(area, num), Repeat(0, 4)})));
                expected.push_back("6 " + ToHex(Tail(area, num, 2)));
            }
        }
        std::vector<std::string> got;
        for (size_t i = 0; i < expected.size(); ++i) got.push_back(InnerText(ReadInner(bob)));
        EXPECT_EQ(expected, got);
    }
}

TEST_F(TableRoomTest, ChatReadyAndMediaReachEverySeatedClient) {
    auto server = Start("", {"--room", "--media", "127.0.0.1:8906:1"});
    RawPeer alice(port);
    ASSERT_TRUE(RawLogIn(alice));
    for (int i = 0; i < 11; ++i) ReadInner(alice);  // options, columns, four users, media
    RawPeer bob(port);
    ASSERT_TRUE(RawLogIn(bob, kBobLogin));
    for (int i = 0; i < 11; ++i) ReadInner(bob);
    // Alice learns that bob holds his seat now.
    EXPECT_EQ("5 " + ToHex(UserRecord(2, 5, "bob", 1, false)), InnerText(ReadInner(alice)));
    EXPECT_EQ("6 " + ToHex(Tail(2, 5, 1)), InnerText(ReadInner(alice)));

    // A chat record from bob comes back to both, as it was sent.
    Bytes chat(331, 0);
    chat[0] = 4;
    const std::string prefix = "bob", text = "hi/01e";
    std::copy(prefix.begin(), prefix.end(), chat.begin() + kChatPrefixOffset);
    std::copy(text.begin(), text.end(), chat.begin() + kChatTextOffset);
    bob.Send(InnerFrame(FW_CHAT, chat));
    EXPECT_EQ("1 " + ToHex(chat), InnerText(ReadInner(bob)));
    EXPECT_EQ("1 " + ToHex(chat), InnerText(ReadInner(alice)));
    // A short record is padded to its size.
    alice.Send(InnerFrame(FW_CHAT, Hex("04 00 00")));
    EXPECT_EQ("1 " + ToHex(Concat({Hex("04"), Repeat(0, 330)})), InnerText(ReadInner(alice)));
    EXPECT_EQ("1 " + ToHex(Concat({Hex("04"), Repeat(0, 330)})), InnerText(ReadInner(bob)));

    // Ready: the sign and the ready state to both.
    bob.Send(InnerFrame(FW_USER_READY, Concat({Key(2, 5), Repeat(0, 4)})));
    for (RawPeer* p : {&alice, &bob}) {
        EXPECT_EQ("9 " + ToHex(Concat({Key(2, 5), Repeat(0, 4)})), InnerText(ReadInner(*p)));
        EXPECT_EQ("6 " + ToHex(Tail(2, 5, 2)), InnerText(ReadInner(*p)));
    }

    // A media user goes to the others under the sender's own key, whatever
    // key the record names.
    alice.Send(InnerFrame(FW_MEDIA_USER, Concat({Key(4, 8), U32Bytes(31), Hex("00")})));
    EXPECT_EQ("17 " + ToHex(Concat({Key(7, 1001), U32Bytes(31), Hex("00")})),
              InnerText(ReadInner(bob)));

    // Whoever comes later gets the ready sign and the media user too.
    RawPeer carol(port);
    ASSERT_TRUE(RawLogIn(carol, LoginBody(3, 6, "carol")));
    std::vector<std::string> tailOfRoom;
    for (int i = 0; i < 13; ++i) tailOfRoom.push_back(InnerText(ReadInner(carol)));
    EXPECT_EQ("9 " + ToHex(Concat({Key(2, 5), Repeat(0, 4)})), tailOfRoom[10]);
    EXPECT_EQ("17 " + ToHex(Concat({Key(7, 1001), U32Bytes(31), Hex("00")})), tailOfRoom[12]);

    // Bob leaves: his seat's user is sent again, no longer ready.
    bob.Send(RawFrame(CMDT_PLAYERLEAVE, {}, kSessionKey, kIv));
    EXPECT_NE("", server->WaitLine("client 2 closed"));
    std::vector<std::string> afterLeave;
    for (int i = 0; i < 4; ++i) afterLeave.push_back(InnerText(ReadInner(alice)));
    EXPECT_EQ("5 " + ToHex(UserRecord(3, 6, "carol", 2, false)), afterLeave[0]);
    EXPECT_EQ("5 " + ToHex(UserRecord(2, 5, "bob", 1, false)), afterLeave[2]);
    EXPECT_EQ("6 " + ToHex(Tail(2, 5, 1)), afterLeave[3]);
}

TEST_F(TableRoomTest, AClientThatStopsReadingIsDroppedOnceItsQueueIsFull) {
    // Relayed chat piled up without end for a client that never reads.
    auto server = Start("");
    RawPeer alice(port);
    ASSERT_TRUE(RawLogIn(alice));  // and then reads nothing
    RawPeer bob(port);
    ASSERT_TRUE(RawLogIn(bob, kBobLogin));
    // Bob talks on one thread and reads all that comes to him, his own lines
    // too, on another, until the server closes him; this thread reads what
    // the server prints, so neither side waits for the other.
    std::thread reader([&] {
        while (bob.ReadFrame().size() >= 4) {
        }
    });
    Bytes chat(331, 0);
    chat[0] = 4;
    const Bytes line = InnerFrame(FW_CHAT, chat);
    std::atomic<bool> stop{false}, talked{false};
    std::thread talker([&] {
        Bytes burst;
        for (int i = 0; i < 100; ++i) burst.insert(burst.end(), line.begin(), line.end());
        for (int i = 0; i < 1000 && !stop; ++i) bob.Send(burst);
        talked = true;
    });
    EXPECT_NE("", server->WaitLine("client 1 dropped"));
    stop = true;
    while (!talked) server->Poll();
    talker.join();
    EXPECT_NE("", server->WaitLine("client 1 closed"));
    // Bob is still served.
    bob.Send(InnerFrame(FW_CHAT, Hex("04 62")));
    EXPECT_NE("", server->WaitLine("client 2 recv 11201 010002000462"));
    bob.Send(RawFrame(CMDT_PLAYERLEAVE, {}, kSessionKey, kIv));
    EXPECT_NE("", server->WaitLine("client 2 closed"));
    reader.join();
    for (const std::string& l : server->Lines())
        EXPECT_EQ(std::string::npos, l.find("client 2 dropped"));
}

TEST_F(TableRoomTest, ASeatHoldsOneClientAtATime) {
    auto server = Start("");
    RawPeer first(port);
    ASSERT_TRUE(RawLogIn(first));
    RawPeer second(port);
    EXPECT_EQ(1, RawLogInResult(second));
    EXPECT_NE("", server->WaitLine("client 2 login 7:1001:alice result 1"));
    // Once the seat is free again it can be taken.
    first.Send(RawFrame(CMDT_PLAYERLEAVE, {}, kSessionKey, kIv));
    EXPECT_NE("", server->WaitLine("client 1 closed"));
    RawPeer third(port);
    EXPECT_EQ(0, RawLogInResult(third));
}

TEST_F(TableRoomTest, PropsRequestIsAnswered) {
    auto server = Start("");
    RawPeer alice(port);
    ASSERT_TRUE(RawLogIn(alice));
    alice.Send(RawFrame(CMDT_REQPLAYERPROPSDATA, Hex("00 00 00 00"), kSessionKey, kIv));
    std::vector<OpenFrame> others;
    for (int i = 0; i < 10; ++i) ReadInner(alice, &others);
    while (others.empty()) {
        const Bytes frame = alice.ReadFrame();
        ASSERT_GE(frame.size(), 4u);
        const OpenFrame open = OpenRawFrame(frame, kSessionKey, kIv);
        if (open.id != CMDT_GAME_TOCLIENT) others.push_back(open);
    }
    ASSERT_EQ(CMDT_RESPPLAYERPROPSDATA, others[0].id);
    Bytes body = others[0].body;
    PlayerPropsData props;
    BiosStream in = BiosStream::Reader(body.data(), body.size());
    Decode(in, props);
    EXPECT_EQ(body.size(), in.Offset());
    EXPECT_EQ(1000u, props.value2);
    EXPECT_EQ(20u, props.value3);
    ASSERT_EQ(2, props.itemCount);
    EXPECT_EQ(50u, props.itemIds[0]);
    EXPECT_EQ(5u, props.itemCounts[0]);
    EXPECT_EQ(51u, props.itemIds[1]);
    EXPECT_EQ(1u, props.itemCounts[1]);
    EXPECT_NE("", server->WaitLine("client 1 recv 11050 00000000"));
}

TEST_F(TableRoomTest, ScriptSendsFrameworkAndGameMessagesByName) {
    auto server = Start(
        "send-fw FW_KICK 07000000 e9030000\nsend-fw FW_FLAG_SET\n"
        "send-game GAME_ROUND_SCORE 19000000\nsend-game GAME_NOOP\n",
        {});
    RawPeer alice(port);
    ASSERT_TRUE(RawLogIn(alice));
    // Without --room nothing else comes first.
    EXPECT_EQ("18 " + ToHex(Hex("07000000 e9030000")), InnerText(ReadInner(alice)));
    EXPECT_EQ("11 ", InnerText(ReadInner(alice)));
    EXPECT_EQ("1062 " + ToHex(Hex("19000000")), InnerText(ReadInner(alice)));
    EXPECT_EQ("1068 ", InnerText(ReadInner(alice)));
    EXPECT_NE("", server->WaitLine("client 1 step 4 send-game GAME_NOOP"));
}

}  // namespace
