// The row kernels of the blitters, inlined where rows are drawn one after
// another so that a block of short rows pays no call and no set-up per row:
// the keyed copy (colour 0 left out), its one-colour form, and the copy of a
// short span. For the blitters of platform/ only.
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Eight pixels at a time without vector instructions: a byte mask of the
// non-zero source pixels picks what the pixel gets or the destination without
// a branch. Colour -1 writes the source's own pixels, any other that colour.
[[gnu::always_inline]] inline void keyed_row_portable(std::uint8_t* dst, const std::uint8_t* src, int width, int colour)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t fill = 0x0101010101010101ULL * static_cast<std::uint8_t>(colour);
    int col = 0;
    for (; col + 8 <= width; col += 8) {
        std::uint64_t s;
        std::uint64_t d;
        std::memcpy(&s, src + col, 8);
        std::memcpy(&d, dst + col, 8);
        const std::uint64_t nonzero = (((s & kLow7) + kLow7) | s) & kHigh;
        const std::uint64_t mask = (nonzero >> 7) * 0xFF;
        d = ((colour < 0 ? s : fill) & mask) | (d & ~mask);
        std::memcpy(dst + col, &d, 8);
    }
    for (; col < width; ++col) {
        if (src[col]) {
            dst[col] = colour < 0 ? src[col] : static_cast<std::uint8_t>(colour);
        }
    }
}

// The keyed row; colour as above.
[[gnu::always_inline]] inline void keyed_row(std::uint8_t* dst, const std::uint8_t* src, int width, int colour = -1)
{
#if defined(__SSE2__)
    // The same selection sixteen pixels at a time. A row of 16 or more ends
    // with the 16 pixels before its end, worked out from the row as it was
    // before the loop wrote it (so no load waits on a store) and stored last:
    // where it overlaps the loop's pixels it holds the same values.
    if (width < 16) {
        keyed_row_portable(dst, src, width, colour);
        return;
    }
    // Where the source is 0 it adds nothing to the destination it keeps;
    // elsewhere the destination is masked away. A colour replaces the source's own.
    const bool own = colour < 0;
    const __m128i paint = _mm_set1_epi8(static_cast<char>(colour));
    const auto keyed16 = [own, paint](const std::uint8_t* d, const std::uint8_t* s) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i transparent = _mm_cmpeq_epi8(source, _mm_setzero_si128());
        const __m128i drawn = own ? source : _mm_andnot_si128(transparent, paint);
        return _mm_or_si128(_mm_and_si128(transparent, under), drawn);
    };
    const __m128i tail = keyed16(dst + width - 16, src + width - 16);
    // A cache line at a time: four loads of each row in flight before the stores.
    int col = 0;
    for (; col + 64 <= width; col += 64) {
        const __m128i a = keyed16(dst + col, src + col);
        const __m128i b = keyed16(dst + col + 16, src + col + 16);
        const __m128i c = keyed16(dst + col + 32, src + col + 32);
        const __m128i d = keyed16(dst + col + 48, src + col + 48);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + col), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + col + 16), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + col + 32), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + col + 48), d);
    }
    for (; col + 16 <= width; col += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + col), keyed16(dst + col, src + col));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + width - 16), tail);
#else
    keyed_row_portable(dst, src, width, colour);
#endif
}

// Copies a short span: sixteen bytes at a time, the last sixteen overlapping
// the ones before (a variable-length memcpy of a few dozen bytes costs more).
[[gnu::always_inline]] inline void copy_short_span(std::uint8_t* dst, const std::uint8_t* src, int n)
{
    if (n >= 16) {
        int i = 0;
        for (; i + 16 <= n; i += 16) {
            std::memcpy(dst + i, src + i, 16);
        }
        if (i < n) {
            std::memcpy(dst + n - 16, src + n - 16, 16);
        }
        return;
    }
    if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
        return;
    }
    if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
        return;
    }
    for (int i = 0; i < n; ++i) {
        dst[i] = src[i];
    }
}
