// The name space "sound": effects as short synthesised tones, and the
// spoken play names and quick-talk phrases in a female and a male voice,
// spoken by espeak-ng when it is installed and played as tones otherwise.
#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/GbkText.h"
#include "tools/assetgen/Generators.h"

// Builds sounds as sample buffers, encodes them to WAV in memory through libsndfile and adds them
// to the caller's ResourceSet. Effects are mixed directly from tones and noise. Spoken names are
// first collected in one list, then rendered by an external program, one process per entry, with
// results matched to entries by index. Each result is decoded and encoded again; an empty string
// at any stage means "no speech", and that entry gets a tone instead. The callbacks near the top
// share one MemoryFile, whose position and bytes stand in for a real file.
extern char** environ;

namespace assetgen {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;

using Samples = std::vector<double>;  // -1 .. 1

// libsndfile writing into memory.
struct MemoryFile {
    std::string bytes;
    // Shared by reads, writes and seeks, as in an ordinary file.
    sf_count_t at = 0;
};
sf_count_t MemLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? f->at
                                                 : static_cast<sf_count_t>(f->bytes.size());
    // libsndfile seeks back to the WAV header once the data size is known, so writes do not always
    // append.
    f->at = base + offset;
    return f->at;
}
sf_count_t MemRead(void* data, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t left = static_cast<sf_count_t>(f->bytes.size()) - f->at;
    // A read at the end gives 0, which libsndfile takes as end of file; a read across it is cut to
    // the bytes left.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, left));
    std::memcpy(data, f->bytes.data() + f->at, static_cast<size_t>(n));
    f->at += n;
    return n;
}
sf_count_t MemWrite(const void* data, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const size_t end = static_cast<size_t>(f->at + count);
    // Grows only when the write passes the end. Rewriting 4 bytes at offset 40 of a 1000-byte file
    // leaves its size at 1000.
    if (f->bytes.size() < end) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->at, data, static_cast<size_t>(count));
    f->at += count;
    return count;
}
sf_count_t MemTell(void* user) {
    return static_cast<MemoryFile*>(user)->at;
}

// 16-bit mono PCM WAV at 22 050 Hz.
std::string Wav(const Samples& samples) {
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // The handle keeps a pointer to file, which must stay alive and in place until sf_close.
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound) return {};
    std::vector<short> pcm(samples.size());
    // Overlapping notes can add up beyond 1, and the clamp keeps them from wrapping round in a
    // short: a sum of 1.3 is stored as 32000, the same as 1.0.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0, 1.0) * 32000));
    sf_write_short(sound, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closing completes the header, so the bytes may be taken only after this.
    sf_close(sound);
    return file.bytes;
}

// A note with a quick attack and an exponential decay.
void Note(Samples& out, double start, double length, double frequency, double volume,
          double decay = 6) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    // Grows but never shrinks the buffer, so sounds can be laid over one another in any order.
    if (out.size() < first + count) out.resize(first + count);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // The attack reaches full level after 5 ms, which avoids a click at the start. The decay
        // is relative to the length, so with decay 6 a note of any length ends near exp(-6), about
        // 0.0025 of its volume.
        const double envelope = std::min(1.0, t * 200) * std::exp(-decay * t / length);
        // Adds to what is there; the second sine, an octave up at 0.3, gives the tone some colour.
        out[first + i] +=
            volume * envelope *
            (std::sin(2 * kPi * frequency * t) + 0.3 * std::sin(4 * kPi * frequency * t));
    }
}

// Filtered noise with a decay: shuffles, thumps and blasts.
void Noise(Samples& out, double start, double length, double volume, double smooth, unsigned seed) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    if (out.size() < first + count) out.resize(first + count);
    double low = 0;
    for (size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps by definition, so the same seed gives the same noise on every
        // run.
        seed = seed * 1103515245u + 12345u;
        // Sixteen bits from the middle of the state, scaled from 0..65535 to -1 up to just under
        // 1.
        const double white = ((seed >> 8) & 0xFFFF) / 32768.0 - 1;
        // A one-pole low-pass: a small smooth follows the noise slowly and leaves a dull rumble, a
        // value near 1 leaves it bright. Smoothing also lowers the level.
        low += (white - low) * smooth;
        const double t = double(i) / kRate;
        out[first + i] += volume * low * std::min(1.0, t * 300) * std::exp(-5 * t / length);
    }
}

Samples Arpeggio(std::initializer_list<double> notes, double step, double volume) {
    Samples s;
    double at = 0;
    for (double f : notes) {
        // Each note rings for 2.5 steps and so overlaps the next ones. Four notes at a step of
        // 0.09 start at 0, 0.09, 0.18 and 0.27 s and end at 0.495 s.
        Note(s, at, step * 2.5, f, volume);
        at += step;
    }
    return s;
}

