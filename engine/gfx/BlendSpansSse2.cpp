// SSE2 blend kernels: the amd64 baseline, four pixels per register.
#pragma GCC push_options
#pragma GCC target("sse2")

#include <emmintrin.h>

#include "engine/gfx/BlendKernelBody.h"

namespace {

struct Sse2 {
    using Reg = __m128i;
    static constexpr int kPixels = 4;
    static constexpr int kAllLanes = 0xFFFF;

    static Reg Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const Reg*>(p)); }
    static void Store(uint32_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<Reg*>(p), v); }
    static Reg Zero() { return _mm_setzero_si128(); }
    static Reg Set16(uint16_t v) { return _mm_set1_epi16(short(v)); }
    static Reg Set32(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static Reg Set64(uint64_t v) { return _mm_set1_epi64x((long long)v); }
    static Reg UnpackLo(Reg v) { return _mm_unpacklo_epi8(v, Zero()); }
    static Reg UnpackHi(Reg v) { return _mm_unpackhi_epi8(v, Zero()); }
    static Reg Pack(Reg lo, Reg hi) { return _mm_packus_epi16(lo, hi); }
    static Reg Add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
    static Reg Mul16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
    static Reg Shr8(Reg v) { return _mm_srli_epi16(v, 8); }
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
    // (a, a, a, 0) per pixel of an unpacked half.
    static Reg AlphaWords(Reg half) {
        return And(_mm_shufflehi_epi16(_mm_shufflelo_epi16(half, 0xFF), 0xFF),
                   Set64(blend_body::kColourWords));
    }
    // The colour of each pixel replaced by g = ((r + g + b) * 85) >> 8, on
    // 32-bit lanes: the sum stays below 766, its product below 65 536.
    static Reg Grey(Reg s) {
        const Reg byte = Set32(0xFF);
        Reg sum = _mm_add_epi32(_mm_add_epi32(And(s, byte), And(_mm_srli_epi32(s, 8), byte)),
                                And(_mm_srli_epi32(s, 16), byte));
        Reg g = _mm_srli_epi32(_mm_mullo_epi16(sum, Set32(85)), 8);
        Reg grey = Or(Or(g, _mm_slli_epi32(g, 8)), _mm_slli_epi32(g, 16));
        return Or(grey, And(s, Set32(0xFF000000u)));
    }
    static Reg AlphaLo(Reg, Reg lo) { return AlphaWords(lo); }
    static Reg AlphaHi(Reg, Reg hi) { return AlphaWords(hi); }
};

constexpr BlendKernelTable kSse2 = blend_body::Kernels<Sse2>::Table("sse2");

}  // namespace

#pragma GCC pop_options

const BlendKernelTable* Sse2BlendKernels() {
    return &kSse2;
}
