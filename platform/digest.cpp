// The FNV-1a digest.
#include "platform/digest.h"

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
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
    add_bytes(bytes, sizeof bytes);
}

void Digest::add_text(const char* text, std::size_t capacity)
{
    std::size_t n = 0;
    while (n < capacity && text[n] != '\0') {
        ++n;
    }
    add_int(static_cast<std::int64_t>(n));
    add_bytes(text, n);
}
