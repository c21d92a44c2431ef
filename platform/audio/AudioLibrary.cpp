/*
 * Passes sample and channel calls on to a mixer that exists from a successful start until Free;
 * without it they return 0 or false. Streams stay here instead, as opened files under handles
 * counted separately. Both ways of starting free the previous run first, so its handles must not
 * be reused.
 */
#include "platform/audio/AudioLibrary.h"

namespace audio {

AudioLibrary::~AudioLibrary() {
    Free();
}

bool AudioLibrary::Init(int frequency) {
    Free();
    m_mixer = std::make_unique<Mixer>(frequency);
    m_initFailure.clear();
    m_device = OpenAudioDevice(*m_mixer, &m_initFailure);
    // Dropping the mixer makes later calls fail until InitNoSound or another Init succeeds.
    if (!m_device) m_mixer.reset();
    return m_device != nullptr;
}

// Leaves m_initFailure alone, so the reason a preceding Init failed stays readable.
void AudioLibrary::InitNoSound(int frequency) {
    Free();
    m_mixer = std::make_unique<Mixer>(frequency);
}

void AudioLibrary::Free() {
    // The device goes first, since its thread renders from the mixer.
    m_device.reset();
    m_streams.clear();
    m_mixer.reset();
}

Handle AudioLibrary::SampleLoad(const void* bytes, size_t size, int maxPlaybacks) {
    if (!m_mixer) return 0;
    std::unique_ptr<SoundFile> file = SoundFile::Open(bytes, size);
    // Compressed data is refused here, though StreamCreate has no such check.
    if (!file || !file->IsPlainPcm() || file->Channels() > 2) return 0;
    Pcm pcm{file->ReadAll(), file->Channels(), file->Frequency()};
    return m_mixer->AddSample(std::move(pcm), maxPlaybacks);
}

Handle AudioLibrary::SampleCreate(Pcm pcm, int maxPlaybacks) {
    return m_mixer ? m_mixer->AddSample(std::move(pcm), maxPlaybacks) : 0;
}

bool AudioLibrary::SampleFree(Handle sample) {
    return m_mixer && m_mixer->FreeSample(sample);
}

int AudioLibrary::SampleGetFrequency(Handle sample) const {
    return m_mixer ? m_mixer->GetSampleFrequency(sample) : 0;
}

Handle AudioLibrary::SampleGetChannel(Handle sample) {
    return m_mixer ? m_mixer->GetChannel(sample) : 0;
}

bool AudioLibrary::ChannelSetAttributes(Handle channel, int frequency, int volume, int pan) {
    return m_mixer && m_mixer->SetAttributes(channel, frequency, volume, pan);
}

bool AudioLibrary::ChannelSetLoop(Handle channel, bool loop) {
    return m_mixer && m_mixer->SetLoop(channel, loop);
}

bool AudioLibrary::ChannelPlay(Handle channel) {
    if (!m_mixer || !m_mixer->Play(channel)) return false;
    Playback playback;
    // The device hears only of playbacks that started; a failed lookup skips the notice, not the
    // success.
    if (m_device && m_mixer->GetPlayback(channel, &playback)) m_device->OnPlay(playback);
    return true;
}

Handle AudioLibrary::StreamCreate(const void* bytes, size_t size) {
    if (!m_mixer) return 0;
    std::unique_ptr<SoundFile> file = SoundFile::Open(bytes, size);
    if (!file) return 0;
    const Handle handle = m_nextStream++;
    // 0 means failure to callers, so a wrapped counter restarts at 1.
    if (m_nextStream == 0) m_nextStream = 1;
    m_streams[handle] = std::move(file);
    return handle;
}

bool AudioLibrary::StreamFree(Handle stream) {
    return m_streams.erase(stream) != 0;
}

}  // namespace audio
