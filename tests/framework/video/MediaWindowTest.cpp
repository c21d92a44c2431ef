// The media manager over the scripted layer: what reaches the main window,
// the user table, the frame conversion, the calls made on leaving, and frames
// arriving from a thread while users come and go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "VideoKit.h"
#include "engine/core/Log.h"
#include "platform/window/MessageBox.h"
#include "tests/support/LogCapture.h"

namespace videotest {
namespace {

// These tests play the media layer's side through the fake and watch how the single media manager
// answers. Layer() injects a notification and pumps the queue; the manager then posts WM_MEDIA_*
// messages to the main window, read with Messages(), and calls back into the layer, read with
// Calls(). Both reads empty their list, so a bare call discards what set-up produced. Start()
// returns a manager already logged in as user 9. Injected picture data ends up in textures, which
// TakeFrame() hands out as quads.
class MediaWindowTest : public VideoFixture {};

TEST_F(MediaWindowTest, CreationInitialisesTheLayerAndANullParentKeepsTheManager) {
    EXPECT_EQ(CreateMediaWindow(nullptr), 0);
    EXPECT_EQ(GetMediaWindow(), nullptr);
    ASSERT_EQ(CreateMediaWindow(main), 1);
    MediaWindow* first = GetMediaWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pw::GetWindowText(first->GetHwnd()), "MediaWindow");
    EXPECT_FALSE(pw::IsWindowVisible(first->GetHwnd()));
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"GetSDKVersion()", "InitSDK(1)", "SetVideoDataCallBack(0)",
                                        "SetAudioDataCallBack()", "SetVolumeChangeCallBack()"}));
    // The null parent is refused before the running manager is touched: it stays the same object
    // and the layer sees no call.
    EXPECT_EQ(CreateMediaWindow(nullptr), 0);
    EXPECT_EQ(GetMediaWindow(), first);
    EXPECT_TRUE(Calls().empty());

    // A second manager replaces the first after leaving the room.
    Enter(5);
    Calls();
    // The handle is kept because the first manager is gone after the replacement. A new object may
    // get the same address, so comparing pointers would prove nothing; the dead window does.
    HWND oldWindow = first->GetHwnd();
    ASSERT_EQ(CreateMediaWindow(main), 1);
    EXPECT_NE(GetMediaWindow(), nullptr);
    EXPECT_FALSE(pw::IsWindow(oldWindow));
    // The old manager is taken down completely before the new one sets up the layer. User 5 has
    // its camera closed and is not carried over, so no camera is opened again.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "LeaveRoom(-1)", "Logout()", "Release()", "UserCameraControl(5,0)",
                           "GetSDKVersion()", "InitSDK(1)", "SetVideoDataCallBack(0)",
                           "SetAudioDataCallBack()", "SetVolumeChangeCallBack()"}));
}

TEST_F(MediaWindowTest, ConnectLoginAndEnterPassTheirArgumentsAndMapTheResults) {
    // Without a manager the three functions answer 0 and do not fail in any other way.
    EXPECT_EQ(MediaWindowConnect("media", 8906), 0) << "no manager";
    EXPECT_EQ(MediaWindowLogin("me", "pw", 0), 0);
    EXPECT_EQ(MediaWindowEnterRoom(3, nullptr, 0), 0);
    Start();
    EXPECT_EQ(MediaWindowConnect("", 8906), 0);
    EXPECT_EQ(MediaWindowConnect(nullptr, 8906), 0);
    EXPECT_EQ(MediaWindowLogin("", "pw", 0), 0);
    EXPECT_TRUE(Calls().empty()) << "empty names never reach the layer";
    EXPECT_EQ(MediaWindowConnect("media", 8906), 1);
    EXPECT_EQ(MediaWindowLogin("me", "pw", 0), 1);
    EXPECT_EQ(MediaWindowEnterRoom(3, nullptr, 0), 1);
    // The layer's codes are turned round for callers: a layer error such as 5 becomes 0, and
    // success becomes 1.
    fake->SetResult("Connect", 5);
    fake->SetResult("Login", 5);
    fake->SetResult("EnterRoom", 5);
    EXPECT_EQ(MediaWindowConnect("media", 8906), 0);
    EXPECT_EQ(MediaWindowLogin("me", "pw", 0), 0);
    EXPECT_EQ(MediaWindowEnterRoom(3, nullptr, 0), 0);
    // All six calls with proper names are here, the failed ones included, since they fail in the
    // layer and not before it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Connect(media,8906)", "Login(me,pw,0)",
                                                 "EnterRoom(3,(null),0)", "Connect(media,8906)",
                                                 "Login(me,pw,0)", "EnterRoom(3,(null),0)"}));
}

