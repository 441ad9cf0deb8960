// The picture fuzzers' bodies: every decode writes into buffers of exactly the
// size it was checked against, so that AddressSanitizer sees any overrun.
#include "tests/fuzz/picture_fuzz.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "tests/fuzz/fuzz_support.h"

void init_picture_fuzzing()
{
    init_fuzzing(FuzzBoxes::AllowPictureRefusals);
}

void fuzz_lbm_input(const std::uint8_t* data, std::size_t size)
{
    LbmLayout layout;
    if (!parse_lbm(data, size, &layout)) {
        const std::size_t count = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height);
        if (count <= SCREEN_BYTES) {
            std::vector<std::uint8_t> exact(count);
            decode_lbm_body(layout, nullptr, count, LbmFill::Exact);
            decode_lbm_body(layout, exact.data(), count, LbmFill::Exact);
        }
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(SCREEN_PITCH) * 7);
        decode_lbm_body(layout, rows.data(), rows.size(), LbmFill::StopAtCount);
        std::vector<std::uint8_t> palette(PALETTE_BYTES);
        read_lbm_palette(layout, palette.data());
    }

    const std::string path = fuzz_input_file("input.lbm", data, size);
    // Allocated once: full-screen buffers for every input would slow the run down.
    static std::vector<std::uint8_t> picture(SCREEN_BYTES);
    static std::vector<std::uint8_t> scratch(SCREEN_BYTES);
    Palette palette;
    std::vector<std::uint8_t> small(1000);
    load_lbm(path.c_str(), small.data(), &palette, small.size());
    load_lbm(path.c_str(), picture.data(), nullptr);
    load_lbm_fullscreen(path.c_str(), picture.data(), &palette, scratch.data());
    free_lbm_partial(load_lbm_partial(path.c_str(), 3, &palette));
    (void)std::remove(path.c_str());
}

void fuzz_pcx_input(const std::uint8_t* data, std::size_t size)
{
    PcxLayout layout;
    if (!parse_pcx(data, size, &layout) && layout.width <= SCREEN_PITCH && layout.height <= SCREEN_ROWS) {
        std::vector<std::uint8_t> pixels;
        std::vector<std::uint8_t> palette(PALETTE_BYTES);
        std::vector<std::uint8_t> remap(256, 7);
        decode_pcx(data, size, layout, &pixels, palette.data(), remap.data());
    }

    const std::string path = fuzz_input_file("input.pcx", data, size);
    // A buffer of 100 x 60 with a pitch of 100, as the overview map uses.
    std::vector<std::uint8_t> buffer(std::size_t{100} * 60);
    Palette palette;
    int width = 100;
    int height = 60;
    read_pcx(path.c_str(), &palette, buffer.data(), &width, &height, 100, nullptr);
    (void)std::remove(path.c_str());
}
