// The video panels: sizes and places by mode and by the "VIDEO" section, the
// camera buttons' table, clicks becoming gifts, the video shown through the
// media manager, canvas replacement, and the local room's moving video in a
// drawn panel (saved as a PNG beside the test program).
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "Interfaces.h"
#include "VideoKit.h"
#include "engine/core/IniParser.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiStyleCtrl.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/LayoutConfig.h"
#include "framework/video/uiVideoPanel.h"
#include "platform/files/Files.h"
#include "platform/media/local/LocalMedia.h"

namespace videotest {
namespace {

using guitest::FakeLibrary;

// One colour for each logo frame, so a single pixel read after Frame tells which frame a panel
// drew.
constexpr uint32_t kLogoColour[3] = {0x3050A0, 0x30A050, 0xA05030};
constexpr uint32_t kFaceColour = 0xC0C000;

// The fixture fills the animation library with solid colours before a panel exists, then lends its
// recording frame and game objects to the panels through global interfaces. A test usually calls
// Start for the media manager, MakePanel for the widget and Frame to draw, then checks positions,
// recorded calls or pixels.
class VideoPanelTest : public VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        // AddSolid adds the frame number to the colour, so the nine skin pieces run from 0x404040
        // to 0x404048 and a pixel names its piece.
        AddSolid("Video.VideoBack", 9, 8, 8, 0x404040);
        FakeLibrary::Animation logo;
        // These are the picture areas of modes 1, 2 and 3, so each logo frame exactly fills the
        // area of its own mode.
        const GuiSize sizes[3] = {{160, 120}, {120, 90}, {46, 46}};
        for (int i = 0; i < 3; ++i)
            logo.frames.push_back(Solid(sizes[i].cx, sizes[i].cy, kLogoColour[i]));
        library.animations["Video.VideoLogo"] = logo;
        const char* buttons[] = {"Photo", "Zoom", "Close", "Open", "Rose", "Diamond"};
        // Four frames for each button, because a disabled button shows frame 3. The base colours
        // are 0x100000 apart, from 0x300000 for Photo to 0x800000 for Diamond.
        for (int i = 0; i < 6; ++i)
            AddSolid((std::string("Video.VideoButton") + buttons[i]).c_str(), 4, 20, 18,
                     0x100000u * (i + 3));
        FakeLibrary::Animation face;
        // The two face frames differ in colour, so that the frame number given to SetFaceAnimation
        // can be checked on the window.
        face.frames = {Solid(40, 30, kFaceColour), Solid(40, 30, 0x00C0C0)};
        library.animations["Test.Face"] = face;
        SetMainFrameInterface(&frame);
        SetGameAreaInterface(&game);
    }
    void TearDown() override {
        // The globals point at members of this fixture and must be cleared before those members
        // are destroyed, or a later test would reach dead objects.
        SetMainFrameInterface(nullptr);
        SetGameAreaInterface(nullptr);
        SetLayoutIni(nullptr);
        VideoFixture::TearDown();
    }
    // Size and colour are part of the texture name, so different pictures cannot share a name.
    static AniPlayFrame Solid(int w, int h, uint32_t rgb) {
        std::string name = guitest::Format("Test.V%dx%d_%06X", w, h, rgb);
        return FakeLibrary::Frame(guitest::AddTexture(name.c_str(), w, h, rgb), w, h);
    }
    void AddSolid(const char* name, int count, int w, int h, uint32_t rgb) {
        FakeLibrary::Animation a;
        for (int i = 0; i < count; ++i) a.frames.push_back(Solid(w, h, rgb + i));
        library.animations[name] = a;
    }
    // The global layout only borrows the parser, which m_layout owns. Call this before MakePanel,
    // so that the section is in place when the panel takes its layout. A failed ASSERT leaves this
    // helper only, not the test that called it.
    void Layout(const std::string& ini) {
        m_layout.reset(CreateIniParser());
        ASSERT_TRUE(m_layout->LoadData(ini.data(), ini.size(), 0));
        SetLayoutIni(m_layout.get());
    }
    // Builds a panel for user 1001,7, which is the pair the gift and video state records show. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value. Call
    // Start first if the test needs a canvas: without a manager the panel is made with none.
    uiVideoPanel* MakePanel(int mode = 1, int x = 0, int y = 0) {
        auto* panel = new uiVideoPanel;
        EXPECT_EQ(panel->Create("视频", 180, 175, nullptr, 0), 1);
        EXPECT_EQ(root.AppendChild(panel, x, y), 1);
        panel->SetSizeMode(mode);
        panel->SetUser({1001, 7}, "玩家", 0xFFFFFFFF);
        return panel;
    }
    // Positions are relative to the parent: a canvas filling its holder reads 0,0 although the
    // holder stands at 10,8. Clicks need GetAbsX and GetAbsY instead.
    static std::string Box(GUI* w) {
        return guitest::Format("%d,%d %dx%d", w->GetX(), w->GetY(), w->GetWidth(), w->GetHeight());
    }
    static std::string Pos(GUI* w) { return guitest::Format("%d,%d", w->GetX(), w->GetY()); }