// Size runs from 1 to 5 here. Size 3 gives 0.95 s of rumble over a 46 Hz tone, with extra bursts
// at 0.12 and 0.24 s; each burst has its own seed so that they do not repeat.
Samples Bomb(int size) {
    Samples s;
    const double length = 0.5 + 0.15 * size;
    Noise(s, 0, length, 0.9, 0.08, 7u + size);
    Note(s, 0, length, 55 - size * 3, 0.6, 4);
    for (int k = 1; k < size; ++k) Noise(s, 0.12 * k, 0.25, 0.4, 0.3, 31u * k);
    return s;
}

// The tone that stands in for a spoken name: a short phrase of notes whose
// pitches follow the text, so different names sound different.
Samples SpeechTone(const std::string& text, bool female) {
    Samples s;
    unsigned h = 2166136261u;
    // The cast matters: GBK bytes above 0x7F would be sign-extended where char is signed, and the
    // notes would differ between platforms.
    for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    const double base = female ? 520 : 300;
    for (int k = 0; k < 3; ++k) {
        // Four further bits are shifted away per note, and the remainder picks 0 to 11 semitones
        // above the base: 7 on the female base gives 520 * 2^(7/12), about 779 Hz.
        const double f = base * std::pow(2.0, ((h >> (k * 4)) % 12) / 12.0);
        Note(s, k * 0.09, 0.16, f, 0.45);
    }
    return s;
}

struct Spoken {
    std::string name;  // resource name
    std::string text;  // GBK
    bool female;
};

// Runs espeak-ng for every text at once (a few processes at a time) into
// files of the temporary folder; the bytes of each WAV, or empty for a
// text it could not speak.
std::vector<std::string> Speak(const std::string& program, const std::vector<Spoken>& texts) {
    // One slot per text, in the same order. The early returns keep the full size too, so the
    // caller can index it without checking.
    std::vector<std::string> out(texts.size());
    if (program.empty()) return out;
    // mkdtemp replaces the X's in place, so this must be a writable array, not a pointer to a
    // literal.
    char folder[] = "/tmp/assetgen-speechXXXXXX";
    if (!mkdtemp(folder)) return out;
    constexpr size_t kParallel = 8;
    std::vector<std::pair<pid_t, size_t>> running;
    // Waits for one process and takes its file only after a normal exit with status 0. The file is
    // removed in either case, since rmdir needs an empty folder.
    auto reap = [&](std::pair<pid_t, size_t> job) {
        int status = 0;
        waitpid(job.first, &status, 0);
        const std::string path = std::string(folder) + "/" + std::to_string(job.second) + ".wav";
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::ifstream in(path, std::ios::binary);
            out[job.second].assign(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
        }
        std::remove(path.c_str());
    };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These redirections apply in the child only; the tool's own output stays as it is.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (size_t i = 0; i < texts.size(); ++i) {
        // With eight running, the oldest is waited for, even if a later one has finished already.
        if (running.size() == kParallel) {
            reap(running.front());
            running.erase(running.begin());
        }
        std::string path = std::string(folder) + "/" + std::to_string(i) + ".wav";
        std::string voice = texts[i].female ? "cmn+f3" : "cmn+m3";
        std::string utf8 = text::GbkToUtf8(texts[i].text);
        std::string speed = "160";
        // The pointers refer to this iteration's strings, which need to last only until
        // posix_spawnp returns. The closing nullptr ends the list.
        std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                                   const_cast<char*>("-v"),
                                   voice.data(),
                                   const_cast<char*>("-s"),
                                   speed.data(),
                                   const_cast<char*>("-w"),
                                   path.data(),
                                   utf8.data(),
                                   nullptr};
        pid_t pid = 0;
        // The program is looked up in PATH. A failed start records no job and leaves the slot
        // empty.
        if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
            running.push_back({pid, i});
    }
    for (const auto& job : running) reap(job);
    posix_spawn_file_actions_destroy(&actions);
    rmdir(folder);
    return out;
}

// espeak-ng writes 22 050 Hz mono WAV already; reading and writing it again
// through libsndfile keeps every sound in the one format and drops anything
// it can't read.
std::string Resampled(const std::string& wav) {
    if (wav.empty()) return {};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    MemoryFile file{wav, 0};
    // libsndfile expects a zeroed format when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sound) return {};
    Samples samples;
    // The rate is checked, not converted: a stereo or 44100 Hz file leaves samples empty, and the
    // caller falls back on a tone.
    if (info.channels == 1 && info.samplerate == kRate && info.frames > 0) {
        std::vector<double> all(static_cast<size_t>(info.frames));
        // Sized by the frames actually read, which may be fewer than the header promises.
        samples.resize(static_cast<size_t>(sf_read_double(sound, all.data(), info.frames)));
        std::copy(all.begin(), all.begin() + static_cast<long>(samples.size()), samples.begin());
    }
    sf_close(sound);
    return samples.empty() ? std::string() : Wav(samples);
}

