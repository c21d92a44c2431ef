// The scripted media backend of the tests. Every call is recorded as
// "Name(arguments)" in order; each returns the code scripted for its name
// (0 unless set). The test plays the SDK's side: it posts notifications to
// the window given to InitSDK, hands frames to the video callback on its own
// thread or on a frame thread, and answers online-user and user-name queries
// from what it was told.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/MediaBackend.h"

namespace platform::media {

class FakeMedia final : public MediaBackend {
public:
    ~FakeMedia() override;
    const char* Name() const override { return "fake"; }

    uint32_t GetSDKVersion(uint32_t* major, uint32_t* minor, char* build, uint32_t size) override;
    uint32_t InitSDK(HWND hwnd, uint32_t mode) override;
    uint32_t SetVideoDataCallBack(uint32_t pixelFormat, VideoDataCallBack callback,
                                  void* userValue) override;
    uint32_t SetAudioDataCallBack(AudioDataCallBack callback, void* userValue) override;
    uint32_t SetVolumeChangeCallBack(VolumeChangeCallBack callback, void* userValue) override;
    uint32_t Connect(const char* host, uint32_t port) override;
    uint32_t Login(const char* user, const char* password, uint32_t flag) override;
    uint32_t EnterRoom(uint32_t room, const char* password, uint32_t flag) override;
    uint32_t GetOnlineUser(uint32_t* ids, uint32_t* count) override;
    uint32_t UserCameraControl(uint32_t user, uint32_t open) override;
    uint32_t GetUserName(uint32_t user, char* name, uint32_t size) override;
    uint32_t LeaveRoom(uint32_t room) override;
    uint32_t Logout() override;
    // Stops the frame thread first, as a real release does.
    uint32_t Release() override;

    // The calls since the last Take, e.g. "Connect(host,8906)", "UserCameraControl(5,1)".
    std::vector<std::string> TakeCalls();
    // The code the named call returns from now on ("Connect", "UserCameraControl", ...).
    void SetResult(const std::string& call, uint32_t code);
    void SetOnlineUsers(const std::vector<uint32_t>& ids);
    void SetUserName(uint32_t user, const std::string& name);

    // Posts a notification to the InitSDK window; false without one.
    bool Inject(UINT message, WPARAM wParam, LPARAM lParam) {
        return Notify(message, wParam, lParam);
    }
    // Hands one frame to the video callback on the calling thread.
    bool InjectFrame(uint32_t user, const void* pixels, uint32_t length, int width, int height,
                     uint16_t bitCount = 24);
    // A thread that hands width x height frames to each of `users` in turn,
    // without pause, until StopFrames or Release. The pixels change each round.
    void StartFrames(const std::vector<uint32_t>& users, int width, int height);
    void StopFrames();
    uint64_t FramesDelivered() const { return m_delivered; }
    // Runs after each call is recorded (main thread), to look at the
    // caller's state at that moment.
    std::function<void(const std::string& call)> onCall;

private:
    uint32_t Record(const std::string& call, const std::string& name);

    std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::map<std::string, uint32_t> m_results;
    std::vector<uint32_t> m_online;
    std::map<uint32_t, std::string> m_names;
    std::thread m_frames;
    std::atomic<bool> m_stopFrames{false};
    std::atomic<uint64_t> m_delivered{0};
};

// Installs a new fake as the running backend and returns it (owned by the layer).
FakeMedia* InstallFakeMedia();

}  // namespace platform::media
