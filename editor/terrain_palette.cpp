// The Terrain palette's runner: its window procedure, its pictures and its
// place, and the Turn Selection dialog.
#include "editor/terrain_palette.h"

#include <algorithm>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/vok/vok_support.h"
#include "editor/editor_seams.h"
#include "editor/editor_state.h"
#include "editor/map_tools.h"
#include "platform/display.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "platform/window.h"
#include "ui/terrain_palette_panel.h"
#include "view/screen_sprites.h"

namespace {

// Runs a tool palette in two parts: a tiny popup window that takes messages, and a panel drawn
// from g_model. A click reaches panel_answered, which posts a command or close message to the
// window; its procedure then changes gEditTool and may switch an overlay on or run a dialog, after
// which follow_tool moves the highlight. g_window doubles as the open flag, and g_model points
// into g_pictures, so opening and closing handle them together. The turn dialog runs its own modal
// loop and changes gEditTurn only on a confirmed, valid turn.
constexpr const char* kPaletteClass = "TerrainPalette";
// The editor-mode command, which the close box sends to the frame.
constexpr int kEditorModeCommand = 40121;
constexpr int kVictoryPointsOverlay = 40165;
constexpr int kLabelsOverlay = 40166;
// The palette's top below the frame's.
constexpr int kBelowFrameTop = 40;

WindowHandle g_window = NO_WINDOW;
TerrainPaletteModel g_model;
// g_model keeps raw pointers to these elements, so the vector must not be resized or cleared while
// the panel is showing.
std::vector<PalettePicture> g_pictures;  // normal ones, then selected ones

// The button's place in the palette, -1 for none.
int place_of(int button)
{
    for (int i = 0; i < PALETTE_BUTTON_COUNT; ++i) {
        if (kPaletteButtons[i] == button) {
            return i;
        }
    }
    return -1;
}

// The panel's highlight follows the tool in hand; never on the Turn button.
void follow_tool()
{
    g_model.selected_place = place_of(palette_button_of_tool(gEditTool));
    // The base pattern tool lights the first palette button when its own button id has no place in
    // the palette.
    if (g_model.selected_place < 0 && gEditTool == TOOL_BASE_PATTERN) {
        g_model.selected_place = place_of(FIRST_PALETTE_BUTTON);
    }
}

// Inside the frame only the message is posted: the press runs after it.
void panel_answered(int place)
{
    if (g_window == NO_WINDOW) {
        return;
    }
    // A negative place asks for closing; other values index kPaletteButtons.
    if (place < 0) {
        (void)post_window_message(g_window, MSG_CLOSE, 0, 0);
        return;
    }
    (void)post_window_message(g_window, MSG_COMMAND, static_cast<WParam>(kPaletteButtons[place]), 0);
}

// The overlay of the frame's command switched on: its flag cleared, then the
// command toggles it.
void switch_overlay_on(int command)
{
    // Without the clearing, an overlay that is already on would be toggled off by the command.
    for (int i = 0; i < NUM_VOK_OVERLAYS; ++i) {
        if (vok_overlay_commands[i].command == command) {
            vok_overlay_flags[i] = 0;
        }
    }
    (void)send_window_message(get_main_window(), MSG_COMMAND, static_cast<WParam>(command), 0);
}

LParam TerrainPaletteDlgProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_COMMAND:
        // The button id travels in the low 16 bits of wparam.
        press_palette_button(static_cast<int>(wparam & 0xFFFF));
        return 0;
    case MSG_CLOSE:
        // Leaving the editor takes the palette down with it.
        (void)send_window_message(get_main_window(), MSG_COMMAND, kEditorModeCommand, 0);
        // The command just sent may already have closed the palette and reset g_window; the test
        // avoids closing it twice.
        if (g_window != NO_WINDOW) {
            close_terrain_palette();
        }
        return 0;
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

// A palette entry (six bits a colour) in ImGui's packing.
std::uint32_t packed(const Palette& palette, int index)
{
    const std::uint8_t* c = palette.rgb[index & 0xFF];
    // Widens six bits to eight by repeating the top two bits at the bottom: 63 gives 252 + 3 = 255
    // and 32 gives 128 + 2 = 130, so full intensity reaches 255 and zero stays zero.
    const auto eight = [](std::uint8_t v) { return static_cast<std::uint32_t>((v & 63) << 2 | (v & 63) >> 4); };
    // Red goes into the lowest byte and blue into the third; the top byte makes the colour opaque.
    return 0xFF000000u | eight(c[2]) << 16 | eight(c[1]) << 8 | eight(c[0]);
}

// The 52 pictures of the set from the sheet; false, the buttons drawn plain,
// when the sheet is missing or damaged (the loader has said why).
bool load_palette_bitmaps(bool many_colours)
{
    // Sized before loading, so that both exits leave a full set of entries for
    // open_terrain_palette to point at.
    g_pictures.assign(static_cast<std::size_t>(2) * PALETTE_BUTTON_COUNT, PalettePicture{});
    const char* path = locate_data_file(PALETTE_SHEET_NAME, FOLDER_PICS);
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(PALETTE_SHEET_WIDTH) * PALETTE_SHEET_HEIGHT);
    Palette palette{};
    if (path == nullptr || load_lbm(path, sheet.data(), &palette, sheet.size()) != PICTURE_LOADED) {
        (void)tarni_log(TRACE_GENERAL, "ED the palette's pictures %s were not loaded", PALETTE_SHEET_NAME);
        // Plain buttons, the selected one lit, so that the palette still works.
        for (int i = 0; i < 2 * PALETTE_BUTTON_COUNT; ++i) {
            for (std::uint32_t& c : g_pictures[static_cast<std::size_t>(i)].pixels) {
                c = i < PALETTE_BUTTON_COUNT ? 0xFF808080u : 0xFF40C0E0u;
            }
        }
        return false;
    }
    const int first_row = many_colours ? 0 : 2;
    for (int set = 0; set < 2; ++set) {
        for (int b = 0; b < PALETTE_BUTTON_COUNT; ++b) {
            PalettePicture& p =
                g_pictures[static_cast<std::size_t>(set) * PALETTE_BUTTON_COUNT + static_cast<std::size_t>(b)];
            for (int y = 0; y < PALETTE_PICTURE_SIZE; ++y) {
                for (int x = 0; x < PALETTE_PICTURE_SIZE; ++x) {
                    // For the selected picture of place 3 in the many-colour set, the cell starts
                    // at x = 3 * 24 = 72 and y = (0 + 1) * 24 = 24. The cells of 26 buttons take
                    // 624 of the sheet's 640 columns and the four rows take all 96 lines, so the
                    // index stays inside the sheet.
                    const int sx = b * PALETTE_CELL + x;
                    const int sy = (first_row + set) * PALETTE_CELL + y;
                    p.pixels[y * PALETTE_PICTURE_SIZE + x] =
                        packed(palette, sheet[static_cast<std::size_t>(sy) * PALETTE_SHEET_WIDTH + sx]);
                }
            }
        }
    }
    return true;
}

