/*
 * Runs the client's end of a V10 connection: it cuts the received byte stream into frames,
 * deciphers and dispatches them, and sends messages through one shared buffer. Received data goes
 * from OnReceive through m_recv and the packet queue to OnPacket, which deciphers each body and
 * passes it to its handler. The login is a chain in which each reply triggers the next request:
 * encryption version, key, client version, player login, then online. Reset ends that chain from
 * any state by dropping buffered data and the key and closing the link. Sends all pass through
 * SendMessage, which builds, enciphers and hands over a frame.
 */
#include "framework/net/ProtocolClient.h"

#include <cstring>
#include <new>

#include "engine/core/Log.h"
#include "platform/window/Clock.h"

namespace {

// Only the id and the reason are logged: bodies may hold login data.
void LogDrop(const char* what, uint16_t id, const char* why) {
    WriteLog(LOG_INFO, "V10: %s %u: %s", what, id, why);
}

uint16_t LoadU16(const uint8_t* p) {
    // Built byte by byte, so the pointer may have any alignment: 0x34, 0x12 gives 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

ProtocolClient::ProtocolClient(const ProtocolSettings& settings, RXNInterfaceFn linkInterface)
    : m_linkInterface(linkInterface), m_cipher(settings) {
    std::memset(m_sendBuffer, 0, sizeof m_sendBuffer);
}

ProtocolClient::~ProtocolClient() {
    m_nState = PROTO_STATE_IDLE;
    m_cipher.Reset();
    if (m_pLink) {
        // The sink is removed before the reference is given up, so a link that outlives this
        // object has no pointer back to it.
        m_pLink->SetSink(nullptr);
        m_pLink->Release();
    }
}

// Makes room if needed and adds count bytes at the end. Returns 0 when it cannot grow, with the
// bytes already held unchanged.
int ProtocolClient::RecvBuffer::Append(const uint8_t* bytes, uint32_t count) {
    const uint32_t room = capacity - used;
    if (room < count) {
        // Grows in whole KiB by more than the shortfall: missing 1500 bytes adds 2048, and missing
        // exactly 1024 also adds 2048.
        const uint64_t grown = capacity + ((((count - room) >> 10) + 1) << 10);
        if (grown > UINT32_MAX) return 0;
        std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[grown]);
        if (!bigger) return 0;
        // Before the first allocation there is no old block, and memcpy must not be given a null
        // source even for zero bytes.
        if (used) std::memcpy(bigger.get(), data.get(), used);
        data = std::move(bigger);
        capacity = static_cast<uint32_t>(grown);
    }
    std::memcpy(data.get() + used, bytes, count);
    used += count;
    return 1;
}

int ProtocolClient::CreateLink() {
    if (m_pLink) return 1;  // one link for the client's whole life
    if (!m_linkInterface) return 0;
    m_pLink = m_linkInterface(kLinkInterfaceVersion, 0);
    return m_pLink != nullptr;
}

// The return value says nothing about success. The outcome arrives later in OnConnect and reaches
// the owner through OnConnectResult: 0 connected, 1 failed, 2 closed.
int ProtocolClient::Connect(int port, const char* host) {
    if (m_pLink) {
        // Set before connecting, so that the link already knows whom to tell about the result.
        m_pLink->SetSink(this);
        m_pLink->Connect(port, host);
    }
    return 1;
}

void ProtocolClient::OnConnect(LinkConnection* link, int error) {
    if (error != 0) {
        Reset();
        OnConnectResult(1);
        return;
    }
    // The hook is asked, but version 1 is what goes out: the server knows no other.
    uint32_t version = 0;
    GetEncryptVersion(&version);
    // Must precede the send: SendMessage enciphers with whatever key is set, and one left from an
    // earlier connection would garble the greeting.
    m_cipher.ResetKey();
    SendEncryptVer(1);
    // OnPacket ignores everything while the state is idle, so the server's answer is only seen
    // once this is set.
    m_nState = PROTO_STATE_WAIT_ENCRYPTVER;
    // Reports the link only. Whether the player got in is told later by OnLoginResult.
    OnConnectResult(0);
}

void ProtocolClient::OnClose(LinkConnection* link, int error) {
    // Done before the hook is called, so the hook finds an idle client with nothing left from the
    // old connection.
    Reset();
    OnConnectResult(2);
}

void ProtocolClient::OnReceive(LinkConnection* link, int error) {
    if (error != 0 || !link) return;
    uint8_t chunk[kReceiveChunk];
    const int n = link->Receive(chunk, sizeof chunk, 0);
    if (n <= 0) return;
    if (!m_recv.Append(chunk, static_cast<uint32_t>(n))) return;
    SplitPackets();
    // Runs only after splitting is finished. A handler may call Reset, which sets m_recv.used to
    // 0, and that would upset the offset arithmetic in SplitPackets if it were still cutting
    // frames.
    DispatchPackets();
}

void ProtocolClient::SplitPackets() {
    // Frames are cut from an advancing offset and the rest is moved down once,
    // so a read holding many frames costs one move, not one per frame.
    uint32_t offset = 0;
    // A frame is a 4-byte header, body length then id, followed by the body. With 10 bytes held
    // and a first body of 3, offset becomes 7; the 3 bytes left are too few for a header and wait
    // for the next read.
    while (m_recv.used - offset >= 4) {
        const uint8_t* frame = m_recv.data.get() + offset;
        const uint16_t length = LoadU16(frame);
        const uint16_t id = LoadU16(frame + 2);
        // The body has not fully arrived. The header stays in the buffer and is parsed again when
        // more data is in.
        if (m_recv.used - offset - 4 < length) break;
        if (length > kPacketBodySize) {
            // Consumed whole so the stream stays in step with the frames after it.
            LogDrop("dropped frame of message", id, "body longer than a packet block");
        } else if (PacketBlock* block = AllocPacket()) {
            // The body beyond `length` is never read, so only the header is
            // cleared: clearing 16 KiB per frame would cost more than the cipher.
            block->id = id;
            block->length = length;
            block->next = nullptr;
            std::memcpy(block->body, frame + 4, length);
            // Only the linking needs the queue lock; the copy above is done on a block nobody else
            // can reach yet.
            std::lock_guard<std::recursive_mutex> queue(m_csQueue);
            if (m_pQueueTail)
                m_pQueueTail->next = block;
            else
                m_pQueueHead = block;
            m_pQueueTail = block;
        }
        // Advances for queued, oversized and unallocated frames alike, since the next header lies
        // behind this body in each case.
        offset += 4u + length;
    }
    if (offset) {
        std::memmove(m_recv.data.get(), m_recv.data.get() + offset, m_recv.used - offset);
        m_recv.used -= offset;
    }
}

// Takes a block from the free list or makes a new one. m_blocks owns every block until the client
// is destroyed, so callers return blocks through FreePacket and never delete them. A reused block
// still has its old header, which the caller must overwrite.
PacketBlock* ProtocolClient::AllocPacket() {
    std::lock_guard<std::recursive_mutex> pool(m_csPool);
    if (PacketBlock* block = m_pFreePool) {
        m_pFreePool = block->next;
        return block;
    }
    std::unique_ptr<PacketBlock> block(new (std::nothrow) PacketBlock);
    if (!block) return nullptr;
    try {
        m_blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        // The list could not grow; the unique_ptr frees the new block, and the caller treats this
        // like any failed allocation.
        return nullptr;
    }
    return m_blocks.back().get();
}

void ProtocolClient::FreePacket(PacketBlock* block) {
    std::lock_guard<std::recursive_mutex> pool(m_csPool);
    // The free list reuses the next field, so whoever walks a queue must read next before freeing
    // the block.
    block->next = m_pFreePool;
    m_pFreePool = block;
}

void ProtocolClient::DispatchPackets() {
    // Held while the handlers run. The mutex is recursive, so a handler that calls Reset can enter
    // ClearQueue on the same thread without a deadlock.
    std::lock_guard<std::recursive_mutex> queue(m_csQueue);
    while (PacketBlock* block = m_pQueueHead) {
        // Unlinked before it is handled: if the handler resets the client, ClearQueue does not see
        // this block, and it is freed exactly once below. The loop then finds the queue empty and
        // ends.
        m_pQueueHead = block->next;
        // A tail left pointing at a freed block would make SplitPackets append the next frame to
        // the free list.
        if (!m_pQueueHead) m_pQueueTail = nullptr;
        OnPacket(block->id, block->body, block->length);
        FreePacket(block);
    }
}

void ProtocolClient::ClearQueue() {
    std::lock_guard<std::recursive_mutex> queue(m_csQueue);
    while (PacketBlock* block = m_pQueueHead) {
        m_pQueueHead = block->next;
        FreePacket(block);
    }
    m_pQueueTail = nullptr;
}

void ProtocolClient::Reset() {
    // Only the fill level is dropped; the allocated buffer is kept for the next connection.
    m_recv.used = 0;
    ClearQueue();
    m_cipher.ResetKey();
    if (m_pLink) m_pLink->Close();
    m_nState = PROTO_STATE_IDLE;
}

void ProtocolClient::OnPacket(uint16_t id, uint8_t* body, int length) {
    if (m_nState == PROTO_STATE_IDLE) return;
    // Deciphered in place, and only when its turn comes. A frame that arrived in the same read as
    // CMDT_RESPKEY is therefore deciphered after that message has set the new key; doing it while
    // splitting would use the old one.
    m_cipher.Decrypt(body, body, static_cast<size_t>(length));
    // A malformed body is outside input: it costs the one message, never the
    // link library's stack.
    try {
        HandlePacket(id, body, length);
    } catch (const codecexception& e) {
        LogDrop("dropped message", id, e.what());
    }
}

void ProtocolClient::HandlePacket(uint16_t id, const uint8_t* body, int length) {
    const char* tag = TraceTag(id);
    // Ids without a tag are dropped here, untraced, and do not reach the switch even if it has a
    // case for them.
    if (!tag) return;
    TracePacket(tag, id, length);
    switch (id) {
        case CMDT_ENCRYPTVER:
            OnEncryptVer(body, length);
            break;
        case CMDT_RESPKEY:
            OnRespKey(body, length);
            break;
        case CMDT_RESPCHECKCLIENTVER:
            OnRespCheckClientVer(body, length);
            break;
        case CMDT_RESP_PLAYERCONNECT:
            OnRespPlayerConnect(body, length);
            break;
        case CMDT_GAME_TOCLIENT:
            OnGameToClient(body, length);
            break;
        case CMDT_RESPPLAYERPROPSDATA:
            OnPacketRespPlayerPropsData(body, length);
            break;
        case CMDT_RESPUSEPROPS:
            OnPacketRespUseProps(body, length);
            break;
        case CMDT_RPTATTUPDATE:
            OnPacketRptAttUpdate(body, length);
            break;
        case CMDT_OTHERTIMEPROPS:
            OnPacketOtherTimeProps(body, length);
            break;
        case CMDT_HINTUSEPROPS:
            OnPacketHintUseProps(body, length);
            break;
        case CMDT_GAME_RSPPLAYERFACE_FRAME:
            OnPacketRspPlayerFaceFrame(body, length);
            break;
        case CMDT_PLAYERLEAVEEX_TOCLIENT:
            OnPacketPlayerLeaveEx(body, length);
            break;
        case CMDT_PLAYERLIST:
            OnPacketPlayerList(body, length);
            break;
        case CMDT_GAME_MATCHHINT:
            OnPacketMatchHint(body, length);
            break;
        case CMDT_GAME_BASESYSMSG:
            OnPacketBaseSysMsg(body, length);
            break;
        default:
            break;  // CMDT_CHECKACT and CMDT_BATCHPROTOCOL are only traced
    }
}

void ProtocolClient::OnEncryptVer(const uint8_t* body, int length) {
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    // Any version but 1 closes the link. A body under 4 bytes throws instead, and OnPacket then
    // drops the message with the state unchanged.
    if (s.ReadU32() != 1) {
        Reset();
        return;
    }
    SendReqKey();
    m_nState = PROTO_STATE_WAIT_KEY;
}

void ProtocolClient::OnRespKey(const uint8_t* body, int length) {
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    KeyData key;
    Decode(s, key);
    // The key is in force from here on, so the version check sent below is the first message
    // enciphered with it. If decoding throws, the old key and state remain.
    m_cipher.SetKey(key.key, key.length);
    std::memset(&key, 0, sizeof key);
    uint32_t version = 0;
    GetClientVersion(&version);
    SendCheckClientVer(version);
    m_nState = PROTO_STATE_WAIT_CHECKCLIENTVER;
}

void ProtocolClient::OnRespCheckClientVer(const uint8_t* body, int length) {
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    CheckClientVerResult result;
    Decode(s, result);
    switch (result.result) {
        case 0:
        case 1: {
            LoginData login;
            // Cleared first, so fields that GetLoginData leaves alone go out as zeros and not as
            // stack contents.
            std::memset(&login, 0, sizeof login);
            GetLoginData(&login);
            SendPlayerConnect(login);
            std::memset(&login, 0, sizeof login);
            m_nState = PROTO_STATE_WAIT_PLAYERCONNECT;
            break;
        }
        case 2:
            // Results 2 and 3 are only reported: the link stays open and the state stays at
            // waiting for the version check.
            OnPrintErrorInfo("OnPacketRespCheckClientVer(): SHOW_MESSAGE_MUSTUPDATE");
            break;
        case 3:
            OnPrintErrorInfo("OnPacketRespCheckClientVer(): SHOW_MESSAGE_OLDSVR");
            break;
        default:
            break;
    }
}

void ProtocolClient::OnRespPlayerConnect(const uint8_t* body, int length) {
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    const uint8_t result = s.ReadU8();
    if (result == 0) {
        m_nLoginTime = NowSeconds();
        m_nState = PROTO_STATE_ONLINE;
    }
    // Called for every result, and after the state change, so on success the hook can already
    // treat the client as online.
    OnLoginResult(result);
}

void ProtocolClient::OnGameToClient(const uint8_t* body, int length) {
    BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
    GameMessageView message;
    DecodeGameMessageView(s, message);
    // message.data points into the packet block, which goes back to the pool after this call; the
    // receiver must copy what it wants to keep.
    PacketFromServer(message.id, message.data, message.length);
}

uint64_t ProtocolClient::NowSeconds() {
    return platform::window::TickCount() / 1000;
}

// Meant to be called repeatedly; it sends only when the last send is more than 60 seconds old. A
// send at 100 sets the mark to 160, a call at 160 does nothing, and one at 161 sends.
void ProtocolClient::KeepAlive() {
    if (m_nState != PROTO_STATE_ONLINE) return;
    const int64_t now = static_cast<int64_t>(NowSeconds());
    if (m_nNextKeepAlive < now) {
        m_nNextKeepAlive = now + 60;
        // The body is the number of whole minutes since login: logged in at 40 and now at 161
        // gives 121 / 60 = 2.
        SendCheckAct(static_cast<uint16_t>((static_cast<uint64_t>(now) - m_nLoginTime) / 60));
    }
}

int ProtocolClient::Leave() {
    SendPlayerLeave();
    // Stops KeepAlive, which needs the online state, while incoming packets are still handled
    // because the state is not idle.
    m_nState = PROTO_STATE_LEAVING;
    return 1;
}

// Builds one frame, with encode writing the body into at most bodyMax bytes. Returns -1 without a
// link or when the body is refused, otherwise what the link's Send returns. The frame lives in the
// shared m_sendBuffer and no lock is taken here, so two sends must not overlap.
template <class EncodeBody>
int ProtocolClient::SendMessage(uint16_t id, size_t bodyMax, EncodeBody encode) {
    if (!m_pLink) return -1;
    // A placeholder: the length is known only after encode has run, and is filled in below.
    StoreU16(m_sendBuffer, 0);
    StoreU16(m_sendBuffer + 2, id);
    BiosStream s = BiosStream::Writer(m_sendBuffer + 4, bodyMax);
    try {
        encode(s);
    } catch (const codecexception& e) {
        LogDrop("did not send message", id, e.what());
        // Nothing has reached the link yet, so a refused body never leaves half a frame in the
        // stream.
        return -1;
    }
    const size_t length = s.Offset();
    StoreU16(m_sendBuffer, static_cast<uint16_t>(length));
    // Only the body is enciphered. The header stays readable so that the receiver can find the
    // frame's end: a CMDT_CHECKACT message starts with 02 00 02 00, length then id, and is 6 bytes
    // in all.
    m_cipher.Encrypt(m_sendBuffer + 4, m_sendBuffer + 4, length);
    return m_pLink->Send(m_sendBuffer, static_cast<int>(4 + length), 0);
}

int ProtocolClient::SendEncryptVer(uint32_t version) {
    return SendMessage(CMDT_ENCRYPTVER, BodyMax::kEncryptVer,
                       [&](BiosStream& s) { s.WriteU32(version); });
}

int ProtocolClient::SendCheckAct(uint16_t minutes) {
    return SendMessage(CMDT_CHECKACT, BodyMax::kCheckAct,
                       [&](BiosStream& s) { s.WriteU16(minutes); });
}

int ProtocolClient::SendReqKey() {
    // With an empty body the frame is just the 4-byte header; the id is the whole request.
    return SendMessage(CMDT_REQKEY, BodyMax::kEmpty, [](BiosStream&) {});
}

int ProtocolClient::SendCheckClientVer(uint32_t version) {
    return SendMessage(CMDT_CHECKCLIENTVER, BodyMax::kCheckClientVer,
                       [&](BiosStream& s) { s.WriteU32(version); });
}

int ProtocolClient::SendReqPlayerPropsData(uint32_t value) {
    return SendMessage(CMDT_REQPLAYERPROPSDATA, BodyMax::kReqPlayerPropsData,
                       [&](BiosStream& s) { s.WriteU32(value); });
}

int ProtocolClient::SendReqUseProps(const UsePropsRequest& request) {
    return SendMessage(CMDT_REQUSEPROPS, BodyMax::kUsePropsRequest,
                       [&](BiosStream& s) { Encode(s, request); });
}

int ProtocolClient::SendPlayerConnect(const LoginData& login) {
    return SendMessage(CMDT_PLAYERCONNECT, BodyMax::kLoginData,
                       [&](BiosStream& s) { Encode(s, login); });
}

int ProtocolClient::SendPlayerLeave() {
    return SendMessage(CMDT_PLAYERLEAVE, BodyMax::kEmpty, [](BiosStream&) {});
}

int ProtocolClient::SendGameToServer(const GameMessage& message) {
    return SendMessage(CMDT_GAME_TOSERVER, BodyMax::kGameMessage,
                       [&](BiosStream& s) { Encode(s, message); });
}

int ProtocolClient::SendGameToServer(uint16_t id, const void* data, size_t length) {
    // The data is copied into the send buffer during this call, so the caller's memory need not
    // outlive it. More than 3072 bytes is refused and gives -1.
    return SendMessage(CMDT_GAME_TOSERVER, BodyMax::kGameMessage,
                       [&](BiosStream& s) { EncodeGameMessage(s, id, data, length); });
}

int ProtocolClient::SendReqPlayerFaceFrame(const FaceFrameRequest& request) {
    // Three u32 values fill the 12 bytes of send space exactly, so a field added to the record
    // needs a larger maximum too.
    return SendMessage(CMDT_GAME_REQPLAYERFACE_FRAME, BodyMax::kFaceFrameRequest,
                       [&](BiosStream& s) { Encode(s, request); });
}

int ProtocolClient::SendGameEmptyReq() {
    return SendMessage(CMDT_GAME_EMPTYREQ, BodyMax::kEmpty, [](BiosStream&) {});
}
