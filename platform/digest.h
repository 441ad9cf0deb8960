// A 64-bit FNV-1a digest, fed value by value, for comparing the state of two
// machines after every game message.
#pragma once

#include <cstddef>
#include <cstdint>

class Digest {
public:
    void add_int(std::int64_t value);
    void add_bytes(const void* data, std::size_t size);
    // A zero-terminated text of a fixed array: the bytes up to the terminator.
    void add_text(const char* text, std::size_t capacity);
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};
