// The LBM loaders and the PCX reader and writer.
#include "platform/picture.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/paths.h"
#include "platform/picture_codec.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/types.h"

namespace {

// The whole file, or false when it cannot be opened or read.
bool read_whole_file(const char* path, std::vector<std::uint8_t>* bytes)
{
    if (!path) {
        return false;
    }
    std::FILE* file = open_regular_file(path);
    if (!file) {
        return false;
    }
    bytes->clear();
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    // fread returns 0 at the end and on an error alike; ferror tells them apart, so a file read in
    // part is not taken for a whole one. An empty file counts as read, with no bytes.
    const bool ok = !std::ferror(file);
    (void)std::fclose(file);
    return ok;
}

// Stops the program through the fatal error box with a text of the given form.
void picture_error(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The line is the caller's, so the error names the check that failed. A text that does not fit in
// TXT_LEN is cut.
void picture_error(int line, const char* format, ...)
{
    char text[TXT_LEN];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fatal_error(FATAL_PICTURE, text, __FILE__, line);
}

void refuse_lbm(const char* path, const char* reason, int line)
{
    picture_error(line, "Load LBM, <%s> is damaged: %s", path, reason);
}

// The texts of the two fixed-size loaders, which differ only in their numbers.
struct FixedLoaderTexts {
    // These are format strings for picture_error, whose arguments are fixed at the calls: the
    // first three texts take the path alone, the two size texts the path and then four ints
    // (wanted width and height, found width and height). A changed text must keep those places in
    // that order.
    const char* not_found;
    const char* not_lbm;
    const char* one_plane;
    const char* wrong_width;
    const char* wrong_height;
};
constexpr FixedLoaderTexts kFullScreenTexts = {
    "#1  error -- Load LBM, <%s> file not found", "#2  ERROR-->File %s is not a LBM file",
    "#3 Please turn off your stencil switch first ! (%s) ", "#4 (%s) LBM must be %dx%d.  It is %dx%d",
    "#5 (%s) LBM must be %dx%d.  It is %dx%d"};
constexpr FixedLoaderTexts kPartialTexts = {
    "#10 error -- Load LBM, <%s> file not found", "#12 ERROR-->File %s is not a LBM file",
    "#13 Please turn off your stencil switch first !  (%s)", "#14 (%s) LBM must be %dx%d.  It is %dx%d",
    "#15 (%s) LBM must be %dx%d.  It is %dx%d"};

// The BMHD tag must lie within this many bytes of the start of a full-screen picture.
constexpr std::size_t kBmhdSearchBytes = 100;

// The checks both fixed-size loaders make before they decode; false when
// the file was refused.
bool check_fixed_size_lbm(const char* path, const std::uint8_t* file, std::size_t size, const FixedLoaderTexts& texts,
                          LbmLayout* layout)
{
    // The parser's reason is held back until the end, so that a file of the wrong kind or size
    // gets its own text before the general one about damage.
    const char* reason = parse_lbm(file, size, layout);
    // An offset of 0 stands for no tag found. The four bytes of the tag must end within the limit,
    // so a tag at 96 is accepted and one at 97 refused.
    if (layout->bmhd_offset == 0 || layout->bmhd_offset + 4 > kBmhdSearchBytes) {
        picture_error(__LINE__, texts.not_lbm, path);
        return false;
    }
    if (layout->planes == 1) {
        picture_error(__LINE__, texts.one_plane, path);
        return false;
    }
    if (layout->width != SCREEN_PITCH) {
        picture_error(__LINE__, texts.wrong_width, path, SCREEN_PITCH, SCREEN_ROWS, layout->width, layout->height);
        return false;
    }
    if (layout->height != SCREEN_ROWS) {
        picture_error(__LINE__, texts.wrong_height, path, SCREEN_PITCH, SCREEN_ROWS, layout->width, layout->height);
        return false;
    }
    if (reason) {
        refuse_lbm(path, reason, __LINE__);
        return false;
    }
    return true;
}

// Checks the whole body, then decodes it and takes the palette, so that a
// refused file changes neither.
bool decode_checked(const char* path, const LbmLayout& layout, std::uint8_t* destination, std::size_t count,
                    LbmFill fill, Palette* palette)
{
    // With a null destination the decoder only checks. The same count and fill go to both passes,
    // so what the first accepts is what the second writes.
    if (const char* reason = decode_lbm_body(layout, nullptr, count, fill)) {
        refuse_lbm(path, reason, __LINE__);
        return false;
    }
    decode_lbm_body(layout, destination, count, fill);
    if (palette) {
        read_lbm_palette(layout, palette->rgb[0]);
    }
    return true;
}

}  // namespace

// Takes a picture of any size up to the capacity. A missing file is reported by the return value
// alone, without the error box, so the caller can try something else; a damaged or too large one
// goes through refuse_lbm. The palette may be null.
int load_lbm(const char* path, std::uint8_t* destination, Palette* palette, std::size_t capacity)
{
    service_sound();
    std::vector<std::uint8_t> file;
    if (!read_whole_file(path, &file)) {
        return PICTURE_MISSING;
    }
    LbmLayout layout;
    if (const char* reason = parse_lbm(file.data(), file.size(), &layout)) {
        refuse_lbm(path, reason, __LINE__);
        return PICTURE_REFUSED;
    }
    // Widened before multiplying, so the product is not formed in int.
    const std::size_t count = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height);
    if (count > capacity) {
        char reason[96];
        (void)std::snprintf(reason, sizeof reason, "%dx%d is larger than the buffer of %zu bytes", layout.width,
                            layout.height, capacity);
        refuse_lbm(path, reason, __LINE__);
        return PICTURE_REFUSED;
    }
    if (!decode_checked(path, layout, destination, count, LbmFill::Exact, palette)) {
        return PICTURE_REFUSED;
    }
    // The pump runs before the reading and again after the decoding, so that a tune which ended
    // during the load is followed by the next.
    service_sound();
    return PICTURE_LOADED;
}

