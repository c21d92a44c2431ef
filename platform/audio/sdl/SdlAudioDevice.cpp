// The real output: an SDL2 audio device in 16-bit stereo at the mixer's
// frequency. SDL calls the mixer from its own audio thread; the mixer locks.
#include <SDL.h>

#include "platform/audio/AudioDevice.h"

namespace audio {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override {
        if (m_device) SDL_CloseAudioDevice(m_device);  // waits for a running callback
        if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(Mixer& mixer) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        m_subsystem = true;
        SDL_AudioSpec want{};
        want.freq = mixer.OutputFrequency();
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Fill;
        want.userdata = &mixer;
        SDL_AudioSpec have{};
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_device == 0) return false;
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

private:
    static void Fill(void* user, Uint8* stream, int bytes) {
        static_cast<Mixer*>(user)->Render(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(bytes) / (2 * sizeof(int16_t)));
    }

    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer) {
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->Open(mixer)) return nullptr;
    return device;
}

}  // namespace audio
