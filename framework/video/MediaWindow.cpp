/*
 * Runs one media session through a single global manager. Notifications from the layer arrive at a
 * message-only window, pass through WindowProc into OnNotification, update the user table and go
 * on to the parent window as posted messages. Video takes another path: OnVideoData and OnFrame
 * convert pixels into a user's back buffer, and TakeFrame later copies them into a texture. Both
 * paths meet in the user table, the own frame and the own id, which m_usersLock guards. The window
 * must exist before InitSdk hands it to the layer, and shutdown runs Leave, Teardown, then delete.
 */
#include "framework/video/MediaWindow.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/TextureHandles.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/MessageWindow.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;
namespace pm = platform::media;

namespace {

MediaWindow* g_pMediaWindow = nullptr;

constexpr const char* kClassName = "MediaWindow";
// Frames larger than this are not pictures the layer sends; they are dropped
// before anything is allocated for them.
constexpr int kMaxFrameSide = 4096;

// These messages count as handled, so they end in OnNotification's default branch and return 0
// instead of reaching DefWindowProc. Nothing is posted for them.
bool IsSwallowed(unsigned message) {
    switch (message) {
        case 1232:
        case 1233:
        case 1234:
        case 1236:
        case 1237:
        case 1245:
        case 1246:
        case 1247:
        case 1255:
            return true;
        default:
            return false;
    }
}

bool IsHandled(unsigned message) {
    return (message >= pm::MEDIA_NOTIFY_CONNECT && message <= pm::MEDIA_NOTIFY_ONLINE_USERS) ||
           message == pm::MEDIA_NOTIFY_CAMERA_STATE || IsSwallowed(message);
}

// Ids are unsigned but the log formats use %d; kNoMediaUser therefore prints as -1.
int Id(uint32_t id) {
    return static_cast<int>(id);
}

void IgnoreAudio(uint32_t, const uint8_t*, uint32_t, void*) {}
void IgnoreVolume(uint32_t, uint32_t, void*) {}

}  // namespace

MediaWindow* GetMediaWindow() {
    return g_pMediaWindow;
}

MediaWindow::~MediaWindow() {
    {
        // Images go while the listeners are still subscribed, so each one hears OnImageDropped
        // before OnMediaGone. The lock is released before that second round.
        std::lock_guard guard(m_usersLock);
        for (auto& [id, frame] : m_users) FreeImage(frame);
        m_users.clear();
        FreeImage(m_ownFrame);
    }
    // A listener may unsubscribe while it hears the news.
    for (MediaListener* listener : std::vector<MediaListener*>(m_listeners))
        listener->OnMediaGone();
    if (pw::IsWindow(m_hwnd)) {
        // Clearing the pointer first means a handled message delivered during DestroyWindow finds
        // no object in WindowProc and just returns 0.
        pw::SetWindowLongPtr(m_hwnd, pw::GWLP_USERDATA, 0);
        pw::DestroyWindow(m_hwnd);
    }
}

int MediaWindow::Create(MediaHwnd parent) {
    pw::WNDCLASS wc;
    wc.style = pw::CS_HREDRAW | pw::CS_VREDRAW;
    wc.lpfnWndProc = &MediaWindow::WindowProc;
    wc.lpszClassName = kClassName;
    pw::RegisterClass(wc);  // a second registration fails and the first serves
    // A message-only window: it is never shown and lives apart from the main
    // window, whose destruction must not take it along while the room is left.
    m_hwnd = pw::CreateWindowEx(0, kClassName, kClassName, pw::WS_CHILD, 0, 0, 0, 0,
                                pw::HWND_MESSAGE, nullptr);
    if (!m_hwnd) return 0;
    // WindowProc finds its object through this slot; until it is set, handled messages are
    // answered with 0.
    pw::SetWindowLongPtr(m_hwnd, pw::GWLP_USERDATA, reinterpret_cast<pw::LPARAM>(this));
    // The parent is only the target for Post. It is not the owner of the window created above.
    m_parent = parent;
    return 1;
}

