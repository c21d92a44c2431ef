// The link's report rules, over loopback TCP and on the in-memory link.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/link/LinkPump.h"
#include "platform/link/MemoryLink.h"

namespace {

// Records every report as text; reads like the protocol client, 1024 bytes
// per OnReceive.
class RecordingSink : public LinkSink {
public:
    // Reads at most 1024 bytes and counts the call. Receives in a row are logged as a single
    // "receive" event, so the expected text does not depend on how the bytes were split up.
    void OnReceive(LinkConnection* link, int error) override {
        char buffer[1024];
        const int n = link->Receive(buffer, sizeof buffer, 0);
        if (n > 0) received.append(buffer, static_cast<size_t>(n));
        ++receives;
        if (!events.empty() && events.back() == "receive") return;
        events.push_back("receive");
        // The hook runs last because it may release the link, which must not be touched
        // afterwards. It fires only for the first receive of a run.
        if (onReceive) onReceive(link);
    }
    void OnConnect(LinkConnection* link, int error) override {
        events.push_back(error == 0 ? "connect ok" : "connect failed");
    }
    void OnClose(LinkConnection* link, int error) override { events.push_back("close"); }

    std::string Events() const {
        std::string out;
        for (const std::string& e : events) out += (out.empty() ? "" : ", ") + e;
        return out;
    }

