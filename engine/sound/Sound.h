// Sound module: short effects (samples played through up to four playbacks
// each) and streams, over the built-in audio library of platform/audio.
//
// The library is "loaded" by name: "Sound.dll" (what the game names) and
// "BASS.DLL" (the default) resolve to the built-in layer. When no output
// device opens the module runs without sound: loads give 0, plays do nothing,
// and no caller fails because of it.
//
// Handles are 32-bit values; 0 is none. Everything runs on the main thread.
#pragma once

#include <cstdint>

// 1 when loaded (also in no-sound mode, and when it was loaded already).
int LoadSoundModule(const char* library, int frequency);
// Stops output and frees everything, the kept streams' bytes included; 1.
int UnloadSoundModule();

// size 0: `source` is a file name read with LoadFileData; otherwise `size`
// bytes in memory, copied into the sample. Sample handle or 0.
uint32_t LoadEffect(const void* source, uint32_t size);
void FreeEffect(uint32_t sample);
// A playback of the sample from the start, with its own frequency, full
// volume and centre pan; channel handle or 0.
uint32_t PlayEffect(uint32_t sample);
// Volume 0 to 100, pan -100 to 100, frequency = the sample's own times the
// factor (truncated), looping when loop is nonzero.
uint32_t PlayEffectEx(uint32_t sample, int volume, int pan, float factor, int loop);

// size 0: a file name; its bytes are kept until FreeStream. Otherwise the
// caller's bytes, which it keeps alive while the stream exists. Stream or 0.
uint32_t LoadStream(const void* source, uint32_t size);
// Frees the stream and, for one made from a file, its bytes; 1/0.
int FreeStream(uint32_t stream);
