// The start-up work buffers and the text-window kit.
#include "platform/work_buffers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/surface.h"
#include "platform/system_box.h"

namespace {

// The text of the newest system box, or an empty string when none was shown, since back() may not
// be called on an empty list.
std::string last_box()
{
    return shown_system_boxes().empty() ? "" : shown_system_boxes().back().text;
}

TEST(WorkBuffers, SevenZeroedBuffersFreedOnce)
{
    reset_startup_state();
    EXPECT_EQ(alloc_mode, 901);
    alloc_work_buffers();
    std::uint8_t* const buffers[] = {work_buffer1,     work_buffer2,        background_buffer, picture_buffer,
                                     screen_part_page, sprite_sheet_buffer, weapon_part_page};
    // A set keeps equal pointers once, so two names sharing one buffer would bring its size below
    // 7.
    std::set<std::uint8_t*> distinct;
    for (std::uint8_t* buffer : buffers) {
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer[0], 0);
        // Reading the last byte checks that the zeroing reaches the end of a full screen.
        EXPECT_EQ(buffer[SCREEN_BYTES - 1], 0);
        distinct.insert(buffer);
    }
    EXPECT_EQ(distinct.size(), 7u);
    free_work_buffers();
    EXPECT_EQ(work_buffer1, nullptr);
    EXPECT_EQ(weapon_part_page, nullptr);
    EXPECT_TRUE(shown_system_boxes().empty());
    // The pointers are already null, so this second call frees nothing and reports itself in a
    // system box instead.
    free_work_buffers();
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(last_box(), "We are in the free again");
}

TEST(WorkBuffers, TextWindowKit)
{
    // Both corners belong to the window: 0 to 200 is 201 cells each way, 40401 in all.
    EXPECT_EQ(window_size(0, 0, 200, 200), 201 * 201);
    initialize_ui_system(8, 12);
    EXPECT_EQ(ui_initialised, 1);
    EXPECT_EQ(ui_text_buffers[0].size, 40401);
    EXPECT_NE(ui_text_buffers[1].data, nullptr);
    EXPECT_EQ(ui_font_width, 8);
    EXPECT_EQ(ui_font_height, 12);
    struct Case {
        int width;
        int height;
        const char* expression;
    };
    // Each case breaks one limit: 0 is too small, and 50 is already too large because the upper
    // bound is exclusive.
    const Case cases[] = {{0, 12, "font_width > 0 && font_width < 50"},
                          {50, 12, "font_width > 0 && font_width < 50"},
                          {8, 0, "font_height > 0 && font_height < 50"}};
    for (const Case& c : cases) {
        // The failed assertion opens a box that wants an answer, so the reply has to be in place
        // before set_font_size is called.
        script_system_box_answer(BOX_IGNORE);
        set_font_size(c.width, c.height);
        EXPECT_NE(last_box().find(std::string("Assertion Failed: ") + c.expression), std::string::npos);
    }
    shutdown_windows();
    EXPECT_EQ(ui_initialised, 0);
    EXPECT_EQ(ui_text_buffers[0].data, nullptr);
    EXPECT_EQ(ui_text_buffers[0].size, 0);
}

}  // namespace
