// The weapon purchase screen (state 986): the player's brigades reached by
// corps, division and brigade pickers or by arm, the weapons a brigade may
// take twelve cards to a page, the purchase for the whole brigade with the
// old guns traded in, the commanders' panels and their dismissal, and the
// instructions. Between campaign battles it buys; opened during a battle
// (battle_visit) it only shows. Purchases and dismissals go out as game messages.
#pragma once

#include <cstdint>

#include "platform/window.h"

inline constexpr int WP_CARDS_PER_PAGE = 12;
inline constexpr int WP_NUM_HOT_AREAS = 30;
// The most weapon rows offered to one brigade.
inline constexpr int WP_MAX_LIST = 500;

// The screen's commands (the hot areas' numbers).
enum WeaponCommand : int {
    WP_DONE = 0,
    WP_PREVIOUS_PAGE = 1,
    WP_NEXT_PAGE = 2,
    WP_FILTER_INFANTRY = 3,
    WP_FILTER_CAVALRY = 4,
    WP_FILTER_ARTILLERY = 5,
    WP_FILTER_SPECIALISTS = 6,
    WP_DISMISS_CORPS = 7,
    WP_DISMISS_DIVISION = 8,
    WP_DISMISS_BRIGADE = 9,
    WP_BUY = 10,
    WP_BRIGADE_DATA = 11,
    WP_FIRST_CARD = 18,  // 18..29
    WP_CORPS_PANEL = 30,
    WP_DIVISION_PANEL = 31,
    WP_BRIGADE_PANEL = 32,
};

struct WeaponScreenState {
    int corps = -1;  // organisation indexes, -1 none
    int division = -1;
    int brigade = -1;
    int corps_pos = 0;
    int division_pos = 0;
    int brigade_pos = 0;
    int filter = 0;  // 0 chain of command; 1 infantry, 2 cavalry, 3 specialists, 4 artillery
    int list[WP_MAX_LIST] = {};  // weapon rows offered to the brigade, in table order
    int list_count = 0;
    int first = 0;    // list position of the first card shown
    int weapon = -1;  // selected list position
    int show_portrait[3] = {1, 1, 1};
    int show_brigade_data = 0;
    int closing = 0;
    int picker_applied[3] = {-1, -1, -1};  // the picker values last applied
};
extern WeaponScreenState wp;
// Set when the screen is opened during a battle: it only shows, and Done
// goes back to the battle (or to the command tent with return_to_tent).
extern int battle_visit;
// The instructions were offered once in this run of the program.
extern int wp_instructions_shown;

// The screen's state made afresh for the opening (the dismissal marks are
// cleared through a game message on a campaign visit): availability, the
// corps list at position 0, the weapon list, the first page.
void wp_reset_screen_state();
// The selection chain; each position is clamped into its list.
void wp_select_corps(int position);
void wp_select_division(int position);
void wp_select_brigade(int position);
void wp_build_weapon_list();
// The weapon's availability for the brigade: its count when the weapon's
// unit type and side are the brigade's, else 0.
int wp_brigade_availability(int weapon, int org);
// The men present weighed by organisation and health (a quarter of what is
// lost still counts); at least 1 while any man is present.
int wp_effective_men_present(int org);
// The list position of a weapon row, -1 when not offered.
int wp_list_position(int weapon);
// The selected weapon row, -1 when none.
int wp_selected_weapon();

// What a click on a command does (the box of refusal, the animation, the
// message sent); the window is repainted after it.
void wp_run_command(WindowHandle window, int command);
// The command of the first hot area holding the point, -1 for none (right
// and bottom edges outside).
int wp_hot_area_at(int x, int y);
// Whether the area of a command is active for the cursor.
int wp_hot_area_enabled(int command);
// The dismissal of the corps (0), division (1) or brigade (2) commander can be made.
int wp_dismissal_available(int level);
// The message bar's help id for this screen: 0 when the help is hidden, or
// the id it gives way to.
int filter_weapon_screen_help(int help_id);

// Offers the instructions once per run unless the settings key
// "hideWPInstructions" is non-zero; No writes that key.
void wp_offer_instructions();

// How the screen puts its boxes (tests answer them): a question or notice
// with its box type; returns the button pressed.
using WeaponScreenAsk = int (*)(const char* text, int box_type);
void set_weapon_screen_ask(WeaponScreenAsk ask);

// Loads the screen's pictures (its background's colours kept) and cuts its
// parts and weapon cards; false when its parts sheet is missing.
bool load_weapon_screen_pictures();
// The whole screen into the 640 x 480 screen buffer.
void paint_weapon_screen();

LParam WeaponPurchaseWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// Fills the battle-view hook of the screen.
void install_weapon_purchase_hooks();
void reset_weapon_purchase();
