/*
 * Matches the wanted name exactly against a small table; an unknown name yields null and a reason,
 * with no fallback to another backend.
 */
#include "platform/audio/AudioDevice.h"

#include <cstdlib>
#include <cstring>

namespace audio {

namespace {

const AudioBackend kBackends[] = {
    {"sdl", &OpenSdlAudioDevice},
    {"null", &OpenNullAudioDevice},
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(Mixer& mixer, std::string* why) {
    const char* wanted = std::getenv("CLIENT_AUDIO_BACKEND");
    // An empty variable counts as unset and takes the table's first entry.
    if (!wanted || !*wanted) wanted = kBackends[0].name;
    for (const AudioBackend& backend : kBackends)
        if (std::strcmp(backend.name, wanted) == 0) return backend.open(mixer, why);
    *why = std::string("unknown audio backend \"") + wanted + "\"";
    return nullptr;
}

}  // namespace audio
