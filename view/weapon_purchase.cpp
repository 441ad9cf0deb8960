// The weapon purchase screen: its state, commands, enable rules, help filter,
// painting and window procedure.
#include "view/weapon_purchase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/armory.h"
#include "data/battle_state.h"
#include "data/campaign_deltas.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/screen_states.h"
#include "data/sound_rows.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_tables.h"
#include "data/wait_message.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/music.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "platform/work_buffers.h"
#include "rules/message_layer.h"
#include "rules/vok/weapon_purchase.h"
#include "ui/control_kit.h"
#include "ui/game_cursor.h"
#include "ui/interface_inks.h"
#include "ui/message_box.h"
#include "ui/mouse_areas.h"
#include "view/generic_screen.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/unit_panels.h"
#include "view/vok/vok_unit_box.h"
#include "view/weapon_purchase_cells.h"

// Runs the screen on which a player gives his brigades new weapons and dismisses commanders.
// Clicks become numbered commands: a hot-area table gives the number, the window procedure sends
// it back to itself, and the command runner changes the shared state in wp and asks for a repaint.
// The three pickers choose corps, division and brigade; each choice refills the levels below it
// and ends in the brigade's weapon list, from which the cards are drawn. Purchases and dismissals
// leave here as game messages, and a hook rebuilds the list when the armies have changed. The
// window must load its pictures and create the pickers before it resets the state, because the
// reset writes into the pickers.
WeaponScreenState wp;
// Set when the tips are offered, so a second visit does not offer them again.
// wp_reset_screen_state leaves it alone, as it lies outside wp.
int wp_instructions_shown = 0;
LOCAL_STATE(wp);
LOCAL_STATE(wp_instructions_shown);

namespace {

// Compared with a row's org_level: at this level draw_commander captions the panel with the
// leader's rank, at other levels with the organisation's own name.
constexpr int kBrigadeLevel = 2;
// The filter value of each filter command 3..6.
constexpr int kFilterOfCommand[4] = {1, 2, 4, 3};
// Colours of the screen's numbers: gains and refunds green, losses and payments red.
constexpr int kGainColour = 92;
// The sign of a purchase is carried by these two colours alone, because draw_pricing prints the
// absolute amount.
constexpr int kLossColour = 186;
// The wait after each look of a button, in milliseconds. The waits are busy, so nothing else is
// handled here during a click's two waits.
constexpr int kAnimationMs = 60;

constexpr const char* kInstructions =
    "Welcome to the Armory, General.\n\nThe lower left 3 portraits show the army's structure.\nReview your units "
    "in the brigade window (under the weapon),\neither by following the chain of command shown in the first two "
    "windows,\nor by using the buttons above the portraits to see all units of a particular type.\n\nTo re-equip "
    "your brigade unit, click on a weapon.\nThe guns your men already have are outlined in red;\nthe guns you have "
    "chosen, in white.\n\nThe lower right three pictures show pricing.\nThe left one displays your total supply "
    "points;\nthe middle one is the cost of your selection;\nthe right one is the cost to fully supply the unit in "
    "battle.\n(New weapons come fully supplied).\nPurchase cost includes the trade-in value of your current "
    "guns.\nA green number means you get a refund.\n\nTo fire a subordinate, click on a leader's portrait to see "
    "his ratings;\nclick Dismiss to replace him.\n\nWatch the text window for help;\nsee the manual for more "
    "details.\n\n(Show these tips again next time?)";
constexpr const char* kBattleVisitRefusal =
    "General, you can't give the boys new guns\nwhilst they are still shootin' the old ones !\nWait til the dust "
    "settles\nbefore you upgrade the army's weapons.";
constexpr const char* kNoMoney = "Purchase it with what? You have squandered your money!";
constexpr const char* kDoneQuestion = "Is your weapon purchase complete?";

// A rectangle in screen pixels and the command a click in it gives. A command of -1 marks an
// unused row, which wp_hot_area_at skips.
struct HotArea {
    int command;
    int x, y, width, height;
};
// 27 areas in use; the table keeps room for three more.
constexpr HotArea kHotAreas[WP_NUM_HOT_AREAS] = {
    {WP_DONE, 600, 441, 34, 17},
    {WP_PREVIOUS_PAGE, 5, 345, 35, 22},
    {WP_NEXT_PAGE, 600, 345, 35, 22},
    {WP_FILTER_INFANTRY, 82, 345, 26, 22},
    {WP_FILTER_CAVALRY, 109, 345, 26, 22},
    {WP_FILTER_ARTILLERY, 136, 345, 26, 22},
    {WP_FILTER_SPECIALISTS, 163, 345, 26, 22},
    {WP_DISMISS_CORPS, 21, 440, 57, 18},
    {WP_DISMISS_DIVISION, 121, 440, 57, 18},
    {WP_DISMISS_BRIGADE, 221, 440, 57, 18},
    {WP_BUY, 509, 367, 62, 58},
    {WP_BRIGADE_DATA, 292, 367, 143, 59},
    {18, 24, 18, 180, 67},
    {19, 228, 18, 180, 67},
    {20, 432, 18, 180, 67},
    {21, 24, 103, 180, 67},
    {22, 228, 103, 180, 67},
    {23, 432, 103, 180, 67},
    {24, 24, 188, 180, 67},
    {25, 228, 188, 180, 67},
    {26, 432, 188, 180, 67},
    {27, 24, 273, 180, 67},
    {28, 228, 273, 180, 67},
    {29, 432, 273, 180, 67},
    {WP_CORPS_PANEL, 21, 369, 69, 57},
    {WP_DIVISION_PANEL, 121, 369, 69, 57},
    {WP_BRIGADE_PANEL, 221, 369, 69, 57},
    {-1, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0},
};

// The screen's sheets and the tables cut from them.
std::vector<std::uint8_t> g_parts_page;
// The pixels g_portraits is bound to. Whoever clears this page must also clear g_portraits_cut, or
// the cards would draw from a page that is gone.
std::vector<std::uint8_t> g_portrait_page;
Sprite g_parts[NUM_WEAPON_PARTS];
Sprite g_bar_cells[NUM_PICKER_BAR_CELLS];
Sprite g_portraits[NUM_WEAPON_SPRITES];
// 1 while the parts page is loaded and its cells are bound. The drawing helpers test it first, so
// a missing sheet costs the pictures but not the screen.
int g_parts_cut = 0;
int g_portraits_cut = 0;
// The three scroll bars, looked up by ids 0 corps, 1 division and 2 brigade. They live from
// open_screen to the window's destruction.
UiControl* g_pickers = nullptr;
WindowHandle g_window = NO_WINDOW;
// Set when the window is created and taken by the first paint, which then offers the tips.
int g_instructions_pending = 0;
LOCAL_STATE(g_instructions_pending);
SCRATCH_STATE(g_parts_cut);
SCRATCH_STATE(g_portraits_cut);
LOCAL_STATE(g_window);

// The ordinary message box, used for every question here until set_weapon_screen_ask puts another
// function in its place.
int default_ask(const char* text, int box_type)
{
    return MyMsgBox(generic_screen_window(), text, "", box_type);
}
WeaponScreenAsk g_ask = default_ask;

// Null when the organisation has no row or its leader number lies outside the leader table, so
// callers must test the result before reading it.
const LeaderData* leader_of(int org)
{
    const OrgData* o = org_row(org);
    return o && o->leader_addr >= 0 && o->leader_addr < gNumLeaders ? &gLeaderTable[o->leader_addr] : nullptr;
}

// A weapon of the artillery: its unit type's class, whatever the type's id.
bool is_artillery_weapon(const WeaponData& w)
{
    for (int t = 0; t < gNumUnitTypes && t < static_cast<int>(gUnitTypeTable.size()); ++t) {
        // The id is searched for rather than used as an index. The first row with that id decides,
        // and a weapon whose type is not found counts as no artillery.
        if (gUnitTypeTable[static_cast<std::size_t>(t)].id == w.unittype_id) {
            return gUnitTypeTable[static_cast<std::size_t>(t)].unit_class == ARTILLERY_CLASS;
        }
    }
    return false;
}

// Levels are 0 corps, 1 division and 2 brigade throughout this code. The answer may be -1 when
// nothing is selected, so it goes through org_row before it is used as an index.
int selected_org(int level)
{
    return level == 0 ? wp.corps : level == 1 ? wp.division : wp.brigade;
}

// Sets a picker's range and position from code. The maximum is the last position, not the number
// of entries: five entries give 4, and an empty list's -1 becomes 0.
void set_picker(int lookup_id, int maximum, int value)
{
    UiControl* bar = ui_find_control(g_pickers, lookup_id);
    if (bar) {
        bar->minimum = 0;
        bar->count = std::max(0, maximum);
        bar->state = std::clamp(value, 0, bar->count);
    }
    if (lookup_id >= 0 && lookup_id < 3) {
        // Recording the value as applied keeps apply_pickers from taking this change for a move by
        // the player and selecting the same entry again.
        wp.picker_applied[lookup_id] = value;
    }
}

// Needed when the chain of command comes back, since the corps and division bars are left out
// while a filter is on.
void repaint_pickers()
{
    for (int id = 0; id < 3; ++id) {
        if (UiControl* bar = ui_find_control(g_pickers, id)) {
            ui_repaint_control(bar);
        }
    }
}

void show_box(int x, int y, int width, int height)
{
    show_screen_box(x, y, width, height);
    refresh_mouse_cursor();
}

// The down look drawn and shown, a wait, the up look, a wait.
void animate_button(int down, int up, int x, int y)
{
    play_sound_effect(SFX_BUTTON_CLICK, 1);
    // Without the parts sheet the click still has its sound and one wait, only no picture.
    if (screen_buffer && g_parts_cut) {
        const Sprite& s = g_parts[down];
        PutSprite(down, g_parts, screen_buffer, x, y, nullptr, __FILE__, __LINE__);
        show_box(x, y, s.width, s.height);
        busy_wait_ms(kAnimationMs);
        PutSprite(up, g_parts, screen_buffer, x, y, nullptr, __FILE__, __LINE__);
        show_box(x, y, s.width, s.height);
    }
    busy_wait_ms(kAnimationMs);
}

void put_part(int part, int x, int y)
{
    if (g_parts_cut && screen_buffer) {
        PutSprite(part, g_parts, screen_buffer, x, y, nullptr, __FILE__, __LINE__);
    }
}

// A row of the screen parts every screen shares (the unit box's icons, gauges and pips).
void put_screen_part(int row, int x, int y)
{
    if (row >= 0 && row < screen_part_count && screen_buffer) {
        PutSprite(row, screen_part_sprites, screen_buffer, x, y, nullptr, __FILE__, __LINE__);
    }
}

}  // namespace

