// The screen sprite sets cut from "mouse01.lbm", "scrnpart.lbm" and
// "weappart.lbm" (hex cursors, buttons, panel frames, marks, screen parts and
// condition pictures), the frame painters built on them, the smoke sprites,
// and the display commands of the map overlays with their menu checks.
#pragma once

#include <cstdint>

#include "platform/sprite.h"
#include "platform/window.h"
#include "ui/box_buttons.h"
#include "view/screen_sprite_cells.h"

inline constexpr int MAX_HEX_CURSOR_SPRITES = 20;
inline constexpr int MAX_BUTTON_SPRITES = 10;
inline constexpr int MAX_PANEL_SPRITES = 10;
inline constexpr int MAX_IN_GAME_BUTTONS = 51;
inline constexpr int MAX_WEAPON_STRIPS = 40;
inline constexpr int MAX_COMMANDER_FLAGS = 4;
inline constexpr int MAX_DUG_IN_MARKS = 2;
inline constexpr int MAX_NIGHT_UNIT_SPRITES = 2;
inline constexpr int MAX_COMBAT_EFFECTS = 6;
inline constexpr int MAX_SCREEN_PARTS = 72;
inline constexpr int MAX_SMALL_SCREEN_PARTS = 8;
inline constexpr int MAX_CONDITION_SPRITES = 106;

// The sets; each row points into its sheet once the set is loaded.
extern Sprite hex_cursor_sprites[MAX_HEX_CURSOR_SPRITES];
extern Sprite button_sprites[MAX_BUTTON_SPRITES];
extern Sprite panel_sprites[MAX_PANEL_SPRITES];
extern Sprite in_game_button_sprites[MAX_IN_GAME_BUTTONS];
extern Sprite weapon_strip_sprites[MAX_WEAPON_STRIPS];
extern Sprite commander_flag_sprites[MAX_COMMANDER_FLAGS];
extern Sprite dug_in_sprites[MAX_DUG_IN_MARKS];
extern Sprite night_unit_sprites[MAX_NIGHT_UNIT_SPRITES];
extern Sprite combat_effect_sprites[MAX_COMBAT_EFFECTS];
extern Sprite screen_part_sprites[MAX_SCREEN_PARTS];
extern Sprite small_screen_part_sprites[MAX_SMALL_SCREEN_PARTS];
extern Sprite condition_sprites[MAX_CONDITION_SPRITES];
// Rows filled in each set.
extern int hex_cursor_count;
extern int button_sprite_count;
extern int panel_sprite_count;
extern int in_game_button_count;
extern int weapon_strip_count;
extern int commander_flag_count;
extern int dug_in_count;
extern int night_unit_count;
extern int combat_effect_count;
extern int screen_part_count;
extern int small_screen_part_count;
extern int condition_sprite_count;

// Slots of the hex cursor set.
enum HexCursorSlot : int {
    HEX_SHADE_DAY = 0,
    HEX_SHADE_NIGHT = 1,
    HEX_TARGET_ARROW = 2,
    HEX_MOVE_ARROW = 3,
    HEX_OUTLINE_FULL = 4,
    HEX_OUTLINE_HALF = 5,
};
// The smoke kinds of draw_smoke_sprite.
inline constexpr int SMOKE_LARGE = 0;
inline constexpr int SMOKE_SMALL = 1;

// The sheet "mouse01.lbm", kept for the run (its sets point into it).
extern std::uint8_t* mouse_sprite_page;

// The set's table and its counter by set number (tests and the art's checks).
Sprite* screen_sprite_table(int set);
int* screen_sprite_counter(int set);

// Adds a slot of (x, y, width, height) to a set of room rows and returns its
// number; a cell that runs past its 640 x 480 sheet is clipped to it. A full
// set is an assertion of ours ("old_ctr >= 0 && old_ctr < max_sprites").
int add_sprite_slot(Sprite* set, int* counter, int x, int y, int width, int height, int transparent, int room);