TEST_F(MediaWindowTest, NotificationsBecomeMainWindowMessages) {
    // The process id in the name keeps test processes running side by side from sharing one log.
    testsupport::LogCapture log("MediaNotifications" + std::to_string(getpid()));
    ASSERT_EQ(CreateMediaWindow(main), 1);
    MediaWindow* media = GetMediaWindow();
    fake->TakeCalls();
    log.Take();
    Layer(pm::MEDIA_NOTIFY_CONNECT, 1, 0);
    Layer(pm::MEDIA_NOTIFY_LOGIN, 4, 17);  // refused: the own id stays unset
    EXPECT_EQ(media->GetOwnId(), kNoMediaUser);
    Layer(pm::MEDIA_NOTIFY_LOGIN, kOwn, 0);
    EXPECT_EQ(media->GetOwnId(), kOwn);
    // The notification carries the room, 12, but the message to the main window carries the own
    // id, 9. The second value is the error code and passes through, so 33 reaches the window
    // unchanged.
    Layer(pm::MEDIA_NOTIFY_ENTER_ROOM, 12, 0);
    Layer(pm::MEDIA_NOTIFY_ENTER_ROOM, 12, 33);
    // Microphone changes are only logged; no message for the main window follows.
    Layer(pm::MEDIA_NOTIFY_MIC_STATE, 5, 1);
    Layer(pm::MEDIA_NOTIFY_CAMERA_STATE, 5, 2);
    Layer(pm::MEDIA_NOTIFY_CAMERA_STATE, kOwn, 1);  // the own camera is not reported
    Layer(pm::MEDIA_NOTIFY_CAMERA_STATE, 6, 0);
    // These three numbers must leave no trace at all: no message, no log line and no call to the
    // layer.
    for (unsigned ignored : {1232u, 1236u, 1255u}) Layer(ignored, 1, 1);
    // A closed link also forgets the own id, while both of its values are passed on to the main
    // window.
    Layer(pm::MEDIA_NOTIFY_LINK_CLOSE, 3, 4);
    EXPECT_EQ(media->GetOwnId(), kNoMediaUser);
    const std::vector<Posted> expected = {
        {WM_MEDIA_CONNECT, 1, 0},        {WM_MEDIA_LOGIN, 4, 17},
        {WM_MEDIA_LOGIN, kOwn, 0},       {WM_MEDIA_USER_ENTER, kOwn, 0},
        {WM_MEDIA_USER_ENTER, kOwn, 33}, {WM_MEDIA_CAMERA_STATE, 5, 2},
        {WM_MEDIA_CAMERA_STATE, 6, 0},   {WM_MEDIA_CLOSED, 3, 4},
    };
    std::vector<Posted> got = Messages();
    EXPECT_EQ(got, expected) << Describe(got);
    // Over the whole sequence only the own camera is switched, on once and off once. State reports
    // about users 5 and 6 lead to no camera call.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"UserCameraControl(9,1)", "UserCameraControl(9,0)"}));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{
                              "成功进入编号为：12 的房间",
                              "申请进入房间失败，出错代码为： 33 ",
                              "编号为：5 的用户 获取 麦克风",
                              "编号为：5 的用户摄像头已打开",
                              "编号为：9 的用户有摄像头但没有打开",
                              "编号为：6 的用户没有摄像头",
                          }));
}

