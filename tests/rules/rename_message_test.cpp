// The rename message: what the check lets in from a link, and its handler's
// cut of the new name into the unit, its organisation and the leader.
#include "rules/rename_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/vok/vok_tables.h"
#include "rules/message_layer.h"

namespace {

// Sets up one unit, one organisation and one leader at index 1 under old names, then takes the
// rename message through its two stages. The first test hands whole messages, marked as received,
// to check_incoming_message and looks at the verdict and its reason. The second skips that check
// and gives decoded payloads straight to handle_rename_message, which writes to the global tables.
// Both rest on the counts of 2 set before a test: these, not the four allocated records, decide
// which index is good.
class RenameMessage : public testing::Test {
protected:
    void SetUp() override
    {
        allocate_unit_table(4, false);
        allocate_org_table(4, false);
        gNumUnits = 2;
        gNumOrgs = 2;
        gNumLeaders = 2;
        // This link is how a rename of unit 1 finds organisation 1, whose name has to follow the
        // unit's.
        gUnitDataTable[1].org_addr = 1;
        std::strcpy(gUnitDataTable[1].name, "1st Old Name");
        std::strcpy(gOrgTable[1].name, "1st Old Name");
        std::strcpy(gLeaderTable[1].name, "Old Leader");
    }
    // As it comes off the wire.
    static GameMessage received(GameMessage m)
    {
        m.bytes[2] = GAME_MESSAGE_MARK;
        m.set_recipients(TO_OTHER_MACHINES);
        return m;
    }
};

TEST_F(RenameMessage, TheCheckRefusesABadTargetIndexOrName)
{
    GameMessage unterminated = received(make_rename_message(RENAME_UNIT, 1, "x"));
    // Fills the name field to its last byte, so that no zero is left in it to end the text.
    std::memset(unterminated.bytes + 20, 'a', RENAME_TEXT_BYTES);
    const struct {
        const char* what;
        GameMessage message;
        bool accepted;
        const char* reason;
    } cases[] = {
        {"unit", received(make_rename_message(RENAME_UNIT, 1, "New")), true, ""},
        {"leader", received(make_rename_message(RENAME_LEADER, 1, "New")), true, ""},
        {"unit past the table", received(make_rename_message(RENAME_UNIT, 2, "New")), false, "renamed unit"},
        {"leader past the table", received(make_rename_message(RENAME_LEADER, 2, "New")), false, "renamed leader"},
        {"negative leader", received(make_rename_message(RENAME_LEADER, -1, "New")), false, "renamed leader"},
        {"unknown target", received(make_rename_message(7, 1, "New")), false, "rename target"},
        {"name without its end", unterminated, false, "terminator"},
    };
    for (const auto& c : cases) {
        char why[160] = "";
        EXPECT_EQ(check_incoming_message(c.message, why, sizeof why), c.accepted) << c.what;
        // An empty reason is found in any string, so this line tests the refused rows alone.
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST_F(RenameMessage, TheNameIsCutToWhatTheRecordKeeps)
{
    // Has to stay longer than both limits: were one raised past these 40 characters, substr would
    // return the whole name and no cut would be tested.
    const std::string long_name = "The Very Long Name Of A Regiment Of Foot";
    handle_rename_message(decode_payload<RenamePayload>(make_rename_message(RENAME_UNIT, 1, long_name.c_str())));
    EXPECT_EQ(std::string(gUnitDataTable[1].name), long_name.substr(0, RENAMED_UNIT_LIMIT));
    EXPECT_STREQ(gOrgTable[1].name, gUnitDataTable[1].name);
    handle_rename_message(decode_payload<RenamePayload>(make_rename_message(RENAME_LEADER, 1, long_name.c_str())));
    EXPECT_EQ(std::string(gLeaderTable[1].name), long_name.substr(0, RENAMED_LEADER_LIMIT));
    // A payload that names no record changes none.
    RenamePayload stray{};
    stray.target = RENAME_UNIT;
    // Index 3 lies inside the allocation of four but past gNumUnits, so the handler has to go by
    // the count.
    stray.index = 3;
    std::memset(stray.name, 'z', sizeof stray.name);
    handle_rename_message(stray);
    EXPECT_EQ(std::string(gUnitDataTable[1].name), long_name.substr(0, RENAMED_UNIT_LIMIT));
}

}  // namespace
