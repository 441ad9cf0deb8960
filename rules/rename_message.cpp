// The rename message and its handler.
#include "rules/rename_message.h"

#include <algorithm>
#include <cstring>

#include "data/hooks.h"
#include "data/vok/vok_tables.h"

// Builds the message that carries a new name and, when that message is carried out, writes the
// name into the tables. Building it changes no table; only the handler does. Both cut the text
// through the same copy routine and limits.
void copy_name_to_field(char* field, int size, const char* text, int limit)
{
    if (!field || size <= 0) {
        return;
    }
    // One byte is kept for the closing zero: a 10-byte field with limit 18 takes 9 characters, and
    // a negative limit takes none.
    const int room = std::min(size - 1, std::max(limit, 0));
    int n = 0;
    while (text && n < room && text[n] != 0) {
        field[n] = text[n];
        ++n;
    }
    field[n] = 0;
}

GameMessage make_rename_message(int target, int index, const char* name)
{
    RenamePayload p{};
    p.target = target;
    p.index = index;
    copy_name_to_field(p.name, sizeof p.name, name,
                       target == RENAME_LEADER ? RENAMED_LEADER_LIMIT : RENAMED_UNIT_LIMIT);
    GameMessage m = blank_game_message('W', target == RENAME_UNIT ? index : 0);
    encode_payload(p, m);
    m.set_recipients(TO_ALL_MACHINES);
    return m;
}

void handle_rename_message(const RenamePayload& p)
{
    char name[RENAME_TEXT_BYTES];
    std::memcpy(name, p.name, sizeof name);
    // The payload's bytes may fill the array without a zero, so the copy is closed before it is
    // read as text.
    name[sizeof name - 1] = 0;
    if (p.target == RENAME_LEADER) {
        if (p.index < 0 || p.index >= gNumLeaders) {
            return;
        }
        LeaderData& l = gLeaderTable[p.index];
        copy_name_to_field(l.name, sizeof l.name, name, RENAMED_LEADER_LIMIT);
    } else {
        if (p.index < 0 || p.index >= gNumUnits) {
            return;
        }
        UnitData& u = gUnitDataTable[p.index];
        copy_name_to_field(u.name, sizeof u.name, name, RENAMED_UNIT_LIMIT);
        // A unit whose org_addr lies off the organisation table changes its own record alone.
        if (u.org_addr >= 0 && u.org_addr < gNumOrgs) {
            copy_name_to_field(gOrgTable[u.org_addr].name, sizeof gOrgTable[u.org_addr].name, u.name,
                               RENAMED_UNIT_LIMIT);
        }
    }
    battle_view_hooks.repaint_unit_panels();
}
