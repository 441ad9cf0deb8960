// The "Name Game" dialog and the waiting box, drawn by the ImGui layer and
// answered from its keyboard, each in its own loop.
#include "view/session_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/hooks.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"
#include "platform/window.h"
#include "ui/message_box.h"
#include "ui/session_panels.h"

namespace {

std::vector<std::function<void()>> g_steps;
std::size_t g_next = 0;
int g_players = 1;
int g_pulls = 0;
std::vector<std::string> g_boxes;  // the texts of the boxes answered

class SessionDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        open_imgui_headless();
        g_steps.clear();
        g_next = 0;
        g_players = 1;
        g_pulls = 0;
        g_boxes.clear();
        host_hooks.scripted_answer = [](int, const char*, const char* text) {
            g_boxes.emplace_back(text);
            return 1;
        };
        host_hooks.idle_step = [](int) {
            advance_manual_clock(20);
            draw_imgui_overlay(nullptr);
            if (g_next < g_steps.size()) {
                g_steps[g_next++]();
            }
        };
        link_hooks.net_receive_message = [](GameMessage&, int&) { ++g_pulls; };
    }
    void TearDown() override { close_imgui_layer(); }
    static void press(int key)
    {
        g_steps.push_back([key] { imgui_key(key, true); });
        g_steps.push_back([key] { imgui_key(key, false); });
    }
    static void type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            const unsigned ch = static_cast<unsigned char>(*c);
            g_steps.push_back([ch] { imgui_typed_char(ch); });
        }
    }
};

// Each connection type the player reads in the list, its link kind and its
// two buttons as the entry labels and enables them.
TEST(SessionEntries, EachTypeHasItsNameKindAndButtons)
{
    const struct {
        const char* text;
        const char* first;
        const char* second;
        int kind;
        int first_enabled;
        int second_enabled;
    } cases[] = {
        {"<Select connection type>", "Host", "Join", 0, 0, 0},
        {"Hotseat Game", "Begin", "Join", 1, 1, 0},
        {"Email Game", "Create", "Load", 2, 1, 1},
        {"Online Gaming Service", "Connect", "Join", 5, 1, 0},
    };
    static_assert(std::size(cases) == NUM_SESSION_ENTRIES);
    for (int entry = 0; entry < NUM_SESSION_ENTRIES; ++entry) {
        const auto& c = cases[entry];
        SelectSessionPanelModel model;
        model.entry = entry;
        set_session_buttons(&model);
        EXPECT_STREQ(session_entry_text(entry), c.text);
        EXPECT_EQ(session_entry_kind(entry), c.kind) << c.text;
        EXPECT_STREQ(model.first_label, c.first) << c.text;
        EXPECT_EQ(model.first_enabled, c.first_enabled) << c.text;
        EXPECT_STREQ(model.second_label, c.second) << c.text;
        EXPECT_EQ(model.second_enabled, c.second_enabled) << c.text;
    }
    EXPECT_STREQ(session_entry_text(NUM_SESSION_ENTRIES), "");
    EXPECT_EQ(session_entry_kind(-1), 0);
}

TEST_F(SessionDialogs, NameGameTakesTheTypedNameAndRefusesAnEmptyOne)
{
    g_steps.push_back([] {});
    press(KEY_RETURN);  // nothing typed yet: refused, the dialog stays
    g_steps.push_back([] {});
    g_steps.push_back([] {});
    type("Sunday skirmish");
    press(KEY_RETURN);
    char name[64] = "#";
    ASSERT_EQ(run_name_game_dialog(name, sizeof name), 0);
    EXPECT_STREQ(name, "Sunday skirmish");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Please enter a name for this game");
}

TEST_F(SessionDialogs, NameGameKeepsAtMost32CharactersAndEscapeCancels)
{
    g_steps.push_back([] {});
    type("abcdefghijklmnopqrstuvwxyz0123456789");
    press(KEY_RETURN);
    char name[64] = {};
    ASSERT_EQ(run_name_game_dialog(name, sizeof name), 0);
    EXPECT_STREQ(name, "abcdefghijklmnopqrstuvwxyz012345");

    g_steps.clear();
    g_next = 0;
    g_steps.push_back([] {});
    type("x");
    press(KEY_ESCAPE);
    std::memcpy(name, "kept", 5);
    EXPECT_EQ(run_name_game_dialog(name, sizeof name), -1);
    EXPECT_STREQ(name, "kept");
}

TEST_F(SessionDialogs, TheWaitingBoxPullsTheLinkUntilTheOtherPlayerJoinsOrIsCancelled)
{
    for (int i = 0; i < 30; ++i) {
        g_steps.push_back([] {});
    }
    g_steps.push_back([] { g_players = 2; });
    EXPECT_EQ(run_waiting_box([] { return g_players; }), 0);
    // About 31 steps of 20 ms: a pull each 200 ms, the last one seeing the join.
    EXPECT_GE(g_pulls, 3);
    EXPECT_LE(g_pulls, 5);

    g_steps.clear();
    g_next = 0;
    g_players = 1;
    g_steps.push_back([] {});
    press(KEY_ESCAPE);
    EXPECT_EQ(run_waiting_box([] { return g_players; }), -1);
}

}  // namespace

namespace {

TEST(SelectSession, EachConnectionTypeLabelsAndEnablesItsTwoButtons)
{
    const struct {
        const char* first;
        const char* second;
        int entry;
        int kind;
        int first_enabled;
        int second_enabled;
    } cases[] = {
        {"Host", "Join", 0, 0, 0, 0},    {"Begin", "Join", 1, 1, 1, 0}, {"Create", "Load", 2, 2, 1, 1},
        {"Connect", "Join", 3, 5, 1, 0},
        {"Host", "Join", 7, 0, 0, 0},  // outside the list: back to the first entry
    };
    for (const auto& c : cases) {
        SelectSessionPanelModel model;
        model.entry = c.entry;
        set_session_buttons(&model);
        EXPECT_EQ(session_entry_kind(model.entry), c.kind) << c.entry;
        EXPECT_STREQ(model.first_label, c.first) << c.entry;
        EXPECT_EQ(model.first_enabled, c.first_enabled) << c.entry;
        EXPECT_STREQ(model.second_label, c.second) << c.entry;
        EXPECT_EQ(model.second_enabled, c.second_enabled) << c.entry;
    }
}

TEST_F(SessionDialogs, SelectSessionCancelledWithEscapeSetsUpNothing)
{
    g_steps.push_back([] {});
    press(KEY_ESCAPE);
    int kind = -1;
    EXPECT_EQ(run_select_session_dialog(&kind), SESSION_PANEL_CANCEL);
    EXPECT_EQ(kind, 0);
}

}  // namespace
