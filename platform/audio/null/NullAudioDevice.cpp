#include "platform/audio/null/NullAudioDevice.h"

#include <mutex>
#include <utility>

#include "platform/audio/AudioDevice.h"

namespace audio {

namespace {

std::mutex g_recordLock;
std::vector<Playback> g_recorded;

class NullAudioDevice final : public AudioDevice {
public:
    void OnPlay(const Playback& playback) override {
        std::lock_guard lock(g_recordLock);
        g_recorded.push_back(playback);
    }
};

}  // namespace

std::unique_ptr<AudioDevice> OpenNullAudioDevice(Mixer&) {
    return std::make_unique<NullAudioDevice>();
}

std::vector<Playback> TakeRecordedPlaybacks() {
    std::lock_guard lock(g_recordLock);
    return std::exchange(g_recorded, {});
}

}  // namespace audio
