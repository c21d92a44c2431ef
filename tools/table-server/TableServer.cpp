/*
 * Runs a table server on the loopback address, with one thread and one poll loop for its clients.
 * Incoming bytes are cut into frames, deciphered and either answered or kept for the script;
 * replies are enciphered into a queue for each client that the loop writes out. Once logged in, a
 * client is taken through the script's steps, and with the room on it also holds a seat and shares
 * in chat, ready signs and media. With a game on, the seats' game messages and the clock go to
 * TableGame, which answers through the callbacks at the end. Handlers only mark a client as
 * closing or gone, and the loop removes it at the end of a pass, so references to clients hold
 * throughout the pass.
 */
#include "tools/table-server/TableServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "framework/net/AesCipher.h"
#include "framework/net/Messages.h"
#include "framework/net/RecordReader.h"
#include "framework/net/UserInfo.h"
#include "framework/shell/FrameworkMessages.h"

namespace {

// A client that stops reading is dropped once this much waits for it: a
// relayed chat burst would otherwise pile up in memory without end.
constexpr size_t kMaxQueuedBytes = 1 << 20;
// What a script may still await is kept up to this much, the oldest passed
// over first.
constexpr size_t kMaxInboxBytes = 1 << 20;
// Before its login anyone can send anything: what it sent is logged in
// lines of at most this many bytes of hex, and only so many lines.
constexpr size_t kPreLoginShownBytes = 64;
constexpr int kPreLoginLines = 64;

// The monotonic clock keeps waits and limits right when the system's time of day is changed.
// Deadlines are compared on this scale, with 0 standing for none.
uint64_t NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

std::string HexText(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

template <class Record>
std::vector<uint8_t> EncodeBody(const Record& r, size_t capacity) {
    // `capacity` is only an upper bound for the encoded record; the stream's offset afterwards
    // gives the real length to send.
    std::vector<uint8_t> body(capacity);
    BiosStream s = BiosStream::Writer(body.data(), body.size());
    Encode(s, r);
    body.resize(s.Offset());
    return body;
}

}  // namespace

// Reads area:num:name. Only the first two colons separate, so the name may hold more of them:
// "1:2:a:b" gives area 1, num 2 and the name "a:b". `out` is written only when all three parts
// pass.
bool ParseSeat(const std::string& text, Seat* out) {
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) return false;
    char* end = nullptr;
    const std::string area = text.substr(0, first),
                      num = text.substr(first + 1, second - first - 1);
    if (area.empty() || num.empty()) return false;
    const unsigned long a = std::strtoul(area.c_str(), &end, 10);
    if (*end || a > 0xFFFFFFFFul) return false;
    const unsigned long n = std::strtoul(num.c_str(), &end, 10);
    if (*end || n > 0xFFFFFFFFul) return false;
    const std::string name = text.substr(second + 1);
    if (name.empty() || name.size() > 32) return false;
    *out = {static_cast<uint32_t>(a), static_cast<uint32_t>(n), name};
    return true;
}

// Reads host:port:room from the right, so colons further left stay in the host. A colon at
// position 0 is ruled out before the second search, where `second - 1` would wrap around and find
// the same colon again. The host is held to 31 characters because SendRoom copies at most that
// many into the media record.
bool ParseMedia(const std::string& text, RoomOptions* out) {
    const size_t second = text.rfind(':');
    const size_t first = second == std::string::npos || second == 0 ? std::string::npos
                                                                    : text.rfind(':', second - 1);
    if (first == std::string::npos || first == 0 || first > 31) return false;
    char* end = nullptr;
    const std::string port = text.substr(first + 1, second - first - 1),
                      room = text.substr(second + 1);
    if (port.empty() || room.empty()) return false;
    const unsigned long p = std::strtoul(port.c_str(), &end, 10);
    if (*end || p > 65535) return false;
    const unsigned long r = std::strtoul(room.c_str(), &end, 10);
    if (*end || r > 0xFFFFFFFFul) return false;
    out->media = true;
    out->mediaHost = text.substr(0, first);
    out->mediaPort = static_cast<uint32_t>(p);
    out->mediaRoom = static_cast<uint32_t>(r);
    return true;
}

// One connection and its state. `closing` lets the queued output drain while nothing more is read
// or run; an fd of -1 means the socket is gone and the object waits for the loop to erase it.
struct TableServer::Client {
    struct Message {
        uint16_t id;
        std::vector<uint8_t> body;  // deciphered
    };

