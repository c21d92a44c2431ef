// What each media backend implements behind the BRAC_ functions (Media.h),
// and how the running one is chosen.
//
// The base keeps what every backend needs alike: the notification window and
// the callbacks. Notify posts to that window (PostMessage may be called from
// any thread); DeliverFrame calls the video-data callback.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/media/Media.h"

namespace platform::media {

class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    virtual const char* Name() const = 0;

    virtual uint32_t GetSDKVersion(uint32_t* major, uint32_t* minor, char* build, uint32_t size);
    virtual uint32_t InitSDK(HWND hwnd, uint32_t mode);
    virtual uint32_t SetVideoDataCallBack(uint32_t pixelFormat, VideoDataCallBack callback,
                                          void* userValue);
    virtual uint32_t SetAudioDataCallBack(AudioDataCallBack callback, void* userValue);
    virtual uint32_t SetVolumeChangeCallBack(VolumeChangeCallBack callback, void* userValue);
    virtual uint32_t Connect(const char* host, uint32_t port) = 0;
    virtual uint32_t Login(const char* user, const char* password, uint32_t flag) = 0;
    virtual uint32_t EnterRoom(uint32_t room, const char* password, uint32_t flag) = 0;
    virtual uint32_t GetOnlineUser(uint32_t* ids, uint32_t* count) = 0;
    virtual uint32_t UserCameraControl(uint32_t user, uint32_t open) = 0;
    virtual uint32_t GetUserName(uint32_t user, char* name, uint32_t size) = 0;
    virtual uint32_t LeaveRoom(uint32_t room) = 0;
    virtual uint32_t Logout() = 0;
    // Forgets the window and the callbacks.
    virtual uint32_t Release();

protected:
    // False when no window was given.
    bool Notify(UINT message, WPARAM wParam, LPARAM lParam);
    // Hands one frame to the video callback; false when there is none.
    // Called from the backend's frame thread.
    bool DeliverFrame(uint32_t user, const uint8_t* buffer, uint32_t length,
                      const BITMAPINFOHEADER& header);
    bool Initialised();

private:
    std::mutex m_lock;  // guards the fields below against the frame thread
    HWND m_hwnd = nullptr;
    VideoDataCallBack m_video = nullptr;
    void* m_videoValue = nullptr;
};

// Copies text into a buffer of `size` bytes, cut on a character boundary;
// 0 when it fits whole.
uint32_t CopyName(const std::string& text, char* out, uint32_t size);

struct MediaBackendEntry {
    const char* name;
    std::unique_ptr<MediaBackend> (*create)();
};

std::unique_ptr<MediaBackend> CreateNoneMedia();
std::unique_ptr<MediaBackend> CreateLocalMedia();

// The running backend: on first use the one CLIENT_MEDIA_BACKEND names, "none"
// when it is unset or unknown.
MediaBackend& ActiveMediaBackend();
// Puts `backend` in place of the running one (null: choose again from the
// environment on next use). The old one is released and deleted first.
MediaBackend* InstallMediaBackend(std::unique_ptr<MediaBackend> backend);

}  // namespace platform::media