TEST_F(MediaWindowTest, UsersEnterWithTheirCameraOpenedAndLeaveBeforeItIsClosed) {
    MediaWindow* media = Start();
    Enter(5);
    EXPECT_TRUE(media->HasUser(5));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UserCameraControl(5,1)"}));
    SendFrame(5, 2, 2, 0x112233);
    Quad quad;
    // Taking the frame gives the test a texture handle, which it needs to see whether the image is
    // alive when the camera closes.
    ASSERT_TRUE(media->TakeFrame(5, &quad));
    Messages();

    // When the camera is closed the leave report is already posted and the
    // image still exists.
    bool leavePosted = false, imageAlive = false;
    // The hook runs inside the layer call, the one moment at which the order can be seen. After
    // Leave() returns, the message is posted and the image gone whatever the order was.
    fake->onCall = [&](const std::string& call) {
        if (call != "UserCameraControl(5,0)") return;
        pw::MSG msg;
        // The message is only peeked at and stays in the queue, so Messages() below still finds
        // it.
        leavePosted =
            pw::PeekMessage(&msg, main, WM_MEDIA_USER_LEAVE, WM_MEDIA_USER_LEAVE, pw::PM_NOREMOVE);
        imageAlive = GetTextureObject(quad.texture) != nullptr;
    };
    Leave(5);
    // The hook refers to local variables of this test, and the teardown may call the layer after
    // they are gone.
    fake->onCall = nullptr;
    EXPECT_TRUE(leavePosted);
    EXPECT_TRUE(imageAlive);
    EXPECT_EQ(Messages(), (std::vector<Posted>{{WM_MEDIA_USER_LEAVE, 5, 0}}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UserCameraControl(5,0)"}));
    EXPECT_FALSE(media->HasUser(5));
    EXPECT_EQ(GetTextureObject(quad.texture), nullptr) << "the image went with the user";
    EXPECT_FALSE(media->TakeFrame(5, &quad));
}

TEST_F(MediaWindowTest, TheOnlineListSkipsTheOwnIdAndReopensKnownUsers) {
    MediaWindow* media = Start();
    Enter(5);
    Messages();
    Calls();
    // The list mixes the own id, a user already known and a new one, so each way of handling an
    // entry is met once.
    fake->SetOnlineUsers({kOwn, 5, 6});
    Layer(pm::MEDIA_NOTIFY_ONLINE_USERS, 3, 12);
    // The list is fetched in two steps, first without a buffer and then with one. User 5 is known
    // already but gets the camera call and the enter message again, just like the new user 6.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"GetOnlineUser(null)", "GetOnlineUser(ids)",
                                        "UserCameraControl(5,1)", "UserCameraControl(6,1)"}));
    EXPECT_EQ(Messages(),
              (std::vector<Posted>{{WM_MEDIA_USER_ENTER, 5, 0}, {WM_MEDIA_USER_ENTER, 6, 0}}));
    EXPECT_TRUE(media->HasUser(6));
    EXPECT_FALSE(media->HasUser(kOwn));
    // A count of 0 ends the matter before the layer is asked for a list.
    Layer(pm::MEDIA_NOTIFY_ONLINE_USERS, 0, 12);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(MediaWindowTest, FramesConvertBottomUpBgrIntoOpaqueTopDownPixels) {
    struct Case {
        int w, h;
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> pixels;  // top row first
    };
    // Bytes come as blue, green, red, so 1, 2, 3 becomes 0xFF030201 with full alpha added. The
    // first row in the data is the bottom one: in the 1x2 case the pixel 4, 5, 6 ends on top. Rows
    // are packed without padding, so 2x2 takes 12 bytes.
    const Case cases[] = {
        {2, 1, {1, 2, 3, 4, 5, 6}, {0xFF030201, 0xFF060504}},
        {1, 2, {1, 2, 3, 4, 5, 6}, {0xFF060504, 0xFF030201}},
        {2,
         2,
         {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 1, 1, 1},
         {0xFF0000FF, 0xFF010101, 0xFFFF0000, 0xFF00FF00}},
    };
    MediaWindow* media = Start();
    uint32_t user = 20;
    for (const Case& c : cases) {
        // Each case gets a user of its own, 21 to 23, so no image from an earlier size can affect
        // the result.
        Enter(++user);
        ASSERT_TRUE(fake->InjectFrame(user, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()),
                                      c.w, c.h));
        Quad quad;
        ASSERT_TRUE(media->TakeFrame(user, &quad)) << c.w << "x" << c.h;
        EXPECT_EQ(quad.width, c.w);
        EXPECT_EQ(quad.height, c.h);
        EXPECT_EQ(quad.alpha, 255);
        std::vector<uint32_t> got;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) got.push_back(Pixel(quad.texture, x, y));
        EXPECT_EQ(got, c.pixels) << c.w << "x" << c.h;
    }
}

