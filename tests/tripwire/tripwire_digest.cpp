// The tripwire's digest: every registered global where it lives, hashed
// eight bytes at a time in four lanes, so that a check around every hook
// call stays cheap.
#include "tests/tripwire/tripwire_digest.h"

#include <cstddef>
#include <cstring>

#include "platform/machine_state.h"

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr int kLanes = 4;

std::uint64_t mix(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 29);
}

void hash_block(const void* data, std::size_t size, void* context)
{
    auto* lanes = static_cast<std::uint64_t*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::size_t at = 0;
    for (; at + kLanes * kWord <= size; at += kLanes * kWord) {
        for (int lane = 0; lane < kLanes; ++lane) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at + lane * kWord, kWord);
            lanes[lane] = mix(lanes[lane], word);
        }
    }
    for (; at < size; ++at) {
        lanes[0] = mix(lanes[0], bytes[at]);
    }
    lanes[1] = mix(lanes[1], size);
}

}  // namespace

std::uint64_t tripwire_state_digest()
{
    std::uint64_t lanes[kLanes] = {1, 2, 3, 4};
    visit_machine_state(hash_block, lanes);
    std::uint64_t hash = 0;
    for (const std::uint64_t lane : lanes) {
        hash = mix(hash, lane);
    }
    return hash;
}
