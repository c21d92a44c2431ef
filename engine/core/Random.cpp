#include "engine/core/Random.h"

namespace {
uint32_t g_seed = 0;
}

void SetRandomSeed(uint32_t seed) {
    g_seed = seed;
}

uint32_t GetRandomSeed() {
    return g_seed;
}

float RandomFloat(float min, float max) {
    g_seed = g_seed * 214013u + 2531011u;
    uint32_t r = g_seed >> 16;
    // The single-precision constant nearest 1/65535; extended precision keeps
    // 65535 * k close enough to 1 that the top end rounds to max.
    constexpr float k = 1.0f / 65535.0f;
    long double result = static_cast<long double>(min) +
                         (static_cast<long double>(max) - min) * r * static_cast<long double>(k);
    return static_cast<float>(result);
}
