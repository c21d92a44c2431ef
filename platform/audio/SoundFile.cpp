/*
 * Decodes a sound held in memory by giving libsndfile callbacks that act as a file over the byte
 * range. Open builds the object and passes it as the callbacks' user pointer; libsndfile then
 * calls Seek, ReadBytes and Tell, which share m_position. That position counts encoded bytes and
 * is separate from the frame position that Read advances.
 */
#include "platform/audio/SoundFile.h"

#include <algorithm>

namespace audio {

SoundFile::SoundFile(const void* bytes, size_t size)
    : m_bytes(static_cast<const uint8_t*>(bytes)), m_size(static_cast<sf_count_t>(size)) {}

SoundFile::~SoundFile() {
    if (m_file) sf_close(m_file);
}

std::unique_ptr<SoundFile> SoundFile::Open(const void* bytes, size_t size) {
    if (!bytes || size == 0) return nullptr;
    std::unique_ptr<SoundFile> file(new SoundFile(bytes, size));
    SF_VIRTUAL_IO io{&GetLength, &Seek, &ReadBytes, nullptr, &Tell};
    // The user pointer is the heap object itself, so it stays right when the unique_ptr is moved
    // to the caller.
    file->m_file = sf_open_virtual(&io, SFM_READ, &file->m_info, file.get());
    // On failure the unique_ptr destroys the object, and its destructor closes the file if it was
    // opened.
    if (!file->m_file || file->m_info.channels < 1 || file->m_info.samplerate <= 0) return nullptr;
    return file;
}

// Only 8-bit and 16-bit samples count; a 24-bit or float WAV gives false.
bool SoundFile::IsPlainPcm() const {
    const int major = m_info.format & SF_FORMAT_TYPEMASK;
    const int sub = m_info.format & SF_FORMAT_SUBMASK;
    const bool container = major == SF_FORMAT_WAV || major == SF_FORMAT_AIFF;
    const bool pcm = sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_16;
    return container && pcm;
}

int64_t SoundFile::Read(int16_t* out, int64_t frames) {
    return sf_readf_short(m_file, out, frames);
}

// Rewinds first and leaves the reader at the end, so a later Read gets nothing more. 5000 stereo
// frames arrive as 4096 and then 904, the second adding 1808 values.
std::vector<int16_t> SoundFile::ReadAll() {
    sf_seek(m_file, 0, SEEK_SET);
    std::vector<int16_t> data;
    const int channels = m_info.channels;
    // The frame count is a hint only (some decoders do not know it up front).
    std::vector<int16_t> block(4096 * channels);
    for (;;) {
        const int64_t got = Read(block.data(), 4096);
        if (got <= 0) break;
        data.insert(data.end(), block.begin(), block.begin() + got * channels);
    }
    return data;
}

sf_count_t SoundFile::GetLength(void* user) {
    return static_cast<SoundFile*>(user)->m_size;
}

sf_count_t SoundFile::Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<SoundFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->m_position : whence == SEEK_END ? f->m_size : 0;
    // Keeps the position within 0 to m_size, which ReadBytes relies on for a remainder that is not
    // negative.
    f->m_position = std::clamp<sf_count_t>(base + offset, 0, f->m_size);
    return f->m_position;
}

sf_count_t SoundFile::ReadBytes(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<SoundFile*>(user);
    // With 100 bytes, position 90 and a request for 20, 10 are copied; at the end the result is 0.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, f->m_size - f->m_position);
    std::copy_n(f->m_bytes + f->m_position, n, static_cast<uint8_t*>(out));
    f->m_position += n;
    return n;
}

sf_count_t SoundFile::Tell(void* user) {
    return static_cast<SoundFile*>(user)->m_position;
}

}  // namespace audio
