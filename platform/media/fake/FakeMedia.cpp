/*
 * Stands in for a real media backend by writing down each call and answering with a code the test
 * chose. The overrides build a text of the call and pass it to Record, which logs it, looks up the
 * code and runs the onCall hook. Window and video callback are still kept by the base class, so
 * injected notifications and frames take the same path as those of other backends. Lists, names
 * and codes are shared under m_lock, while the optional frame thread is steered by an atomic flag
 * and must be joined before the object goes.
 */
#include "platform/media/fake/FakeMedia.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform::media {
namespace {

// Keeps a null argument apart from an empty one in the log; building a std::string from null would
// be undefined.
std::string Text(const char* s) {
    return s ? s : "(null)";
}

// Printed as signed, so kAnyRoom (0xFFFFFFFF) is logged as "LeaveRoom(-1)".
std::string Id(uint32_t id) {
    return std::to_string(static_cast<int32_t>(id));
}

}  // namespace

// Destroying a std::thread that is still joinable ends the program, so the thread is joined before
// the members go. After Release this finds nothing to join.
FakeMedia::~FakeMedia() {
    StopFrames();
}

// `call` is the logged text with its arguments; `name` is the bare key into m_results, so one code
// serves every argument list of that call.
uint32_t FakeMedia::Record(const std::string& call, const std::string& name) {
    uint32_t code = MEDIA_OK;
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back(call);
        auto it = m_results.find(name);
        if (it != m_results.end()) code = it->second;
    }
    // Runs without m_lock, so the hook may use TakeCalls or SetResult without deadlocking. The
    // code was read above, so a result set by the hook counts from the next call.
    if (onCall) onCall(call);
    return code;
}

uint32_t FakeMedia::GetSDKVersion(uint32_t* major, uint32_t* minor, char* build, uint32_t size) {
    MediaBackend::GetSDKVersion(major, minor, build, size);
    return Record("GetSDKVersion()", "GetSDKVersion");
}

// The base stores the window even when a failure is scripted: the code changes what the caller is
// told, not what is kept.
uint32_t FakeMedia::InitSDK(HWND hwnd, uint32_t mode) {
    MediaBackend::InitSDK(hwnd, mode);
    return Record("InitSDK(" + std::to_string(mode) + ")", "InitSDK");
}

uint32_t FakeMedia::SetVideoDataCallBack(uint32_t pixelFormat, VideoDataCallBack callback,
                                         void* userValue) {
    MediaBackend::SetVideoDataCallBack(pixelFormat, callback, userValue);
    return Record("SetVideoDataCallBack(" + std::to_string(pixelFormat) + ")",
                  "SetVideoDataCallBack");
}

uint32_t FakeMedia::SetAudioDataCallBack(AudioDataCallBack, void*) {
    return Record("SetAudioDataCallBack()", "SetAudioDataCallBack");
}

uint32_t FakeMedia::SetVolumeChangeCallBack(VolumeChangeCallBack, void*) {
    return Record("SetVolumeChangeCallBack()", "SetVolumeChangeCallBack");
}

uint32_t FakeMedia::Connect(const char* host, uint32_t port) {
    return Record("Connect(" + Text(host) + "," + std::to_string(port) + ")", "Connect");
}

uint32_t FakeMedia::Login(const char* user, const char* password, uint32_t flag) {
    return Record("Login(" + Text(user) + "," + Text(password) + "," + std::to_string(flag) + ")",
                  "Login");
}

uint32_t FakeMedia::EnterRoom(uint32_t room, const char* password, uint32_t flag) {
    return Record("EnterRoom(" + Id(room) + "," + Text(password) + "," + std::to_string(flag) + ")",
                  "EnterRoom");
}

// Record comes before the guard because it takes the same non-recursive lock. A null count gives
// the argument error whatever is scripted; otherwise the outputs are filled even with a scripted
// failure. With three users online and *count 2, the first two ids are written and *count stays 2.
uint32_t FakeMedia::GetOnlineUser(uint32_t* ids, uint32_t* count) {
    uint32_t code = Record(ids ? "GetOnlineUser(ids)" : "GetOnlineUser(null)", "GetOnlineUser");
    std::lock_guard guard(m_lock);
    if (!count) return MEDIA_ERROR_ARGUMENT;
    if (!ids) {
        *count = static_cast<uint32_t>(m_online.size());
    } else {
        uint32_t n = std::min<uint32_t>(*count, static_cast<uint32_t>(m_online.size()));
        std::copy_n(m_online.begin(), n, ids);
        *count = n;
    }
    return code;
}

