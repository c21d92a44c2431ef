// A test's own side of the table server's wire: temporary files, a raw TCP
// peer reading whole frames, the handshake down to the login, and the inner
// messages of CMDT_GAME_TOCLIENT and CMDT_GAME_TOSERVER.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "framework/net/Messages.h"
#include "tests/framework/net/RawCfb.h"
#include "tests/framework/net/RecordingClient.h"
#include "tests/tools/table-server/ServerProcess.h"

// A settings file with the test key and IV, or a script, in /tmp.
class TempFile {
public:
    explicit TempFile(const std::string& text) {
        char name[] = "/tmp/table-server-test-XXXXXX";
        const int fd = mkstemp(name);
        close(fd);
        m_path = name;
        std::ofstream(m_path) << text;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

inline std::string TestSettingsText() {
    std::string key, iv;
    for (uint8_t b : kDefaultKey)
        key += "0123456789ABCDEF"[b >> 4], key += "0123456789ABCDEF"[b & 15];
    for (uint8_t b : kIv) iv += "0123456789ABCDEF"[b >> 4], iv += "0123456789ABCDEF"[b & 15];
    return "[V10]\nKey=" + key + "\nIV=" + iv + "\n";
}

inline Bytes U32Bytes(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// The login body: name[32], areaId, numId, the login word.
inline Bytes LoginBody(uint32_t areaId, uint32_t numId, const std::string& name) {
    Bytes body(32, 0);
    std::memcpy(body.data(), name.data(), std::min<size_t>(name.size(), 32));
    return Concat({body, U32Bytes(areaId), U32Bytes(numId), Hex("0d 0c 0b 0a")});
}

const Bytes kLogin = LoginBody(7, 1001, "alice");

// Starts the table server with a script and the test settings.
class TableServerFixture : public ::testing::Test {
protected:
    std::unique_ptr<ServerProcess> Launch(std::vector<std::string> args,
                                          const std::string& script) {
        scriptFile = std::make_unique<TempFile>(script);
        args.insert(args.end(), {"--script", scriptFile->Path(), "--settings", settings.Path()});
        auto server = std::make_unique<ServerProcess>(args);
        port = server->Port();
        EXPECT_GT(port, 0);
        return server;
    }
    // The four seats alice (the first), bob, carol and dave, then extra.
    std::unique_ptr<ServerProcess> LaunchFourSeats(const std::vector<std::string>& extra,
                                                   const std::string& script) {
        std::vector<std::string> args = {"--port", "0",       "--seat", "7:1001:alice",
                                         "--seat", "2:5:bob", "--seat", "3:6:carol",
                                         "--seat", "4:8:dave"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Launch(args, "key " + ToHex(kSessionKey) + "\n" + script);
    }

    TempFile settings{TestSettingsText()};
    std::unique_ptr<TempFile> scriptFile;
    int port = -1;
};

// A raw TCP peer that reads whole frames.
class RawPeer {
public:
    explicit RawPeer(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        EXPECT_EQ(0, connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
        timeval t{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    }
    ~RawPeer() { close(m_fd); }
    void Send(const Bytes& bytes) {
        ASSERT_EQ(ssize_t(bytes.size()), send(m_fd, bytes.data(), bytes.size(), 0));
    }
    Bytes ReadExactly(size_t n) {
        Bytes out(n);
        size_t got = 0;
        while (got < n) {
            const ssize_t r = recv(m_fd, out.data() + got, n - got, 0);
            if (r <= 0) return Bytes(out.begin(), out.begin() + got);
            got += static_cast<size_t>(r);
        }
        return out;
    }
    Bytes ReadFrame() {
        const Bytes header = ReadExactly(4);
        if (header.size() < 4) return header;
        return Concat({header, ReadExactly(header[0] | header[1] << 8)});
    }
    bool PeerClosed() {
        uint8_t b;
        return recv(m_fd, &b, 1, 0) == 0;
    }

private:
    int m_fd;
};

// The handshake of a raw peer down to the login's answer, against a script
// that hands out kSessionKey; the login result, or -1 when an answer did not
// come.
inline int RawLogInResult(RawPeer& peer, const Bytes& login = kLogin) {
    peer.Send(RawFrame(CMDT_ENCRYPTVER, Hex("01 00 00 00"), kDefaultKey, kIv));
    if (peer.ReadFrame().size() != 8) return -1;
    peer.Send(RawFrame(CMDT_REQKEY, {}, kDefaultKey, kIv));
    if (peer.ReadFrame().size() != 37) return -1;
    peer.Send(RawFrame(CMDT_CHECKCLIENTVER, Hex("01 00 00 00"), kSessionKey, kIv));
    if (peer.ReadFrame().size() != 9) return -1;
    peer.Send(RawFrame(CMDT_PLAYERCONNECT, login, kSessionKey, kIv));
    const Bytes answer = peer.ReadFrame();
    if (answer.size() != 5) return -1;
    return OpenRawFrame(answer, kSessionKey, kIv).body[0];
}

inline bool RawLogIn(RawPeer& peer, const Bytes& login = kLogin) {
    return RawLogInResult(peer, login) == 0;
}

struct Inner {
    uint16_t id = 0;  // 0: no inner message came (closed or timed out)
    Bytes data;
};

// A frame of CMDT_GAME_TOSERVER carrying {id, length, data}.
inline Bytes InnerFrame(uint16_t id, const Bytes& data) {
    return RawFrame(
        CMDT_GAME_TOSERVER,
        Concat({Bytes{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                      static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)},
                data}),
        kSessionKey, kIv);
}

// The next inner message the server sent, passing over the other frames
// (those go to *others when given).
inline Inner ReadInner(RawPeer& peer, std::vector<OpenFrame>* others = nullptr) {
    for (;;) {
        const Bytes frame = peer.ReadFrame();
        if (frame.size() < 4) return {};
        const OpenFrame open = OpenRawFrame(frame, kSessionKey, kIv);
        if (open.id != CMDT_GAME_TOCLIENT || open.body.size() < 4) {
            if (others) others->push_back(open);
            continue;
        }
        const size_t length = open.body[2] | open.body[3] << 8;
        if (open.body.size() != 4 + length) return {};
        return {static_cast<uint16_t>(open.body[0] | open.body[1] << 8),
                Bytes(open.body.begin() + 4, open.body.end())};
    }
}

// Little-endian fields of a payload.
inline uint32_t U32At(const Bytes& b, size_t at) {
    return at + 4 <= b.size() ? b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24
                              : 0;
}
