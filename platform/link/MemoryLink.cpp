/*
 * Stands in for a server connection by recording the client's calls and queuing what the test
 * injects as reports for Deliver. CompleteConnect(0) has to come first, since sending, injecting
 * and a peer close all depend on the open flag.
 */
#include "platform/link/MemoryLink.h"

#include <cstring>

namespace {
MemoryLink* g_pLastCreated = nullptr;
}

MemoryLink::~MemoryLink() {
    // An older link's end must not clear the pointer to a newer one.
    if (g_pLastCreated == this) g_pLastCreated = nullptr;
}

LinkConnection* MemoryLink::Create(uint32_t version, uint32_t reserved) {
    if (version != kLinkInterfaceVersion) return nullptr;
    g_pLastCreated = new MemoryLink();
    return g_pLastCreated;
}

MemoryLink* MemoryLink::LastCreated() {
    return g_pLastCreated;
}

int MemoryLink::Connect(int port, const char* host) {
    m_nPort = port;
    m_host.assign(host ? host : "", host ? strnlen(host, 31) : 0);
    ++m_nConnectCalls;
    return 1;
}

void MemoryLink::Close() {
    ++m_nCloseCalls;
    m_bOpen = false;
    DropReports();
}

int MemoryLink::Send(const void* frame, int bytes, int flags) {
    if (!m_bOpen || bytes < 0) return -1;
    const auto* p = static_cast<const uint8_t*>(frame);
    m_frames.emplace_back(p, p + bytes);
    return bytes;
}

void MemoryLink::CompleteConnect(int error) {
    m_bOpen = error == 0;
    DueConnect(error);
}

void MemoryLink::Inject(const void* data, size_t length) {
    if (m_bOpen) AppendReceived(data, length);
}

void MemoryLink::PeerClose(int error) {
    if (!m_bOpen) return;
    // Later bytes are refused from here on, while those already injected are still delivered ahead
    // of the close.
    m_bOpen = false;
    DueClose(error);
}
