// The network link to the game server, in place of the link library that the
// framework loads by name ("Corvex.dll"; see LinkModule.h).
//
// Guarantees every backend keeps:
// - Connect returns at once; its outcome is always reported later, through
//   OnConnect, from PumpLinks (never from inside Connect).
// - OnConnect comes before any OnReceive.
// - Every byte that is waiting is offered within one PumpLinks pass: OnReceive
//   is repeated while the link still holds unread bytes.
// - End of stream or an error gives exactly one OnClose, after the bytes that
//   came before it. A local Close reports nothing, and may be called again.
// - Send takes one whole frame; what the kernel does not take at once is
//   queued and flushed in order. Writing to a closed peer never raises SIGPIPE.
// - Every report is made on the thread that calls PumpLinks: the main thread.
#pragma once

#include <cstdint>

class LinkConnection;

// The receiver of a link's reports (the protocol client), in slot order.
class LinkSink {
public:
    // Bytes are waiting; with error 0 the sink calls Receive once.
    virtual void OnReceive(LinkConnection* link, int error) = 0;
    virtual void OnSinkReserved1(LinkConnection* link, int error) {}
    virtual void OnSinkReserved2(LinkConnection* link, int error) {}
    // Outcome of Connect: error 0 = connected, else the errno of the failure.
    virtual void OnConnect(LinkConnection* link, int error) = 0;
    // The peer closed the link or it failed.
    virtual void OnClose(LinkConnection* link, int error) = 0;

protected:
    ~LinkSink() = default;
};

class LinkConnection {
public:
    // Destroys the object (deferred to the end of the pump pass when called
    // from inside a report).
    virtual void Release() = 0;
    virtual void SetSink(LinkSink* sink) = 0;
    // Host name or dotted address; only its first 31 bytes are used.
    virtual int Connect(int port, const char* host) = 0;
    virtual void Close() = 0;
    // Returns bytes, or -1 when the link is closed.
    virtual int Send(const void* frame, int bytes, int flags) = 0;
    // Copies up to capacity waiting bytes; 0 when nothing is waiting.
    virtual int Receive(void* buffer, int capacity, int flags) = 0;

protected:
    virtual ~LinkConnection() = default;
};

// The link library's exports.
constexpr uint32_t kLinkInterfaceVersion = 0x10001;
using RXNStartupFn = int (*)();
using RXNCleanupFn = void (*)();
using RXNInterfaceFn = LinkConnection* (*)(uint32_t version, uint32_t reserved);

// The built-in TCP link.
int RXNStartup();
void RXNCleanup();
LinkConnection* RXNInterface(uint32_t version, uint32_t reserved);
