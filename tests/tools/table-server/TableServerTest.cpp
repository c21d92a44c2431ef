// The table server as a process: its wire bytes against fixed vectors (a raw
// socket, OpenSSL directly), then the protocol client against it over
// loopback through every handshake step, the answer branches and leaving.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/link/LinkPump.h"
#include "platform/window/Clock.h"
#include "tests/framework/net/RecordingClient.h"
#include "tests/tools/table-server/RawTable.h"
#include "tests/tools/table-server/ServerProcess.h"

namespace {

// Runs the table server as a child process and holds what it sends and prints against fixed
// expectations. Raw peers check exact wire bytes, the order in which a script takes incoming
// frames, and how the server copes with stalled or flooding clients; LoopbackClient then drives
// the real protocol client through the same handshake. A test starts its server first, which makes
// the port known, and connects afterwards. The server's printed lines are both evidence and a
// means of waiting, so they have to be read while clients run, or the server may block on a full
// pipe.
class TableServerTest : public TableServerFixture {
protected:
    // Port 0 lets the system pick a free port, so a RawPeer or LoopbackClient can be made only
    // after this returns. Bob's seat is fixed and comes first; the second seat is the one the
    // default login claims, and changing it makes that login fail.
    std::unique_ptr<ServerProcess> Start(const std::string& script,
                                         const std::string& seat = "7:1001:alice") {
        return Launch({"--port", "0", "--seat", "2:5:bob", "--seat", seat}, script);
    }
};

TEST_F(TableServerTest, WireBytesOfEveryStep) {
    // The key goes into the script as hex, so the peer can compute the same ciphertext with
    // OpenSSL and compare whole frames instead of decoding them.
    const std::string key = ToHex(kSessionKey);
    auto server =
        Start("# fixed key so the bytes are known\nkey " + key +
              "\nsend-inner 1025 01 02\nsend 11254 05 68656c6c6f\nexpect 11201 1056\nclose\n");
    // A frame starts with four plain bytes, body length and then message id, both little-endian:
    // 04 00 01 00 is 4 bytes of message 1. Only the body is encrypted, and the cipher starts again
    // from kIv for each frame, so a frame's bytes don't depend on those before it.
    RawPeer peer(port);
    // Client: CMDT_ENCRYPTVER 1 under the default key.
    peer.Send(Concat({Hex("04 00 01 00"), RawCfb(kDefaultKey, kIv, Hex("01 00 00 00"), true)}));
    EXPECT_EQ(
        ToHex(Concat({Hex("04 00 01 00"), RawCfb(kDefaultKey, kIv, Hex("01 00 00 00"), true)})),
        ToHex(peer.ReadFrame()));
    // CMDT_REQKEY, empty → CMDT_RESPKEY {32, key} under the default key.
    peer.Send(Hex("00 00 0b 00"));
    // The length 0x21 is 33: one byte holding the key size, 0x20, and the 32 key bytes. This
    // answer still goes out under the default key, since the client can't know the other one until
    // it has read it.
    EXPECT_EQ(ToHex(Concat({Hex("21 00 0c 00"),
                            RawCfb(kDefaultKey, kIv, Concat({Hex("20"), kSessionKey}), true)})),
              ToHex(peer.ReadFrame()));
    // From here the session key. CMDT_CHECKCLIENTVER → result 0, value 0.
    peer.Send(Concat({Hex("04 00 71 00"), RawCfb(kSessionKey, kIv, Hex("01 00 00 00"), true)}));
    EXPECT_EQ(
        ToHex(Concat({Hex("05 00 72 00"), RawCfb(kSessionKey, kIv, Hex("00 00 00 00 00"), true)})),
        ToHex(peer.ReadFrame()));
    // CMDT_PLAYERCONNECT for a listed seat → CMDT_RESP_PLAYERCONNECT 0.
    peer.Send(Concat({Hex("2c 00 5c 2b"), RawCfb(kSessionKey, kIv, kLogin, true)}));
    // The ids of the table messages read the same way: 5c 2b is 0x2b5c, 11100, and the answer 5f
    // 2b is 11103. The request's 2c 00 announces a 44-byte login body.
    EXPECT_EQ(ToHex(Concat({Hex("01 00 5f 2b"), RawCfb(kSessionKey, kIv, Hex("00"), true)})),
              ToHex(peer.ReadFrame()));
    // The script: an inner message in CMDT_GAME_TOCLIENT, then a system message.
    EXPECT_EQ(ToHex(Concat(
                  {Hex("06 00 c0 2b"), RawCfb(kSessionKey, kIv, Hex("01 04 02 00 01 02"), true)})),
              ToHex(peer.ReadFrame()));
    EXPECT_EQ(ToHex(Concat(
                  {Hex("06 00 f6 2b"), RawCfb(kSessionKey, kIv, Hex("05 68 65 6c 6c 6f"), true)})),
              ToHex(peer.ReadFrame()));
    // A keep-alive is taken; the awaited play lets the script close.
    peer.Send(Concat({Hex("02 00 02 00"), RawCfb(kSessionKey, kIv, Hex("00 00"), true)}));
    // The body is itself a small message: 20 04 is inner id 0x0420, 1056, then 03 00 for three
    // data bytes. With its 4-byte inner header that makes the outer length 7.
    peer.Send(
        Concat({Hex("07 00 c1 2b"), RawCfb(kSessionKey, kIv, Hex("20 04 03 00 01 02 03"), true)}));
    EXPECT_TRUE(peer.PeerClosed());
    // The close seen by the peer can come before the server's last line has been read, so wait for
    // that line before comparing the whole list.
    server->WaitLine("client 1 closed");
    // The setup word "key" is not numbered, so send-inner is step 1. An expect step is printed
    // when it is met, which puts step 3 after the 11201 frame that met it. Messages with an empty
    // body, like 11, end at the id.
    const std::vector<std::string> expected = {
        "listening on 127.0.0.1:" + std::to_string(port),
        "client 1 connected",
        "client 1 recv 1 01000000",
        "client 1 recv 11",
        "client 1 recv 113 01000000",
        "client 1 login 7:1001:alice result 0",
        "client 1 step 1 send-inner 1025 01 02",
        "client 1 step 2 send 11254 05 68656c6c6f",
        "client 1 recv 2 0000",
        "client 1 recv 11201 20040300010203",
        "client 1 step 3 expect 11201 1056",
        "client 1 step 4 close",
        "client 1 closed",
    };
    EXPECT_EQ(expected, server->Lines());
}

// An expect step looks through what has come since the login, in order of arrival, and uses up the
// frames it passes over. In the "passed over" case 1057 arrives before 1056: step 2 skips 1057 to
// reach 1056, so step 3 finds no 1057 left and times out.
TEST_F(TableServerTest, ExpectTakesWhatTheClientSentBeforeItsTurn) {
    const Bytes keepAlive = RawFrame(CMDT_CHECKACT, Hex("00 00"), kSessionKey, kIv);
    const Bytes play1056 = RawFrame(CMDT_GAME_TOSERVER, Hex("20 04 00 00"), kSessionKey, kIv);
    const Bytes play1057 = RawFrame(CMDT_GAME_TOSERVER, Hex("21 04 00 00"), kSessionKey, kIv);
    struct Case {
        const char* name;
        std::string script;  // after the fixed key
        bool afterHello;     // the peer sends after the script's first message, 01 41
        Bytes sent;          // what the peer sends once logged in
        std::string got;     // the next system message that came, or "closed"
        std::string last;    // the server's last step or timeout line
    } cases[] = {
        {"sent during a wait", "send 11254 01 41\nwait 300\nexpect 11201 1056\nsend 11254 01 42\n",
         true, play1056, "01 42", "client 1 step 4 send 11254 01 42"},
        {"sent before the step, behind others", "wait 300\nexpect 11201 1056\nsend 11254 01 42\n",
         false, Concat({keepAlive, play1057, play1056}), "01 42",
         "client 1 step 3 send 11254 01 42"},
        {"any inner id", "expect 11201\nsend 11254 01 42\n", false, play1057, "01 42",
         "client 1 step 2 send 11254 01 42"},
        {"passed over, so not taken later",
         "expect-limit 300\nwait 300\nexpect 11201 1056\nexpect 11201 1057\nsend 11254 01 42\n",
         false, Concat({play1057, play1056}), "closed", "client 1 timeout 3 expect 11201 1057"},
        {"nothing comes", "expect-limit 300\nexpect 11201\nsend 11254 01 42\n", false, Bytes(),
         "closed", "client 1 timeout 1 expect 11201"},
        {"another inner id", "expect-limit 300\nexpect 11201 1056\nsend 11254 01 42\n", false,
         play1057, "closed", "client 1 timeout 1 expect 11201 1056"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = Start("key " + ToHex(kSessionKey) + "\n" + c.script);
        RawPeer peer(port);
        if (!RawLogIn(peer)) {
            // A failed login is reported without ASSERT, which would leave the test and skip the
            // remaining cases.
            ADD_FAILURE() << "no login";
            continue;
        }
        // Reading the first message proves that the script has passed step 1, so what the peer
        // sends next arrives after that step instead of racing it.
        if (c.afterHello) {
            const Bytes hello = peer.ReadFrame();
            EXPECT_EQ(ToHex(RawFrame(CMDT_GAME_BASESYSMSG, Hex("01 41"), kSessionKey, kIv)),
                      ToHex(hello));
        }
        if (!c.sent.empty()) peer.Send(c.sent);
        std::string got = "closed";
        // A result shorter than the 4-byte header means no further frame came, and got keeps the
        // value "closed". Other message ids are read and ignored.
        for (Bytes frame; got == "closed" && (frame = peer.ReadFrame()).size() >= 4;) {
            const OpenFrame open = OpenRawFrame(frame, kSessionKey, kIv);
            if (open.id == CMDT_GAME_BASESYSMSG) got = ToHex(open.body);
        }
        EXPECT_EQ(c.got, got);
        // The result is not checked here: if the line doesn't come, the comparison with last below
        // fails and shows what came instead.
        server->WaitLine(c.last);
        if (got == "closed") {
            EXPECT_NE("", server->WaitLine("client 1 closed"));
        }
        // Keeping the latest step or timeout line also shows that the script went no further, as a
        // later step would replace it. Received frames are left out because their lines may fall
        // in between.
        std::string last;
        for (const std::string& line : server->Lines())
            if (line.rfind("client 1 step", 0) == 0 || line.rfind("client 1 timeout", 0) == 0)
                last = line;
        EXPECT_EQ(c.last, last);
    }
}

TEST_F(TableServerTest, AClientThatStopsReadingHoldsUpOnlyItself) {
    // Far more than the loopback socket buffers hold: a server that blocks
    // on one client's socket stops there.
    auto server = Start("key " + ToHex(kSessionKey) + "\nsend-raw " +
                        std::string(16 * 1024 * 1024, '0') + "\nsend 11254 01 41\n");
    // The peers log in on threads of their own while the server's output
    // (that long step line) is read, so its pipe never fills.
    auto logInWhileReading = [&](RawPeer& peer) {
        // -1 stands for a login still running; the thread then stores 0 or 1. It is atomic because
        // the loop below reads it while the thread writes it.
        std::atomic<int> result{-1};
        std::thread t([&] { result = RawLogIn(peer); });
        while (result < 0) {
            server->Poll();
            usleep(5000);
        }
        // Join before returning: the thread refers to result and peer, and destroying a thread
        // that is still joinable ends the process.
        t.join();
        return result == 1;
    };
    // The stalled peer must connect first, as the lines below rely on it being client 1. The 16 Mi
    // hex digits of its script step are 8 MiB on the wire.
    RawPeer stalled(port);
    ASSERT_TRUE(logInWhileReading(stalled));
    EXPECT_NE("", server->WaitLine("client 1 step 1 send-raw"));
    // The first peer reads nothing more; the second is served all the same.
    RawPeer second(port);
    EXPECT_TRUE(logInWhileReading(second));
    EXPECT_NE("", server->WaitLine("client 2 login 7:1001:alice result 0"));
}

TEST_F(TableServerTest, WhatComesBeforeTheLoginIsNeitherKeptNorLoggedWhole) {
    // 2 000 frames of 1 KB before the login: they were all kept for the
    // script and logged as hex, two bytes for every byte received.
    const Bytes frame = RawFrame(9999, Bytes(1024, 0x41), kDefaultKey, kIv);
    // Each frame is 4 + 1024 bytes, so the flood is 2,056,000 bytes and would take more than 4 MB
    // if logged as hex.
    Bytes flood;
    for (int i = 0; i < 2000; ++i) flood.insert(flood.end(), frame.begin(), frame.end());
    struct Case {
        // The second case shows that frames from before the login are not kept for the script:
        // 2000 frames with id 9999 have come, yet "expect 9999" times out.
        const char* name;
        std::string steps;
        const char* awaited;  // a line the server prints for the client
    } cases[] = {
        {"no steps", "", "client 1 login 7:1001:alice result 0"},
        {"a script that awaits the id", "expect-limit 300\nexpect 9999\nsend 11254 01 41\n",
         "client 1 timeout 1 expect 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = Start("key " + ToHex(kSessionKey) + "\n" + c.steps);
        RawPeer peer(port);
        // The server's output is read meanwhile, so it never waits for the pipe.
        std::atomic<int> loggedIn{-1};
        // Flood and login share one connection and one thread, so the login follows the last flood
        // frame. It must still succeed.
        std::thread client([&] {
            peer.Send(flood);
            loggedIn = RawLogIn(peer);
        });
        EXPECT_NE("", server->WaitLine(c.awaited));
        while (loggedIn < 0) server->Poll();
        client.join();
        EXPECT_EQ(1, loggedIn);
        // The limits cover this client's lines alone, login and script steps included. A single
        // flood frame in full hex is over 2000 characters, so 16384 bytes leaves room for just a
        // few.
        size_t lines = 0, bytes = 0;
        for (const std::string& line : server->Lines()) {
            if (line.rfind("client 1 ", 0) != 0) continue;
            ++lines;
            bytes += line.size();
        }
        EXPECT_LE(lines, 70u);
        EXPECT_LE(bytes, 16384u);
        const auto& all = server->Lines();
        EXPECT_NE(all.end(), std::find(all.begin(), all.end(),
                                       "client 1 sends more before its login than is shown"));
    }
}

// The protocol client over the real TCP link, pumped until `done` or 5 s.
class LoopbackClient {
public:
    // This only starts the connection; the handshake moves on inside PumpUntil. The server is held
    // by reference and must outlive this object, so declare it first.
    LoopbackClient(ServerProcess& server, int port) : m_server(server), m_scoped(m_clock) {
        EXPECT_EQ(1, client.CreateLink());
        client.Connect(port, "127.0.0.1");
    }
    // Client, link and server output are all served from this one loop, so a test that waits in
    // another way stalls the client. done is checked before any pumping, and a condition that
    // already holds returns at once. The deadline uses MonotonicMs(), which has to run on while
    // m_clock stands still.
    bool PumpUntil(const std::function<bool()>& done) {
        const long long end = MonotonicMs() + 5000;
        while (!done()) {
            if (MonotonicMs() > end) return false;
            PumpLinks(5);
            client.KeepAlive();
            m_server.Poll();
        }
        return true;
    }
    bool Has(const std::string& note) {
        return std::find(client.notes.begin(), client.notes.end(), note) != client.notes.end();
    }
    // Takes in new output first, then looks for the whole line; part of a line doesn't match.
    bool ServerPrinted(const std::string& line) {
        m_server.Poll();
        const auto& lines = m_server.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The manual clock moves only through this call, so a test can pass a minute of keep-alive
    // time without waiting for it.
    void Advance(uint64_t ms) { m_clock.Advance(ms); }

    RecordingClient client{&RXNInterface};

private:
    ServerProcess& m_server;
    platform::window::ManualClock m_clock{5000000};
    // Must stay declared after m_clock: members are built in this order and destroyed in reverse,
    // so the scoped clock goes before the clock it refers to.
    platform::window::ScopedClock m_scoped;
};

TEST_F(TableServerTest, ClientCompletesEveryStepAndLeaves) {
    auto server = Start(
        "send-inner 1025 0a 0b\n"
        "send-inner 16 00\n"  // a framework message
        "send 11254 02 6f6b\n"
        "expect 11201 1056\n"
        "expect 2\n");
    LoopbackClient loop(*server, port);
    // The system message is the last thing the script sends before it waits, so once it is here
    // the earlier notes are too and the full list can be compared.
    ASSERT_TRUE(loop.PumpUntil([&] { return loop.Has("sys-msg 02 6f 6b"); }))
        << loop.client.Notes();
    EXPECT_EQ(PROTO_STATE_ONLINE, loop.client.GetState());
    EXPECT_EQ("connect-result 0; login-result 0; inner 1025 0a 0b; inner 16 00; sys-msg 02 6f 6b",
              loop.client.Notes());
    GameMessage play;
    // Clears the whole message, so the second data byte is a known 0. The server then prints
    // 200402000900: id 1056, length 2, data 09 00.
    std::memset(&play, 0, sizeof play);
    play.id = 1056;
    play.length = 2;
    play.data[0] = 9;
    loop.client.SendGameToServer(play);
    ASSERT_TRUE(
        loop.PumpUntil([&] { return loop.ServerPrinted("client 1 step 4 expect 11201 1056"); }));
    // Keep-alives: the first right after login, the next 61 s later.
    loop.Advance(61000);
    ASSERT_TRUE(loop.PumpUntil([&] { return loop.ServerPrinted("client 1 recv 2 0100"); }));
    EXPECT_TRUE(loop.ServerPrinted("client 1 recv 2 0000"));
    // Step 4 uses up a keep-alive that came before the play, in which case it is the one sent
    // after the clock moved that meets this step.
    EXPECT_TRUE(loop.ServerPrinted("client 1 step 5 expect 2"));

    EXPECT_EQ(1, loop.client.Leave());
    ASSERT_TRUE(loop.PumpUntil([&] { return loop.Has("connect-result 2"); }));
    EXPECT_EQ(PROTO_STATE_IDLE, loop.client.GetState());
    EXPECT_TRUE(loop.ServerPrinted("client 1 recv 11101"));
    EXPECT_NE("", server->WaitLine("client 1 closed"));
    EXPECT_TRUE(loop.ServerPrinted("client 1 recv 11201 200402000900"));
}

TEST_F(TableServerTest, AnswerBranchesOverLoopback) {
    struct Case {
        const char* name;
        // The raw frames differ in their framing. The broken one announces 16 bytes (10 00) but
        // one follows before the close. The oversized one announces 0x4e20, 20000, and its 40000
        // hex digits supply exactly that many, so the client can find the next frame and still
        // gets 01 41.
        std::string script;
        std::string seat;  // the second seat the server is given
        int state;         // where the client ends up
        const char* last;  // its last hook, or null
    } cases[] = {
        {"seat not listed", "", "7:1002:alice", PROTO_STATE_WAIT_PLAYERCONNECT, "login-result 1"},
        {"name differs", "", "7:1001:alicia", PROTO_STATE_WAIT_PLAYERCONNECT, "login-result 1"},
        {"login refused", "login-result 5\n", "7:1001:alice", PROTO_STATE_WAIT_PLAYERCONNECT,
         "login-result 5"},
        {"must update", "version-result 2\n", "7:1001:alice", PROTO_STATE_WAIT_CHECKCLIENTVER,
         "error OnPacketRespCheckClientVer(): SHOW_MESSAGE_MUSTUPDATE"},
        {"old server", "version-result 3\n", "7:1001:alice", PROTO_STATE_WAIT_CHECKCLIENTVER,
         "error OnPacketRespCheckClientVer(): SHOW_MESSAGE_OLDSVR"},
        {"version result 1", "version-result 1\n", "7:1001:alice", PROTO_STATE_ONLINE,
         "login-result 0"},
        {"16-byte key", "key " + ToHex(Bytes(kSessionKey.begin(), kSessionKey.begin() + 16)) + "\n",
         "7:1001:alice", PROTO_STATE_ONLINE, "login-result 0"},
        {"24-byte key", "key " + ToHex(Bytes(kSessionKey.begin(), kSessionKey.begin() + 24)) + "\n",
         "7:1001:alice", PROTO_STATE_ONLINE, "login-result 0"},
        // Both sides keep the default key and go on.
        {"20-byte key", "key " + ToHex(Bytes(kSessionKey.begin(), kSessionKey.begin() + 20)) + "\n",
         "7:1001:alice", PROTO_STATE_ONLINE, "login-result 0"},
        {"33-byte key", "key " + ToHex(kSessionKey) + " 00\n", "7:1001:alice", PROTO_STATE_WAIT_KEY,
         "connect-result 0"},
        {"encrypt version 2", "encrypt-version 2\n", "7:1001:alice", PROTO_STATE_IDLE,
         "connect-result 0"},
        {"closed after login", "close\n", "7:1001:alice", PROTO_STATE_IDLE, "connect-result 2"},
        {"broken frame after login", "send-raw 10 00 c0 2b 01\nclose\n", "7:1001:alice",
         PROTO_STATE_IDLE, "connect-result 2"},
        {"oversized frame after login",
         "send-raw 20 4e c0 2b " + std::string(40000, '5') + "\nsend 11254 01 41\n", "7:1001:alice",
         PROTO_STATE_ONLINE, "sys-msg 01 41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = Start(c.script, c.seat);
        LoopbackClient loop(*server, port);
        // Settle: the state holds and nothing more arrives for a while.
        loop.PumpUntil([&] { return loop.client.GetState() == c.state && loop.Has(c.last); });
        // Pumping for another 150 ms gives a late message or a change of state time to show. The
        // results of both waits are ignored because the checks below report the actual state and
        // notes.
        const long long settle = MonotonicMs() + 150;
        loop.PumpUntil([&] { return MonotonicMs() > settle; });
        EXPECT_EQ(c.state, loop.client.GetState());
        // Compares the final note, not just any note, so an extra hook call after the expected one
        // fails the case.
        EXPECT_EQ(c.last, loop.client.notes.back()) << loop.client.Notes();
    }
}

TEST_F(TableServerTest, StartUpErrorsAreClearAndKeepSecretsOut) {
    // An odd number of hex digits can't make whole bytes. The same text is searched for in the
    // error output below, since a message should name the setting and not print its value.
    const std::string badKey(63, 'A');
    TempFile badSettings("[V10]\nKey=" + badKey + "\nIV=00112233445566778899AABBCCDDEEFF\n");
    TempFile badScript("wait 10\nfly 3\n");
    TempFile badName("send-fw FW_NOPE 00\n");
    // FW_CHAT is a framework message name, and send-game has to refuse it: each word accepts names
    // of its own kind.
    TempFile badGameName("send-game FW_CHAT 00\n");
    // A message only the client sends is no message for a script to send it.
    TempFile sentOnlyName("send-game GAME_SEAT_ACK 00\n");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--seat", "1:2:x"}, "--port is required"},
        {{"--port", "0"}, "at least one --seat"},
        {{"--port", "0", "--seat", "1:x"}, "bad seat"},
        {{"--port", "70000", "--seat", "1:2:x"}, "bad port"},
        {{"--port", "0", "--seat", "1:2:x", "--settings", badSettings.Path()}, "[V10] Key"},
        {{"--port", "0", "--seat", "1:2:x", "--settings", "/nonexistent/Protocol.ini"},
         "/nonexistent/Protocol.ini"},
        {{"--port", "0", "--seat", "1:2:x", "--settings", settings.Path(), "--script",
          badScript.Path()},
         "line 2: unknown word 'fly'"},
        {{"--port", "0", "--seat", "1:2:x", "--settings", settings.Path(), "--script",
          badName.Path()},
         "line 1: send-fw NAME HEX"},
        {{"--port", "0", "--seat", "1:2:x", "--settings", settings.Path(), "--script",
          badGameName.Path()},
         "line 1: send-game NAME HEX"},
        {{"--port", "0", "--seat", "1:2:x", "--settings", settings.Path(), "--script",
          sentOnlyName.Path()},
         "line 1: send-game NAME HEX"},
        {{"--port", "0", "--seat", "1:2:x", "--game"}, "--game needs four seats"},
        // A room seat beyond the fourth would reach the clients as seat 4, 5...
        {{"--port", "0", "--seat", "1:1:a", "--seat", "1:2:b", "--seat", "1:3:c", "--seat", "1:4:d",
          "--seat", "1:5:e", "--room"},
         "--room takes at most four seats"},
        {{"--port", "0", "--seat", "1:2:x", "--media", "host:99999:1"}, "bad media room"},
        {{"--port", "0", "--seat", "1:2:x", "--turn-seconds", "-1"}, "bad --turn-seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        ServerProcess server(c.args);
        std::string err;
        // Exit status 2 is expected for bad options, settings and scripts alike; the text in says
        // tells the causes apart.
        EXPECT_EQ(2, server.Exit(&err));
        EXPECT_NE(std::string::npos, err.find(c.says)) << err;
        EXPECT_EQ(std::string::npos, err.find(badKey)) << err;
    }
}

// No --settings is given, so the server has to find its own. It was asked for port 0, so a
// positive port means that it got through start-up and is listening.
TEST_F(TableServerTest, FindsTheShippedSettingsNextToItself) {
    ServerProcess server({"--port", "0", "--seat", "1:2:x"});
    EXPECT_GT(server.Port(), 0);
}

}  // namespace