// ---- the state and its chain ----

int wp_effective_men_present(int org)
{
    const OrgData* o = org_row(org);
    if (!o || o->men <= 0) {
        return 0;
    }
    const double organisation = (o->organization + (100 - o->organization) * 0.25) / 100.0;
    const double health = (o->health + (100 - o->health) * 0.25) / 100.0;
    return std::max(1, static_cast<int>(std::lround(o->men * organisation * health)));
}

// The army's stock of a weapon as this brigade sees it: 0 when the weapon does not fit the
// brigade, however many there are.
int wp_brigade_availability(int weapon, int org)
{
    return weapon_fits_brigade(weapon, org) ? get_weapon_availability(weapon) : 0;
}

// Lists weapons by rising table number and stops at WP_MAX_LIST. It needs the availability table,
// so build_weapon_availability must have run before.
void wp_build_weapon_list()
{
    wp.list_count = 0;
    const OrgData* b = org_row(wp.brigade);
    if (!b) {
        return;
    }
    for (int w = 0; w < gNumWeapons && wp.list_count < WP_MAX_LIST; ++w) {
        // The brigade's present weapon is listed even when none is in stock, so that its card can
        // be outlined and found again by wp_list_position.
        if (w == b->weapon_addr || wp_brigade_availability(w, wp.brigade) > 0) {
            wp.list[wp.list_count++] = w;
        }
    }
}

// Turns a weapon number into its place in the list, the form in which wp.weapon holds the
// selection; -1 when it is not listed.
int wp_list_position(int weapon)
{
    for (int i = 0; i < std::min(wp.list_count, WP_MAX_LIST); ++i) {
        if (wp.list[i] == weapon) {
            return i;
        }
    }
    return -1;
}

// The reverse of wp_list_position: the weapon number behind the selected card. A position outside
// the list gives -1, so a stale selection after the list has shrunk is not read.
int wp_selected_weapon()
{
    return wp.weapon >= 0 && wp.weapon < std::min(wp.list_count, WP_MAX_LIST) ? wp.list[wp.weapon] : -1;
}

// The last link of the selection chain. It refills gBrigadeList for the division and filter,
// clamps the position into it, then builds the weapon list and selects the brigade's present
// weapon.
void wp_select_brigade(int position)
{
    if (!list_player_brigades(wp.division, wp.filter)) {
        (void)tarni_log(TRACE_WARNING, "The weapon screen's brigade list is full at %d", MAX_BRIGADE_LIST);
    }
    const int count = gNumBrigadeList;
    wp.brigade_pos = std::clamp(position, 0, std::max(0, count - 1));
    if (count == 0) {
        wp.brigade = -1;
        wp.list_count = 0;
        wp.weapon = -1;
        wp.first = 0;
    } else {
        wp.brigade = gBrigadeList[wp.brigade_pos];
        wp_build_weapon_list();
        wp.weapon = wp_list_position(gOrgTable[wp.brigade].weapon_addr);
        // Integer division rounds down to the start of a page: with 12 cards a page, position 14
        // gives 14 / 12 x 12 = 12. A weapon that is not listed (-1) is first raised to 0 and gives
        // the first page.
        wp.first = std::max(0, wp.weapon) / WP_CARDS_PER_PAGE * WP_CARDS_PER_PAGE;
        if (wp.filter != 0) {
            // By arm the panels follow the brigade's own corps and division.
            wp.corps = org_row(gOrgTable[wp.brigade].corps_addr) ? gOrgTable[wp.brigade].corps_addr : -1;
            wp.division = org_row(gOrgTable[wp.brigade].division_addr) ? gOrgTable[wp.brigade].division_addr : -1;
        }
    }
    // With an empty list the maximum is -1, which set_picker turns into a bar with the single
    // position 0.
    set_picker(2, count - 1, wp.brigade_pos);
}