// Needs the window from Create, because the layer sends its notifications to m_hwnd. The `this`
// given with the video callback comes back as userValue in OnVideoData.
int MediaWindow::InitSdk() {
    uint32_t major = 0, minor = 0;
    char build[100] = {};
    pm::BRAC_GetSDKVersion(&major, &minor, build, sizeof build);
    WriteLog(LOG_INFO, "AnyChat Core SDK Version:%d.%d(%s)", Id(major), Id(minor), build);
    pm::BRAC_InitSDK(m_hwnd, 1);
    pm::BRAC_SetVideoDataCallBack(pm::MEDIA_PIXEL_RGB24, &MediaWindow::OnVideoData, this);
    pm::BRAC_SetAudioDataCallBack(&IgnoreAudio, this);
    pm::BRAC_SetVolumeChangeCallBack(&IgnoreVolume, this);
    return 1;
}

int MediaWindow::Leave() {
    pm::BRAC_LeaveRoom(pm::kAnyRoom);
    pm::BRAC_Logout();
    return pm::BRAC_Release() == 0;
}

// Covers the other users only; the own picture keeps its image until the destructor frees it.
void MediaWindow::Teardown() {
    std::lock_guard guard(m_usersLock);
    for (auto& [id, frame] : m_users) {
        pm::BRAC_UserCameraControl(id, 0);
        FreeImage(frame);
    }
    m_users.clear();
}

