/*
 * Drives an AniPlayer by hand and checks which frame it shows, whether it is still running, and
 * what it marks as changed or plays as sound. Frames are records taken from a shared pool and
 * handed to the player, which gives them back on Reset. Play shows the first frame at once, and
 * each Update then either waits out the frame's delay or takes a step. The sound tests at the end
 * load a sound module with a null device and read back the samples it recorded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/res/AniPlayer.h"
#include "engine/sound/Sound.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "tests/support/SoundFiles.h"

namespace {

// A player of `delays.size()` frames, frame i with that delay and alpha 200.
void Fill(AniPlayer& player, const std::vector<int>& delays,
          const std::vector<uint32_t>& effects = {}) {
    // Dropping earlier frames first makes the player hold exactly the frames listed in `delays`.
    player.Reset();
    for (size_t i = 0; i < delays.size(); ++i) {
        // AddFrame hands the record over to the player, so it is not returned to the pool here;
        // the player's Reset does that.
        AniPlayFrame* record = AniPlayFramePool::Instance().Take();
        record->delay = delays[i];
        record->alpha = 200;
        // The effects list may be shorter than the delays; frames past its end get 0, which plays
        // nothing.
        record->effect = i < effects.size() ? effects[i] : 0;
        player.AddFrame(record);
    }
}

// "index/result" after each update, e.g. "1/1 1/1 2/0".
std::string Trace(AniPlayer& player, int updates) {
    std::string trace;
    for (int i = 0; i < updates; ++i) {
        // The update runs in a statement of its own, so the index read on the next line is the one
        // after the step.
        const int result = player.Update(0);
        trace += (i ? " " : "") + std::to_string(player.GetIndex()) + "/" + std::to_string(result);
    }
    return trace;
}

// With no frames the calls return 0 and leave no current frame. The last call asks for no result;
// it only has to get through an empty list.
TEST(AniPlayer, EmptyPlayerDoesNothing) {
    AniPlayer player;
    EXPECT_EQ(player.SetPlay(1, 1, 0), 0);
    EXPECT_EQ(player.Play(1, 1, 0), 0);
    EXPECT_EQ(player.GoToFrame(3, 0, 1), 0);
    EXPECT_EQ(player.Update(0), 0);
    EXPECT_EQ(player.Stop(), 0);
    EXPECT_EQ(player.GetCurrentFrame(), nullptr);
    EXPECT_EQ(player.AddFrame(nullptr), 0);
    player.SetAlpha(10, 0, -1);
}

// SetPlay turns passes into a count of steps: loops times the whole part of frames divided by the
// step's size. Five frames with a step of 2 give 2 steps a pass, so 2 passes store 4. A negative
// loop count is stored as -1, which means endless. Zero loops are accepted but leave the player
// stopped.
TEST(AniPlayer, SetPlayStoresStepsPerPass) {
    struct Case {
        int frames, loops, step, result, storedLoops;
        bool stopped;
    };
    const Case cases[] = {
        {5, 2, 2, 1, 4, false},  // 2 x (5 div 2)
        {5, 1, -1, 1, 5, false}, {5, -3, 1, 1, -1, false},
        {5, 0, 1, 1, 0, true},   {5, 3, 0, 0, 0, true},  // a step of 0 is refused: nothing changes
    };
    for (const Case& c : cases) {
        AniPlayer player;
        Fill(player, std::vector<int>(c.frames, 0));
        // The third argument is the mute flag, so an accepted call must leave the sound off.
        EXPECT_EQ(player.SetPlay(c.loops, c.step, 1), c.result) << c.loops << " x " << c.step;
        EXPECT_EQ(player.GetLoops(), c.storedLoops) << c.loops << " x " << c.step;
        EXPECT_EQ(player.IsStopped(), c.stopped) << c.loops << " x " << c.step;
        if (c.result) {
            EXPECT_EQ(player.GetStep(), c.step);
            EXPECT_FALSE(player.IsSoundOn());
        }
    }
}

// Frame numbers wrap in both directions. With 4 frames, -1 becomes 3, 7 becomes 3, 9 becomes 1 and
// -6 becomes 2.
TEST(AniPlayer, GoToFrameWrapsAndMarksChanges) {
    AniPlayer player;
    Fill(player, {0, 5, 0, 7});
    // The player stands on frame 0 after Fill, so this is a real move and sets the changed mark.
    EXPECT_EQ(player.GoToFrame(-1, 1, 0), 3);
    EXPECT_TRUE(player.IsChanged());
    EXPECT_EQ(player.GetDelay(), 7);
    player.ClearChanged();
    EXPECT_EQ(player.GoToFrame(7, 1, 0), 3);  // same frame: no change
    EXPECT_FALSE(player.IsChanged());
    // The third argument forces the mark even though the player is already on frame 3.
    EXPECT_EQ(player.GoToFrame(7, 1, 1), 3);
    EXPECT_TRUE(player.IsChanged());
    EXPECT_EQ(player.GoToFrame(9, 1, 0), 1);
    EXPECT_EQ(player.GetDelay(), 5);
    EXPECT_EQ(player.GoToFrame(-6, 1, 0), 2);
}

// A frame change stays marked until the drawing widget clears it, however
// often the frame is set again before that: a widget that shows frame 1, then
// sets frame 1 once more within the same frame, must still draw it.
TEST(AniPlayer, ChangedFlagLastsUntilCleared) {
    struct Step {
        enum { kGo, kGoMarked, kPlay, kUpdate } what;
        int frame;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int index;
    };
    // Some steps lean on the starting frame or on wrapping: with 4 frames, going to 6 lands on 2
    // again, and the marked move to 0 goes where the player already stands, so its mark comes from
    // the argument alone.
    const Case cases[] = {
        {"the same frame twice", {{Step::kGo, 1}, {Step::kGo, 1}}, 1},
        {"the same frame three times", {{Step::kGo, 2}, {Step::kGo, 2}, {Step::kGo, 6}}, 2},
        {"marked, then the same frame unmarked", {{Step::kGoMarked, 0}, {Step::kGo, 0}}, 0},
        {"a play, then its first frame", {{Step::kPlay, 0}, {Step::kGo, 0}}, 0},
        {"a step, then the frame it reached",
         {{Step::kPlay, 0}, {Step::kUpdate, 0}, {Step::kGo, 1}},
         1},
    };
    for (const Case& c : cases) {
        AniPlayer player;
        Fill(player, {0, 0, 0, 0});
        // Clearing after Fill makes sure that a mark seen later comes from the steps of the case.
        player.ClearChanged();
        for (const Step& s : c.steps) {
            switch (s.what) {
                case Step::kGo:
                    player.GoToFrame(s.frame, 1, 0);
                    break;
                case Step::kGoMarked:
                    player.GoToFrame(s.frame, 1, 1);
                    break;
                case Step::kPlay:
                    player.Play(-1, 1, 1);
                    break;
                case Step::kUpdate:
                    player.Update(1);
                    break;
            }
        }
        EXPECT_EQ(player.GetIndex(), c.index) << c.name;
        EXPECT_TRUE(player.IsChanged()) << c.name;
        player.ClearChanged();
        // Once the mark is cleared, setting the current frame again must not bring it back, or a
        // widget would redraw without need.
        player.GoToFrame(c.index, 1, 0);
        EXPECT_FALSE(player.IsChanged()) << c.name << ": set again after the draw";
    }
}

// A frame with delay d stays for d + 1 updates; a one-pass play ends at the
// update after the last frame was shown, staying on it.
TEST(AniPlayer, UpdateTraces) {
    struct Case {
        std::vector<int> delays;
        int loops, step, updates;
        std::string trace;
    };
    // Play already shows the first frame, so N stored steps give N - 1 moves and the Nth ends the
    // play. Delays {1, 0} for 2 passes store 4 steps: the first update waits on frame 0, the next
    // two move to 1 and back to 0, the fourth waits, the fifth moves to 1, and the sixth uses up
    // the last step and returns 0.
    const Case cases[] = {
        {{0, 0, 0}, 1, 1, 4, "1/1 2/1 2/0 2/0"},
        {{0, 2, 1}, 1, 1, 7, "1/1 1/1 1/1 2/1 2/1 2/0 2/0"},
        {{1, 0}, 2, 1, 6, "0/1 1/1 0/1 0/1 1/1 1/0"},
        {{0, 0, 0}, -1, -1, 5, "2/1 1/1 0/1 2/1 1/1"},  // endless, backwards, wrapping
        {{0, 0, 0, 0}, 1, 2, 3, "2/1 2/0 2/0"},         // two steps of two frames
        {{0, 0, 0}, 0, 1, 2, "0/0 0/0"},                // stopped at once
    };
    for (const Case& c : cases) {
        AniPlayer player;
        Fill(player, c.delays);
        player.Play(c.loops, c.step, 1);
        EXPECT_EQ(Trace(player, c.updates), c.trace) << c.loops << " x " << c.step;
    }
}

// After Stop an update returns 0 and the player stays on the frame it had reached, here 1, without
// going back to the start.
TEST(AniPlayer, StopHaltsTheSteps) {
    AniPlayer player;
    Fill(player, {0, 0, 0});
    player.Play(-1, 1, 1);
    EXPECT_EQ(player.Update(1), 1);
    EXPECT_EQ(player.Stop(), 1);
    EXPECT_TRUE(player.IsStopped());
    EXPECT_EQ(player.Update(1), 0);
    EXPECT_EQ(player.GetIndex(), 1);
}

// Operation 0 sets the alpha, 1 adds and 2 subtracts, with the result held to 0..255: 200 + 100
// gives 255 and 200 - 250 gives 0. Index -1 means all frames. An unknown operation (9) or an index
// past the end (3) changes nothing.
TEST(AniPlayer, SetAlphaOnOneOrAll) {
    struct Case {
        int value, op, index;
        std::vector<int> alphas;
    };
    const Case cases[] = {
        {100, 1, -1, {255, 255, 255}}, {50, 2, -1, {150, 150, 150}}, {250, 2, 1, {200, 0, 200}},
        {7, 0, 2, {200, 200, 7}},      {7, 9, -1, {200, 200, 200}},  {7, 0, 3, {200, 200, 200}},
    };
    for (const Case& c : cases) {
        AniPlayer player;
        Fill(player, {0, 0, 0});
        player.SetAlpha(c.value, c.op, c.index);
        std::vector<int> alphas;
        for (int i = 0; i < 3; ++i) alphas.push_back(player.GetFrame(i)->alpha);
        EXPECT_EQ(alphas, c.alphas) << c.value << " op " << c.op << " at " << c.index;
    }
}

TEST(AniPlayer, ResetReturnsRecordsToThePool) {
    AniPlayer player;
    Fill(player, {0, 0, 0});
    player.Play(-1, 1, 1);
    // Counted while the player still holds its three records, so that Reset must raise the number
    // by exactly 3.
    const size_t pooled = AniPlayFramePool::Instance().PooledCount();
    player.Reset();
    EXPECT_EQ(AniPlayFramePool::Instance().PooledCount(), pooled + 3);
    EXPECT_EQ(player.GetFrameCount(), 0);
    EXPECT_TRUE(player.IsStopped());
    EXPECT_TRUE(player.IsSoundOn());
    EXPECT_EQ(player.GetLoops(), 0);
    EXPECT_EQ(player.GetStep(), 1);
    // The records went back with alpha 200, so reading 0 shows that old values don't leak into the
    // next user's frame.
    AniPlayFrame* again = AniPlayFramePool::Instance().Take();
    EXPECT_EQ(again->alpha, 0);  // handed out cleared
    AniPlayFramePool::Instance().Return(again);
}

// Frame sounds go through the sound module; the null device records them.
class AniPlayerSound : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is named before the module is loaded, so that loading can pick the null
        // device.
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
        // Two sounds are loaded so that a test can tell by the sample which frame was heard.
        for (int rate : {11025, 22050}) {
            const std::vector<uint8_t> wav = testsupport::MakeWav(1, rate, testsupport::Ramp(8));
            effects.push_back(LoadEffect(wav.data(), static_cast<uint32_t>(wav.size())));
        }
        // Drops whatever has been recorded so far, so the first Played() of a test starts from
        // nothing.
        audio::TakeRecordedPlaybacks();
    }
    void TearDown() override { UnloadSoundModule(); }
    // The samples played since the last call, in order.
    std::vector<uint32_t> Played() {
        std::vector<uint32_t> samples;
        for (const audio::Playback& p : audio::TakeRecordedPlaybacks()) samples.push_back(p.sample);
        return samples;
    }
    std::vector<uint32_t> effects;
};

// The first sound comes from Play itself, before an update has run. Frame 1 has a delay of 1 and
// so takes two updates, which puts frame 2 and its sound at the third.
TEST_F(AniPlayerSound, FramesPlayTheirSoundWhenShown) {
    AniPlayer player;
    Fill(player, {0, 1, 0}, {effects[0], 0, effects[1]});
    player.Play(1, 1, 0);
    EXPECT_EQ(Played(), std::vector<uint32_t>{effects[0]});
    player.Update(0);  // frame 1: no sound
    player.Update(0);  // frame 1 stays
    EXPECT_TRUE(Played().empty());
    player.Update(0);  // frame 2
    EXPECT_EQ(Played(), std::vector<uint32_t>{effects[1]});
}

TEST_F(AniPlayerSound, MuteAndTheSoundFlag) {
    AniPlayer player;
    Fill(player, {0, 0}, {effects[0], effects[1]});
    player.Play(-1, 1, 0);
    // The argument mutes this one update: the player moves to frame 1 without its sound, and what
    // was recorded is frame 0's sound from Play.
    player.Update(1);  // muted update
    EXPECT_EQ(Played(), std::vector<uint32_t>{effects[0]});
    player.Play(-1, 1, 1);  // a muted play turns the sound off for its updates
    player.Update(0);
    player.Update(0);
    EXPECT_TRUE(Played().empty());
    // SetPlay turns the sound back on but neither shows a frame nor plays one. The player has gone
    // from 0 to 1 and back to 0, so the next update reaches frame 1 and is the first to be heard.
    player.SetPlay(-1, 1, 0);
    player.Update(0);
    EXPECT_EQ(Played(), std::vector<uint32_t>{effects[1]});
}

}  // namespace
