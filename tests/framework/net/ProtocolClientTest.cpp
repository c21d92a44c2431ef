// The protocol client on the in-memory link: every handshake step with the
// bytes it sends, the branches of each server answer, framing, dispatch,
// keep-alive, and a table of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <type_traits>

#include "framework/net/ProtocolClient.h"
#include "platform/link/LinkPump.h"
#include "platform/link/MemoryLink.h"
#include "platform/window/Clock.h"
#include "tests/framework/net/RawCfb.h"
#include "tests/framework/net/RecordingClient.h"

namespace {

class ProtocolClientTest : public ::testing::Test {
protected:
    ProtocolClientTest() : scopedClock(clock) {}

    void SetUp() override { NewClient(); }

    // A fresh client whose link has been asked to connect.
    void NewClient() {
        owner = std::make_unique<RecordingClient>();
        ASSERT_EQ(1, owner->CreateLink());
        link = MemoryLink::LastCreated();
        ASSERT_NE(nullptr, link);
        EXPECT_EQ(1, owner->Connect(4000, "127.0.0.1"));
        EXPECT_EQ(4000, link->ConnectPort());
        EXPECT_EQ("127.0.0.1", link->ConnectHost());
    }

    // The server's side: a frame under `key`, delivered through the pump.
    void ServerSends(uint16_t id, const Bytes& body, const Bytes& key) {
        link->Inject(RawFrame(id, body, key, kIv));
        PumpLinks(0);
    }

    // Takes the frames the client sent since the last call, deciphered.
    std::vector<OpenFrame> Sent(const Bytes& key) {
        std::vector<OpenFrame> out;
        for (const Bytes& f : link->Frames()) out.push_back(OpenRawFrame(f, key, kIv));
        link->ClearFrames();
        return out;
    }

    // Expects exactly one frame with this id and plain body.
    void ExpectSent(const Bytes& key, uint16_t id, const Bytes& body) {
        const std::vector<OpenFrame> frames = Sent(key);
        ASSERT_EQ(1u, frames.size());
        EXPECT_EQ(id, frames[0].id);
        EXPECT_EQ(ToHex(body), ToHex(frames[0].body));
    }

    void ExpectNothingSent() { EXPECT_EQ(0u, link->Frames().size()); }

    // Connect and answer each step, down to the state asked for; the server
    // hands out sessionKey.
    void RunHandshake(int untilState, const Bytes& sessionKey = kSessionKey) {
        link->CompleteConnect(0);
        PumpLinks(0);
        if (untilState == PROTO_STATE_WAIT_ENCRYPTVER) return;
        ServerSends(CMDT_ENCRYPTVER, Hex("01 00 00 00"), kDefaultKey);
        if (untilState == PROTO_STATE_WAIT_KEY) return;
        ServerSends(CMDT_RESPKEY,
                    Concat({Bytes{static_cast<uint8_t>(sessionKey.size())}, sessionKey}),
                    kDefaultKey);
        if (untilState == PROTO_STATE_WAIT_CHECKCLIENTVER) return;
        ServerSends(CMDT_RESPCHECKCLIENTVER, Hex("00 00 00 00 00"), sessionKey);
        if (untilState == PROTO_STATE_WAIT_PLAYERCONNECT) return;
        ServerSends(CMDT_RESP_PLAYERCONNECT, Hex("00"), sessionKey);
        if (untilState == PROTO_STATE_ONLINE) return;
        client().Leave();
    }

