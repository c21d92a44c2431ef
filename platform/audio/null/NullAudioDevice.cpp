/*
 * Stands in for a sound card by noting playbacks and rendering when asked. OnPlay appends to
 * g_recorded, TakeRecordedPlaybacks empties it, and RenderNullDevice reaches the mixer through
 * g_open, the device built last. g_lock guards both globals.
 */
#include "platform/audio/null/NullAudioDevice.h"

#include <mutex>
#include <utility>

#include "platform/audio/AudioDevice.h"

namespace audio {

namespace {

class NullAudioDevice;

std::mutex g_lock;
std::vector<Playback> g_recorded;
NullAudioDevice* g_open = nullptr;

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(Mixer& mixer) : m_mixer(mixer) {
        std::lock_guard lock(g_lock);
        g_open = this;
    }
    ~NullAudioDevice() override {
        std::lock_guard lock(g_lock);
        // A newer device may have registered itself before this one is destroyed; its registration
        // must stay.
        if (g_open == this) g_open = nullptr;
    }
    void OnPlay(const Playback& playback) override {
        std::lock_guard lock(g_lock);
        g_recorded.push_back(playback);
    }
    Mixer& GetMixer() { return m_mixer; }

private:
    Mixer& m_mixer;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenNullAudioDevice(Mixer& mixer, std::string* /*why*/) {
    return std::make_unique<NullAudioDevice>(mixer);
}

std::vector<Playback> TakeRecordedPlaybacks() {
    std::lock_guard lock(g_lock);
    return std::exchange(g_recorded, {});
}

bool RenderNullDevice(int16_t* out, size_t frames) {
    // Held through Render so the device cannot unregister midway. The mixer's own lock is taken
    // inside this one, so code holding the mixer's lock must not wait for g_lock.
    std::lock_guard lock(g_lock);
    if (!g_open) return false;
    g_open->GetMixer().Render(out, frames);
    return true;
}

}  // namespace audio
