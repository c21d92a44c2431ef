#pragma once
// The test output: nothing is played, every playback started is recorded in
// one process-wide list that tests read and clear.
#include <vector>

#include "platform/audio/Mixer.h"

namespace audio {

// The playbacks started since the last call, oldest first; the list is cleared.
std::vector<Playback> TakeRecordedPlaybacks();

}  // namespace audio
