// The memcpy yardsticks' buffers, placed as the game's picture buffers are: on
// a 16-byte boundary 16 bytes into a page (where the allocator puts a block as
// large as a picture), the target far from the source and half a page off it
// modulo 4096, so that no store looks to the processor as if it fed a load of
// the other buffer (two blocks 16 bytes apart modulo 4096 copy ten times slower).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

namespace bench {

struct PicturePair {
    std::uint8_t* source;
    std::uint8_t* target;
};

// Two buffers of the size given, kept for the run; the source holds
// sprite-like pixels (one in four the transparent colour 0).
inline PicturePair picture_pair(std::size_t bytes)
{
    static std::map<std::size_t, PicturePair> made;
    const auto found = made.find(bytes);
    if (found != made.end()) {
        return found->second;
    }
    constexpr std::size_t kPage = 4096;
    const std::size_t span = (bytes + kPage - 1) / kPage * kPage + kPage;
    auto* block = static_cast<std::uint8_t*>(std::aligned_alloc(kPage, 2 * span + kPage));
    const PicturePair pair{block + 16, block + span + kPage / 2 + 16};
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < bytes; ++i) {
        seed = seed * 214013u + 2531011u;
        const auto r = static_cast<std::uint8_t>(seed >> 16);
        pair.source[i] = (r & 3) == 0 ? 0 : r;
    }
    std::memset(pair.target, 0, bytes);
    made[bytes] = pair;
    return pair;
}

}  // namespace bench
