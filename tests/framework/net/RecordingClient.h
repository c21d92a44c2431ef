// A protocol client for tests: every hook becomes one line of text, and the
// login data and versions it hands out are fixed.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "framework/net/ProtocolClient.h"
#include "platform/link/MemoryLink.h"
#include "tests/framework/net/WireBytes.h"

// Turns the calls a ProtocolClient makes to its hooks into text a test can compare. The packet
// hooks pass their bodies through Hook, and it and the result hooks append lines to notes with
// Note; Notes then joins them into one string. TracePacket keeps its lines apart, in traces. The
// getters answer with fixed login data and the settable clientVersion, and the base is built on
// the key and IV below, so these inputs are the same in every run.
inline const Bytes kDefaultKey =
    Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
inline const Bytes kIv = Hex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
inline const Bytes kSessionKey =
    Hex("a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf");

// The copies take exactly 32 and 16 bytes, the lengths the hex constants decode to; a shorter
// constant would make memcpy read past its vector.
inline ProtocolSettings TestSettings() {
    ProtocolSettings s;
    std::memcpy(s.key, kDefaultKey.data(), 32);
    std::memcpy(s.iv, kIv.data(), 16);
    return s;
}

// Records every hook as one line of text.
class RecordingClient : public ProtocolClient {
public:
    explicit RecordingClient(RXNInterfaceFn linkInterface = &MemoryLink::Create)
        : ProtocolClient(TestSettings(), linkInterface) {}

    void OnConnectResult(int code) override { Note("connect-result " + std::to_string(code)); }
    void GetClientVersion(uint32_t* out) override { *out = clientVersion; }
    // strcpy writes six bytes here, the terminator included, so name must hold at least that many.
    void GetLoginData(LoginData* out) override {
        out->loginWord = 0x0A0B0C0D;
        out->areaId = 7;
        out->numId = 1001;
        std::strcpy(out->name, "alice");
    }
    void OnLoginResult(uint8_t result) override { Note("login-result " + std::to_string(result)); }
    // Only the format text is kept. The variadic arguments are not read, so a %d stays a %d in the
    // note.
    void OnPrintErrorInfo(const char* format, ...) override {
        Note(std::string("error ") + format);
    }
    // Bytes 01 ff under id 5 give "inner 5 01 ff". A length of zero leaves the line ending in the
    // blank after the id.
    void PacketFromServer(uint16_t id, const void* data, int length) override {
        Note("inner " + std::to_string(id) + " " +
             ToHex(Bytes(static_cast<const uint8_t*>(data),
                         static_cast<const uint8_t*>(data) + length)));
    }
    // "tag id length", one entry per traced message.
    void TracePacket(const char* tag, int id, int length) override {
        traces.push_back(std::string(tag) + " " + std::to_string(id) + " " +
                         std::to_string(length));
    }

    void Hook(const char* name, const void* body, int length) {
        Note(std::string(name) + " " +
             ToHex(Bytes(static_cast<const uint8_t*>(body),
                         static_cast<const uint8_t*>(body) + length)));
        // With the switch on, any hook's body is read as a PlayerListData, whatever the hook, and
        // the result is dropped; the note is already stored by then.
        if (decodeInHook) {
            PlayerListData list;
            BiosStream s = BiosStream::Reader(body, static_cast<size_t>(length));
            Decode(s, list);
        }
    }
    void OnPacketRespPlayerPropsData(const void* b, int n) override { Hook("props-data", b, n); }
    void OnPacketRespUseProps(const void* b, int n) override { Hook("use-props", b, n); }
    void OnPacketRptAttUpdate(const void* b, int n) override { Hook("att-update", b, n); }
    void OnPacketOtherTimeProps(const void* b, int n) override { Hook("time-props", b, n); }
    void OnPacketHintUseProps(const void* b, int n) override { Hook("hint-props", b, n); }
    void OnPacketRspPlayerFaceFrame(const void* b, int n) override { Hook("face-frame", b, n); }
    void OnPacketPlayerLeaveEx(const void* b, int n) override { Hook("leave-ex", b, n); }
    void OnPacketPlayerList(const void* b, int n) override { Hook("player-list", b, n); }
    void OnPacketMatchHint(const void* b, int n) override { Hook("match-hint", b, n); }
    void OnPacketBaseSysMsg(const void* b, int n) override { Hook("sys-msg", b, n); }

    void Note(const std::string& line) { notes.push_back(line); }
    std::string Notes() const {
        std::string out;
        // The separator goes in only once out holds text: two notes give "a; b", none gives an
        // empty string.
        for (const std::string& n : notes) out += (out.empty() ? "" : "; ") + n;
        return out;
    }

    uint32_t clientVersion = 1;
    bool decodeInHook = false;
    std::vector<std::string> traces;
    std::vector<std::string> notes;
};
