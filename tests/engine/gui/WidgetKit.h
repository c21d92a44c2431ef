// Additions of the "ui" widget suites to the gui test kit: a content library
// whose players log every frame they are sent to (with or without sound), and
// animations of numbered solid frames.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "GuiTestKit.h"

namespace guitest {

// Logs "f<frame>" for a frame shown with its sound and "f<frame>s" for a
// silent one.
class FrameLogPlayer : public FakePlayer {
public:
    explicit FrameLogPlayer(std::vector<std::string>* log) : m_log(log) {}
    int GoToFrame(int i, bool mute, bool mark) override {
        m_log->push_back("f" + std::to_string(i) + (mute ? "s" : ""));
        return FakePlayer::GoToFrame(i, mute, mark);
    }

private:
    std::vector<std::string>* m_log;
};

class FrameLogLibrary : public FakeLibrary {
public:
    std::vector<std::string> shown;

    GuiContentPlayer* NewPlayer() override { return new FrameLogPlayer(&shown); }
    // `count` frames of w x h with textures first, first + 1, ...
    void AddAnimation(const std::string& name, int count, int w, int h, uint32_t first = 1) {
        Animation a;
        for (int i = 0; i < count; ++i) a.frames.push_back(Frame(first + i, w, h));
        animations[name] = a;
    }
    std::string TakeShown() {
        std::string out;
        for (const std::string& s : shown) out += (out.empty() ? "" : " ") + s;
        shown.clear();
        return out;
    }
};

// The fixture with the frame-logging library in place of the plain one.
class WidgetFixture : public GuiFixture {
protected:
    // The tree goes before the library its players log into.
    ~WidgetFixture() override {
        while (GUI* child = root.GetChildAt(0)) delete child;
    }
    void SetUp() override {
        GuiFixture::SetUp();
        m_previous = SetGuiContentLibrary(&frames);
    }
    void TearDown() override {
        SetGuiContentLibrary(m_previous);
        GuiFixture::TearDown();
    }
    static int ShownFrame(GUI* w) { return static_cast<FakePlayer*>(w->GetContentPlayer())->index; }
    void Click(int x, int y) {
        Mouse(pw::WM_MOUSEMOVE, x, y);
        Mouse(pw::WM_LBUTTONDOWN, x, y);
        Mouse(pw::WM_LBUTTONUP, x, y);
    }
    // The notifications with one of these codes since the last Take.
    std::string Reports(std::initializer_list<int> codes) {
        std::string out;
        std::string all = log.Take({"Notify"});
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find(' ', start);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(start, end - start);
            for (int code : codes) {
                if (line.find("," + std::to_string(code) + ",") != std::string::npos)
                    out += (out.empty() ? "" : " ") + line;
            }
            start = end + 1;
        }
        return out;
    }

    FrameLogLibrary frames;

private:
    GuiContentLibrary* m_previous = nullptr;
};

}  // namespace guitest