    RecordingFrame frame;
    RecordingGame game;
    IniParserPtr m_layout;
};

// The panel is the picture area plus 20 across and 55 down: 160x120 gives 180x175, 46x46 gives
// 66x101. The rose and diamond buttons keep to the left edge, while the camera buttons stand 30
// pixels in from the right (180 - 30 = 150). All of them are 42 above the bottom (175 - 42 = 133).
TEST_F(VideoPanelTest, SizeModesSizeThePanelAndItsPictureAreaWithTheDefaultBorder) {
    struct Case {
        int mode;
        const char* panel;
        const char* area;
        int logoFrame;
        const char* rose;
        const char* diamond;
        const char* camera;
    };
    const Case cases[] = {
        {1, "0,0 180x175", "10,8 160x120", 0, "10,133", "30,133", "150,133"},
        {2, "0,0 140x145", "10,8 120x90", 1, "10,103", "30,103", "110,103"},
        {3, "0,0 66x101", "10,8 46x46", 2, "10,59", "30,59", "36,59"},
    };
    // The manager has to exist before the panel, otherwise GetCanvasHolder returns null and the
    // loop below has no holder to measure.
    MediaWindow* media = Start();
    (void)media;
    uiVideoPanel* panel = MakePanel();
    for (const Case& c : cases) {
        panel->SetSizeMode(c.mode);
        EXPECT_EQ(Box(panel), c.panel) << c.mode;
        EXPECT_EQ(Box(panel->GetBackground()), c.panel) << c.mode;
        EXPECT_EQ(Box(panel->GetLogo()), c.area) << c.mode;
        EXPECT_EQ(Box(panel->GetFace()), c.area) << c.mode;
        EXPECT_EQ(Box(panel->GetCanvasHolder()), c.area) << c.mode;
        EXPECT_EQ(panel->GetLogo()->GetContentPlayer()->GetIndex(), c.logoFrame) << c.mode;
        EXPECT_EQ(Pos(panel->GetButton(uiVideoPanel::BTN_ROSE)), c.rose) << c.mode;
        EXPECT_EQ(Pos(panel->GetButton(uiVideoPanel::BTN_DIAMOND)), c.diamond) << c.mode;
        EXPECT_EQ(Pos(panel->GetButton(uiVideoPanel::BTN_OPEN)), c.camera) << c.mode;
        EXPECT_EQ(Pos(panel->GetButton(uiVideoPanel::BTN_CLOSE)), c.camera) << c.mode;
        GUI* name = panel->GetNameText();
        // An empty text could pass the centring check by accident, so the name must have a real
        // width first.
        EXPECT_GT(name->GetWidth(), 1);
        EXPECT_EQ(name->GetX(), (panel->GetWidth() - name->GetWidth()) / 2) << c.mode;
        EXPECT_EQ(name->GetY(), panel->GetHeight() - 22) << c.mode;
    }
    // Modes outside 1 to 3 are ignored, so mode 3 from the last round of the loop stays in force.
    panel->SetSizeMode(4);
    panel->SetSizeMode(0);
    EXPECT_EQ(panel->GetSizeMode(), 3);
    EXPECT_EQ(Box(panel), "0,0 66x101");
    EXPECT_FALSE(panel->GetButton(uiVideoPanel::BTN_PHOTO)->IsVisible());
    EXPECT_FALSE(panel->GetButton(uiVideoPanel::BTN_ZOOM)->IsVisible());

    // Drawn side by side, each shows its own logo frame in its picture area.
    panel->SetPos(200, 10);
    MakePanel(1, 10, 10);
    MakePanel(2, 10, 190);
    Frame();
    // The points are the centres of the picture areas: 10 + 160 / 2 = 90 and 8 + 120 / 2 = 68 for
    // mode 1, then 70,53 and 33,31 for the smaller modes.
    EXPECT_EQ(PixelAt(10 + 90, 10 + 68), kLogoColour[0]);
    EXPECT_EQ(PixelAt(10 + 70, 190 + 53), kLogoColour[1]);
    EXPECT_EQ(PixelAt(200 + 33, 10 + 31), kLogoColour[2]);
    // x = 5 lies inside the 10 pixel left border and y = 50 is half way down, so this is skin
    // piece 3: 0x404040 + 3.
    EXPECT_EQ(PixelAt(200 + 5, 10 + 50), 0x404043u) << "the skin's left edge";
    sink.SavePng(platform::files::ExecutableFolder() + "VideoPanelModes.png");
}

