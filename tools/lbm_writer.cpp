// The LBM writer of the demo art builder.
#include "tools/lbm_writer.h"

#include "platform/paths.h"

namespace {

// Encodes 8-bit pixels and a palette as an IFF picture of type PBM in memory, then writes it to
// disk in one go. Numbers are big-endian, as IFF wants. A chunk's length is unknown when it
// starts, so begin_chunk leaves four zero bytes and returns their position, which end_chunk needs
// to fill them in; chunks are therefore closed before the next one opens. The length of the
// enclosing FORM is filled in last, once everything is in place.
void put_be16(std::vector<std::uint8_t>* out, int value)
{
    out->push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out->push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void put_be32(std::vector<std::uint8_t>* out, std::uint32_t value)
{
    put_be16(out, static_cast<int>(value >> 16));
    put_be16(out, static_cast<int>(value & 0xFFFF));
}

// Overwrites four bytes in place, so they must already be in the buffer.
void put_be32_at(std::vector<std::uint8_t>* out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        (*out)[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// Reads exactly four characters, which is why shorter names are filled up with a space, as in "PBM
// ".
void put_tag(std::vector<std::uint8_t>* out, const char* tag)
{
    for (int i = 0; i < 4; ++i) {
        out->push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

// Starts a chunk; returns where its length goes.
std::size_t begin_chunk(std::vector<std::uint8_t>* out, const char* tag)
{
    put_tag(out, tag);
    const std::size_t at = out->size();
    put_be32(out, 0);
    return at;
}

void end_chunk(std::vector<std::uint8_t>* out, std::size_t length_at)
{
    // The length leaves out its own four bytes.
    const std::size_t length = out->size() - length_at - 4;
    put_be32_at(out, length_at, static_cast<std::uint32_t>(length));
    // IFF chunks start at even offsets. The pad byte is not counted in the chunk's length: 5 bytes
    // of data store a length of 5 but take up 6.
    if (length & 1) {
        out->push_back(0);
    }
}

}  // namespace

// Packs bytes as runs and literals. A A A B C becomes 254 A, for three times A, and then 1 B C,
// for two bytes as they are. A count of zero adds nothing.
void append_byterun1(const std::uint8_t* bytes, int count, std::vector<std::uint8_t>* out)
{
    int i = 0;
    while (i < count) {
        int run = 1;
        while (i + run < count && run < 128 && bytes[i + run] == bytes[i]) {
            ++run;
        }
        if (run >= 2) {
            // Runs of 2 to 128 give 255 down to 129, so the code 128, which ByteRun1 reserves as a
            // no-op, does not occur.
            out->push_back(static_cast<std::uint8_t>(257 - run));
            out->push_back(bytes[i]);
            i += run;
            continue;
        }
        // A literal runs until two equal bytes begin a run, or for 128 bytes.
        int length = 1;
        // Looks one byte ahead and stops before an equal pair, leaving it to the next pass as a
        // run.
        while (i + length < count && length < 128 &&
               !(i + length + 1 < count && bytes[i + length] == bytes[i + length + 1])) {
            ++length;
        }
        out->push_back(static_cast<std::uint8_t>(length - 1));
        out->insert(out->end(), bytes + i, bytes + i + length);
        i += length;
    }
}

std::vector<std::uint8_t> encode_lbm(const std::uint8_t* pixels, int width, int height, const Palette* palette)
{
    std::vector<std::uint8_t> out;
    put_tag(&out, "FORM");
    // A placeholder, filled in at the end.
    put_be32(&out, 0);
    put_tag(&out, "PBM ");

    const std::size_t bmhd = begin_chunk(&out, "BMHD");
    put_be16(&out, width);
    put_be16(&out, height);
    put_be16(&out, 0);  // x
    put_be16(&out, 0);  // y
    out.push_back(8);   // planes
    out.push_back(0);   // masking: none
    out.push_back(1);   // compression: ByteRun1
    out.push_back(0);   // pad
    put_be16(&out, 0);  // transparent colour
    out.push_back(1);   // x aspect
    out.push_back(1);   // y aspect
    put_be16(&out, width);
    put_be16(&out, height);
    end_chunk(&out, bmhd);

    const std::size_t cmap = begin_chunk(&out, "CMAP");
    for (int i = 0; i < 768; ++i) {
        // 6-bit components widened to 8 bits; the loader's shift by 2 gives them back.
        const int c = palette ? palette->rgb[i / 3][i % 3] & 63 : 0;
        // Repeating the top bits at the bottom spreads the range fully: 63 becomes 255, and 32
        // becomes 130, which shifts back to 32.
        out.push_back(static_cast<std::uint8_t>(c << 2 | c >> 4));
    }
    end_chunk(&out, cmap);

    const std::size_t body = begin_chunk(&out, "BODY");
    for (int y = 0; y < height; ++y) {
        // Rows are packed one at a time, so no run crosses from one row into the next and a reader
        // can unpack row by row.
        append_byterun1(pixels + static_cast<std::ptrdiff_t>(y) * width, width, &out);
    }
    end_chunk(&out, body);

    // The FORM length leaves out the 8 bytes of its own tag and length.
    put_be32_at(&out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

bool write_lbm(const std::string& path, const std::uint8_t* pixels, int width, int height, const Palette* palette,
               std::string* error)
{
    const std::vector<std::uint8_t> bytes = encode_lbm(pixels, width, height, palette);
    return write_file_atomically(path, bytes.data(), bytes.size(), error);
}