// The modal loop's finished test; each call also marks the display as changed, and the loop ends
// once the answer leaves TURN_PANEL_OPEN.
int turn_answered(void* context)
{
    mark_whole_display_changed();
    return static_cast<TurnSelectionModel*>(context)->answer != TURN_PANEL_OPEN;
}

}  // namespace

bool palette_uses_many_colours(int planes, int bits_per_pixel)
{
    if (planes <= 0 || bits_per_pixel <= 0) {
        return false;
    }
    // One plane at 8 bits gives exactly 256 and so false; one at 24 bits gives true. From 30 bits
    // up the answer is true without shifting, which keeps a large depth from overflowing the
    // shift.
    return bits_per_pixel >= 30 || (static_cast<long long>(planes) << bits_per_pixel) > 256;
}

// The lower bound is applied last, so a palette larger than the screen lands at 0. With a screen
// 640 wide, a palette 100 wide and frame_x 600, x becomes 540.
void place_palette_beside_main_window(int frame_x, int frame_y, int screen_width, int screen_height, int width,
                                      int height, int* x, int* y)
{
    *x = std::max(0, std::min(frame_x, screen_width - width));
    *y = std::max(0, std::min(frame_y + kBelowFrameTop, screen_height - height));
}

void open_terrain_palette()
{
    gEditTool = TOOL_BASE_PATTERN;
    // Opening an open palette only resets the tool and its highlight; window and pictures stay.
    if (g_window != NO_WINDOW) {
        follow_tool();
        return;
    }
    if (!is_window_class_registered(kPaletteClass)) {
        (void)register_window_class(kPaletteClass, TerrainPaletteDlgProc, 0, CURSOR_NONE);
    }
    g_window = create_window(kPaletteClass, "Terrain", WINDOW_POPUP, 0, 0, 1, 1, get_main_window(), 0, 0);
    // The game's picture is shown on a true-colour window.
    (void)load_palette_bitmaps(palette_uses_many_colours(1, 24));
    // Pointers are taken only after loading, which reassigns the vector.
    for (int b = 0; b < PALETTE_BUTTON_COUNT; ++b) {
        g_model.normal[b] = &g_pictures[static_cast<std::size_t>(b)];
        g_model.selected[b] = &g_pictures[PALETTE_BUTTON_COUNT + static_cast<std::size_t>(b)];
    }
    place_palette_beside_main_window(0, 0, SCREEN_PITCH, SCREEN_ROWS, terrain_palette_width(), terrain_palette_height(),
                                     &g_model.x, &g_model.y);
    g_model.answered = panel_answered;
    follow_tool();
    show_terrain_palette_panel(&g_model);
}

