// The engine run the way a program runs it: an application shell starts the
// engine with its log and the null sound device, attaches a password-protected
// pack through a resource list, builds the resources (first in one go with
// progress messages to a loading window, then frame by frame in the loading
// loop), opens the window and runs the frame loop at 30 frames per second
// under a manual clock while a scripted user clicks, types and composes
// through the headless window system. What the user would see and hear is
// checked in the last pass before the user closes the window; then the
// engine shuts down cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/BaseApp.h"
#include "engine/app/BaseWnd.h"
#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/Painter.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiScrollBar.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/res/ResourceManager.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/files/TempFolder.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/LogLines.h"
#include "tests/support/PngFiles.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/ZipFiles.h"

namespace pw = platform::window;

namespace {

constexpr const char* kPassword = "integration-secret";
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The button skin's frames: normal, hover, pressed, disabled.
constexpr uint32_t kButtonColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
// The radio skin's frames: unchecked, checked.
constexpr uint32_t kRadioColours[] = {0x404040, 0xFFFF00};

// An image of `frames` side-by-side w x h cells, cell i filled with colours[i].
std::vector<uint32_t> Strip(int w, int h, const std::vector<uint32_t>& colours) {
    const int width = w * static_cast<int>(colours.size());
    std::vector<uint32_t> pixels(size_t(width) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = 0xFF000000 | colours[x / w];
    return pixels;
}

// The bytes one of the engine's image writers makes of the pixels.
template <typename Writer>
std::string ImageFile(Writer write, const std::vector<uint32_t>& pixels, int width, int height) {
    std::FILE* file = std::tmpfile();
    if (!file) return {};
    std::string bytes;
    if (write(file, pixels.data(), width, width, height)) {
        std::rewind(file);
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    }
    std::fclose(file);
    return bytes;
}

// The engine's BMP writer leaves the image-size field 0, which its own reader
// refuses by design; the pack holds the file as a paint program saves it,
// with that field filled in.
std::string WithImageSize(std::string bmp) {
    const uint32_t pixels = static_cast<uint32_t>(bmp.size() - 54);
    for (int i = 0; i < 4; ++i) bmp[34 + i] = static_cast<char>(pixels >> (8 * i));
    return bmp;
}

// One animation frame of the script form.
std::string Frame(const char* texture, int x, int y, int w, int h, int delay = 0,
                  const char* effect = nullptr) {
    std::string frame = "<aniframe texture='" + std::string(texture) + "' rectangle='" +
                        std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                        "," + std::to_string(h) + "' alpha='255' delaytime='" +
                        std::to_string(delay) + "'";
    if (effect) frame += std::string(" effect='") + effect + "'";
    return frame + "/>";
}

std::string Animation(int w, int h, const std::string& frames) {
    return "<animation size='" + std::to_string(w) + "," + std::to_string(h) + "'>" + frames +
           "</animation>";
}

// The walking animation's frame delays (in frames of the loop).
constexpr int kWalkDelays[] = {2, 5, 1};

// The pack and the two resource lists: the first names the pack, the
// textures and the press effect; the second, read once the pack is attached,
// the animations, whose scripts are in the pack too.
struct Content {
    explicit Content(const platform::files::TempFolder& files) : pack(files / "ui.pak") {
        const std::vector<uint32_t> button =
            Strip(40, 20, {std::begin(kButtonColours), std::end(kButtonColours)});
        const std::vector<uint32_t> radio =
            Strip(20, 20, {std::begin(kRadioColours), std::end(kRadioColours)});
        std::vector<uint32_t> barColours;
        for (uint32_t i = 0; i < 13; ++i) barColours.push_back(0x101010 * (i + 2));
        const std::vector<uint32_t> bar = Strip(10, 10, barColours);
        const auto png = [](std::FILE* f, const uint32_t* p, int stride, int w, int h) {
            return WritePng(f, p, stride, w, h, false);
        };
        std::string barFrames;
        for (int i = 0; i < 13; ++i) barFrames += Frame("ui.bar", i * 10, 0, 10, 10);
        std::string walkFrames;
        for (int i = 0; i < 3; ++i)
            walkFrames += Frame("ui.button", i * 40, 0, 40, 20, kWalkDelays[i]);
        const std::vector<uint8_t> wav = testsupport::MakeWav(1, 22050, testsupport::Ramp(64));
        ok = testsupport::WriteSealedZip(
            pack,
            {{"img/button.png", ImageFile(png, button, 160, 20)},
             {"img/radio.bmp", WithImageSize(ImageFile(WriteBmp, radio, 40, 20))},
             {"img/bar.tga", ImageFile(WriteTga, bar, 130, 10)},
             {"snd/press.wav", std::string(wav.begin(), wav.end())},
             {"ani/button.xml",
              Animation(40, 20,
                        Frame("ui.button", 0, 0, 40, 20) + Frame("ui.button", 40, 0, 40, 20) +
                            Frame("ui.button", 80, 0, 40, 20, 0, "ui.press") +
                            Frame("ui.button", 120, 0, 40, 20))},
             {"ani/radio.xml",
              Animation(20, 20,
                        Frame("ui.radio", 0, 0, 20, 20) + Frame("ui.radio", 20, 0, 20, 20))},
             {"ani/bar.xml", Animation(10, 10, barFrames)},
             {"ani/style.xml",
              Animation(10, 10,
                        Frame("ui.bar", 0, 0, 10, 10) + Frame("ui.bar", 10, 0, 10, 10) +
                            Frame("ui.bar", 20, 0, 10, 10))},
             {"ani/walk.xml", Animation(40, 20, walkFrames)}},
            kPassword);
        textures = "<resources name='ui'><packet filename='" + pack +
                   "'/>"
                   "<texture filename='img/button.png' resname='button'/>"
                   "<texture filename='IMG\\RADIO.BMP' resname='radio'/>"
                   "<texture filename='img/bar.tga' resname='bar'/>"
                   "<effect filename='snd/press.wav' resname='press'/></resources>";
        animations =
            "<resources name='ui'>"
            "<animation filename='ani/button.xml' resname='button'/>"
            "<animation filename='ani/radio.xml' resname='radio'/>"
            "<animation filename='ani/bar.xml' resname='bar'/>"
            "<animation filename='ani/style.xml' resname='style'/>"
            "<animation filename='ani/walk.xml' resname='walk'/></resources>";
    }
    std::string pack;
    std::string textures;
    std::string animations;
    bool ok = false;
};

int List(const std::string& xml, const char* password) {
    return LoadResourceList(xml.c_str(), static_cast<uint32_t>(xml.size()), password, 0);
}

// The progress messages the build step posted to the loading window.
std::vector<std::pair<uintptr_t, intptr_t>> g_buildProgress;

LRESULT LoadingWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_BUILD_RESOURCES) {
        g_buildProgress.emplace_back(wParam, lParam);
        return 0;
    }
    return pw::DefWindowProc(hwnd, message, wParam, lParam);
}

