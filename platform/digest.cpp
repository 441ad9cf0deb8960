// The FNV-1a digest.
#include "platform/digest.h"

// Continues from the current hash and adds no length, so the same bytes split over several calls
// give the same digest.
void Digest::add_bytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash_ ^= bytes[i];
        hash_ *= 1099511628211ull;
    }
}

void Digest::add_int(std::int64_t value)
{
    // The eight bytes from the lowest up, as add_bytes would take them.
    const auto bits = static_cast<std::uint64_t>(value);
    std::uint64_t hash = hash_;
    for (int i = 0; i < 64; i += 8) {
        hash ^= (bits >> i) & 0xFFu;
        hash *= 1099511628211ull;
    }
    hash_ = hash;
}

// The length goes in first to keep neighbouring texts apart: "ab", "c" differs from "a", "bc".
// Without a terminator it stops at capacity.
void Digest::add_text(const char* text, std::size_t capacity)
{
    std::size_t n = 0;
    while (n < capacity && text[n] != '\0') {
        ++n;
    }
    add_int(static_cast<std::int64_t>(n));
    add_bytes(text, n);
}