    explicit Client(const ProtocolSettings& settings) : cipher(settings) {}
    int fd = -1;
    int number = 0;
    // Each client has its own cipher, since the key is handed out per connection. It serves both
    // directions, so a new key changes reading and writing together.
    AesCipher cipher;
    std::vector<uint8_t> received;
    // What the client sent that the handshake does not answer, kept until an
    // expect step takes it: the client may well answer before the script
    // reaches the step.
    std::deque<Message> inbox;
    size_t inboxBytes = 0;
    std::vector<uint8_t> outgoing;  // frames not yet taken by the socket
    bool online = false;
    int preLoginLines = 0;  // lines logged for it before its login
    // Index of the step to run next; once it equals the number of steps, the script is done for
    // this client.
    size_t nextStep = 0;
    uint64_t deadline = 0;           // end of the current wait, or of the current expect's limit
    bool closing = false;            // closed once the outgoing queue is empty
    bool overrun = false;            // stopped reading: nothing more is queued for it
    int seat = -1;                   // the room seat its login took, with the room on
    std::vector<uint8_t> mediaUser;  // its FW_MEDIA_USER, for those who come later
    // Its props, as a room server keeps them: 元宝, roses (50), diamonds (51).
    uint32_t balance = 1000;
    uint32_t roses = 5;
    uint32_t diamonds = 1;
};

TableServer::TableServer(const ProtocolSettings& settings, std::vector<Seat> seats,
                         TableScript script, RoomOptions room)
    : m_settings(settings),
      m_seats(std::move(seats)),
      m_script(std::move(script)),
      m_room(std::move(room)),
      m_seatStates(m_seats.size(), 1) {
    if (m_room.game) {
        // The game reaches its players by seat, and a login takes a seat only with the room on, so
        // a game turns the room on too.
        m_room.room = true;
        m_game =
            std::make_unique<TableGame>(m_room.gameOptions, static_cast<TableGame::Table&>(*this));
    }
}

TableServer::~TableServer() {
    for (auto& c : m_clients)
        if (c->fd >= 0) close(c->fd);
    if (m_nListenFd >= 0) close(m_nListenFd);
}

bool TableServer::Listen(int port, std::string* error) {
    m_nListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int one = 1;
    // Lets a restarted server bind its port again while old connections still linger in TIME_WAIT.
    setsockopt(m_nListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (m_nListenFd < 0 || bind(m_nListenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(m_nListenFd, 16) != 0) {
        *error = std::string("cannot listen on 127.0.0.1:") + std::to_string(port) + ": " +
                 std::strerror(errno);
        return false;
    }
    // The port is read back from the socket: a request for port 0 makes the system choose one, and
    // this is how the caller learns which.
    socklen_t size = sizeof a;
    getsockname(m_nListenFd, reinterpret_cast<sockaddr*>(&a), &size);
    m_nPort = ntohs(a.sin_port);
    return true;
}

void TableServer::Print(const Client& c, const std::string& text) {
    std::printf("client %d %s\n", c.number, text.c_str());
    std::fflush(stdout);
}

// Asking uses up one of the lines a client has before its login, so call it once per line. With a
// limit of 64, the first 63 calls allow a line, the 64th prints the closing notice instead, and
// later calls stay silent. An online client is not counted.
bool TableServer::MayPrint(Client& c) {
    if (c.online) return true;
    if (c.preLoginLines >= kPreLoginLines) return false;
    if (++c.preLoginLines < kPreLoginLines) return true;
    Print(c, "sends more before its login than is shown");
    return false;
}

void TableServer::PrintReceived(Client& c, uint16_t id, const std::vector<uint8_t>& body) {
    if (!MayPrint(c)) return;
    if (c.online || body.size() <= kPreLoginShownBytes) {
        Print(c, "recv " + std::to_string(id) + (body.empty() ? "" : " " + HexText(body)));
        return;
    }
    // A body of 100 bytes sent before the login is shown as its first 64 bytes, 128 hex digits,
    // followed by its full size.
    const std::vector<uint8_t> head(body.begin(), body.begin() + kPreLoginShownBytes);
    Print(c, "recv " + std::to_string(id) + " " + HexText(head) + "... (" +
                 std::to_string(body.size()) + " bytes)");
}

void TableServer::Keep(Client& c, uint16_t id, std::vector<uint8_t>& body) {
    // Nothing is awaited before the login, where the script starts, or once
    // the script is done.
    if (!c.online || c.nextStep >= m_script.steps.size()) return;
    // The size is read before the move empties the body. Callers therefore keep a message last,
    // after they have printed and handled it.
    c.inboxBytes += body.size();
    c.inbox.push_back({id, std::move(body)});
    while (c.inboxBytes > kMaxInboxBytes) {
        c.inboxBytes -= c.inbox.front().body.size();
        c.inbox.pop_front();
    }
}

// A pass has a fixed order: wait, accept, read and handle, tick the game, then write, run steps,
// write again, and drop. The second write sends what the steps queued without waiting for another
// poll.
void TableServer::Run() {
    for (;;) {
        // The list is rebuilt on each pass: entry 0 is the listening socket and entry i belongs to
        // client i - 1. Write readiness is asked for only when something is queued, since an idle
        // socket is nearly always writable and poll would return at once.
        std::vector<pollfd> fds = {{m_nListenFd, POLLIN, 0}};
        // A closing client is only written to; nothing it sends is handled any more.
        for (auto& c : m_clients)
            fds.push_back({c->fd,
                           static_cast<short>((c->closing ? 0 : POLLIN) |
                                              (c->outgoing.empty() ? 0 : POLLOUT)),
                           0});
        // Without a deadline the poll waits for as long as it takes. Otherwise the nearest one
        // counts: clients due in 300 and 120 ms give 120, and a deadline already passed gives 0.
        int timeout = -1;
        const uint64_t now = NowMs();
        for (auto& c : m_clients)
            if (c->deadline)
                timeout = static_cast<int>(
                    std::min<uint64_t>(timeout < 0 ? UINT32_MAX : static_cast<uint64_t>(timeout),
                                       c->deadline > now ? c->deadline - now : 0));
        if (m_game && m_game->Deadline()) {
            const uint64_t d = m_game->Deadline();
            const uint64_t wait = d > now ? d - now : 0;
            timeout = static_cast<int>(std::min<uint64_t>(
                timeout < 0 ? UINT32_MAX : static_cast<uint64_t>(timeout), wait));
        }
        poll(fds.data(), fds.size(), timeout);
        if (fds[0].revents & POLLIN) Accept();
        // A client accepted just above has no entry in `fds` and is served from the next pass on.
        // Masking out only POLLOUT also lets hang-ups and errors through, so that recv can report
        // them and the client is dropped.
        for (size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents & ~POLLOUT) Serve(*m_clients[i - 1]);
        // The clock is read afresh because poll may have slept since `now` was taken.
        if (m_game) m_game->Tick(NowMs());
        for (auto& c : m_clients) {
            // Answers leave before the steps run: printing a step may wait
            // for whoever reads the output.
            if (c->fd >= 0) Flush(*c);
            if (c->fd >= 0 && c->online && !c->closing) RunSteps(*c);
            if (c->fd >= 0) Flush(*c);
            if (c->fd >= 0 && c->closing && c->outgoing.empty()) Drop(*c);
        }
        // Only here do clients leave the list. Erasing one earlier would shift the indexes that
        // tie `fds` to the clients and break references still in use.
        m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                       [](const std::unique_ptr<Client>& c) { return c->fd < 0; }),
                        m_clients.end());
    }
}

