// The BRAC_ calls forward to the running backend; the base part of every
// backend; the backend table.
#include "platform/media/Media.h"

#include <cstdlib>
#include <cstring>

#include "platform/media/MediaBackend.h"
#include "platform/window/MessageQueue.h"

namespace platform::media {
namespace {

// Order matters: entry 0 is the fallback in ChooseFromEnvironment, so "none" has to stay first. A
// backend missing here cannot be picked through the environment; it can still be put in place with
// InstallMediaBackend.
const MediaBackendEntry kBackends[] = {
    {"none", &CreateNoneMedia},
    {"local", &CreateLocalMedia},
};

// The one owner of the running backend, shared by ActiveMediaBackend and InstallMediaBackend. It
// holds null until first use and again after a null install.
std::unique_ptr<MediaBackend>& Running() {
    static std::unique_ptr<MediaBackend> backend;
    return backend;
}

// The name must match exactly, case included: "local" gives the simulated room, while "Local", an
// empty value or an unset variable falls through to entry 0.
std::unique_ptr<MediaBackend> ChooseFromEnvironment() {
    const char* wanted = std::getenv("CLIENT_MEDIA_BACKEND");
    for (const MediaBackendEntry& entry : kBackends)
        if (wanted && std::strcmp(entry.name, wanted) == 0) return entry.create();
    return kBackends[0].create();
}

}  // namespace

// Walks whole characters so that the cut never splits a two-byte one. With size 4 and two such
// characters (4 bytes), the first fits, the second would need 4 of the 3 usable bytes, and out
// receives 2 bytes and the terminator. A lead byte that ends the text counts as one byte, so
// nothing past the text is read.
uint32_t CopyName(const std::string& text, char* out, uint32_t size) {
    // Besides refusing a missing buffer, this keeps size - 1 below from wrapping round to a huge
    // limit.
    if (!out || size == 0) return MEDIA_ERROR_ARGUMENT;
    size_t n = 0;
    while (n < text.size()) {
        // A GBK lead byte takes its trail byte with it.
        size_t step = static_cast<uint8_t>(text[n]) >= 0x81 && n + 1 < text.size() ? 2 : 1;
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return MEDIA_OK;
}

// Each output may be null and is then skipped. The build text is the backend's Name(), cut to the
// buffer.
uint32_t MediaBackend::GetSDKVersion(uint32_t* major, uint32_t* minor, char* build, uint32_t size) {
    if (major) *major = 1;
    if (minor) *minor = 0;
    if (build) CopyName(Name(), build, size);
    return MEDIA_OK;
}

// The stored window doubles as the ready flag that Initialised tests, so a null hwnd leaves the
// backend not initialised. A second call redirects later notifications.
uint32_t MediaBackend::InitSDK(HWND hwnd, uint32_t mode) {
    std::lock_guard guard(m_lock);
    m_hwnd = hwnd;
    return MEDIA_OK;
}

// A refused format leaves the earlier callback in place. Callback and value change under one lock,
// so DeliverFrame cannot pair a new callback with an old value. A null callback turns delivery
// off.
uint32_t MediaBackend::SetVideoDataCallBack(uint32_t pixelFormat, VideoDataCallBack callback,
                                            void* userValue) {
    if (pixelFormat != MEDIA_PIXEL_RGB24) return MEDIA_ERROR_ARGUMENT;
    std::lock_guard guard(m_lock);
    m_video = callback;
    m_videoValue = userValue;
    return MEDIA_OK;
}

// Sound is not part of this layer: the callbacks are accepted and never called.
uint32_t MediaBackend::SetAudioDataCallBack(AudioDataCallBack, void*) {
    return MEDIA_OK;
}

uint32_t MediaBackend::SetVolumeChangeCallBack(VolumeChangeCallBack, void*) {
    return MEDIA_OK;
}

// Only clears the fields. A backend with a frame thread must join it before calling this, because
// DeliverFrame may already have copied the callback and would still call it.
uint32_t MediaBackend::Release() {
    std::lock_guard guard(m_lock);
    m_hwnd = nullptr;
    m_video = nullptr;
    m_videoValue = nullptr;
    return MEDIA_OK;
}

// The window is copied under the lock and the post is made after it is released. False means
// either no window or a post that failed.
bool MediaBackend::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd;
    {
        std::lock_guard guard(m_lock);
        hwnd = m_hwnd;
    }
    return hwnd && platform::window::PostMessage(hwnd, message, wParam, lParam);
}

bool MediaBackend::DeliverFrame(uint32_t user, const uint8_t* buffer, uint32_t length,
                                const BITMAPINFOHEADER& header) {
    VideoDataCallBack callback;
    void* value;
    {
        std::lock_guard guard(m_lock);
        callback = m_video;
        value = m_videoValue;
    }
    // Called without the lock: the callback takes locks of its own, and the
    // main thread may hold those while it calls in here.
    if (!callback) return false;
    callback(user, buffer, length, &header, value);
    return true;
}

bool MediaBackend::Initialised() {
    std::lock_guard guard(m_lock);
    return m_hwnd != nullptr;
}

// The reference holds until the next InstallMediaBackend, which destroys the object behind it.
MediaBackend& ActiveMediaBackend() {
    std::unique_ptr<MediaBackend>& running = Running();
    if (!running) running = ChooseFromEnvironment();
    return *running;
}

// Release runs while the old object is still whole, so an override can stop its thread before
// destruction begins. The returned pointer does not own the backend, and is null when null was
// passed.
MediaBackend* InstallMediaBackend(std::unique_ptr<MediaBackend> backend) {
    std::unique_ptr<MediaBackend>& running = Running();
    if (running) running->Release();
    running = std::move(backend);
    return running.get();
}

// Like the other BRAC_ calls, this looks the backend up afresh each time, so whichever call comes
// first creates it and a replacement takes effect from the next call.
uint32_t BRAC_GetSDKVersion(uint32_t* major, uint32_t* minor, char* build, uint32_t size) {
    return ActiveMediaBackend().GetSDKVersion(major, minor, build, size);
}
uint32_t BRAC_InitSDK(HWND hwnd, uint32_t mode) {
    return ActiveMediaBackend().InitSDK(hwnd, mode);
}
uint32_t BRAC_SetVideoDataCallBack(uint32_t pixelFormat, VideoDataCallBack callback,
                                   void* userValue) {
    return ActiveMediaBackend().SetVideoDataCallBack(pixelFormat, callback, userValue);
}
uint32_t BRAC_SetAudioDataCallBack(AudioDataCallBack callback, void* userValue) {
    return ActiveMediaBackend().SetAudioDataCallBack(callback, userValue);
}
uint32_t BRAC_SetVolumeChangeCallBack(VolumeChangeCallBack callback, void* userValue) {
    return ActiveMediaBackend().SetVolumeChangeCallBack(callback, userValue);
}
uint32_t BRAC_Connect(const char* host, uint32_t port) {
    return ActiveMediaBackend().Connect(host, port);
}
uint32_t BRAC_Login(const char* user, const char* password, uint32_t flag) {
    return ActiveMediaBackend().Login(user, password, flag);
}
uint32_t BRAC_EnterRoom(uint32_t room, const char* password, uint32_t flag) {
    return ActiveMediaBackend().EnterRoom(room, password, flag);
}
uint32_t BRAC_GetOnlineUser(uint32_t* ids, uint32_t* count) {
    return ActiveMediaBackend().GetOnlineUser(ids, count);
}
uint32_t BRAC_UserCameraControl(uint32_t user, uint32_t open) {
    return ActiveMediaBackend().UserCameraControl(user, open);
}
uint32_t BRAC_GetUserName(uint32_t user, char* name, uint32_t size) {
    return ActiveMediaBackend().GetUserName(user, name, size);
}
uint32_t BRAC_LeaveRoom(uint32_t room) {
    return ActiveMediaBackend().LeaveRoom(room);
}
uint32_t BRAC_Logout() {
    return ActiveMediaBackend().Logout();
}
// The backend object stays installed after this, so a later BRAC_InitSDK reaches the same one.
uint32_t BRAC_Release() {
    return ActiveMediaBackend().Release();
}

}  // namespace platform::media