// Selects a division of the current corps and then its first brigade. An empty corps clears the
// brigade and weapon too, so that no panel goes on showing a unit of another corps.
void wp_select_division(int position)
{
    if (!list_corps_divisions(wp.corps)) {
        (void)tarni_log(TRACE_WARNING, "The weapon screen's division list is full at %d", MAX_DIVISION_LIST);
    }
    const int count = gNumDivisionList;
    wp.division_pos = std::clamp(position, 0, std::max(0, count - 1));
    if (count == 0) {
        wp.division = -1;
        wp.brigade = -1;
        wp.list_count = 0;
        wp.weapon = -1;
    } else {
        wp.division = gDivisionList[wp.division_pos];
        wp_select_brigade(0);
    }
    // With a filter on, the bar gets no range, but division_pos keeps the place for the return to
    // the chain of command.
    set_picker(1, wp.filter ? 0 : count - 1, wp.division_pos);
}

// The head of the chain: corps, then its first division, then that division's first brigade. The
// lists must be filled in this order because each is drawn from the selection above it.
void wp_select_corps(int position)
{
    if (!list_player_corps()) {
        (void)tarni_log(TRACE_WARNING, "The weapon screen's corps list is full at %d", MAX_CORPS_LIST);
    }
    const int count = gNumCorpsList;
    wp.corps_pos = std::clamp(position, 0, std::max(0, count - 1));
    if (count == 0) {
        wp.corps = wp.division = wp.brigade = -1;
        wp.list_count = 0;
        wp.weapon = -1;
    } else {
        wp.corps = gCorpsList[wp.corps_pos];
        wp_select_division(0);
    }
    set_picker(0, wp.filter ? 0 : count - 1, wp.corps_pos);
}

// Starts the screen afresh, which also clears wp.closing and the panel switches. The availability
// comes before the first selection, because the weapon list built there reads it.
void wp_reset_screen_state()
{
    wp = WeaponScreenState{};
    std::string error;
    if (!build_weapon_availability(&error)) {
        (void)tarni_log(TRACE_WARNING, "The weapon screen has no weapons to offer: %s", error.c_str());
        // A row of zeros for each weapon keeps the later lookups working. Each brigade is then
        // offered just the weapon it already has.
        gWeaponAvailability.assign(static_cast<std::size_t>(std::max(gNumWeapons, 0)), 0);
    }
    wp_select_corps(0);
    // The opening shows the first page with the first card selected.
    wp.first = 0;
    wp.filter = 0;
    wp.weapon = wp.list_count > 0 ? 0 : -1;
}

// ---- enable rules and help ----

int wp_dismissal_available(int level)
{
    const int org = selected_org(level);
    return org_row(org) && org < ORG_DELTA_ROWS && !gOrgDeltaTable[org].dismissed && !battle_visit ? 1 : 0;
}

// The left and top edges belong to an area, the right and bottom ones do not: a button at x 600
// with width 34 takes 600 to 633. The answer says nothing about whether the command is enabled.
int wp_hot_area_at(int x, int y)
{
    for (const HotArea& a : kHotAreas) {
        if (a.command >= 0 && x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height) {
            return a.command;
        }
    }
    return -1;
}

// Whether a command has something to act on now. The cursor veto and the help filter use it. It
// does not block the click, so the commands test their own conditions again.
int wp_hot_area_enabled(int command)
{
    switch (command) {
    case WP_PREVIOUS_PAGE: return wp.first > 0 ? 1 : 0;
    case WP_NEXT_PAGE: return wp.first + WP_CARDS_PER_PAGE < wp.list_count ? 1 : 0;
    case WP_DISMISS_CORPS:
    case WP_DISMISS_DIVISION:
    case WP_DISMISS_BRIGADE: return wp_dismissal_available(command - WP_DISMISS_CORPS);
    case WP_BRIGADE_DATA:
    case WP_BRIGADE_PANEL: return wp.brigade >= 0 ? 1 : 0;
    case WP_CORPS_PANEL: return wp.corps >= 0 ? 1 : 0;
    case WP_DIVISION_PANEL: return wp.division >= 0 ? 1 : 0;
    default:
        if (command >= WP_FIRST_CARD && command < WP_FIRST_CARD + WP_CARDS_PER_PAGE) {
            // A card is live only if the list reaches it: with 14 weapons and the second page of
            // 12 showing, only the first two cards answer.
            return wp.first + command - WP_FIRST_CARD < wp.list_count ? 1 : 0;
        }
        return 1;
    }
}

// Maps a help id to the one to show. It passes ids through unchanged on other screens, gives 0
// when the thing described is not there now, and swaps one text for a filter already in use.
int filter_weapon_screen_help(int id)
{
    if (CurrentPhase != PHASE_WEAPON_PURCHASE) {
        return id;
    }
    const auto between = [id](int lo, int hi) { return id >= lo && id <= hi; };
    // These ids belong to the gauge view of the brigade panel, which is replaced while the data
    // view is open.
    if (wp.show_brigade_data && (between(1024, 1027) || between(1032, 1034))) {
        return 0;
    }
    if ((id == 2050 && !wp_hot_area_enabled(WP_NEXT_PAGE)) || (id == 2051 && wp.first == 0) ||
        (id == 3260 && wp.corps < 0) || (id == 3261 && wp.division < 0) || (id == 3263 && wp.weapon < 0) ||
        ((id == 3262 || id == 3263 || between(3288, 3290)) && wp.brigade < 0)) {
        return 0;
    }
    // The twelve ids run in card order, so the id less 3266 is the card's slot on the page: id
    // 3269 with first at 12 asks about list position 15.
    if (between(3266, 3277) && wp.first + id - 3266 >= wp.list_count) {
        return 0;
    }
    if (between(3279, 3281) && !wp_dismissal_available(id - 3279)) {
        return 0;
    }
    // The corps and division pickers work only in the chain of command, so their help goes away
    // with them when a filter is on.
    if ((between(3282, 3284) && (wp.corps < 0 || wp.filter != 0)) ||
        (between(3285, 3287) && (wp.division < 0 || wp.filter != 0))) {
        return 0;
    }
    // Help ids 2071..2074 by the filter each names: infantry, artillery, cavalry, specialists.
    constexpr int kFilterOfHelp[4] = {1, 4, 2, 3};
    if (between(2071, 2074) && wp.filter == kFilterOfHelp[id - 2071]) {
        return 3278;
    }
    return id;
}

// ---- commands ----

