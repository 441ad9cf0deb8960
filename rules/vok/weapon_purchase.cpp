// The weapon screen's purchase and dismissal messages and their handlers.
#include "rules/vok/weapon_purchase.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "data/armory.h"
#include "data/battle_state.h"
#include "data/campaign_deltas.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "rules/campaign_steps.h"
#include "rules/message_layer.h"
#include "rules/vok/campaign_army.h"
#include "rules/vok/leader_replacement.h"

namespace {

// Carries the weapon screen's orders to the game state as game-control messages. The make_
// functions pack an order, handle_weapon_screen_control unpacks it, refused drops a purchase,
// dismissal or Done whose side may not buy, and a handler then changes the tables.
// gWeaponPurchaseDone ties the steps together: opening the armory clears a side's flag,
// end_purchase sets it, and handle_next_battle_army clears both once the army files have loaded.
// Purchases and dismissals that arrive after a side's Done are refused.
constexpr int kBrigadeLevel = 2;

// The two values land at bytes 16 and 20, which the control handler reads back as raw offsets 0
// and 4; a side put at byte 24 comes back at offset 8. A field can only be moved at both ends
// together.
GameMessage weapon_screen_message(int sub_op, int first, int second)
{
    GameMessage m = blank_game_message('G', NO_NOTHING);
    m.set_int(12, sub_op);
    m.set_int(16, first);
    m.set_int(20, second);
    m.set_recipients(TO_ALL_MACHINES);
    return m;
}

// The campaign's step at which the weapon purchase is open.
constexpr int kPurchaseStep = 2;

bool side_of(int org, int side)
{
    const OrgData* o = org_row(org);
    return o && o->side == side;
}

std::int32_t raw_int(const std::uint8_t* raw, int at)
{
    return GameControlPayload::raw_int_at(raw, at);
}

void change_availability(int weapon, int by)
{
    // A row outside the table is passed over, so an old weapon_addr that is no valid row causes no
    // write.
    if (weapon >= 0 && weapon < static_cast<int>(gWeaponAvailability.size())) {
        gWeaponAvailability[static_cast<std::size_t>(weapon)] += by;
    }
}

}  // namespace

int gWeaponPurchaseDone[2] = {0, 0};
GAME_STATE(gWeaponPurchaseDone);

int both_sides_buy_weapons()
{
    // Each player buys for his own side at his own machine; at one machine
    // (hot seat too) one purchase is made.
    return gNumMachines > 1 && GameType == GAME_TYPE_UNDECIDED ? 1 : 0;
}

// The range test on the side stands before the array lookup, so a side number taken straight from
// a message is turned away instead of being used as an index. end_purchase relies on this.
int weapon_purchase_open_for(int side)
{
    return campaigngame && campaign_interlude_step == kPurchaseStep && (side == 0 || side == 1) &&
                   !gWeaponPurchaseDone[side]
               ? 1
               : 0;
}

int army_money(int side)
{
    return side == 0 || side == 1 ? gBattleStats.weapons_captured[side] : 0;
}

int weapon_purchase_amount(int org, int weapon)
{
    return weapon_row(weapon) ? get_weapon_trade_value(weapon, org) : 0;
}

int weapon_full_supply_cost(int org, int weapon)
{
    return get_weapon_cost_for_org(weapon, org);
}

int weapon_fits_brigade(int weapon, int org)
{
    const WeaponData* w = weapon_row(weapon);
    const OrgData* o = org_row(org);
    return w && o && w->unittype_id == o->unittype_id && w->side == o->side ? 1 : 0;
}

int check_weapon_purchase(int org, int weapon)
{
    const OrgData* o = org_row(org);
    // The weapon the brigade already carries skips the fit test; handle_weapon_purchase then
    // leaves everything as it is.
    if (!o || o->org_level != kBrigadeLevel || !weapon_row(weapon) ||
        (weapon != o->weapon_addr && !weapon_fits_brigade(weapon, org))) {
        return PURCHASE_NOT_A_BRIGADE;
    }
    // Wide enough that no pair of table values can overflow the sum.
    const long long after = static_cast<long long>(army_money(o->side)) + weapon_purchase_amount(org, weapon);
    // With 500 in money, an amount of -500 leaves 0 and is allowed, while -501 leaves -1 and is
    // refused.
    return after < 0 ? PURCHASE_NO_MONEY : PURCHASE_ALLOWED;
}

