// The one body of the SIMD blend kernels, compiled once per instruction set.
//
// Include it only from a kernel file, after that file's target pragma and
// the definition of its vector traits V (register type, lane count and thin
// wrappers over the intrinsics). Everything here is a template over V, and
// every V lives in an anonymous namespace, so the instantiations of the
// files never meet.
//
// The arithmetic is the scalar reference's, done on packed 16-bit words:
// bytes are unpacked to words (B, G, R, A per pixel), multiplied, added and
// shifted right by 8, then packed again. No sum overflows a word: both
// s * a' + d * (255 - a') and (a + 1) * k stay below 65 536. Pixels the
// vector loop cannot fill are left to the scalar reference, which gives the
// same bytes by definition.
#pragma once

#include <cstdint>

#include "engine/gfx/BlendSpans.h"

namespace blend_body {

// The colour words of one unpacked pixel (B, G, R, A).
constexpr uint64_t kColourWords = 0x0000FFFFFFFFFFFFull;
// 255 - a' in the colour words and 256 - 0 in the alpha word, by xor with
// (a', a', a', 0): the alpha word then becomes (0 * s + 256 * d) >> 8 = d.
constexpr uint64_t kInverseWords = 0x010000FF00FF00FFull;

// Sources transform whole registers of packed pixels before the blend: the
// blend then sees plain pixels, and its a' = 255 copy takes the transformed
// source as it is.
template <class V>
struct PlainSource {
    typename V::Reg operator()(typename V::Reg s) const { return s; }
};

// Colour replaced by its grey level g = ((r + g + b) * 85) >> 8 (V::Grey).
template <class V>
struct GreySource {
    typename V::Reg operator()(typename V::Reg s) const { return V::Grey(s); }
};

// Colour replaced by a tint's red, green and blue; the alpha stays.
template <class V>
struct TintSource {
    typename V::Reg colour;
    explicit TintSource(uint32_t tint) : colour(V::Set32(tint & 0xFFFFFFu)) {}
    typename V::Reg operator()(typename V::Reg s) const {
        return V::Or(V::And(s, V::Set32(0xFF000000u)), colour);
    }
};

// Effective alpha words (a', a', a', 0) from (a, a, a, 0); the alpha word
// stays 0 since (0 + 1) * k >> 8 is 0 for k <= 255.
template <class V, bool Faded>
typename V::Reg Effective(typename V::Reg a, typename V::Reg k) {
    if constexpr (Faded)
        return V::Shr8(V::Mul16(V::Add16(a, V::Set16(1)), k));
    else
        return a;
}

// Modes 1 and 4 (and their tints): alpha blending with the a' = 255 copy,
// which happens only for a = 255 at k = 255 (Faded is false then).
template <class V, class Source, bool Faded>
void OverRow(uint32_t* d, const uint32_t* s, int n, const Source& source, uint32_t k) {
    using R = typename V::Reg;
    const R kWords = V::Set16(uint16_t(k));
    const R alphaMask = V::Set32(0xFF000000u);
    const R inverseWords = V::Set64(kInverseWords);
    for (int i = 0; i + V::kPixels <= n; i += V::kPixels) {
        R sp = V::Load(s + i);
        R sa = V::And(sp, alphaMask);
        R transparent = V::CmpEq32(sa, V::Zero());
        if (V::MoveMask(transparent) == V::kAllLanes) continue;
        sp = source(sp);
        R dp = V::Load(d + i);
        R slo = V::UnpackLo(sp), shi = V::UnpackHi(sp);
        R alo = Effective<V, Faded>(V::AlphaLo(sp, slo), kWords);
        R ahi = Effective<V, Faded>(V::AlphaHi(sp, shi), kWords);
        R rlo = V::Shr8(
            V::Add16(V::Mul16(slo, alo), V::Mul16(V::UnpackLo(dp), V::Xor(alo, inverseWords))));
        R rhi = V::Shr8(
            V::Add16(V::Mul16(shi, ahi), V::Mul16(V::UnpackHi(dp), V::Xor(ahi, inverseWords))));
        R r = V::Pack(rlo, rhi);
        if constexpr (!Faded) r = V::Select(V::CmpEq32(sa, alphaMask), sp, r);
        V::Store(d + i, V::Select(transparent, dp, r));
    }
}

// Modes 2 and 3 (and their tints): d +/- ((s * a') >> 8), saturated. The
// alpha word of the scaled source is 0, so the destination's alpha stays,
// and a = 0 adds nothing without a test.
template <class V, class Source, bool Faded, bool Subtract>
void AddRow(uint32_t* d, const uint32_t* s, int n, const Source& source, uint32_t k) {
    using R = typename V::Reg;
    const R kWords = V::Set16(uint16_t(k));
    const R alphaMask = V::Set32(0xFF000000u);
    int i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels) {
        R sp = V::Load(s + i);
        if (V::MoveMask(V::CmpEq32(V::And(sp, alphaMask), V::Zero())) == V::kAllLanes) continue;
        sp = source(sp);
        R slo = V::UnpackLo(sp), shi = V::UnpackHi(sp);
        R alo = Effective<V, Faded>(V::AlphaLo(sp, slo), kWords);
        R ahi = Effective<V, Faded>(V::AlphaHi(sp, shi), kWords);
        R scaled = V::Pack(V::Shr8(V::Mul16(slo, alo)), V::Shr8(V::Mul16(shi, ahi)));
        R dp = V::Load(d + i);
        V::Store(d + i, Subtract ? V::SubSat8(dp, scaled) : V::AddSat8(dp, scaled));
    }
}