// Resource name suffix and spoken word. The order matters: the loop below relies on the two jokers
// being the last entries, 13 and 14.
const char* const kRankWords[][2] = {
    {"2", "二"}, {"3", "三"}, {"4", "四"}, {"5", "五"},    {"6", "六"},
    {"7", "七"}, {"8", "八"}, {"9", "九"}, {"10", "十"},   {"J", "钩"},
    {"Q", "圈"}, {"K", "凯"}, {"A", "尖"}, {"SJ", "小王"}, {"BJ", "大王"},
};

}  // namespace

void MakeSoundResources(ResourceSet& sound, const std::string& speech) {
    auto effect = [&](const char* name, const Samples& samples) {
        sound.AddEffect(name, std::string(name) + ".wav", Wav(samples));
    };
    effect("snd_start", Arpeggio({523, 659, 784, 1047}, 0.09, 0.4));
    {
        Samples s;
        Noise(s, 0, 0.18, 0.6, 0.5, 3);
        effect("snd_cards", s);
    }
    effect("snd_pass", Arpeggio({392, 294}, 0.12, 0.4));
    effect("snd_over", Arpeggio({784, 659, 523, 392, 523}, 0.14, 0.4));
    {
        Samples s;
        Note(s, 0, 0.06, 1800, 0.5, 10);
        effect("snd_clock", s);
    }
    {
        Samples s;
        Note(s, 0, 0.05, 1200, 0.35, 12);
        effect("snd_selected", s);
    }
    {
        Samples s;
        Noise(s, 0, 0.12, 0.7, 0.2, 5);
        // Same start and length as the noise, so the two mix into a single thump.
        Note(s, 0, 0.12, 180, 0.4, 8);
        effect("snd_out", s);
    }
    const char* bombs[] = {"snd_bomb5", "snd_bomb", "snd_bomb6", "snd_bomb7", "snd_bomb8up"};
    // Bombs of 4, 5, 6, 7 and 8 or more cards: the bigger, the longer the blast.
    for (int i = 0; i < 5; ++i) effect(bombs[i], Bomb(i + 1));

    // The spoken names, both voices.
    std::vector<Spoken> spoken;
    // Each voice gets 61 fixed names plus one per phrase; W marks the female voice, M the male.
    for (int female = 1; female >= 0; --female) {
        const std::string v = female ? "W" : "M";
        for (int r = 0; r < 15; ++r) {
            const std::string rank = kRankWords[r][0], word = kRankWords[r][1];
            spoken.push_back({"snd_" + v + "Single" + rank, word, female != 0});
            spoken.push_back({"snd_" + v + "Double" + rank, "对" + word, female != 0});
            // Indices 13 and 14 are the jokers, which get no "Three" name.
            if (r < 13) spoken.push_back({"snd_" + v + "Three" + rank, "三个" + word, female != 0});
            spoken.push_back({"snd_" + v + "Dravik" + rank, "马洛维" + word, female != 0});
        }
        spoken.push_back({"snd_" + v + "ThreeAndTwo", "三带二", female != 0});
        spoken.push_back({"snd_" + v + "SquenceTwo", "连对", female != 0});
        spoken.push_back({"snd_" + v + "Plane", "飞机", female != 0});
        // The wording may differ between the voices, while the cmdid in the name is the same for
        // both.
        for (const Phrase& p : Phrases())
            spoken.push_back({"snd_" + v + "_Speak" + std::to_string(p.cmdid),
                              female ? p.female : p.male, female != 0});
    }
    const std::vector<std::string> voices = Speak(speech, spoken);
    int toned = 0;
    for (size_t i = 0; i < spoken.size(); ++i) {
        std::string wav = Resampled(voices[i]);
        // Decided entry by entry, so one failed text does not cost the others their speech.
        if (wav.empty()) {
            wav = Wav(SpeechTone(spoken[i].text, spoken[i].female));
            ++toned;
        }
        sound.AddEffect(spoken[i].name, spoken[i].name + ".wav", wav);
    }
    // Counts every entry without usable speech, whatever the cause; the resources are complete all
    // the same.
    if (toned)
        std::fprintf(stderr, "assetgen: %d of %zu spoken names are tones (no espeak-ng)\n", toned,
                     spoken.size());
}

}  // namespace assetgen