TEST_F(VideoPanelTest, TheVideoSectionMovesWidgetsAndRenderKeysHideThem) {
    Layout(
        "[VIDEO]\n"
        "Canvas.Border=4,6,8\n"
        "BtnRose.HorAlign=右\nBtnRose.VerAlign=上\nBtnRose.Offset=-25\n"
        "BtnDiamond.HorAlign=MIDDLE\nBtnDiamond.VerAlign=中\nBtnDiamond.Offset=3,4\n"
        "BtnOpen.HorAlign=CENTER\nBtnOpen.VerAlign=CENTEREX\n"
        "Text.HorAlign=左\nText.VerAlign=下\nText.Offset=2,-10\n"
        "BtnRose.Render=true\nText.Render=FALSE\n");
    Start();
    uiVideoPanel* panel = MakePanel();
    // Border 4,6,8,0 around 160 x 120.
    EXPECT_EQ(Box(panel), "0,0 172x126");
    EXPECT_EQ(Box(panel->GetLogo()), "4,6 160x120");
    // Right alignment adds the offset to the panel's width without taking off the button's own:
    // 172 - 25 = 147. The single number in the key moves x only, so y stays at the top.
    EXPECT_EQ(Pos(panel->GetButton(uiVideoPanel::BTN_ROSE)), "147,0");
    // MIDDLE is no alignment word: x stays where it was (0), y follows 中.
    EXPECT_EQ(Pos(panel->GetButton(uiVideoPanel::BTN_DIAMOND)), "0,67");
    // CENTER adds half the panel; CENTEREX centres the widget (offset -42 by default).
    EXPECT_EQ(Pos(panel->GetButton(uiVideoPanel::BTN_OPEN)), "56,12");
    // Bottom alignment works like right alignment: 126 - 10 = 116.
    EXPECT_EQ(Pos(panel->GetNameText()), "2,116");
    EXPECT_FALSE(panel->GetButton(uiVideoPanel::BTN_ROSE)->IsVisible()) << "only TRUE renders";
    // The section has no Render key for this button, and a missing key leaves it shown.
    EXPECT_TRUE(panel->GetButton(uiVideoPanel::BTN_DIAMOND)->IsVisible());
    EXPECT_FALSE(panel->GetNameText()->IsVisible());
}

