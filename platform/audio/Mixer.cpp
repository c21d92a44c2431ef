/*
 * Turns decoded sounds into one stereo stream. AddSample stores PCM with a fixed set of slots,
 * GetChannel claims a slot and returns its channel handle, and the setters and Play act on that
 * handle until the slot is claimed again or the sample is freed. Render then sums the playing
 * slots through MixSlot. The public methods here hold m_lock, which is not recursive, so they must
 * not call one another; the Find helpers and MixSlot expect it to be held already.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <limits>

namespace audio {

namespace {

// Skips 0 when the counter wraps, since 0 means no handle: after 4294967295 is given out the next
// one is 1.
Handle NextHandle(Handle& counter) {
    Handle h = counter++;
    if (counter == 0) counter = 1;
    return h;
}

}  // namespace

// The fallback also keeps the divisor in MixSlot above zero.
Mixer::Mixer(int outputFrequency)
    : m_outputFrequency(outputFrequency > 0 ? outputFrequency : 44100) {}

Handle Mixer::AddSample(Pcm pcm, int maxPlaybacks) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.frequency <= 0 || pcm.FrameCount() == 0 ||
        maxPlaybacks < 1)
        return 0;
    // Drops a trailing partial frame, so MixSlot can index whole frames: 5 stereo values make 2
    // frames and 4 are kept.
    pcm.samples.resize(pcm.FrameCount() * pcm.channels);
    std::lock_guard lock(m_lock);
    Sample sample;
    sample.handle = NextHandle(m_nextSample);
    sample.pcm = std::move(pcm);
    sample.slots.resize(maxPlaybacks);
    m_samples.push_back(std::move(sample));
    return m_samples.back().handle;
}

bool Mixer::FreeSample(Handle sample) {
    std::lock_guard lock(m_lock);
    auto it = std::find_if(m_samples.begin(), m_samples.end(),
                           [&](const Sample& s) { return s.handle == sample; });
    if (sample == 0 || it == m_samples.end()) return false;
    m_samples.erase(it);
    return true;
}

int Mixer::GetSampleFrequency(Handle sample) const {
    std::lock_guard lock(m_lock);
    const Sample* s = FindSample(sample);
    return s ? s->pcm.frequency : 0;
}

Handle Mixer::GetChannel(Handle sample) {
    std::lock_guard lock(m_lock);
    Sample* s = FindSample(sample);
    if (!s) return 0;
    // Orders slots by how readily they may be taken: free before busy, then lower volume, then
    // older start. With busy slots at volumes 80, 30 and 30, the older of the two at 30 is chosen.
    auto quieter = [](const Slot& a, const Slot& b) {
        if (!a.busy || !b.busy) return !a.busy && b.busy;
        if (a.volume != b.volume) return a.volume < b.volume;
        return a.started < b.started;
    };
    Slot& slot = *std::min_element(s->slots.begin(), s->slots.end(), quieter);
    // Resetting the slot also drops its old channel handle, so a caller still holding that handle
    // gets false from then on instead of changing the new playback.
    slot = Slot{};
    slot.channel = NextHandle(m_nextChannel);
    // Claimed before Play is called, so a second GetChannel prefers another free slot to this one.
    slot.busy = true;
    slot.frequency = s->pcm.frequency;
    slot.started = ++m_clock;
    return slot.channel;
}

bool Mixer::SetAttributes(Handle channel, int frequency, int volume, int pan) {
    std::lock_guard lock(m_lock);
    Sample* owner = nullptr;
    Slot* slot = FindChannel(channel, &owner);
    if (!slot) return false;
    slot->frequency = frequency > 0 ? std::min(frequency, kMaxFrequency) : owner->pcm.frequency;
    slot->volume = std::clamp(volume, 0, kFullVolume);
    slot->pan = std::clamp(pan, -kPanRange, kPanRange);
    return true;
}

bool Mixer::SetLoop(Handle channel, bool loop) {
    std::lock_guard lock(m_lock);
    Slot* slot = FindChannel(channel);
    if (!slot) return false;
    slot->loop = loop;
    return true;
}

bool Mixer::Play(Handle channel) {
    std::lock_guard lock(m_lock);
    Slot* slot = FindChannel(channel);
    if (!slot) return false;
    slot->position = 0;
    slot->playing = true;
    // MixSlot clears busy when a playback ends, yet the handle stays valid until the slot is
    // claimed again. A replay therefore has to claim the slot anew.
    slot->busy = true;
    slot->started = ++m_clock;
    return true;
}

bool Mixer::IsPlaying(Handle channel) const {
    std::lock_guard lock(m_lock);
    const Slot* slot = FindChannel(channel);
    return slot && slot->playing;
}

bool Mixer::GetPlayback(Handle channel, Playback* out) const {
    std::lock_guard lock(m_lock);
    const Sample* owner = nullptr;
    const Slot* slot = FindChannel(channel, &owner);
    if (!slot) return false;
    *out = {owner->handle, slot->channel, slot->frequency, slot->volume, slot->pan, slot->loop};
    return true;
}

void Mixer::Render(int16_t* out, size_t frames) {
    std::lock_guard lock(m_lock);
    // Sums are kept in 32 bits and clamped once at the end: 30000 + 10000 gives 32767 in the
    // output rather than wrapping round.
    m_accumulator.assign(frames * 2, 0);
    for (Sample& sample : m_samples)
        for (Slot& slot : sample.slots)
            if (slot.playing) MixSlot(sample, slot, m_accumulator.data(), frames);
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(m_accumulator[i], INT16_MIN, INT16_MAX));
}

// Nearest-lower resampling: the source frame under the playback position is
// taken as it is. Cheap and exact to test; the effects are short clicks and
// voices, where interpolation would not be heard.
void Mixer::MixSlot(const Sample& sample, Slot& slot, int32_t* acc, size_t frames) const {
    const Pcm& pcm = sample.pcm;
    const uint64_t length = static_cast<uint64_t>(pcm.FrameCount()) << 32;
    // Source frames per output frame in 32.32 fixed point. A 22050 Hz playback into 44100 Hz steps
    // by 0.5, so each source frame is used twice.
    const uint64_t step = (static_cast<uint64_t>(slot.frequency) << 32) / m_outputFrequency;
    // Balance pan: the far side is attenuated, the near side stays whole.
    const int32_t left = slot.volume * (kPanRange - std::max(slot.pan, 0));
    // Pan -100 at volume 100 gives left 10000 and right 0; centre pan gives 10000 for both, which
    // kScale divides back to the unchanged sample.
    const int32_t right = slot.volume * (kPanRange + std::min(slot.pan, 0));
    constexpr int32_t kScale = kFullVolume * kPanRange;
    for (size_t i = 0; i < frames; ++i) {
        // Tested before the read, so the frame index stays inside the sample. A playback that ends
        // exactly with the buffer is marked finished by the next Render.
        if (slot.position >= length) {
            if (!slot.loop) {
                slot.playing = false;
                slot.busy = false;
                return;
            }
            // The remainder keeps the fraction past the end, so a loop does not drift in pitch at
            // the seam.
            slot.position %= length;
        }
        const size_t frame = static_cast<size_t>(slot.position >> 32) * pcm.channels;
        const int32_t l = pcm.samples[frame];
        // For mono the offset is 0 and both sides read the same value; for stereo it is 1.
        const int32_t r = pcm.samples[frame + pcm.channels - 1];
        acc[2 * i] += l * left / kScale;
        acc[2 * i + 1] += r * right / kScale;
        slot.position += step;
    }
}

Mixer::Sample* Mixer::FindSample(Handle sample) {
    for (Sample& s : m_samples)
        if (s.handle == sample) return &s;
    return nullptr;
}

const Mixer::Sample* Mixer::FindSample(Handle sample) const {
    return const_cast<Mixer*>(this)->FindSample(sample);
}

// Unclaimed slots carry channel 0, so 0 must be refused before the search or it would match one of
// them. The pointers returned hold only while the lock is held, as adding or freeing a sample can
// move the slots' owners.
Mixer::Slot* Mixer::FindChannel(Handle channel, Sample** owner) {
    if (channel == 0) return nullptr;
    for (Sample& s : m_samples)
        for (Slot& slot : s.slots)
            if (slot.channel == channel) {
                if (owner) *owner = &s;
                return &slot;
            }
    return nullptr;
}

const Mixer::Slot* Mixer::FindChannel(Handle channel, const Sample** owner) const {
    Sample* found = nullptr;
    const Slot* slot = const_cast<Mixer*>(this)->FindChannel(channel, &found);
    if (owner) *owner = found;
    return slot;
}

}  // namespace audio
