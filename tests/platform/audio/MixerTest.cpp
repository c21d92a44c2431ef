/*
 * Checks the software mixer by rendering short blocks of 16-bit stereo and comparing exact values.
 * A test adds a sample, gets a channel for it, sets attributes and loop, plays it and then
 * renders. Rendering is also what moves playbacks forward, so a playback ends only when enough
 * frames have been drawn. Each test owns its mixer and most samples hold constant or counting
 * values, which lets the expected output be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/Mixer.h"

namespace audio {
namespace {

constexpr int kRate = 44100;

// Data is interleaved, so the vector holds frames times channels values: 10 frames of 3 channels
// make 30.
Pcm Constant(size_t frames, int16_t value, int channels = 1, int frequency = kRate) {
    return Pcm{std::vector<int16_t>(frames * channels, value), channels, frequency};
}

std::vector<int16_t> Render(Mixer& mixer, size_t frames) {
    // The buffer starts with a non-zero filler so that output the mixer fails to write cannot pass
    // for silence. Each frame takes two values, left at even indexes and right at odd ones.
    std::vector<int16_t> out(frames * 2, 12345);
    mixer.Render(out.data(), frames);
    return out;
}

// Gets a channel, configures it and plays it, in that order, so the settings hold from the first
// frame. The frequency of 0 selects the sample's own rate.
Handle Start(Mixer& mixer, Handle sample, int volume = 100, int pan = 0, bool loop = false) {
    Handle channel = mixer.GetChannel(sample);
    mixer.SetAttributes(channel, 0, volume, pan);
    mixer.SetLoop(channel, loop);
    mixer.Play(channel);
    return channel;
}

TEST(Mixer, RefusesEmptyOrWideData) {
    Mixer mixer(kRate);
    // Refused in turn are no data, three channels, a frequency of 0 and a limit of 0 playbacks.
    // The last call differs from the one before it only in its limit and must succeed.
    EXPECT_EQ(mixer.AddSample(Pcm{{}, 1, kRate}, 4), 0u);
    EXPECT_EQ(mixer.AddSample(Constant(10, 1, 3), 4), 0u);
    EXPECT_EQ(mixer.AddSample(Constant(10, 1, 1, 0), 4), 0u);
    EXPECT_EQ(mixer.AddSample(Constant(10, 1), 0), 0u);
    EXPECT_NE(mixer.AddSample(Constant(10, 1), 4), 0u);
}

TEST(Mixer, SilenceWhenNothingPlays) {
    Mixer mixer(kRate);
    mixer.GetChannel(mixer.AddSample(Constant(10, 1000), 4));  // got, never played
    EXPECT_EQ(Render(mixer, 8), std::vector<int16_t>(16, 0));
}

// Four playbacks fit; the fifth takes over the quietest, the oldest of equals.
TEST(Mixer, FifthPlaybackTakesOverTheQuietestOldest) {
    Mixer mixer(kRate);
    // The second argument limits how many playbacks of this sample can run at once.
    Handle sample = mixer.AddSample(Constant(1000, 1000), 4);
    Handle a = Start(mixer, sample, 50);
    Handle b = Start(mixer, sample, 30);
    Handle c = Start(mixer, sample, 30);
    Handle d = Start(mixer, sample, 80);
    // b and c tie at volume 30, and b started first, so b gives way to this playback.
    Handle e = Start(mixer, sample, 100);
    EXPECT_NE(e, b);
    EXPECT_FALSE(mixer.IsPlaying(b));  // taken over: the handle is gone
    Playback gone;
    EXPECT_FALSE(mixer.GetPlayback(b, &gone));
    for (Handle h : {a, c, d, e}) EXPECT_TRUE(mixer.IsPlaying(h)) << h;
    // 50 + 30 + 80 + 100 percent of 1000.
    EXPECT_EQ(Render(mixer, 1)[0], 2600);

    // Now c (30) is the quietest.
    Handle f = Start(mixer, sample, 90);
    EXPECT_FALSE(mixer.IsPlaying(c));
    EXPECT_TRUE(mixer.IsPlaying(f));
}

TEST(Mixer, RestartRenewsAgeForTheTakeoverTie) {
    Mixer mixer(kRate);
    Handle sample = mixer.AddSample(Constant(1000, 1000), 2);
    Handle a = Start(mixer, sample, 40);
    Handle b = Start(mixer, sample, 40);
    // Both have volume 40. Without this restart a would be the older one and would be taken over
    // in place of b.
    mixer.Play(a);  // a is now the younger one
    Start(mixer, sample, 40);
    EXPECT_TRUE(mixer.IsPlaying(a));
    EXPECT_FALSE(mixer.IsPlaying(b));
}

TEST(Mixer, FinishedPlaybackFreesItsSlot) {
    Mixer mixer(kRate);
    Handle sample = mixer.AddSample(Constant(4, 1000), 2);
    Handle shortOne = Start(mixer, sample, 100);
    Handle looping = Start(mixer, sample, 5, 0, true);
    // Eight frames run past the end of the four-frame sample, so the first playback finishes while
    // the looping one goes on.
    Render(mixer, 8);
    EXPECT_FALSE(mixer.IsPlaying(shortOne));
    // The ended playback's slot is free, so the quieter looping one stays.
    Handle next = Start(mixer, sample, 50);
    EXPECT_TRUE(mixer.IsPlaying(looping));
    EXPECT_TRUE(mixer.IsPlaying(next));
}

// Volume is linear, 0 to 100; pan attenuates the far side only.
TEST(Mixer, VolumeAndPan) {
    struct Case {
        int volume, pan;
        int16_t left, right;
    };
    // For volume 50 and pan -50, 10000 becomes 5000 on the left, and the right side keeps half of
    // that, 2500. Volume 150 and pan 200 give the same result as 100 and 100.
    const Case cases[] = {
        {100, 0, 10000, 10000}, {50, 0, 5000, 5000},  {0, 0, 0, 0},
        {100, -100, 10000, 0},  {100, 100, 0, 10000}, {100, 50, 5000, 10000},
        {50, -50, 5000, 2500},  {150, 200, 0, 10000},  // clamped to 100, 100
    };
    for (const Case& c : cases) {
        // A new mixer for each case keeps earlier playbacks from adding to the sum.
        Mixer mixer(kRate);
        Handle sample = mixer.AddSample(Constant(4, 10000), 4);
        Start(mixer, sample, c.volume, c.pan);
        std::vector<int16_t> out = Render(mixer, 1);
        EXPECT_EQ(out[0], c.left) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_EQ(out[1], c.right) << "volume " << c.volume << " pan " << c.pan;
    }
}

TEST(Mixer, StereoKeepsItsSidesMonoFeedsBoth) {
    Mixer mixer(kRate);
    Handle stereo = mixer.AddSample(Pcm{{1000, -2000, 3000, -4000}, 2, kRate}, 4);
    Start(mixer, stereo);
    // Three frames are drawn from a two-frame sample, so the last pair is silence and the playback
    // has ended before the mono sample starts.
    EXPECT_EQ(Render(mixer, 3), (std::vector<int16_t>{1000, -2000, 3000, -4000, 0, 0}));

    Handle mono = mixer.AddSample(Pcm{{700, 800}, 1, kRate}, 4);
    Start(mixer, mono);
    EXPECT_EQ(Render(mixer, 2), (std::vector<int16_t>{700, 700, 800, 800}));
}

TEST(Mixer, SumIsClampedTo16Bits) {
    Mixer mixer(kRate);
    Handle sample = mixer.AddSample(Pcm{{30000, -30000}, 1, kRate}, 4);
    Start(mixer, sample);
    Start(mixer, sample);
    // Two copies add up to 60000 and -60000, which must stop at the 16-bit limits instead of
    // wrapping around.
    EXPECT_EQ(Render(mixer, 2), (std::vector<int16_t>{32767, 32767, -32768, -32768}));
}

// The playback steps through the source at its frequency over the output's:
// each output frame takes the source frame under the position.
TEST(Mixer, FrequencyScalesTheStep) {
    struct Case {
        int sampleRate, playRate;
        std::vector<int16_t> left;  // expected left channel
    };
    // At 33075 over 44100 the position moves 0.75 per output frame: 0, 0.75, 1.5, 2.25, 3, 3.75,
    // 4.5. Rounded down, these pick source frames 0, 0, 1, 2, 3, 3 and then run past the end.
    const Case cases[] = {
        {kRate, kRate, {1, 2, 3, 4, 0, 0}},
        {22050, 22050, {1, 1, 2, 2, 3, 3, 4, 4, 0}},  // half speed
        {kRate, 2 * kRate, {1, 3, 0, 0}},             // double speed
        {22050, 33075, {1, 1, 2, 3, 4, 4, 0}},        // 0.75 source frames per output frame
    };
    for (const Case& c : cases) {
        Mixer mixer(kRate);
        Handle sample = mixer.AddSample(Pcm{{1, 2, 3, 4}, 1, c.sampleRate}, 4);
        Handle channel = mixer.GetChannel(sample);
        mixer.SetAttributes(channel, c.playRate, 100, 0);
        mixer.Play(channel);
        std::vector<int16_t> out = Render(mixer, c.left.size());
        std::vector<int16_t> left;
        // Mono feeds both sides equally, so comparing the even indexes, the left side, is enough.
        for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
        EXPECT_EQ(left, c.left) << c.sampleRate << " Hz played at " << c.playRate;
    }
}

TEST(Mixer, ChannelStartsAtTheSampleFrequency) {
    Mixer mixer(kRate);
    Handle sample = mixer.AddSample(Constant(4, 1, 1, 22050), 4);
    EXPECT_EQ(mixer.GetSampleFrequency(sample), 22050);
    Handle channel = mixer.GetChannel(sample);
    Playback p;
    // GetPlayback answers for a channel that was got but not yet played.
    ASSERT_TRUE(mixer.GetPlayback(channel, &p));
    EXPECT_EQ(p, (Playback{sample, channel, 22050, 100, 0, false}));
    mixer.SetAttributes(channel, 0, 100, 0);  // 0: the sample's own
    ASSERT_TRUE(mixer.GetPlayback(channel, &p));
    EXPECT_EQ(p.frequency, 22050);
    mixer.SetAttributes(channel, 5000000, 100, 0);
    ASSERT_TRUE(mixer.GetPlayback(channel, &p));
    // Requests above the upper limit are cut to it, not refused.
    EXPECT_EQ(p.frequency, kMaxFrequency);
}

TEST(Mixer, LoopWrapsUntilTurnedOff) {
    Mixer mixer(kRate);
    Handle sample = mixer.AddSample(Pcm{{1, 2, 3}, 1, kRate}, 4);
    Handle channel = Start(mixer, sample, 100, 0, true);
    std::vector<int16_t> out = Render(mixer, 7);
    std::vector<int16_t> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    // Seven frames cover two full rounds of three and one frame more, leaving the position on the
    // second source frame.
    EXPECT_EQ(left, (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_TRUE(mixer.IsPlaying(channel));
    mixer.SetLoop(channel, false);
    // Turning the loop off does not move the position: 2 and 3 finish the round, then comes
    // silence and the playback is over.
    out = Render(mixer, 3);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[4], 0);
    EXPECT_FALSE(mixer.IsPlaying(channel));
}

TEST(Mixer, PlayRestartsFromTheStart) {
    Mixer mixer(kRate);
    Handle sample = mixer.AddSample(Pcm{{1, 2, 3, 4}, 1, kRate}, 4);
    Handle channel = Start(mixer, sample);
    // Three of the four frames are consumed, so a playback that merely continued would give 4
    // next.
    Render(mixer, 3);
    mixer.Play(channel);
    EXPECT_EQ(Render(mixer, 1)[0], 1);
}

TEST(Mixer, FreeStopsEveryPlayback) {
    Mixer mixer(kRate);
    Handle sample = mixer.AddSample(Constant(100, 1000), 4);
    Handle a = Start(mixer, sample);
    Handle b = Start(mixer, sample);
    EXPECT_TRUE(mixer.FreeSample(sample));
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_FALSE(mixer.IsPlaying(b));
    // Freeing takes effect before the next frame: nothing of the sample's remaining data is mixed
    // in.
    EXPECT_EQ(Render(mixer, 2), std::vector<int16_t>(4, 0));
    EXPECT_FALSE(mixer.FreeSample(sample));
    EXPECT_EQ(mixer.GetChannel(sample), 0u);
    // Play cannot revive a channel whose sample has been freed.
    EXPECT_FALSE(mixer.Play(a));
}

}  // namespace
}  // namespace audio