// Mode 3 shows neither camera button. In modes 1 and 2, video state 1 with an open camera shows
// the picture and the close button. Every other row shows the open button instead, enabled if the
// video state is 1 or the panel is the player's own. So video 0 with self 1 can be opened, while
// video 2 with self 0 cannot.
TEST_F(VideoPanelTest, CameraButtonsFollowModeVideoClosedAndSelf) {
    struct Case {
        int mode, video, closed, self;
        bool holder, close, closeEnabled, open, openEnabled;
    };
    const Case cases[] = {
        {3, 1, 0, 1, false, false, false, false, false},
        {1, 1, 0, 0, true, true, true, false, false},
        {2, 1, 0, 1, true, true, true, false, false},
        {1, 1, 1, 0, false, false, false, true, true},
        {2, 0, 0, 1, false, false, false, true, true},
        {1, 0, 1, 1, false, false, false, true, true},
        {1, 0, 0, 0, false, false, false, true, false},
        {2, 2, 1, 0, false, false, false, true, false},
    };
    Start();
    uiVideoPanel* panel = MakePanel();
    uiButton* close = panel->GetButton(uiVideoPanel::BTN_CLOSE);
    uiButton* open = panel->GetButton(uiVideoPanel::BTN_OPEN);
    for (const Case& c : cases) {
        panel->SetSizeMode(c.mode);
        panel->SetVideoState(static_cast<uint8_t>(c.video));
        panel->SetSelf(c.self);
        if (c.closed)
            panel->CloseCamera();
        else
            panel->OpenCamera();
        // The state is set again so that UpdateButtons decides from the row's value, whatever the
        // camera call did to it.
        panel->SetVideoState(static_cast<uint8_t>(c.video));
        panel->UpdateButtons();
        const std::string name = guitest::Format("mode %d video %d closed %d self %d", c.mode,
                                                 c.video, c.closed, c.self);
        EXPECT_EQ(panel->GetCanvasHolder()->IsVisible() != 0, c.holder) << name;
        EXPECT_EQ(close->IsVisible() != 0, c.close) << name;
        EXPECT_EQ(close->IsEnabled() != 0, c.closeEnabled) << name;
        EXPECT_EQ(open->IsVisible() != 0, c.open) << name;
        EXPECT_EQ(open->IsEnabled() != 0, c.openEnabled) << name;
        // A disabled button shows its disabled frame.
        EXPECT_EQ(open->GetContentPlayer()->GetIndex(), c.openEnabled ? 0 : 3) << name;
    }
}

TEST_F(VideoPanelTest, ClicksOnShownButtonsBecomeGiftsForThePanelsUser) {
    MediaWindow* media = Start();
    (void)media;
    // The user must be in the room with a frame delivered before ShowUserVideo can return 1, and
    // without video the close button would not be there to click.
    Enter(5);
    SendFrame(5, 160, 120, 0x2060C0);
    uiVideoPanel* panel = MakePanel(1, 20, 30);
    ASSERT_EQ(panel->ShowUserVideo(5), 1);
    Frame();
    // Mouse input uses window coordinates, and the panel stands at 20,30, hence the absolute
    // position. Five pixels in is well inside a 20x18 button.
    auto click = [&](int which) {
        GUI* b = panel->GetButton(which);
        Click(b->GetAbsX() + 5, b->GetAbsY() + 5);
    };
    click(uiVideoPanel::BTN_ROSE);
    click(uiVideoPanel::BTN_DIAMOND);
    click(uiVideoPanel::BTN_CLOSE);
    // Each record is the gift kind, then the panel's user: 3 for the rose, 4 for the diamond and 2
    // for closing the camera. Opening it is kind 1, checked further down.
    EXPECT_EQ(frame.gifts, (std::vector<std::string>{"3:1001,7", "4:1001,7", "2:1001,7"}));
    frame.gifts.clear();

    // The frame answers kind 2 by closing the camera; the open button then
    // stands where the close button was, enabled.
    Calls();
    // The click only reported a gift, so the test plays the frame's part and closes the camera
    // itself. The media call names media user 5, while the game is told of user 1001,7.
    panel->CloseCamera();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UserCameraControl(5,0)"}));
    // The last two numbers are the video state and the closed flag. Comparing the whole list also
    // proves that ShowUserVideo and the clicks reported no state to the game.
    EXPECT_EQ(game.videoStates, (std::vector<std::string>{"1001,7 1 1"}));
    EXPECT_STREQ(panel->GetCanvas()->GetCaption()->GetText(), "视频已关闭");
    EXPECT_FALSE(panel->GetCanvas()->GetPicture()->IsVisible());
    EXPECT_FALSE(panel->GetButton(uiVideoPanel::BTN_CLOSE)->IsVisible());
    EXPECT_TRUE(panel->GetButton(uiVideoPanel::BTN_OPEN)->IsVisible());
    EXPECT_TRUE(panel->GetButton(uiVideoPanel::BTN_OPEN)->IsEnabled());
    Frame();
    click(uiVideoPanel::BTN_OPEN);
    EXPECT_EQ(frame.gifts, (std::vector<std::string>{"1:1001,7"}));
    panel->OpenCamera();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UserCameraControl(5,1)"}));
    EXPECT_EQ(game.videoStates.back(), "1001,7 1 0");
    EXPECT_TRUE(panel->GetCanvasHolder()->IsVisible());

    // Hidden buttons and other codes send nothing.
    frame.gifts.clear();
    // The notifications are handed over directly because the mouse cannot press a hidden button.
    // The first has the right code but a hidden sender, the second a shown sender but another
    // code.
    panel->OnNotify(panel->GetButton(uiVideoPanel::BTN_OPEN), UIN_BUTTON_CLICK, 0, 0);
    panel->OnNotify(panel->GetButton(uiVideoPanel::BTN_ROSE), UIN_LBUTTON, 0, 0);
    panel->OnNotify(panel->GetButton(uiVideoPanel::BTN_PHOTO), UIN_BUTTON_CLICK, 0, 0);
    EXPECT_TRUE(frame.gifts.empty());
}

