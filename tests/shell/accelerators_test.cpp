// The accelerator table: the game's own file, keys with their modifiers and
// typed characters, and damaged rows named by line and column.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/window.h"
#include "shell/accelerators.h"
#include "shell/settings_file.h"

namespace {

// Checks how key and character messages are turned into frame commands, first with the game's own
// table and then with rows written in the test. A key message carries no modifier, so Ctrl, Shift
// and Alt reach the lookup through input queued and dispatched beforehand. Damaged rows go through
// the parser alone and must leave a table read earlier as it was.
WindowMessage key_down(int key)
{
    return {NO_WINDOW, MSG_KEY_DOWN, static_cast<WParam>(key), 0, 0};
}

TEST(Accelerators, TheGamesTableGivesTheFramesCommands)
{
    (void)std::snprintf(gGameFolder, sizeof gGameFolder, "%s", IRONVALE_SOURCE_DIR "/gamedata");
    std::string error;
    ASSERT_TRUE(load_accelerator_table(&error)) << error;
    EXPECT_EQ(frame_accelerators.count, 56);

    const WindowHandle frame = [] {
        register_window_class("Held", default_window_procedure, 0, CURSOR_NONE);
        return create_window("Held", "", WINDOW_POPUP | WINDOW_VISIBLE, 0, 0, 640, 480, NO_WINDOW, 0, 0);
    }();
    set_active_window(frame);
    set_focus(frame);
    const struct {
        int modifier_key;  // held while the key goes down; 0 none
        int key;
        int command;
    } cases[] = {
        {KEY_CONTROL, 'X', 40001}, {0, 'X', 0},          {KEY_SHIFT, 'X', 0},     {0, 'G', 40008},
        {KEY_CONTROL, 'G', 0},     {KEY_SHIFT, KEY_F1, 40084}, {0, KEY_F1, 40077}, {KEY_CONTROL, KEY_F1 + 6, 40178},
        {0, KEY_ESCAPE, 40168},    {KEY_ALT, 'U', 40118}, {KEY_SHIFT, 'U', 40131}, {0, 'U', 40131},
    };
    for (const auto& c : cases) {
        // The modifier has to be queued and its message dispatched before the lookup, because
        // key_down passes the key code alone.
        if (c.modifier_key) {
            queue_key_input(1, c.modifier_key, 0, 0);
        }
        WindowMessage m;
        while (peek_window_message(&m, 1)) {
            dispatch_window_message(m);
        }
        EXPECT_EQ(accelerator_command(key_down(c.key)), c.command) << c.modifier_key << " + " << c.key;
        // Released again, or the next case would run with this modifier still held.
        if (c.modifier_key) {
            queue_key_input(0, c.modifier_key, 0, 0);
            while (peek_window_message(&m, 1)) {
                dispatch_window_message(m);
            }
        }
    }
    EXPECT_EQ(accelerator_command({NO_WINDOW, MSG_CHAR, '=', 0, 0}), 40055);
    EXPECT_EQ(accelerator_command({NO_WINDOW, MSG_CHAR, '-', 0, 0}), 40056);
    // Typed characters are matched apart from key presses: Ctrl with the key X gives 40001, but
    // the character x gives nothing.
    EXPECT_EQ(accelerator_command({NO_WINDOW, MSG_CHAR, 'x', 0, 0}), 0);
}

TEST(Accelerators, ADamagedRowIsNamedAndTheTableInUseStays)
{
    AcceleratorTable table{};
    std::string error;
    ASSERT_TRUE(parse_accelerator_table("keys\n40001\tCtrl\tX\n", "a.txt", &table, &error)) << error;
    const struct {
        const char* content;
        const char* fault;
    } cases[] = {
        {"keys\n40001\tCtrl\n", "a.txt, line 2, column 2: expected a command id, a modifier and a key"},
        {"keys\n40001\tMeta\tX\n", "a.txt, line 2, column 1: \"Meta\" is no modifier (-, Ctrl, Shift or Alt)"},
        {"keys\n40001\tCtrl\tF13\n", "a.txt, line 2, column 2: \"F13\" is no key"},
        {"keys\n40001\t-\t'ab'\n", "a.txt, line 2, column 2: \"'ab'\" is no key"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parse_accelerator_table(c.content, "a.txt", &table, &error));
        EXPECT_EQ(error, c.fault);
        EXPECT_EQ(table.count, 1);
        EXPECT_EQ(table.entries[0].command, 40001);
    }
}

}  // namespace
