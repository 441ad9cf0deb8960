// The chat background: a wooden frame with brass corners around parchment,
// an inset input line at the top and three ruled rows for received lines.
#include "tools/chat_art.h"


#include "shell/chat_layout.h"
#include "tools/demo_palette.h"
#include "tools/lbm_writer.h"
#include "tools/paint_kit.h"

namespace {

constexpr int kSheetWidth = 640;
constexpr int kSheetHeight = 480;
constexpr int kFrame = 6;

}  // namespace

void build_chat_sheet(std::vector<std::uint8_t>* pixels)
{
    pixels->assign(static_cast<std::size_t>(kSheetWidth) * kSheetHeight, 0);
    Canvas c{pixels, kSheetWidth, kSheetHeight};
    c.cell(CHAT_CELL_X, CHAT_CELL_Y, CHAT_WIDTH, CHAT_HEIGHT);
    paint_framed_parchment(c, kFrame, {7, 3, 5});
    // Brass corner studs.
    for (const int cx : {3, CHAT_WIDTH - 4}) {
        for (const int cy : {3, CHAT_HEIGHT - 4}) {
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    if (dx * dx + dy * dy <= 5) {
                        c.put(cx + dx, cy + dy, shade(RAMP_GOLD, 0.8 - (dx + dy) * 0.08));
                    }
                }
            }
        }
    }
    // The input line, sunk into the paper.
    const int left = CHAT_TEXT_LEFT - 3;
    const int right = CHAT_TEXT_RIGHT + 3;
    for (int y = CHAT_INPUT_TOP - 2; y <= CHAT_INPUT_BOTTOM + 1; ++y) {
        for (int x = left; x <= right; ++x) {
            const bool top_left = y == CHAT_INPUT_TOP - 2 || x == left;
            const bool bottom_right = y == CHAT_INPUT_BOTTOM + 1 || x == right;
            c.put(x, y,
                  top_left ? shade(RAMP_EARTH, 0.2)
                           : (bottom_right ? shade(RAMP_PARCHMENT, 1.0) : shade(RAMP_PARCHMENT, 0.95)));
        }
    }
    // Faint rules under the received lines.
    for (const int top : CHAT_LINE_TOPS) {
        for (int x = CHAT_TEXT_LEFT; x <= CHAT_TEXT_RIGHT; ++x) {
            c.put(x, top + CHAT_LINE_HEIGHT - 2, shade(RAMP_PARCHMENT, 0.45));
        }
    }
}

bool write_chat_sheet(const std::string& pics_folder, std::string* error)
{
    Palette palette;
    make_demo_palette(&palette);
    std::vector<std::uint8_t> pixels;
    build_chat_sheet(&pixels);
    return write_lbm(pics_folder + "/" + CHAT_SHEET_NAME, pixels.data(), kSheetWidth, kSheetHeight, &palette, error);
}
