/*
 * Plays sound effects and streams through one audio library held in g_sound. LoadSoundModule has
 * to succeed first; until then loads, plays and stream frees return 0. Loading goes through Ready,
 * so no handles are made in no-sound mode, while playing and freeing need only the library.
 * Effects are offered to the library's sample loader first and decoded here if it refuses them.
 * Streams made from files leave their bytes in g_sound, where they must outlast the stream.
 */
#include "engine/sound/Sound.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/pack/FileData.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/modules/Modules.h"

namespace {

// Playbacks per effect; when all are busy the quietest is taken over.
constexpr int kPlaybacksPerEffect = 4;

struct FileBufferDeleter {
    void operator()(void* buffer) const { FreeFileBuffer(buffer); }
};
using FileBuffer = std::unique_ptr<void, FileBufferDeleter>;

struct KeptStream {
    uint32_t stream;
    FileBuffer bytes;  // read by the stream while it exists
};

struct SoundModule {
    std::unique_ptr<audio::AudioLibrary> library;
    bool noSound = false;
    std::list<KeptStream> keptStreams;
};

SoundModule g_sound;

// The audio layer stands behind whatever library name the module table
// resolves ("Sound.dll", "BASS.DLL").
std::unique_ptr<audio::AudioLibrary> OpenLibrary(const char* name) {
    platform::modules::LoadedModule* module = platform::modules::LoadModule(name);
    if (!module) return nullptr;
    // The module serves only to check that the name resolves, so it is released at once; the
    // AudioLibrary made next doesn't use it.
    platform::modules::FreeModule(module);
    return std::make_unique<audio::AudioLibrary>();
}

// A library is held in no-sound mode too, so the flag has to be tested as well.
bool Ready() {
    return g_sound.library && !g_sound.noSound;
}

// Reads a file whole; the loader logs its own failures.
FileBuffer ReadFile(const char* name, uint32_t* size) {
    size_t length = 0;
    FileBuffer file(LoadFileData(name, &length, false));
    *size = static_cast<uint32_t>(length);
    return file;
}

// Data the sample loader refuses is decoded and made into a stereo sample:
// mono frames are doubled into both sides, wider data keeps its first two.
// Each output frame is two 16-bit values, so the sample is exactly as long
// as the decoded sound.
uint32_t LoadDecodedEffect(const void* bytes, uint32_t size, const char* fileName) {
    std::unique_ptr<audio::SoundFile> decoder = audio::SoundFile::Open(bytes, size);
    if (!decoder) return 0;
    const int channels = decoder->Channels();
    std::vector<int16_t> decoded = decoder->ReadAll();
    // Values are interleaved, one per channel. With 6 channels, 12 values make 2 frames and 4
    // output values; frame 1 takes decoded[6] and decoded[7].
    const size_t frames = decoded.size() / channels;
    audio::Pcm stereo;
    stereo.channels = 2;
    stereo.frequency = decoder->Frequency();
    try {
        stereo.samples.resize(frames * 2);
    } catch (const std::bad_alloc&) {
        WriteLog(LOG_INFO, "Can't create sound effect: Not enough memory!");
        return 0;
    }
    for (size_t i = 0; i < frames; ++i) {
        stereo.samples[2 * i] = decoded[i * channels];
        stereo.samples[2 * i + 1] = decoded[i * channels + (channels > 1 ? 1 : 0)];
    }
    const uint32_t sample = g_sound.library->SampleCreate(std::move(stereo), kPlaybacksPerEffect);
    if (sample == 0) {
        if (fileName)
            WriteLog(LOG_INFO, "Can't load effect! filename = %s", fileName);
        else
            WriteLog(LOG_INFO, "Can't load effect! memory size = %d", static_cast<int>(size));
    }
    return sample;
}

}  // namespace

int LoadSoundModule(const char* library, int frequency) {
    if (g_sound.library) return 1;
    const char* name = library && *library ? library : "BASS.DLL";
    std::unique_ptr<audio::AudioLibrary> loaded = OpenLibrary(name);
    if (!loaded) {
        WriteLog(LOG_INFO, "Can't load sound module %s!", name);
        return 0;
    }
    // The upper 16 bits must be 0x0203 and the lower 16 are ignored, so 0x02030000 to 0x0203FFFF
    // pass.
    if ((loaded->GetVersion() >> 16) != 0x0203) {
        WriteLog(LOG_INFO, "Incorrect sound module %s version!", name);
        return 0;
    }
    g_sound.noSound = false;
    if (!loaded->Init(frequency)) {
        WriteLog(LOG_INFO, "Sound system init failed, using no sound!");
        WriteLog(LOG_INFO, "Audio drivers tried: %s", loaded->InitFailure().c_str());
        // The one line a player sees about it; the log has the drivers' reasons.
        std::fprintf(stderr, "no sound device: playing silently\n");
        loaded->InitNoSound(frequency);
        g_sound.noSound = true;
    }
    // Stored only after the checks, so a refused library leaves the module unloaded and a later
    // call can try again. A failed Init still gets here, which makes the load succeed without
    // sound.
    g_sound.library = std::move(loaded);
    return 1;
}