namespace {

// Turns a page only when there is one, so a click on an arrow that is not drawn does nothing. The
// selected weapon stays selected even when its card is no longer in view.
void page(int command)
{
    if (command == WP_PREVIOUS_PAGE && wp.first > 0) {
        animate_button(WP_PART_PREVIOUS_DOWN, WP_PART_PREVIOUS_UP, 5, 345);
        wp.first = std::max(0, wp.first - WP_CARDS_PER_PAGE);
    } else if (command == WP_NEXT_PAGE && wp.first + WP_CARDS_PER_PAGE < wp.list_count) {
        animate_button(WP_PART_NEXT_DOWN, WP_PART_NEXT_UP, 600, 345);
        wp.first += WP_CARDS_PER_PAGE;
    }
}

void set_filter(int value)
{
    play_sound_effect(SFX_BUTTON_CLICK, 1);
    // Choosing the active filter a second time switches it off. wp.corps and wp.division were
    // overwritten while it was on, so they are found again from corps_pos and division_pos, which
    // the filter leaves alone.
    if (value == wp.filter) {
        // Back to the chain of command where it was left.
        wp.filter = 0;
        (void)list_player_corps();
        set_picker(0, gNumCorpsList - 1, wp.corps_pos);
        wp.corps = wp.corps_pos < gNumCorpsList ? gCorpsList[wp.corps_pos] : -1;
        wp_select_division(wp.division_pos);
        repaint_pickers();
    } else {
        wp.filter = value;
        // wp.filter must be set before this call, since the brigade list is drawn by it. The two
        // upper bars lose their range afterwards but keep their remembered positions.
        wp_select_brigade(0);
        set_picker(0, 0, wp.corps_pos);
        set_picker(1, 0, wp.division_pos);
    }
    wp.first = 0;
}

// The side whose army this machine's player re-equips.
int purchasing_side()
{
    return humanside == 1 ? 1 : 0;
}

// Checks in turn that there is a selection, that no battle is on and that the money is there. It
// changes no table itself: the order goes out as a message, and weapon_screen_changed brings the
// result back to the screen.
void buy()
{
    const int weapon = wp_selected_weapon();
    if (weapon < 0 || wp.brigade < 0) {
        return;
    }
    if (battle_visit) {
        (void)g_ask(kBattleVisitRefusal, BOX_TYPE_OK);
        return;
    }
    if (check_weapon_purchase(wp.brigade, weapon) == PURCHASE_NO_MONEY) {
        (void)g_ask(kNoMoney, BOX_TYPE_OK);
        return;
    }
    animate_button(WP_PART_BUY_DOWN, WP_PART_BUY_UP, 508, 368);
    // Buying the weapon the brigade already has shows the button's click but sends nothing.
    if (weapon != gOrgTable[wp.brigade].weapon_addr) {
        send_game_message(make_weapon_purchase_message(wp.brigade, weapon, purchasing_side()));
    }
}

// An organisation without a leader, or one whose dismissal is not open, answers with a different
// sound and sends no message. The x positions 21, 121 and 221 match the hot areas of levels 0, 1
// and 2.
void dismiss(int level)
{
    if (!wp_dismissal_available(level) || !leader_of(selected_org(level))) {
        play_sound_effect(SFX_MOVEMENT, 1);
        return;
    }
    animate_button(WP_PART_DISMISS_DOWN, WP_PART_DISMISS_UP, 21 + 100 * level, 440);
    send_game_message(make_leader_dismissal_message(selected_org(level), purchasing_side()));
}

// Ends the visit. During a battle it goes straight back to the tent or the game; otherwise it asks
// first and then sends the next battle's army.
void done()
{
    if (!battle_visit && g_ask(kDoneQuestion, BOX_TYPE_YES_NO) != BOX_YES) {
        return;
    }
    GameMessage next_battle{};
    // The message is prepared before anything is given up, so a battle that cannot be loaded
    // leaves the screen open and working.
    if (!battle_visit && !make_next_battle_army_message(next_battle_choices, purchasing_side(), &next_battle)) {
        char text[NEXT_BATTLE_CHOICES_LEN + 64];
        (void)std::snprintf(text, sizeof text, "The next battle \"%s\" cannot be loaded.", next_battle_choices);
        (void)g_ask(text, BOX_TYPE_OK);
        return;
    }
    set_cursor_area_veto(nullptr);
    // The Done button is part of the background: only its click and pause.
    play_sound_effect(SFX_BUTTON_CLICK, 1);
    busy_wait_ms(2 * kAnimationMs);
    // Stops the painting of this screen. It is set before the message goes out, so that
    // next_battle_refused can clear it again if the battle is turned down.
    wp.closing = 1;
    if (battle_visit) {
        battle_visit = 0;
        if (return_to_tent) {
            return_to_tent = 0;
            change_screen_state(PHASE_COMMAND_TENT);
        } else {
            stop_music();
            shell_hooks.return_to_game();
        }
        return;
    }
    // The next battle's army files on every machine, then its briefing;
    // between two machines once the other player has ended his purchase too.
    if (both_sides_buy_weapons()) {
        static const char* const kWaiting[] = {"Please Wait", "The other general is still re-equipping his army."};
        nowait_message(0, 2, kWaiting);
    }
    send_game_message(next_battle);
}

}  // namespace

// Carries out one command and repaints. Done returns at once without a repaint, as the screen is
// being left. Numbers outside the known ranges change nothing.
void wp_run_command(WindowHandle window, int command)
{
    switch (command) {
    case WP_DONE: done(); return;
    case WP_PREVIOUS_PAGE:
    case WP_NEXT_PAGE: page(command); break;
    case WP_FILTER_INFANTRY:
    case WP_FILTER_CAVALRY:
    case WP_FILTER_ARTILLERY:
    case WP_FILTER_SPECIALISTS: set_filter(kFilterOfCommand[command - WP_FILTER_INFANTRY]); break;
    case WP_DISMISS_CORPS:
    case WP_DISMISS_DIVISION:
    case WP_DISMISS_BRIGADE: dismiss(command - WP_DISMISS_CORPS); break;
    case WP_BUY: buy(); break;
    case WP_BRIGADE_DATA: wp.show_brigade_data = wp.show_brigade_data ? 0 : 1; break;
    case WP_CORPS_PANEL:
    case WP_DIVISION_PANEL:
    case WP_BRIGADE_PANEL: {
        int& shown = wp.show_portrait[command - WP_CORPS_PANEL];
        // Each panel switches by itself between the commander's portrait and his ratings.
        shown = shown ? 0 : 1;
        break;
    }
    default:
        if (command >= WP_FIRST_CARD && command < WP_FIRST_CARD + WP_CARDS_PER_PAGE &&
            wp.first + command - WP_FIRST_CARD < wp.list_count) {
            wp.weapon = wp.first + command - WP_FIRST_CARD;
        }
        break;
    }
    if (is_window(window)) {
        invalidate_window(window, nullptr, 0);
    }
}

// The tips stay away only when the setting can be read and is a number other than 0. Answering No
// stores 1 under that name; answering Yes stores nothing, so a later run of the program offers
// them again.
void wp_offer_instructions()
{
    char text[16] = "";
    const bool hidden = shell_hooks.read_main_setting("hideWPInstructions", text, sizeof text) && std::atoi(text);
    if (hidden || wp_instructions_shown) {
        return;
    }
    wp_instructions_shown = 1;
    if (g_ask(kInstructions, BOX_TYPE_YES_NO) == BOX_NO) {
        std::string error;
        if (!shell_hooks.write_main_setting("hideWPInstructions", "1", &error)) {
            (void)warning_message("%s", error.c_str());
        }
    }
}

// A null function brings back the ordinary message box, so g_ask can be called without a test.
void set_weapon_screen_ask(WeaponScreenAsk ask)
{
    g_ask = ask ? ask : default_ask;
}

// ---- pictures and painting ----

