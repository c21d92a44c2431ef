// Frames per second through the protocol client (split, decipher, dispatch)
// on 200-byte game-message bodies, against OpenSSL's raw AES-CFB128 over the
// same bodies in the same run. Goal: the client at least 0.8 of the raw rate
// of OpenSSL EVP restarted per body (what the protocol needs).
//
// BM_ProtocolClient    the bytes of 1000 frames handed to the in-memory link
//                      and pumped through the client until every inner
//                      message has reached PacketFromServer.
// BM_RawCfbStream      one CFB stream over the same 1000 bodies: the
//                      cipher's best case, with no per-message restart.
// BM_RawCfbPerBody     the raw cipher restarted at the IV for every body,
//                      as the protocol requires.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/RecordingReporter.h"
#include "framework/net/ProtocolClient.h"
#include "platform/link/LinkPump.h"
#include "platform/link/MemoryLink.h"

namespace {

constexpr int kFrames = 1000;
constexpr size_t kBody = 200;  // u16 id, u16 length, 196 bytes of data

ProtocolSettings BenchSettings() {
    ProtocolSettings s;
    for (int i = 0; i < 32; ++i) s.key[i] = static_cast<uint8_t>(i * 7 + 1);
    for (int i = 0; i < 16; ++i) s.iv[i] = static_cast<uint8_t>(i * 13 + 5);
    return s;
}

class BenchClient : public ProtocolClient {
public:
    BenchClient() : ProtocolClient(BenchSettings(), &MemoryLink::Create) {}
    void PacketFromServer(uint16_t id, const void* data, int length) override { ++messages; }
    void OnPacketRespPlayerPropsData(const void*, int) override {}
    void OnPacketRespUseProps(const void*, int) override {}
    void OnPacketRptAttUpdate(const void*, int) override {}
    void OnPacketOtherTimeProps(const void*, int) override {}
    void OnPacketHintUseProps(const void*, int) override {}
    void OnPacketRspPlayerFaceFrame(const void*, int) override {}
    void OnPacketPlayerLeaveEx(const void*, int) override {}
    void OnPacketPlayerList(const void*, int) override {}
    void OnPacketMatchHint(const void*, int) override {}
    void OnPacketBaseSysMsg(const void*, int) override {}
    long long messages = 0;
};

std::vector<uint8_t> Frame(AesCipher& cipher, uint16_t id, std::vector<uint8_t> body) {
    std::vector<uint8_t> f(4 + body.size());
    f[0] = static_cast<uint8_t>(body.size());
    f[1] = static_cast<uint8_t>(body.size() >> 8);
    f[2] = static_cast<uint8_t>(id);
    f[3] = static_cast<uint8_t>(id >> 8);
    cipher.Encrypt(body.data(), f.data() + 4, body.size());
    return f;
}

std::vector<uint8_t> GameBody(int n) {
    std::vector<uint8_t> body(kBody);
    body[0] = 0x20, body[1] = 0x04;  // inner id 1056
    body[2] = static_cast<uint8_t>(kBody - 4), body[3] = 0;
    for (size_t i = 4; i < kBody; ++i) body[i] = static_cast<uint8_t>(i + n);
    return body;
}

// The enciphered bodies and the whole stream of frames, under the default key.
struct Traffic {
    Traffic() {
        AesCipher cipher(BenchSettings());
        for (int n = 0; n < kFrames; ++n) {
            const std::vector<uint8_t> f = Frame(cipher, CMDT_GAME_TOCLIENT, GameBody(n));
            stream.insert(stream.end(), f.begin(), f.end());
            bodies.insert(bodies.end(), f.begin() + 4, f.end());
        }
    }
    std::vector<uint8_t> stream;
    std::vector<uint8_t> bodies;
};

const Traffic& GetTraffic() {
    static const Traffic traffic;
    return traffic;
}

void BM_ProtocolClient(benchmark::State& state) {
    const Traffic& traffic = GetTraffic();
    BenchClient client;
    client.CreateLink();
    MemoryLink* link = MemoryLink::LastCreated();
    client.Connect(1, "bench");
    // Through the handshake; the server keeps the default key (a 0-byte key).
    AesCipher server(BenchSettings());
    link->CompleteConnect(0);
    PumpLinks(0);
    link->Inject(Frame(server, CMDT_ENCRYPTVER, {1, 0, 0, 0}));
    link->Inject(Frame(server, CMDT_RESPKEY, {0}));
    link->Inject(Frame(server, CMDT_RESPCHECKCLIENTVER, {0, 0, 0, 0, 0}));
    link->Inject(Frame(server, CMDT_RESP_PLAYERCONNECT, {0}));
    PumpLinks(0);
    if (client.GetState() != PROTO_STATE_ONLINE) {
        state.SkipWithError("handshake failed");
        return;
    }
    for (auto _ : state) {
        link->Inject(traffic.stream.data(), traffic.stream.size());
        PumpLinks(0);
    }
    if (client.messages != static_cast<long long>(state.iterations()) * kFrames)
        state.SkipWithError("messages were lost");
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(traffic.stream.size()));
}
BENCHMARK(BM_ProtocolClient);

struct Ctx {
    Ctx() : ctx(EVP_CIPHER_CTX_new()) {
        const ProtocolSettings s = BenchSettings();
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cfb128(), nullptr, s.key, s.iv);
        std::memcpy(iv, s.iv, 16);
    }
    ~Ctx() { EVP_CIPHER_CTX_free(ctx); }
    EVP_CIPHER_CTX* ctx;
    uint8_t iv[16];
};

void BM_RawCfbStream(benchmark::State& state) {
    const Traffic& traffic = GetTraffic();
    std::vector<uint8_t> out(traffic.bodies.size());
    Ctx c;
    for (auto _ : state) {
        int n = 0;
        EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, nullptr, c.iv);
        EVP_DecryptUpdate(c.ctx, out.data(), &n, traffic.bodies.data(),
                          static_cast<int>(traffic.bodies.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_RawCfbStream);

void BM_RawCfbPerBody(benchmark::State& state) {
    const Traffic& traffic = GetTraffic();
    std::vector<uint8_t> out(traffic.bodies.size());
    Ctx c;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            int n = 0;
            EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, nullptr, c.iv);
            EVP_DecryptUpdate(c.ctx, out.data() + f * kBody, &n, traffic.bodies.data() + f * kBody,
                              static_cast<int>(kBody));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_RawCfbPerBody);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double client = reporter.Counter("BM_ProtocolClient", "items_per_second");
    const double stream = reporter.Counter("BM_RawCfbStream", "items_per_second");
    const double perBody = reporter.Counter("BM_RawCfbPerBody", "items_per_second");
    if (client > 0 && stream > 0 && perBody > 0) {
        std::printf(
            "protocol client: %.0f frames/s; raw AES-CFB128: %.0f (one stream), %.0f (per body)\n",
            client, stream, perBody);
        const double ratio = client / perBody;
        std::printf("ratio to the raw cipher: %.2f (one stream), %.2f (per body)\n",
                    client / stream, ratio);
        std::printf("goal: >= 0.80 of OpenSSL EVP per body: %s\n", ratio >= 0.8 ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}