TEST_F(VideoPanelTest, ShowUserVideoNeedsAFrameAndAUserWhoLeavesLeavesNoPicture) {
    MediaWindow* media = Start();
    uiVideoPanel* panel = MakePanel();
    Enter(5);
    // Being in the room is not enough: with no frame yet the call fails, the caption says so and
    // the video state stays 0.
    EXPECT_EQ(panel->ShowUserVideo(5), 0);
    EXPECT_STREQ(panel->GetCanvas()->GetCaption()->GetText(), "无效视频");
    EXPECT_EQ(panel->GetVideoState(), 0);
    SendFrame(5, 160, 120, 0x2060C0);
    ASSERT_EQ(panel->ShowUserVideo(5), 1);
    EXPECT_EQ(panel->GetVideoState(), 1);
    VideoCanvas* canvas = panel->GetCanvas();
    EXPECT_EQ(Box(canvas), "0,0 160x120");
    ASSERT_NE(canvas->GetPicture()->GetQuad(), nullptr);
    Frame();
    EXPECT_EQ(PixelAt(90, 68), 0x2060C0u) << "the video covers the logo";

    // The next frame reaches the picture at the next redraw, not before.
    pw::ManualClock clock(pw::TickCount());
    pw::ScopedClock scoped(clock);
    // This step lets a due redraw pass first. The frame sent next then meets a canvas that has
    // just redrawn, and stays unseen until another 130 ms have gone by.
    clock.Advance(200);
    Frame();
    SendFrame(5, 160, 120, 0xC06020);
    Frame();
    EXPECT_EQ(PixelAt(90, 68), 0x2060C0u);
    clock.Advance(130);
    Frame();
    EXPECT_EQ(PixelAt(90, 68), 0xC06020u);

    // The user leaves and the handle is at once given to someone else's image.
    const uint32_t image = canvas->GetPicture()->GetQuad()->texture;
    Leave(5);
    EXPECT_EQ(canvas->GetPicture()->GetQuad(), nullptr);
    Enter(6);
    SendFrame(6, 160, 120, 0x00FF00);
    Quad other;
    ASSERT_TRUE(media->TakeFrame(6, &other));
    // This is the condition that gives the test its point. If user 6 got another handle, a canvas
    // still holding the old one would not show the wrong person's picture, and the checks below
    // would prove nothing.
    EXPECT_EQ(other.texture, image) << "handles are reused at once";
    clock.Advance(130);
    Frame();
    EXPECT_EQ(canvas->GetPicture()->GetQuad(), nullptr);
    EXPECT_NE(PixelAt(90, 68), 0x00FF00u);
}