// The kernel table of one instruction set. Each kernel runs the vector loop
// over whole registers and leaves the rest of the row to the reference.
template <class V>
struct Kernels {
    static int Whole(int n) { return n < 0 ? 0 : n - n % V::kPixels; }

    static void Tail(BlendKernelId id, uint32_t* d, const uint32_t* s, int n, uint32_t extra) {
        int done = Whole(n);
        ScalarBlendKernels().kernels[id](d + done, s + done, n - done, extra);
    }

    template <class Source>
    static void Over(uint32_t* d, const uint32_t* s, int n, const Source& source, uint32_t k) {
        if (k == 255)
            OverRow<V, Source, false>(d, s, Whole(n), source, k);
        else
            OverRow<V, Source, true>(d, s, Whole(n), source, k);
    }

    template <bool Subtract, class Source>
    static void Add(uint32_t* d, const uint32_t* s, int n, const Source& source, uint32_t k) {
        if (k == 255)
            AddRow<V, Source, false, Subtract>(d, s, Whole(n), source, k);
        else
            AddRow<V, Source, true, Subtract>(d, s, Whole(n), source, k);
    }

    static void Alpha(uint32_t* d, const uint32_t* s, int n, uint32_t extra) {
        OverRow<V, PlainSource<V>, false>(d, s, Whole(n), PlainSource<V>(), 255);
        Tail(KERNEL_ALPHA, d, s, n, extra);
    }
    static void AlphaFaded(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
        Over(d, s, n, PlainSource<V>(), fade & 0xFF);
        Tail(KERNEL_ALPHA_FADED, d, s, n, fade);
    }
    static void AddFaded(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
        Add<false>(d, s, n, PlainSource<V>(), fade & 0xFF);
        Tail(KERNEL_ADD, d, s, n, fade);
    }
    static void SubtractFaded(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
        Add<true>(d, s, n, PlainSource<V>(), fade & 0xFF);
        Tail(KERNEL_SUBTRACT, d, s, n, fade);
    }
    static void Grey(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
        Over(d, s, n, GreySource<V>(), fade & 0xFF);
        Tail(KERNEL_GREY, d, s, n, fade);
    }
    static void AlphaTint(uint32_t* d, const uint32_t* s, int n, uint32_t colour) {
        Over(d, s, n, TintSource<V>(colour), colour >> 24);
        Tail(KERNEL_ALPHA_TINT, d, s, n, colour);
    }
    static void AddTint(uint32_t* d, const uint32_t* s, int n, uint32_t colour) {
        Add<false>(d, s, n, TintSource<V>(colour), colour >> 24);
        Tail(KERNEL_ADD_TINT, d, s, n, colour);
    }
    static void SubtractTint(uint32_t* d, const uint32_t* s, int n, uint32_t colour) {
        Add<true>(d, s, n, TintSource<V>(colour), colour >> 24);
        Tail(KERNEL_SUBTRACT_TINT, d, s, n, colour);
    }

    static constexpr BlendKernelTable Table(const char* name) {
        return {
            name,
            {Alpha, AlphaFaded, AddFaded, SubtractFaded, Grey, AlphaTint, AddTint, SubtractTint}};
    }
};

}  // namespace blend_body