// Null and repeated listeners are ignored, so each listener hears an event once and one
// Unsubscribe removes it completely.
void MediaWindow::Subscribe(MediaListener* listener) {
    if (listener &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void MediaWindow::Unsubscribe(MediaListener* listener) {
    std::erase(m_listeners, listener);
}

uint32_t MediaWindow::GetOwnId() {
    std::lock_guard guard(m_usersLock);
    return m_ownId;
}

bool MediaWindow::HasUser(uint32_t userId) {
    std::lock_guard guard(m_usersLock);
    return m_users.count(userId) != 0;
}

VideoFrame* MediaWindow::FindFrame(uint32_t userId) {
    // Before login m_ownId equals kNoMediaUser, so without the second test a frame carrying that
    // id would be taken for the own picture.
    if (userId == m_ownId && m_ownId != kNoMediaUser) return &m_ownFrame;
    auto it = m_users.find(userId);
    return it == m_users.end() ? nullptr : &it->second;
}

// Walks m_listeners directly, so OnImageDropped must not subscribe or unsubscribe anyone. Callers
// hold the users lock; it is recursive, so a listener may still call methods such as HasUser from
// here.
void MediaWindow::FreeImage(VideoFrame& frame) {
    if (!frame.quad.texture) return;
    // The handle is handed out again at once: no picture may keep showing it.
    for (MediaListener* listener : m_listeners) listener->OnImageDropped(frame.quad.texture);
    DestroyTexture(frame.quad.texture);
    // Only the image is forgotten. The back buffer and its size stay, so TakeFrame can build a new
    // image from them.
    frame.quad = Quad{};
}

bool MediaWindow::TakeFrame(uint32_t userId, Quad* out) {
    std::lock_guard guard(m_usersLock);
    VideoFrame* frame = userId == kNoMediaUser ? &m_ownFrame : FindFrame(userId);
    // backWidth stays 0 until OnFrame has stored a first frame.
    if (!frame || frame->backWidth <= 0) return false;
    const int w = frame->backWidth, h = frame->backHeight;
    if (!frame->quad.texture || frame->quad.width != w || frame->quad.height != h) {
        // First frame, or the sender changed the picture size: a new image.
        FreeImage(*frame);
        TextureHandle image = CreateTexture(w, h, 0);
        // The quad is empty at this point, so the next call tries to create the image again.
        if (!image) return false;
        frame->quad = Quad{image, 0, 0, w, h, 255};
        // The new image holds none of the back buffer's pixels, so the copy below must run
        // whatever the flag said before.
        frame->fresh = true;
    }
    if (frame->fresh) {
        uint32_t* pixels = GetTexturePixels(frame->quad.texture);
        const int stride = GetTextureWidth(frame->quad.texture, 0);
        if (!pixels || stride < w) return false;
        // Rows are copied one by one because the texture may be wider than the picture. With w =
        // 640 and a stride of 1024, row 2 is read from pixel 1280 and written at pixel 2048.
        for (int row = 0; row < h; ++row)
            std::memcpy(pixels + static_cast<size_t>(row) * stride,
                        frame->back.data() + static_cast<size_t>(row) * w, w * sizeof(uint32_t));
        frame->fresh = false;
    }
    if (out) *out = frame->quad;
    return true;
}

void MediaWindow::Post(unsigned message, pw::WPARAM wParam, pw::LPARAM lParam) {
    pw::PostMessage(m_parent, message, wParam, lParam);
}

// Can run twice for one user, once from the online list and once from a room notification. The
// existing entry and its picture are then kept, while the camera request and the message are
// repeated.
void MediaWindow::UserEntered(uint32_t userId) {
    pw::LPARAM result = 0;
    {
        std::lock_guard guard(m_usersLock);
        if (!m_users.count(userId)) {
            try {
                m_users.emplace(userId, VideoFrame{});
            } catch (const std::bad_alloc&) {
                WriteLog(LOG_INFO, "编号为：%d 的用户创建画布失败", Id(userId));
                result = -1;
            }
        }
    }
    // The table entry must exist before the camera is opened, since OnFrame drops frames of users
    // it can't find. After a failed allocation the camera stays untouched and the parent gets -1.
    if (result == 0) pm::BRAC_UserCameraControl(userId, 1);
    Post(WM_MEDIA_USER_ENTER, userId, result);
}

// The message is posted even for a user who is not in the table. Once the entry is erased, a late
// frame finds nothing in FindFrame and is dropped.
void MediaWindow::UserLeft(uint32_t userId) {
    Post(WM_MEDIA_USER_LEAVE, userId, 0);
    pm::BRAC_UserCameraControl(userId, 0);
    std::lock_guard guard(m_usersLock);
    auto it = m_users.find(userId);
    if (it == m_users.end()) return;
    // Must come before the erase: the entry holds the only handle by which this class can destroy
    // the texture.
    FreeImage(it->second);
    m_users.erase(it);
}

pw::LRESULT MediaWindow::WindowProc(MediaHwnd hwnd, pw::UINT message, pw::WPARAM wParam,
                                    pw::LPARAM lParam) {
    if (!IsHandled(message)) return pw::DefWindowProc(hwnd, message, wParam, lParam);
    auto* self = reinterpret_cast<MediaWindow*>(pw::GetWindowLongPtr(hwnd, pw::GWLP_USERDATA));
    return self ? self->OnNotification(message, wParam, lParam) : 0;
}

pw::LRESULT MediaWindow::OnNotification(unsigned message, pw::WPARAM wParam, pw::LPARAM lParam) {
    // Holds a user id for most notifications, but the room number for ENTER_ROOM and the number of
    // users for ONLINE_USERS.
    const uint32_t user = static_cast<uint32_t>(wParam);
    switch (message) {
        case pm::MEDIA_NOTIFY_CONNECT:
            Post(WM_MEDIA_CONNECT, wParam, lParam);
            break;
        case pm::MEDIA_NOTIFY_LOGIN:
            if (lParam == 0) {
                std::lock_guard guard(m_usersLock);
                // Stored before the parent is told, because room entry, the online list and the
                // matching of own frames all depend on it.
                m_ownId = user;
            }
            Post(WM_MEDIA_LOGIN, wParam, lParam);
            break;
        case pm::MEDIA_NOTIFY_ENTER_ROOM: {
            const uint32_t own = GetOwnId();
            if (lParam != 0) {
                WriteLog(LOG_INFO, "申请进入房间失败，出错代码为： %d ", static_cast<int>(lParam));
            } else {
                WriteLog(LOG_INFO, "成功进入编号为：%d 的房间", Id(user));
                pm::BRAC_UserCameraControl(own, 1);
            }
            // wParam is replaced here: the parent receives the own id instead of the room number,
            // with lParam still carrying 0 or the error.
            Post(WM_MEDIA_USER_ENTER, own, lParam);
            break;
        }
        case pm::MEDIA_NOTIFY_MIC_STATE:
            WriteLog(LOG_INFO, "编号为：%d 的用户 %s 麦克风", Id(user), lParam ? "获取" : "释放");
            break;
        case pm::MEDIA_NOTIFY_USER_AT_ROOM:
            WriteLog(LOG_INFO, "编号为：%d 的用户 %s 房间", Id(user), lParam ? "进入" : "离开");
            if (lParam)
                UserEntered(user);
            else
                UserLeft(user);
            break;
        case pm::MEDIA_NOTIFY_LINK_CLOSE: {
            Post(WM_MEDIA_CLOSED, wParam, lParam);
            // The camera call needs the own id, so it comes before the reset below.
            pm::BRAC_UserCameraControl(GetOwnId(), 0);
            std::lock_guard guard(m_usersLock);
            m_ownId = kNoMediaUser;
            break;
        }
        case pm::MEDIA_NOTIFY_ONLINE_USERS: {
            WriteLog(LOG_INFO, "在编号为：%d 的房间共有 %d 位在线用户", static_cast<int>(lParam),
                     Id(user));
            if (wParam == 0) break;
            uint32_t count = 0;
            // The first call, with no buffer, only asks for the count; the second fills the list.
            if (pm::BRAC_GetOnlineUser(nullptr, &count) != 0 || count == 0) break;
            std::vector<uint32_t> ids(count);
            if (pm::BRAC_GetOnlineUser(ids.data(), &count) != 0) break;
            const uint32_t own = GetOwnId();
            // The second call may change count, so both limits apply. If 5 ids were allocated and
            // count becomes 3, three are read; if it becomes 7, only five are. The own id is
            // skipped because its picture lives in m_ownFrame, not in the table.
            for (uint32_t i = 0; i < count && i < ids.size(); ++i)
                if (ids[i] != own) UserEntered(ids[i]);
            break;
        }
        case pm::MEDIA_NOTIFY_CAMERA_STATE:
            if (lParam == pm::MEDIA_CAMERA_NONE)
                WriteLog(LOG_INFO, "编号为：%d 的用户没有摄像头", Id(user));
            else if (lParam == pm::MEDIA_CAMERA_CLOSED)
                WriteLog(LOG_INFO, "编号为：%d 的用户有摄像头但没有打开", Id(user));
            else if (lParam == pm::MEDIA_CAMERA_OPEN)
                WriteLog(LOG_INFO, "编号为：%d 的用户摄像头已打开", Id(user));
            if (user != GetOwnId()) Post(WM_MEDIA_CAMERA_STATE, wParam, lParam);
            break;
        default:  // notifications the framework does not use
            break;
    }
    return 0;
}

void MediaWindow::OnVideoData(uint32_t userId, const uint8_t* buffer, uint32_t length,
                              const pm::BITMAPINFOHEADER* header, void* userValue) {
    if (!userValue || !buffer || !header) return;
    static_cast<MediaWindow*>(userValue)->OnFrame(userId, buffer, length, *header);
}

// Runs with the lock held throughout, so TakeFrame sees either the previous frame or the complete
// new one. Frames from unknown users are dropped before their header is examined.
void MediaWindow::OnFrame(uint32_t userId, const uint8_t* buffer, uint32_t length,
                          const pm::BITMAPINFOHEADER& header) {
    std::lock_guard guard(m_usersLock);
    VideoFrame* frame = FindFrame(userId);
    if (!frame) return;
    const int w = header.biWidth, h = header.biHeight;
    // Only whole 24-bit bottom-up frames are taken: a short buffer would be
    // read past its end.
    if (header.biBitCount != 24 || w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide)
        return;
    // Rows are read as packed, without padding: a 320x240 frame has 960 bytes per row and needs at
    // least 230400 bytes.
    const uint64_t rowBytes = static_cast<uint64_t>(w) * 3;
    if (length < rowBytes * static_cast<uint64_t>(h)) return;
    // Only the buffer is resized here; TakeFrame notices the different size and replaces the
    // image.
    if (frame->backWidth != w || frame->backHeight != h) {
        frame->back.assign(static_cast<size_t>(w) * h, 0);
        frame->backWidth = w;
        frame->backHeight = h;
    }
    for (int row = 0; row < h; ++row) {
        // The source starts with the bottom row, so the order is reversed. For 320x240, target row
        // 0 is read from offset 239 * 960 = 229440.
        const uint8_t* source = buffer + static_cast<size_t>(h - 1 - row) * rowBytes;
        uint32_t* target = frame->back.data() + static_cast<size_t>(row) * w;
        // Source bytes are in blue, green, red order and alpha is set to opaque: 0x10, 0x20, 0x30
        // become 0xFF302010.
        for (int x = 0; x < w; ++x, source += 3)
            target[x] =
                0xFF000000u | uint32_t{source[2]} << 16 | uint32_t{source[1]} << 8 | source[0];
    }
    frame->fresh = true;
    // Posted once per table entry, after the pixels are in place, so TakeFrame already has a frame
    // to use. A user who leaves and returns gets a new entry and is announced again.
    if (!frame->announced) {
        frame->announced = true;
        Post(WM_MEDIA_VIDEO_READY, userId, 0);
    }
}

int CreateMediaWindow(MediaHwnd parent) {
    if (!parent) return 0;
    if (g_pMediaWindow) DestroyMediaWindow();
    g_pMediaWindow = new (std::nothrow) MediaWindow;
    if (g_pMediaWindow && g_pMediaWindow->Create(parent) && g_pMediaWindow->InitSdk()) return 1;
    WriteLog(LOG_WARNING, "Can't create MediaWindow.");
    // A manager that did not start is not kept: the calls below would reach a
    // layer that was never given a window.
    if (g_pMediaWindow) DestroyMediaWindow();
    return 0;
}

// A result of 1 means only that the layer accepted the request; the outcome follows as
// WM_MEDIA_CONNECT. A null or empty host gives 0.
int MediaWindowConnect(const char* host, int port) {
    return g_pMediaWindow && host && *host &&
           pm::BRAC_Connect(host, static_cast<uint32_t>(port)) == 0;
}

// The user name must not be empty, but the password is passed on unchecked. The outcome follows as
// WM_MEDIA_LOGIN.
int MediaWindowLogin(const char* user, const char* password, int flag) {
    return g_pMediaWindow && user && *user &&
           pm::BRAC_Login(user, password, static_cast<uint32_t>(flag)) == 0;
}

// The outcome follows as WM_MEDIA_USER_ENTER with the own id.
int MediaWindowEnterRoom(int room, const char* password, int flag) {
    return g_pMediaWindow && pm::BRAC_EnterRoom(static_cast<uint32_t>(room), password,
                                                static_cast<uint32_t>(flag)) == 0;
}

int DestroyMediaWindow() {
    MediaWindow* manager = g_pMediaWindow;
    if (!manager) return 1;
    // Leaving comes first so that the frame callback has stopped before the table and the object
    // go away.
    manager->Leave();
    manager->Teardown();
    // Cleared before the delete, so a listener that calls GetMediaWindow from the destructor's
    // callbacks gets null instead of a dying object.
    g_pMediaWindow = nullptr;
    delete manager;
    return 1;
}