// Needs no memory of its own for the file: the scratch buffer takes it and must have room for
// SCREEN_BYTES - 1 bytes. Since the layout is read from scratch and decoded into the destination,
// the two must not overlap.
int load_lbm_fullscreen(const char* path, std::uint8_t* destination, Palette* palette, std::uint8_t* scratch)
{
    service_sound();
    struct stat statbuf {};
    std::FILE* file = open_regular_file(path);
    // The size is asked of the opened file, so it belongs to what is read next. A null path is
    // refused by the opening and ends here too.
    if (!file || ::fstat(fileno(file), &statbuf) != 0) {
        if (file) {
            (void)std::fclose(file);
        }
        picture_error(__LINE__, kFullScreenTexts.not_found, path ? path : "");
        return PICTURE_MISSING;
    }
    // The file is read into the scratch buffer, which it must fit.
    // The file is refused as damaged when it cannot fit, before anything is read.
    if (!(statbuf.st_size < static_cast<off_t>(SCREEN_BYTES))) {
        (void)std::fclose(file);
        char reason[96];
        (void)std::snprintf(reason, sizeof reason, "the file of %lld bytes is larger than the buffer of %d bytes",
                            static_cast<long long>(statbuf.st_size), SCREEN_BYTES - 1);
        refuse_lbm(path, reason, __LINE__);
        return PICTURE_REFUSED;
    }
    // The count really read goes on to the checks, so a short read is judged as a shorter file and
    // old scratch bytes past it are not taken for picture data.
    const std::size_t size = std::fread(scratch, 1, static_cast<std::size_t>(statbuf.st_size), file);
    (void)std::fclose(file);

    LbmLayout layout;
    if (!check_fixed_size_lbm(path, scratch, size, kFullScreenTexts, &layout) ||
        !decode_checked(path, layout, destination, SCREEN_BYTES, LbmFill::Exact, palette)) {
        return PICTURE_REFUSED;
    }
    service_sound();
    return PICTURE_LOADED;
}