TEST_F(MediaWindowTest, VideoReadyIsPostedOnceForEachUsersFirstFrame) {
    MediaWindow* media = Start();
    Enter(5);
    Enter(6);
    Messages();
    SendFrame(5, 4, 2, 0x102030);
    SendFrame(5, 4, 2, 0x405060);
    SendFrame(6, 4, 2, 0x000001);
    // The own picture is accepted without the own id ever entering the room, unlike that of user
    // 77 below.
    SendFrame(kOwn, 4, 2, 0x000002);
    SendFrame(kOwn, 4, 2, 0x000003);
    SendFrame(77, 4, 2, 0x000004);  // not in the room
    // Six frames give three messages: second frames stay silent, and the stranger's frame is
    // dropped without a word.
    EXPECT_EQ(Messages(), (std::vector<Posted>{{WM_MEDIA_VIDEO_READY, 5, 0},
                                               {WM_MEDIA_VIDEO_READY, 6, 0},
                                               {WM_MEDIA_VIDEO_READY, kOwn, 0}}));
    Quad quad;
    ASSERT_TRUE(media->TakeFrame(5, &quad));
    EXPECT_EQ(Pixel(quad.texture, 3, 1), 0xFF405060u) << "later frames change the pixels";
    ASSERT_TRUE(media->TakeFrame(kNoMediaUser, &quad)) << "-1 is the own picture";
    EXPECT_EQ(Pixel(quad.texture, 0, 0), 0xFF000003u);
    EXPECT_FALSE(media->TakeFrame(77, &quad));
    // Taking the picture does not start the announcement afresh; a later frame still posts
    // nothing.
    SendFrame(5, 4, 2, 0x0A0B0C);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MediaWindowTest, ShortOrOddFramesAreDroppedAndANewSizeMakesANewImage) {
    MediaWindow* media = Start();
    Enter(5);
    Messages();
    std::vector<uint8_t> bytes = SolidFrame(4, 4, 0x808080);
    struct Bad {
        uint32_t length;
        int w, h;
        uint16_t bits;
    };
    // A 4x4 frame of 24 bits needs 48 bytes, so 47 is one short. The others claim a wrong depth,
    // an empty or negative side, or 100000x1, which would need 300000 bytes and read far beyond
    // the buffer.
    for (Bad b : {Bad{47, 4, 4, 24}, Bad{48, 4, 4, 32}, Bad{48, 0, 4, 24}, Bad{48, 4, -4, 24},
                  Bad{48, -4, 4, 24}, Bad{48, 100000, 1, 24}}) {
        fake->InjectFrame(5, bytes.data(), b.length, b.w, b.h, b.bits);
        // A null quad is allowed and simply asks whether there is a picture.
        EXPECT_FALSE(media->TakeFrame(5, nullptr)) << b.length << " " << b.w << "x" << b.h;
    }
    EXPECT_TRUE(Messages().empty());

    SendFrame(5, 4, 4, 0x808080);
    Quad first;
    ASSERT_TRUE(media->TakeFrame(5, &first));
    // 8x2 also takes 48 bytes, just like 4x4, so the change has to be noticed by width and height
    // and not by the amount of data.
    SendFrame(5, 8, 2, 0x0000FF);
    Quad second;
    ASSERT_TRUE(media->TakeFrame(5, &second));
    EXPECT_EQ(second.width, 8);
    EXPECT_EQ(second.height, 2);
    EXPECT_EQ(GetTextureWidth(second.texture, 1), 8);
    EXPECT_EQ(Pixel(second.texture, 7, 1), 0xFF0000FFu);
    // The one announcement belongs to the first good frame: the dropped ones did not use it up,
    // and the new size does not repeat it.
    EXPECT_EQ(Messages(), (std::vector<Posted>{{WM_MEDIA_VIDEO_READY, 5, 0}}));
}

TEST_F(MediaWindowTest, DestroyLeavesLogsOutReleasesThenClosesEveryCamera) {
    MediaWindow* media = Start();
    Enter(5);
    Enter(6);
    SendFrame(5, 2, 2, 0x010203);
    SendFrame(kOwn, 2, 2, 0x010203);
    Quad user, own;
    ASSERT_TRUE(media->TakeFrame(5, &user));
    // The own picture can be taken under the own id as well as under -1.
    ASSERT_TRUE(media->TakeFrame(kOwn, &own));
    Calls();
    EXPECT_EQ(DestroyMediaWindow(), 1);
    EXPECT_EQ(GetMediaWindow(), nullptr);
    // The cameras of the users are closed only after the layer is released. The own camera is not
    // among them.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"LeaveRoom(-1)", "Logout()", "Release()",
                                        "UserCameraControl(5,0)", "UserCameraControl(6,0)"}));
    EXPECT_EQ(GetTextureObject(user.texture), nullptr);
    EXPECT_EQ(GetTextureObject(own.texture), nullptr);
    // Destroying without a manager counts as success and leaves the layer alone.
    EXPECT_EQ(DestroyMediaWindow(), 1);
    EXPECT_TRUE(Calls().empty());
}