void TableServer::Accept() {
    // One connection is taken per pass; if more are waiting, the listening socket stays readable
    // and the next poll returns at once.
    const int fd = accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    const int one = 1;
    // Frames are small and often answer one another, so they are sent without the delay that
    // gathers small writes.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<Client>(m_settings);
    c->fd = fd;
    c->number = m_nNextNumber++;
    Print(*c, "connected");
    m_clients.push_back(std::move(c));
}

// A second call does nothing. The fd becomes -1 before the seat is given up, so the news about the
// seat is not queued for this client and the seat already counts as empty.
void TableServer::Drop(Client& c) {
    if (c.fd < 0) return;
    close(c.fd);
    c.fd = -1;
    c.outgoing.clear();
    c.inbox.clear();
    c.inboxBytes = 0;
    Print(c, "closed");
    OnLeaveSeat(c);
}

// A frame is a 16-bit body length, a 16-bit id, both low byte first, and the enciphered body. recv
// may deliver part of a frame or several at once, so the bytes collect in `received` and only
// complete frames are taken out.
void TableServer::Serve(Client& c) {
    uint8_t chunk[16384];
    const ssize_t n = recv(c.fd, chunk, sizeof chunk, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        Drop(c);
        return;
    }
    if (n < 0) return;
    c.received.insert(c.received.end(), chunk, chunk + n);
    size_t at = 0;
    while (c.fd >= 0 && !c.closing && c.received.size() - at >= 4) {
        const uint16_t length = static_cast<uint16_t>(c.received[at] | c.received[at + 1] << 8);
        const uint16_t id = static_cast<uint16_t>(c.received[at + 2] | c.received[at + 3] << 8);
        // The length leaves out the 4 header bytes: a header of 02 00 05 00 announces id 5 with 2
        // body bytes, so with 5 bytes received the loop stops until the sixth arrives.
        if (c.received.size() - at - 4 < length) break;
        std::vector<uint8_t> body(c.received.begin() + at + 4,
                                  c.received.begin() + at + 4 + length);
        at += 4u + length;
        // Frames are deciphered one by one, right before they are handled, because handling a key
        // request changes the key for those that follow.
        c.cipher.Decrypt(body.data(), body.data(), body.size());
        OnMessage(c, id, body);
    }
    // The handled frames are removed together, leaving the start of an unfinished one at the front
    // for the next read.
    if (c.fd >= 0) c.received.erase(c.received.begin(), c.received.begin() + at);
}