namespace {

// Reads a sheet into a page of full screen size. On failure the page is emptied and the answer is
// false, and the caller must then not bind sprites to it.
bool load_page(const char* name, std::vector<std::uint8_t>* page)
{
    page->assign(SCREEN_BYTES, 0);
    Palette ignored{};
    const char* path = host_hooks.find_pics_file(name);
    // Only the background's colours are taken: a sheet's own palette is ignored.
    if (!path || load_lbm(path, page->data(), &ignored) != PICTURE_LOADED) {
        (void)warning_message("The weapon screen's picture \"pics\\%s\" cannot be read.", name);
        page->clear();
        return false;
    }
    return true;
}

template <std::size_t N>
void bind_cells(Sprite (&table)[N], const SpriteCell* cells, const std::vector<std::uint8_t>& page)
{
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = Sprite{};
        table[i].x = cells[i].x;
        table[i].y = cells[i].y;
        table[i].width = cells[i].width;
        table[i].height = cells[i].height;
        table[i].transparent = cells[i].transparent != 0 ? 1 : 0;
    }
    (void)bind_sprite_table(static_cast<int>(N), table, page.data());
}

void text_at(const char* text, const BitmapFont* font, int x, int y, int width = 200)
{
    if (!font || !screen_buffer) {
        return;
    }
    // The drawer wants a whole cell of room for the first glyph, however narrow the field.
    const ClipBox box{x, y, x + std::max(width, font->cell_width) - 1, y + get_font_height(font)};
    (void)DrawStringOneColour(INTERFACE_INK, text, font, screen_buffer, x, y, &box, 0);
}

// Sets the text so that it ends at the given x: a text 24 pixels wide with right at 634 starts at
// 610. The clip box is held inside the screen and widened for a short text, so that a whole glyph
// cell fits.
void text_right(const char* text, const BitmapFont* font, int right, int y, int colour = INTERFACE_INK)
{
    if (!font || !screen_buffer) {
        return;
    }
    const int x = right - GetStringWidth(text, font);
    const ClipBox box{std::max(0, x), y, std::min(SCREEN_PITCH - 1, std::max(right, x + font->cell_width - 1)),
                      y + get_font_height(font)};
    (void)DrawStringOneColour(colour, text, font, screen_buffer, x, y, &box, 0);
}

void number_right(int value, int right, int y, int colour = INTERFACE_INK)
{
    char t[24];
    (void)std::snprintf(t, sizeof t, "%d", value);
    text_right(t, small_font, right, y, colour);
}

// Clips the rectangle to the screen but does not test screen_buffer. It relies on
// paint_weapon_screen having returned early when there is none.
void fill(int x, int y, int w, int h, int colour)
{
    for (int r = std::max(0, y); r < std::min(SCREEN_ROWS, y + h); ++r) {
        for (int c = std::max(0, x); c < std::min(SCREEN_PITCH, x + w); ++c) {
            screen_buffer[r * SCREEN_PITCH + c] = static_cast<std::uint8_t>(colour);
        }
    }
}

// Position is the place in the weapon list, slot the place on the page. The grid matches the card
// hot areas: slot 4 is column 1, row 1, at 24 + 204 = 228 and 18 + 85 = 103.
void draw_card(int position, int slot)
{
    const int weapon = wp.list[position];
    const WeaponData& w = gWeaponTable[static_cast<std::size_t>(weapon)];
    const int x = 24 + 204 * (slot % 3);
    const int y = 18 + 85 * (slot / 3);
    put_part(WP_PART_CARD, x, y);
    // The selected outline comes first, so the brigade's own weapon shows the current outline only
    // while another card is selected.
    if (position == wp.weapon) {
        put_part(WP_PART_OUTLINE_SELECTED, x, y);
    } else if (wp.brigade >= 0 && weapon == gOrgTable[wp.brigade].weapon_addr) {
        put_part(WP_PART_OUTLINE_CURRENT, x, y);
    }
    if (g_portraits_cut && w.picture >= 0 && w.picture < NUM_WEAPON_SPRITES) {
        PutSprite(w.picture, g_portraits, screen_buffer, x + 4, y + 4, nullptr, __FILE__, __LINE__);
    }
    char name[VOK_NAME_LEN + 1];
    (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN, w.name);
    text_at(name, small_font, x + 5, y + 30, 108);
    char line[32];
    (void)std::snprintf(line, sizeof line, "%s %d", "Avail:", wp_brigade_availability(weapon, wp.brigade));
    text_at(line, small_font, x + 8, y + 42, 100);
    // The price and the supply cost per man, each with its "$".
    (void)std::snprintf(line, sizeof line, "$%d", w.value);
    text_right(line, small_font, x + 137, y + 30);
    (void)std::snprintf(line, sizeof line, "$%d", w.cost_per_man);
    text_right(line, small_font, x + 137, y + 42);
    // Pips leftwards: the ones small, then the fives large.
    int px = x + 105;
    // A supply of 12 gives 12 % 5 = 2 small pips and 12 / 5 = 2 large ones. px moves left 3 for
    // each small pip and 5 for each large one, so the large pips go on where the small ones end.
    for (int i = 0; i < w.full_supply % 5; ++i, px -= 3) {
        fill(px - 2, y + 40, 2, 2, INTERFACE_INK);
    }
    for (int i = 0; i < std::min(w.full_supply / 5, 10); ++i, px -= 5) {
        put_part(WP_PART_PIP, px - 9, y + 39);
    }
    char first[16];
    char second[16];
    if (w.range < 2) {
        (void)std::snprintf(first, sizeof first, "WP %d", w.power);
        (void)std::snprintf(second, sizeof second, "HH %d", w.melee_power);
    } else {
        (void)std::snprintf(first, sizeof first, "R %d", w.range);
        (void)std::snprintf(second, sizeof second, "AP %d", w.melee_power);
    }
    text_at(first, small_font, x + 142, y + 28, 38);
    text_at(second, small_font, x + 142, y + 40, 38);
}

// Shows the army's money at all times, and the purchase amount and full supply cost only when a
// brigade and a weapon are selected.
void draw_pricing()
{
    const int side = humanside == 1 ? 1 : 0;
    char t[32];
    (void)std::snprintf(t, sizeof t, "$%d", army_money(side));
    text_right(t, small_font, 502, 428);
    if (small_font) {
        const int width = GetStringWidth("Purchase:", small_font);
        text_at("Purchase:", small_font, 476 + (120 - width) / 2, 357, 120);
    }
    const int weapon = wp_selected_weapon();
    if (weapon < 0 || wp.brigade < 0) {
        return;
    }
    const int amount = weapon_purchase_amount(wp.brigade, weapon);
    (void)std::snprintf(t, sizeof t, "%d", std::abs(amount));
    // An amount of 0 or more is a refund and is green, a negative one is a payment and is red.
    const int colour = amount >= 0 ? kGainColour : kLossColour;
    text_right(t, small_font, 567, 428, colour);
    // The dollar sign goes left of the digits by counting 6 pixels for each: for 150 it ends at
    // 567 - 18 = 549.
    text_right("$", small_font, 567 - 6 * static_cast<int>(std::strlen(t)), 428, colour);
    (void)std::snprintf(t, sizeof t, "$%d", weapon_full_supply_cost(wp.brigade, weapon));
    text_right(t, small_font, 634, 428);
}

