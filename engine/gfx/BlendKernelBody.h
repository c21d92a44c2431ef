// The one body of the SIMD blend kernels, compiled once per instruction set.
//
// Include it only from a kernel file, after that file's target pragma and
// the definition of its vector traits V (register type, lane count and thin
// wrappers over the intrinsics). Everything here is a template over V, and
// every V lives in an anonymous namespace, so the instantiations of the
// files never meet.
//
// The arithmetic is the scalar reference's, done on 16-bit words without
// unpacking: red and blue share one word pair (0x00RR00BB masked out of the
// pixel), green and alpha the other (the pixel shifted right by 8), so one
// word multiply serves two channels and the pixels stay in their 32-bit
// lanes. No word overflows: s * a' + d * (255 - a'), 256 * d and (a + 1) * k
// all stay below 65 536.
#pragma once

#include <cstdint>

#include "engine/gfx/BlendSpans.h"

namespace blend_body {

constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kPairMask = 0x00FF00FFu;   // (b, r) words, or (g, a) after >> 8
constexpr uint32_t kHighBytes = 0xFF00FF00u;  // the high byte of each word
// xor with (a', 0) in the green-alpha pair gives (255 - a', 256): the alpha
// word then becomes (0 * s + 256 * d), whose high byte is d exactly.
constexpr uint32_t kInverseGreenAlpha = 0x010000FFu;

// Sources transform whole registers of pixels (handed their alpha bytes
// alone as well) before the blend: the blend then sees plain pixels, and its
// a' = 255 copy takes the transformed source as it is.
template <class V>
struct PlainSource {
    typename V::Reg operator()(typename V::Reg s, typename V::Reg) const { return s; }
};

// Colour replaced by its grey level g = ((r + g + b) * 85) >> 8: V::Grey
// gives (0, g, g, g).
template <class V>
struct GreySource {
    typename V::Reg operator()(typename V::Reg s, typename V::Reg alpha) const {
        return V::Or(V::Grey(s), alpha);
    }
};

// Colour replaced by a tint's red, green and blue; the alpha stays.
template <class V>
struct TintSource {
    typename V::Reg colour;
    explicit TintSource(uint32_t tint) : colour(V::Set32(tint & 0xFFFFFFu)) {}
    typename V::Reg operator()(typename V::Reg, typename V::Reg alpha) const {
        return V::Or(alpha, colour);
    }
};

// Registers of pixels read and written whole, or, for the last pixels of a
// row, only the first `used` lanes: the lanes past them read as transparent
// source pixels, which no mode lets touch the destination, and are never
// stored, so the row's tail goes through the same arithmetic as its body.
template <class V>
struct WholeLanes {
    typename V::Reg Load(const uint32_t* p) const { return V::Load(p); }
    void Store(uint32_t* p, typename V::Reg v) const { V::Store(p, v); }
};

template <class V>
struct FirstLanes {
    int used;
    typename V::Reg Load(const uint32_t* p) const { return V::LoadFirst(p, used); }
    void Store(uint32_t* p, typename V::Reg v) const { V::StoreFirst(p, v, used); }
};

// The destination is loaded on its own, never folded into the instruction
// that uses it: a saturating add that read its operand from memory ran the
// add loop at half speed (AMD Zen 5, bench/PixelsBench.cpp).
template <class V, class Lanes>
typename V::Reg LoadDestination(const uint32_t* p, const Lanes& lanes) {
    typename V::Reg v = lanes.Load(p);
    asm("" : "+x"(v));
    return v;
}

// The effective alpha of every pixel as the word pair (a', 0), from the
// alpha as the pair (a, 0) and k held as the pair (k, 0), so that the high
// word stays 0.
template <class V, bool Faded>
typename V::Reg EffectiveAlpha(typename V::Reg a, typename V::Reg k) {
    if constexpr (Faded) a = V::Shr16By8(V::Mul16(V::Add16(a, V::Set32(1)), k));
    return a;
}

// Modes 1 and 4 (and their tints) on one register: alpha blending with the
// a' = 255 copy, which happens only for a = 255 at k = 255 (Faded is false
// then). A register of clear pixels is skipped and, unfaded, one of opaque
// pixels copied, each on one test of a lane mask that the blend uses anyway;
// any other register is blended whole, its clear and opaque lanes taken from
// the destination and the source at the end, and stored once.
template <class V, class Source, bool Faded, class Lanes>
inline void OverStep(uint32_t* d, const uint32_t* s, const Source& source, uint32_t k,
                     const Lanes& lanes) {
    using R = typename V::Reg;
    const R pairs = V::Set32(kPairMask);
    R sp = lanes.Load(s);
    // The masks come from the alpha as a word, (a, 0), which the green-alpha
    // pair's weight is built from too: no separate alpha-byte mask.
    R alpha = V::template Shr32<24>(sp);
    R clear = V::CmpEq32(alpha, V::Zero());
    if (V::MoveMask(clear) == V::kAllLanes) return;
    R opaque = V::CmpEq32(alpha, V::Set32(0xFF));
    R transformed = source(sp, V::And(sp, V::Set32(kAlphaMask)));
    if (!Faded && V::MoveMask(opaque) == V::kAllLanes) {
        lanes.Store(d, transformed);
        return;
    }
    // The weights come from the pixels as loaded, so the blend does not
    // wait for the source transform.
    R aGreen = EffectiveAlpha<V, Faded>(alpha, V::Set32(k));  // (a', 0)
    R aPair =
        Faded ? V::Or(aGreen, V::template Shl32<16>(aGreen)) : V::AlphaPair(sp);  // (a', a')
    R dp = LoadDestination<V>(d, lanes);
    R redBlue = V::Shr16By8(V::Add16(V::Mul16(V::And(transformed, pairs), aPair),
                                     V::Mul16(V::And(dp, pairs), V::Xor(aPair, pairs))));
    R greenAlpha = V::Add16(
        V::Mul16(V::GreenAlpha(transformed), aGreen),
        V::Mul16(V::GreenAlpha(dp), V::Xor(aGreen, V::Set32(kInverseGreenAlpha))));
    R r = V::Select(V::Set32(kHighBytes), greenAlpha, redBlue);
    if constexpr (!Faded) r = V::Select(opaque, transformed, r);
    lanes.Store(d, V::Select(clear, dp, r));
}

template <class V, class Source, bool Faded>
void OverRow(uint32_t* d, const uint32_t* s, int n, const Source& source, uint32_t k) {
    int i = 0;
    // Two registers a pass: the source transforms' latency then overlaps
    // the other register's blend (grey went from 1.75 to 1.45 times the
    // plain alpha blend's time).
#pragma GCC unroll 2
    for (; i + V::kPixels <= n; i += V::kPixels)
        OverStep<V, Source, Faded>(d + i, s + i, source, k, WholeLanes<V>());
    if (i < n) OverStep<V, Source, Faded>(d + i, s + i, source, k, FirstLanes<V>{n - i});
}

// Modes 2 and 3 (and their tints) on one register: d +/- ((s * a') >> 8),
// saturated. The alpha of the scaled source is 0 (a' times the alpha word's
// 0), so the destination's alpha stays, and a = 0 adds nothing without a
// test. The fade multiply also runs at k = 255 (a' = a then): a loop without
// it measured slower, not faster.
template <class V, class Source, bool Subtract, class Lanes>
inline void AddStep(uint32_t* d, const uint32_t* s, const Source& source, uint32_t k,
                    const Lanes& lanes) {
    using R = typename V::Reg;
    const R kWords = V::Set32(k);
    const R alphaMask = V::Set32(kAlphaMask), pairs = V::Set32(kPairMask);
    R sp = lanes.Load(s);
    R sa = V::And(sp, alphaMask);
    if (V::MoveMask(V::CmpEq32(sa, V::Zero())) == V::kAllLanes) return;
    R aGreen = EffectiveAlpha<V, true>(V::template Shr32<24>(sp), kWords);
    R aPair = V::Or(aGreen, V::template Shl32<16>(aGreen));
    sp = source(sp, sa);
    R redBlue = V::Shr16By8(V::Mul16(V::And(sp, pairs), aPair));
    R green = V::And(V::Mul16(V::GreenAlpha(sp), aGreen), V::Set32(kHighBytes));
    R scaled = V::Or(redBlue, green);
    R dp = LoadDestination<V>(d, lanes);
    lanes.Store(d, Subtract ? V::SubSat8(dp, scaled) : V::AddSat8(dp, scaled));
}

template <class V, class Source, bool Subtract>
void AddRow(uint32_t* d, const uint32_t* s, int n, const Source& source, uint32_t k) {
    int i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels)
        AddStep<V, Source, Subtract>(d + i, s + i, source, k, WholeLanes<V>());
    if (i < n) AddStep<V, Source, Subtract>(d + i, s + i, source, k, FirstLanes<V>{n - i});
}