// Only queues the frame; Flush does the writing. The body is enciphered here, with the key in
// force at the time of the call. A body over 65535 bytes would not fit the length field, and
// nothing is sent for it.
void TableServer::SendMessage(Client& c, uint16_t id, const std::vector<uint8_t>& plainBody) {
    if (c.fd < 0 || c.overrun || plainBody.size() > 0xFFFF) return;
    if (c.outgoing.size() + 4 + plainBody.size() > kMaxQueuedBytes) {
        // Closed by the loop, not here: the caller may still be sending to
        // its seat.
        Print(c, "dropped: " + std::to_string(c.outgoing.size()) + " bytes wait for it");
        c.overrun = c.closing = true;
        // With the queue emptied and `closing` set, the loop can drop the client without waiting
        // for a socket that takes no more data.
        c.outgoing.clear();
        return;
    }
    std::vector<uint8_t> frame(4 + plainBody.size());
    frame[0] = static_cast<uint8_t>(plainBody.size());
    frame[1] = static_cast<uint8_t>(plainBody.size() >> 8);
    frame[2] = static_cast<uint8_t>(id);
    frame[3] = static_cast<uint8_t>(id >> 8);
    c.cipher.Encrypt(plainBody.data(), frame.data() + 4, plainBody.size());
    c.outgoing.insert(c.outgoing.end(), frame.begin(), frame.end());
}