GameMessage make_weapon_purchase_message(int org, int weapon, int side)
{
    GameMessage m = weapon_screen_message(GC_WEAPON_PURCHASE, org, weapon);
    m.set_int(24, side);
    return m;
}

GameMessage make_leader_dismissal_message(int org, int side)
{
    GameMessage m = weapon_screen_message(GC_DISMISS_LEADER, org, 0);
    m.set_int(24, side);
    return m;
}

GameMessage make_armory_opened_message(int side)
{
    return weapon_screen_message(GC_ARMORY_OPENED, side, 0);
}

bool make_next_battle_army_message(const char* base, int side, GameMessage* out)
{
    // These tests come before the first write, so a refused name leaves *out untouched.
    if (!base || std::strlen(base) >= GAME_CONTROL_NAME_LEN || !is_plain_file_name(base)) {
        return false;
    }
    *out = weapon_screen_message(GC_NEXT_BATTLE_ARMY, 0, 0);
    // This order holds its side in a single byte at raw offset 0 and its name from offset 2,
    // unlike the four-byte fields of the others. The payload is edited as a decoded copy and has
    // to be encoded back into the message.
    auto p = decode_payload<GameControlPayload>(*out);
    p.raw[0] = static_cast<std::uint8_t>(side);
    p.set_name(base);
    encode_payload(p, *out);
    return true;
}

void handle_next_battle_army(const char* base)
{
    std::string error;
    // A failed load returns before campaign_interlude_step changes; end_purchase takes the
    // unchanged step as the sign of a refusal.
    if (!load_battle_army_files(base, &error)) {
        const std::string fault = "The next battle \"" + std::string(base) + "\" cannot be loaded:\n" + error;
        (void)tarni_log(TRACE_WARNING, "%s", fault.c_str());
        battle_view_hooks.next_battle_refused(fault.c_str());
        return;
    }
    // The interlude is over: the next battle is in play.
    campaign_interlude_step = 0;
    gWeaponPurchaseDone[0] = gWeaponPurchaseDone[1] = 0;
}

void handle_weapon_purchase(int org, int weapon)
{
    const int check = check_weapon_purchase(org, weapon);
    if (check != PURCHASE_ALLOWED) {
        (void)tarni_log(TRACE_WARNING, "Weapon purchase refused: brigade %d, weapon %d (%s)", org, weapon,
                        check == PURCHASE_NO_MONEY ? "not enough money" : "not a weapon of the brigade");
        return;
    }
    OrgData& o = gOrgTable[org];
    const int old_weapon = o.weapon_addr;
    if (old_weapon == weapon) {
        return;
    }
    // The amount depends on the weapon the brigade still carries, so the money must change before
    // weapon_addr does; afterwards both prices would be the same weapon's. A negative amount
    // lowers the money.
    gBattleStats.weapons_captured[o.side] += weapon_purchase_amount(org, weapon);
    o.weapon_addr = weapon;
    // weapon_addr is the table row and weapon_id that row's own id, so the two have to change
    // together.
    o.weapon_id = gWeaponTable[static_cast<std::size_t>(weapon)].id;
    // The availability table is this machine's, built for the side played here.
    if (o.side == humanside) {
        // A switch from row 7 to row 9 raises entry 7 by one and lowers entry 9 by one.
        change_availability(old_weapon, 1);
        change_availability(weapon, -1);
    }
    battle_view_hooks.weapon_screen_changed();
}