// A canvas hears of the images destroyed by the manager it takes them from,
// the one that replaced the first included; a canvas deleted first hears
// nothing more (the address sanitizer sees a call that reaches it).
TEST_F(MediaWindowTest, CanvasesDropTheImagesOfTheManagerTheyShow) {
    EXPECT_EQ(CreateCanvas(), nullptr) << "no manager";
    MediaWindow* media = Start();
    VideoCanvas* kept = CreateCanvas();
    VideoCanvas* deleted = CreateCanvas();
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(deleted, nullptr);
    ASSERT_EQ(root.AppendChild(kept, 0, 0), 1);
    // Reads the quad afresh at each call, since the canvas may have dropped it since the last
    // look; null means nothing is shown.
    auto shown = [kept] { return kept->GetPicture()->GetQuad(); };
    Enter(5);
    SendFrame(5, 4, 4, 0x102030);
    ASSERT_EQ(kept->Show(5), 1);
    deleted->Show(5);  // outside the tree it has no picture, but it listens now
    ASSERT_NE(shown(), nullptr);
    delete deleted;

    // A new size makes a new image: the old one is dropped before it is destroyed.
    SendFrame(5, 8, 2, 0x102030);
    ASSERT_TRUE(media->TakeFrame(5, nullptr));
    // The canvas does not move over to the new image by itself. It stays empty until Show() is
    // called again.
    EXPECT_EQ(shown(), nullptr);
    ASSERT_EQ(kept->Show(5), 1);
    ASSERT_NE(shown(), nullptr);

    // The manager goes with its images; its successor's are dropped as well.
    ASSERT_EQ(CreateMediaWindow(main), 1);
    EXPECT_EQ(shown(), nullptr);
    // The replacement knows neither the login nor the users of the first manager, so both have to
    // be played again before a frame can be shown.
    Layer(pm::MEDIA_NOTIFY_LOGIN, kOwn, 0);
    Enter(5);
    SendFrame(5, 4, 4, 0x102030);
    ASSERT_EQ(kept->Show(5), 1);
    ASSERT_NE(shown(), nullptr);
    // The canvas was created under the first manager, so this drop happens only if Show() has tied
    // it to the second.
    Leave(5);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(MediaWindowTest, ThreadedFramesWhileUsersComeAndGo) {
    MediaWindow* media = Start();
    auto* canvas = CreateCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(root.AppendChild(canvas, 0, 0), 1);
    const std::vector<uint32_t> users = {5, 6, 7, kOwn};
    for (uint32_t u : users) Enter(u);
    fake->StartFrames(users, 32, 24);
    // Each round waits for more frames, so the two threads really interleave.
    auto waitForFrames = [this](uint64_t beyond) {
        for (int i = 0; i < 200000 && fake->FramesDelivered() <= beyond; ++i)
            std::this_thread::yield();
        return fake->FramesDelivered() > beyond;
    };
    ASSERT_TRUE(waitForFrames(users.size()));
    pw::ManualClock clock(1000);
    pw::ScopedClock scoped(clock);
    for (int round = 0; round < 300; ++round) {
        // The remainders by 3 and by 2 together make a cycle of six rounds in which 5, 6 and 7
        // each enter once and leave once. The own id stands at index 3, is never picked and so
        // keeps its picture to the end.
        uint32_t u = users[round % 3];
        if (round % 2) {
            Leave(u);
        } else {
            Enter(u);
            canvas->Show(u);
        }
        // The next user in the list may be absent just now, so the answer is ignored; what matters
        // is taking an image while the other thread delivers.
        media->TakeFrame(users[(round + 1) % 3], nullptr);
        clock.Advance(130);
        Frame();
        // The count is read once when the call is made, so every round needs at least one further
        // frame.
        EXPECT_TRUE(waitForFrames(fake->FramesDelivered())) << round;
    }
    // The thread has to stop before pixels are compared, or a new frame could change the image
    // between two reads.
    fake->StopFrames();
    // Whoever is still there shows a whole frame of the last round's colour.
    Quad quad;
    ASSERT_TRUE(media->TakeFrame(kOwn, &quad));
    EXPECT_EQ(Pixel(quad.texture, 31, 23) & 0xFF000000u, 0xFF000000u);
    // Every frame has one colour, so the first and the last pixel of the 32x24 image differ if it
    // was put together from two frames.
    EXPECT_EQ(Pixel(quad.texture, 0, 0), Pixel(quad.texture, 31, 23));
    EXPECT_EQ(DestroyMediaWindow(), 1);
    // Round 298 entered user 6 and showed it, and round 299 removed user 7, so the canvas still
    // had a user in the room when the manager was destroyed.
    EXPECT_EQ(canvas->GetPicture()->GetQuad(), nullptr);
}

}  // namespace
}  // namespace videotest