TEST_F(VideoPanelTest, RecreatedCanvasesUseTheCurrentManagerAndAFailureLeavesNone) {
    Start();
    uiVideoPanel* panel = MakePanel();
    ASSERT_NE(panel->GetCanvas(), nullptr);
    // A new manager: the old canvas asks the current one, which knows user 5.
    ASSERT_EQ(CreateMediaWindow(main), 1);
    Layer(pm::MEDIA_NOTIFY_LOGIN, kOwn, 0);
    Enter(5);
    SendFrame(5, 16, 12, 0x123456);
    // Success here shows that the canvas looks the manager up at each call and keeps no pointer to
    // the replaced one.
    EXPECT_EQ(panel->ShowUserVideo(5), 1);
    ASSERT_EQ(panel->RecreateCanvas(), 1);
    EXPECT_EQ(Box(panel->GetCanvasHolder()), "10,8 160x120");
    EXPECT_EQ(panel->GetNameText()->GetParent(), panel);
    // The new holder must take the old one's place, directly after the face. Appended at the end
    // it would be drawn over the name and the buttons.
    EXPECT_EQ(panel->IndexOfChild(panel->GetCanvasHolder()),
              panel->IndexOfChild(panel->GetFace()) + 1);
    EXPECT_EQ(panel->ShowUserVideo(5), 1);

    DestroyMediaWindow();
    // A failed replacement does not keep the old canvas: both getters return null from here on,
    // and every user of them in the panel has to allow for that.
    EXPECT_EQ(panel->RecreateCanvas(), 0);
    EXPECT_EQ(panel->GetCanvasHolder(), nullptr);
    EXPECT_EQ(panel->GetCanvas(), nullptr);
    EXPECT_EQ(panel->ShowUserVideo(5), 0);
    // Earlier records are dropped, so the empty list below speaks only for the calls made without
    // a canvas.
    game.videoStates.clear();
    panel->OpenCamera();
    panel->CloseCamera();
    panel->SetSizeMode(2);
    panel->UpdateButtons();
    EXPECT_TRUE(game.videoStates.empty()) << "a panel without canvas does nothing";
    Frame();
    Frame();  // the released holder is deleted by now

    // A panel made without any manager has no video but is whole.
    uiVideoPanel* plain = MakePanel(2, 200, 0);
    EXPECT_EQ(plain->GetCanvasHolder(), nullptr);
    EXPECT_EQ(Box(plain), "200,0 140x145");
}

TEST_F(VideoPanelTest, FacesReplaceTheLogoAndAOneFrameLogoKeepsFrameZero) {
    FakeLibrary::Animation single;
    single.frames = {Solid(160, 120, 0x777777)};
    // The logo is replaced before the panel is made. Modes 2 and 3 would pick frames 1 and 2,
    // which this animation lacks, so frame 0 has to stay.
    library.animations["Video.VideoLogo"] = single;
    Start();
    uiVideoPanel* panel = MakePanel(2);
    EXPECT_EQ(panel->GetLogo()->GetContentPlayer()->GetIndex(), 0);
    panel->SetSizeMode(3);
    EXPECT_EQ(panel->GetLogo()->GetContentPlayer()->GetIndex(), 0);
    panel->SetSizeMode(1);

    // An unknown name is no error to the caller: the call returns 1 and the logo stays, so the
    // panel is not left blank.
    EXPECT_EQ(panel->SetFaceAnimation("Test.Missing", 0), 1);
    EXPECT_TRUE(panel->GetLogo()->IsVisible());
    EXPECT_FALSE(panel->GetFace()->IsVisible());
    EXPECT_EQ(panel->SetFaceAnimation("Test.Face", 1), 1);
    EXPECT_FALSE(panel->GetLogo()->IsVisible());
    EXPECT_TRUE(panel->GetFace()->IsVisible());
    GUI* picture = panel->GetFace()->GetPicture();
    EXPECT_EQ(picture->GetContentPlayer()->GetIndex(), 1);
    // (160 - 40) / 2 = 60 and (120 - 30) / 2 = 45. On the panel the face covers x 70 to 109 and y
    // 53 to 82, which takes in the point 80,68 read below.
    EXPECT_EQ(Box(picture), "60,45 40x30") << "centred in the picture area";
    Frame();
    EXPECT_EQ(PixelAt(80, 68), 0x00C0C0u);
    EXPECT_EQ(panel->SetFaceAnimation("", 0), 1);
    EXPECT_TRUE(panel->GetLogo()->IsVisible());
}

