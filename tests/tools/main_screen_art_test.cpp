// The battle screen's four backgrounds: built as the build wrote them, laid
// out for the menu bar, darker and bluer at night, and written as PNG files
// for people to look at.
#include "tools/main_screen_art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "tests/shell/png_file.h"
#include "tools/demo_palette.h"

namespace {

// Stretches 6-bit palette parts over the full 8-bit range and sets alpha to opaque: 0 stays 0, 32
// becomes 129 and 63 becomes 255.
std::uint32_t argb(const Palette& palette, int index)
{
    const std::uint8_t* c = palette.rgb[index];
    auto scale = [](int v) { return static_cast<std::uint32_t>(v * 255 / 63); };
    return 0xFF000000u | (scale(c[0]) << 16) | (scale(c[1]) << 8) | scale(c[2]);
}

// Each sheet is built afresh in memory and must equal the picture file pixel for pixel, so a file
// left over from older drawing code fails here. The layout is then checked on the built pixels.
TEST(MainScreenArt, TheFourBackgroundsLoadBackAndAreWrittenForPeopleToSee)
{
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    for (const MainScreenSheet& sheet : main_screen_sheets) {
        SCOPED_TRACE(sheet.name);
        std::vector<std::uint8_t> built;
        Palette palette{};
        build_main_screen(sheet, &built, &palette);
        std::vector<std::uint8_t> loaded(SCREEN_BYTES);
        std::vector<std::uint8_t> scratch(SCREEN_BYTES);
        Palette loaded_palette{};
        const std::string path = std::string(IRONVALE_DEMO_PICS) + "/" + sheet.name;
        ASSERT_EQ(load_lbm_fullscreen(path.c_str(), loaded.data(), &loaded_palette, scratch.data()), PICTURE_LOADED);
        EXPECT_EQ(loaded, built);
        // The unit panels' brass edge lies where the layout puts the panels.
        const int panel_top = 365 - (sheet.menu_shown ? MAIN_SCREEN_MENU_HEIGHT : 0);
        // Column 100 of the panels' top row. An index from 200 to 223 here and one of 224 or more
        // just above pin the edge to this row: a shift of one row either way fails one of the
        // checks.
        const std::uint8_t edge = built[static_cast<std::size_t>(panel_top) * 640 + 100];
        EXPECT_GE(edge, 200);
        EXPECT_LT(edge, 224);
        // Above it, the map area's parchment.
        EXPECT_GE(built[static_cast<std::size_t>(panel_top - 1) * 640 + 100], 224);
        // The colours come from the palette read back from the file, so the PNG shows what the
        // file holds.
        std::vector<std::uint32_t> rgb(built.size());
        for (std::size_t i = 0; i < built.size(); ++i) {
            rgb[i] = argb(loaded_palette, built[i]);
        }
        std::string error;
        const std::string png = std::string(IRONVALE_SCREENS_DIR) + "/" +
                                std::filesystem::path(sheet.name).replace_extension(".png").string();
        EXPECT_TRUE(write_png_file(png, rgb, 640, 480, &error)) << error;
    }
}

// Relies on the table's order: entry 0 is the day sheet and entry 1 its night counterpart. The
// pixels must be equal, so the whole difference between them lies in the palette.
TEST(MainScreenArt, NightKeepsThePixelsAndDarkensThePictureColoursTowardsBlue)
{
    std::vector<std::uint8_t> day;
    std::vector<std::uint8_t> night;
    Palette day_palette{};
    Palette night_palette{};
    build_main_screen(main_screen_sheets[0], &day, &day_palette);
    build_main_screen(main_screen_sheets[1], &night, &night_palette);
    EXPECT_EQ(day, night);
    for (int i = FIRST_PICTURE_COLOR; i < FIRST_PICTURE_COLOR + PICTURE_COLOR_COUNT; ++i) {
        const int day_sum = day_palette.rgb[i][0] + day_palette.rgb[i][1] + day_palette.rgb[i][2];
        const int night_sum = night_palette.rgb[i][0] + night_palette.rgb[i][1] + night_palette.rgb[i][2];
        // The sum may rise by up to 6, so a nearly black colour may gain a little blue at night.
        EXPECT_LE(night_sum, day_sum + 6) << i;
        // Integer steps from left to right: a night red of 45 gives 2790, then 62, then 31, so
        // blue must be at least 31. Blue may thus fall to roughly 0.7 of red.
        EXPECT_GE(night_palette.rgb[i][2], night_palette.rgb[i][0] * 62 / 45 / 2) << i;
    }
    // The fixed colours at both ends stay.
    for (int i : {0, 9, 246, 255}) {
        // The red part stands for the colour here, at two indexes from each end of the palette.
        EXPECT_EQ(day_palette.rgb[i][0], night_palette.rgb[i][0]) << i;
    }
}

}  // namespace