// As the framework's application: its global resources are the pack and the
// textures, built at once while a loading window is up.
class App : public BaseApp {
public:
    explicit App(const Content& content) : m_content(content) {}
    int OnInitGlobalResources() override {
        pw::WNDCLASS wc;
        wc.lpfnWndProc = LoadingWindowProc;
        wc.lpszClassName = "IntegrationLoading";
        pw::RegisterClass(wc);
        HWND loading =
            pw::CreateWindowEx(0, "IntegrationLoading", "loading", pw::WS_POPUP | pw::WS_VISIBLE, 0,
                               0, 100, 20, nullptr, nullptr);
        if (!loading || !List(m_content.textures, kPassword)) return 0;
        // What creating the window queued goes first, so every report below
        // is the build step's own.
        pw::MSG msg;
        while (pw::PeekMessage(&msg, loading, 0, 0, pw::PM_REMOVE)) pw::DispatchMessage(&msg);
        const int built = BuildResources(reinterpret_cast<uintptr_t>(loading), WM_BUILD_RESOURCES);
        while (pw::PeekMessage(&msg, loading, 0, 0, pw::PM_REMOVE)) pw::DispatchMessage(&msg);
        pw::DestroyWindow(loading);
        return built;
    }
    void OnRelease() override { released = true; }
    bool released = false;

private:
    const Content& m_content;
};