// Draws one level's panel: the portrait with stars and name, or the four ratings with their
// changes. The picker frame is drawn even when nothing is selected at that level.
void draw_commander(int level)
{
    const int org = selected_org(level);
    const OrgData* o = org_row(org);
    const int x = 21 + 100 * level;
    // By arm the corps and division pickers are not shown.
    if (level == 2 || wp.filter == 0) {
        put_part(WP_PART_PICKER_FRAME, 5 + 99 * level, 369);
    }
    if (!o) {
        return;
    }
    const LeaderData* l = leader_of(org);
    if (wp.show_portrait[level]) {
        put_part(WP_PART_PORTRAIT_FRAME, x - 1, 368);
        // The second side's portraits follow the first side's in one table. The -1 for a missing
        // leader is not used as an index, because the next test checks the leader and his picture
        // first.
        const int sprite = l ? (o->side == 1 ? NUM_LEADER_PORTRAITS : 0) + l->portrait : -1;
        if (l && l->portrait >= 0 && l->portrait < NUM_LEADER_PORTRAITS && leader_portrait_sprites[sprite].pixels) {
            PutSprite(sprite, leader_portrait_sprites, screen_buffer, x + 2, 371, nullptr, __FILE__, __LINE__);
        }
        if (l) {
            const StarCount stars = leader_stars(leader_star_rating(*l));
            // Full stars come first, then the half star, upwards from y 412 and at most five. Two
            // full and one half for side 1 use parts 42, 42 and 41 at y 412, 401 and 390.
            for (int i = 0; i < stars.full + stars.half && i < 5; ++i) {
                const int part = (i < stars.full ? 40 : 39) + 2 * (o->side == 1 ? 1 : 0);
                if (part < screen_part_count) {
                    PutSprite(part, screen_part_sprites, screen_buffer, x + 46, 412 - 11 * i, nullptr, __FILE__,
                              __LINE__);
                }
            }
            char name[VOK_NAME_LEN + 1];
            (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN, l->name);
            text_at(name, small_font, x, 428, 96);
        }
    } else {
        const char* labels[4] = {"Infl", "Org", "Loyl", "Hlth"};
        const int values[4] = {l ? l->influence : 0, l ? l->organization : 0, l ? l->loyalty : 0,
                               l ? l->curr_health : 0};
        // Null when the leader has no row in the delta table; his changes then count as 0 and are
        // not drawn.
        const LeaderDelta* d = o->leader_addr >= 0 && o->leader_addr < LEADER_DELTA_ROWS
                                   ? &gLeaderDeltaTable[o->leader_addr]
                                   : nullptr;
        const int changes[4] = {d ? d->influence : 0, d ? d->organization : 0, d ? d->loyalty : 0,
                                d ? d->health : 0};
        const bool dismissed = org < ORG_DELTA_ROWS && gOrgDeltaTable[org].dismissed;
        for (int i = 0; i < 4; ++i) {
            const int y = 374 + 11 * i;
            text_right(labels[i], small_font, x + 32, y);
            // After a dismissal the old ratings no longer describe the man in command, so question
            // marks stand in for both the values and their changes.
            if (dismissed) {
                text_at("??", small_font, x + 50, y, 20);
                continue;
            }
            number_right(values[i], x + 47, y);
            if (changes[i] != 0) {
                char t[16];
                (void)std::snprintf(t, sizeof t, "%+d", changes[i]);
                (void)DrawStringOneColour(changes[i] > 0 ? kGainColour : kLossColour, t, small_font,
                                          screen_buffer, x + 49, y, nullptr, 0);
            }
        }
        char name[VOK_NAME_LEN + 1];
        if (o->org_level == kBrigadeLevel && l && l->rank_addr >= 0 &&
            l->rank_addr < static_cast<int>(gRankTable.size())) {
            (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN,
                                gRankTable[static_cast<std::size_t>(l->rank_addr)].name);
        } else {
            (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN, o->name);
        }
        text_at(name, small_font, x, 428, 96);
    }
    // A battle visit shows no dismiss button at all; otherwise the button's picture tells whether
    // a dismissal is open.
    if (!battle_visit) {
        put_part(wp_dismissal_available(level) ? WP_PART_DISMISS_UP : WP_PART_DISMISS_UNAVAILABLE, x, 440);
    }
}

