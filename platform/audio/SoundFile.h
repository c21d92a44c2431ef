#pragma once
// libsndfile reading sound data that is already in memory (files come whole
// from the packs). The bytes are not copied: they must outlive the reader.
#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"

namespace audio {

class SoundFile {
public:
    // Null when libsndfile does not recognise the data.
    static std::unique_ptr<SoundFile> Open(const void* bytes, size_t size);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    int Channels() const { return m_info.channels; }
    int Frequency() const { return m_info.samplerate; }
    int64_t Frames() const { return m_info.frames; }
    // Uncompressed PCM in a WAV or AIFF container: what loads straight as a
    // sample. Everything else is decoded through a stream first.
    bool IsPlainPcm() const;

    // Reads up to `frames` frames of 16-bit interleaved data from the current
    // position; returns the frames read.
    int64_t Read(int16_t* out, int64_t frames);
    // The whole data from the start, every channel kept.
    std::vector<int16_t> ReadAll();

private:
    SoundFile(const void* bytes, size_t size);
    static sf_count_t GetLength(void* user);
    static sf_count_t Seek(sf_count_t offset, int whence, void* user);
    static sf_count_t ReadBytes(void* out, sf_count_t count, void* user);
    static sf_count_t Tell(void* user);

    const uint8_t* m_bytes;
    sf_count_t m_size;
    sf_count_t m_position = 0;
    SF_INFO m_info{};
    SNDFILE* m_file = nullptr;
};

}  // namespace audio
