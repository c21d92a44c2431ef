#pragma once
// The output a mixer plays through. Backends sit in their own folders and are
// chosen by name from one table: CLIENT_AUDIO_BACKEND=sdl|null, sdl when
// unset. The null device plays nothing and records every playback started; it
// is taken only when asked for, so a machine without sound never gets it by
// accident and falls back to the sound module's no-sound mode instead.
#include <memory>
#include <string>

#include "platform/audio/Mixer.h"

namespace audio {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Called on the main thread each time a playback starts.
    virtual void OnPlay(const Playback& playback) {}
};

struct AudioBackend {
    const char* name;
    // Null when the device can't be opened, with what was tried and why it
    // failed in `why`. The mixer outlives the device.
    std::unique_ptr<AudioDevice> (*open)(Mixer& mixer, std::string* why);
};

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string* why);
std::unique_ptr<AudioDevice> OpenNullAudioDevice(Mixer& mixer, std::string* why);

// Opens the backend that CLIENT_AUDIO_BACKEND names (sdl when unset); null
// when that name is unknown or the device does not open, with the reason in
// `why`.
std::unique_ptr<AudioDevice> OpenAudioDevice(Mixer& mixer, std::string* why);

}  // namespace audio
