#pragma once
// The game widget suites' fixture: the gui test window with card faces,
// digits and the other game animations as solid frames, and an owner that
// records the notifications its widgets send.

#include <string>
#include <vector>

#include "rules/CardRules.h"
#include "tests/engine/gui/WidgetKit.h"

namespace gametest {

using guitest::FakeLibrary;

constexpr int kCardW = 30;
constexpr int kCardH = 40;
constexpr int kDigitW = 8;
constexpr int kDigitH = 12;

// Records "code:wParam:lParam" of every notification; 1524 carries the card
// id in place of its short-lived Card pointer.
class NotifyRecorder : public GUI {
public:
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override {
        long w = static_cast<long>(wParam);
        if (code == 1524) w = reinterpret_cast<const Card*>(wParam)->id;
        lines.push_back(std::to_string(code) + ":" + std::to_string(w) + ":" +
                        std::to_string(static_cast<long>(lParam)));
        return 0;
    }
    std::string Take(int code) {
        std::string out;
        for (const std::string& line : lines) {
            if (line.rfind(std::to_string(code) + ":", 0) == 0)
                out += (out.empty() ? "" : " ") + line;
        }
        lines.clear();
        return out;
    }
    std::vector<std::string> lines;
};

class GameFixture : public guitest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Card faces: 55 frames, each a texture of its own colour so pixels
        // tell which card shows.
        for (const char* name : {"game.cardface", "game.cardfaces0"})
            AddFramesOf(name, 55, kCardW, kCardH);
        AddFramesOf("game.cardface86", 55, kCardW - 4, kCardH - 4);
        for (const char* name :
             {"game.clocknumber", "game.playerhentscorenumber", "game.numbercardleft"})
            AddFramesOf(name, 11, kDigitW, kDigitH);
        owner = new NotifyRecorder;
        ASSERT_EQ(1, owner->Create("owner", 400, 300, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(owner, 0, 0));
    }
    // Frame i is a solid texture of colour FrameColour(name, i).
    void AddFramesOf(const char* name, int count, int w, int h) {
        FakeLibrary::Animation a;
        for (int i = 0; i < count; ++i)
            a.frames.push_back(
                FakeLibrary::Frame(guitest::SolidTexture(w, h, FrameColour(i)), w, h));
        library.animations[name] = a;
    }
    // A panel made 1 x 1 for the owner and attached to it at (x, y).
    template <typename W>
    W* Attach(W* panel, int x = 0, int y = 0) {
        EXPECT_EQ(1, panel->Create("panel", 1, 1, owner, 0));
        EXPECT_EQ(1, owner->AppendChild(panel, x, y));
        return panel;
    }
    static uint32_t FrameColour(int i) { return 0x100000u * (i % 16) + 0x40u * (i / 16) + 0x0808; }

    NotifyRecorder* owner = nullptr;
};

}  // namespace gametest
