// AVX2 blend kernels, eight pixels per register; used only when the CPU
// reports AVX2. Unpack, pack and shuffles work within each 128-bit lane, so
// the lanes round-trip in order exactly as in the SSE2 file.
#pragma GCC push_options
#pragma GCC target("avx2")

#include <immintrin.h>

#include "engine/gfx/BlendKernelBody.h"

namespace {

struct Avx2 {
    using Reg = __m256i;
    static constexpr int kPixels = 8;
    static constexpr int kAllLanes = -1;

    static Reg Load(const uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const Reg*>(p));
    }
    static void Store(uint32_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<Reg*>(p), v); }
    static Reg Zero() { return _mm256_setzero_si256(); }
    static Reg Set16(uint16_t v) { return _mm256_set1_epi16(short(v)); }
    static Reg Set32(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    static Reg Set64(uint64_t v) { return _mm256_set1_epi64x((long long)v); }
    static Reg UnpackLo(Reg v) { return _mm256_unpacklo_epi8(v, Zero()); }
    static Reg UnpackHi(Reg v) { return _mm256_unpackhi_epi8(v, Zero()); }
    static Reg Pack(Reg lo, Reg hi) { return _mm256_packus_epi16(lo, hi); }
    static Reg Add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
    static Reg Mul16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
    static Reg Shr8(Reg v) { return _mm256_srli_epi16(v, 8); }
    static Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
    static Reg Or(Reg a, Reg b) { return _mm256_or_si256(a, b); }
    static Reg Xor(Reg a, Reg b) { return _mm256_xor_si256(a, b); }
    static Reg CmpEq32(Reg a, Reg b) { return _mm256_cmpeq_epi32(a, b); }
    static int MoveMask(Reg v) { return _mm256_movemask_epi8(v); }
    static Reg AddSat8(Reg a, Reg b) { return _mm256_adds_epu8(a, b); }
    static Reg SubSat8(Reg a, Reg b) { return _mm256_subs_epu8(a, b); }
    // mask ? a : b, lane by lane.
    static Reg Select(Reg mask, Reg a, Reg b) { return _mm256_blendv_epi8(b, a, mask); }
    // The colour of each pixel replaced by g = ((r + g + b) * 85) >> 8: maddubs
    // sums the byte pairs (b + g, r), a shift and add the two words; the
    // high half of sum * (85 << 8) is the product shifted by 8; one byte
    // shuffle spreads g to the three colour bytes.
    static Reg Grey(Reg s) {
        Reg pairs = _mm256_maddubs_epi16(s, Set32(0x00010101));
        Reg sum = _mm256_add_epi32(pairs, _mm256_srli_epi32(pairs, 16));
        Reg g = _mm256_mulhi_epu16(sum, Set32(85 << 8));
        const Reg spread = _mm256_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1,
                                            0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1);
        return Or(_mm256_shuffle_epi8(g, spread), And(s, Set32(0xFF000000u)));
    }
    // (a, a, a, 0) words straight from the packed pixels: one byte shuffle
    // in place of unpack, two word shuffles and a mask.
    static Reg AlphaLo(Reg packed, Reg) {
        const Reg order =
            _mm256_setr_epi8(3, -1, 3, -1, 3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1, 3, -1, 3, -1,
                             3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1);
        return _mm256_shuffle_epi8(packed, order);
    }
    static Reg AlphaHi(Reg packed, Reg) {
        const Reg order =
            _mm256_setr_epi8(11, -1, 11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1, 11, -1,
                             11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1);
        return _mm256_shuffle_epi8(packed, order);
    }
};

constexpr BlendKernelTable kAvx2 = blend_body::Kernels<Avx2>::Table("avx2");

}  // namespace

#pragma GCC pop_options

const BlendKernelTable* Avx2BlendKernels() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &kAvx2 : nullptr;
}
