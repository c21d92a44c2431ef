#pragma once
// The audio library the sound module loads in place of the original's BASS:
// what that module needs of it and nothing more. Samples are mixed by our own
// Mixer and played on the device that OpenAudioDevice gives; without a device
// the library still starts ("no sound"), holding the mixer but playing nowhere.
//
// All calls come from the main thread; only rendering runs on the device's
// thread, inside the mixer's lock.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundFile.h"

namespace audio {

class AudioLibrary {
public:
    // The library stands in for version 2.3 of the original; the sound module
    // checks the high 16 bits.
    static constexpr uint32_t kVersion = 0x02030000;

    AudioLibrary() = default;
    ~AudioLibrary();
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    uint32_t GetVersion() const { return kVersion; }

    // Output on the default device at that frequency; false when none opens,
    // with what was tried and why it failed in InitFailure().
    bool Init(int frequency);
    const std::string& InitFailure() const { return m_initFailure; }
    // The silent variant: a mixer with no device behind it.
    void InitNoSound(int frequency);
    // Stops output and frees every sample and stream.
    void Free();

    // Loads uncompressed PCM (WAV, AIFF) as a sample; 0 for anything else.
    Handle SampleLoad(const void* bytes, size_t size, int maxPlaybacks);
    // A sample from decoded data; 0 when it is empty or not mono/stereo.
    Handle SampleCreate(Pcm pcm, int maxPlaybacks);
    bool SampleFree(Handle sample);
    int SampleGetFrequency(Handle sample) const;
    Handle SampleGetChannel(Handle sample);

    bool ChannelSetAttributes(Handle channel, int frequency, int volume, int pan);
    bool ChannelSetLoop(Handle channel, bool loop);
    // Plays from the start.
    bool ChannelPlay(Handle channel);

    // A stream over bytes that the caller keeps alive until StreamFree; 0 when
    // the data does not decode.
    Handle StreamCreate(const void* bytes, size_t size);
    bool StreamFree(Handle stream);

    Mixer* GetMixer() { return m_mixer.get(); }

private:
    std::unique_ptr<Mixer> m_mixer;
    std::unique_ptr<AudioDevice> m_device;  // destroyed before the mixer
    std::string m_initFailure;
    std::map<Handle, std::unique_ptr<SoundFile>> m_streams;
    Handle m_nextStream = 1;
};

}  // namespace audio
