// AVX2 blend kernels, eight pixels per register; used only when the CPU
// reports AVX2. The byte shuffles work within each 128-bit lane, which
// holds four whole pixels, so their orders repeat per lane.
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
    // The first `used` lanes (1 to 7) through a lane mask: the lanes past
    // them read as 0 and are never written, nor is their memory touched.
    static Reg FirstLanes(int used) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(used), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static Reg LoadFirst(const uint32_t* p, int used) {
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), FirstLanes(used));
    }
    static void StoreFirst(uint32_t* p, Reg v, int used) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), FirstLanes(used), v);
    }
    static Reg Zero() { return _mm256_setzero_si256(); }
    static Reg Set16(uint16_t v) { return _mm256_set1_epi16(short(v)); }
    static Reg Set32(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    static Reg Add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
    static Reg Mul16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
    static Reg Shr16By8(Reg v) { return _mm256_srli_epi16(v, 8); }
    template <int N>
    static Reg Shr32(Reg v) {
        return _mm256_srli_epi32(v, N);
    }
    template <int N>
    static Reg Shl32(Reg v) {
        return _mm256_slli_epi32(v, N);
    }
    static Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
    static Reg Or(Reg a, Reg b) { return _mm256_or_si256(a, b); }
    static Reg Xor(Reg a, Reg b) { return _mm256_xor_si256(a, b); }
    static Reg CmpEq32(Reg a, Reg b) { return _mm256_cmpeq_epi32(a, b); }
    static int MoveMask(Reg v) { return _mm256_movemask_epi8(v); }
    static Reg AddSat8(Reg a, Reg b) { return _mm256_adds_epu8(a, b); }
    static Reg SubSat8(Reg a, Reg b) { return _mm256_subs_epu8(a, b); }
    // mask ? a : b, lane by lane.
    static Reg Select(Reg mask, Reg a, Reg b) { return _mm256_blendv_epi8(b, a, mask); }
    // The word pair (g, a) of every pixel in one byte shuffle.
    static Reg GreenAlpha(Reg s) {
        const Reg order =
            _mm256_setr_epi8(1, -1, 3, -1, 5, -1, 7, -1, 9, -1, 11, -1, 13, -1, 15, -1, 1, -1, 3,
                             -1, 5, -1, 7, -1, 9, -1, 11, -1, 13, -1, 15, -1);
        return _mm256_shuffle_epi8(s, order);
    }
    // The word pair (a, a) of every pixel in one byte shuffle.
    static Reg AlphaPair(Reg s) {
        const Reg order =
            _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3,
                             -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        return _mm256_shuffle_epi8(s, order);
    }
    // (0, g, g, g) with g = ((r + g + b) * 85) >> 8 for every pixel: maddubs
    // sums the byte pairs into (b + g, r), madd multiplies by 85 and adds
    // them, and since the product stays below 65 536 its second byte is g,
    // which one byte shuffle spreads to the three colour bytes.
    static Reg Grey(Reg s) {
        Reg product = _mm256_madd_epi16(_mm256_maddubs_epi16(s, Set32(0x00010101)), Set16(85));
        const Reg spread = _mm256_setr_epi8(1, 1, 1, -1, 5, 5, 5, -1, 9, 9, 9, -1, 13, 13, 13, -1,
                                            1, 1, 1, -1, 5, 5, 5, -1, 9, 9, 9, -1, 13, 13, 13, -1);
        return _mm256_shuffle_epi8(product, spread);
    }
};

constexpr BlendKernelTable kAvx2 = blend_body::Kernels<Avx2>::Table("avx2");

}  // namespace

#pragma GCC pop_options

const BlendKernelTable* Avx2BlendKernels() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &kAvx2 : nullptr;
}