// At start-up: the sets the frame and the message boxes draw from.
void load_button_sprites();
void load_in_game_button_sprites();
void load_panel_frame_sprites();
// The hex cursors, and the half-size map geometry (35 x 30 cells, steps 27
// and 15, 24 x 12 visible).
void init_hex_cursor_sprites();
// Loads "scrnpart.lbm" and "weappart.lbm" (a failure is the fatal error -73
// with the path) and cuts the screen parts and condition pictures.
void load_screen_part_sprites();
// At every game start: every set that changes with the game's pictures.
void load_all_screen_sprites();
// The start-up's share: the sets above that the start-up cuts, and the map's
// edge cells and marker sheet.
void load_interface_sprites();

// A frame of 32 x 32 panel tiles over the box, its size rounded up to whole
// tiles and at least two tiles each way.
void draw_box_frame(std::uint8_t* buffer, int x1, int y1, int x2, int y2);
// A button of ceil((x2 - x1) / 20) pieces of 20 x 22 with its top at y.
void draw_button_frame(std::uint8_t* buffer, int state, int x1, int y, int x2);
// Frames a picture's rectangle (inclusive) enlarged by 3 pixels with the
// 32-pixel tiles of the set, into the back buffer.
void draw_picture_frame(const ClipBox& rectangle, const Sprite* tiles);
// The same into another 640-pitch buffer.
void draw_picture_frame_into(std::uint8_t* buffer, const ClipBox& rectangle, const Sprite* tiles);
// A sprite of the set at (x, y) of a child window, into the screen surface in
// which the battle screen is composed and from which it is shown, unclipped.
void draw_sprite_at_window(WindowHandle window, int sprite, const Sprite* set, int x, int y);
// Smoke 0 or 1 into the picture shown (screen_buffer), clipped to the map; another kind warns
// "unknown smoke type".
void draw_smoke_sprite(int kind, int x, int y);

// The map highlight mode of the overview: 0 none, 1 victory point locations,
// 2 ready units, 3 routed units, 4 low-supplied units, 5 corps and division
// commanders, 6 reinforcement areas.
extern int highlight_mode;
void toggle_unit_highlight_mode(int command);
void update_highlight_mode_menu();

// The vok map's hex-information overlays: one flag per command, grouped.
inline constexpr int NUM_VOK_OVERLAYS = 12;
struct VokOverlayCommand {
    int command;
    int group;
    const char* menu_text;
};
extern const VokOverlayCommand vok_overlay_commands[NUM_VOK_OVERLAYS];
extern int vok_overlay_flags[NUM_VOK_OVERLAYS];
// 1 while the overlay of the command is on (0 for another command).
int vok_overlay_on(int command);
// 1 while any of them is on.
int any_vok_overlay_on();
void toggle_vok_hex_info_overlay(int command);
void update_vok_hex_info_overlay_menu();

// The board engine's hex-information overlays, at most one on, by command
// (40058, 40060, 40061, 40064, 40065, 40016, 40062, 40066, 40092, 40105),
// and four further board display switches (40123, 40134, 40135, 40140) that
// choosing an overlay turns off.
inline constexpr int NUM_BOARD_OVERLAYS = 10;
inline constexpr int NUM_BOARD_DISPLAY_SWITCHES = 4;
extern const int board_overlay_commands[NUM_BOARD_OVERLAYS];
extern int board_overlay_flags[NUM_BOARD_OVERLAYS];
extern int board_display_switches[NUM_BOARD_DISPLAY_SWITCHES];
// The command of the overlay in force, -1 for none.
int get_map_overlay_command();
// -1 changes nothing; another command turns every board overlay and the four
// switches off, then its own overlay on.
void set_map_overlay_command(int command);
void clear_map_overlays();

// The check mark the menu shows for a command of the overlays or the
// highlight modes: 1 checked, 0 not, -1 not one of these commands.
int overlay_menu_check(int command);

// Frees the pages and goes back to the start-up state (tests).
void reset_screen_sprites();
