/*
 * Exercises loading, decoding, playback recording and shutdown of AudioLibrary without a sound
 * card. The fixture selects the null backend through an environment variable, then initialises a
 * library for each test. Sound files are built in memory, handed to the library as raw bytes, and
 * checked through the handles that come back, where 0 means refusal. The last tests leave the
 * fixture aside to see how Init fails. Environment variables and the list of recorded playbacks
 * are shared by the whole process, so each test sets or drains what it depends on.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "tests/support/SoundFiles.h"

namespace audio {
namespace {

using testsupport::MakeSoundFile;
using testsupport::MakeWav;
using testsupport::Ramp;

class AudioLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend has to be named before Init runs. The last argument makes setenv replace a
        // value already present in the environment.
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        ASSERT_TRUE(library.Init(44100));
        // Taking the list also empties it. The list belongs to no library object, so leftovers
        // from an earlier test would otherwise show up in this one's comparison.
        TakeRecordedPlaybacks();
    }
    AudioLibrary library;
};

TEST_F(AudioLibraryTest, PlainPcmLoadsAsASample) {
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
                       SF_FORMAT_AIFF | SF_FORMAT_PCM_16}) {
        std::vector<uint8_t> file = MakeSoundFile(format, 1, 22050, Ramp(64));
        ASSERT_FALSE(file.empty());
        Handle sample = library.SampleLoad(file.data(), file.size(), 4);
        // The format is printed in hex because libsndfile formats are bit masks, container and
        // encoding combined.
        EXPECT_NE(sample, 0u) << std::hex << format;
        EXPECT_EQ(library.SampleGetFrequency(sample), 22050);
    }
}

// Compressed data is not a sample: it has to go through a decoder.
TEST_F(AudioLibraryTest, CompressedDataIsRefusedAsASampleButDecodes) {
    struct Case {
        const char* name;
        int format;
    };
    for (const Case& c : {Case{"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                          Case{"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                          Case{"wav float", SF_FORMAT_WAV | SF_FORMAT_FLOAT}}) {
        std::vector<uint8_t> file = MakeSoundFile(c.format, 2, 32000, Ramp(2000, -10000, 10));
        ASSERT_FALSE(file.empty()) << c.name;
        // A float WAV is refused as well, so the container alone does not decide: the encoding
        // inside must be plain PCM.
        EXPECT_EQ(library.SampleLoad(file.data(), file.size(), 4), 0u) << c.name;
        std::unique_ptr<SoundFile> decoder = SoundFile::Open(file.data(), file.size());
        ASSERT_NE(decoder, nullptr) << c.name;
        EXPECT_EQ(decoder->Channels(), 2);
        EXPECT_EQ(decoder->Frequency(), 32000);
        // The count has to come back exact even for lossy Vorbis. The values themselves are not
        // compared, since lossy coding changes them.
        EXPECT_EQ(decoder->ReadAll().size(), 2000u) << c.name;
    }
}

TEST_F(AudioLibraryTest, Mp3DecodesWhereLibsndfileHasIt) {
    std::vector<uint8_t> file =
        MakeSoundFile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, Ramp(4410, 0, 5));
    // MP3 support is optional in libsndfile, so an empty file means there is nothing to test here
    // and is not counted as a failure.
    if (file.empty()) GTEST_SKIP() << "this libsndfile writes no MP3";
    EXPECT_EQ(library.SampleLoad(file.data(), file.size(), 4), 0u);
    std::unique_ptr<SoundFile> decoder = SoundFile::Open(file.data(), file.size());
    ASSERT_NE(decoder, nullptr);
    // Only some output is asked for: MP3 works in fixed blocks and adds padding, so the decoded
    // length need not equal the 4410 requested.
    EXPECT_FALSE(decoder->ReadAll().empty());
}

TEST_F(AudioLibraryTest, GarbageIsNeitherSampleNorStream) {
    const uint8_t junk[] = "this is not a sound file at all, just text";
    EXPECT_EQ(library.SampleLoad(junk, sizeof junk, 4), 0u);
    EXPECT_EQ(library.StreamCreate(junk, sizeof junk), 0u);
    // A size of 0 with a valid pointer, and below it a null pointer with a size of 10, must both
    // be refused.
    EXPECT_EQ(SoundFile::Open(junk, 0), nullptr);
    EXPECT_EQ(library.SampleLoad(nullptr, 10, 4), 0u);
}

TEST_F(AudioLibraryTest, StreamHandleLivesUntilFreed) {
    std::vector<uint8_t> file =
        MakeSoundFile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, Ramp(500));
    Handle stream = library.StreamCreate(file.data(), file.size());
    EXPECT_NE(stream, 0u);
    EXPECT_TRUE(library.StreamFree(stream));
    // The first free ends the handle, so the second reports false.
    EXPECT_FALSE(library.StreamFree(stream));
}

TEST_F(AudioLibraryTest, NullDeviceRecordsEveryPlaybackStarted) {
    std::vector<uint8_t> file = MakeWav(1, 22050, Ramp(64));
    Handle sample = library.SampleLoad(file.data(), file.size(), 4);
    Handle first = library.SampleGetChannel(sample);
    library.ChannelPlay(first);
    // The second channel comes from the same sample while the first is playing, so both records
    // share the sample handle and differ in the channel.
    Handle second = library.SampleGetChannel(sample);
    library.ChannelSetAttributes(second, 33075, 70, -20);
    library.ChannelSetLoop(second, true);
    library.ChannelPlay(second);
    // The fields are sample, channel, frequency, volume, pan and loop. The first channel was never
    // configured and shows the defaults: the sample's 22050, volume 100, centre, no loop.
    EXPECT_EQ(TakeRecordedPlaybacks(),
              (std::vector<Playback>{{sample, first, 22050, 100, 0, false},
                                     {sample, second, 33075, 70, -20, true}}));
    EXPECT_TRUE(TakeRecordedPlaybacks().empty());
}

TEST_F(AudioLibraryTest, FreeForgetsEverything) {
    std::vector<uint8_t> file = MakeWav(1, 22050, Ramp(64));
    Handle sample = library.SampleLoad(file.data(), file.size(), 4);
    library.Free();
    // After Free the old sample handle finds nothing, and new loads are refused until the library
    // is initialised again.
    EXPECT_EQ(library.SampleGetChannel(sample), 0u);
    EXPECT_EQ(library.SampleLoad(file.data(), file.size(), 4), 0u);
    EXPECT_EQ(library.GetMixer(), nullptr);
}

TEST(AudioLibraryDevice, UnknownBackendOrDeadDriverOpensNothing) {
    AudioLibrary library;
    setenv("CLIENT_AUDIO_BACKEND", "nonesuch", 1);
    EXPECT_FALSE(library.Init(44100));
    setenv("CLIENT_AUDIO_BACKEND", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "nonesuch", 1);
    EXPECT_FALSE(library.Init(44100));
    EXPECT_EQ(library.GetMixer(), nullptr);

    // The silent variant still holds samples, it only plays nowhere.
    library.InitNoSound(44100);
    std::vector<uint8_t> file = MakeWav(1, 22050, Ramp(64));
    EXPECT_NE(library.SampleLoad(file.data(), file.size(), 4), 0u);
}

// What the program writes to fd 2 while `run` runs.
template <typename Run>
std::string CaptureStderr(Run run) {
    // Text buffered earlier must leave before the switch, or it would be counted as output of
    // `run`.
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(2);
    // Redirecting the descriptor instead of the stream also catches libraries that write to fd 2
    // directly.
    dup2(fileno(capture), 2);
    run();
    // This flush must come before fd 2 is restored, or buffered text would reach the terminal and
    // be lost to the capture.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    std::rewind(capture);
    // The character stays an int so that EOF remains distinct from every byte value.
    for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

// No sound card (ALSA told to use one that does not exist, no sound server):
// the drivers' own error printing stays off the terminal, and what each
// driver said is kept for the log.
TEST(AudioLibraryDevice, DriversAreProbedQuietlyAndTheirReasonsKept) {
    setenv("CLIENT_AUDIO_BACKEND", "sdl", 1);
    // The previous test leaves this variable set to a driver that does not exist, which would keep
    // the real drivers from being probed.
    unsetenv("SDL_AUDIODRIVER");
    setenv("ALSA_CARD", "nonesuch", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse", 1);
    setenv("PIPEWIRE_REMOTE", "nonexistent-pipewire", 1);
    AudioLibrary library;
    bool opened = true;
    const std::string printed = CaptureStderr([&] { opened = library.Init(44100); });
    EXPECT_EQ(printed, "");
    // Some machines may still open a device. The recorded reasons are checked only when Init
    // failed.
    if (!opened) {
        EXPECT_NE(library.InitFailure().find("alsa: "), std::string::npos)
            << library.InitFailure();
    }
    library.Free();
    unsetenv("ALSA_CARD");
    unsetenv("PULSE_SERVER");
    unsetenv("PIPEWIRE_REMOTE");
}

}  // namespace
}  // namespace audio