// Draws the brigade panel in one of two views: icons and gauges, which return early, or the weapon
// with a table of figures. Both write a name at the bottom, but the first takes name and the
// second display_name.
void draw_brigade()
{
    const OrgData* o = org_row(wp.brigade);
    if (!o) {
        return;
    }
    const int side = o->side == 1 ? 1 : 0;
    const UnitTypeData* type = unit_type_row(o->unittype_addr);
    char t[48];
    if (!wp.show_brigade_data) {
        const int morale = get_org_rating(wp.brigade);
        if (condition_sprite_count > 0) {
            const int pictures[3] = {
                condition_picture(CONDITION_ORGANISATION, condition_step(CONDITION_ORGANISATION, o->organization),
                                  side, 0),
                condition_picture(CONDITION_HEALTH, condition_step(CONDITION_HEALTH, o->health), side, 0),
                condition_picture(CONDITION_MORALE, condition_step(CONDITION_MORALE, morale), side, 0)};
            for (int i = 0; i < 3; ++i) {
                if (pictures[i] >= 0 && pictures[i] < condition_sprite_count) {
                    PutSprite(pictures[i], condition_sprites, screen_buffer, 324 + 28 * i, 371, nullptr, __FILE__,
                              __LINE__);
                }
            }
            // A brigade without a unit type row uses marker 0, and other markers are held to 0..3
            // before the picture is chosen.
            const int type_picture = unit_type_picture(type ? std::clamp(type->marker, 0, 3) : 0, side, 0);
            if (type_picture >= 0 && type_picture < condition_sprite_count) {
                PutSprite(type_picture, condition_sprites, screen_buffer, 407, 371, nullptr, __FILE__, __LINE__);
            }
        }
        // The movement, supply and fire power rows with the side's icons.
        for (int row = 0; row < 3; ++row) {
            put_screen_part(PART_ROW_ICONS + 3 * side + row, 295, row == 0 ? 371 : row == 1 ? 389 : 406);
        }
        if (type && type->movement < 20000) {
            number_right(type->movement, 318, 375);
        }
        // The supply as pips leftwards from x 317, the fives first, inside the icon.
        const SupplyPips pips = unit_supply_pips(o->supply);
        int px = 317;
        // px counts down from 317 and must stay at 296 or more, so at most five large pips fit
        // (317, 312, 307, 302, 297). Three fives and two ones end with the ones at 302 and 299.
        for (int i = 0; i < pips.fives && px >= 296; ++i, px -= 5) {
            put_screen_part(PART_SUPPLY_FIVE + 2 * side, px, 394);
        }
        for (int i = 0; i < pips.ones && px >= 296; ++i, px -= 3) {
            put_screen_part(PART_SUPPLY_ONE + 2 * side, px, 394);
        }
        number_right(get_org_fire_value(wp.brigade), 318, 414);
        // The organisation, health and morale gauges beside their pictures.
        const int gauges[3] = {o->organization, o->health, morale};
        for (int i = 0; i < 3; ++i) {
            put_screen_part(PART_GAUGE_BACKDROP, 345 + 28 * i, 371);
            draw_gauge_pips(gauges[i], PART_GAUGE_PIPS + pick_gauge_pip_sprite(gauges[i]), 345 + 28 * i, 422, -1);
        }
        // The men present and the men as they fight, against full strength.
        draw_gauge_pips(strength_bar_value(o->men, o->men_start), PART_BAR_MEN, 428, 414, -1);
        // Drawn after the bar of all men and in the same place, so that the fighting strength
        // stays visible over it. The reverse order would cover it.
        draw_gauge_pips(strength_bar_value(wp_effective_men_present(wp.brigade), o->men_start), PART_BAR_STRENGTH, 428,
                        414, -1);
        number_right(o->men, 433, 415);
        char name[VOK_NAME_LEN + 1];
        (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN, o->name);
        text_at(name, small_font, 324, 428, 110);
        return;
    }
    const WeaponData* w = weapon_row(o->weapon_addr);
    if (w) {
        if (w->picture >= 0 && w->picture < NUM_WEAPON_SPRITES && weapon_small_sprites[w->picture].pixels) {
            // The clip box holds the small weapon picture to its corner, so that a wide one does
            // not run into the name at x 330.
            const ClipBox box{295, 371, 328, 390};
            PutSprite(w->picture, weapon_small_sprites, screen_buffer, 295, 371, &box, __FILE__, __LINE__);
        }
        char name[VOK_NAME_LEN + 1];
        (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN, w->name2);
        const bool artillery = is_artillery_weapon(*w);
        // An artillery name moves up to share its line with the range; other weapons keep the
        // lower line.
        text_at(name, small_font, 330, artillery ? 372 : 381, 70);
        if (artillery) {
            (void)std::snprintf(t, sizeof t, "R %d", w->range);
            text_right(t, small_font, 433, 372);
            (void)std::snprintf(t, sizeof t, "AP %d", w->power);
            text_right(t, small_font, 433, 381);
        } else {
            number_right(w->power, 433, 372);
            number_right(w->melee_power, 433, 381);
        }
    }
    // Null when the brigade lies beyond the delta table, and both changes below are then 0.
    const OrgDelta* d = wp.brigade < ORG_DELTA_ROWS ? &gOrgDeltaTable[wp.brigade] : nullptr;
    const struct {
        const char* label;
        int value;
        int x;
        int y;
    } rows[] = {
        {"Org", o->organization, 296, 394},
        {"Hlth", o->health, 296, 404},
        {"Mor", get_org_rating(wp.brigade), 296, 414},
        {"Qual", o->quality, 344, 394},
        {"Exp", o->experience, 344, 404},
        {"#Men", o->men, 344, 414},
        {"SP", o->supply, 392, 394},
        {"FP", get_org_fire_value(wp.brigade), 392, 404},
        {"MP", type && type->movement < 20000 ? type->movement : 0, 392, 414},
    };
    // Three columns of a label and its value inside the panel's 290..437.
    for (const auto& r : rows) {
        text_at(r.label, small_font, r.x, r.y, 20);
        number_right(r.value, r.x + 40, r.y);
    }
    // The last battle's changes of quality and experience beside their values.
    const int changes[2] = {d ? d->quality : 0, d ? d->experience : 0};
    for (int i = 0; i < 2; ++i) {
        if (changes[i] != 0 && small_font) {
            (void)std::snprintf(t, sizeof t, "%+d", changes[i]);
            // The box ends at x 391, one pixel before the third column, so a long change is cut
            // off instead of running into the SP and FP labels. The 10-pixel step matches the Qual
            // and Exp rows.
            const ClipBox box{344 + 42, 394 + 10 * i, 391, 394 + 10 * i + get_font_height(small_font)};
            (void)DrawStringOneColour(changes[i] > 0 ? kGainColour : kLossColour, t, small_font, screen_buffer,
                                      344 + 42, 394 + 10 * i, &box, 0);
        }
    }
    char name[VOK_NAME_LEN + 1];
    (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN, o->display_name);
    text_at(name, small_font, 324, 428, 110);
}

}  // namespace

// The answer tells only whether the parts sheet was read. A missing portrait sheet costs the
// weapon pictures, and the background's own result is not passed on.
bool load_weapon_screen_pictures()
{
    (void)load_full_screen_picture(weapon_screen_background);
    g_parts_cut = load_page(screen_sheet_names[SHEET_WEAPPART], &g_parts_page) ? 1 : 0;
    if (g_parts_cut) {
        bind_cells(g_parts, weapon_part_cells, g_parts_page);
        bind_cells(g_bar_cells, picker_bar_cells, g_parts_page);
    }
    g_portraits_cut = load_page(weapon_big_sheet, &g_portrait_page) ? 1 : 0;
    if (g_portraits_cut) {
        // A temporary array is enough here, since bind_cells copies each cell into the sprite
        // table.
        SpriteCell cells[NUM_WEAPON_SPRITES];
        for (int i = 0; i < NUM_WEAPON_SPRITES; ++i) {
            cells[i] = weapon_card_portrait_cell(i);
        }
        bind_cells(g_portraits, cells, g_portrait_page);
    }
    return g_parts_cut != 0;
}