    platform::window::ManualClock clock{1000000};
    platform::window::ScopedClock scopedClock;
    std::unique_ptr<RecordingClient> owner;
    MemoryLink* link = nullptr;
    RecordingClient& client() { return *owner; }
};

const Bytes kLoginBody =
    Concat({Hex("61 6c 69 63 65"), Repeat(0, 27), Hex("07 00 00 00 e9 03 00 00 0d 0c 0b 0a")});

TEST_F(ProtocolClientTest, HandshakeBytesStepByStep) {
    // Nothing before the link reports.
    EXPECT_EQ(PROTO_STATE_IDLE, client().GetState());
    ExpectNothingSent();

    link->CompleteConnect(0);
    PumpLinks(0);
    EXPECT_EQ("04 00 01 00",
              ToHex(Bytes(link->Frames()[0].begin(), link->Frames()[0].begin() + 4)));
    ExpectSent(kDefaultKey, CMDT_ENCRYPTVER, Hex("01 00 00 00"));
    EXPECT_EQ(PROTO_STATE_WAIT_ENCRYPTVER, client().GetState());
    EXPECT_EQ("connect-result 0", client().Notes());

    ServerSends(CMDT_ENCRYPTVER, Hex("01 00 00 00"), kDefaultKey);
    EXPECT_EQ("00 00 0b 00", ToHex(link->Frames().at(0)));  // CMDT_REQKEY: header only
    ExpectSent(kDefaultKey, CMDT_REQKEY, {});
    EXPECT_EQ(PROTO_STATE_WAIT_KEY, client().GetState());

    client().clientVersion = 0x01020304;
    ServerSends(CMDT_RESPKEY, Concat({Hex("20"), kSessionKey}), kDefaultKey);
    ExpectSent(kSessionKey, CMDT_CHECKCLIENTVER, Hex("04 03 02 01"));
    EXPECT_EQ(PROTO_STATE_WAIT_CHECKCLIENTVER, client().GetState());

    ServerSends(CMDT_RESPCHECKCLIENTVER, Hex("00 00 00 00 00"), kSessionKey);
    ExpectSent(kSessionKey, CMDT_PLAYERCONNECT, kLoginBody);
    EXPECT_EQ(PROTO_STATE_WAIT_PLAYERCONNECT, client().GetState());

    ServerSends(CMDT_RESP_PLAYERCONNECT, Hex("00"), kSessionKey);
    EXPECT_EQ(PROTO_STATE_ONLINE, client().GetState());
    EXPECT_EQ("connect-result 0; login-result 0", client().Notes());

    client().KeepAlive();
    ExpectSent(kSessionKey, CMDT_CHECKACT, Hex("00 00"));

    EXPECT_EQ(1, client().Leave());
    ExpectSent(kSessionKey, CMDT_PLAYERLEAVE, {});
    EXPECT_EQ(PROTO_STATE_LEAVING, client().GetState());
    // One trace per handshake answer, with its tag and the body length.
    const std::vector<std::string> traces = {
        "[TRY]Protocol::V10::CMDT_ENCRYPTVER 1 4",
        "[TRY]Protocol::V10::Encrypt::CMDT_RESPKEY 12 33",
        "[TRY]Protocol::V10::CMDT_RESPCHECKCLIENTVER 114 5",
        "[TRY]Protocol::V10::Game::GameClient::CMDT_RESP_PLAYERCONNECT 11103 1",
    };
    EXPECT_EQ(traces, client().traces);
}

TEST_F(ProtocolClientTest, KeyExchangeBranches) {
    struct Case {
        const char* name;
        Bytes body;
        Bytes expectKey;  // the key CMDT_CHECKCLIENTVER is sent under; empty: nothing sent
    } cases[] = {
        {"16 bytes", Concat({Hex("10"), Bytes(kSessionKey.begin(), kSessionKey.begin() + 16)}),
         Bytes(kSessionKey.begin(), kSessionKey.begin() + 16)},
        {"24 bytes", Concat({Hex("18"), Bytes(kSessionKey.begin(), kSessionKey.begin() + 24)}),
         Bytes(kSessionKey.begin(), kSessionKey.begin() + 24)},
        {"32 bytes", Concat({Hex("20"), kSessionKey}), kSessionKey},
        // A length the cipher refuses keeps the default key; the handshake goes on.
        {"20 bytes", Concat({Hex("14"), Bytes(kSessionKey.begin(), kSessionKey.begin() + 20)}),
         kDefaultKey},
        {"0 bytes", Hex("00"), kDefaultKey},
        // Longer than 32: dropped, the client keeps waiting for a key.
        {"33 bytes", Concat({Hex("21"), kSessionKey, Hex("00")}), {}},
        {"cut short",
         Concat({Hex("20"), Bytes(kSessionKey.begin(), kSessionKey.begin() + 10)}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewClient();
        RunHandshake(PROTO_STATE_WAIT_KEY);
        link->ClearFrames();
        ServerSends(CMDT_RESPKEY, c.body, kDefaultKey);
        if (c.expectKey.empty()) {
            ExpectNothingSent();
            EXPECT_EQ(PROTO_STATE_WAIT_KEY, client().GetState());
            continue;
        }
        ExpectSent(c.expectKey, CMDT_CHECKCLIENTVER, Hex("01 00 00 00"));
        EXPECT_EQ(c.expectKey.size(), client().KeyLength());
        EXPECT_EQ(PROTO_STATE_WAIT_CHECKCLIENTVER, client().GetState());
        // The server's answer under the same key is understood.
        ServerSends(CMDT_RESPCHECKCLIENTVER, Hex("00 00 00 00 00"), c.expectKey);
        EXPECT_EQ(PROTO_STATE_WAIT_PLAYERCONNECT, client().GetState());
    }
}

TEST_F(ProtocolClientTest, VersionResultBranches) {
    const Bytes notice = Hex("01 00 00 00 00 00 00 00 00 00 00 00 00 00");
    struct Case {
        Bytes body;
        int state;
        const char* notes;
        bool loginSent;
    } cases[] = {
        {Hex("00 00 00 00 00"), PROTO_STATE_WAIT_PLAYERCONNECT, "connect-result 0", true},
        {Concat({Hex("01 00 00 00 00"), notice}), PROTO_STATE_WAIT_PLAYERCONNECT,
         "connect-result 0", true},
        {Concat({Hex("02 00 00 00 00"), notice}), PROTO_STATE_WAIT_CHECKCLIENTVER,
         "connect-result 0; error OnPacketRespCheckClientVer(): SHOW_MESSAGE_MUSTUPDATE", false},
        {Concat({Hex("03 00 00 00 00"), notice}), PROTO_STATE_WAIT_CHECKCLIENTVER,
         "connect-result 0; error OnPacketRespCheckClientVer(): SHOW_MESSAGE_OLDSVR", false},
        {Hex("04 00 00 00 00"), PROTO_STATE_WAIT_CHECKCLIENTVER, "connect-result 0", false},
        // A notice that is announced but missing: the whole message is dropped.
        {Hex("02 00 00 00 00"), PROTO_STATE_WAIT_CHECKCLIENTVER, "connect-result 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToHex(c.body));
        NewClient();
        RunHandshake(PROTO_STATE_WAIT_CHECKCLIENTVER);
        link->ClearFrames();
        ServerSends(CMDT_RESPCHECKCLIENTVER, c.body, kSessionKey);
        EXPECT_EQ(c.state, client().GetState());
        EXPECT_EQ(c.notes, client().Notes());
        if (c.loginSent)
            ExpectSent(kSessionKey, CMDT_PLAYERCONNECT, kLoginBody);
        else
            ExpectNothingSent();
    }
}

TEST_F(ProtocolClientTest, LoginResultBranches) {
    struct Case {
        Bytes body;
        int state;
        const char* last;
    } cases[] = {
        {Hex("00"), PROTO_STATE_ONLINE, "login-result 0"},
        {Hex("05"), PROTO_STATE_WAIT_PLAYERCONNECT, "login-result 5"},
        {Hex("01 ff"), PROTO_STATE_WAIT_PLAYERCONNECT, "login-result 1"},
        {Bytes{}, PROTO_STATE_WAIT_PLAYERCONNECT, "connect-result 0"},  // empty body: dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToHex(c.body));
        NewClient();
        RunHandshake(PROTO_STATE_WAIT_PLAYERCONNECT);
        ServerSends(CMDT_RESP_PLAYERCONNECT, c.body, kSessionKey);
        EXPECT_EQ(c.state, client().GetState());
        EXPECT_EQ(c.last, client().notes.back());
        // Keep-alives leave only once online.
        link->ClearFrames();
        client().KeepAlive();
        EXPECT_EQ(c.state == PROTO_STATE_ONLINE ? 1u : 0u, link->Frames().size());
    }
}

TEST_F(ProtocolClientTest, WrongEncryptVersionResetsWithoutAResult) {
    link->CompleteConnect(0);
    PumpLinks(0);
    link->ClearFrames();
    ServerSends(CMDT_ENCRYPTVER, Hex("02 00 00 00"), kDefaultKey);
    EXPECT_EQ(PROTO_STATE_IDLE, client().GetState());
    EXPECT_EQ(1, link->CloseCalls());
    EXPECT_EQ("connect-result 0", client().Notes());
    ExpectNothingSent();
    // Idle: what still comes is dropped without being deciphered or traced.
    const size_t traces = client().traces.size();
    ServerSends(CMDT_ENCRYPTVER, Hex("01 00 00 00"), kDefaultKey);
    EXPECT_EQ(traces, client().traces.size());
}

TEST_F(ProtocolClientTest, DestructionReleasesTheLinkWithoutAReport) {
    RunHandshake(PROTO_STATE_ONLINE);
    link->Inject(RawFrame(CMDT_GAME_TOCLIENT, Hex("01 04 00 00"), kSessionKey, kIv));
    owner.reset();
    EXPECT_EQ(nullptr, MemoryLink::LastCreated());  // the link is gone
    EXPECT_EQ(0, PumpLinks(0));                     // and so are its due reports
}

TEST_F(ProtocolClientTest, ConnectFailureResetsAndReports) {
    link->CompleteConnect(111);
    PumpLinks(0);
    EXPECT_EQ("connect-result 1", client().Notes());
    EXPECT_EQ(PROTO_STATE_IDLE, client().GetState());
    EXPECT_EQ(1, link->CloseCalls());
    ExpectNothingSent();
}

TEST_F(ProtocolClientTest, ServerClosingAtAnyStepResets) {
    // A 16-byte session key, so the key length shows that the reset went
    // back to the 32-byte default.
    const Bytes sessionKey(kSessionKey.begin(), kSessionKey.begin() + 16);
    for (int state = PROTO_STATE_WAIT_ENCRYPTVER; state <= PROTO_STATE_LEAVING; ++state) {
        SCOPED_TRACE(state);
        NewClient();
        RunHandshake(state, sessionKey);
        ASSERT_EQ(state, client().GetState());
        if (state >= PROTO_STATE_WAIT_CHECKCLIENTVER) {
            ASSERT_EQ(16, client().KeyLength());
        }
        const int closes = link->CloseCalls();
        // Half a frame is waiting when the link goes.
        link->Inject(Hex("10 00 02 00 01 02"));
        link->PeerClose();
        PumpLinks(0);
        EXPECT_EQ(PROTO_STATE_IDLE, client().GetState());
        EXPECT_EQ("connect-result 2", client().notes.back());
        EXPECT_EQ(32, client().KeyLength());
        EXPECT_EQ(closes + 1, link->CloseCalls());
        // Nothing more is reported, and a send goes nowhere without harm.
        PumpLinks(0);
        EXPECT_EQ("connect-result 2", client().notes.back());
        EXPECT_EQ(-1, client().SendCheckAct(0));
    }
}

TEST_F(ProtocolClientTest, KeepAliveTiming) {
    // Each sequence: the seconds after login at which a frame calls
    // KeepAlive, and the minutes the keep-alive sent then carries (-1: none).
    struct Call {
        int seconds;
        int minutes;
    };
    const std::vector<std::vector<Call>> sequences = {
        // 61 whole seconds apart: the next time must be strictly passed.
        {{0, 0}, {30, -1}, {60, -1}, {61, 1}, {121, -1}, {122, 2}, {182, -1}, {183, 3}},
        // Whole minutes since login, rounded down: 119 s is 1, 120 s is 2.
        {{0, 0}, {119, 1}},
        {{0, 0}, {120, 2}},
        // A frame that comes late sends at once and starts the 60 s afresh.
        {{0, 0}, {600, 10}, {660, -1}, {661, 11}},
    };
    for (const std::vector<Call>& calls : sequences) {
        NewClient();
        RunHandshake(PROTO_STATE_ONLINE);
        link->ClearFrames();
        const uint64_t login = clock.Milliseconds();
        for (const Call& call : calls) {
            SCOPED_TRACE(call.seconds);
            clock.Advance(login + call.seconds * 1000ull - clock.Milliseconds());
            client().KeepAlive();
            if (call.minutes < 0) {
                ExpectNothingSent();
            } else {
                ExpectSent(kSessionKey, CMDT_CHECKACT, {static_cast<uint8_t>(call.minutes), 0});
            }
        }
    }
}

TEST_F(ProtocolClientTest, KeepAliveGoesOnAcrossA32BitTickWrap) {
    // Log in 30 s before the millisecond count passes 2^32 (49.7 days): a
    // 32-bit tick would wrap to a small value there and never again pass
    // the next keep-alive time set before the wrap.
    clock.Advance((uint64_t{1} << 32) - 30000 - clock.Milliseconds());
    RunHandshake(PROTO_STATE_ONLINE);
    link->ClearFrames();
    for (int minutes : {0, 1, 2}) {
        SCOPED_TRACE(minutes);
        client().KeepAlive();
        ExpectSent(kSessionKey, CMDT_CHECKACT, {static_cast<uint8_t>(minutes), 0});
        clock.Advance(61000);
    }
}

TEST_F(ProtocolClientTest, FramesMergedSplitAndEmpty) {
    RunHandshake(PROTO_STATE_ONLINE);
    const Bytes one = RawFrame(CMDT_GAME_TOCLIENT, Hex("01 04 02 00 aa bb"), kSessionKey, kIv);
    const Bytes two = RawFrame(CMDT_GAME_TOCLIENT, Hex("02 04 01 00 cc"), kSessionKey, kIv);
    const Bytes empty = RawFrame(CMDT_PLAYERLIST, {}, kSessionKey, kIv);
    client().notes.clear();

    link->Inject(Concat({one, two}));
    PumpLinks(0);
    EXPECT_EQ("inner 1025 aa bb; inner 1026 cc", client().Notes());

    // Byte by byte: dispatched once, when the last byte is in.
    client().notes.clear();
    const Bytes both = Concat({one, two});
    for (size_t i = 0; i < both.size(); ++i) {
        link->Inject(&both[i], 1);
        PumpLinks(0);
        if (i + 1 < one.size()) {
            ASSERT_TRUE(client().notes.empty()) << i;
        }
    }
    EXPECT_EQ("inner 1025 aa bb; inner 1026 cc", client().Notes());

    // A zero-length body reaches its hook (it then fails to decode there).
    client().notes.clear();
    link->Inject(empty);
    PumpLinks(0);
    EXPECT_EQ("player-list ", client().Notes());
}

TEST_F(ProtocolClientTest, OversizedFrameIsConsumedWholeAndDropped) {
    RunHandshake(PROTO_STATE_ONLINE);
    client().notes.clear();
    // 20 000 bytes: more than a packet block holds.
    const Bytes big = Concat({Hex("20 4e c0 2b"), Repeat(0x55, 20000)});
    const Bytes after = RawFrame(CMDT_GAME_TOCLIENT, Hex("09 04 01 00 99"), kSessionKey, kIv);
    const Bytes all = Concat({big, after});
    for (size_t at = 0; at < all.size(); at += 700) {
        link->Inject(all.data() + at, std::min<size_t>(700, all.size() - at));
        PumpLinks(0);
    }
    EXPECT_EQ("inner 1033 99", client().Notes());
    // The largest length the header can say, also consumed in step.
    client().notes.clear();
    link->Inject(Concat({Hex("ff ff c0 2b"), Repeat(0, 0xFFFF), after}));
    PumpLinks(0);
    EXPECT_EQ("inner 1033 99", client().Notes());
    // A body that exactly fills a block is kept.
    client().notes.clear();
    const Bytes full = RawFrame(
        CMDT_GAME_TOCLIENT, Concat({Hex("0a 04 00 0c"), Repeat(1, 3072), Repeat(0, 16384 - 3076)}),
        kSessionKey, kIv);
    link->Inject(full);
    PumpLinks(0);
    ASSERT_EQ(1u, client().notes.size());
    EXPECT_EQ(0, client().notes[0].rfind("inner 1034 01 01", 0));
}

// The inner message is handed on where it lies in the deciphered body, with
// its own length: readers pad a short one with zeros (RecordReader), never
// with what an earlier, longer message left in the block.
TEST_F(ProtocolClientTest, GameMessageIsHandedOnWithItsOwnLength) {
    RunHandshake(PROTO_STATE_ONLINE);
    client().notes.clear();
    ServerSends(CMDT_GAME_TOCLIENT, Concat({Hex("01 04 00 0c"), Repeat(0xEE, 3072)}), kSessionKey);
    ServerSends(CMDT_GAME_TOCLIENT, Hex("05 00 02 00 01 02"), kSessionKey);
    EXPECT_EQ("inner 5 01 02", client().notes.back());
    // Inner length above 3072, or above the body: dropped, the next one is fine.
    ServerSends(CMDT_GAME_TOCLIENT, Concat({Hex("01 04 01 0c"), Repeat(0, 3073)}), kSessionKey);
    ServerSends(CMDT_GAME_TOCLIENT, Hex("01 04 09 00 01 02"), kSessionKey);
    ServerSends(CMDT_GAME_TOCLIENT, Hex("06 00 00 00"), kSessionKey);
    EXPECT_EQ("inner 5 01 02; inner 6 ", client().Notes().substr(client().Notes().find("inner 5")));
}

TEST_F(ProtocolClientTest, PacketHooksGetTheDecipheredBody) {
    RunHandshake(PROTO_STATE_ONLINE);
    // Ids from the catalogue, not from our own enum.
    const std::pair<uint16_t, const char*> hooks[] = {
        {11051, "props-data"}, {11053, "use-props"},  {11054, "att-update"}, {11055, "time-props"},
        {11056, "hint-props"}, {11259, "face-frame"}, {11104, "leave-ex"},   {13408, "player-list"},
        {13409, "match-hint"}, {11254, "sys-msg"},
    };
    for (const auto& [id, name] : hooks) {
        SCOPED_TRACE(name);
        client().notes.clear();
        ServerSends(id, Hex("01 02 03"), kSessionKey);
        EXPECT_EQ(std::string(name) + " 01 02 03", client().Notes());
    }
    // Traced only, or not handled at all: no hook runs.
    client().notes.clear();
    const size_t traces = client().traces.size();
    ServerSends(CMDT_CHECKACT, Hex("01 00"), kSessionKey);
    ServerSends(CMDT_BATCHPROTOCOL, Hex("01"), kSessionKey);
    ServerSends(CMDT_GAME_TOSERVER, Hex("01 00 00 00"), kSessionKey);
    ServerSends(9999, Hex("01"), kSessionKey);
    EXPECT_EQ("", client().Notes());
    EXPECT_EQ(traces + 2, client().traces.size());
}

TEST_F(ProtocolClientTest, TheTraceHookIsNeverHandedABody) {
    // Message 12's body is the session key; a trace of bodies would let it
    // into whatever log the hook writes.
    using Hook = decltype(&ProtocolClient::TracePacket);
    EXPECT_FALSE((std::is_invocable_v<Hook, ProtocolClient&, const char*, int, const void*, int>));
    EXPECT_TRUE((std::is_invocable_v<Hook, ProtocolClient&, const char*, int, int>));
}

TEST_F(ProtocolClientTest, EveryReceivedIdIsTracedWithItsTag) {
    // The tag of every server-to-client message, from the catalogue. Empty
    // bodies: a handler that decodes drops the message after the trace, so
    // the client stays online through the whole table.
    const std::pair<uint16_t, const char*> tags[] = {
        {1, "[TRY]Protocol::V10::CMDT_ENCRYPTVER"},
        {2, "[TRY]Protocol::V10::CMDT_CHECKACT"},
        {12, "[TRY]Protocol::V10::Encrypt::CMDT_RESPKEY"},
        {106, "[TRY]Protocol::V10::CMDT_BATCHPROTOCOL"},
        {114, "[TRY]Protocol::V10::CMDT_RESPCHECKCLIENTVER"},
        {11051, "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPPLAYERPROPSDATA"},
        {11053, "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPUSEPROPS"},
        {11054, "[TRY]Protocol::V10::Game::RoomClient::CMDT_RPTATTUPDATE"},
        {11055, "[TRY]Protocol::V10::Game::RoomClient::CMDT_OTHERTIMEPROPS"},
        {11056, "[TRY]Protocol::V10::Game::RoomClient::CMDT_HINTUSEPROPS"},
        {11103, "[TRY]Protocol::V10::Game::GameClient::CMDT_RESP_PLAYERCONNECT"},
        {11104, "[TRY]Protocol::V10::Game::GameClient::CMDT_PLAYERLEAVEEX_TOCLIENT"},
        {11200, "[TRY]Protocol::V10::Game::GameClient::CMDT_GAME_TOCLIENT"},
        {11254, "[TRY]Protocol::V10::Game::Game_Room_Stream::CMDT_GAME_BASESYSMSG"},
        {11259, "[TRY]Protocol::V10::Game::Game_Room_Stream::CMDT_GAME_RSPPLAYERFACE_FRAME"},
        {13408, "[TRY]Protocol::V10::Game::RoomClient::CMDT_PLAYERLIST"},
        {13409, "[TRY]Protocol::V10::Game::RoomClient::CMDT_GAME_MATCHHINT"},
    };
    RunHandshake(PROTO_STATE_ONLINE);
    for (const auto& [id, tag] : tags) {
        SCOPED_TRACE(id);
        client().traces.clear();
        ServerSends(id, {}, kSessionKey);
        EXPECT_EQ(std::vector<std::string>{std::string(tag) + " " + std::to_string(id) + " 0"},
                  client().traces);
        EXPECT_EQ(PROTO_STATE_ONLINE, client().GetState());
    }
    // Ids the client only sends are ignored untraced.
    client().traces.clear();
    for (uint16_t id : {11, 113, 11050, 11052, 11100, 11101, 11201, 11258, 11260})
        ServerSends(id, {}, kSessionKey);
    EXPECT_EQ(std::vector<std::string>{}, client().traces);
}

TEST_F(ProtocolClientTest, CodecFailureInsideAHookIsContained) {
    RunHandshake(PROTO_STATE_ONLINE);
    client().decodeInHook = true;
    client().notes.clear();
    // A player list whose count is 31; then a good message in the same read.
    const Bytes bad =
        RawFrame(CMDT_PLAYERLIST, Concat({Repeat(0, 18), Hex("1f 00 00 00")}), kSessionKey, kIv);
    const Bytes good = RawFrame(CMDT_GAME_TOCLIENT, Hex("01 04 00 00"), kSessionKey, kIv);
    link->Inject(Concat({bad, good}));
    PumpLinks(0);
    EXPECT_EQ(2u, client().notes.size());
    EXPECT_EQ("inner 1025 ", client().notes.back());
    EXPECT_EQ(PROTO_STATE_ONLINE, client().GetState());
}

TEST_F(ProtocolClientTest, ResetInsideDispatchDropsTheRestOfTheRead) {
    link->CompleteConnect(0);
    PumpLinks(0);
    client().notes.clear();
    // A wrong version resets; the frames after it in the same read are gone.
    link->Inject(Concat({RawFrame(CMDT_ENCRYPTVER, Hex("07 00 00 00"), kDefaultKey, kIv),
                         RawFrame(CMDT_ENCRYPTVER, Hex("01 00 00 00"), kDefaultKey, kIv),
                         RawFrame(CMDT_GAME_TOCLIENT, Hex("01 04 00 00"), kDefaultKey, kIv)}));
    PumpLinks(0);
    EXPECT_EQ(PROTO_STATE_IDLE, client().GetState());
    EXPECT_EQ("", client().Notes());
}

TEST_F(ProtocolClientTest, SendOperationsWriteTheirRecords) {
    RunHandshake(PROTO_STATE_ONLINE);
    link->ClearFrames();
    GameMessage play;
    std::memset(&play, 0, sizeof play);
    play.id = 1056;
    play.length = 3;
    play.data[0] = 1, play.data[1] = 2, play.data[2] = 3;
    EXPECT_EQ(11, client().SendGameToServer(play));
    ExpectSent(kSessionKey, CMDT_GAME_TOSERVER, Hex("20 04 03 00 01 02 03"));
    // The same message from its id and payload, as the game's packed records are sent.
    const uint8_t payload[] = {1, 2, 3};
    EXPECT_EQ(11, client().SendGameToServer(1056, payload, sizeof payload));
    ExpectSent(kSessionKey, CMDT_GAME_TOSERVER, Hex("20 04 03 00 01 02 03"));
    EXPECT_EQ(8, client().SendGameToServer(1036, nullptr, 0));
    ExpectSent(kSessionKey, CMDT_GAME_TOSERVER, Hex("0c 04 00 00"));

    EXPECT_EQ(16, client().SendReqPlayerFaceFrame({1, 1001, 8}));
    ExpectSent(kSessionKey, CMDT_GAME_REQPLAYERFACE_FRAME,
               Hex("01 00 00 00 e9 03 00 00 08 00 00 00"));
    EXPECT_EQ(8, client().SendReqPlayerPropsData(0));
    ExpectSent(kSessionKey, CMDT_REQPLAYERPROPSDATA, Hex("00 00 00 00"));
    EXPECT_EQ(4, client().SendGameEmptyReq());
    EXPECT_EQ("00 00 fc 2b", ToHex(link->Frames().at(0)));
    link->ClearFrames();

    UsePropsRequest use;
    std::memset(&use, 0, sizeof use);
    use.itemId = 50;
    use.count = 1;
    std::strcpy(use.text, "hi");
    use.value = 9;
    client().SendReqUseProps(use);
    ExpectSent(kSessionKey, CMDT_REQUSEPROPS, Hex("32 00 00 00 01 00 00 00 02 68 69 09 00 00 00"));

    // Refused before anything is sent: data over 3072 bytes, a text that
    // does not fit the body maximum, a text without its NUL.
    play.length = 3073;
    EXPECT_EQ(-1, client().SendGameToServer(play));
    EXPECT_EQ(-1, client().SendGameToServer(1056, play.data, 3073));
    std::memset(use.text, 'x', 503);
    EXPECT_EQ(-1, client().SendReqUseProps(use));
    std::memset(use.text, 'x', sizeof use.text);
    EXPECT_EQ(-1, client().SendReqUseProps(use));
    ExpectNothingSent();
}

TEST_F(ProtocolClientTest, EverySendOperationHasItsIdAndBodyMaximum) {
    // Frame headers (u16 body length, u16 id) written from the send table;
    // the bodies at each maximum fill it exactly.
    RunHandshake(PROTO_STATE_ONLINE);
    link->ClearFrames();
    GameMessage fullGame;
    std::memset(&fullGame, 0, sizeof fullGame);
    fullGame.id = 1025;
    fullGame.length = 3072;
    UsePropsRequest fullUse;
    std::memset(&fullUse, 0, sizeof fullUse);
    std::memset(fullUse.text, 'x', 501);  // 4 + 4 + (3 + 501) + 4 = 516
    LoginData login;
    std::memset(&login, 0, sizeof login);
    struct Case {
        const char* name;
        std::function<int()> send;
        const char* header;
    } cases[] = {
        {"SendEncryptVer", [&] { return client().SendEncryptVer(1); }, "04 00 01 00"},
        {"SendCheckAct", [&] { return client().SendCheckAct(0); }, "02 00 02 00"},
        {"SendReqKey", [&] { return client().SendReqKey(); }, "00 00 0b 00"},
        {"SendCheckClientVer", [&] { return client().SendCheckClientVer(1); }, "04 00 71 00"},
        {"SendReqPlayerPropsData", [&] { return client().SendReqPlayerPropsData(0); },
         "04 00 2a 2b"},
        {"SendReqUseProps", [&] { return client().SendReqUseProps(fullUse); }, "04 02 2c 2b"},
        {"SendPlayerConnect", [&] { return client().SendPlayerConnect(login); }, "2c 00 5c 2b"},
        {"SendPlayerLeave", [&] { return client().SendPlayerLeave(); }, "00 00 5d 2b"},
        {"SendGameToServer", [&] { return client().SendGameToServer(fullGame); }, "04 0c c1 2b"},
        {"SendGameToServer from parts",
         [&] { return client().SendGameToServer(1025, fullGame.data, 3072); }, "04 0c c1 2b"},
        {"SendReqPlayerFaceFrame",
         [&] {
             return client().SendReqPlayerFaceFrame({1, 2, 4});
         },
         "0c 00 fa 2b"},
        {"SendGameEmptyReq", [&] { return client().SendGameEmptyReq(); }, "00 00 fc 2b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes header = Hex(c.header);
        const int length = header[0] | header[1] << 8;
        EXPECT_EQ(4 + length, c.send());
        ASSERT_EQ(1u, link->Frames().size());
        const Bytes& frame = link->Frames()[0];
        EXPECT_EQ(c.header, ToHex(Bytes(frame.begin(), frame.begin() + 4)));
        EXPECT_EQ(static_cast<size_t>(4 + length), frame.size());
        link->ClearFrames();
    }
    // One byte more than the maximum is refused.
    std::memset(fullUse.text, 'x', 502);
    EXPECT_EQ(-1, client().SendReqUseProps(fullUse));
    ExpectNothingSent();
}

TEST_F(ProtocolClientTest, EqualBodiesEncipherEqually) {
    RunHandshake(PROTO_STATE_ONLINE);
    link->ClearFrames();
    client().SendCheckAct(3);
    client().SendCheckAct(3);
    ASSERT_EQ(2u, link->Frames().size());
    EXPECT_EQ(ToHex(link->Frames()[0]), ToHex(link->Frames()[1]));
}

TEST_F(ProtocolClientTest, BadInputNeverBreaksTheClient) {
    struct Case {
        const char* name;
        int state;  // where the client is when the bytes arrive
        Bytes bytes;
        int stateAfter;
    } cases[] = {
        {"header cut short", PROTO_STATE_ONLINE, Hex("05 00 c0"), PROTO_STATE_ONLINE},
        {"body cut short", PROTO_STATE_ONLINE, Hex("05 00 c0 2b 01 02"), PROTO_STATE_ONLINE},
        {"short version body", PROTO_STATE_WAIT_ENCRYPTVER,
         RawFrame(CMDT_ENCRYPTVER, Hex("01 00"), kDefaultKey, kIv), PROTO_STATE_WAIT_ENCRYPTVER},
        {"empty key body", PROTO_STATE_WAIT_KEY, RawFrame(CMDT_RESPKEY, {}, kDefaultKey, kIv),
         PROTO_STATE_WAIT_KEY},
        {"short version result", PROTO_STATE_WAIT_CHECKCLIENTVER,
         RawFrame(CMDT_RESPCHECKCLIENTVER, Hex("00 00 00"), kSessionKey, kIv),
         PROTO_STATE_WAIT_CHECKCLIENTVER},
        {"notice string past the body", PROTO_STATE_WAIT_CHECKCLIENTVER,
         RawFrame(CMDT_RESPCHECKCLIENTVER, Hex("01 00 00 00 00 01 50 41"), kSessionKey, kIv),
         PROTO_STATE_WAIT_CHECKCLIENTVER},
        {"notice title over 100", PROTO_STATE_WAIT_CHECKCLIENTVER,
         RawFrame(CMDT_RESPCHECKCLIENTVER, Concat({Hex("01 00 00 00 00 01 65"), Repeat('t', 101)}),
                  kSessionKey, kIv),
         PROTO_STATE_WAIT_CHECKCLIENTVER},
        {"wrong key under the session key", PROTO_STATE_ONLINE,
         RawFrame(CMDT_GAME_TOCLIENT, Hex("01 04 02 00 aa bb"), kDefaultKey, kIv),
         PROTO_STATE_ONLINE},
        {"handshake message out of turn", PROTO_STATE_ONLINE,
         RawFrame(CMDT_RESPCHECKCLIENTVER, Hex("02 00 00 00 00"), kSessionKey, kIv),
         PROTO_STATE_ONLINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewClient();
        RunHandshake(c.state);
        link->Inject(c.bytes);
        PumpLinks(0);
        EXPECT_EQ(c.stateAfter, client().GetState());
        // The stream is still usable where the frame was whole.
        link->PeerClose();
        PumpLinks(0);
        EXPECT_EQ(PROTO_STATE_IDLE, client().GetState());
    }
}

TEST_F(ProtocolClientTest, RandomFramesInEveryState) {
    // Frames of handled ids with random bodies, and random bytes, under the
    // sanitizer build; the client must neither crash nor read out of bounds.
    std::mt19937 random(12345);
    const uint16_t ids[] = {1,     2,     12,    106,   114,   11051, 11053, 11054, 11055,
                            11056, 11103, 11104, 11200, 11254, 11259, 13408, 13409};
    for (int round = 0; round < 60; ++round) {
        NewClient();
        client().decodeInHook = round % 2 == 0;
        RunHandshake(PROTO_STATE_WAIT_ENCRYPTVER + round % 5);
        for (int i = 0; i < 40; ++i) {
            Bytes body(random() % 64 + (random() % 8 == 0 ? 3000 : 0));
            for (uint8_t& b : body) b = static_cast<uint8_t>(random());
            if (random() % 5 == 0) {
                link->Inject(body);
            } else {
                link->Inject(RawFrame(ids[random() % std::size(ids)], body,
                                      random() % 2 ? kSessionKey : kDefaultKey, kIv));
            }
            PumpLinks(0);
        }
        // Whatever the junk did, the client is idle exactly when it has
        // closed its link (a wrong encrypt version resets), and a close of
        // the open link still resets it and is reported once.
        const bool open = link->IsOpen();
        EXPECT_EQ(open, client().GetState() != PROTO_STATE_IDLE);
        const auto closeReports = [&] {
            return std::count(client().notes.begin(), client().notes.end(), "connect-result 2");
        };
        const auto before = closeReports();
        link->PeerClose();
        PumpLinks(0);
        EXPECT_EQ(PROTO_STATE_IDLE, client().GetState());
        EXPECT_EQ(before + (open ? 1 : 0), closeReports());
        EXPECT_EQ(32, client().KeyLength());
    }
}

}  // namespace
