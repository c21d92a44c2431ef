#pragma once
// Sound files made on the spot for tests: libsndfile writes them into a
// temporary file, whose bytes are returned. Nothing binary is kept in the tree.
#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

// SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS, ...
inline std::vector<uint8_t> MakeSoundFile(int format, int channels, int frequency,
                                          const std::vector<int16_t>& samples) {
    char path[] = "/tmp/soundfileXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = format;
    if (SNDFILE* file = sf_open(path, SFM_WRITE, &info)) {
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
        sf_close(file);
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::remove(path);
    return bytes;
}

inline std::vector<uint8_t> MakeWav(int channels, int frequency,
                                    const std::vector<int16_t>& samples) {
    return MakeSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, frequency, samples);
}

// A sine-free test tone: a ramp is enough to tell frames apart.
inline std::vector<int16_t> Ramp(size_t count, int16_t start = 100, int16_t step = 100) {
    std::vector<int16_t> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = static_cast<int16_t>(start + step * static_cast<int>(i));
    return v;
}

}  // namespace testsupport
