// Test kit of the panel suites: a ground-covered headless window (the widget
// kit's), header and scroll-bar skins of solid frames, an owner that records
// the list notifications it hears in words, and a PNG of the window.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/Texture.h"
#include "framework/panels/uiListCtrl.h"
#include "tests/engine/gui/WidgetKit.h"

namespace panelstest {

using namespace guitest;

// Header skin frames: for state s, 3s is the left cap, 3s + 1 the middle and
// 3s + 2 the right cap, each kHeadHeight high.
constexpr int kHeadHeight = 20;
constexpr int kCap = 4;

// Owner of a list: every notification becomes a word, rows by their index
// in `rows` ("r0", "r1", ...), null rows as "-".
class ListOwner : public GUI {
public:
    std::vector<const ListRow*> rows;
    std::vector<std::string> heard;

    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override {
        const int w = static_cast<int>(wParam);
        if (code == UIN_LIST) {
            static const char* names[] = {"?",      "lclick",   "rclick", "dblclk",
                                          "select", "deselect", "sort",   "changed"};
            const std::string name = w >= 1 && w <= 7 ? names[w] : "?";
            if (w == UILIST_CHANGED) return 0;  // too frequent to be of interest here
            if (w == UILIST_SORT) {
                const auto* change = reinterpret_cast<const ListSortChange*>(lParam);
                heard.push_back(Format("sort(%d,%d)", change->column, change->sortState));
            } else {
                heard.push_back(name + "(" + Row(lParam) + ")");
            }
        } else if (code == UIN_BUTTON_CLICK) {
            heard.push_back("buttonclick");
        } else if (code == UIN_LBUTTON || code == 4136) {
            heard.push_back(Format("%s(%d,", code == UIN_LBUTTON ? "lbutton" : "press", w) +
                            Row(lParam) + ")");
        }
        return 0;
    }
    std::string Take() {
        std::string out;
        for (const std::string& h : heard) out += (out.empty() ? "" : " ") + h;
        heard.clear();
        return out;
    }

private:
    std::string Row(LPARAM lParam) const {
        const auto* row = reinterpret_cast<const ListRow*>(lParam);
        if (!row) return "-";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == row) return "r" + std::to_string(i);
        }
        return "?";
    }
};

class PanelFixture : public GroundFixture {
protected:
    // Nine frames kHeadHeight high: caps kCap wide, middles one pixel wide.
    void AddHeadSkin(const char* name) {
        std::initializer_list<GuiSize> sizes = {
            {kCap, kHeadHeight}, {1, kHeadHeight}, {kCap, kHeadHeight},
            {kCap, kHeadHeight}, {1, kHeadHeight}, {kCap, kHeadHeight},
            {kCap, kHeadHeight}, {1, kHeadHeight}, {kCap, kHeadHeight}};
        AddSkin(name, sizes);
    }
    // Thirteen frames of a scroll bar `thick` pixels across (buttons of 10
    // along it, the track last).
    void AddBarSkin(const char* name, bool vertical, int thick, uint32_t rgb) {
        FakeLibrary::Animation a;
        for (int i = 0; i < 13; ++i) {
            const int w = vertical ? thick : 10;
            const int h = vertical ? 10 : thick;
            a.frames.push_back(FakeLibrary::Frame(SolidTexture(w, h, rgb), w, h));
        }
        library.animations[name] = a;
    }
    ListHeadItem* MakeItem(const char* title, const char* skin = "Test.Head") {
        auto* item = new ListHeadItem;
        EXPECT_EQ(1, item->FromAnimation(title, skin, 0, 0, nullptr, 0)) << title;
        return item;
    }
    // The window as it was last presented, saved as a PNG in the working folder.
    void SavePicture(const std::string& name) {
        Texture picture(400, 300, 0);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) picture.Row(y)[x] = sink.Pixel(x, y) | 0xFF000000u;
        }
        EXPECT_TRUE(picture.SavePng(name.c_str())) << name;
    }
    // The first x in [from, to) on row y whose pixel is `rgb`, else -1.
    int FindColour(int from, int to, int y, uint32_t rgb) const {
        for (int x = from; x < to; ++x) {
            if (PixelAt(x, y) == rgb) return x;
        }
        return -1;
    }
    // Whether any pixel of the rectangle has the colour.
    bool AnyColour(int left, int top, int right, int bottom, uint32_t rgb) const {
        for (int y = top; y < bottom; ++y) {
            if (FindColour(left, right, y, rgb) >= 0) return true;
        }
        return false;
    }
};

}  // namespace panelstest
