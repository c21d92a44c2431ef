// The real link: non-blocking POSIX TCP, serviced from PumpLinks.
//
// Name resolution (getaddrinfo) runs inside the first pump pass after
// Connect, so Connect itself returns at once; a name that needs DNS blocks that
// one pass. Dotted addresses and names in /etc/hosts resolve without waiting.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/link/PumpedLink.h"

namespace {

struct AddrInfoFree {
    void operator()(addrinfo* a) const { freeaddrinfo(a); }
};

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }
    void Reset(int fd = -1) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }

private:
    int m_fd = -1;
};

// Bytes taken from the socket in one pass at the most, so a peer that never
// stops sending cannot hold the main thread.
constexpr size_t kMaxReadPerPass = 1 << 20;

class TcpLink final : public PumpedLink {
public:
    int Connect(int port, const char* host) override {
        Close();
        m_host.assign(host ? host : "", host ? strnlen(host, 31) : 0);
        m_nPort = port;
        m_nState = State::Resolving;
        return 1;
    }

    void Close() override {
        m_fd.Reset();
        m_addresses.reset();
        m_pNext = nullptr;
        m_outgoing.clear();
        m_nOutOffset = 0;
        DropReports();
        m_nState = State::Closed;
    }

    int Send(const void* frame, int bytes, int flags) override {
        if (bytes < 0 || m_nState == State::Closed || m_nState == State::Idle) return -1;
        // Queued first, so a frame sent while earlier ones wait keeps its place.
        const auto* data = static_cast<const uint8_t*>(frame);
        m_outgoing.insert(m_outgoing.end(), data, data + bytes);
        if (m_nState == State::Connected) Flush();
        return m_nState == State::Closed ? -1 : bytes;
    }

    int PollFd() const override {
        return m_nState == State::Connecting || m_nState == State::Connected ? m_fd.Get() : -1;
    }

    short PollEvents() const override {
        if (m_nState == State::Connecting) return POLLOUT;
        return POLLIN | (m_outgoing.size() > m_nOutOffset ? POLLOUT : 0);
    }

    bool NeedsService() const override { return m_nState == State::Resolving; }

    void Service(short revents) override {
        switch (m_nState) {
            case State::Resolving:
                Resolve();
                break;
            case State::Connecting:
                FinishConnect();
                break;
            case State::Connected:
                if (revents & POLLOUT) Flush();
                if (m_nState == State::Connected && (revents & (POLLIN | POLLHUP | POLLERR)))
                    ReadAll();
                break;
            default:
                break;
        }
    }

private:
    enum class State { Idle, Resolving, Connecting, Connected, Closed };

    void Resolve() {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* list = nullptr;
        const std::string service = std::to_string(m_nPort);
        if (m_host.empty() || m_nPort <= 0 || m_nPort > 65535 ||
            getaddrinfo(m_host.c_str(), service.c_str(), &hints, &list) != 0) {
            ConnectFailed(EHOSTUNREACH);
            return;
        }
        m_addresses.reset(list);
        m_pNext = list;
        TryNextAddress(ECONNREFUSED);
    }

    // Starts a connect to the next address; `lastError` is reported when
    // there is none left.
    void TryNextAddress(int lastError) {
        while (m_pNext) {
            const addrinfo* a = m_pNext;
            m_pNext = a->ai_next;
            m_fd.Reset(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                a->ai_protocol));
            if (m_fd.Get() < 0) {
                lastError = errno;
                continue;
            }
            const int one = 1;
            setsockopt(m_fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            if (::connect(m_fd.Get(), a->ai_addr, a->ai_addrlen) == 0) {
                Connected();
                return;
            }
            if (errno == EINPROGRESS) {
                m_nState = State::Connecting;
                return;
            }
            lastError = errno;
        }
        ConnectFailed(lastError);
    }

    void FinishConnect() {
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(m_fd.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error == 0)
            Connected();
        else
            TryNextAddress(error);
    }

    void Connected() {
        m_addresses.reset();
        m_pNext = nullptr;
        m_nState = State::Connected;
        DueConnect(0);
        Flush();
    }

    void ConnectFailed(int error) {
        m_fd.Reset();
        m_addresses.reset();
        m_pNext = nullptr;
        m_outgoing.clear();
        m_nOutOffset = 0;
        m_nState = State::Closed;
        DueConnect(error ? error : ECONNREFUSED);
    }

    void Flush() {
        while (m_nOutOffset < m_outgoing.size()) {
            const ssize_t n = ::send(m_fd.Get(), m_outgoing.data() + m_nOutOffset,
                                     m_outgoing.size() - m_nOutOffset, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                m_nOutOffset += static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // Drop what has gone once it is most of the queue, so a
                // slow peer does not make the queue hold every byte ever sent.
                if (m_nOutOffset > m_outgoing.size() / 2) {
                    m_outgoing.erase(m_outgoing.begin(), m_outgoing.begin() + m_nOutOffset);
                    m_nOutOffset = 0;
                }
                return;
            } else {
                Fail(errno);
                return;
            }
        }
        m_outgoing.clear();
        m_nOutOffset = 0;
    }

    void ReadAll() {
        uint8_t chunk[16384];
        size_t total = 0;
        while (total < kMaxReadPerPass) {
            const ssize_t n = ::recv(m_fd.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                AppendReceived(chunk, static_cast<size_t>(n));
                total += static_cast<size_t>(n);
            } else if (n == 0) {
                Fail(0);
                return;
            } else if (errno == EINTR) {
                continue;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return;
            } else {
                Fail(errno);
                return;
            }
        }
    }

    // End of stream or an error: the socket goes, the bytes already received
    // stay to be delivered, then one OnClose.
    void Fail(int error) {
        m_fd.Reset();
        m_outgoing.clear();
        m_nOutOffset = 0;
        m_nState = State::Closed;
        DueClose(error);
    }

    std::string m_host;
    int m_nPort = 0;
    State m_nState = State::Idle;
    UniqueFd m_fd;
    std::unique_ptr<addrinfo, AddrInfoFree> m_addresses;
    const addrinfo* m_pNext = nullptr;
    std::vector<uint8_t> m_outgoing;
    size_t m_nOutOffset = 0;
};

}  // namespace

int RXNStartup() {
    return 1;
}

void RXNCleanup() {}

LinkConnection* RXNInterface(uint32_t version, uint32_t reserved) {
    if (version != kLinkInterfaceVersion) return nullptr;
    return new TcpLink();
}
