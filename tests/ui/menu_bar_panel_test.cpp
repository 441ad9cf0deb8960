// The menu bar panel run headless: items chosen by clicks, greyed items,
// mnemonics, Escape and the locked bar, and the texts of its items.
#include "ui/menu_bar_panel.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "../platform/headless_imgui.h"
#include "platform/imgui_layer.h"
#include "platform/window.h"

namespace {

// Shared by the fixture and its callbacks: the lambdas capture nothing, so the state they touch
// must outlive them at file scope. The panel is handed the address of this model, not a local one.
MenuBarModel g_model;
int g_command = 0;

class MenuBarPanel : public HeadlessImgui {
protected:
    void SetUp() override
    {
        HeadlessImgui::SetUp();
        // Both globals are reset before the panel is shown, so no items or command carry over from
        // the test before.
        g_model = MenuBarModel{};
        g_command = 0;
        auto add = [](int kind, int command, const char* text, int checked = 0, int greyed = 0) {
            // Items are numbered in the order they are added, and the tests name them by that
            // number: 0 File, 1 Exit, 2 the end of File, 3 Units, 4 End Turn, 5 Grid, 6 the end of
            // Units. Adding an item in the middle shifts the later numbers.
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
        // Refusing 'U' stands for a program that uses Alt+U itself, although "&Units" has that
        // mnemonic.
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
    // Grid is clicked next without reopening Units, so a click on a greyed item must also leave
    // the menu open.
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
    // A frame is drawn while Alt and the letter are both down, and another after both are up, so
    // the panel sees the press and the release separately.
    draw_imgui_overlay(nullptr);
    imgui_key('F', false);
    imgui_key(KEY_ALT, false);
    draw_imgui_overlay(nullptr);
    EXPECT_TRUE(menu_bar_menu_open());
    // Exit belongs to File, so asking for its box checks more than that some menu is open.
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

    // Static so that the captureless lambda below can read it; it therefore keeps its value after
    // the test and is set back to false at the end.
    static bool locked = false;
    MenuBarCallbacks callbacks;
    callbacks.command = [](int command) { g_command = command; };
    callbacks.locked = [] { return locked; };
    show_menu_bar_panel(&g_model, callbacks);
    click(box(0));
    ASSERT_TRUE(menu_bar_menu_open());
    // Taken while the menu is open, because the click on this spot comes after the lock has closed
    // it.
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
    // The click is fed by hand, one frame per step, so that the lock can fall between the frame of
    // the release and the next. The test does not fix which frame delivers the command, only that
    // it arrives and the menu ends up closed.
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
    // The doubled "&&" is passed over as no mark, and the letter comes back in upper case:
    // "&chips" gives 'C'.
    EXPECT_EQ(menu_item_mnemonic("Fish && &chips"), 'C');
    EXPECT_EQ(menu_item_mnemonic("No mark"), 0);
    EXPECT_EQ(menu_item_mnemonic("Tab\t&X"), 0);  // a hint's '&' is no mnemonic
    menu_item_label("ab", label, 2);
    EXPECT_STREQ(label, "a");  // cut to the buffer
}

}  // namespace