void close_terrain_palette()
{
    // The panel goes first, because the model it was given points into the pictures freed below.
    close_terrain_palette_panel();
    const WindowHandle window = g_window;
    // Cleared before the window is destroyed, so code that runs during the destruction already
    // finds the palette closed.
    g_window = NO_WINDOW;
    if (window != NO_WINDOW && is_window(window)) {
        (void)destroy_window(window);
    }
    g_pictures.clear();
    g_model = TerrainPaletteModel{};
}

bool terrain_palette_open()
{
    return g_window != NO_WINDOW;
}

// Buttons with side effects have their own cases; the rest only change the tool. Each path ends in
// follow_tool, so the highlight matches gEditTool afterwards.
void press_palette_button(int button)
{
    switch (button) {
    case 1151:
        gEditTool = TOOL_VICTORY_POINTS;
        switch_overlay_on(kVictoryPointsOverlay);
        break;
    case 1152:
        switch_overlay_on(kLabelsOverlay);
        gEditTool = TOOL_MAP_LABEL;
        break;
    case 1191:
        gEditTool = TOOL_UNIT;
        run_unit_organization_dialog();
        break;
    case 1192:
        gEditTool = TOOL_SUPPLY_SOURCE;
        switch_overlay_on(kVictoryPointsOverlay);
        mark_supply_source_edge();
        redraw_edited_map();
        break;
    // gEditTool is left alone here, so the tool in hand survives a turn change. The map is redrawn
    // even when the dialog is cancelled.
    case TURN_BUTTON:
        (void)run_turn_selection_dialog();
        redraw_edited_map();
        break;
    default:
        // An id that is not on the palette leaves the tool as it was.
        if (place_of(button) >= 0) {
            gEditTool = editor_tool_from_button(button);
        }
        break;
    }
    follow_tool();
}

namespace {

int imgui_turn_chooser(int* turn)
{
    TurnSelectionModel model;
    model.turn = std::clamp(*turn, 0, TURN_PANEL_TURNS - 1);
    show_turn_selection_panel(&model);
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.finished = turn_answered;
    loop.context = &model;
    loop.idle_wait_ms = 10;
    const int how = run_modal_loop(loop);
    close_turn_selection_panel();
    // *turn is written only after a confirm, so any other ending leaves the caller's value
    // untouched.
    if (how != MODAL_FINISHED || model.answer != TURN_PANEL_CONFIRM) {
        return 0;
    }
    *turn = model.turn;
    return 1;
}

TurnChooser g_turn_chooser = imgui_turn_chooser;

}  // namespace

void set_turn_chooser(TurnChooser chooser)
{
    g_turn_chooser = chooser ? chooser : imgui_turn_chooser;
}

int run_turn_selection_dialog()
{
    int turn = gEditTurn;
    // A chooser installed through set_turn_chooser is not bound by the clamp in
    // imgui_turn_chooser, so the range is tested here. Working on a copy keeps gEditTurn unchanged
    // on refusal.
    if (!g_turn_chooser(&turn) || turn < 0 || turn >= TURN_PANEL_TURNS) {
        return 0;
    }
    gEditTurn = turn;
    shell_hooks.update_main_window_title();
    return 1;
}

int palette_highlighted_button()
{
    return g_window != NO_WINDOW && g_model.selected_place >= 0 ? kPaletteButtons[g_model.selected_place] : 0;
}

WindowHandle terrain_palette_window()
{
    return g_window;
}
