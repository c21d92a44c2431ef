// The media layer's backends: the choice by CLIENT_MEDIA_BACKEND, the "none"
// backend's unreachable server, the local room's answers and its frame
// thread, and the fake's call log. Notifications are read from a
// message-only window's queue.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/MediaBackend.h"
#include "platform/media/fake/FakeMedia.h"
#include "platform/media/local/LocalMedia.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/MessageWindow.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"

namespace pw = platform::window;
using namespace platform::media;
using pw::LRESULT;

namespace {

// Runs the BRAC_ calls against each media backend and checks their return codes, the window
// messages they cause and the video frames they deliver. The fixture makes a message-only window
// whose procedure copies media notifications into g_notes, and Notes() pumps the queue and hands
// the batch over, so a test compares it in order. Frames take another path: OnFrame stores them in
// a mutex-guarded Frames object, from a thread of the backend. The calls go to the active backend,
// so a test picks one before its first BRAC_ call.
struct Note {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Note&) const = default;
};

// Filled by NoteProc while Notes() dispatches on the test's own thread, so it needs no lock.
std::vector<Note> g_notes;

LRESULT NoteProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both ends of the range are included. Other messages the window receives stay out of the
    // notes, so tests can compare exact lists.
    if (message >= MEDIA_NOTIFY_CONNECT && message <= 1255)
        g_notes.push_back({message, wParam, lParam});
    return pw::DefWindowProc(hwnd, message, wParam, lParam);
}

// Frames seen by the callback, from whichever thread delivered them.
struct Frames {
    std::mutex lock;
    std::vector<uint32_t> users;
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<std::thread::id> threads;
    int width = 0, height = 0, bits = 0;
};

// `value` is the pointer given to BRAC_SetVideoDataCallBack, here a test's local Frames, which
// must outlive the last callback.
void OnFrame(uint32_t user, const uint8_t* buffer, uint32_t length, const BITMAPINFOHEADER* header,
             void* value) {
    auto* frames = static_cast<Frames*>(value);
    std::lock_guard guard(frames->lock);
    frames->users.push_back(user);
    // Copies the pixels, so two frames can be compared after the callback has returned.
    frames->pixels.emplace_back(buffer, buffer + length);
    frames->threads.push_back(std::this_thread::get_id());
    // The size and depth are overwritten by each frame and describe the latest one, while the
    // vectors grow by one entry together.
    frames->width = header->biWidth;
    frames->height = header->biHeight;
    frames->bits = header->biBitCount;
}

class MediaLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pw::headless::Use());
        pw::WNDCLASS wc;
        wc.lpfnWndProc = NoteProc;
        wc.lpszClassName = "MediaNotes";
        pw::RegisterClass(wc);
        hwnd = pw::CreateWindowEx(0, "MediaNotes", "", 0, 0, 0, 0, 0, pw::HWND_MESSAGE, nullptr);
        ASSERT_NE(hwnd, nullptr);
        g_notes.clear();
    }
    void TearDown() override {
        // Uninstalls the test's backend before the window that its notifications go to is reset.
        InstallMediaBackend(nullptr);
        unsetenv("CLIENT_MEDIA_BACKEND");
        pw::ResetWindows();
    }
    // Returns the notifications since the last call and leaves g_notes empty. PeekMessage does not
    // wait, so a notification must already be queued when this is called.
    std::vector<Note> Notes() {
        pw::MSG msg;
        while (pw::PeekMessage(&msg, nullptr, 0, 0, pw::PM_REMOVE)) pw::DispatchMessage(&msg);
        return std::exchange(g_notes, {});
    }
    // Must come before the test's other media calls. The variable is set first, then the installed
    // backend is dropped, so that the choice is made anew. A failed ASSERT here leaves this helper
    // but not the calling test.
    void Use(const char* name) {
        setenv("CLIENT_MEDIA_BACKEND", name, 1);
        InstallMediaBackend(nullptr);
        ASSERT_STREQ(ActiveMediaBackend().Name(), name);
    }
    // Waits (at most two seconds) until the callback has seen `count` frames.
    static bool WaitFor(Frames& frames, size_t count) {
        for (int i = 0; i < 400; ++i) {
            {
                // The lock is released before the sleep; otherwise OnFrame could not add the
                // frames being waited for.
                std::lock_guard guard(frames.lock);
                if (frames.users.size() >= count) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    HWND hwnd = nullptr;
};

TEST_F(MediaLayer, TheEnvironmentChoosesTheBackendAndNoneIsTheDefault) {
    struct Case {
        const char* value;
        const char* chosen;
    };
    // The cases share one process, so "none" after "local" also shows that an earlier choice does
    // not stick. An unknown name falls back to "none" instead of failing.
    for (Case c : {Case{nullptr, "none"}, Case{"local", "local"}, Case{"none", "none"},
                   Case{"camera", "none"}, Case{"", "none"}}) {
        if (c.value)
            setenv("CLIENT_MEDIA_BACKEND", c.value, 1);
        else
            unsetenv("CLIENT_MEDIA_BACKEND");
        InstallMediaBackend(nullptr);
        EXPECT_STREQ(ActiveMediaBackend().Name(), c.chosen) << (c.value ? c.value : "unset");
    }
}

TEST_F(MediaLayer, NoneAcceptsTheConnectAndReportsTheServerUnreachable) {
    Use("none");
    EXPECT_EQ(BRAC_Connect("media.example", 8906), MEDIA_ERROR_NOT_READY);
    ASSERT_EQ(BRAC_InitSDK(hwnd, 1), 0u);
    EXPECT_EQ(BRAC_Connect("", 8906), MEDIA_ERROR_ARGUMENT);
    // The call itself succeeds; the failure arrives later as a notification with wParam 0 and the
    // error in lParam. The two refused connects above queue nothing, so the list below has a
    // single entry.
    EXPECT_EQ(BRAC_Connect("media.example", 8906), 0u);
    EXPECT_EQ(Notes(), (std::vector<Note>{{MEDIA_NOTIFY_CONNECT, 0, MEDIA_ERROR_UNREACHABLE}}));
    EXPECT_NE(BRAC_Login("me", "pw", 0), 0u);
    EXPECT_NE(BRAC_EnterRoom(7, nullptr, 0), 0u);
    EXPECT_NE(BRAC_UserCameraControl(1, 1), 0u);
    // Starts at 9 so that the zero below must have been written by the call.
    uint32_t count = 9;
    EXPECT_EQ(BRAC_GetOnlineUser(nullptr, &count), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(BRAC_Release(), 0u);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(MediaLayer, LocalRoomAnswersLikeAServerAndNamesItsUsers) {
    Use("local");
    // The user's own id comes first, so these two get ids 2 and 3 and the room reports 3 people
    // online.
    SetLocalRoomUsers({"东家", "West"});
    ASSERT_EQ(BRAC_InitSDK(hwnd, 1), 0u);
    EXPECT_EQ(BRAC_Login("me", "", 0), MEDIA_ERROR_NOT_READY);  // not connected yet
    ASSERT_EQ(BRAC_Connect("127.0.0.1", 8906), 0u);
    ASSERT_EQ(BRAC_Login("自己", "secret", 0), 0u);
    ASSERT_EQ(BRAC_EnterRoom(7, nullptr, 0), 0u);
    // The refused login leaves no note. In the last entry 3 is the number of users and 7 the room.
    EXPECT_EQ(Notes(), (std::vector<Note>{{MEDIA_NOTIFY_CONNECT, 1, 0},
                                          {MEDIA_NOTIFY_LOGIN, kLocalOwnId, 0},
                                          {MEDIA_NOTIFY_ENTER_ROOM, 7, 0},
                                          {MEDIA_NOTIFY_ONLINE_USERS, 3, 7}}));
    uint32_t count = 0;
    // The first call, without a buffer, fetches the count; the second fills an array of that size.
    ASSERT_EQ(BRAC_GetOnlineUser(nullptr, &count), 0u);
    ASSERT_EQ(count, 3u);
    std::vector<uint32_t> ids(count);
    ASSERT_EQ(BRAC_GetOnlineUser(ids.data(), &count), 0u);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3}));
    char name[256];
    ASSERT_EQ(BRAC_GetUserName(2, name, sizeof name), 0u);
    EXPECT_STREQ(name, "东家");
    ASSERT_EQ(BRAC_GetUserName(1, name, sizeof name), 0u);
    EXPECT_STREQ(name, "自己");
    // A double-byte character that does not fit whole is left out.
    ASSERT_EQ(BRAC_GetUserName(2, name, 4), 0u);
    EXPECT_STREQ(name, "东");
    EXPECT_NE(BRAC_GetUserName(9, name, sizeof name), 0u);
    EXPECT_NE(BRAC_UserCameraControl(9, 1), 0u);
    EXPECT_EQ(BRAC_LeaveRoom(kAnyRoom), 0u);
    count = 5;
    BRAC_GetOnlineUser(nullptr, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(BRAC_Release(), 0u);
}

TEST_F(MediaLayer, LocalCamerasSendMovingFramesFromTheirOwnThreadUntilRelease) {
    Use("local");
    SetLocalRoomUsers({"a", "b"});
    Frames frames;
    ASSERT_EQ(BRAC_InitSDK(hwnd, 1), 0u);
    ASSERT_EQ(BRAC_SetVideoDataCallBack(MEDIA_PIXEL_RGB24, OnFrame, &frames), 0u);
    BRAC_Connect("127.0.0.1", 1);
    BRAC_Login("me", "", 0);
    BRAC_EnterRoom(3, nullptr, 0);
    // Drops the connect, login and room notes, so the next comparison sees the camera's alone.
    Notes();
    ASSERT_EQ(BRAC_UserCameraControl(2, 1), 0u);
    EXPECT_EQ(Notes(), (std::vector<Note>{{MEDIA_NOTIFY_CAMERA_STATE, 2, MEDIA_CAMERA_OPEN}}));
    // Two frames are needed because the checks below compare the first picture with the second.
    ASSERT_TRUE(WaitFor(frames, 2));
    {
        std::lock_guard guard(frames.lock);
        EXPECT_EQ(frames.users[0], 2u);
        EXPECT_EQ(frames.users[1], 2u);
        EXPECT_NE(frames.threads[0], std::this_thread::get_id());
        EXPECT_EQ(frames.width, kLocalFrameWidth);
        EXPECT_EQ(frames.height, kLocalFrameHeight);
        EXPECT_EQ(frames.bits, 24);
        EXPECT_EQ(frames.pixels[0].size(), size_t{kLocalFrameWidth * kLocalFrameHeight * 3});
        EXPECT_NE(frames.pixels[0], frames.pixels[1]) << "the picture moves";
    }
    ASSERT_EQ(BRAC_UserCameraControl(2, 0), 0u);
    EXPECT_EQ(Notes(), (std::vector<Note>{{MEDIA_NOTIFY_CAMERA_STATE, 2, MEDIA_CAMERA_CLOSED}}));
    ASSERT_EQ(BRAC_UserCameraControl(3, 1), 0u);
    size_t before;
    {
        std::lock_guard guard(frames.lock);
        // Counted after camera 2 was closed and camera 3 opened, so one frame more must come from
        // user 3.
        before = frames.users.size();
    }
    ASSERT_TRUE(WaitFor(frames, before + 1));
    ASSERT_EQ(BRAC_Release(), 0u);
    size_t released;
    {
        std::lock_guard guard(frames.lock);
        released = frames.users.size();
        EXPECT_EQ(frames.users.back(), 3u);
    }
    // Three frame periods give a thread that was still running time to add a frame and change the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kLocalFramePeriodMs));
    std::lock_guard guard(frames.lock);
    EXPECT_EQ(frames.users.size(), released) << "no frame after release";
}

TEST_F(MediaLayer, LocalFramesAreBottomUpWithTheUsersNumberInTheMiddle) {
    const int w = 30, h = 50;
    // The two calls differ in the second argument alone, and that must be enough to change the
    // picture.
    std::vector<uint8_t> a = MakeLocalFrame(7, 0, w, h);
    std::vector<uint8_t> b = MakeLocalFrame(7, 1, w, h);
    ASSERT_EQ(a.size(), size_t{w * h * 3});
    EXPECT_NE(a, b);
    // Digit 7 at scale 5 fills its top row (picture rows 12 to 16) across,
    // and its right column below; the buffer holds picture row y at h - 1 - y.
    auto white = [&](int x, int y) {
        // Rows are w * 3 = 90 bytes, without the padding to a multiple of four that Windows
        // bitmaps usually have. Picture point (8, 13) lies in buffer row 50 - 1 - 13 = 36, at byte
        // (36 * 30 + 8) * 3 = 3264.
        const uint8_t* p = a.data() + (static_cast<size_t>(h - 1 - y) * w + x) * 3;
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    };
    EXPECT_TRUE(white(8, 13));
    EXPECT_TRUE(white(15, 13));
    EXPECT_TRUE(white(20, 13));
    // Beside the stem and, in the last check, above the digit the background must not be white, or
    // the checks for white would prove nothing.
    EXPECT_FALSE(white(8, 30));
    EXPECT_TRUE(white(15, 30));  // the stem of the 7 runs down the middle
    EXPECT_FALSE(white(8, 5));
}

TEST_F(MediaLayer, FakeRecordsEveryCallAndReturnsScriptedCodes) {
    FakeMedia* fake = InstallFakeMedia();
    // Scripted by the call's name without the BRAC_ prefix. The call is still logged, although it
    // returns 12.
    fake->SetResult("Login", 12);
    fake->SetOnlineUsers({4, 5});
    fake->SetUserName(5, "five");
    EXPECT_EQ(BRAC_InitSDK(hwnd, 1), 0u);
    EXPECT_EQ(BRAC_Connect("host", 8906), 0u);
    EXPECT_EQ(BRAC_Login("me", "pw", 0), 12u);
    uint32_t count = 0;
    BRAC_GetOnlineUser(nullptr, &count);
    EXPECT_EQ(count, 2u);
    char name[16];
    EXPECT_EQ(BRAC_GetUserName(5, name, sizeof name), 0u);
    EXPECT_STREQ(name, "five");
    // User 4 is online but was given no name, so the lookup fails.
    EXPECT_NE(BRAC_GetUserName(4, name, sizeof name), 0u);
    BRAC_LeaveRoom(kAnyRoom);
    BRAC_Release();
    // The fake outlives BRAC_Release, so its log can still be read here. Failed calls are in it
    // too, and kAnyRoom appears as -1.
    EXPECT_EQ(fake->TakeCalls(),
              (std::vector<std::string>{"InitSDK(1)", "Connect(host,8906)", "Login(me,pw,0)",
                                        "GetOnlineUser(null)", "GetUserName(5)", "GetUserName(4)",
                                        "LeaveRoom(-1)", "Release()"}));
    EXPECT_FALSE(fake->Inject(MEDIA_NOTIFY_CONNECT, 1, 0)) << "released: no window";
}

TEST_F(MediaLayer, FakeFrameThreadStopsBeforeReleaseReturns) {
    FakeMedia* fake = InstallFakeMedia();
    Frames frames;
    BRAC_InitSDK(hwnd, 1);
    BRAC_SetVideoDataCallBack(MEDIA_PIXEL_RGB24, OnFrame, &frames);
    // Inject needs the window passed to InitSDK and returns true once it has one.
    ASSERT_TRUE(fake->Inject(MEDIA_NOTIFY_USER_AT_ROOM, 5, 1));
    EXPECT_EQ(Notes(), (std::vector<Note>{{MEDIA_NOTIFY_USER_AT_ROOM, 5, 1}}));
    // Frames go to the users in turn, 5 and then 6. Each is 4 by 2 pixels of 3 bytes, the 24 bytes
    // checked below.
    fake->StartFrames({5, 6}, 4, 2);
    ASSERT_TRUE(WaitFor(frames, 10));
    BRAC_Release();
    size_t count;
    {
        std::lock_guard guard(frames.lock);
        count = frames.users.size();
        EXPECT_EQ(frames.users[0], 5u);
        EXPECT_EQ(frames.users[1], 6u);
        EXPECT_EQ(frames.pixels[0].size(), 24u);
    }
    // The count was taken after release, so a frame still on its way at that point would make the
    // two numbers differ.
    EXPECT_EQ(fake->FramesDelivered(), count);
}

}  // namespace