void TableServer::Flush(Client& c) {
    size_t sent = 0;
    while (sent < c.outgoing.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the whole server.
        const ssize_t n =
            send(c.fd, c.outgoing.data() + sent, c.outgoing.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // The socket's buffer is full: the rest stays queued, and the next poll watches for room
        // to write.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) return Drop(c);
        sent += static_cast<size_t>(n);
    }
    c.outgoing.erase(c.outgoing.begin(), c.outgoing.begin() + static_cast<ptrdiff_t>(sent));
}

// Messages with an answer of their own return from their case, while those that `break` are
// printed and kept for the script at the bottom. A decoder that throws costs only this message: it
// is logged as bad and the connection stays open.
void TableServer::OnMessage(Client& c, uint16_t id, std::vector<uint8_t>& body) {
    BiosStream in = BiosStream::Reader(body.data(), body.size());
    try {
        switch (id) {
            case CMDT_ENCRYPTVER: {
                PrintReceived(c, id, body);
                std::vector<uint8_t> reply(4);
                BiosStream out = BiosStream::Writer(reply.data(), reply.size());
                out.WriteU32(m_script.encryptVersion);
                SendMessage(c, CMDT_ENCRYPTVER, reply);
                return;
            }
            case CMDT_REQKEY: {
                PrintReceived(c, id, body);
                // Without a key in the script, each request gets 32 fresh random bytes. If none
                // can be had, the client is dropped rather than given a predictable key.
                std::vector<uint8_t> key(32);
                if (m_script.key)
                    key = *m_script.key;
                else if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
                    return Drop(c);
                // Written by hand: a script may hand out a key longer than
                // the codec allows, to test the client's refusal.
                std::vector<uint8_t> reply(1 + key.size());
                reply[0] = static_cast<uint8_t>(key.size());
                std::copy(key.begin(), key.end(), reply.begin() + 1);
                // The reply has to be queued before the cipher changes: the client learns the new
                // key from this very message, so it must still be enciphered with the old one.
                SendMessage(c, CMDT_RESPKEY, reply);
                // Mirror the client: a length it refuses leaves the default key.
                if (key.size() <= 32)
                    c.cipher.SetKey(key.data(), static_cast<uint16_t>(key.size()));
                return;
            }
            case CMDT_CHECKCLIENTVER: {
                PrintReceived(c, id, body);
                CheckClientVerResult result;
                std::memset(&result, 0, sizeof result);
                result.result = m_script.versionResult;
                result.notice.kind = 1;
                std::strcpy(result.notice.title, "version");
                std::strcpy(result.notice.text, "This table expects another client version.");
                SendMessage(c, CMDT_RESPCHECKCLIENTVER, EncodeBody(result, 1024));
                return;
            }
            case CMDT_PLAYERCONNECT: {
                LoginData login;
                Decode(in, login);
                // The name field may be filled to its end without a terminator, so its length is
                // bounded by the field's size.
                const std::string name(login.name, strnlen(login.name, sizeof login.name));
                const int seat = SeatOfLogin(login);
                // In the room a seat holds one client at a time.
                const bool seated = seat >= 0 && (!m_room.room || !ClientAt(seat));
                // A login result set in the script wins over the seat check. With a 0 there, a
                // client without a seat also goes online and runs the steps, but it gets no room
                // data.
                const uint8_t result = m_script.loginResult.value_or(seated ? 0 : 1);
                // The login word is not printed: it is the user's credential.
                if (result == 0 || MayPrint(c))
                    Print(c, "login " + std::to_string(login.areaId) + ":" +
                                 std::to_string(login.numId) + ":" + name + " result " +
                                 std::to_string(result));
                SendMessage(c, CMDT_RESP_PLAYERCONNECT, {result});
                c.online = result == 0;
                // The login answer is already queued here, so the client reads its result before
                // the first room message.
                if (c.online && seated && m_room.room) {
                    c.seat = seat;
                    SendRoom(c);
                }
                return;
            }
            case CMDT_REQPLAYERPROPSDATA: {
                // Without a seat there are no props to report; the request is then treated like an
                // unanswered message, printed and kept below.
                if (!m_room.room || c.seat < 0) break;
                PrintReceived(c, id, body);
                // A small props set: a balance, some charm and two items of the
                // stand-in catalogue (Props.zip): roses and diamonds.
                PlayerPropsData props;
                std::memset(&props, 0, sizeof props);
                props.value2 = c.balance;
                props.value3 = 20;
                props.itemCount = 2;
                props.itemIds[0] = 50;
                props.itemCounts[0] = c.roses;
                props.itemIds[1] = 51;
                props.itemCounts[1] = c.diamonds;
                SendMessage(c, CMDT_RESPPLAYERPROPSDATA, EncodeBody(props, 2048));
                // Answered, and still kept, so that a script can expect this request as well.
                Keep(c, id, body);
                return;
            }
            case CMDT_REQUSEPROPS: {
                if (!m_room.room || c.seat < 0) break;
                PrintReceived(c, id, body);
                UsePropsRequest request;
                Decode(in, request);
                SendMessage(c, CMDT_RESPUSEPROPS, EncodeBody(UseProps(c, request), 1024));
                if (c.nextStep < m_script.steps.size()) c.inbox.push_back({id, std::move(body)});
                return;
            }
            case CMDT_GAME_TOSERVER:
                if (!m_room.room || c.seat < 0) break;
                PrintReceived(c, id, body);
                OnInner(c, body);
                Keep(c, id, body);
                return;
            case CMDT_PLAYERLEAVE:
                PrintReceived(c, id, body);
                // The answers already queued still go out before the loop closes the socket.
                c.closing = true;
                return;
            default:
                break;
        }
    } catch (const std::exception& e) {
        if (MayPrint(c)) Print(c, "bad " + std::to_string(id) + ": " + e.what());
        return;
    }
    PrintReceived(c, id, body);
    Keep(c, id, body);
}

// A use as a room server answers it: owned items first, the rest bought at
// the stand-in catalogue's price while the balance lasts.
UsePropsResult TableServer::UseProps(Client& c, const UsePropsRequest& request) {
    UsePropsResult result;
    std::memset(&result, 0, sizeof result);
    result.itemId = request.value;
    // The two items that can be used, each tied to its count for this client; another id leaves
    // the pointer null and is refused below.
    uint32_t* owned = request.itemId == 50 ? &c.roses : request.itemId == 51 ? &c.diamonds : nullptr;
    const uint32_t price = request.itemId == 50 ? 10 : 100;
    // More than 99 counts as 99. Owned items go first: with 5 roses, a request for 7 uses the 5
    // and buys 2 at 10 each, so the balance falls from 1000 to 980 and the answer carries 5 and
    // 20.
    const uint32_t count = std::min<uint32_t>(request.count, 99);
    const uint32_t used = owned ? std::min(count, *owned) : 0;
    const uint64_t cost = uint64_t{count - used} * price;
    // The checks come before the first change, so a refused use takes neither items nor balance.
    if (!owned || count == 0 || cost > c.balance) {
        result.result = 1;
        return result;
    }
    *owned -= used;
    c.balance -= static_cast<uint32_t>(cost);
    result.value2 = used;
    result.value3 = static_cast<uint32_t>(cost);
    return result;
}

bool TableServer::TakeExpected(Client& c, const ScriptStep& step) {
    // The inner id is the first two body bytes, low byte first: 06 04 is 1030. A body shorter than
    // that can match only a step without an inner id.
    const auto match = std::find_if(c.inbox.begin(), c.inbox.end(), [&](const Client::Message& m) {
        return m.id == step.id && (step.inner < 0 || (m.body.size() >= 2 &&
                                                      (m.body[0] | m.body[1] << 8) == step.inner));
    });
    if (match == c.inbox.end()) return false;
    // What came before the awaited message has been passed over: the script
    // reads forward through what the client sent.
    for (auto m = c.inbox.begin(); m != match + 1; ++m) c.inboxBytes -= m->body.size();
    c.inbox.erase(c.inbox.begin(), match + 1);
    return true;
}

// Runs steps until one has to wait, then returns without moving on, and the loop calls again on a
// later pass. An awaited message or a time limit therefore never blocks the other clients.
void TableServer::RunSteps(Client& c) {
    while (c.fd >= 0 && !c.closing && c.nextStep < m_script.steps.size()) {
        const ScriptStep& step = m_script.steps[c.nextStep];
        const std::string number = std::to_string(c.nextStep + 1);
        if (step.kind == ScriptStep::Expect) {
            // A deadline of 0 marks the first visit to this step. Later visits keep the one set
            // then, as renewing it would put the limit off with each pass.
            if (!c.deadline) c.deadline = NowMs() + m_script.expectLimit;
            // The inbox is searched before the clock is looked at, so a message that is there when
            // the limit passes still counts.
            if (!TakeExpected(c, step)) {
                if (NowMs() < c.deadline) return;
                c.deadline = 0;
                Print(c, "timeout " + number + " " + step.text);
                c.closing = true;
                return;
            }
            c.deadline = 0;
        }
        if (step.kind == ScriptStep::Wait) {
            if (!c.deadline) c.deadline = NowMs() + step.milliseconds;
            if (NowMs() < c.deadline) return;
            c.deadline = 0;
        }
        // An expect or a wait is printed when it is fulfilled, not when it starts, so the log
        // shows the order in which things happened.
        Print(c, "step " + number + " " + step.text);
        ++c.nextStep;
        switch (step.kind) {
            case ScriptStep::Send:
                SendMessage(c, step.id, step.bytes);
                break;
            case ScriptStep::SendInner: {
                std::vector<uint8_t> inner = {static_cast<uint8_t>(step.id),
                                              static_cast<uint8_t>(step.id >> 8),
                                              static_cast<uint8_t>(step.bytes.size()),
                                              static_cast<uint8_t>(step.bytes.size() >> 8)};
                inner.insert(inner.end(), step.bytes.begin(), step.bytes.end());
                SendMessage(c, CMDT_GAME_TOCLIENT, inner);
                break;
            }
            case ScriptStep::SendRaw:
                // Raw bytes go out as written in the script, with neither a header nor the cipher,
                // which lets a script send frames that SendMessage could not produce.
                c.outgoing.insert(c.outgoing.end(), step.bytes.begin(), step.bytes.end());
                break;
            case ScriptStep::Close:
                // Ends the loop above, and steps after it do not run; what is queued is still
                // written first.
                c.closing = true;
                break;
            default:
                break;
        }
    }
}

// The room: every seat's user, the client's own first; chat and ready signs
// go to every seated client.

int TableServer::SeatOfLogin(const LoginData& login) const {
    const std::string name(login.name, strnlen(login.name, sizeof login.name));
    for (size_t i = 0; i < m_seats.size(); ++i)
        if (m_seats[i].areaId == login.areaId && m_seats[i].numId == login.numId &&
            m_seats[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// A closing client keeps its seat until it is dropped, so a new login for that seat is refused
// until then. The pointer holds until the loop next erases clients.
TableServer::Client* TableServer::ClientAt(int seat) const {
    for (auto& c : m_clients)
        if (c->fd >= 0 && c->seat == seat && seat >= 0) return c.get();
    return nullptr;
}

void TableServer::SendInner(Client& c, uint16_t id, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body(4 + data.size());
    BiosStream s = BiosStream::Writer(body.data(), body.size());
    EncodeGameMessage(s, id, data.data(), data.size());
    SendMessage(c, CMDT_GAME_TOCLIENT, body);
}

// Sending only queues and does not drop a client, so walking the list stays valid even when a
// receiver overruns its limit on the way.
void TableServer::SendToSeated(uint16_t id, const std::vector<uint8_t>& data,
                               const Client* except) {
    for (auto& c : m_clients)
        if (c->fd >= 0 && c->seat >= 0 && !c->closing && c.get() != except) SendInner(*c, id, data);
}

std::vector<uint8_t> TableServer::SeatKey(int seat) const {
    std::vector<uint8_t> key(8);
    std::memcpy(key.data(), &m_seats[seat].areaId, 4);
    std::memcpy(key.data() + 4, &m_seats[seat].numId, 4);
    return key;
}

// The fields sit at fixed and partly unaligned offsets, such as the 8-byte score at 127, hence
// memcpy rather than pointer casts. The record starts as zeros and the name copies at most 63
// bytes from offset 8, so a zero remains before offset 72.
std::vector<uint8_t> TableServer::UserRecord(int seat) const {
    std::vector<uint8_t> r(UserInfo::kRecordSize, 0);
    const Seat& s = m_seats[seat];
    std::memcpy(r.data(), &s.areaId, 4);
    std::memcpy(r.data() + 4, &s.numId, 4);
    std::memcpy(r.data() + 8, s.name.data(), std::min<size_t>(s.name.size(), 63));
    r[72] = '1';
    std::memcpy(r.data() + 127, &s.score, 8);
    std::memcpy(r.data() + 147, &s.wins, 4);
    std::memcpy(r.data() + 151, &s.losses, 4);
    const int16_t seatNumber = static_cast<int16_t>(seat);
    std::memcpy(r.data() + 165, &seatNumber, 2);
    const char ip[] = "127.0.0.1";
    std::memcpy(r.data() + 175, ip, sizeof ip);
    // A seat nobody holds is played by a robot.
    const int32_t robot = m_game && !ClientAt(seat) ? 1 : 0;
    std::memcpy(r.data() + 253, &robot, 4);
    return r;
}

// The 8-byte key followed by the seat's state, low byte first: 10 bytes, ending in 02 00 for a
// ready seat.
std::vector<uint8_t> TableServer::SeatTail(int seat) const {
    std::vector<uint8_t> tail = SeatKey(seat);
    tail.push_back(static_cast<uint8_t>(m_seatStates[seat]));
    tail.push_back(static_cast<uint8_t>(m_seatStates[seat] >> 8));
    return tail;
}

// A null `to` sends to the seated clients; otherwise only that client gets the two messages.
void TableServer::SendUser(Client* to, int seat) {
    const std::vector<uint8_t> tail = SeatTail(seat);
    if (to) {
        SendInner(*to, FW_USER_DATA, UserRecord(seat));
        SendInner(*to, FW_USER_DATA_EX, tail);
    } else {
        SendToSeated(FW_USER_DATA, UserRecord(seat));
        SendToSeated(FW_USER_DATA_EX, tail);
    }
}

void TableServer::SendRoom(Client& c) {
    // 12 bytes the client does not read, option 0, names shown, video on
    // when there is a media room.
    std::vector<uint8_t> options(16, 0);
    options[14] = 1;
    options[15] = m_room.media ? 1 : 0;
    SendInner(c, FW_TABLE_OPTIONS, options);
    // Name, score, wins, losses, robot: together no wider than the inside of
    // the room's user list (178 pixels), so it needs no horizontal scroll bar.
    static const uint8_t kinds[] = {2, 15, 18, 19, 30};
    static const uint32_t widths[] = {52, 36, 24, 24, 40};
    // One count byte, then 64 one-byte kinds, then 64 four-byte widths, 321 bytes in all. The
    // width of column i starts at 65 + 4 * i, so the third one is at 73.
    std::vector<uint8_t> columns(1 + 64 + 64 * 4, 0);
    columns[0] = sizeof kinds;
    for (size_t i = 0; i < sizeof kinds; ++i) {
        columns[1 + i] = kinds[i];
        std::memcpy(columns.data() + 65 + 4 * i, &widths[i], 4);
    }
    SendInner(c, FW_USER_COLUMNS, columns);
    SendUser(&c, c.seat);
    for (size_t i = 0; i < m_seats.size(); ++i)
        if (static_cast<int>(i) != c.seat) SendUser(&c, static_cast<int>(i));
    // The others learn that this seat is held now.
    for (auto& other : m_clients)
        if (other.get() != &c && other->fd >= 0 && other->seat >= 0 && !other->closing)
            SendUser(other.get(), c.seat);
    // Ready signs are sent only when they happen, so a newcomer has to be told of the seats that
    // were ready before it came.
    for (size_t i = 0; i < m_seats.size(); ++i)
        if (static_cast<int>(i) != c.seat && m_seatStates[i] == 2) {
            std::vector<uint8_t> ready = SeatKey(static_cast<int>(i));
            ready.resize(12, 0);
            SendInner(c, FW_USER_READY, ready);
        }
    if (m_room.media) {
        std::vector<uint8_t> media(kMediaRecordSize, 0);
        std::memcpy(media.data(), m_room.mediaHost.data(),
                    std::min<size_t>(m_room.mediaHost.size(), 31));
        std::memcpy(media.data() + 32, &m_room.mediaPort, 4);
        const std::string& user = m_seats[c.seat].name;
        std::memcpy(media.data() + 36, user.data(), std::min<size_t>(user.size(), 49));
        // No password: the local media room does not ask for one.
        std::memcpy(media.data() + 106, &m_room.mediaRoom, 4);
        SendInner(c, FW_MEDIA_WINDOW, media);
        for (auto& other : m_clients)
            if (other.get() != &c && other->fd >= 0 && !other->mediaUser.empty())
                SendInner(c, FW_MEDIA_USER, other->mediaUser);
        // Robots get media users of their own, so their seats show video
        // too: 2, 3, ... in seat order, the ids the local media room gives
        // the users after the own one (1).
        uint32_t mediaId = 2;
        // Only empty seats use up an id: with clients at seats 0 and 2, the robots at 1 and 3 get
        // 2 and 3.
        if (m_game)
            for (size_t i = 0; i < m_seats.size(); ++i)
                if (!ClientAt(static_cast<int>(i))) {
                    std::vector<uint8_t> robot = SeatKey(static_cast<int>(i));
                    robot.resize(13, 0);
                    std::memcpy(robot.data() + 8, &mediaId, 4);
                    SendInner(c, FW_MEDIA_USER, robot);
                    ++mediaId;
                }
    }
    // The game is told last, so whatever it sends in response arrives after the room data. Seats
    // from number 4 on take part in the room but not in the game.
    if (m_game && c.seat < TableGame::kSeats) m_game->SetClient(c.seat, true, NowMs());
}

void TableServer::OnLeaveSeat(Client& c) {
    if (c.seat < 0) return;
    const int seat = c.seat;
    // The seat is cleared first, so that the user record sent below finds no client there and,
    // with a game on, shows a robot.
    c.seat = -1;
    // A ready sign does not outlast the client that gave it; other states are left as they are.
    if (m_seatStates[seat] == 2) m_seatStates[seat] = 1;
    // The seat's user stays in the room: a robot takes it over in a game.
    SendUser(nullptr, seat);
    if (m_game && seat < TableGame::kSeats) m_game->SetClient(seat, false, NowMs());
}

void TableServer::OnInner(Client& c, const std::vector<uint8_t>& body) {
    const RecordReader r(body.data(), body.size());
    const uint16_t id = r.U16(0), length = r.U16(2);
    // The inner length must fit behind the 4-byte header: a body of 10 bytes may announce 6 but
    // not 7. Bytes beyond the announced length are ignored.
    if (body.size() < 4 || body.size() - 4 < length) {
        Print(c, "bad " + std::to_string(CMDT_GAME_TOSERVER) + ": inner length " +
                     std::to_string(length));
        return;
    }
    std::vector<uint8_t> data(body.begin() + 4, body.begin() + 4 + length);
    switch (id) {
        // The record has a fixed size, so a shorter one is filled up with zeros and a longer one
        // is cut.
        case FW_CHAT:
            // Every seated client sees the line, the speaker too.
            data.resize(kChatRecordSize, 0);
            SendToSeated(FW_CHAT, data);
            return;
        case FW_USER_READY:
            AnnounceReady(c.seat);
            // The sign goes to the room before the game hears of it, so anything the game sends in
            // reply follows the sign.
            if (m_game && c.seat < TableGame::kSeats) m_game->OnReady(c.seat, NowMs());
            return;
        case FW_MEDIA_USER: {
            // Relayed under the sender's own key, whatever the record says.
            data.resize(13, 0);
            const std::vector<uint8_t> key = SeatKey(c.seat);
            std::copy(key.begin(), key.end(), data.begin());
            // Kept for clients that arrive later: SendRoom passes it on to them when media is on.
            c.mediaUser = data;
            SendToSeated(FW_MEDIA_USER, data, &c);
            return;
        }
        default:
            // Ids below 1024 without a case of their own are dropped silently; the rest go to the
            // game along with the sender's seat.
            if (m_game && id >= 1024 && c.seat < TableGame::kSeats)
                m_game->OnMessage(c.seat, id, data.data(), data.size(), NowMs());
            return;
    }
}

// A message for a robot's seat has no receiver and is quietly left out, so the game can address
// its four seats alike.
void TableServer::SendGame(int seat, uint16_t id, const std::vector<uint8_t>& payload) {
    if (seat < 0) return SendToSeated(id, payload);
    if (Client* c = ClientAt(seat); c && !c->closing) SendInner(*c, id, payload);
}

void TableServer::AnnounceReady(int seat) {
    m_seatStates[seat] = 2;
    std::vector<uint8_t> ready = SeatKey(seat);
    ready.resize(12, 0);
    SendToSeated(FW_USER_READY, ready);
    SendToSeated(FW_USER_DATA_EX, SeatTail(seat));
}

void TableServer::SetSeatState(int seat, uint16_t state) {
    // An unchanged state sends nothing, so the game may set a state repeatedly without extra
    // traffic.
    if (m_seatStates[seat] == state) return;
    m_seatStates[seat] = state;
    SendToSeated(FW_USER_DATA_EX, SeatTail(seat));
}

void TableServer::RecordResults(const int64_t (&scores)[TableGame::kSeats]) {
    for (int i = 0; i < TableGame::kSeats && i < static_cast<int>(m_seats.size()); ++i) {
        Seat& s = m_seats[static_cast<size_t>(i)];
        s.score += scores[i];
        // The comparison adds 1 or 0: scores of 6, -2, -2, -2 give the first seat a win and the
        // others a loss, while a score of 0 counts as neither.
        s.wins += scores[i] > 0;
        s.losses += scores[i] < 0;
    }
    // As a room server does: every seat's user again, so the lists show the
    // new score, wins and losses.
    for (int i = 0; i < TableGame::kSeats && i < static_cast<int>(m_seats.size()); ++i)
        SendToSeated(FW_USER_DATA, UserRecord(i));
}

void TableServer::Log(const std::string& text) {
    std::printf("table %s\n", text.c_str());
    std::fflush(stdout);
}