void handle_leader_dismissal(int org)
{
    const OrgData* o = org_row(org);
    // Levels 0 to 2 pass. The test against ORG_DELTA_ROWS must come before the dismissed mark is
    // read, as it keeps the index inside that table. The mark makes a repeated order fail until
    // the armory is opened again.
    if (!o || o->org_level < 0 || o->org_level > kBrigadeLevel || org >= ORG_DELTA_ROWS ||
        gOrgDeltaTable[org].dismissed) {
        (void)tarni_log(TRACE_WARNING, "Dismissal refused: organisation %d", org);
        return;
    }
    (void)VOK_replace_leader_of_org(org, NO_NOTHING);
    gOrgDeltaTable[org].dismissed = 1;
    battle_view_hooks.weapon_screen_changed();
}

void handle_armory_opened(int side)
{
    for (int i = 0; i < ORG_DELTA_ROWS; ++i) {
        // Rows from gNumOrgs on are cleared without a look at gOrgTable, which the order of the
        // two conditions ensures.
        if (i >= gNumOrgs || gOrgTable[i].side == side) {
            gOrgDeltaTable[i].dismissed = 0;
        }
    }
    if (side == 0 || side == 1) {
        gWeaponPurchaseDone[side] = 0;
    }
}

namespace {

// True means the order is to be dropped. A Done concerns no organisation and passes -1, which
// skips the ownership test.
bool refused(int sub_op, int side, int org)
{
    if (!weapon_purchase_open_for(side)) {
        (void)tarni_log(TRACE_WARNING, "Weapon screen order %d of side %d refused: its purchase is not open", sub_op,
                        side);
        return true;
    }
    if (org >= 0 && !side_of(org, side)) {
        (void)tarni_log(TRACE_WARNING, "Weapon screen order %d of side %d refused: organisation %d is not its own",
                        sub_op, side, org);
        return true;
    }
    return false;
}

// The side's Done: the next battle comes once no side that buys is still buying.
void end_purchase(int side, const char* base)
{
    gWeaponPurchaseDone[side] = 1;
    // Between two machines, side 0's Done sets its flag and returns here; side 1's Done then finds
    // both flags set and goes on to the load.
    if (both_sides_buy_weapons() && !(gWeaponPurchaseDone[0] && gWeaponPurchaseDone[1])) {
        (void)tarni_log(TRACE_GENERAL, "Weapon purchase of side %d done; the other side is still buying", side);
        return;
    }
    handle_next_battle_army(base);
    // Only the side whose Done came last is reopened. The other side's flag stays set, so one new
    // Done is enough to try the load again.
    if (campaign_interlude_step == kPurchaseStep) {
        // The load was refused: the side may try again.
        gWeaponPurchaseDone[side] = 0;
    }
}

}  // namespace

// True says that the sub-operation belongs to this screen, even when the order itself was refused.
bool handle_weapon_screen_control(int sub_op, const std::uint8_t* raw)
{
    switch (sub_op) {
    case GC_WEAPON_PURCHASE:
        if (!refused(sub_op, raw_int(raw, 8), raw_int(raw, 0))) {
            handle_weapon_purchase(raw_int(raw, 0), raw_int(raw, 4));
        }
        return true;
    case GC_DISMISS_LEADER:
        if (!refused(sub_op, raw_int(raw, 8), raw_int(raw, 0))) {
            handle_leader_dismissal(raw_int(raw, 0));
        }
        return true;
    case GC_ARMORY_OPENED:
        // Opening is not put through refused, because it clears the very flag that refused tests.
        handle_armory_opened(raw_int(raw, 0));
        return true;
    case GC_NEXT_BATTLE_ARMY: {
        char name[GAME_CONTROL_NAME_LEN + 1];
        std::memcpy(name, raw + 2, GAME_CONTROL_NAME_LEN);
        // The extra byte closes the string even when the name fills its whole field.
        name[GAME_CONTROL_NAME_LEN] = '\0';
        if (!refused(sub_op, raw[0], -1)) {
            end_purchase(raw[0], name);
        }
        return true;
    }
    default:
        return false;
    }
}

void reset_weapon_purchase_state()
{
    gWeaponPurchaseDone[0] = gWeaponPurchaseDone[1] = 0;
}
RESET_ENTRY(reset_weapon_purchase_state);
