// The message bar's help texts read from the game's string table: every run
// of the help table lands on the text it names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/settings_file.h"
#include "shell/string_table.h"
#include "view/message_bar.h"

namespace {

// Checks a list of help ids against the exact text message_bar_help_text returns for each, using
// the real game data. The game folder is set first, the string table is loaded next, and only then
// are the lookups made, all with NO_WINDOW. The folder and the table are global state that this
// test leaves set when it ends.
TEST(MessageBarTexts, HelpIdsShowTheirTextsFromTheStringTable)
{
    (void)std::snprintf(gGameFolder, sizeof gGameFolder, "%s", IRONVALE_SOURCE_DIR "/gamedata");
    // gGameFolder is a fixed array, so the copy is bounded by its size; it has to be filled before
    // the load below.
    std::string error;
    ASSERT_TRUE(load_message_table(&error)) << error;
    // Ids may share a text, as 2075 and 3270 do, and 1010 expects two spaces, which is not the
    // same as an empty string.
    const struct {
        int help_id;
        const char* text;
    } cases[] = {
        {1000, "Toggle Unit Data"},
        {1019, "Toggle Leader Data"},
        {1004, "Rest and Resupply this unit"},
        {1005, "Dig-in and Resupply this unit"},
        {1006, "Change Formations"},
        {1007, "Toggle the Menu Bar"},
        {1008, "Go to the Command Tent"},
        {1009, "End This Turn"},
        {1010, "  "},
        {1023, "Change Unit's Name"},
        {1013, "Left Click (LC) - Move Unit to this hex"},
        {1016, "LC - Attack Hex   RC - Get Unit Info"},
        {1017, "LC - Toggle Unit Info Windows"},
        {1028, "Unit's Morale"},
        {1031, "Unit Type"},
        {1036, "Unit's Firepower"},
        {1038, "Zoom"},
        {1039, "Undo"},
        {1040, "Rally"},
        {1041, "Charge"},
        {2014, "Return to the Current Game"},
        {2052, "Exit this screen and continue"},
        {2064, "Return to the game"},
        {2070, "Go back to the armory screen"},
        {2075, "Select a weapon to purchase"},
        {3270, "Select a weapon to purchase"},
        {2077, "Next Unit (of selected type)"},
        {3280, "Dismiss this Leader"},
        {2080, "Purchase the Selected Weapon"},
        {2084, "Start a Multiplayer Game"},
        {2085, "Select Earlier Time"},
        {2102, "Objectives Report"},
        {2204, "Re-equip Soldiers"},
        {3003, "Select An Alternate Battle"},
        {3009, "Send a Message"},
        {3010, "Select a Campaign"},
        {3011, "Select a Battle"},
        {3099, "Quit Ironvale"},
        {3104, "Map of the Battlefield"},
        {3105, "Start the Battle"},
        {3106, "Continue the Battle"},
        {3250, "LC - Order a Charge"},
        {3251, "LC - Rally this Routed Unit"},
        {3265, "Bullet Cost for Full Supply"},
        {3278, "Purchase Weapons for All Unit Types"},
        {3282, "Previous Corps"},
        {3284, "Select a Corps"},
        {3285, "Previous Division"},
        {3287, "Select a Division"},
        {3288, "Previous Brigade"},
        {3290, "Select a Brigade"},
        {2065, "Need a message"},
    };
    for (const auto& c : cases) {
        // Compares characters, not pointers. The id is printed because the text alone would not
        // tell 2075 from 3270.
        EXPECT_STREQ(message_bar_help_text(NO_WINDOW, c.help_id), c.text) << c.help_id;
    }
}

}  // namespace