uint32_t FakeMedia::UserCameraControl(uint32_t user, uint32_t open) {
    return Record("UserCameraControl(" + Id(user) + "," + std::to_string(open) + ")",
                  "UserCameraControl");
}

// An unknown user gives the argument error ahead of any scripted code, so a test must call
// SetUserName first.
uint32_t FakeMedia::GetUserName(uint32_t user, char* name, uint32_t size) {
    uint32_t code = Record("GetUserName(" + Id(user) + ")", "GetUserName");
    std::lock_guard guard(m_lock);
    auto it = m_names.find(user);
    if (it == m_names.end()) return MEDIA_ERROR_ARGUMENT;
    CopyName(it->second, name, size);
    return code;
}

uint32_t FakeMedia::LeaveRoom(uint32_t room) {
    return Record("LeaveRoom(" + Id(room) + ")", "LeaveRoom");
}

uint32_t FakeMedia::Logout() {
    return Record("Logout()", "Logout");
}

// The thread is joined before the base drops the callback, and recording comes last, so the onCall
// hook for "Release()" runs with frames stopped and the window forgotten.
uint32_t FakeMedia::Release() {
    StopFrames();
    MediaBackend::Release();
    return Record("Release()", "Release");
}

std::vector<std::string> FakeMedia::TakeCalls() {
    std::lock_guard guard(m_lock);
    return std::exchange(m_calls, {});
}

// The code stays until it is overwritten; TakeCalls does not reset it.
void FakeMedia::SetResult(const std::string& call, uint32_t code) {
    std::lock_guard guard(m_lock);
    m_results[call] = code;
}

void FakeMedia::SetOnlineUsers(const std::vector<uint32_t>& ids) {
    std::lock_guard guard(m_lock);
    m_online = ids;
}

void FakeMedia::SetUserName(uint32_t user, const std::string& name) {
    std::lock_guard guard(m_lock);
    m_names[user] = name;
}

// The length is passed on as given and not compared with width and height. The header lives on
// this stack frame, so a callback that needs it later must copy it.
bool FakeMedia::InjectFrame(uint32_t user, const void* pixels, uint32_t length, int width,
                            int height, uint16_t bitCount) {
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = bitCount;
    header.biSizeImage = length;
    return DeliverFrame(user, static_cast<const uint8_t*>(pixels), length, header);
}

void FakeMedia::StartFrames(const std::vector<uint32_t>& users, int width, int height) {
    // The old thread must be joined before the flag is cleared, or it could miss the stop;
    // assigning over a joinable std::thread would also end the program.
    StopFrames();
    m_stopFrames = false;
    m_frames = std::thread([this, users, width, height] {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
        // The flag is read once per round, so a round that has begun still reaches all users.
        // `round` is also the fill byte and wraps from 255 to 0.
        for (uint8_t round = 0; !m_stopFrames; ++round) {
            std::fill(pixels.begin(), pixels.end(), round);
            for (uint32_t user : users) {
                InjectFrame(user, pixels.data(), static_cast<uint32_t>(pixels.size()), width,
                            height);
                // Counts frames handed over, even when no callback is set, and carries on across
                // restarts.
                ++m_delivered;
            }
        }
    });
}

// Waits for the current round to finish, so it must not be called from the video callback on the
// frame thread, nor with a lock held that the callback needs.
void FakeMedia::StopFrames() {
    m_stopFrames = true;
    if (m_frames.joinable()) m_frames.join();
}

// The raw pointer is taken before ownership moves to the layer, and holds until another backend is
// installed.
FakeMedia* InstallFakeMedia() {
    auto fake = std::make_unique<FakeMedia>();
    FakeMedia* raw = fake.get();
    InstallMediaBackend(std::move(fake));
    return raw;
}

}  // namespace platform::media
