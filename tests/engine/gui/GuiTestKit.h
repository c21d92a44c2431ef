// Test kit of the widget suites: recording widgets that write every handler
// call into one shared log, solid-colour textures and animation scripts
// registered with the resource manager, and a fixture with a 400 x 300 root in a headless
// window whose client area starts at (100, 50) on the screen. Mouse input is
// injected through the headless backend; the root's painter presents to a
// headless sink, so dirty areas are checked as presented rectangles and
// drawing as pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/gfx/Painter.h"
#include "engine/gfx/Texture.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernel.h"
#include "engine/res/ResourceManager.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessPresentSink.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/Images.h"

namespace guitest {

inline std::string Format(const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

inline std::string PointText(const Point& p) {
    return Format("%d,%d", p.x, p.y);
}

inline std::string RectText(const Rect& r) {
    return Format("[%d,%d,%d,%d]", r.left, r.top, r.right, r.bottom);
}

// One log for every widget of a test; Take returns the lines since the last
// Take joined by blanks, optionally only those whose event is in `only`.
class EventLog {
public:
    void Add(const std::string& line) { m_lines.push_back(line); }
    std::string Take(const std::vector<std::string>& only = {}) {
        std::string out;
        for (const std::string& line : m_lines) {
            if (!only.empty()) {
                size_t dot = line.find('.');
                size_t paren = line.find('(');
                std::string event = line.substr(dot + 1, paren - dot - 1);
                bool keep = false;
                for (const std::string& e : only) keep |= e == event;
                if (!keep) continue;
            }
            if (!out.empty()) out += ' ';
            out += line;
        }
        m_lines.clear();
        return out;
    }

private:
    std::vector<std::string> m_lines;
};

// Records each handler as "name.Event(args)" and then runs the GUI default,
// so notifications, drag hooks and bubbling still flow. `on[event]` runs after
// the record (before the default) to script a handler's side effects.
class RecordingWidget : public GUI {
public:
    RecordingWidget(EventLog* log, const char* name, int width = 10, int height = 10,
                    uintptr_t param = 0)
        : m_log(log) {
        Create(name, width, height, nullptr, param);
        // It records every update, so every frame's pass visits it.
        SetFrameUpdates(1);
    }
    ~RecordingWidget() override {
        if (deleted) *deleted = true;
    }

    std::map<std::string, std::function<void()>> on;
    int createResult = 1;
    int movingResult = 1;
    int updateResult = 1;
    int drawResult = 1;
    int notifyResult = 0;
    bool* deleted = nullptr;

    int OnCreateEx(int w, int h, GuiContentRecord* content) override {
        Log("CreateEx", Format("%d,%d,%d", w, h, static_cast<int>(content->param)));
        return createResult;
    }
    void OnSize(int w, int h) override {
        Log("Size", Format("%d,%d", w, h));
        GUI::OnSize(w, h);
    }
    void OnShow(int visible) override {
        Log("Show", Format("%d", visible));
        GUI::OnShow(visible);
    }
    void OnParentShow(int visible) override { Log("ParentShow", Format("%d", visible)); }
    void OnParentSize(int w, int h) override { Log("ParentSize", Format("%d,%d", w, h)); }
    int OnMoving(int* x, int* y) override {
        Log("Moving", Format("%d,%d", *x, *y));
        return movingResult;
    }
    void OnMove(int x, int y) override { Log("Move", Format("%d,%d", x, y)); }
    int Update(float dt) override {
        Log("Update", "");
        GUI::Update(dt);
        return updateResult;
    }
    int OnDraw(int x, int y, int w, int h) override {
        Log("Draw", Format("%d,%d", x, y));
        GUI::OnDraw(x, y, w, h);
        return drawResult;
    }
    void OnMoveEnd() override {
        Log("MoveEnd", "");
        GUI::OnMoveEnd();
    }
    void OnContentEnd() override {
        Log("ContentEnd", "");
        GUI::OnContentEnd();
    }
    void OnMouseEnter() override {
        Log("Enter", "");
        GUI::OnMouseEnter();
    }
    void OnMouseLeave() override {
        Log("Leave", "");
        GUI::OnMouseLeave();
    }
    void OnMouseMove(int x, int y) override { Log("MouseMove", Format("%d,%d", x, y)); }
    void OnLButton(int x, int y, int state) override {
        Log("LButton", Format("%d,%d,%s", x, y, StateName(state)));
        GUI::OnLButton(x, y, state);
    }
    void OnRButton(int x, int y, int state) override {
        Log("RButton", Format("%d,%d,%s", x, y, StateName(state)));
        GUI::OnRButton(x, y, state);
    }
    void OnMButton(int x, int y, int state) override {
        Log("MButton", Format("%d,%d,%s", x, y, StateName(state)));
        GUI::OnMButton(x, y, state);
    }
    void OnMouseEvent(int x, int y, int code) override {
        Log("MouseEvent", Format("%d,%d,%d", x, y, code));
        GUI::OnMouseEvent(x, y, code);
    }
    void OnMouseWheel(int x, int y, int up) override {
        Log("Wheel", Format("%d,%d,%d", x, y, up));
        GUI::OnMouseWheel(x, y, up);
    }
    void OnDragging(Point* pos) override {
        Log("Dragging", Format("%d,%d", pos->x, pos->y));
        GUI::OnDragging(pos);
    }
    void OnDragged() override {
        Log("Dragged", "");
        GUI::OnDragged();
    }
    void OnDragEnd() override {
        Log("DragEnd", "");
        GUI::OnDragEnd();
    }
    void OnChildDragging(GUI* child, Point* pos) override {
        Log("ChildDragging", Format("%s,%d,%d", child->GetName(), pos->x, pos->y));
        if (clampDragX) pos->x = 0;
    }
    void OnChildDragged(GUI* child) override { Log("ChildDragged", child->GetName()); }
    void OnChildDragEnd(GUI* child) override { Log("ChildDragEnd", child->GetName()); }
    void OnDetach(int release) override { Log("Detach", Format("%d", release)); }
    void OnRoleChanged(int role, int gained) override {
        Log("Role", Format("%d,%d", role, gained));
    }
    void OnTooltip(GUI* w) override { Log("Tooltip", w ? w->GetName() : "null"); }
    void OnTooltipRepeat(GUI* w) override { Log("TooltipRepeat", w->GetName()); }
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override {
        Log("Notify", Format("%s,%d,%d,%ld", sender->GetName(), code, static_cast<int>(wParam),
                             static_cast<long>(lParam)));
        return notifyResult;
    }

    bool clampDragX = false;

private:
    static const char* StateName(int state) {
        static const char* names[] = {"UP", "DOWN", "CLICK", "DBLCLK", "CANCEL"};
        return state >= 0 && state <= 4 ? names[state] : "?";
    }
    void Log(const char* event, const std::string& args) {
        if (m_log) m_log->Add(std::string(GetName()) + "." + event + "(" + args + ")");
        auto it = on.find(event);
        if (it != on.end()) {
            auto action = it->second;  // the action may replace itself
            action();
        }
    }
    EventLog* m_log;
};

// Resources of the process's resource manager, made from text on the spot.
// Each name is registered once per test program and reused after that; they
// are still registered when the program ends.

inline uint32_t TextureOf(const char* name) {
    ResEntry* entry = GetResourceManager()->FindEntry(RESTYPE_TEXTURE, name);
    return entry ? static_cast<uint32_t>(entry->resource) : 0;
}
inline uint32_t AddTexture(const char* name, int w, int h, uint32_t rgb) {
    if (!HasResource(RESTYPE_TEXTURE, name)) {
        const std::string tga = testsupport::MakeTga(w, h, 0xFF000000 | rgb);
        EXPECT_EQ(1,
                  AddResource(RESTYPE_TEXTURE, name, tga.data(), static_cast<uint32_t>(tga.size())))
            << name;
    }
    return TextureOf(name);
}
// frames: the inner aniframe elements, e.g. "texture='Game.Red' rectangle='0,0,30,40'".
inline void AddAnimation(const char* name, const std::vector<std::string>& frames,
                         const char* attributes = "size='0,0'") {
    if (HasResource(RESTYPE_ANIMATION, name)) return;
    std::string script = std::string("<animation ") + attributes + ">";
    for (const std::string& f : frames) script += "<aniframe alpha='255' " + f + "/>";
    script += "</animation>";
    EXPECT_EQ(1, AddResource(RESTYPE_ANIMATION, name, script.data(),
                             static_cast<uint32_t>(script.size())))
        << name;
}

// Animations scripted in memory, frame records as the player holds them (a
// texture handle may stand for anything, a frame's sound is a sample handle);
// every other name goes on to the resource manager.
class FakeLibrary : public GuiContentLibrary {
public:
    struct Animation {
        std::vector<AniPlayFrame> frames;
        int width = 0, height = 0, clip = 0;
    };
    std::map<std::string, Animation> animations;

    static AniPlayFrame Frame(uint32_t texture, int w, int h, int ox = 0, int oy = 0, int delay = 0,
                              int method = 0) {
        AniPlayFrame f;
        f.method = method;
        f.delay = delay;
        f.texture = texture;
        f.w = w;
        f.h = h;
        f.alpha = 255;
        f.offsetX = ox;
        f.offsetY = oy;
        return f;
    }

    explicit FakeLibrary(GuiContentLibrary* next) : m_next(next) {}
    bool HasAnimation(const char* name) override {
        return animations.count(name) != 0 || m_next->HasAnimation(name);
    }
    bool HasTexture(const char* name) override { return m_next->HasTexture(name); }
    int CreateAnimationPlayer(AniPlayer* player, const char* name, int first, int count) override {
        auto it = animations.find(name);
        if (it == animations.end())
            return m_next->CreateAnimationPlayer(player, name, first, count);
        const Animation& a = it->second;
        int n = static_cast<int>(a.frames.size());
        if (count <= 0 || count > n) count = n;
        if (first < 0 || first >= n || first + count > n) return 0;
        player->Reset();
        for (int i = first; i < first + count; ++i) {
            AniPlayFrame* record = AniPlayFramePool::Instance().Take();
            *record = a.frames[i];
            player->AddFrame(record);
        }
        player->SetSize(a.width ? a.width : a.frames[first].w,
                        a.height ? a.height : a.frames[first].h);
        player->SetClip(a.clip);
        return 1;
    }
    int CreateImagePlayer(AniPlayer* player, const char* name, int x, int y, int w, int h, int ox,
                          int oy, int alpha, int method) override {
        return m_next->CreateImagePlayer(player, name, x, y, w, h, ox, oy, alpha, method);
    }

private:
    GuiContentLibrary* m_next;
};

namespace pw = platform::window;

// The root the test window's procedure hands mouse messages to.
inline GuiKernel*& TestRoot() {
    static GuiKernel* root = nullptr;
    return root;
}

inline LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= pw::WM_MOUSEMOVE && message <= pw::WM_MOUSEWHEEL && TestRoot())
        return TestRoot()->WindowProc(message, wParam, lParam);
    if (message == pw::WM_PAINT) {
        pw::ValidateWindow(hwnd);
        return 0;
    }
    return pw::DefWindowProc(hwnd, message, wParam, lParam);
}

