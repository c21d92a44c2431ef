#pragma once
// The test output: nothing reaches a speaker. Every playback started is
// recorded in one process-wide list, and the mix of the open null device can
// be rendered on demand, so tests see both what was asked and what it sounds
// like.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/Mixer.h"

namespace audio {

// The playbacks started since the last call, oldest first; the list is cleared.
std::vector<Playback> TakeRecordedPlaybacks();

// Renders `frames` stereo frames of the open null device's mixer into `out`;
// false when no null device is open.
bool RenderNullDevice(int16_t* out, size_t frames);

}  // namespace audio
