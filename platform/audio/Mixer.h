#pragma once
// The software mixer behind the sound module: samples held as 16-bit PCM,
// up to a fixed number of playbacks per sample, each with its own frequency,
// volume, pan and loop flag, summed into interleaved 16-bit stereo.
//
// The audio callback renders on its own thread while the main thread starts
// and stops playbacks, so every member takes the one lock.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace audio {

// Sample and channel handles; 0 is none.
using Handle = uint32_t;

// Decoded sound: interleaved frames of `channels` 16-bit values (1 or 2).
struct Pcm {
    std::vector<int16_t> samples;
    int channels = 0;
    int frequency = 0;

    size_t FrameCount() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Volume and pan keep the scale the callers use: volume 0 to 100, pan -100
// (left only) to 100 (right only).
constexpr int kFullVolume = 100;
constexpr int kPanRange = 100;
// Faster playbacks are held at this rate.
constexpr int kMaxFrequency = 1000000;

// What one playback is set to, as the null device records it.
struct Playback {
    Handle sample = 0;
    Handle channel = 0;
    int frequency = 0;
    int volume = 0;
    int pan = 0;
    bool loop = false;

    bool operator==(const Playback&) const = default;
};

class Mixer {
public:
    explicit Mixer(int outputFrequency);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int OutputFrequency() const { return m_outputFrequency; }

    // 0 when the data is empty or not mono/stereo, or maxPlaybacks < 1.
    Handle AddSample(Pcm pcm, int maxPlaybacks);
    // Stops every playback of the sample; false for an unknown handle.
    bool FreeSample(Handle sample);
    // The sample's own frequency, 0 for an unknown handle.
    int GetSampleFrequency(Handle sample) const;

    // A playback of the sample: a free slot when there is one, otherwise the
    // busy playback with the lowest volume is taken over (the one started
    // longest ago among equals). The channel starts at the sample's frequency,
    // full volume, centre pan, no loop, not playing.
    Handle GetChannel(Handle sample);
    // Frequency 0 or less means the sample's own; frequency, volume and pan
    // are clamped.
    bool SetAttributes(Handle channel, int frequency, int volume, int pan);
    bool SetLoop(Handle channel, bool loop);
    // Plays from the start, also when it was playing already.
    bool Play(Handle channel);
    bool IsPlaying(Handle channel) const;
    bool GetPlayback(Handle channel, Playback* out) const;

    // Mixes `frames` stereo frames into `out` (2 values per frame). Silence
    // when nothing plays.
    void Render(int16_t* out, size_t frames);

private:
    struct Slot {
        Handle channel = 0;
        bool busy = false;  // claimed, or playing; a finished playback frees its slot
        bool playing = false;
        bool loop = false;
        int frequency = 0;
        int volume = kFullVolume;
        int pan = 0;
        uint64_t started = 0;   // order of claim or last restart: smaller is older
        uint64_t position = 0;  // source frames, 32.32 fixed point
    };
    struct Sample {
        Handle handle = 0;
        Pcm pcm;
        std::vector<Slot> slots;
    };

    Sample* FindSample(Handle sample);
    const Sample* FindSample(Handle sample) const;
    Slot* FindChannel(Handle channel, Sample** owner = nullptr);
    const Slot* FindChannel(Handle channel, const Sample** owner = nullptr) const;
    void MixSlot(const Sample& sample, Slot& slot, int32_t* acc, size_t frames) const;

    const int m_outputFrequency;
    mutable std::mutex m_lock;
    std::vector<Sample> m_samples;
    Handle m_nextSample = 1;
    Handle m_nextChannel = 1;
    uint64_t m_clock = 0;
    std::vector<int32_t> m_accumulator;
};

}  // namespace audio