// Redraws the whole screen from wp, from the background parts up to the pickers, so a command only
// has to change the state and ask for a repaint.
void paint_weapon_screen()
{
    if (!screen_buffer) {
        return;
    }
    begin_full_screen_paint();
    put_part(WP_PART_ARMY_SUPPLY, 442, 368);
    put_part(WP_PART_BUY_UP, 508, 368);
    put_part(WP_PART_FULL_SUPPLY, 574, 368);
    // Without a brigade there are no cards, page arrows or current weapon; the filters, the money
    // and the panels are still drawn.
    if (wp.brigade >= 0) {
        for (int slot = 0; slot < WP_CARDS_PER_PAGE && wp.first + slot < wp.list_count; ++slot) {
            draw_card(wp.first + slot, slot);
        }
        if (wp.first > 0) {
            put_part(WP_PART_PREVIOUS_UP, 5, 345);
        }
        if (wp.first + WP_CARDS_PER_PAGE < wp.list_count) {
            put_part(WP_PART_NEXT_UP, 600, 345);
        }
        const WeaponData* current = weapon_row(gOrgTable[wp.brigade].weapon_addr);
        if (current) {
            if (g_portraits_cut && current->picture >= 0 && current->picture < NUM_WEAPON_SPRITES) {
                PutSprite(current->picture, g_portraits, screen_buffer, 203, 344, nullptr, __FILE__, __LINE__);
            }
            char name[VOK_NAME_LEN + 1];
            (void)std::snprintf(name, sizeof name, "%.*s", VOK_NAME_LEN, current->name);
            text_at(name, small_font, 395, 350, 75);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const int filter = kFilterOfCommand[i];
        // The lit and unlit pictures are stored in command order, not by filter value. Filter 4 is
        // found at i = 2, which gives the third picture at x 82 + 54 = 136.
        put_part((filter == wp.filter ? WP_PART_FILTER_LIT : WP_PART_FILTER_UNLIT) + i, 82 + 27 * i, 345);
    }
    draw_pricing();
    for (int level = 0; level < 3; ++level) {
        draw_commander(level);
    }
    draw_brigade();
    // The bars come last because draw_commander has just painted their frames beneath them. With a
    // filter on, only the brigade bar is drawn.
    for (int id = 0; id < 3; ++id) {
        UiControl* bar = ui_find_control(g_pickers, id);
        if (bar && (id == 2 || wp.filter == 0)) {
            ui_control_ops[UI_SCROLL_BAR].paint(bar);
        }
    }
}

// ---- the window ----

namespace {

// The cursor areas of the screen share their boxes with the hot areas: an
// area whose command is inactive shows the ordinary cursor.
int veto_inactive_area(int area_index)
{
    if (area_index < 0 || area_index >= NumOfMouseCursorAreas) {
        return 0;
    }
    const MouseCursorArea& a = s_mouse_cursor_areas[area_index];
    const int command = wp_hot_area_at(a.x1, a.y1);
    return command >= 0 && !wp_hot_area_enabled(command) ? 1 : 0;
}

// Each row's first value is the picker's level, the number by which ui_find_control, set_picker
// and apply_pickers know it.
constexpr ScrollBarRow kPickers[3] = {
    {0, 7, 371, 9, 52},
    {1, 106, 371, 9, 52},
    {2, 205, 371, 9, 52},
};

// The order matters: the bars take their cells from the parts sheet, so the pictures load first,
// and the state is reset last because its selections write into the bars.
void open_screen(WindowHandle window)
{
    g_window = window;
    shell_hooks.hide_menu_bar();
    shell_hooks.update_main_window_title();
    set_cursor_area_veto(veto_inactive_area);
    (void)load_weapon_screen_pictures();
    g_pickers = ui_free_controls(g_pickers);
    g_pickers = add_scroll_bars(nullptr, kPickers, background_buffer, g_parts_cut ? g_bar_cells : nullptr, 3);
    const int side = humanside == 1 ? 1 : 0;
    if (!battle_visit) {
        // The marks of the last visit's dismissals go on every machine alike.
        send_game_message(make_armory_opened_message(side));
    }
    wp_reset_screen_state();
}

// Each picker whose value moved since it was last applied is applied, corps first.
void apply_pickers()
{
    const int values[3] = {ui_find_control(g_pickers, 0) ? ui_find_control(g_pickers, 0)->state : -1,
                           ui_find_control(g_pickers, 1) ? ui_find_control(g_pickers, 1)->state : -1,
                           ui_find_control(g_pickers, 2) ? ui_find_control(g_pickers, 2)->state : -1};
    // With a filter on, the corps and division bars stand at 0 while picker_applied still holds
    // their old places. Without the filter test that difference would pass for a move.
    if (values[0] != wp.picker_applied[0] && wp.filter == 0) {
        wp_select_corps(values[0]);
    } else if (values[1] != wp.picker_applied[1] && wp.filter == 0) {
        wp_select_division(values[1]);
    } else if (values[2] != wp.picker_applied[2]) {
        wp_select_brigade(values[2]);
    } else {
        return;
    }
    if (is_window(g_window)) {
        invalidate_window(g_window, nullptr, 0);
    }
}

}  // namespace

// Takes the window's messages. Presses on hot areas go through MSG_CONTROL_PRESSED, and other
// mouse messages go to the pickers, whose moves are applied straight afterwards.
LParam WeaponPurchaseWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        open_screen(window);
        g_instructions_pending = 1;
        invalidate_window(window, nullptr, 0);
        return 0;
    case MSG_LEFT_DOWN: {
        // Hot areas are tried before the pickers; the two do not overlap. A press on an area whose
        // command is not enabled is still used up here.
        const int command = wp_hot_area_at(point_param_x(lparam), point_param_y(lparam));
        if (command >= 0) {
            send_window_message(window, MSG_CONTROL_PRESSED, static_cast<WParam>(command), 0);
            return 0;
        }
        (void)ui_route_mouse_message(g_pickers, window, message, wparam, lparam);
        apply_pickers();
        return 1;
    }
    case MSG_LEFT_UP:
    case MSG_REPEAT_TICK:
        (void)ui_route_mouse_message(g_pickers, window, message, wparam, lparam);
        apply_pickers();
        return 1;
    case MSG_MOUSE_MOVE: {
        const LParam answer = ui_route_mouse_message(g_pickers, window, message, wparam, lparam);
        apply_pickers();
        return answer;
    }
    case MSG_CONTROL_PRESSED:
        wp_run_command(window, static_cast<int>(wparam));
        return 0;
    case MSG_PAINT:
    case MSG_REPAINT: {
        PaintRecord paint;
        begin_paint(window, &paint);
        // While the screen is closing nothing is drawn, but begin_paint and end_paint still run as
        // a pair, so the window's paint request is settled.
        if (!gShuttingDown && !wp.closing) {
            paint_weapon_screen();
            show_full_screen(window);
        }
        end_paint(window, paint);
        // The instructions come over the screen's first picture.
        if (g_instructions_pending) {
            // Cleared before the box opens, because the box can cause another paint while it
            // waits, and that paint must not offer the tips again.
            g_instructions_pending = 0;
            wp_offer_instructions();
        }
        return 0;
    }
    case MSG_DESTROY:
        set_cursor_area_veto(nullptr);
        g_pickers = ui_free_controls(g_pickers);
        g_portrait_page.clear();
        g_portraits_cut = 0;
        // Cleared only for the window being destroyed, so the handle of a newer window would be
        // kept.
        if (g_window == window) {
            g_window = NO_WINDOW;
        }
        close_report_screen();
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

// Joins this screen to the battle view's hooks: one follows changes in the armies, the other
// reopens the screen when the next battle is refused.
void install_weapon_purchase_hooks()
{
    battle_view_hooks.weapon_screen_changed = [] {
        if (CurrentPhase != PHASE_WEAPON_PURCHASE) {
            return;
        }
        // The brigade's weapon or a commander changed: its lists and cards follow.
        if (wp.brigade >= 0) {
            // The weapon number is kept rather than the position, because the new list can shift.
            // If the list 3, 5, 9 loses weapon 5, selected weapon 9 moves from position 2 to 1; a
            // weapon that has gone leaves -1.
            const int selected = wp_selected_weapon();
            wp_build_weapon_list();
            wp.weapon = wp_list_position(selected);
        }
        shell_hooks.update_main_window_title();
        if (is_window(g_window)) {
            invalidate_window(g_window, nullptr, 0);
        }
    };
    battle_view_hooks.next_battle_refused = [](const char* fault) {
        // The screen stays up, so that the player can try again.
        if (CurrentPhase == PHASE_WEAPON_PURCHASE) {
            // Painting must be on again before the box appears, or the screen behind it would not
            // be redrawn.
            wp.closing = 0;
            (void)g_ask(fault, BOX_TYPE_OK);
            if (is_window(g_window)) {
                invalidate_window(g_window, nullptr, 0);
            }
        }
    };
}

// Puts the state kept here back to its start. The pages and their cut flags are cleared together,
// so nothing is drawn from the sheets until they are loaded again.
void reset_weapon_purchase()
{
    g_pickers = ui_free_controls(g_pickers);
    wp = WeaponScreenState{};
    battle_visit = 0;
    wp_instructions_shown = 0;
    g_parts_page.clear();
    g_portrait_page.clear();
    g_parts_cut = 0;
    g_portraits_cut = 0;
    g_window = NO_WINDOW;
    g_instructions_pending = 0;
    g_ask = default_ask;
}
RESET_ENTRY(reset_weapon_purchase);