int UnloadSoundModule() {
    if (g_sound.library) {
        // The library goes before keptStreams is cleared, because its streams read those bytes
        // while they exist.
        g_sound.library->Free();
        g_sound.library.reset();
        g_sound.keptStreams.clear();
        g_sound.noSound = false;
    }
    return 1;
}

uint32_t LoadEffect(const void* source, uint32_t size) {
    if (!Ready() || !source) return 0;
    const char* fileName = nullptr;
    FileBuffer file;
    if (size == 0) {
        fileName = static_cast<const char*>(source);
        // ReadFile replaces the zero size with the file's length, so from here on a file is
        // handled like bytes in memory. The buffer lives to the end of the function, long enough
        // for both loading attempts.
        file = ReadFile(fileName, &size);
        if (!file) return 0;
        source = file.get();
    }
    const uint32_t sample = g_sound.library->SampleLoad(source, size, kPlaybacksPerEffect);
    if (sample) return sample;
    return LoadDecodedEffect(source, size, fileName);
}

void FreeEffect(uint32_t sample) {
    if (g_sound.library) g_sound.library->SampleFree(sample);
}

uint32_t PlayEffect(uint32_t sample) {
    if (!g_sound.library) return 0;
    const uint32_t channel = g_sound.library->SampleGetChannel(sample);
    if (channel) g_sound.library->ChannelPlay(channel);
    return channel;
}

uint32_t PlayEffectEx(uint32_t sample, int volume, int pan, float factor, int loop) {
    if (!g_sound.library) return 0;
    audio::AudioLibrary& library = *g_sound.library;
    const uint32_t channel = library.SampleGetChannel(sample);
    if (!channel) return 0;
    // Truncated, as the product of a float; kept inside int before the cast.
    const float product = static_cast<float>(library.SampleGetFrequency(sample)) * factor;
    // A sample at 22050 with factor 1.5 gives 33075. Zero, negative and NaN products fail the
    // comparison and give 0; the cap of 1e9 fits an int.
    const int frequency = product > 0 ? static_cast<int>(std::min(product, 1e9f)) : 0;
    // Attributes and looping are set before playback starts, so the first sound heard already has
    // them.
    library.ChannelSetAttributes(channel, frequency, volume, pan);
    library.ChannelSetLoop(channel, loop != 0);
    library.ChannelPlay(channel);
    return channel;
}

uint32_t LoadStream(const void* source, uint32_t size) {
    if (!Ready() || !source) return 0;
    if (size != 0) {
        const uint32_t stream = g_sound.library->StreamCreate(source, size);
        if (!stream)
            WriteLog(LOG_INFO, "Can't load stream! memory size = %d", static_cast<int>(size));
        // Nothing is added to keptStreams here, since these bytes stay the caller's.
        return stream;
    }
    const char* fileName = static_cast<const char*>(source);
    FileBuffer file = ReadFile(fileName, &size);
    if (!file) return 0;
    const uint32_t stream = g_sound.library->StreamCreate(file.get(), size);
    if (!stream) {
        WriteLog(LOG_INFO, "Can't load stream! filename = %s", fileName);
        return 0;
    }
    // Moving the FileBuffer hands over ownership without moving the bytes, so the pointer given to
    // StreamCreate stays valid. On the failure return above, the buffer frees itself.
    g_sound.keptStreams.push_front(KeptStream{stream, std::move(file)});
    return stream;
}

int FreeStream(uint32_t stream) {
    if (!g_sound.library) return 0;
    const int result = g_sound.library->StreamFree(stream) ? 1 : 0;
    // Runs after StreamFree, so the bytes outlast their reader. A stream made from memory matches
    // no entry, and nothing is removed.
    g_sound.keptStreams.remove_if([&](const KeptStream& kept) { return kept.stream == stream; });
    return result;
}
