// The ImGui layer run headless: panels in their frames, a menu driven by the
// mouse, and the input it takes from the game's windows.
#include "platform/imgui_layer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdio>

#include "platform/menu_bar_panel.h"
#include "platform/window.h"

namespace {

int g_chosen = 0;
float g_title_x = 0;
float g_item_y = 0;

// A menu bar with one menu of one item, noting where it drew them.
void menu_panel()
{
    if (ImGui::BeginMainMenuBar()) {
        g_title_x = ImGui::GetCursorScreenPos().x + 4;
        if (ImGui::BeginMenu("File")) {
            g_item_y = ImGui::GetCursorScreenPos().y + 4;
            if (ImGui::MenuItem("Exit", "Ctrl+X")) {
                g_chosen = 1;
            }
            ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }
}

int g_count_runs = 0;
void counting_panel()
{
    ++g_count_runs;
}

class ImguiLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_imgui_layer();
        g_chosen = 0;
        g_item_y = 0;
        g_count_runs = 0;
        open_imgui_headless();
    }
    void TearDown() override { reset_imgui_layer(); }
    static void click_at(int x, int y)
    {
        imgui_mouse_position(x, y);
        draw_imgui_overlay(nullptr);
        imgui_mouse_button(0, true);
        draw_imgui_overlay(nullptr);
        imgui_mouse_button(0, false);
        draw_imgui_overlay(nullptr);
    }
};

TEST_F(ImguiLayer, PanelsRunOncePerFrameInTheirOrderAndOnlyWhileOpen)
{
    add_imgui_panel(counting_panel);
    add_imgui_panel(counting_panel);
    draw_imgui_overlay(nullptr);
    EXPECT_EQ(g_count_runs, 1);
    EXPECT_EQ(imgui_frames_run(), 1);
    remove_imgui_panel(counting_panel);
    draw_imgui_overlay(nullptr);
    EXPECT_EQ(g_count_runs, 1);
    add_imgui_panel(counting_panel);
    close_imgui_layer();
    draw_imgui_overlay(nullptr);
    EXPECT_EQ(g_count_runs, 1);
    EXPECT_FALSE(imgui_layer_is_open());
}

TEST_F(ImguiLayer, AMenuOpensOnAClickAndItsItemIsChosenByTheNext)
{
    add_imgui_panel(menu_panel);
    imgui_mouse_position(300, 300);
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(imgui_wants_mouse());
    const int bar_y = 5;
    click_at(static_cast<int>(g_title_x), bar_y);
    ASSERT_GT(g_item_y, bar_y);
    // The open menu takes the mouse anywhere on the picture.
    EXPECT_TRUE(imgui_wants_mouse());
    EXPECT_EQ(g_chosen, 0);
    click_at(static_cast<int>(g_title_x) + 4, static_cast<int>(g_item_y));
    EXPECT_EQ(g_chosen, 1);
    imgui_mouse_position(300, 300);
    draw_imgui_overlay(nullptr);
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(imgui_wants_mouse());
}

TEST_F(ImguiLayer, APressAndReleaseBetweenTwoFramesStillClicks)
{
    add_imgui_panel(menu_panel);
    imgui_mouse_position(static_cast<int>(g_title_x) + 8, 5);
    draw_imgui_overlay(nullptr);
    imgui_mouse_button(0, true);
    imgui_mouse_button(0, false);
    draw_imgui_overlay(nullptr);
    draw_imgui_overlay(nullptr);
    EXPECT_GT(g_item_y, 5);
}

// The window shows the layer's frames only when it asks: a click alone must
// lead to the menu it opens, without the pointer moving again.
TEST_F(ImguiLayer, AfterInputItAsksForFramesUntilWhatItDrawsStandsStill)
{
    add_imgui_panel(menu_panel);
    set_imgui_panel_resting(menu_panel);
    imgui_mouse_position(300, 300);
    int frames = 0;
    auto settle = [&frames] {
        for (frames = 0; imgui_layer_wants_frame() && frames < 20; ++frames) {
            draw_imgui_overlay(nullptr);
        }
    };
    settle();
    EXPECT_FALSE(imgui_layer_wants_frame()) << "a closed menu bar rests";
    imgui_mouse_position(static_cast<int>(g_title_x) + 8, 5);
    imgui_mouse_button(0, true);
    settle();
    imgui_mouse_button(0, false);
    settle();
    EXPECT_GT(g_item_y, 5) << "the menu is drawn";
    EXPECT_LT(frames, 20);
    EXPECT_TRUE(imgui_wants_keyboard()) << "an open menu keeps the keys from the game";
    add_imgui_panel(counting_panel);
    EXPECT_TRUE(imgui_layer_wants_frame()) << "a new panel is drawn at once";
}

TEST_F(ImguiLayer, KeysOfTheGameReachTheWidgets)
{
    imgui_key(KEY_CONTROL, true);
    draw_imgui_overlay(nullptr);
    EXPECT_TRUE(ImGui::GetIO().KeyCtrl);
    imgui_key(KEY_CONTROL, false);
    imgui_key(KEY_COUNT + 5, true);  // out of range: ignored
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
}

}  // namespace