// Returns the top rows of a full-screen picture in a new buffer that the caller gives back through
// free_lbm_partial. The file itself must still have the full screen size; null means that nothing
// was loaded.
std::uint8_t* load_lbm_partial(const char* path, int rows, Palette* palette)
{
    service_sound();
    std::vector<std::uint8_t> file;
    if (!read_whole_file(path, &file)) {
        picture_error(__LINE__, kPartialTexts.not_found, path ? path : "");
        return nullptr;
    }
    // Tested after the reading, so a missing file is reported even when no rows are asked for.
    if (rows <= 0) {
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(rows) * SCREEN_PITCH;
    // The trailing () sets the buffer to 0, which is what rows beyond the picture show. nothrow
    // turns a lack of memory into the null tested below.
    auto* result = new (std::nothrow) std::uint8_t[count]();
    if (!result) {
        picture_error(__LINE__, "#11 error -- Load partial LBM, memory not enough for loading");
        return nullptr;
    }
    LbmLayout layout;
    // Rows past the picture's last stay 0.
    const std::size_t wanted = std::min(count, static_cast<std::size_t>(SCREEN_BYTES));
    // StopAtCount lets the decoder end after the wanted rows, where the other loaders ask for
    // Exact. For 50 rows, the count is 50 times SCREEN_PITCH.
    if (!check_fixed_size_lbm(path, file.data(), file.size(), kPartialTexts, &layout) ||
        !decode_checked(path, layout, result, wanted, LbmFill::StopAtCount, palette)) {
        delete[] result;
        return nullptr;
    }
    service_sound();
    return result;
}

void free_lbm_partial(std::uint8_t* buffer)
{
    // Matches the new[] in load_lbm_partial; a null buffer is allowed.
    delete[] buffer;
}

namespace {

// A PCX file's fault, as the caller reports it; no box.
void pcx_fault(std::string* error, const std::string& text)
{
    // A caller that wants no text passes null and relies on the return code.
    if (error) {
        *error = text;
    }
}

// The path must not be null here; read_pcx has by then read the file, and read_whole_file refuses
// a null path.
std::string damaged_pcx(const char* path, const std::string& reason)
{
    return std::string("Read PCX, <") + path + "> is damaged: " + reason;
}

}  // namespace

// width and height work both ways: on entry the room in the destination, on success the picture's
// size. On the other returns they, the destination and the palette are unchanged. A missing file
// sets no error text.
int read_pcx(const char* path, Palette* palette, std::uint8_t* destination, int* width, int* height, int pitch,
             const std::uint8_t* remap, std::string* error)
{
    std::vector<std::uint8_t> file;
    if (!read_whole_file(path, &file)) {
        return PICTURE_MISSING;
    }
    PcxLayout layout;
    if (const char* reason = parse_pcx(file.data(), file.size(), &layout)) {
        pcx_fault(error, damaged_pcx(path, reason));
        return PICTURE_REFUSED;
    }
    // A picture larger than the caller's buffer is the file's fault, refused as damaged.
    if (layout.width > *width || layout.height > *height) {
        pcx_fault(error, damaged_pcx(path, std::to_string(layout.width) + "x" + std::to_string(layout.height) +
                                               " is larger than the buffer of " + std::to_string(*width) + "x" +
                                               std::to_string(*height)));
        return PICTURE_REFUSED;
    }
    // Pixels and colours are decoded into buffers of their own and copied out after the decoder
    // has succeeded, so a fault found halfway leaves the caller's data whole.
    std::vector<std::uint8_t> pixels;
    std::uint8_t colours[PALETTE_BYTES];
    if (const char* reason =
            decode_pcx(file.data(), file.size(), layout, &pixels, palette ? colours : nullptr, remap)) {
        pcx_fault(error, damaged_pcx(path, reason));
        return PICTURE_REFUSED;
    }
    *width = layout.width;
    *height = layout.height;
    for (int y = 0; y < layout.height; ++y) {
        // Rows lie close together in pixels but a pitch apart in the destination: with width 3 and
        // pitch 8 they start at 0, 8 and 16, and the bytes between them are not touched.
        std::memcpy(destination + static_cast<std::ptrdiff_t>(y) * pitch,
                    pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width),
                    static_cast<std::size_t>(layout.width));
    }
    if (palette) {
        std::memcpy(palette->rgb, colours, sizeof colours);
    }
    return PICTURE_LOADED;
}

// Encodes the whole picture in memory first and then writes it through a temporary, so a failed
// write leaves an earlier file of that name as it was. Returns 0 on success.
int write_pcx(const char* path, const Palette* palette, const std::uint8_t* source, int width, int height, int pitch,
              std::string* error)
{
    // The header holds the size in 16 bits.
    VOK_ASSERT(width > 0 && width <= 65536 && height > 0 && height <= 65536);
    const std::vector<std::uint8_t> bytes =
        encode_pcx(source, width, height, pitch, palette ? palette->rgb[0] : nullptr);
    std::string reason;
    // A null path is tested before the writing, ends as PCX_NOT_CREATED and shows as an empty name
    // in the text.
    if (!path || !write_file_atomically(path, bytes.data(), bytes.size(), &reason)) {
        pcx_fault(error, std::string("error -- PCX file <") + (path ? path : "") + "> could not be created. " + reason);
        return PCX_NOT_CREATED;
    }
    // The file is already written at this point; a missing palette brings a warning and the call
    // still returns 0.
    if (!palette) {
        warning_message("NEED TO PUT IN A STANDARD PALETTE");
    }
    return 0;
}
