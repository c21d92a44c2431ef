// The video-chat layer: rooms of users whose cameras send video frames, in
// place of the video SDK that the framework was written against. The calls
// keep the SDK's names, arguments and results; 0 means done or accepted.
//
// Reports arrive two ways:
// - notifications (MEDIA_NOTIFY_*), posted to the window given to
//   BRAC_InitSDK and so handled on the main thread;
// - decoded video frames, handed to the video-data callback on a thread of
//   the backend's own. A callback is never made after BRAC_Release has
//   returned, so its owner may go once the layer is released; the caller must
//   not hold a lock that the callback takes while it calls BRAC_Release.
//
// Backends (MediaBackend.h) are chosen by CLIENT_MEDIA_BACKEND: "none" (the
// default: no server is reachable) or "local" (a simulated room on this
// machine). Tests install the scripted fake (fake/FakeMedia.h).
#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform::media {

using platform::window::HWND;
using platform::window::LPARAM;
using platform::window::UINT;
using platform::window::WPARAM;

// Notification messages, with their wParam and lParam.
enum : UINT {
    MEDIA_NOTIFY_CONNECT = 1225,       // 1 connected / 0 failed; error code
    MEDIA_NOTIFY_LOGIN = 1226,         // own user id; 0 logged in, else the error
    MEDIA_NOTIFY_ENTER_ROOM = 1227,    // room id; 0 entered, else the error
    MEDIA_NOTIFY_MIC_STATE = 1228,     // user id; non-zero = microphone taken
    MEDIA_NOTIFY_USER_AT_ROOM = 1229,  // user id; 1 entered / 0 left
    MEDIA_NOTIFY_LINK_CLOSE = 1230,    // reason; error code
    MEDIA_NOTIFY_ONLINE_USERS = 1231,  // user count (the own user included); room id
    MEDIA_NOTIFY_CAMERA_STATE = 1235,  // user id; 0 no camera, 1 present but closed, 2 open
};

// Camera states of MEDIA_NOTIFY_CAMERA_STATE.
enum : int { MEDIA_CAMERA_NONE = 0, MEDIA_CAMERA_CLOSED = 1, MEDIA_CAMERA_OPEN = 2 };

// Error codes the backends report.
enum : uint32_t {
    MEDIA_OK = 0,
    MEDIA_ERROR_NOT_READY = 2,      // a call made before BRAC_InitSDK or out of order
    MEDIA_ERROR_ARGUMENT = 21,      // an empty name, an unknown user
    MEDIA_ERROR_UNREACHABLE = 100,  // no server answered
};

constexpr uint32_t kAnyRoom = 0xFFFFFFFFu;  // BRAC_LeaveRoom: whichever room
constexpr uint32_t kNoUser = 0xFFFFFFFFu;

// The picture description handed with each video frame: a bottom-up DIB.
struct BITMAPINFOHEADER {
    uint32_t biSize = sizeof(BITMAPINFOHEADER);
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // rows, stored bottom row first
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;  // bytes of pixel data
};

// Pixel formats of BRAC_SetVideoDataCallBack.
enum : uint32_t { MEDIA_PIXEL_RGB24 = 0 };

// (user id, pixels, bytes, picture description, the user value given with it)
using VideoDataCallBack = void (*)(uint32_t userId, const uint8_t* buffer, uint32_t length,
                                   const BITMAPINFOHEADER* header, void* userValue);
using AudioDataCallBack = void (*)(uint32_t userId, const uint8_t* buffer, uint32_t length,
                                   void* userValue);
using VolumeChangeCallBack = void (*)(uint32_t device, uint32_t volume, void* userValue);

uint32_t BRAC_GetSDKVersion(uint32_t* major, uint32_t* minor, char* build, uint32_t size);
// Notifications go to `hwnd` from now on; mode is kept for the backend.
uint32_t BRAC_InitSDK(HWND hwnd, uint32_t mode);
uint32_t BRAC_SetVideoDataCallBack(uint32_t pixelFormat, VideoDataCallBack callback,
                                   void* userValue);
uint32_t BRAC_SetAudioDataCallBack(AudioDataCallBack callback, void* userValue);
uint32_t BRAC_SetVolumeChangeCallBack(VolumeChangeCallBack callback, void* userValue);
// Accepted requests report through MEDIA_NOTIFY_CONNECT, _LOGIN and _ENTER_ROOM.
uint32_t BRAC_Connect(const char* host, uint32_t port);
uint32_t BRAC_Login(const char* user, const char* password, uint32_t flag);
uint32_t BRAC_EnterRoom(uint32_t room, const char* password, uint32_t flag);
// With ids null, *count becomes the number of users in the room; otherwise
// up to *count ids are written and *count becomes the number written.
uint32_t BRAC_GetOnlineUser(uint32_t* ids, uint32_t* count);
// open 1 / 0; the own user's id opens the own camera.
uint32_t BRAC_UserCameraControl(uint32_t user, uint32_t open);
// The user's name, cut to size - 1 bytes; non-zero for a user the room does not know.
uint32_t BRAC_GetUserName(uint32_t user, char* name, uint32_t size);
uint32_t BRAC_LeaveRoom(uint32_t room);
uint32_t BRAC_Logout();
// Stops every thread of the backend; no callback is made after it returns.
uint32_t BRAC_Release();

}  // namespace platform::media
