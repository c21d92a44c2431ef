// The test link: no socket. It records what is sent, frame by frame, and
// takes the peer's side from the test (connect outcome, bytes, close). The
// reports follow the same order and timing rules as the TCP link: they are
// made from PumpLinks, never from inside the call that caused them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/link/PumpedLink.h"

class MemoryLink final : public PumpedLink {
public:
    int Connect(int port, const char* host) override;
    void Close() override;
    int Send(const void* frame, int bytes, int flags) override;

    // The peer's side.
    void CompleteConnect(int error);
    void Inject(const void* data, size_t length);
    void Inject(const std::vector<uint8_t>& bytes) { Inject(bytes.data(), bytes.size()); }
    void PeerClose(int error = 0);

    // What the client did.
    int ConnectPort() const { return m_nPort; }
    const std::string& ConnectHost() const { return m_host; }
    int ConnectCalls() const { return m_nConnectCalls; }
    int CloseCalls() const { return m_nCloseCalls; }
    bool IsOpen() const { return m_bOpen; }
    const std::vector<std::vector<uint8_t>>& Frames() const { return m_frames; }
    void ClearFrames() { m_frames.clear(); }

    // An RXNInterface for tests; the link it made last is LastCreated().
    static LinkConnection* Create(uint32_t version, uint32_t reserved);
    static MemoryLink* LastCreated();

private:
    ~MemoryLink() override;

    std::string m_host;
    int m_nPort = 0;
    int m_nConnectCalls = 0;
    int m_nCloseCalls = 0;
    bool m_bOpen = false;
    std::vector<std::vector<uint8_t>> m_frames;
};
