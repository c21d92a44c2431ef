// SSE2 blend kernels: the amd64 baseline, four pixels per register.
#pragma GCC push_options
#pragma GCC target("sse2")

#include <emmintrin.h>

#include <cstring>

#include "engine/gfx/BlendKernelBody.h"

namespace {

struct Sse2 {
    using Reg = __m128i;
    static constexpr int kPixels = 4;
    static constexpr int kAllLanes = 0xFFFF;

    static Reg Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const Reg*>(p)); }
    static void Store(uint32_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<Reg*>(p), v); }
    // The first `used` lanes (1 to 3) through a register-sized buffer: SSE2
    // has no lane-masked loads and stores.
    static Reg LoadFirst(const uint32_t* p, int used) {
        uint32_t lanes[kPixels] = {};
        std::memcpy(lanes, p, size_t(used) * 4);
        return Load(lanes);
    }
    static void StoreFirst(uint32_t* p, Reg v, int used) {
        uint32_t lanes[kPixels];
        Store(lanes, v);
        std::memcpy(p, lanes, size_t(used) * 4);
    }
    static Reg Zero() { return _mm_setzero_si128(); }
    static Reg Set16(uint16_t v) { return _mm_set1_epi16(short(v)); }
    static Reg Set32(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static Reg Add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
    static Reg Mul16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
    static Reg Shr16By8(Reg v) { return _mm_srli_epi16(v, 8); }
    template <int N>
    static Reg Shr32(Reg v) {
        return _mm_srli_epi32(v, N);
    }
    template <int N>
    static Reg Shl32(Reg v) {
        return _mm_slli_epi32(v, N);
    }
    static Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
    static Reg Or(Reg a, Reg b) { return _mm_or_si128(a, b); }
    static Reg Xor(Reg a, Reg b) { return _mm_xor_si128(a, b); }
    static Reg CmpEq32(Reg a, Reg b) { return _mm_cmpeq_epi32(a, b); }
    static int MoveMask(Reg v) { return _mm_movemask_epi8(v); }
    static Reg AddSat8(Reg a, Reg b) { return _mm_adds_epu8(a, b); }
    static Reg SubSat8(Reg a, Reg b) { return _mm_subs_epu8(a, b); }
    // mask ? a : b, lane by lane.
    static Reg Select(Reg mask, Reg a, Reg b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    // The word pair (g, a) of every pixel.
    static Reg GreenAlpha(Reg s) { return And(_mm_srli_epi32(s, 8), Set32(0x00FF00FF)); }
    // The word pair (a, a) of every pixel.
    static Reg AlphaPair(Reg s) {
        Reg a = _mm_srli_epi32(s, 24);
        return Or(a, _mm_slli_epi32(a, 16));
    }
    // (0, g, g, g) with g = ((r + g + b) * 85) >> 8 for every pixel, on
    // 32-bit lanes: the sum stays below 766, its product below 65 536.
    static Reg Grey(Reg s) {
        const Reg byte = Set32(0xFF);
        Reg sum = _mm_add_epi32(_mm_add_epi32(And(s, byte), And(_mm_srli_epi32(s, 8), byte)),
                                And(_mm_srli_epi32(s, 16), byte));
        Reg g = _mm_srli_epi32(_mm_mullo_epi16(sum, Set32(85)), 8);
        return Or(Or(g, _mm_slli_epi32(g, 8)), _mm_slli_epi32(g, 16));
    }
};

constexpr BlendKernelTable kSse2 = blend_body::Kernels<Sse2>::Table("sse2");

}  // namespace

#pragma GCC pop_options

const BlendKernelTable* Sse2BlendKernels() {
    return &kSse2;
}
