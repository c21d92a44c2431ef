// Test kit of the video suites: a widget fixture (tests/engine/gui) with the
// scripted media layer installed, a message-only "main window" that records
// every WM_MEDIA_* message it is posted, and helpers to play the layer's
// side: users entering and leaving, frames of a given colour.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/TextureHandles.h"
#include "engine/gui/uiQuadCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/video/MediaWindow.h"
#include "framework/video/VideoCanvas.h"
#include "platform/media/fake/FakeMedia.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageWindow.h"
#include "tests/engine/gui/GuiTestKit.h"

namespace videotest {

namespace pm = platform::media;
namespace pw = platform::window;

struct Posted {
    unsigned message;
    pw::WPARAM wParam;
    pw::LPARAM lParam;
    bool operator==(const Posted&) const = default;
};

inline std::vector<Posted>& PostedToMain() {
    static std::vector<Posted> posted;
    return posted;
}

inline pw::LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MEDIA_CONNECT && message <= WM_MEDIA_VIDEO_READY)
        PostedToMain().push_back({message, wParam, lParam});
    return pw::DefWindowProc(hwnd, message, wParam, lParam);
}

inline std::string Describe(const std::vector<Posted>& list) {
    std::string out;
    for (const Posted& p : list)
        out += "{" + std::to_string(p.message) + " " + std::to_string(static_cast<int>(p.wParam)) +
               " " + std::to_string(p.lParam) + "} ";
    return out;
}

// A 24-bit bottom-up frame of one colour.
inline std::vector<uint8_t> SolidFrame(int w, int h, uint32_t rgb) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < w * h; ++i) {
        bytes.push_back(static_cast<uint8_t>(rgb));
        bytes.push_back(static_cast<uint8_t>(rgb >> 8));
        bytes.push_back(static_cast<uint8_t>(rgb >> 16));
    }
    return bytes;
}

class VideoFixture : public guitest::GuiFixture {
protected:
    static constexpr uint32_t kOwn = 9;

    void SetUp() override {
        GuiFixture::SetUp();
        fake = pm::InstallFakeMedia();
        pw::WNDCLASS wc;
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = "VideoTestMain";
        pw::RegisterClass(wc);
        main = pw::CreateWindowEx(0, "VideoTestMain", "main", 0, 0, 0, 0, 0, pw::HWND_MESSAGE,
                                  nullptr);
        ASSERT_NE(main, nullptr);
        PostedToMain().clear();
    }
    void TearDown() override {
        DestroyMediaWindow();
        pm::InstallMediaBackend(nullptr);
        pw::DestroyWindow(main);
        GuiFixture::TearDown();
    }
    // A manager, logged in as kOwn, with the calls so far forgotten.
    MediaWindow* Start() {
        EXPECT_EQ(CreateMediaWindow(main), 1);
        MediaWindow* media = GetMediaWindow();
        Layer(pm::MEDIA_NOTIFY_LOGIN, kOwn, 0);
        fake->TakeCalls();
        Messages();
        return media;
    }
    // The layer posts a notification and the queue is pumped.
    void Layer(unsigned message, pw::WPARAM wParam, pw::LPARAM lParam) {
        ASSERT_TRUE(fake->Inject(message, wParam, lParam));
        Pump();
    }
    void Enter(uint32_t user) { Layer(pm::MEDIA_NOTIFY_USER_AT_ROOM, user, 1); }
    void Leave(uint32_t user) { Layer(pm::MEDIA_NOTIFY_USER_AT_ROOM, user, 0); }
    void SendFrame(uint32_t user, int w, int h, uint32_t rgb) {
        std::vector<uint8_t> bytes = SolidFrame(w, h, rgb);
        fake->InjectFrame(user, bytes.data(), static_cast<uint32_t>(bytes.size()), w, h);
    }
    std::vector<Posted> Messages() {
        Pump();
        return std::exchange(PostedToMain(), {});
    }
    // The fake's calls without the caption's name look-ups.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls = fake->TakeCalls();
        std::erase_if(calls, [](const std::string& c) { return c.rfind("GetUserName", 0) == 0; });
        return calls;
    }
    void Click(int x, int y) {
        Mouse(pw::WM_MOUSEMOVE, x, y);
        Mouse(pw::WM_LBUTTONDOWN, x, y, pw::MK_LBUTTON);
        Mouse(pw::WM_LBUTTONUP, x, y);
    }
    static uint32_t Pixel(uint32_t image, int x, int y) {
        return GetTexturePixels(image)[y * GetTextureWidth(image, 0) + x];
    }

    pm::FakeMedia* fake = nullptr;
    HWND main = nullptr;
};

}  // namespace videotest