inline const HCURSOR kArrow = pw::LoadCursor(pw::IDC_ARROW);
inline const HCURSOR kHand = pw::LoadCursor(pw::IDC_HAND);

// A 400 x 300 root bound to a headless window and a painter that presents to
// a headless sink. Widgets made with Add belong to the tree.
class GuiFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool pools = InitHandlePools();
        ASSERT_TRUE(pools);
        text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
    }
    ~GuiFixture() override {
        // The tree goes first: nothing may reach the painter once it is released.
        while (GUI* child = root.GetChildAt(0)) delete child;
        ReleasePainter(&painter);
    }
    void SetUp() override {
        painter = CreatePainter(&sink, 400, 300);
        ASSERT_NE(nullptr, painter);
        Present();
        sink.ForgetPresented();
        ASSERT_TRUE(pw::headless::Use());
        pw::WNDCLASS wc;
        wc.lpfnWndProc = TestWindowProc;
        wc.lpszClassName = "GuiTestWindow";
        pw::RegisterClass(wc);
        hwnd = pw::CreateWindowEx(0, "GuiTestWindow", "gui", pw::WS_POPUP | pw::WS_VISIBLE, 100, 50,
                                  400, 300, nullptr, nullptr);
        ASSERT_NE(nullptr, hwnd);
        SetGuiContentLibrary(&library);
        pw::SetCursor(kArrow);
        root.AttachWindow(hwnd, painter, 400, 300);
        TestRoot() = &root;
        Pump();
    }
    void TearDown() override {
        TestRoot() = nullptr;
        pw::headless::ClearWindowUnderCursor();
        pw::DestroyWindow(hwnd);
        SetGuiContentLibrary(nullptr);
    }

    RecordingWidget* Make(const char* name, int w = 10, int h = 10) {
        return new RecordingWidget(&log, name, w, h);
    }
    RecordingWidget* Add(GUI* parent, const char* name, int x, int y, int w, int h) {
        RecordingWidget* widget = Make(name, w, h);
        EXPECT_EQ(1, parent->AppendChild(widget, x, y));
        return widget;
    }
    void Pump() {
        pw::MSG m;
        while (pw::PeekMessage(&m, nullptr, 0, 0, pw::PM_REMOVE)) pw::DispatchMessage(&m);
    }
    // A mouse message at client (x, y), injected as the window system delivers
    // it: the cursor moves there first.
    void Mouse(UINT message, int x, int y, WPARAM keys = 0) {
        pw::headless::InjectMouse(hwnd, message, x, y, keys);
        Pump();
    }
    // The delta travels in the high word of wParam, the point in screen coordinates.
    void Wheel(int x, int y, int delta) {
        Mouse(pw::WM_MOUSEWHEEL, x, y, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16);
    }
    void MoveCursorOff() { pw::headless::SetCursorPos({0, 0}); }
    // One pass of the frame loop: hover check, update, then the frame's
    // drawing (nothing walked when nothing asked for it).
    void Frame() {
        root.CheckHover();
        root.UpdateFrame(1.0f / 30);
        root.DrawFrame();
    }
    void Present() {
        painter->BeginScene(0);
        painter->EndScene(1);
    }
    // The rectangles presented since the last call, "x,y,w,h" each.
    std::string TakePresented() {
        std::string out;
        for (const pw::PresentedRect& r : sink.Presented())
            out += Format("%s%d,%d,%d,%d", out.empty() ? "" : " ", r.x, r.y, r.width, r.height);
        sink.ForgetPresented();
        return out.empty() ? "none" : out;
    }
    // The painter's dirty area now.
    std::string Dirty() {
        Rect dirty;
        painter->GetDirtyRect(&dirty);
        return Rect::IsEmpty(&dirty) ? "none" : RectText(dirty);
    }
    // The dirty area, then emptied by presenting a scene that draws nothing.
    std::string TakeDirty() {
        Rect dirty;
        painter->GetDirtyRect(&dirty);
        Present();
        sink.ForgetPresented();
        return Rect::IsEmpty(&dirty) ? "none" : RectText(dirty);
    }
    uint32_t PixelAt(int x, int y) const { return sink.Pixel(x, y) & 0xFFFFFF; }

    EventLog log;
    pw::HeadlessPresentSink sink{400, 300};
    Painter* painter = nullptr;
    FakeLibrary library{GetGuiContentLibrary()};
    HWND hwnd = nullptr;
    GuiKernel root;
};

}  // namespace guitest
