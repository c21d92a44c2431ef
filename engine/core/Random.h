// Random: the engine's random-number source, one process-wide 32-bit seed
// advanced by a linear congruential step. The seed is 0 at program start;
// engine start-up sets it from the clock, and tests set it to replay a
// sequence.
#pragma once

#include <cstdint>

void SetRandomSeed(uint32_t seed);
uint32_t GetRandomSeed();

// Advances the seed and maps its upper 16 bits onto [min, max], both ends
// reachable.
float RandomFloat(float min, float max);
