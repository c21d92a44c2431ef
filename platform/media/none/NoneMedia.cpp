// The "none" backend: no media server is reachable. A connect request is
// accepted and then fails as it would against an unreachable server, so the
// table plays on without video; everything after it is refused.
#include <string>

#include "platform/media/MediaBackend.h"

namespace platform::media {
namespace {

class NoneMedia final : public MediaBackend {
public:
    const char* Name() const override { return "none"; }
    uint32_t Connect(const char* host, uint32_t port) override {
        if (!Initialised()) return MEDIA_ERROR_NOT_READY;
        if (!host || !*host) return MEDIA_ERROR_ARGUMENT;
        Notify(MEDIA_NOTIFY_CONNECT, 0, MEDIA_ERROR_UNREACHABLE);
        return MEDIA_OK;
    }
    uint32_t Login(const char*, const char*, uint32_t) override { return MEDIA_ERROR_NOT_READY; }
    uint32_t EnterRoom(uint32_t, const char*, uint32_t) override { return MEDIA_ERROR_NOT_READY; }
    uint32_t GetOnlineUser(uint32_t* ids, uint32_t* count) override {
        if (count) *count = 0;
        return MEDIA_OK;
    }
    uint32_t UserCameraControl(uint32_t, uint32_t) override { return MEDIA_ERROR_NOT_READY; }
    uint32_t GetUserName(uint32_t, char*, uint32_t) override { return MEDIA_ERROR_ARGUMENT; }
    uint32_t LeaveRoom(uint32_t) override { return MEDIA_OK; }
    uint32_t Logout() override { return MEDIA_OK; }
};

}  // namespace

std::unique_ptr<MediaBackend> CreateNoneMedia() {
    return std::make_unique<NoneMedia>();
}

}  // namespace platform::media