// Shows the walking animation and tells which frame each loop pass ended on.
class AnimationView : public GUI {
public:
    AnimationView() { SetFrameUpdates(1); }
    int Update(float dt) override {
        const int result = GUI::Update(dt);
        shown.push_back(GetContentPlayer() ? GetContentPlayer()->GetIndex() : -1);
        return result;
    }
    std::vector<int> shown;
};

// The form behind every widget: it owns them, so it hears their
// notifications, and each pass of the loop runs the user's next step.
class Form : public GUI {
public:
    Form() { SetFrameUpdates(1); }
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM) override {
        heard.push_back(std::string(sender->GetName()) + ":" + std::to_string(code) +
                        (code == UIN_HSCROLL ? "=" + std::to_string(wParam) : ""));
        return 0;
    }
    int Update(float dt) override {
        ++pass;
        ticks.push_back(pw::TickCount());
        auto step = steps.find(pass);
        if (step != steps.end()) step->second();
        return GUI::Update(dt);
    }
    std::vector<std::string> heard;
    std::map<int, std::function<void()>> steps;
    std::vector<uint64_t> ticks;  // the clock at each pass
    int pass = 0;
};

struct Widgets {
    Form* form = nullptr;
    uiButton* button = nullptr;
    uiPushButton* radioA = nullptr;
    uiPushButton* radioB = nullptr;
    uiScrollBar* bar = nullptr;
    uiTextCtrl* label = nullptr;
    uiStyleCtrl* style = nullptr;
    uiEditCtrl* edit = nullptr;
    AnimationView* walk = nullptr;
};

// As the framework's main window: the animations are left to the loading
// loop, and the framework step builds the widget tree.
class Wnd : public BaseWnd {
public:
    explicit Wnd(const Content& content) : m_content(content) {}
    void OnLoadProgress(GuiKernel*, int phase, int percent) override {
        progress.push_back(std::to_string(phase) + "," + std::to_string(percent));
    }
    int LoadResources(GuiKernel*) override { return List(m_content.animations, nullptr); }
    int InitFramework(GuiKernel* root) override {
        Widgets& w = widgets;
        w.form = new Form;
        if (!w.form->Create("form", kWidth, kHeight, nullptr, 0) ||
            !root->AppendChild(w.form, 0, 0))
            return 0;
        auto add = [&](GUI* widget, int created, int x, int y) {
            return created == 1 && w.form->AppendChild(widget, x, y) == 1;
        };
        w.button = new uiButton;
        w.radioA = new uiPushButton;
        w.radioB = new uiPushButton;
        w.bar = new uiScrollBar;
        w.label = new uiTextCtrl;
        w.style = new uiStyleCtrl;
        w.edit = new uiEditCtrl;
        w.walk = new AnimationView;
        uiScrollBarParams bar;
        bar.vertical = 0;
        bar.animation = "ui.bar";
        w.radioA->SetGroup(1);
        w.radioB->SetGroup(1);
        const bool made =
            add(w.button, w.button->Create("button", "ui.button", w.form), 20, 20) &&
            add(w.radioA, w.radioA->Create("radioA", "ui.radio", w.form), 20, 60) &&
            add(w.radioB, w.radioB->Create("radioB", "ui.radio", w.form), 50, 60) &&
            add(w.bar, w.bar->Create("bar", &bar, 100, w.form), 20, 100) &&
            add(w.label, w.label->Create("label", 1, 1, w.form, 0), 20, 130) &&
            add(w.style, w.style->FromAnimation("style", "ui.style", 100, 10, w.form, 0), 20,
                160) &&
            add(w.edit, w.edit->Create("edit", 100, 20, w.form, 0), 150, 20) &&
            add(w.walk, w.walk->CreateFromAnimation("walk", "ui.walk", 0, 0, 0, 0, w.form, 0), 150,
                60);
        if (!made) return 0;
        w.walk->PlayContent(-1, 1, 1);
        w.radioA->SetCheck(1);
        w.bar->SetRange(10, 1, 1);
        w.label->SetAutoSize(1);
        w.label->SetColor(0xFFFFFFFF);
        w.label->SetText("你好，世界", -1);
        w.edit->SetTextColor(0xFFFFFFFF);
        w.form->steps = std::move(steps);
        return 1;
    }
    std::vector<std::string> progress;
    std::map<int, std::function<void()>> steps;
    Widgets widgets;

private:
    const Content& m_content;
};

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