    std::vector<std::string> events;
    std::string received;
    // Counts every OnReceive call, including those folded into one event.
    int receives = 0;
    std::function<void(LinkConnection*)> onReceive;
};

class Fd {
public:
    explicit Fd(int fd = -1) : fd(fd) {}
    ~Fd() { Reset(); }
    void Reset() {
        if (fd >= 0) close(fd);
        // Marks the descriptor as gone, so a later Reset or the destructor does not close a number
        // that may since belong to another socket.
        fd = -1;
    }
    int fd;
};

// A loopback listener on a free port.
struct Listener {
    // The port stays 0 in the zeroed address, which lets the kernel choose a free one, and
    // getsockname then reads it back. After listen the kernel completes connections by itself, so
    // a test can connect and accept on one thread.
    Listener() : sock(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(0, bind(sock.fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
        EXPECT_EQ(0, listen(sock.fd, 4));
        socklen_t size = sizeof a;
        getsockname(sock.fd, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
    }
    // Blocks until a connection is waiting, so call it only once a connect is under way. The
    // caller owns the returned descriptor.
    int Accept() { return accept(sock.fd, nullptr, nullptr); }
    Fd sock;
    int port = 0;
};

// <chrono> does not build with the GBK execution character set.
long long NowMs() {
    timespec t;
    // The monotonic clock is not moved by changes to the system time. 3 seconds and 250000000
    // nanoseconds give 3250.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Pumps until pred holds or two seconds pass.
bool PumpUntil(const std::function<bool()>& pred) {
    const long long end = NowMs() + 2000;
    // The condition is tested before each pass, so one that already holds causes no pumping. A
    // false result means the time ran out.
    while (!pred()) {
        if (NowMs() > end) return false;
        PumpLinks(10);
    }
    return true;
}

// Gives the link extra passes in which an unwanted or repeated report would show up.
void PumpIdle(int passes = 5) {
    for (int i = 0; i < passes; ++i) PumpLinks(10);
}

struct LinkDeleter {
    // Links are handed back through Release instead of being deleted.
    void operator()(LinkConnection* link) const { link->Release(); }
};
using LinkPtr = std::unique_ptr<LinkConnection, LinkDeleter>;

// The link is given a plain pointer to the sink. Callers declare the sink first, so the link is
// released before its sink goes away.
LinkPtr NewTcpLink(LinkSink* sink) {
    LinkPtr link(RXNInterface(kLinkInterfaceVersion, 0));
    link->SetSink(sink);
    return link;
}

TEST(TcpLinkTest, ConnectOutcomeComesAfterConnectReturns) {
    struct Case {
        const char* name;
        std::function<int()> port;
        const char* host;
        const char* events;
    };
    Listener listener;
    int closedPort;
    {
        // Binding a port and closing it again yields a number on which nobody listens.
        Listener gone;
        closedPort = gone.port;
    }
    const Case cases[] = {
        {"listening", [&] { return listener.port; }, "127.0.0.1", "connect ok"},
        {"by name", [&] { return listener.port; }, "localhost", "connect ok"},
        {"nobody listening", [&] { return closedPort; }, "127.0.0.1", "connect failed"},
        {"empty host", [&] { return listener.port; }, "", "connect failed"},
        {"port 0", [] { return 0; }, "127.0.0.1", "connect failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        LinkPtr link = NewTcpLink(&sink);
        // Connect returns 1 even in the cases that cannot succeed. The outcome arrives only
        // through OnConnect, in a later pass.
        EXPECT_EQ(1, link->Connect(c.port(), c.host));
        EXPECT_EQ("", sink.Events());
        ASSERT_TRUE(PumpUntil([&] { return !sink.events.empty(); }));
        // The exact comparison that follows would reveal a second report from these passes.
        PumpIdle();
        EXPECT_EQ(c.events, sink.Events());
        Fd accepted;
        // Takes the finished connection off the listener's queue so that it does not pile up
        // across cases.
        if (std::string(c.events) == "connect ok") accepted.fd = listener.Accept();
    }
}

TEST(TcpLinkTest, ConnectIsReportedBeforeBytesThePeerSentAtOnce) {
    // The peer writes as soon as it accepts, before the pass that sees the
    // connect finish: the bytes and the connect are due together.
    Listener listener;
    RecordingSink sink;
    LinkPtr link = NewTcpLink(&sink);
    link->Connect(listener.port, "127.0.0.1");
    PumpLinks(0);  // resolves and starts the connect
    Fd peer(listener.Accept());
    ASSERT_GE(peer.fd, 0);
    ASSERT_EQ(5, write(peer.fd, "hello", 5));
    // Gives the bytes time to arrive while no pass runs, so the next pass finds the connect and
    // the data together.
    usleep(20000);
    ASSERT_TRUE(PumpUntil([&] { return sink.received == "hello"; }));
    EXPECT_EQ("connect ok, receive", sink.Events());
}

// Starts each test with an open connection: `link` is the side under test and `peer` a plain
// socket the test drives by hand. "connect ok" is therefore already the first event in every
// expected text.
class ConnectedTcp : public ::testing::Test {
protected:
    void SetUp() override {
        link = NewTcpLink(&sink);
        link->Connect(listener.port, "127.0.0.1");
        ASSERT_TRUE(PumpUntil([&] { return !sink.events.empty(); }));
        ASSERT_EQ("connect ok", sink.Events());
        peer.fd = listener.Accept();
        ASSERT_GE(peer.fd, 0);
    }

    void PeerSend(const std::string& bytes) {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(peer.fd, bytes.data(), bytes.size()));
    }

    // Members are destroyed in reverse order, so the peer closes first and the link is released
    // while its sink still exists.
    Listener listener;
    RecordingSink sink;
    LinkPtr link;
    Fd peer;
};

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    // Steps through the alphabet by 7 and shifts by one letter more every 251 bytes: index 0 gives
    // 'a', 1 gives 'h', 250 gives 'i' and 251 gives 'q'. The shift keeps the text from simply
    // repeating every 26 bytes, so lost or misplaced blocks show up.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

TEST_F(ConnectedTcp, EveryWaitingByteIsOfferedInOnePass) {
    const std::string bytes = Pattern(20000);
    PeerSend(bytes);
    usleep(50000);  // let the whole write reach our socket
    // Clears the count so that only the calls of the next pass are measured.
    sink.receives = 0;
    PumpLinks(100);
    EXPECT_EQ(bytes.size(), sink.received.size());
    EXPECT_EQ(bytes, sink.received);
    // 20000 bytes at 1024 per call need at least 20 calls, all within the single pass above.
    EXPECT_GE(sink.receives, 20);  // 1024 bytes per OnReceive
}

TEST_F(ConnectedTcp, AWaitOnTheLinksDescriptorsEndsAsBytesArrive) {
    std::vector<pollfd> fds;
    EXPECT_FALSE(LinkWaitDescriptors(&fds));  // connected and quiet: nothing due
    ASSERT_EQ(fds.size(), 1u);
    EXPECT_EQ(fds[0].events & POLLIN, POLLIN);
    // With a timeout of 0 this only looks: the descriptor must not be ready while the connection
    // is quiet.
    EXPECT_EQ(poll(fds.data(), fds.size(), 0), 0);
    PeerSend("ping");
    // Waits up to two seconds but returns as soon as the bytes arrive, as a main loop sleeping on
    // these descriptors would.
    EXPECT_EQ(poll(fds.data(), fds.size(), 2000), 1);
    PumpLinks(0);
    EXPECT_EQ("ping", sink.received);
    // Everything offered: quiet again.
    fds.clear();
    EXPECT_FALSE(LinkWaitDescriptors(&fds));
    EXPECT_EQ(fds.size(), 1u);
}

TEST(LinkWaitTest, LinksWithWorkDueNeedNoWait) {
    RecordingSink sink;
    // A name to resolve is work for the next pass, with no descriptor yet.
    LinkPtr tcp = NewTcpLink(&sink);
    // No pass runs before the link is released, so nothing is ever contacted at this port.
    tcp->Connect(1, "127.0.0.1");
    std::vector<pollfd> fds;
    EXPECT_TRUE(LinkWaitDescriptors(&fds));
    EXPECT_TRUE(fds.empty());
    // The wait question covers all live links. Left alive, this one would keep the answer true for
    // the rest of the test.
    tcp.reset();
    // The in-memory link: a report is due once the peer side acts.
    LinkPtr owner(MemoryLink::Create(kLinkInterfaceVersion, 0));
    // `owner` holds the link through its base type. This second pointer reaches the peer-side
    // controls, does not own the link and is valid only while `owner` lives.
    MemoryLink* memory = MemoryLink::LastCreated();
    owner->SetSink(&sink);
    owner->Connect(1, "host");
    // A connect that has merely been started is not due. It becomes due when the test completes
    // it.
    EXPECT_FALSE(LinkWaitDescriptors(&fds));
    memory->CompleteConnect(0);
    EXPECT_TRUE(LinkWaitDescriptors(&fds));
    PumpLinks(0);
    EXPECT_FALSE(LinkWaitDescriptors(&fds));
    memory->Inject(std::vector<uint8_t>{1, 2, 3});
    EXPECT_TRUE(LinkWaitDescriptors(&fds));
    // A memory link has no socket, so a loop learns of its work from the return value alone.
    EXPECT_TRUE(fds.empty());
    PumpLinks(0);
    EXPECT_EQ(sink.received, std::string("\x01\x02\x03"));
    EXPECT_FALSE(LinkWaitDescriptors(&fds));
}

TEST(LinkWaitTest, ASinkThatTakesNothingIsNotAskedAgainUntilMoreBytesArrive) {
    // Otherwise a waiting loop would find the report due at every look and spin.
    class DeafSink : public LinkSink {
    public:
        void OnReceive(LinkConnection*, int) override { ++receives; }
        void OnConnect(LinkConnection*, int) override {}
        void OnClose(LinkConnection*, int) override {}
        int receives = 0;
    } sink;
    LinkPtr owner(MemoryLink::Create(kLinkInterfaceVersion, 0));
    MemoryLink* memory = MemoryLink::LastCreated();
    std::vector<pollfd> fds;
    memory->CompleteConnect(0);
    memory->Inject(std::vector<uint8_t>{1});
    EXPECT_FALSE(LinkWaitDescriptors(&fds));  // no sink: nobody to report to
    owner->SetSink(&sink);
    // The reports held back so far become due as soon as there is a sink to take them.
    EXPECT_TRUE(LinkWaitDescriptors(&fds));
    PumpLinks(0);
    EXPECT_EQ(sink.receives, 1);
    // The first byte is still unread, yet it does not count as due again. Only the new byte
    // injected below brings the report back.
    EXPECT_FALSE(LinkWaitDescriptors(&fds));
    memory->Inject(std::vector<uint8_t>{2});
    EXPECT_TRUE(LinkWaitDescriptors(&fds));
    PumpLinks(0);
    EXPECT_EQ(sink.receives, 2);
}

TEST_F(ConnectedTcp, EndOfStreamGivesOneCloseAfterTheBytes) {
    PeerSend("last words");
    // Closing right after writing puts the end of the stream directly behind the bytes, so both
    // can be found in the same pass.
    peer.Reset();
    ASSERT_TRUE(PumpUntil([&] { return sink.events.size() >= 3; }));
    PumpIdle();
    EXPECT_EQ("connect ok, receive, close", sink.Events());
    EXPECT_EQ("last words", sink.received);
    // After the close report, sending fails with -1 instead of queueing.
    EXPECT_EQ(-1, link->Send("x", 1, 0));
    link->Close();
    // Closing twice is allowed, and neither call adds a report after the one the peer caused.
    link->Close();
    PumpIdle();
    EXPECT_EQ("connect ok, receive, close", sink.Events());
}

TEST_F(ConnectedTcp, LocalCloseReportsNothing) {
    PeerSend("unread");
    // Lets the bytes reach our socket first, so the test shows that Close drops a receive that was
    // ready to be reported.
    usleep(20000);
    link->Close();
    peer.Reset();
    PumpIdle();
    EXPECT_EQ("connect ok", sink.Events());
    EXPECT_EQ(-1, link->Send("x", 1, 0));
}

TEST_F(ConnectedTcp, SendQueuesWhatTheKernelRefusesAndKeepsOrder) {
    // Far more than the socket buffers hold while the peer is not reading.
    std::string sent;
    // The frames are 65536 to 65599 bytes long, 4196320 in total. Because the lengths differ,
    // frames swapped in the queue would change the joined text.
    for (int i = 0; i < 64; ++i) {
        const std::string frame = Pattern(65536 + i);
        // Send accepts the whole frame even when the socket takes only part of it.
        EXPECT_EQ(static_cast<int>(frame.size()),
                  link->Send(frame.data(), static_cast<int>(frame.size()), 0));
        sent += frame;
    }
    std::string got;
    // A limit of ten seconds turns a stalled queue into a failed comparison instead of a hang.
    const long long end = NowMs() + 10000;
    char buffer[65536];
    while (got.size() < sent.size() && NowMs() < end) {
        // One thread plays both sides. Pumping moves queued bytes into the socket, and reading
        // makes room for more.
        PumpLinks(0);
        // A blocking read would stop the pumping that has to supply its bytes.
        const ssize_t n = recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(sent.size(), got.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text.
    EXPECT_TRUE(sent == got);
}

TEST_F(ConnectedTcp, SendingToAGonePeerNeitherKillsNorRepeatsTheClose) {
    peer.Reset();
    // The first sends may still succeed until the peer's reset is noticed, so the results are
    // ignored. Writing to a closed connection raises SIGPIPE by default, which would end the whole
    // test program.
    for (int i = 0; i < 200; ++i) {
        link->Send("0123456789", 10, 0);
        PumpLinks(1);
    }
    PumpIdle();
    EXPECT_EQ("connect ok, close", sink.Events());
}

TEST_F(ConnectedTcp, ASinkMayReleaseTheLinkInsideAReport) {
    sink.onReceive = [&](LinkConnection*) { link.reset(); };
    // One read takes 1024 of the 5000 bytes, so data is still waiting when the hook releases the
    // link. The pass must stop there instead of going back to it.
    PeerSend(Pattern(5000));
    ASSERT_TRUE(PumpUntil([&] { return !link; }));
    PumpIdle();
    EXPECT_EQ("connect ok, receive", sink.Events());
}

// Two links with bytes waiting in the same pass: the first one's report
// releases the second, which that pass then neither services nor reports.
TEST(TcpLinkTest, AReportMayReleaseALinkTheSamePassWouldServiceNext) {
    Listener listener;
    RecordingSink firstSink, secondSink;
    LinkPtr first = NewTcpLink(&firstSink);
    LinkPtr second = NewTcpLink(&secondSink);
    first->Connect(listener.port, "127.0.0.1");
    // The first connection is finished and accepted before the second begins, so each accepted
    // socket is known to belong to the right link.
    ASSERT_TRUE(PumpUntil([&] { return !firstSink.events.empty(); }));
    Fd firstPeer(listener.Accept());
    second->Connect(listener.port, "127.0.0.1");
    ASSERT_TRUE(PumpUntil([&] { return !secondSink.events.empty(); }));
    Fd secondPeer(listener.Accept());
    ASSERT_GE(secondPeer.fd, 0);
    firstSink.onReceive = [&](LinkConnection*) { second.reset(); };
    ASSERT_EQ(3, write(secondPeer.fd, "two", 3));
    ASSERT_EQ(3, write(firstPeer.fd, "one", 3));
    usleep(20000);  // both sockets readable before the pass
    PumpLinks(0);
    EXPECT_FALSE(second);
    EXPECT_EQ("one", firstSink.received);
    // No receive was logged and no close either: releasing a link reports nothing to its sink.
    EXPECT_EQ("connect ok", secondSink.Events());
    PumpIdle();
    EXPECT_EQ("connect ok", secondSink.Events());
}

TEST(MemoryLinkTest, KeepsTheOrderRulesAndRecordsFrames) {
    RecordingSink sink;
    LinkPtr owner(MemoryLink::Create(kLinkInterfaceVersion, 0));
    MemoryLink* link = MemoryLink::LastCreated();
    ASSERT_EQ(owner.get(), link);
    link->SetSink(&sink);
    link->Connect(4000, "game.example");
    EXPECT_EQ(4000, link->ConnectPort());
    EXPECT_EQ("game.example", link->ConnectHost());
    link->CompleteConnect(0);
    // The temporary string is gone after this statement, so the link must hold its own copy of the
    // bytes until the pass delivers them.
    link->Inject(Pattern(3000).data(), 3000);
    EXPECT_EQ("", sink.Events());  // nothing from inside the calls
    PumpLinks(0);
    EXPECT_EQ("connect ok, receive", sink.Events());
    EXPECT_EQ(Pattern(3000), sink.received);

    EXPECT_EQ(3, link->Send("abc", 3, 0));
    EXPECT_EQ(2, link->Send("de", 2, 0));
    ASSERT_EQ(2u, link->Frames().size());
    // Each Send is kept as its own frame, so "abc" and "de" are not joined.
    EXPECT_EQ("de", std::string(link->Frames()[1].begin(), link->Frames()[1].end()));

    // The bytes come out before the close, as on a socket. Their receive follows another one
    // directly, so the sink adds no second "receive" to its list.
    link->Inject("tail", 4);
    link->PeerClose();
    PumpLinks(0);
    PumpLinks(0);
    EXPECT_EQ("connect ok, receive, close", sink.Events());
    EXPECT_EQ(-1, link->Send("x", 1, 0));
}

TEST(MemoryLinkTest, LocalCloseDropsDueReports) {
    RecordingSink sink;
    LinkPtr owner(MemoryLink::Create(kLinkInterfaceVersion, 0));
    MemoryLink* link = MemoryLink::LastCreated();
    link->SetSink(&sink);
    link->CompleteConnect(0);
    PumpLinks(0);
    link->Inject("x", 1);
    link->PeerClose();
    // Both the byte and the peer's close are due at this point, and the local close discards them
    // together.
    link->Close();
    PumpLinks(0);
    EXPECT_EQ("connect ok", sink.Events());
    // Counts only the Close made on this side, not the PeerClose before it.
    EXPECT_EQ(1, link->CloseCalls());
}

}  // namespace
