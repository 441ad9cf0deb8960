// The chat background: a wooden frame with brass corners around parchment,
// an inset input line at the top and three ruled rows for received lines.
#include "tools/chat_art.h"

#include <algorithm>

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
    for (int y = 0; y < CHAT_HEIGHT; ++y) {
        for (int x = 0; x < CHAT_WIDTH; ++x) {
            const int edge = std::min(std::min(x, y), std::min(CHAT_WIDTH - 1 - x, CHAT_HEIGHT - 1 - y));
            int colour = 0;
            if (edge < kFrame) {
                // Wood grain running along the frame, lit from the top left.
                const double grain = smooth_noise(x * 0.5, y * 4.0, 16, 7) * 0.35;
                const double light = (x < kFrame || y < kFrame) ? 0.55 : 0.25;
                colour = shade(RAMP_EARTH, light + grain - (edge == 0 ? 0.2 : 0.0));
            } else {
                const double paper = 0.72 + smooth_noise(x, y, 24, 3) * 0.2 + hash_noise(x, y, 5) * 0.05;
                colour = shade(RAMP_PARCHMENT, paper);
            }
            c.put(x, y, colour);
        }
    }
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
