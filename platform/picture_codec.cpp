// LBM chunks and ByteRun1 bodies, PCX headers, rows and palettes, on bytes in memory.
#include "platform/picture_codec.h"

#include <algorithm>
#include <cstring>

namespace {

// The cast comes before the shift because a byte promoted to int and shifted left by 24 could run
// into the sign bit.
std::uint32_t read_be32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

int read_be16(const std::uint8_t* p)
{
    return p[0] << 8 | p[1];
}

int read_le16(const std::uint8_t* p)
{
    return p[0] | p[1] << 8;
}

// Keeps the low 16 bits only, low byte first: 640 is stored as 0x80, 0x02.
void put_le16(std::uint8_t* p, int value)
{
    p[0] = static_cast<std::uint8_t>(value & 0xFF);
    p[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Chunks start here, so a BMHD that was found never has offset 0, which leaves 0 free to mean
// none.
constexpr std::size_t kFormHeader = 12;
// Width, height, x, y, planes, masking and compression.
constexpr std::size_t kBmhdBytesUsed = 11;

}  // namespace

// Of each chunk kind only the first counts. The layout is reset at the start and filled on the
// way, so after a refusal it may be partly filled. Its pointers lead into file, which must outlive
// it.
const char* parse_lbm(const std::uint8_t* file, std::size_t size, LbmLayout* layout)
{
    *layout = LbmLayout{};
    bool have_bmhd = false;
    bool have_body = false;
    std::size_t pos = kFormHeader;
    // Room for a tag and a length is required here, so size - data below cannot wrap.
    while (size >= pos + 8) {
        const std::uint8_t* tag = file + pos;
        const std::size_t length = read_be32(file + pos + 4);
        const std::size_t data = pos + 8;
        const std::size_t available = size - data;
        if (!have_bmhd && std::memcmp(tag, "BMHD", 4) == 0) {
            // Both the stated length and the bytes really there must cover h[10], the last byte
            // read.
            if (length < kBmhdBytesUsed || available < kBmhdBytesUsed) {
                return "the BMHD chunk is cut short";
            }
            const std::uint8_t* h = file + data;
            layout->bmhd_offset = pos;
            layout->width = read_be16(h);
            layout->height = read_be16(h + 2);
            layout->planes = h[8];
            layout->compression = h[10];
            have_bmhd = true;
        } else if (!layout->cmap && std::memcmp(tag, "CMAP", 4) == 0) {
            layout->cmap = file + data;
            // A palette cut off by the end of the file is clipped, not refused; read_lbm_palette
            // then turns it down if fewer than 768 bytes remain.
            layout->cmap_size = length < available ? length : available;
        } else if (!have_body && std::memcmp(tag, "BODY", 4) == 0) {
            // Only the low 24 bits of a body's length count.
            layout->body_size = length & 0xFFFFFF;
            if (layout->body_size > available) {
                return "the BODY chunk runs past the end of the file";
            }
            layout->body = file + data;
            have_body = true;
        }
        // This test uses the full 32-bit length, unlike the body's. A BODY length of 0x01000010
        // gives a 16-byte body, and in a smaller file the walk then ends here. It also keeps pos
        // from passing size by more than the pad byte.
        if (length > available) {
            break;  // a chunk cut off by the end of the file is the last one
        }
        // Chunks of odd length are followed by a pad byte.
        pos = data + length + (length & 1);
    }
    // Tested after the walk, so BMHD and BODY may come in either order.
    if (!have_bmhd) {
        return "there is no BMHD chunk";
    }
    if (!have_body) {
        return "there is no BODY chunk";
    }
    return nullptr;
}

// A null destination goes through the same checks without writing. With a real one, the runs
// before a refused run are already written, so a caller whose buffer must survive a refusal makes
// a null pass first.
const char* decode_lbm_body(const LbmLayout& layout, std::uint8_t* destination, std::size_t count, LbmFill fill)
{
    static const char* const kShort = "the BODY chunk ends before the picture is complete";
    static const char* const kPastPicture = "a run of the BODY chunk writes past the end of the picture";
    static const char* const kPastBody = "a run reads past the end of the BODY chunk";
    const std::uint8_t* body = layout.body;
    const std::size_t size = layout.body_size;

    if (layout.compression == 0) {
        if (size < count) {
            return kShort;
        }
        if (size > count && fill == LbmFill::Exact) {
            return kPastPicture;
        }
        if (destination) {
            std::memcpy(destination, body, count);
        }
        return nullptr;
    }

    std::size_t in = 0;
    std::size_t out = 0;
    while (in < size) {
        // Exact does not stop here: it reads on, so that trailing no-operation codes pass and a
        // further run is refused.
        if (out == count && fill == LbmFill::StopAtCount) {
            return nullptr;
        }
        const int code = body[in++];
        if (code == 128) {
            continue;  // no operation
        }
        const bool literal = code < 128;
        // Code 2 copies the next 3 bytes, while code 254 repeats the next byte 3 times. Both kinds
        // reach at most 128 bytes, at codes 127 and 129.
        const std::size_t run = literal ? static_cast<std::size_t>(code) + 1 : static_cast<std::size_t>(257 - code);
        const std::size_t source_bytes = literal ? run : 1;
        if (size - in < source_bytes) {
            return kPastBody;
        }
        std::size_t write = run;
        // out never exceeds count, so the subtraction cannot wrap. With count 10, out 8 and a run
        // of 5, StopAtCount writes 2 bytes and Exact refuses.
        if (count - out < run) {
            if (fill == LbmFill::Exact) {
                return kPastPicture;
            }
            write = count - out;
        }
        if (destination) {
            if (literal) {
                std::memcpy(destination + out, body + in, write);
            } else {
                std::memset(destination + out, body[in], write);
            }
        }
        in += source_bytes;
        // Advances by the bytes kept, not by the run, which holds out at or below count.
        out += write;
    }
    return out < count ? kShort : nullptr;
}

bool read_lbm_palette(const LbmLayout& layout, std::uint8_t* palette)
{
    if (!layout.cmap || layout.cmap_size < PALETTE_BYTES) {
        return false;
    }
    for (int i = 0; i < PALETTE_BYTES; ++i) {
        palette[i] = static_cast<std::uint8_t>(layout.cmap[i] >> 2);
    }
    return true;
}

const char* parse_pcx(const std::uint8_t* file, std::size_t size, PcxLayout* layout)
{
    if (size < PCX_HEADER_BYTES) {
        return "the header is cut short";
    }
    // The picture starts at (0, 0) whatever xmin and ymin say.
    layout->width = read_le16(file + 8) + 1;
    // The header stores the last row's number, so 479 gives 480 rows. A 16-bit field plus 1 is
    // never 0.
    layout->height = read_le16(file + 10) + 1;
    return nullptr;
}

// Rows are decoded into a local buffer and handed over last, and the palette is written only after
// its length check, so a refusal changes neither output.
const char* decode_pcx(const std::uint8_t* file, std::size_t size, const PcxLayout& layout,
                       std::vector<std::uint8_t>* pixels, std::uint8_t* palette, const std::uint8_t* remap)
{
    static const char* const kRowsShort = "the rows are cut short";
    const std::size_t width = static_cast<std::size_t>(layout.width);
    std::vector<std::uint8_t> decoded(width * static_cast<std::size_t>(layout.height));
    std::size_t pos = PCX_HEADER_BYTES;
    for (int y = 0; y < layout.height; ++y) {
        std::uint8_t* row = decoded.data() + static_cast<std::size_t>(y) * width;
        std::size_t x = 0;
        while (x < width) {
            if (pos >= size) {
                return kRowsShort;
            }
            const std::uint8_t code = file[pos++];
            // Both top bits set mark a run whose length is the low six bits; any other byte, 0 to
            // 191, is a pixel itself.
            if ((code & 0xC0) != 0xC0) {
                row[x++] = remap ? remap[code] : code;
                continue;
            }
            // A length of 0 (code 192) still takes its value byte but draws nothing.
            const std::size_t run = code & 63;
            if (pos >= size) {
                return kRowsShort;
            }
            std::uint8_t value = file[pos++];
            // A run ends with its row; the next row begins with the next code.
            const std::size_t kept = std::min(run, width - x);
            // Runs keep the fixed colours at both ends of the palette.
            if (remap && value >= 10 && value <= 244) {
                value = remap[value];
            }
            std::memset(row + x, value, kept);
            x += kept;
        }
    }
    // The palette is looked for right after the last row's codes, not counted back from the end of
    // the file.
    if (palette) {
        // The marker byte before the palette is skipped, whatever its value.
        if (size - pos < 1 + static_cast<std::size_t>(PALETTE_BYTES)) {
            return "the palette is cut short";
        }
        // Each 8-bit component x 63 / 255, cut to a whole number.
        const std::uint8_t* source = file + pos + 1;
        for (int i = 0; i < PALETTE_BYTES; ++i) {
            palette[i] = static_cast<std::uint8_t>(source[i] * 63 / 255);
        }
    }
    *pixels = std::move(decoded);
    return nullptr;
}

std::vector<std::uint8_t> encode_pcx(const std::uint8_t* pixels, int width, int height, int pitch,
                                     const std::uint8_t* palette)
{
    std::vector<std::uint8_t> out(PCX_HEADER_BYTES, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    // The header holds the last column and row, hence the - 1 that parse_pcx adds back.
    put_le16(&out[8], width - 1);
    put_le16(&out[10], height - 1);
    put_le16(&out[12], width);
    put_le16(&out[14], height);
    out[65] = 1;
    put_le16(&out[66], width);

    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        int p = 0;
        while (p < width) {
            const std::uint8_t value = row[p];
            // Looks no further than the row's end, so a run never spans two rows.
            if (p + 1 < width && row[p + 1] == value) {
                // Count the pairs of equal neighbours from here; the run's
                // last byte starts the next step.
                int k = 0;
                // For a row 7 7 7, k stops at 2: 194, 7 is written and the last 7 follows as a
                // single pixel. The limit of 63 keeps 192 + k within a byte.
                while (k < 63 && p + k + 1 < width && row[p + k + 1] == value) {
                    ++k;
                }
                out.push_back(static_cast<std::uint8_t>(192 + k));
                out.push_back(value);
                p += k;
            } else {
                // Written bare, such a value would read back as a run code, so it goes out as a
                // run of one.
                if (value >= 192) {
                    out.push_back(193);
                }
                out.push_back(value);
                ++p;
            }
        }
    }

    out.push_back(PCX_PALETTE_MARKER);
    for (int i = 0; i < PALETTE_BYTES; ++i) {
        // Components must be 0 to 63: 63 gives 255, but 64 would give 259, too large for a byte.
        out.push_back(palette ? static_cast<std::uint8_t>(palette[i] * 255 / 63) : 0);
    }
    return out;
}
