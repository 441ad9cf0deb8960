// A rename between two machines is refused alike on both.
#include <gtest/gtest.h>

#include <cstring>

#include "data/vok/vok_tables.h"
#include "harness/two_machine.h"
#include "rules/message_layer.h"
#include "rules/rename_message.h"

namespace {

TEST(RenameTwoMachines, ARenameFromEitherMachineIsRefusedOnBoth)
{
    // The Name Change dialog is offered in a game at one machine only, so a
    // rename that comes between machines is no order a player could give.
    allocate_unit_table(4, false);
    allocate_org_table(4, false);
    gNumUnits = 2;
    gNumOrgs = 2;
    gNumLeaders = 2;
    gUnitDataTable[1].org_addr = 1;
    gUnitDataTable[1].hex = 1001;
    std::strcpy(gUnitDataTable[1].name, "1st Old Name");
    std::strcpy(gLeaderTable[0].name, "General Oldname");
    TwoMachineGame game;
    EXPECT_EQ(game.play({{1, make_rename_message(RENAME_UNIT, 1, "The Renamed Regiment")},
                         {0, make_rename_message(RENAME_LEADER, 0, "General Newname")}}),
              -1);
    for (int machine = 0; machine < 2; ++machine) {
        game.on(machine, [] {
            EXPECT_STREQ(gUnitDataTable[1].name, "1st Old Name");
            EXPECT_STREQ(gLeaderTable[0].name, "General Oldname");
            EXPECT_EQ(gRefusedOrders, 2);
        });
    }
    EXPECT_EQ(game.digest(0), game.digest(1));
}

}  // namespace
