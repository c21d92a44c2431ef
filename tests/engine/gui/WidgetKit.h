// Additions of the "ui" widget suites to the gui test kit: animations of
// numbered frames whose every frame has a sound of its own, and the frames
// whose sound played, through the sound module's null device.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "GuiTestKit.h"
#include "engine/sound/Sound.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "tests/support/SoundFiles.h"

namespace guitest {

constexpr uint32_t kGround = 0x202020;

// A texture of one colour, registered once per size and colour.
inline uint32_t SolidTexture(int w, int h, uint32_t rgb) {
    return AddTexture(Format("Test.Solid%dx%d_%06X", w, h, rgb).c_str(), w, h, rgb);
}

// The colour of skin frame i.
constexpr uint32_t kFrame[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF,
                               0x00FFFF, 0x800000, 0x008000, 0x000080};

// The frame loop draws no background of its own: as in the program, a widget
// that covers the window repaints whatever area is dirty.
class GroundFixture : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        AddTexture("Test.Ground", 400, 300, kGround);
        auto* ground = new GUI;
        ASSERT_EQ(1, ground->CreateWithImage("ground", "Test.Ground", 0, 0, 0, 0, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(ground, 0, 0));
    }
    // An animation of solid frames: frame i of sizes[i] in kFrame[i].
    void AddSkin(const char* name, std::initializer_list<GuiSize> sizes) {
        FakeLibrary::Animation a;
        int i = 0;
        for (GuiSize s : sizes) {
            a.frames.push_back(
                FakeLibrary::Frame(SolidTexture(s.cx, s.cy, kFrame[i++]), s.cx, s.cy));
        }
        library.animations[name] = a;
    }
    // Each point shows frame `frame` of its skin; -1 = the ground.
    struct Expect {
        int x, y, frame;
    };
    void ExpectFrames(std::initializer_list<Expect> points) {
        for (Expect e : points) {
            EXPECT_EQ(e.frame < 0 ? kGround : kFrame[e.frame], PixelAt(e.x, e.y))
                << "at " << e.x << "," << e.y << " frame " << e.frame;
        }
    }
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
};

class WidgetFixture : public GroundFixture {
protected:
    static constexpr int kSounds = 13;

    void SetUp() override {
        GroundFixture::SetUp();
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        ASSERT_EQ(1, LoadSoundModule("Sound.dll", 44100));
        const std::vector<uint8_t> wav = testsupport::MakeWav(1, 11025, testsupport::Ramp(8));
        for (int i = 0; i < kSounds; ++i)
            m_effects.push_back(LoadEffect(wav.data(), static_cast<uint32_t>(wav.size())));
        audio::TakeRecordedPlaybacks();
    }
    // The tree goes before the sound module its frames play through.
    ~WidgetFixture() override {
        while (GUI* child = root.GetChildAt(0)) delete child;
        UnloadSoundModule();
    }

    // `count` frames of w x h; frame i has texture first + i and sound i.
    void AddAnimation(const std::string& name, int count, int w, int h, uint32_t first = 1) {
        FakeLibrary::Animation a;
        for (int i = 0; i < count; ++i) {
            AniPlayFrame f = FakeLibrary::Frame(first + i, w, h);
            f.effect = m_effects[i % kSounds];
            a.frames.push_back(f);
        }
        library.animations[name] = a;
    }
    // "f<i>" for each frame whose sound played since the last call.
    std::string TakeSounds() {
        std::string out;
        for (const audio::Playback& p : audio::TakeRecordedPlaybacks()) {
            for (int i = 0; i < kSounds; ++i) {
                if (m_effects[i] == p.sample) out += (out.empty() ? "f" : " f") + std::to_string(i);
            }
        }
        return out;
    }
    static int ShownFrame(GUI* w) { return w->GetContentPlayer()->GetIndex(); }
    // The sounds played since the last call, then "@" and the frame shown now.
    std::string Shown(GUI* w) {
        std::string sounds = TakeSounds();
        return sounds + (sounds.empty() ? "@" : " @") + std::to_string(ShownFrame(w));
    }

private:
    std::vector<uint32_t> m_effects;
};

}  // namespace guitest
