// MediaWindow: the program's manager of the media layer (platform/media).
// One hidden message-only window receives the layer's notifications and
// re-posts those the framework needs to the main window as WM_MEDIA_*; a
// table of the room's other users keeps one picture per user, into which
// every received frame goes.
//
// Threads: notifications, the framework's calls and every VideoCanvas run on
// the main thread; the frame callback runs on the layer's frame thread. The
// callback only converts into a user's back buffer, under the users lock;
// images are made, replaced and filled on the main thread (TakeFrame), so no
// texture is written while it is drawn or after it was destroyed.
//
// Pictures that show its images (VideoCanvas) listen to it: they hear of an
// image about to be destroyed and of the manager itself going away.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "engine/gfx/Quad.h"
#include "platform/media/Media.h"
#include "platform/window/WindowTypes.h"

using MediaHwnd = platform::window::HWND;

// Messages posted to the main window (wParam, lParam in the comments).
enum : unsigned {
    WM_MEDIA_CONNECT = 3024,       // as received: non-zero connected; error
    WM_MEDIA_CLOSED = 3025,        // as received
    WM_MEDIA_LOGIN = 3026,         // own user id; 0 logged in, else the error
    WM_MEDIA_CAMERA_STATE = 3027,  // user id (never the own); 0 none, 1 closed, 2 open
    WM_MEDIA_USER_ENTER = 3028,    // own id and the enter result, or a user and 0 / -1
    WM_MEDIA_USER_LEAVE = 3029,    // user id; 0
    WM_MEDIA_VIDEO_READY = 3030,   // user id; 0 (the user's first frame)
};

constexpr uint32_t kNoMediaUser = 0xFFFFFFFFu;

// One user's picture: the quad the canvas shows (image 0 = none made yet)
// and the latest frame, converted, waiting to be copied into the image.
struct VideoFrame {
    Quad quad;                   // {image, 0, 0, width, height, 255}
    std::vector<uint32_t> back;  // width x height ARGB pixels, top row first
    int backWidth = 0;
    int backHeight = 0;
    bool fresh = false;      // back holds a frame the image has not taken yet
    bool announced = false;  // WM_MEDIA_VIDEO_READY was posted
};

// Main thread only.
class MediaListener {
public:
    virtual ~MediaListener() = default;
    // `image` is about to be destroyed (its handle is handed out again at
    // once): stop showing it.
    virtual void OnImageDropped(uint32_t image) = 0;
    // The manager is being deleted; no call reaches it afterwards.
    virtual void OnMediaGone() = 0;
};

class MediaWindow {
public:
    MediaWindow() = default;
    ~MediaWindow();
    MediaWindow(const MediaWindow&) = delete;
    MediaWindow& operator=(const MediaWindow&) = delete;

    int Create(MediaHwnd parent);
    int InitSdk();
    // Leaves the room, logs out and releases the layer; 1 when the release
    // succeeded. No frame arrives after it.
    int Leave();
    // Closes every user's camera and frees the user table.
    void Teardown();
    void Subscribe(MediaListener* listener);
    void Unsubscribe(MediaListener* listener);

    MediaHwnd GetHwnd() const { return m_hwnd; }
    MediaHwnd GetParent() const { return m_parent; }
    uint32_t GetOwnId();
    // Main thread: brings the user's latest frame into its image (made or
    // remade at the frame's size here) and gives its quad. -1 or the own id
    // is the own picture. False for an unknown user or one without a frame.
    bool TakeFrame(uint32_t userId, Quad* out);
    bool HasUser(uint32_t userId);

    static platform::window::LRESULT WindowProc(MediaHwnd hwnd, platform::window::UINT message,
                                                platform::window::WPARAM wParam,
                                                platform::window::LPARAM lParam);
    static void OnVideoData(uint32_t userId, const uint8_t* buffer, uint32_t length,
                            const platform::media::BITMAPINFOHEADER* header, void* userValue);

private:
    platform::window::LRESULT OnNotification(unsigned message, platform::window::WPARAM wParam,
                                             platform::window::LPARAM lParam);
    void Post(unsigned message, platform::window::WPARAM wParam, platform::window::LPARAM lParam);
    void UserEntered(uint32_t userId);
    void UserLeft(uint32_t userId);
    void OnFrame(uint32_t userId, const uint8_t* buffer, uint32_t length,
                 const platform::media::BITMAPINFOHEADER& header);
    VideoFrame* FindFrame(uint32_t userId);  // under m_usersLock
    void FreeImage(VideoFrame& frame);

    MediaHwnd m_hwnd = nullptr;
    MediaHwnd m_parent = nullptr;
    std::recursive_mutex m_usersLock;  // m_users, m_ownId, m_ownFrame
    uint32_t m_ownId = kNoMediaUser;
    VideoFrame m_ownFrame;
    std::map<uint32_t, VideoFrame> m_users;
    std::vector<MediaListener*> m_listeners;
};

// The manager in use; null when none.
MediaWindow* GetMediaWindow();

// Takes down any manager first; 0 for a null parent (an existing manager
// then stays) or when the new one can't start ("Can't create MediaWindow.").
int CreateMediaWindow(MediaHwnd parent);
int MediaWindowConnect(const char* host, int port);
int MediaWindowLogin(const char* user, const char* password, int flag);
int MediaWindowEnterRoom(int room, const char* password, int flag);
// Leave, teardown and delete; 1 (also without a manager).
int DestroyMediaWindow();
