// The client side of the V10 server protocol: the link's sink, framing into
// pooled blocks, the incoming queue, the handshake state machine, dispatch,
// the keep-alive and one send operation per client-to-server message.
//
// Frame on the wire (both directions): u16 body length, u16 message id, body.
// The header is plain; the body is AES-CFB128 (see AesCipher.h). Everything
// runs on the main thread: the link reports from PumpLinks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/net/AesCipher.h"
#include "framework/net/Messages.h"
#include "framework/net/ProtocolSettings.h"
#include "platform/link/Link.h"

enum ProtocolState {
    PROTO_STATE_IDLE = 0,
    PROTO_STATE_WAIT_ENCRYPTVER = 1,
    PROTO_STATE_WAIT_KEY = 2,
    PROTO_STATE_WAIT_CHECKCLIENTVER = 3,
    PROTO_STATE_WAIT_PLAYERCONNECT = 4,
    PROTO_STATE_ONLINE = 5,
    PROTO_STATE_LEAVING = 6,
};

constexpr size_t kPacketBodySize = 16384;
constexpr size_t kSendBufferSize = 16384;
constexpr int kReceiveChunk = 1024;

struct PacketBlock {
    uint16_t id;
    uint16_t length;
    PacketBlock* next;
    uint8_t body[kPacketBodySize];
};

class ProtocolClient : public LinkSink {
public:
    // linkInterface makes the link: the RXNInterface of the loaded link
    // module. The keep-alive runs on platform/window's clock.
    ProtocolClient(const ProtocolSettings& settings, RXNInterfaceFn linkInterface);
    virtual ~ProtocolClient();
    ProtocolClient(const ProtocolClient&) = delete;
    ProtocolClient& operator=(const ProtocolClient&) = delete;

    // LinkSink.
    void OnReceive(LinkConnection* link, int error) override;
    void OnConnect(LinkConnection* link, int error) override;
    void OnClose(LinkConnection* link, int error) override;

    // Hooks for the main frame. code: 0 connected, 1 connect failed, 2 closed.
    virtual void OnConnectResult(int code) {}
    virtual void GetEncryptVersion(uint32_t* out) { *out = 1; }
    virtual void GetClientVersion(uint32_t* out) { *out = 1; }
    virtual void GetLoginData(LoginData* out) {}
    virtual void OnLoginResult(uint8_t result) {}
    virtual void OnPrintErrorInfo(const char* format, ...) {}
    // One inner game message; data lies in a zero-filled area of 3072 bytes.
    virtual void PacketFromServer(uint16_t id, const void* data, int length) {}
    // What came, never what it said: the body of message 12 is the session key.
    virtual void TracePacket(const char* tag, int id, int length) {}
    // Decrypted, still encoded bodies; each override decodes its record.
    virtual void OnPacketRespPlayerPropsData(const void* body, int length) = 0;
    virtual void OnPacketRespUseProps(const void* body, int length) = 0;
    virtual void OnPacketRptAttUpdate(const void* body, int length) = 0;
    virtual void OnPacketOtherTimeProps(const void* body, int length) = 0;
    virtual void OnPacketHintUseProps(const void* body, int length) = 0;
    virtual void OnPacketRspPlayerFaceFrame(const void* body, int length) = 0;
    virtual void OnPacketPlayerLeaveEx(const void* body, int length) = 0;
    virtual void OnPacketPlayerList(const void* body, int length) = 0;
    virtual void OnPacketMatchHint(const void* body, int length) = 0;
    virtual void OnPacketBaseSysMsg(const void* body, int length) = 0;

    int CreateLink();
    int Connect(int port, const char* host);
    // Once per frame.
    void KeepAlive();
    int Leave();

    // Each returns the link's Send result (-1 when the body cannot be encoded
    // or there is no link).
    int SendEncryptVer(uint32_t version);
    int SendCheckAct(uint16_t minutes);
    int SendReqKey();
    int SendCheckClientVer(uint32_t version);
    int SendReqPlayerPropsData(uint32_t value);
    int SendReqUseProps(const UsePropsRequest& request);
    int SendPlayerConnect(const LoginData& login);
    int SendPlayerLeave();
    int SendGameToServer(const GameMessage& message);
    // The same message from an id and a payload of at most 3072 bytes.
    int SendGameToServer(uint16_t id, const void* data, size_t length);
    int SendReqPlayerFaceFrame(const FaceFrameRequest& request);
    int SendGameEmptyReq();

    int GetState() const { return m_nState; }
    LinkConnection* GetLink() const { return m_pLink; }
    uint16_t KeyLength() const { return m_cipher.KeyLength(); }

protected:
    void Reset();

private:
    struct RecvBuffer {
        std::unique_ptr<uint8_t[]> data;
        uint32_t capacity = 0;
        uint32_t used = 0;
        int Append(const uint8_t* bytes, uint32_t count);
    };

    void SplitPackets();
    void DispatchPackets();
    void OnPacket(uint16_t id, uint8_t* body, int length);
    void HandlePacket(uint16_t id, const uint8_t* body, int length);
    PacketBlock* AllocPacket();
    void FreePacket(PacketBlock* block);
    void ClearQueue();
    static uint64_t NowSeconds();

    template <class EncodeBody>
    int SendMessage(uint16_t id, size_t bodyMax, EncodeBody encode);

    void OnEncryptVer(const uint8_t* body, int length);
    void OnRespKey(const uint8_t* body, int length);
    void OnRespCheckClientVer(const uint8_t* body, int length);
    void OnRespPlayerConnect(const uint8_t* body, int length);
    void OnGameToClient(const uint8_t* body, int length);

    std::recursive_mutex m_csPool;
    std::recursive_mutex m_csQueue;
    PacketBlock* m_pFreePool = nullptr;
    PacketBlock* m_pQueueHead = nullptr;
    PacketBlock* m_pQueueTail = nullptr;
    std::vector<std::unique_ptr<PacketBlock>> m_blocks;  // owns every block
    RXNInterfaceFn m_linkInterface;
    LinkConnection* m_pLink = nullptr;
    AesCipher m_cipher;
    uint8_t m_sendBuffer[kSendBufferSize];
    RecvBuffer m_recv;
    int m_nState = PROTO_STATE_IDLE;
    // Seconds of the monotonic clock, 64-bit so keep-alives never stop.
    // -1: none sent yet, so the first one leaves on the first frame online.
    int64_t m_nNextKeepAlive = -1;
    uint64_t m_nLoginTime = 0;
};
