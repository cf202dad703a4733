#include "platform/render/SoftRaster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace pb::draw {

namespace {

bool isSoftware(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// Four 8-bit channels widened to 16-bit lanes (blue, green, red, alpha in memory order), so
// that one pixel's arithmetic is a few vector operations.
using Lanes = std::uint16_t __attribute__((vector_size(8)));
using Bytes = std::uint8_t __attribute__((vector_size(4)));

inline Lanes widen(std::uint32_t p) {
    Bytes b;
    std::memcpy(&b, &p, 4);
    return __builtin_convertvector(b, Lanes);
}
inline std::uint32_t narrow(Lanes l) {
    const Bytes b = __builtin_convertvector(l, Bytes);
    std::uint32_t p;
    std::memcpy(&p, &b, 4);
    return p;
}
inline Lanes splat(std::uint16_t v) { return Lanes{v, v, v, v}; }
inline Lanes div255(Lanes v) { return (v + 1 + (v >> 8)) >> 8; }  // exact up to 255 * 255

struct Texels {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;         // pitch in pixels
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the texels that are not clear, inclusive
};

// One call's triangles, drawn on the rows [rowFrom, rowTo) of the target.
struct Job {
    SoftTarget dst;
    Texels tex;  // no pixels: the colour alone
    const SDL_Vertex* verts = nullptr;
    const int* indices = nullptr;
    int count = 0;
    Lanes mod{};            // the colour as lanes
    bool modulate = false;  // the colour is not white
    bool blend = true;
    bool smooth = false;  // bilinear, as SDL stretches; else the nearest texel
    int rowFrom = 0, rowTo = 0;
    Cover cover;
    bool trim = false;  // blended: pixels whose texels lie outside tex's x0..y1 are left out
    // An upright picture: pixel column x samples texel column u0 + (x + 0.5 - rx0) du, row y
    // texel row v0 + (y + 0.5 - ry0) dv; it covers the pixels [ix0, ix1) x [iy0, iy1).
    bool rect = false;
    float rx0 = 0, ry0 = 0, u0 = 0, v0 = 0, du = 0, dv = 0;
    int ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;
};

// One pixel as SDL's software blits make it: straight alpha, the colour modulating the texel,
// every product divided by 255 (exactly, as SDL does).
template <bool Blend, bool Modulate>
[[gnu::always_inline]] inline void blendPixel(std::uint32_t& d, std::uint32_t s, Lanes mod) {
    if (Blend && (s >> 24) == 0) return;
    Lanes src = widen(s);
    if constexpr (Modulate) src = div255(src * mod);
    const std::uint16_t sa = src[3];
    if (!Blend || sa == 255) {
        d = narrow(src);
        return;
    }
    if (sa == 0) return;
    d = narrow(div255(src * Lanes{sa, sa, sa, 255}) + div255(widen(d) * splat(255 - sa)));
}

[[gnu::always_inline]] inline void put(std::uint32_t& d, std::uint32_t s, const Job& j) {
    if (j.blend)
        j.modulate ? blendPixel<true, true>(d, s, j.mod) : blendPixel<true, false>(d, s, j.mod);
    else
        j.modulate ? blendPixel<false, true>(d, s, j.mod) : blendPixel<false, false>(d, s, j.mod);
}

// Two pixels at a time: eight 16-bit lanes, so that a row is a few vector operations per pair
// of pixels, with the same integer formulas as `blendPixel`.
using Pair = std::uint16_t __attribute__((vector_size(16)));
using PairBytes = std::uint8_t __attribute__((vector_size(8)));

inline Pair load2(const std::uint32_t* p) {
    PairBytes b;
    std::memcpy(&b, p, 8);
    return __builtin_convertvector(b, Pair);
}
inline void store2(std::uint32_t* p, Pair v) {
    const PairBytes b = __builtin_convertvector(v, PairBytes);
    std::memcpy(p, &b, 8);
}
inline Pair div255(Pair v) { return (v + 1 + (v >> 8)) >> 8; }
inline Pair pairOf(Lanes l) { return Pair{l[0], l[1], l[2], l[3], l[0], l[1], l[2], l[3]}; }

// What `blendPixel` does, for two pixels: a clear texel leaves the pixel as it is and an opaque
// one replaces it, both by the same formula.
template <bool Blend, bool Modulate>
[[gnu::always_inline]] inline Pair blend2(Pair s, Pair d, Pair mod) {
    if constexpr (Modulate) s = div255(s * mod);
    if constexpr (!Blend) return s;
    const Pair full = {255, 255, 255, 255, 255, 255, 255, 255};
    const Pair colours = {0xffff, 0xffff, 0xffff, 0, 0xffff, 0xffff, 0xffff, 0};
    const Pair alpha = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
    // The colour lanes take the texel's alpha, the alpha lane 255.
    const Pair colourAlpha = (alpha & colours) | (full & ~colours);
    return div255(s * colourAlpha) + div255(d * (full - alpha));
}

// `n` texels `s` blended onto the pixels `d`.
template <bool Blend, bool Modulate>
void blendSpan(std::uint32_t* d, const std::uint32_t* s, int n, Lanes mod) {
    const Pair m = pairOf(mod);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        if constexpr (Blend) {
            // Pictures are mostly clear or opaque: four such texels at once.
            if (((s[i] | s[i + 1] | s[i + 2] | s[i + 3]) >> 24) == 0) continue;
            if (!Modulate && ((s[i] & s[i + 1] & s[i + 2] & s[i + 3]) >> 24) == 255) {
                std::memcpy(d + i, s + i, 16);
                continue;
            }
        }
        store2(d + i, blend2<Blend, Modulate>(load2(s + i), load2(d + i), m));
        store2(d + i + 2, blend2<Blend, Modulate>(load2(s + i + 2), load2(d + i + 2), m));
    }
    for (; i < n; ++i) blendPixel<Blend, Modulate>(d[i], s[i], mod);
}

void blendSpan(std::uint32_t* d, const std::uint32_t* s, int n, const Job& j) {
    if (j.blend)
        j.modulate ? blendSpan<true, true>(d, s, n, j.mod) : blendSpan<true, false>(d, s, n, j.mod);
    else
        j.modulate ? blendSpan<false, true>(d, s, n, j.mod)
                   : blendSpan<false, false>(d, s, n, j.mod);
}

// `n` pixels of the colour alone (white modulated by the job's colour).
void fillSpan(std::uint32_t* d, int n, const Job& j) {
    const std::uint16_t a = j.mod[3];
    if (j.blend && a == 0) return;
    const std::uint32_t colour = narrow(j.mod);
    if (!j.blend || a == 255) {
        std::fill(d, d + n, colour);
        return;
    }
    // The colour's share is the same for every pixel: worked out once.
    const Pair share = pairOf(div255(j.mod * Lanes{a, a, a, 255}));
    const Pair keep = pairOf(splat(std::uint16_t(255 - a)));
    int i = 0;
    for (; i + 2 <= n; i += 2) store2(d + i, share + div255(load2(d + i) * keep));
    for (; i < n; ++i) blendPixel<true, false>(d[i], colour, j.mod);
}

// Rows are made a chunk of pixels at a time in a buffer on the stack, then blended.
constexpr int kChunk = 256;

// `n` texels `s` for the pixels from column `x` of `row`, blended, marked or blended where not
// marked (Cover).
void emit(const Job& j, int row, int x, const std::uint32_t* s, int n) {
    std::uint32_t* d = j.dst.pixels + std::size_t(row) * std::size_t(j.dst.pitch) + x;
    if (j.cover.mode == Cover::Mode::Off) {
        blendSpan(d, s, n, j);
        return;
    }
    std::uint8_t* c = j.cover.bytes + std::size_t(row) * std::size_t(j.cover.pitch) + x;
    const std::uint8_t mark = j.cover.mark;
    if (j.cover.mode == Cover::Mode::Mark) {
        // What the call leaves opaque whatever lay below: every pixel when it replaces them,
        // else where the texel and the colour are opaque.
        const bool all = !j.blend, none = j.modulate && j.mod[3] != 255;
        for (int i = 0; i < n; ++i)
            if (all || (!none && (s[i] >> 24) == 255)) c[i] = mark;
        return;
    }
    if (!j.blend) {
        for (int i = 0; i < n; ++i)
            if (c[i] != mark) put(d[i], s[i], j);
        return;
    }
    // A marked pixel takes a clear texel, which leaves it as it is.
    std::uint32_t buf[kChunk];
    for (int c0 = 0; c0 < n; c0 += kChunk) {
        const int len = std::min(kChunk, n - c0);
        for (int i = 0; i < len; ++i) buf[i] = c[c0 + i] == mark ? 0u : s[c0 + i];
        blendSpan(d + c0, buf, len, j);
    }
}

template <bool Blend, bool Modulate>
[[gnu::always_inline]] inline void emitAs(const Job& j, int row, int x, const std::uint32_t* s,
                                          int n) {
    if (j.cover.mode == Cover::Mode::Off)
        blendSpan<Blend, Modulate>(j.dst.pixels + std::size_t(row) * std::size_t(j.dst.pitch) + x,
                                   s, n, j.mod);
    else
        emit(j, row, x, s, n);
}

// Two texels mixed by `w` (0 to 256: all of the first to all of the second).
inline Lanes mix(std::uint32_t a, std::uint32_t b, std::uint16_t w) {
    return (widen(a) * splat(256 - w) + widen(b) * splat(w)) >> 8;
}
[[gnu::always_inline]] inline std::uint32_t mix4(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                                 std::uint32_t d, std::uint16_t wx,
                                                 std::uint16_t wy) {
    if (a == b && a == c && a == d) return a;
    return narrow((mix(a, b, wx) * splat(256 - wy) + mix(c, d, wx) * splat(wy)) >> 8);
}

// Where a row or column of pixels samples the texture: the texel (smooth: the first of two)
// and the weight of the second (0 to 256).
struct Tap {
    int at;
    std::uint16_t w;
};
inline Tap tapAt(float texel, int size, bool smooth) {
    if (!std::isfinite(texel)) texel = 0;
    if (!smooth) return {int(std::floor(std::clamp(texel, 0.f, float(size - 1)))), 0};
    const float t = std::clamp(texel - 0.5f, 0.f, float(size - 1));
    const int at = std::min(int(t), size - 1);
    return {at, std::uint16_t(std::min(256.f, (t - float(at)) * 256.f + 0.5f))};
}

// A column's weights for its tap's two neighbouring texels, read as one pair: lanes 0-3 the
// first's, 256 - w, lanes 4-7 the second's, w.
inline Pair weightsOf(const Tap& c) {
    const std::uint16_t k = std::uint16_t(256 - c.w);
    return Pair{k, k, k, k, c.w, c.w, c.w, c.w};
}

// One texture row mixed along x at the columns [from, to) of the draw, as 16-bit lanes (four a
// pixel).
void mixRow(const Job& j, const std::vector<Tap>& cols, const std::vector<Pair>& weights,
            std::size_t from, std::size_t to, int texRow, std::vector<Lanes>& out) {
    const std::uint32_t* t = j.tex.pixels + std::size_t(texRow) * std::size_t(j.tex.pitch);
    const std::size_t n = to;
    std::size_t i = from;
    // Two columns at a time, each reading its two texels as one pair; the last texel of the row
    // has no right neighbour to read.
    for (; i + 2 <= n && cols[i + 1].at + 1 < j.tex.w && cols[i].at + 1 < j.tex.w; i += 2) {
        const Pair p = load2(t + cols[i].at) * weights[i];
        const Pair q = load2(t + cols[i + 1].at) * weights[i + 1];
        const Pair sum = (__builtin_shufflevector(p, q, 0, 1, 2, 3, 8, 9, 10, 11) +
                          __builtin_shufflevector(p, q, 4, 5, 6, 7, 12, 13, 14, 15)) >>
                         8;
        std::memcpy(&out[i], &sum, sizeof sum);
    }
    for (; i < n; ++i) {
        const Tap& c = cols[i];
        const int next = c.at + 1 < j.tex.w ? c.at + 1 : c.at;
        out[i] = mix(t[c.at], t[next], c.w);
    }
}

template <bool Blend, bool Modulate>
void drawRectAs(const Job& j) {
    const int y0 = std::max(j.iy0, j.rowFrom), y1 = std::min(j.iy1, j.rowTo);
    if (y0 >= y1 || j.ix0 >= j.ix1) return;
    const int w = j.ix1 - j.ix0;
    const auto n = static_cast<std::size_t>(w);
    // The columns are the same on every row: worked out once.
    std::vector<Tap> cols(n);
    for (int i = 0; i < w; ++i)
        cols[std::size_t(i)] =
            tapAt(j.u0 + (float(j.ix0 + i) + 0.5f - j.rx0) * j.du, j.tex.w, j.smooth);
    // The columns [from, to) that take texels that are not all clear.
    auto takes = [&](const Tap& t, int lo, int hi, int size) {
        const int next = j.smooth && t.at + 1 < size ? t.at + 1 : t.at;
        return t.at <= hi && next >= lo;
    };
    int from = 0, to = w;
    if (j.trim) {
        while (from < to && !takes(cols[std::size_t(from)], j.tex.x0, j.tex.x1, j.tex.w)) ++from;
        while (to > from && !takes(cols[std::size_t(to - 1)], j.tex.x0, j.tex.x1, j.tex.w)) --to;
        if (from >= to) return;
    }
    // Texel for pixel: each row's texels are read where they lie.
    const bool inPlace = !j.smooth && cols.back().at - cols.front().at == w - 1;
    // Smooth: the two texture rows a pixel row mixes, each mixed along x once and kept while the
    // rows below still use it (a picture stretched k times uses each for k rows).
    std::vector<Lanes> upper(j.smooth ? n : 0), lower(j.smooth ? n : 0);
    std::vector<Pair> weights(j.smooth ? n : 0);
    for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = weightsOf(cols[i]);
    int upperRow = -1, lowerRow = -1;
    // Replacing the pixels with the texels as they are: made straight in the target's rows.
    const bool direct = !Blend && !Modulate && j.cover.mode == Cover::Mode::Off;
    std::uint32_t buf[kChunk];
    for (int row = y0; row < y1; ++row) {
        const Tap r = tapAt(j.v0 + (float(row) + 0.5f - j.ry0) * j.dv, j.tex.h, j.smooth);
        if (j.trim && !takes(r, j.tex.y0, j.tex.y1, j.tex.h)) continue;
        const std::uint32_t* t0 = j.tex.pixels + std::size_t(r.at) * std::size_t(j.tex.pitch);
        if (inPlace) {
            emitAs<Blend, Modulate>(j, row, j.ix0 + from, t0 + cols[std::size_t(from)].at,
                                    to - from);
            continue;
        }
        const int next = r.at + 1 < j.tex.h ? r.at + 1 : r.at;
        if (j.smooth) {
            if (upperRow != r.at) {
                if (lowerRow == r.at) {
                    std::swap(upper, lower);
                    std::swap(upperRow, lowerRow);
                } else {
                    mixRow(j, cols, weights, std::size_t(from), std::size_t(to), r.at, upper);
                    upperRow = r.at;
                }
            }
            if (lowerRow != next) {
                mixRow(j, cols, weights, std::size_t(from), std::size_t(to), next, lower);
                lowerRow = next;
            }
        }
        const Lanes keep = splat(256 - r.w), take = splat(r.w);
        std::uint32_t* rowOut = j.dst.pixels + std::size_t(row) * std::size_t(j.dst.pitch) + j.ix0;
        for (int c0 = from; c0 < to; c0 += kChunk) {
            const int len = std::min(kChunk, to - c0);
            const Tap* c = cols.data() + c0;
            std::uint32_t* out = direct ? rowOut + c0 : buf;
            if (!j.smooth) {
                for (int i = 0; i < len; ++i) out[i] = t0[c[i].at];
            } else {
                const Lanes* up = upper.data() + c0;
                const Lanes* lo = lower.data() + c0;
                const Pair k2 = pairOf(keep), t2 = pairOf(take);
                int i = 0;
                for (; i + 2 <= len; i += 2) {
                    Pair a, b;
                    std::memcpy(&a, up + i, sizeof a);
                    std::memcpy(&b, lo + i, sizeof b);
                    store2(out + i, (a * k2 + b * t2) >> 8);
                }
                for (; i < len; ++i) out[i] = narrow((up[i] * keep + lo[i] * take) >> 8);
            }
            if (!direct) emitAs<Blend, Modulate>(j, row, j.ix0 + c0, buf, len);
        }
    }
}

void drawRect(const Job& j) {
    if (j.blend)
        j.modulate ? drawRectAs<true, true>(j) : drawRectAs<true, false>(j);
    else
        j.modulate ? drawRectAs<false, true>(j) : drawRectAs<false, false>(j);
}

// Narrows the steps [first, last) to those at which the 16.16 position u + i * step, clamped
// into the texels [0, size), can fall on [lo, hi]; `inverse` is 1 / step (0 when step is 0). A
// step either side is kept: drawing a pixel that takes a clear texel changes nothing, leaving out
// one that does not would.
void keepWithin(std::int64_t u, std::int64_t step, double inverse, int lo, int hi, int size,
                int& first, int& last) {
    const double a = double(std::int64_t(lo) << 16), b = double(std::int64_t(hi + 1) << 16);
    const bool below = lo > 0, above = hi < size - 1;  // the clamp holds the other ends
    if (step == 0) {
        if ((below && double(u) < a) || (above && double(u) >= b)) last = first;
        return;
    }
    // a <= u + i step < b
    double from = -1e18, to = 1e18;
    if (below) (step > 0 ? from : to) = (a - double(u)) * inverse;
    if (above) (step > 0 ? to : from) = (b - double(u)) * inverse;
    first = std::max(first, int(std::clamp(std::floor(from) - 1, -1e9, 1e9)));
    last = std::min(last, int(std::clamp(std::ceil(to) + 1, -1e9, 1e9)));
}

// A turned picture's row, the common way: the nearest texel, blended, with its own loop so that
// nothing is decided per pixel.
template <bool Modulate>
void nearestSpan(int row, int i0, int i1, std::int32_t u, std::int32_t v, std::int32_t su,
                 std::int32_t sv, const double* inverse, const Job& j) {
    if (j.trim) {
        int first = 0, last = i1 - i0;
        keepWithin(u, su, inverse[0], j.tex.x0, j.tex.x1, j.tex.w, first, last);
        keepWithin(v, sv, inverse[1], j.tex.y0, j.tex.y1, j.tex.h, first, last);
        if (first >= last) return;
        u += first * su;
        v += first * sv;
        i1 = i0 + last;
        i0 += first;
    }
    const std::int32_t maxU = (j.tex.w - 1) << 16, maxV = (j.tex.h - 1) << 16;
    const auto pitch = std::size_t(j.tex.pitch);
    auto texel = [&] {
        return j.tex.pixels[std::size_t(std::clamp(v, 0, maxV) >> 16) * pitch +
                            std::size_t(std::clamp(u, 0, maxU) >> 16)];
    };
    std::uint32_t buf[kChunk];
    if (j.cover.mode == Cover::Mode::Skip) {
        // Only the runs of pixels that are not marked are drawn; the marked ones are passed
        // over eight at a time where they can be.
        const std::uint8_t* c = j.cover.bytes + std::size_t(row) * std::size_t(j.cover.pitch);
        std::uint32_t* d = j.dst.pixels + std::size_t(row) * std::size_t(j.dst.pitch);
        const std::uint8_t mark = j.cover.mark;
        const std::uint64_t eight = 0x0101010101010101ull * mark;
        const std::int32_t u0 = u, v0 = v;
        for (int i = i0; i < i1;) {
            for (std::uint64_t w; i + 8 <= i1 && (std::memcpy(&w, c + i, 8), w == eight);) i += 8;
            while (i < i1 && c[i] == mark) ++i;
            int end = i;
            while (end < i1 && c[end] != mark) ++end;
            for (int c0 = i; c0 < end; c0 += kChunk) {
                const int len = std::min(kChunk, end - c0);
                u = u0 + (c0 - i0) * su;
                v = v0 + (c0 - i0) * sv;
                for (int k = 0; k < len; ++k, u += su, v += sv) buf[k] = texel();
                blendSpan<true, Modulate>(d + c0, buf, len, j.mod);
            }
            i = end;
        }
        return;
    }
    for (int c0 = i0; c0 < i1; c0 += kChunk) {
        const int len = std::min(kChunk, i1 - c0);
        for (int i = 0; i < len; ++i, u += su, v += sv) buf[i] = texel();
        emitAs<true, Modulate>(j, row, c0, buf, len);
    }
}

// The texel at 16.16 position (fu, fv), smooth or the nearest.
[[gnu::always_inline]] inline std::uint32_t sample(const Texels& t, std::int32_t fu,
                                                   std::int32_t fv, bool smooth) {
    if (!smooth) {
        const int x = std::clamp(fu, 0, (t.w - 1) << 16) >> 16;
        const int y = std::clamp(fv, 0, (t.h - 1) << 16) >> 16;
        return t.pixels[std::size_t(y) * std::size_t(t.pitch) + std::size_t(x)];
    }
    fu = std::clamp(fu - 32768, 0, (t.w - 1) << 16);
    fv = std::clamp(fv - 32768, 0, (t.h - 1) << 16);
    const int x0 = fu >> 16, y0 = fv >> 16;
    const int x1 = std::min(x0 + 1, t.w - 1), y1 = std::min(y0 + 1, t.h - 1);
    const std::uint32_t* r0 = t.pixels + std::size_t(y0) * std::size_t(t.pitch);
    const std::uint32_t* r1 = t.pixels + std::size_t(y1) * std::size_t(t.pitch);
    return mix4(r0[x0], r0[x1], r1[x0], r1[x1], std::uint16_t((fu >> 8) & 255),
                std::uint16_t((fv >> 8) & 255));
}

void drawTriangle(const Job& j, const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    const float x[3] = {v0.position.x, v1.position.x, v2.position.x};
    const float y[3] = {v0.position.y, v1.position.y, v2.position.y};
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return;
    const float det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (!(std::abs(det) > 1e-6f) || !std::isfinite(det)) return;  // no area
    const float ymin = std::min({y[0], y[1], y[2]}), ymax = std::max({y[0], y[1], y[2]});
    const int from = std::max(j.rowFrom, int(std::ceil(std::clamp(ymin, -1e6f, 1e6f) - 0.5f)));
    const int to = std::min(j.rowTo, int(std::ceil(std::clamp(ymax, -1e6f, 1e6f) - 0.5f)));
    if (from >= to) return;

    // The texture position as a plane over the screen, in texels.
    const float tw = float(j.tex.w), th = float(j.tex.h);
    const float u[3] = {v0.tex_coord.x * tw, v1.tex_coord.x * tw, v2.tex_coord.x * tw};
    const float v[3] = {v0.tex_coord.y * th, v1.tex_coord.y * th, v2.tex_coord.y * th};
    const float dudx = ((u[1] - u[0]) * (y[2] - y[0]) - (u[2] - u[0]) * (y[1] - y[0])) / det;
    const float dudy = ((u[2] - u[0]) * (x[1] - x[0]) - (u[1] - u[0]) * (x[2] - x[0])) / det;
    const float dvdx = ((v[1] - v[0]) * (y[2] - y[0]) - (v[2] - v[0]) * (y[1] - y[0])) / det;
    const float dvdy = ((v[2] - v[0]) * (x[1] - x[0]) - (v[1] - v[0]) * (x[2] - x[0])) / det;
    if (!std::isfinite(dudx + dudy + dvdx + dvdy)) return;
    constexpr float kOne = 65536.f;
    // Stepped in 64 bits: a thin sliver can have a steep gradient.
    const auto stepU = std::int64_t(std::clamp(dudx * kOne, -1e12f, 1e12f));
    const auto stepV = std::int64_t(std::clamp(dvdx * kOne, -1e12f, 1e12f));
    const double inverse[2] = {stepU ? 1.0 / double(stepU) : 0.0,
                               stepV ? 1.0 / double(stepV) : 0.0};

    for (int row = from; row < to; ++row) {
        const float yc = float(row) + 0.5f;
        // Where the row's centre line crosses the two edges that span it.
        float xs[2];
        int n = 0;
        for (int e = 0; e < 3 && n < 2; ++e) {
            const int a = e, b = (e + 1) % 3;
            if ((y[a] <= yc && yc < y[b]) || (y[b] <= yc && yc < y[a]))
                xs[n++] = x[a] + (yc - y[a]) * (x[b] - x[a]) / (y[b] - y[a]);
        }
        if (n < 2) continue;
        const float xl = std::max(std::min(xs[0], xs[1]), -1e6f);
        const float xr = std::min(std::max(xs[0], xs[1]), 1e6f);
        const int i0 = std::max(0, int(std::ceil(xl - 0.5f)));
        const int i1 = std::min(j.dst.w, int(std::ceil(xr - 0.5f)));
        if (i0 >= i1) continue;
        if (!j.tex.pixels) {
            if (j.cover.mode == Cover::Mode::Off) {
                fillSpan(j.dst.pixels + std::size_t(row) * std::size_t(j.dst.pitch) + i0, i1 - i0,
                         j);
                continue;
            }
            std::uint32_t white[kChunk];
            std::fill(white, white + kChunk, 0xffffffffu);
            for (int c0 = i0; c0 < i1; c0 += kChunk)
                emit(j, row, c0, white, std::min(kChunk, i1 - c0));
            continue;
        }
        const float px = float(i0) + 0.5f - x[0], py = yc - y[0];
        const float uf = u[0] + dudx * px + dudy * py, vf = v[0] + dvdx * px + dvdy * py;
        if (!std::isfinite(uf + vf)) continue;
        auto fu = std::int64_t(std::clamp(uf, -1.f, tw + 1.f) * kOne);
        auto fv = std::int64_t(std::clamp(vf, -1.f, th + 1.f) * kOne);
        const std::int64_t span = i1 - i0, limit = std::int64_t(1) << 30;
        auto fits = [&](std::int64_t a, std::int64_t step) {
            return std::abs(a) < limit && std::abs(a + span * step) < limit;
        };
        if (fits(fu, stepU) && fits(fv, stepV)) {
            // The usual case: the whole row in 32 bits.
            auto u32 = std::int32_t(fu), v32 = std::int32_t(fv);
            const auto su = std::int32_t(stepU), sv = std::int32_t(stepV);
            if (!j.smooth && j.blend) {
                j.modulate ? nearestSpan<true>(row, i0, i1, u32, v32, su, sv, inverse, j)
                           : nearestSpan<false>(row, i0, i1, u32, v32, su, sv, inverse, j);
                continue;
            }
            std::uint32_t buf[kChunk];
            for (int c0 = i0; c0 < i1; c0 += kChunk) {
                const int len = std::min(kChunk, i1 - c0);
                for (int i = 0; i < len; ++i, u32 += su, v32 += sv)
                    buf[i] = sample(j.tex, u32, v32, j.smooth);
                emit(j, row, c0, buf, len);
            }
            continue;
        }
        // A thin sliver's steep gradient: far outside is the edge texel.
        std::uint32_t buf[kChunk];
        for (int c0 = i0; c0 < i1; c0 += kChunk) {
            const int len = std::min(kChunk, i1 - c0);
            for (int i = 0; i < len; ++i, fu += stepU, fv += stepV)
                buf[i] =
                    sample(j.tex, std::int32_t(std::clamp<std::int64_t>(fu, -limit, limit)),
                           std::int32_t(std::clamp<std::int64_t>(fv, -limit, limit)), j.smooth);
            emit(j, row, c0, buf, len);
        }
    }
}

void drawRows(const Job& j) {
    if (j.rect) {
        drawRect(j);
        return;
    }
    for (int k = 0; k + 2 < j.count; k += 3)
        drawTriangle(j, j.verts[j.indices[k]], j.verts[j.indices[k + 1]],
                     j.verts[j.indices[k + 2]]);
}

// A second thread for large calls. The rows are cut into bands that both threads take in turn,
// so that a helper that is slow to wake (a busy machine, two cores) costs the frame thread
// nothing but doing those bands itself.
class RowHelper {
  public:
    ~RowHelper() {
        {
            std::lock_guard<std::mutex> l(m_);
            quit_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    void draw(const Job& j, int top, int bottom) {
        Bands b{&j, top, bottom};
        {
            std::lock_guard<std::mutex> l(m_);
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
            bands_ = &b;
            ++generation_;
        }
        wake_.notify_one();
        b.work();
        std::unique_lock<std::mutex> l(m_);
        bands_ = nullptr;  // a helper waking from now on finds nothing to do
        done_.wait(l, [this] { return !busy_; });
    }

  private:
    static constexpr int kBands = 8;
    struct Bands {
        const Job* job;
        int top, bottom;
        std::atomic<int> next{0};
        Bands(const Job* j, int t, int b) : job(j), top(t), bottom(b) {}
        void work() {
            for (int k; (k = next.fetch_add(1)) < kBands;) {
                Job band = *job;
                band.rowFrom = top + (bottom - top) * k / kBands;
                band.rowTo = top + (bottom - top) * (k + 1) / kBands;
                drawRows(band);
            }
        }
    };
    void run() {
        std::unique_lock<std::mutex> l(m_);
        unsigned seen = generation_;
        for (;;) {
            wake_.wait(l, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            Bands* b = bands_;
            if (!b) continue;
            busy_ = true;
            l.unlock();
            b->work();
            l.lock();
            busy_ = false;
            done_.notify_one();
        }
    }
    std::mutex m_;
    std::condition_variable wake_, done_;
    Bands* bands_ = nullptr;
    unsigned generation_ = 0;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

RowHelper& rowHelper() {
    static RowHelper h;
    return h;
}

// Below this many pixels of rows a call is drawn on the frame thread alone: waking the helper
// costs more than it saves.
constexpr double kSplitPixels = 64.0 * 1024;

// One quad whose corners make an upright rectangle with the texture square on it: drawn by
// rows and columns, each column's texels found once.
void uprightRect(Job& j) {
    const SDL_Vertex* q[4];
    int n = 0;
    for (int k = 0; k < j.count && n < 4; ++k) {
        const SDL_Vertex* v = &j.verts[j.indices[k]];
        if (std::find(q, q + n, v) == q + n) q[n++] = v;
    }
    if (n != 4) return;
    float xa = q[0]->position.x, xb = xa, ya = q[0]->position.y, yb = ya;
    for (const SDL_Vertex* v : q) {
        xa = std::min(xa, v->position.x);
        xb = std::max(xb, v->position.x);
        ya = std::min(ya, v->position.y);
        yb = std::max(yb, v->position.y);
    }
    if (!(xb - xa > 0.f) || !(yb - ya > 0.f)) return;
    // Every corner on the rectangle's corners, u following x alone and v following y alone.
    const SDL_Vertex* at[2][2] = {};
    for (const SDL_Vertex* v : q) {
        const bool right = v->position.x == xb, bottom = v->position.y == yb;
        if ((v->position.x != xa && !right) || (v->position.y != ya && !bottom)) return;
        at[right][bottom] = v;
    }
    for (auto& c : at)
        for (auto* v : c)
            if (!v) return;
    if (at[0][0]->tex_coord.x != at[0][1]->tex_coord.x ||
        at[1][0]->tex_coord.x != at[1][1]->tex_coord.x ||
        at[0][0]->tex_coord.y != at[1][0]->tex_coord.y ||
        at[0][1]->tex_coord.y != at[1][1]->tex_coord.y)
        return;
    const float du = (at[1][0]->tex_coord.x - at[0][0]->tex_coord.x) * float(j.tex.w) / (xb - xa);
    const float dv = (at[0][1]->tex_coord.y - at[0][0]->tex_coord.y) * float(j.tex.h) / (yb - ya);
    if (!std::isfinite(du + dv + at[0][0]->tex_coord.x + at[0][0]->tex_coord.y)) return;
    j.rect = true;
    j.rx0 = xa;
    j.ry0 = ya;
    j.u0 = at[0][0]->tex_coord.x * float(j.tex.w);
    j.v0 = at[0][0]->tex_coord.y * float(j.tex.h);
    j.du = du;
    j.dv = dv;
    // The pixels whose centres it covers, bounded in floats first (a huge scale is fine).
    auto first = [](float edge, int size) {
        return int(std::ceil(std::clamp(edge, 0.f, float(size)) - 0.5f));
    };
    j.ix0 = first(xa, j.dst.w);
    j.ix1 = first(xb, j.dst.w);
    j.iy0 = first(ya, j.dst.h);
    j.iy1 = first(yb, j.dst.h);
}

}  // namespace

SDL_Texture* textureFrom(SDL_Renderer* sdl, SDL_Surface* surf) {
    if (!isSoftware(sdl) || surf->format->format != SDL_PIXELFORMAT_ARGB8888)
        return SDL_CreateTextureFromSurface(sdl, surf);
    SDL_Texture* tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         surf->w, surf->h);
    if (!tex) return nullptr;
    if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
    const int rc = SDL_UpdateTexture(tex, nullptr, surf->pixels, surf->pitch);
    if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
    if (rc != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    return tex;
}

bool softTriangles(const SoftTarget& dst, SDL_Texture* tex, const SDL_Vertex* verts,
                   const int* indices, int count, SDL_BlendMode mode, bool smooth,
                   const Cover* cover, const SDL_Rect* content) {
    if (!dst || count < 3 || (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND))
        return false;
    if (cover && cover->mode != Cover::Mode::Off && !cover->bytes) return false;
    Job j;
    j.dst = dst;
    j.verts = verts;
    j.indices = indices;
    j.count = count;
    j.blend = mode == SDL_BLENDMODE_BLEND;
    j.smooth = smooth;
    if (cover) j.cover = *cover;
    const SDL_Rect trim = content ? *content : SDL_Rect{0, 0, -1, -1};
    const SDL_Color colour = verts[indices[0]].color;
    j.mod = Lanes{colour.b, colour.g, colour.r, colour.a};
    j.modulate = colour.r != 255 || colour.g != 255 || colour.b != 255 || colour.a != 255;
    float ymin = 1e30f, ymax = -1e30f, xmin = 1e30f, xmax = -1e30f;
    for (int k = 0; k < count; ++k) {
        const SDL_Vertex& v = verts[indices[k]];
        const SDL_Color& c = v.color;
        if (c.r != colour.r || c.g != colour.g || c.b != colour.b || c.a != colour.a) return false;
        ymin = std::min(ymin, v.position.y);
        ymax = std::max(ymax, v.position.y);
        xmin = std::min(xmin, v.position.x);
        xmax = std::max(xmax, v.position.x);
    }
    void* locked = nullptr;
    if (tex) {
        Uint32 format = 0;
        int access = 0, pitch = 0;
        if (SDL_QueryTexture(tex, &format, &access, &j.tex.w, &j.tex.h) != 0 ||
            format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING ||
            j.tex.w <= 0 || j.tex.h <= 0 || j.tex.w > 8192 || j.tex.h > 8192)
            return false;
        if (SDL_LockTexture(tex, nullptr, &locked, &pitch) != 0) return false;
        j.tex.pixels = static_cast<const std::uint32_t*>(locked);
        j.tex.pitch = pitch / 4;
        j.tex.x1 = j.tex.w - 1;
        j.tex.y1 = j.tex.h - 1;
        if (j.blend && trim.w >= 0) {
            if (trim.w == 0 || trim.h == 0) {  // all clear: blended, it changes nothing
                SDL_UnlockTexture(tex);
                return true;
            }
            j.trim = true;
            j.tex.x0 = std::clamp(trim.x, 0, j.tex.w - 1);
            j.tex.y0 = std::clamp(trim.y, 0, j.tex.h - 1);
            j.tex.x1 = std::clamp(trim.x + trim.w - 1, j.tex.x0, j.tex.w - 1);
            j.tex.y1 = std::clamp(trim.y + trim.h - 1, j.tex.y0, j.tex.h - 1);
        }
        if (j.tex.w == 1 && j.tex.h == 1) {
            // A picture of one colour (kept as a single pixel): the colour alone, filled.
            j.mod = div255(widen(j.tex.pixels[0]) * j.mod);
            j.modulate = true;
            j.tex.pixels = nullptr;
        }
    }
    if (j.tex.pixels && count == 6) uprightRect(j);
    const int top = int(std::floor(std::clamp(ymin, 0.f, float(dst.h))));
    const int bottom = int(std::ceil(std::clamp(ymax, 0.f, float(dst.h))));
    const double area = double(bottom - top) * std::clamp(double(xmax - xmin), 0.0, double(dst.w));
    if (area >= kSplitPixels && bottom - top >= 16) {
        rowHelper().draw(j, top, bottom);
    } else {
        j.rowFrom = top;
        j.rowTo = bottom;
        drawRows(j);
    }
    if (tex) SDL_UnlockTexture(tex);
    return true;
}

}  // namespace pb::draw