// Plays the framework's part of the media sequence on the main window's messages.
void Drive(uiVideoPanel* panel, uint32_t user, bool* shown) {
    // The exchange takes the list and leaves an empty one, so each message is handled once.
    // Anything posted by the calls below waits for the next round and cannot disturb this loop.
    for (const Posted& p : std::exchange(PostedToMain(), {})) {
        // Each answer sets off the next step: connected leads to login, login to entering the
        // room, and a ready video to showing it.
        if (p.message == WM_MEDIA_CONNECT && p.wParam) MediaWindowLogin("自己", "", 0);
        if (p.message == WM_MEDIA_LOGIN && p.lParam == 0) MediaWindowEnterRoom(7, nullptr, 0);
        if (p.message == WM_MEDIA_VIDEO_READY && p.wParam == user)
            *shown = panel->ShowUserVideo(user) == 1;
    }
}

TEST_F(VideoPanelTest, TheLocalRoomShowsMovingVideoInAPanel) {
    // The variable has to be set before InstallMediaBackend, which chooses the backend, and is
    // removed afterwards so that later tests are not affected.
    setenv("CLIENT_MEDIA_BACKEND", "local", 1);
    pm::InstallMediaBackend(nullptr);
    ASSERT_STREQ(pm::ActiveMediaBackend().Name(), "local");
    unsetenv("CLIENT_MEDIA_BACKEND");
    pm::SetLocalRoomUsers({"东家", "对家", "西家"});
    ASSERT_EQ(CreateMediaWindow(main), 1);
    uiVideoPanel* panel = MakePanel(1, 100, 60);
    ASSERT_EQ(MediaWindowConnect("127.0.0.1", 8906), 1);
    bool shown = false;
    // Waits at most 300 rounds of 10 ms, about three seconds, and stops as soon as the video is
    // shown.
    for (int i = 0; i < 300 && !shown; ++i) {
        Pump();
        Drive(panel, 3, &shown);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(shown);
    ASSERT_TRUE(panel->GetCanvasHolder()->IsVisible());
    // Samples every third pixel of the picture area, which starts at 100 + 10 and 60 + 8: 54
    // columns by 40 rows, 2160 values. A small movement is then enough to make two samples differ.
    auto picture = [&] {
        std::vector<uint32_t> pixels;
        for (int y = 68; y < 188; y += 3)
            for (int x = 110; x < 270; x += 3) pixels.push_back(PixelAt(x, y));
        return pixels;
    };
    Frame();
    const std::vector<uint32_t> first = picture();
    // A later redraw shows a later frame (waiting longer on a busy machine).
    std::vector<uint32_t> second = first;
    // This test runs on the real clock, so it tries up to 50 times at 100 ms, about five seconds,
    // before calling the picture still.
    for (int i = 0; i < 50 && second == first; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Frame();
        second = picture();
    }
    EXPECT_NE(first, second) << "the picture moves";
    // If the logo were still on top, the centre of the area would have its plain colour.
    EXPECT_NE(PixelAt(110 + 80, 68 + 60), kLogoColour[0]) << "video, not the logo";
    const std::string png = platform::files::ExecutableFolder() + "VideoPanelLocal.png";
    EXPECT_TRUE(sink.SavePng(png)) << png;
    EXPECT_EQ(DestroyMediaWindow(), 1);
}

}  // namespace
}  // namespace videotest