// Run lengths of equal neighbours: which frame was shown for how many passes.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& shown) {
    std::vector<std::pair<int, int>> runs;
    for (int frame : shown) {
        if (runs.empty() || runs.back().first != frame)
            runs.emplace_back(frame, 1);
        else
            ++runs.back().second;
    }
    return runs;
}

TEST(EngineIntegration, AProgramRunsTheWholeEngine) {
    ASSERT_TRUE(pw::headless::Use());
    setenv("CLIENT_AUDIO_BACKEND", "null", 1);
    text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
    platform::files::TempFolder files;
    const Content content(files);
    ASSERT_TRUE(content.ok);

    App app(content);
    Wnd wnd(content);
    EngineInitInfo info;
    info.m_bSound = 1;
    info.m_szSoundModule = "Sound.dll";
    info.m_szLogName = "EngineIntegrationTest";

    // ---- start-up: engine, log, pack, textures built with progress messages ----
    ASSERT_EQ(app.Initialize(nullptr, &info, nullptr), 1);
    // Each step's report is replaced by dispatching the report still waiting.
    const std::vector<std::pair<uintptr_t, intptr_t>> expectedProgress = {
        {0, 0}, {1, 3 | 1 << 16}, {2, 0}};
    EXPECT_EQ(g_buildProgress, expectedProgress);
    for (const char* texture : {"ui.button", "ui.radio", "ui.bar"})
        EXPECT_NE(GetResource(RESTYPE_TEXTURE, texture), 0u) << texture;

    HWND hwnd = wnd.Create("集成", kWidth, kHeight, 353, nullptr);
    ASSERT_NE(hwnd, nullptr);
    GuiKernel* root = GuiKernel::FromHwnd(hwnd);
    ASSERT_NE(root, nullptr);

    // ---- the user's script, one step per pass of the frame loop ----
    // Widget centres in client coordinates.
    const pw::POINT button{40, 30}, radioB{60, 70}, barEnd{115, 105}, edit{200, 30};
    auto click = [&](pw::POINT at) {
        pw::headless::InjectMouse(hwnd, pw::WM_MOUSEMOVE, at.x, at.y);
        pw::headless::InjectMouse(hwnd, pw::WM_LBUTTONDOWN, at.x, at.y, pw::MK_LBUTTON);
        pw::headless::InjectMouse(hwnd, pw::WM_LBUTTONUP, at.x, at.y);
    };
    auto message = [&](UINT msg, WPARAM wParam) {
        pw::headless::InjectMessage(hwnd, msg, wParam, 1);
    };
    const pw::HeadlessPresentSink* screen = nullptr;
    size_t idleFrom = 0;
    std::vector<pw::PresentedRect> idlePresented;
    std::vector<audio::Playback> pressSounds, clickSounds;
    int pressedFrame = -1;
    int cursorOnButton = 0;
    std::map<int, std::function<void()>> steps;
    // Passes 4 to 12: nothing but the animation changes on screen.
    steps[4] = [&] {
        screen = pw::headless::GetFramebuffer(hwnd);
        idleFrom = screen->Presented().size();
        audio::TakeRecordedPlaybacks();
    };
    steps[12] = [&] {
        idlePresented.assign(screen->Presented().begin() + idleFrom, screen->Presented().end());
    };
    steps[13] = [&] {
        pw::headless::InjectMouse(hwnd, pw::WM_MOUSEMOVE, button.x, button.y);
        pw::headless::InjectMouse(hwnd, pw::WM_LBUTTONDOWN, button.x, button.y, pw::MK_LBUTTON);
    };
    steps[15] = [&] {
        pressSounds = audio::TakeRecordedPlaybacks();
        cursorOnButton = pw::headless::ShownCursorShape();
        pressedFrame = wnd.widgets.button->GetContentPlayer()->GetIndex();
        pw::headless::InjectMouse(hwnd, pw::WM_LBUTTONUP, button.x, button.y);
    };
    steps[17] = [&] { click(radioB); };
    steps[19] = [&] { click(barEnd); };
    steps[21] = [&] { click(edit); };
    steps[23] = [&] {
        message(pw::WM_CHAR, 'a');
        message(pw::WM_CHAR, 'b');
        message(pw::WM_KEYDOWN, pw::VK_LEFT);
        message(pw::WM_KEYUP, pw::VK_LEFT);
    };
    // A frame later, as an input method delivers a composed character.
    steps[25] = [&] {
        message(pw::WM_IME_STARTCOMPOSITION, 0);
        message(pw::WM_IME_COMPOSITION, 0);
        message(pw::WM_IME_CHAR, 0xD6D0);
    };
    steps[27] = [&] {
        clickSounds = audio::TakeRecordedPlaybacks();
        // Enter, as the window system delivers a key with a character.
        message(pw::WM_KEYDOWN, pw::VK_RETURN);
        message(pw::WM_CHAR, '\r');
        message(pw::WM_KEYUP, pw::VK_RETURN);
    };

    // The scroll bar's thumb dragged 30 pixels along; the edit control
    // loses the focus to the bar.
    pw::POINT thumb{};
    steps[29] = [&] {
        for (int i = 0; GUI* child = wnd.widgets.bar->GetChildAt(i); ++i) {
            if (child->IsDraggable())
                thumb = {child->GetAbsX() + child->GetWidth() / 2,
                         child->GetAbsY() + child->GetHeight() / 2};
        }
        pw::headless::InjectMouse(hwnd, pw::WM_MOUSEMOVE, thumb.x, thumb.y);
        pw::headless::InjectMouse(hwnd, pw::WM_LBUTTONDOWN, thumb.x, thumb.y, pw::MK_LBUTTON);
    };
    steps[31] = [&] {
        pw::headless::InjectMouse(hwnd, pw::WM_MOUSEMOVE, thumb.x + 30, thumb.y, pw::MK_LBUTTON);
    };
    steps[33] = [&] { pw::headless::InjectMouse(hwnd, pw::WM_LBUTTONUP, thumb.x + 30, thumb.y); };
    // The last look before the user closes the window, which takes the
    // widgets and the screen with it.
    bool looked = false;
    steps[59] = [&] {
        looked = true;
        const Widgets& w = wnd.widgets;
        ASSERT_NE(w.form, nullptr);

        // ---- what loading showed ----
        EXPECT_EQ(Joined(wnd.progress), "0,0 2,20 2,40 2,60 2,80 2,100 1,0");
        EXPECT_EQ(GetResourceManager()->GetPendingCount(), 0);
        ASSERT_NE(GetAnimation("ui.walk"), nullptr);
        EXPECT_EQ(GetAnimation("ui.walk")->GetFrameCount(), 3);
        EXPECT_TRUE(pw::IsWindowVisible(hwnd));

        // ---- the frame loop: 59 passes so far, at 30 per second of the manual clock ----
        EXPECT_EQ(w.form->pass, 59);
        ASSERT_EQ(w.form->ticks.size(), 59u);
        for (size_t i = 1; i < w.form->ticks.size(); ++i) {
            const uint64_t step = w.form->ticks[i] - w.form->ticks[i - 1];
            EXPECT_TRUE(step == 33 || step == 34) << "pass " << i + 1 << " after " << step << " ms";
        }

        // ---- what the user heard and what the widgets told their owner ----
        ASSERT_EQ(pressSounds.size(), 1u);
        EXPECT_EQ(pressSounds[0].sample, GetResource(RESTYPE_EFFECT, "ui.press"));
        EXPECT_EQ(pressedFrame, 2);
        EXPECT_TRUE(clickSounds.empty());  // only the press frame has a sound
        EXPECT_EQ(cursorOnButton, pw::IDC_HAND);
        std::vector<std::string> heard;
        for (const std::string& n : w.form->heard) {
            for (int code : {UIN_BUTTON_CLICK, UIN_RADIO_SELECT, UIN_HSCROLL, UIN_EDIT_FOCUS,
                             UIN_EDIT_CHAR, UIN_EDIT_CHANGE, UIN_EDIT_ENTER})
                if (n.find(":" + std::to_string(code)) != std::string::npos) heard.push_back(n);
        }
        EXPECT_EQ(Joined(heard),
                  "button:528 radioB:530 bar:544=1 edit:513 edit:517 edit:518 edit:517 edit:518 "
                  "edit:517 edit:518 edit:514 edit:513 bar:544=5")
            << Joined(w.form->heard);
        EXPECT_EQ(w.radioA->GetCheck(), 0);
        EXPECT_EQ(w.radioB->GetCheck(), 1);
        EXPECT_STREQ(w.edit->GetText(), "a中b");
        EXPECT_EQ(w.edit->GetCaret(), 2);  // after the composed character
        EXPECT_STREQ(w.label->GetText(), "你好，世界");
        // The input method's window sits at the caret, on the edit control's top.
        const pw::headless::NativeState native = pw::headless::GetNativeState(hwnd);
        EXPECT_EQ(native.imeArea.top, native.rect.top + w.edit->GetAbsY());
        EXPECT_GT(native.imeArea.left, native.rect.left + w.edit->GetAbsX());
        EXPECT_LT(native.imeArea.left, native.rect.left + w.edit->GetAbsX() + w.edit->GetWidth());

        // ---- the animation advanced at its delays: frame i for delay i + 1 passes ----
        std::vector<std::pair<int, int>> runs = Runs(w.walk->shown);
        ASSERT_GE(runs.size(), 6u);
        for (size_t i = 1; i + 1 < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, (runs[i - 1].first + 1) % 3) << "run " << i;
            EXPECT_EQ(runs[i].second, kWalkDelays[runs[i].first] + 1) << "run " << i;
        }

        // ---- only the dirty area reached the screen while the user waited ----
        ASSERT_FALSE(idlePresented.empty());
        for (const pw::PresentedRect& r : idlePresented)
            EXPECT_EQ(r, (pw::PresentedRect{150, 60, 40, 20}));

        // ---- the screen, and a screenshot the painter writes of it ----
        ASSERT_NE(screen, nullptr);
        auto rgb = [&](int x, int y) { return screen->Pixel(x, y) & 0xFFFFFF; };
        EXPECT_EQ(rgb(button.x, button.y), kButtonColours[0]);
        EXPECT_EQ(rgb(radioB.x, radioB.y), kRadioColours[1]);
        EXPECT_EQ(rgb(25, 65), kRadioColours[0]);
        auto lit = [&](const GUI* widget) {
            int count = 0;
            for (int y = widget->GetAbsY(); y < widget->GetAbsY() + widget->GetHeight(); ++y)
                for (int x = widget->GetAbsX(); x < widget->GetAbsX() + widget->GetWidth(); ++x)
                    count += rgb(x, y) == 0xFFFFFF;
            return count;
        };
        EXPECT_GT(lit(w.label), 0) << "the label's glyphs";
        EXPECT_GT(lit(w.edit), 0) << "the typed text";
        const std::string shot = files / "shot.png";
        ASSERT_TRUE(root->GetKernelPainter()->SaveScreenshot(shot.c_str(), IMAGE_PNG));
        testsupport::PngPixels png;
        ASSERT_TRUE(testsupport::ReadPng(shot, &png));
        ASSERT_EQ(png.width, unsigned(kWidth));
        ASSERT_EQ(png.height, unsigned(kHeight));
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) differing += (png.At(x, y) & 0xFFFFFF) != rgb(x, y);
        EXPECT_EQ(differing, 0);
    };
    steps[60] = [&] { message(pw::WM_CLOSE, 0); };

    pw::ManualClock clock(100000);
    pw::ScopedClock useClock(clock);
    wnd.steps = std::move(steps);
    // Closing the window ends the loop and the window.
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    EXPECT_TRUE(looked);
    EXPECT_FALSE(pw::IsWindow(hwnd));
    // ---- shutdown, as the framework's runner does it ----
    EXPECT_EQ(wnd.Destroy(), 0);  // the window went with the user's close
    EXPECT_EQ(app.Release(nullptr), 1);
    EXPECT_TRUE(app.released);
    EXPECT_EQ(GetResourceManager(), nullptr);
    std::vector<std::string> messages;
    for (const std::string& line :
         testsupport::SplitLogLines(testsupport::ReadLogFile("EngineIntegrationTest~0.log")))
        messages.push_back(testsupport::LogMessage(line));
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], "PELK'S GAME ENGINE.");
    EXPECT_EQ(messages[1], "Version: 2.9.420");
    EXPECT_EQ(messages.back(), "Successful release.");
    EXPECT_EQ(messages.size(), 3u) << Joined(messages);
    std::remove(testsupport::LogFilePath("EngineIntegrationTest~0.log").c_str());
}

}  // namespace