// The kernel table of one instruction set: whole registers, then the row's
// last pixels in one register of which only the first lanes are used.
template <class V>
struct Kernels {
    static int Used(int n) { return n < 0 ? 0 : n; }

    template <class Source>
    static void Over(uint32_t* d, const uint32_t* s, int n, const Source& source, uint32_t k) {
        if (k == 255)
            OverRow<V, Source, false>(d, s, Used(n), source, k);
        else
            OverRow<V, Source, true>(d, s, Used(n), source, k);
    }

    template <bool Subtract, class Source>
    static void Add(uint32_t* d, const uint32_t* s, int n, const Source& source, uint32_t k) {
        AddRow<V, Source, Subtract>(d, s, Used(n), source, k);
    }

    static void Alpha(uint32_t* d, const uint32_t* s, int n, uint32_t) {
        OverRow<V, PlainSource<V>, false>(d, s, Used(n), PlainSource<V>(), 255);
    }
    static void AlphaFaded(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
        Over(d, s, n, PlainSource<V>(), fade & 0xFF);
    }
    static void AddFaded(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
        Add<false>(d, s, n, PlainSource<V>(), fade & 0xFF);
    }
    static void SubtractFaded(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
        Add<true>(d, s, n, PlainSource<V>(), fade & 0xFF);
    }
    static void Grey(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
        Over(d, s, n, GreySource<V>(), fade & 0xFF);
    }
    static void AlphaTint(uint32_t* d, const uint32_t* s, int n, uint32_t colour) {
        Over(d, s, n, TintSource<V>(colour), colour >> 24);
    }
    static void AddTint(uint32_t* d, const uint32_t* s, int n, uint32_t colour) {
        Add<false>(d, s, n, TintSource<V>(colour), colour >> 24);
    }
    static void SubtractTint(uint32_t* d, const uint32_t* s, int n, uint32_t colour) {
        Add<true>(d, s, n, TintSource<V>(colour), colour >> 24);
    }

    static constexpr BlendKernelTable Table(const char* name) {
        return {
            name,
            {Alpha, AlphaFaded, AddFaded, SubtractFaded, Grey, AlphaTint, AddTint, SubtractTint}};
    }
};

}  // namespace blend_body
