// The real output: an SDL2 audio device in 16-bit stereo at the mixer's
// frequency. SDL calls the mixer from its own audio thread; the mixer locks.
//
// SDL's audio drivers are tried one by one (the one SDL_AUDIODRIVER names,
// else each real driver in SDL's order), and what each said is kept for the
// log. The libraries under SDL print their own errors to the terminal when a
// machine has no sound card; stderr is silenced while the drivers are
// probed, so a player without sound sees one line of ours, not their noise.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace audio {

namespace {

// Sends what is written to stderr (fd 2) to /dev/null for one scope. The
// sound libraries under SDL (ALSA, sndio, ...) print their own errors there
// when a machine has no sound card; a failed probe is reported through the
// log instead.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        m_saved = dup(2);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved < 0 || null < 0 || dup2(null, 2) < 0) Restore();
        if (null >= 0) close(null);
    }
    ~QuietStderr() { Restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    void Restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }

    int m_saved = -1;
};

class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override {
        if (m_device) SDL_CloseAudioDevice(m_device);  // waits for a running callback
        if (m_driver) SDL_AudioQuit();
    }

    bool Open(Mixer& mixer, std::string* why) {
        QuietStderr quiet;
        const char* named = std::getenv("SDL_AUDIODRIVER");
        if (named && *named) return TryDriver(nullptr, mixer, why);
        for (int i = 0, n = SDL_GetNumAudioDrivers(); i < n; ++i) {
            const char* driver = SDL_GetAudioDriver(i);
            // Drivers that play nowhere are for when someone asks for them.
            if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)
                continue;
            if (TryDriver(driver, mixer, why)) return true;
        }
        if (why->empty()) *why = "SDL offers no audio driver";
        return false;
    }

private:
    // Starts one driver (null: the one SDL_AUDIODRIVER names) and opens its
    // default device; on failure adds "driver: reason" to `why`.
    bool TryDriver(const char* driver, Mixer& mixer, std::string* why) {
        if (SDL_AudioInit(driver) != 0) {
            Note(driver, why);
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = mixer.OutputFrequency();
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Fill;
        want.userdata = &mixer;
        SDL_AudioSpec have{};
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_device == 0) {
            Note(driver, why);
            SDL_AudioQuit();
            return false;
        }
        m_driver = true;
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    static void Note(const char* driver, std::string* why) {
        if (!why->empty()) *why += "; ";
        *why += driver ? driver : "SDL_AUDIODRIVER";
        *why += ": ";
        const char* error = SDL_GetError();
        *why += error && *error ? error : "failed";
    }

    static void Fill(void* user, Uint8* stream, int bytes) {
        static_cast<Mixer*>(user)->Render(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(bytes) / (2 * sizeof(int16_t)));
    }

    SDL_AudioDeviceID m_device = 0;
    bool m_driver = false;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string* why) {
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->Open(mixer, why)) return nullptr;
    return device;
}

}  // namespace audio
