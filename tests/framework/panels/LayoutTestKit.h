// Test kit of the layout panel suites: a frame interface that records the
// events and chat targets the panels hand it, a game area of solid felt,
// layout scripts parsed from text, skins of chosen colours, and a fixture
// that registers the frame and the game area and empties the widget pools
// after each test.
#pragma once

#include <tinyxml.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "PanelsTestKit.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/FrameInterface.h"
#include "framework/base/GameInterface.h"
#include "framework/base/LayoutConfig.h"
#include "framework/panels/WidgetPool.h"
#include "tests/support/InterfaceStubs.h"

namespace panelstest {

// Every service does nothing, except the two the panels call, which are
// written down: "event(code,wParam,lParam,type,id,keyword)" and "chat(numId,areaId)".
class RecordingFrame : public testsupport::StubFrameInterface {
public:
    std::vector<std::string> calls;

    std::string Take() {
        std::string out;
        for (const std::string& c : calls) out += (out.empty() ? "" : " ") + c;
        calls.clear();
        return out.empty() ? "none" : out;
    }

    int OnControlEvent(ControlEvent e) override {
        calls.push_back(Format("event(%d,%d,%d,%s,%d,%s)", e.code, e.wParam, e.lParam,
                               e.type.c_str(), e.id, e.keyword.c_str()));
        return 1;
    }
    int SetChatTarget(int numId, int areaId) override {
        calls.push_back(Format("chat(%d,%d)", numId, areaId));
        return 1;
    }
};

// The game's table widget: felt and no hooks of interest.
class TableArea : public testsupport::StubGameInterface {
public:
    int MatchUser(int, int, int, UserInfo*) override { return 1; }
};

// The first "GUI" element under the root of `script`, as a record tree.
inline std::unique_ptr<ControlConfig> ParseLayout(const char* script) {
    TiXmlDocument document;
    document.Parse(script, nullptr, TIXML_ENCODING_LEGACY);
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* element = root ? root->FirstChildElement("GUI") : nullptr;
    auto record = std::make_unique<PlainControlConfig>();
    EXPECT_TRUE(ParseControlConfig(element, record.get()));
    return record;
}

// The child record at that index; null past the end.
inline ControlConfig* ChildRecord(ControlConfig* record, size_t index) {
    for (auto& child : record->m_lstChildren) {
        if (index-- == 0) return child.get();
    }
    return nullptr;
}

class LayoutFixture : public PanelFixture {
protected:
    static constexpr uint32_t kFelt = 0x206030;

    void SetUp() override {
        PanelFixture::SetUp();
        SetMainFrameInterface(&frame);
        area = new TableArea;
        ASSERT_EQ(
            1, area->CreateWithImage("table", SolidTextureOf(8, 8, kFelt), 0, 0, 0, 0, nullptr, 0));
        area->SetStretch(1);
        SetGameAreaInterface(area);
    }
    // The widgets go before the records they read, and the pools are left
    // empty for the next test.
    ~LayoutFixture() override {
        // The table goes with the tree when it is attached.
        if (area && !area->GetParent()) delete area;
        while (GUI* child = root.GetChildAt(0)) delete child;
        ClearWidgetPools();
        SetMainFrameInterface(nullptr);
        SetGameAreaInterface(nullptr);
    }

    static const char* SolidTextureOf(int w, int h, uint32_t rgb) {
        SolidTexture(w, h, rgb);
        static std::string name;
        name = Format("Test.Solid%dx%d_%06X", w, h, rgb);
        return name.c_str();
    }
    // An animation whose frame i is w x h in colours[i].
    void AddColours(const char* name, int w, int h, std::initializer_list<uint32_t> colours) {
        FakeLibrary::Animation a;
        for (uint32_t rgb : colours)
            a.frames.push_back(FakeLibrary::Frame(SolidTexture(w, h, rgb), w, h));
        library.animations[name] = a;
    }
    // A nine-part skin of one colour: it fills whatever size it is given.
    void AddFill(const char* name, uint32_t rgb) {
        AddColours(name, 4, 4, {rgb, rgb, rgb, rgb, rgb, rgb, rgb, rgb, rgb});
    }
    // Normal, hover, pressed and disabled frames of a 22 x 20 button.
    void AddButtonSkin(const char* name, uint32_t rgb) {
        AddColours(name, 22, 20, {rgb, rgb | 0x404040, rgb & 0x7F7F7F, 0x808080});
    }

    // Mouse messages at client (x, y), each delivered in turn; the close and
    // window-move messages that they post are taken off the queue and
    // returned, not run.
    std::vector<unsigned> MouseKeeping(std::initializer_list<UINT> messages, int x, int y) {
        std::vector<unsigned> kept;
        for (UINT message : messages) {
            pw::headless::InjectMouse(hwnd, message, x, y, 0);
            pw::MSG m;
            while (pw::PeekMessage(&m, nullptr, 0, 0, pw::PM_REMOVE)) {
                if (m.message == pw::WM_CLOSE || m.message == pw::WM_NCLBUTTONDOWN)
                    kept.push_back(m.message);
                else
                    pw::DispatchMessage(&m);
            }
        }
        return kept;
    }
    std::vector<unsigned> ClickKeepingClose(int x, int y) {
        return MouseKeeping({pw::WM_MOUSEMOVE, pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP}, x, y);
    }

    struct Colour {
        int x, y;
        uint32_t rgb;
    };
    void ExpectColours(std::initializer_list<Colour> points) {
        for (const Colour& c : points)
            EXPECT_EQ(Format("%06X", c.rgb), Format("%06X", PixelAt(c.x, c.y)))
                << "at " << c.x << "," << c.y;
    }

    RecordingFrame frame;
    TableArea* area = nullptr;
    // Records of the test, kept until the widgets made from them are gone.
    std::vector<std::unique_ptr<ControlConfig>> layouts;
};

}  // namespace panelstest