namespace {

MenuBarModel g_model;
int g_command = 0;

class MenuBarPanel : public ImguiLayer {
protected:
    void SetUp() override
    {
        ImguiLayer::SetUp();
        g_model = MenuBarModel{};
        g_command = 0;
        auto add = [](int kind, int command, const char* text, int checked = 0, int greyed = 0) {
            MenuBarItem& item = g_model.items[g_model.count++];
            item.kind = kind;
            item.command = command;
            (void)std::snprintf(item.text, sizeof item.text, "%s", text);
            item.checked = checked;
            item.greyed = greyed;
        };
        add(MENU_POPUP, 0, "&File");
        add(MENU_COMMAND, 40001, "&Exit\tCtrl-X");
        add(MENU_END, 0, "");
        add(MENU_POPUP, 0, "&Units");
        add(MENU_COMMAND, 40086, "&End Turn\tCtrl-T", 0, 1);
        add(MENU_COMMAND, 40008, "&Grid\tG", 1);
        add(MENU_END, 0, "");
        MenuBarCallbacks callbacks;
        callbacks.command = [](int command) { g_command = command; };
        callbacks.mnemonic_allowed = [](int letter) { return letter != 'U'; };
        show_menu_bar_panel(&g_model, callbacks);
        draw_imgui_overlay(nullptr);
    }
    static PixelRect box(int index)
    {
        PixelRect r{};
        EXPECT_TRUE(menu_bar_item_box(index, &r)) << index;
        return r;
    }
    static void click(const PixelRect& r) { click_at((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

TEST_F(MenuBarPanel, ItemsAreChosenByClicksAndGreyedOnesGiveNothing)
{
    EXPECT_FALSE(menu_bar_menu_open());
    click(box(3));  // "Units"
    EXPECT_TRUE(menu_bar_menu_open());
    click(box(4));  // greyed
    EXPECT_EQ(g_command, 0);
    click(box(5));
    EXPECT_EQ(g_command, 40008);
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(menu_bar_menu_open());
}

TEST_F(MenuBarPanel, AltAndAMnemonicOpenTheirMenuUnlessTheProgramTakesTheKey)
{
    imgui_key(KEY_ALT, true);
    imgui_key('F', true);
    draw_imgui_overlay(nullptr);
    imgui_key('F', false);
    imgui_key(KEY_ALT, false);
    draw_imgui_overlay(nullptr);
    EXPECT_TRUE(menu_bar_menu_open());
    PixelRect exit{};
    EXPECT_TRUE(menu_bar_item_box(1, &exit));

    click_at(600, 400);  // away from the menu: it closes
    EXPECT_FALSE(menu_bar_menu_open());
    imgui_key(KEY_ALT, true);
    imgui_key('U', true);  // the program's own Alt+U
    draw_imgui_overlay(nullptr);
    imgui_key('U', false);
    imgui_key(KEY_ALT, false);
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(menu_bar_menu_open());
}

TEST_F(MenuBarPanel, EscapeClosesAnOpenMenuAndALockedBarTakesNothing)
{
    click(box(0));
    ASSERT_TRUE(menu_bar_menu_open());
    imgui_key(KEY_ESCAPE, true);
    draw_imgui_overlay(nullptr);
    imgui_key(KEY_ESCAPE, false);
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(menu_bar_menu_open());

    static bool locked = false;
    MenuBarCallbacks callbacks;
    callbacks.command = [](int command) { g_command = command; };
    callbacks.locked = [] { return locked; };
    show_menu_bar_panel(&g_model, callbacks);
    click(box(0));
    ASSERT_TRUE(menu_bar_menu_open());
    const PixelRect exit = box(1);
    locked = true;  // a box of the program comes up
    draw_imgui_overlay(nullptr);
    draw_imgui_overlay(nullptr);
    EXPECT_FALSE(menu_bar_menu_open()) << "the open menu closes";
    click(box(0));
    click(exit);
    EXPECT_FALSE(menu_bar_menu_open());
    EXPECT_EQ(g_command, 0) << "no command is given while the bar is locked";
    locked = false;
    click(box(0));
    click(box(1));
    EXPECT_EQ(g_command, 40001);

    // The command chosen locks the bar (its screen runs a loop of its own)
    // just as the menu closes itself.
    g_command = 0;
    draw_imgui_overlay(nullptr);
    click(box(0));
    draw_imgui_overlay(nullptr);
    ASSERT_TRUE(menu_bar_menu_open());
    const PixelRect item = box(1);
    imgui_mouse_position((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    draw_imgui_overlay(nullptr);
    imgui_mouse_button(0, true);
    draw_imgui_overlay(nullptr);
    imgui_mouse_button(0, false);
    draw_imgui_overlay(nullptr);
    locked = true;
    draw_imgui_overlay(nullptr);
    draw_imgui_overlay(nullptr);
    EXPECT_EQ(g_command, 40001);
    EXPECT_FALSE(menu_bar_menu_open());
    locked = false;
}

TEST(MenuItemText, LabelsHintsAndMnemonics)
{
    char label[64];
    menu_item_label("Save &As\tCtrl-A", label, sizeof label);
    EXPECT_STREQ(label, "Save As");
    EXPECT_STREQ(menu_item_key_hint("Save &As\tCtrl-A"), "Ctrl-A");
    EXPECT_STREQ(menu_item_key_hint("&About"), "");
    EXPECT_EQ(menu_item_mnemonic("Save &As\tCtrl-A"), 'A');
    EXPECT_EQ(menu_item_mnemonic("Fish && &chips"), 'C');
    EXPECT_EQ(menu_item_mnemonic("No mark"), 0);
    EXPECT_EQ(menu_item_mnemonic("Tab\t&X"), 0);  // a hint's '&' is no mnemonic
    menu_item_label("ab", label, 2);
    EXPECT_STREQ(label, "a");  // cut to the buffer
}

}  // namespace
