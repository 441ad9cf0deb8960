// Little-endian byte writing and checked reading for the board game file: a
// reader that never reads past its end and keeps the first fault, naming the
// file, the section and the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/board/board_records.h"

inline void put_i32(std::vector<std::uint8_t>* out, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int b = 0; b < 4; ++b) {
        out->push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
}

inline void put_bytes(std::vector<std::uint8_t>* out, const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

inline void put_record(std::vector<std::uint8_t>* out, const RecordLayout& layout, const void* record)
{
    const std::size_t at = out->size();
    out->resize(at + static_cast<std::size_t>(layout.size));
    encode_record(layout, record, out->data() + at);
}

inline std::int32_t get_i32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

class BoardByteReader {
public:
    BoardByteReader(const std::uint8_t* bytes, std::size_t size, const char* file)
        : bytes_(bytes), size_(size), file_(file)
    {
    }

    // The section that the next faults name.
    void section(const char* name) { section_ = name; }
    // Moves to an offset of the file; a fault when it lies beyond the end.
    bool seek(std::int64_t offset, const char* field)
    {
        if (offset < 0 || static_cast<std::uint64_t>(offset) > size_) {
            return fail(field, "offset " + std::to_string(offset) + " lies outside the file of " +
                                   std::to_string(size_) + " bytes");
        }
        at_ = static_cast<std::size_t>(offset);
        return true;
    }
    std::size_t position() const { return at_; }

    // The next bytes, or null with a fault when the file ends before them.
    const std::uint8_t* take(std::size_t count, const char* field)
    {
        if (!ok() || count > size_ - at_) {
            fail(field, "the file ends inside it");
            return nullptr;
        }
        const std::uint8_t* p = bytes_ + at_;
        at_ += count;
        return p;
    }
    bool read_i32(std::int32_t* value, const char* field)
    {
        const std::uint8_t* p = take(4, field);
        if (p) {
            *value = get_i32(p);
        }
        return p != nullptr;
    }
    // A number that must lie in min..max.
    bool read_i32_in(std::int32_t* value, std::int64_t min, std::int64_t max, const char* field)
    {
        std::int32_t v = 0;
        if (!read_i32(&v, field)) {
            return false;
        }
        if (!in_range(v, min, max, field)) {
            return false;
        }
        *value = v;
        return true;
    }
    bool read_record(const RecordLayout& layout, void* record, const char* field)
    {
        const std::uint8_t* p = take(static_cast<std::size_t>(layout.size), field);
        if (p) {
            decode_record(layout, p, record);
        }
        return p != nullptr;
    }
    // A fixed text that must be there as it is.
    bool expect(const char* text, std::size_t size, const char* field)
    {
        const std::uint8_t* p = take(size, field);
        if (p && std::memcmp(p, text, size) != 0) {
            return fail(field, "the marker is not there");
        }
        return p != nullptr;
    }
    bool in_range(std::int64_t value, std::int64_t min, std::int64_t max, const std::string& field)
    {
        if (value < min || value > max) {
            return fail(field,
                        std::to_string(value) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
        }
        return true;
    }

    // The same with the field's name made only for a fault (the readers of
    // the cells and units name each one by its place).
    template <class Name>
    bool in_range_of(std::int64_t value, std::int64_t min, std::int64_t max, Name&& name)
    {
        return (value >= min && value <= max) || in_range(value, min, max, name());
    }

    // Keeps the first fault: "<file>, <section>, <field>: <what>".
    bool fail(const std::string& field, const std::string& what)
    {
        if (error_.empty()) {
            error_ = std::string(file_) + ", " + section_ + ", " + field + ": " + what;
        }
        return false;
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    const char* file_;
    const char* section_ = "header";
    std::size_t at_ = 0;
    std::string error_;
};
