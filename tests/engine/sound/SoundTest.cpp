/*
 * Drives the sound module through its load, play and free functions and checks the outcome in the
 * returned handles, the captured log lines and what the null audio device recorded or rendered. A
 * size of 0 makes the first argument of a loader a file name, otherwise it is the data. The module
 * must be loaded before LoadEffect gives anything but 0, and environment variables set before that
 * load choose the backend. Reading the log or the recorded playbacks also empties them, so a later
 * check sees just what came after the earlier one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sound/Sound.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/files/TempFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundFiles.h"

namespace {

using ::testing::ElementsAre;
using testsupport::MakeSoundFile;
using testsupport::MakeWav;
using testsupport::Ramp;

// Each test starts without the module and unloads it again.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment belongs to the whole process and NoDeviceRunsWithoutSound leaves its own
        // values in it, so both variables are put right before each test.
        unsetenv("SDL_AUDIODRIVER");
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        // The result is dropped on purpose: playbacks recorded by an earlier test would otherwise
        // turn up in the exact comparisons of this one.
        audio::TakeRecordedPlaybacks();
    }
    // gtest runs this even after a failed ASSERT, so an aborted test does not leave the module
    // loaded for the next one.
    void TearDown() override { UnloadSoundModule(); }
    // Writes bytes into a file of the test's own folder; its absolute path.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The string is built from a range, not from a pointer, so zero bytes inside the sound
        // data do not cut it short.
        m_files.WriteFile(name, std::string(bytes.begin(), bytes.end()));
        return m_files / name;
    }
    testsupport::LogCapture log{"SoundTest"};

private:
    platform::files::TempFolder m_files;
};

TEST_F(SoundTest, BuiltInLibraryAnswersToItsNamesOnly) {
    EXPECT_EQ(LoadSoundModule("D:\\Game\\other.dll", 44100), 0);
    EXPECT_THAT(log.Take(), ElementsAre("Can't load sound module D:\\Game\\other.dll!"));
    const std::vector<uint8_t> wav = MakeWav(1, 22050, Ramp(16));
    EXPECT_EQ(LoadEffect(wav.data(), static_cast<uint32_t>(wav.size())), 0u);  // not loaded

    // The names differ in folder, separator and case, and an empty or null name is accepted too.
    // Unloading in each pass means that the next name is checked by a fresh load and not by a
    // module that is already there.
    for (const char* name :
         std::vector<const char*>{"D:\\Game\\Sound.dll", "/opt/game/SOUND.DLL", "", nullptr}) {
        EXPECT_EQ(LoadSoundModule(name, 44100), 1) << (name ? name : "null");
        UnloadSoundModule();
    }
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(SoundTest, LoadingTwiceLoadsOnce) {
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    const std::vector<uint8_t> wav = MakeWav(1, 22050, Ramp(16));
    uint32_t sample = LoadEffect(wav.data(), static_cast<uint32_t>(wav.size()));
    ASSERT_NE(sample, 0u);
    EXPECT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    EXPECT_NE(PlayEffect(sample), 0u);  // the same library, the sample still there
}

// Without a device: the log says so and which drivers failed, then silence
// without complaint.
TEST_F(SoundTest, NoDeviceRunsWithoutSound) {
    // Replaces the null backend chosen in SetUp. Both variables must be set before the load below,
    // which is where the device is opened and the failure logged.
    setenv("CLIENT_AUDIO_BACKEND", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "nonesuch", 1);
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    EXPECT_THAT(log.Take(),
                ElementsAre("Sound system init failed, using no sound!",
                            "Audio drivers tried: SDL_AUDIODRIVER: Audio target 'nonesuch' "
                            "not available"));
    const std::vector<uint8_t> wav = MakeWav(1, 22050, Ramp(16));
    const std::string path = WriteFile("nodevice.wav", wav);
    EXPECT_EQ(LoadEffect(wav.data(), static_cast<uint32_t>(wav.size())), 0u);
    EXPECT_EQ(LoadEffect(path.c_str(), 0), 0u);
    EXPECT_EQ(LoadStream(wav.data(), static_cast<uint32_t>(wav.size())), 0u);
    EXPECT_EQ(LoadStream(path.c_str(), 0), 0u);
    // 0 is what the failed loads above returned, so a caller may pass it straight on: it plays
    // nothing, gives 0 and logs nothing.
    EXPECT_EQ(PlayEffect(0), 0u);
    EXPECT_EQ(PlayEffectEx(0, 100, 0, 1.0f, 0), 0u);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(SoundTest, PlayEffectExSetsFrequencyVolumePanAndLoop) {
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    const std::vector<uint8_t> wav = MakeWav(1, 22050, Ramp(16));
    const uint32_t sample = LoadEffect(wav.data(), static_cast<uint32_t>(wav.size()));
    ASSERT_NE(sample, 0u);
    const uint32_t plain = PlayEffect(sample);
    const uint32_t faster = PlayEffectEx(sample, 80, -30, 1.5f, 1);
    const uint32_t slower = PlayEffectEx(sample, 100, 100, 0.333f, 0);  // 7342.65 truncated
    // The plain call is recorded with volume 100, pan 0 and no loop at the rate of the sample. The
    // factor scales that rate: 22050 * 1.5 = 33075.
    EXPECT_EQ(audio::TakeRecordedPlaybacks(),
              (std::vector<audio::Playback>{{sample, plain, 22050, 100, 0, false},
                                            {sample, faster, 33075, 80, -30, true},
                                            {sample, slower, 7342, 100, 100, false}}));
    // Factors out of all reason neither overflow nor reverse the sound.
    const uint32_t wild = PlayEffectEx(sample, 100, 0, 1e30f, 0);
    // A negative factor falls back to the sample's own 22050, while the huge one above is limited
    // to audio::kMaxFrequency.
    const uint32_t backwards = PlayEffectEx(sample, 100, 0, -2.0f, 0);
    EXPECT_EQ(audio::TakeRecordedPlaybacks(),
              (std::vector<audio::Playback>{{sample, wild, audio::kMaxFrequency, 100, 0, false},
                                            {sample, backwards, 22050, 100, 0, false}}));
}

TEST_F(SoundTest, LoopingPlaybackRunsUntilTheEffectIsFreed) {
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    const std::vector<uint8_t> wav = MakeWav(1, 44100, {1000, 2000});
    const uint32_t sample = LoadEffect(wav.data(), static_cast<uint32_t>(wav.size()));
    PlayEffectEx(sample, 100, 0, 1.0f, 1);
    // Five stereo frames take ten values. The two mono frames repeat as 1000, 2000, 1000, 2000,
    // 1000, and each value appears twice, once for the left and once for the right side.
    std::vector<int16_t> out(2 * 5);
    ASSERT_TRUE(audio::RenderNullDevice(out.data(), 5));
    EXPECT_EQ(out,
              (std::vector<int16_t>{1000, 1000, 2000, 2000, 1000, 1000, 2000, 2000, 1000, 1000}));
    FreeEffect(sample);
    // The same buffer is rendered again, so the ten zeros also show that the device overwrites old
    // content when nothing plays.
    ASSERT_TRUE(audio::RenderNullDevice(out.data(), 5));
    EXPECT_EQ(out, std::vector<int16_t>(10, 0));
}

// Data the sample loader refuses is decoded into a stereo sample: both sides
// carry the mono data, frame for frame, and the sample is exactly as long.
TEST_F(SoundTest, DecodedEffectIsStereoAtTheRightLength) {
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    const std::vector<int16_t> tone = Ramp(300, -15000, 100);
    struct Case {
        const char* name;
        int channels;
        std::vector<int16_t> data;
    };
    // Left and right carry opposite signs, so swapped or mixed sides would show up in the
    // comparison below.
    std::vector<int16_t> stereoTone;
    for (int16_t v : tone) {
        stereoTone.push_back(v);
        stereoTone.push_back(static_cast<int16_t>(-v));
    }
    for (const Case& c : {Case{"mono", 1, tone}, Case{"stereo", 2, stereoTone}}) {
        // FLAC is lossless, which is why the rendered frames can be compared for equality and not
        // just for being close.
        const std::vector<uint8_t> flac =
            MakeSoundFile(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, c.channels, 44100, c.data);
        const uint32_t sample = LoadEffect(flac.data(), static_cast<uint32_t>(flac.size()));
        ASSERT_NE(sample, 0u) << c.name;
        PlayEffect(sample);
        // Four frames more than the tone are rendered, to see that the sound stops where the data
        // stops.
        std::vector<int16_t> out(2 * (tone.size() + 4));
        ASSERT_TRUE(audio::RenderNullDevice(out.data(), tone.size() + 4));
        for (size_t i = 0; i < tone.size(); ++i) {
            ASSERT_EQ(out[2 * i], tone[i]) << c.name << " frame " << i;
            ASSERT_EQ(out[2 * i + 1], c.channels == 1 ? tone[i] : -tone[i])
                << c.name << " frame " << i;
        }
        // Starts at the first value after the tone. With 300 frames that is index 600, and the
        // four extra frames reach up to index 607.
        for (size_t i = 2 * tone.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 0) << c.name;
        FreeEffect(sample);
    }
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(SoundTest, EffectsFromFilesAndUndecodableData) {
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    const std::string wav = WriteFile("effect.wav", MakeWav(2, 11025, Ramp(20)));
    const std::string ogg = WriteFile(
        "effect.ogg", MakeSoundFile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, Ramp(2000, 0, 7)));
    const std::string junk = WriteFile("junk.wav", {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
    EXPECT_NE(LoadEffect(wav.c_str(), 0), 0u);
    EXPECT_NE(LoadEffect(ogg.c_str(), 0), 0u);
    // Undecodable data is refused without a message of its own.
    EXPECT_EQ(LoadEffect(junk.c_str(), 0), 0u);
    // sizeof counts the closing zero as well, so 12 bytes are passed for 11 characters.
    const char bytes[] = "not a sound";
    EXPECT_EQ(LoadEffect(bytes, sizeof bytes), 0u);
    EXPECT_TRUE(log.Take().empty());
}

// Data that decodes to no sound at all gives no sample; the loader says
// which data it was.
TEST_F(SoundTest, EffectThatDecodesToNothingIsLogged) {
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    const std::vector<uint8_t> silent =
        MakeSoundFile(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 22050, {});
    // The WAV has a header but no frames. Were the file itself empty, the size passed below would
    // be 0 and the pointer would be taken for a file name.
    ASSERT_FALSE(silent.empty());
    const std::string path = WriteFile("silent.wav", silent);
    EXPECT_EQ(LoadEffect(silent.data(), static_cast<uint32_t>(silent.size())), 0u);
    EXPECT_EQ(LoadEffect(path.c_str(), 0), 0u);
    EXPECT_THAT(log.Take(),
                ElementsAre("Can't load effect! memory size = " + std::to_string(silent.size()),
                            "Can't load effect! filename = " + path));
}

TEST_F(SoundTest, StreamsKeepTheirFileBytes) {
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    const std::vector<uint8_t> ogg =
        MakeSoundFile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, Ramp(4000, 0, 3));
    const std::string path = WriteFile("music.ogg", ogg);
    // The same file is opened twice and each stream has its own handle, so freeing one leaves the
    // other to the unload in TearDown.
    const uint32_t fromFile = LoadStream(path.c_str(), 0);
    const uint32_t kept = LoadStream(path.c_str(), 0);  // left for the unload to free
    const uint32_t fromBytes = LoadStream(ogg.data(), static_cast<uint32_t>(ogg.size()));
    EXPECT_NE(fromFile, 0u);
    EXPECT_NE(kept, 0u);
    EXPECT_NE(fromBytes, 0u);
    EXPECT_EQ(FreeStream(fromFile), 1);
    // A handle is good for one free; the second attempt reports 0 and does no harm to the streams
    // still open.
    EXPECT_EQ(FreeStream(fromFile), 0);
    EXPECT_EQ(FreeStream(fromBytes), 1);  // the caller's bytes stay the caller's

    const std::string junk = WriteFile("junk.ogg", {'j', 'u', 'n', 'k'});
    // Nine characters and the closing zero make the 10 bytes named in the log line below. Unlike
    // LoadEffect, LoadStream does log data that it can't decode.
    const char bytes[] = "no stream";
    EXPECT_EQ(LoadStream(junk.c_str(), 0), 0u);
    EXPECT_EQ(LoadStream(bytes, sizeof bytes), 0u);
    EXPECT_THAT(log.Take(), ElementsAre("Can't load stream! filename = " + junk,
                                        "Can't load stream! memory size = 10"));
}

}  // namespace
