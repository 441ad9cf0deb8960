// The digest: a number is fed as its eight bytes, the lowest first.
#include "platform/digest.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Digest, ANumberCountsAsItsEightBytesLowestFirst)
{
    for (const std::int64_t value : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{928},
                                     std::int64_t{0x0102030405060708}, INT64_MIN, INT64_MAX}) {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i) {
            bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i));
        }
        Digest by_number;
        Digest by_bytes;
        by_number.add_int(7);
        by_bytes.add_int(7);
        by_number.add_int(value);
        by_bytes.add_bytes(bytes, sizeof bytes);
        EXPECT_EQ(by_number.value(), by_bytes.value()) << value;
    }
    // The FNV-1a value of one zero byte.
    Digest one;
    const unsigned char zero = 0;
    one.add_bytes(&zero, 1);
    EXPECT_EQ(one.value(), 0xaf63bd4c8601b7dfull);
}

}  // namespace
