// The briefing screen and the objectives report, the start of the briefed
// battle on every machine, and the e-mail game's first save after it.
#include "shell/briefing_screen.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/battle_state.h"
#include "data/campaign_index.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/sound_rows.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_support.h"
#include "net/email_link.h"
#include "net/link_switch.h"
#include "platform/bitmap_font.h"
#include "platform/machine_state.h"
#include "platform/music.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/sprite.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "platform/work_buffers.h"
#include "rules/battle_start.h"
#include "rules/control_messages.h"
#include "rules/game_message.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"
#include "rules/vok/turn_changeover.h"
#include "shell/briefing_layout.h"
#include "shell/frame_window.h"
#include "shell/load_save_screen.h"
#include "shell/menu_bar.h"
#include "shell/phase_change.h"
#include "shell/scenario_list.h"
#include "ui/control_kit.h"
#include "view/generic_screen.h"
#include "view/map_view.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_overview.h"
#include "view/vok/vok_unit_box.h"

// Shows a battle's text, overview picture and commanders, and opens the battle once its start
// message is carried out. MSG_CREATE picks the entry into g_entry, reads its text and builds the
// buttons; painting and the button commands work from that state until MSG_DESTROY frees the
// buttons and sprites. A press of Start loads nothing itself: it sends a message naming the
// battle, and start_briefed_game finds that name in the local list and loads it through
// open_briefed_scenario. In the objectives report the same button leaves the screen instead.
// CurrentPhase, objectives_report_mode and return_to_tent choose between these uses and are read
// during creation, so they must be set before it.
WindowHandle briefing_window = NO_WINDOW;
int briefing_first_line = 0;
int briefing_visible_lines = 0;
int briefing_total_lines = 0;
std::string briefing_text;
int objectives_report_mode = 0;
int briefing_modal = 0;
int briefing_done = 0;
int briefing_start_sent = 0;
LOCAL_STATE(briefing_window);
LOCAL_STATE(briefing_first_line);
LOCAL_STATE(briefing_visible_lines);
LOCAL_STATE(briefing_total_lines);
LOCAL_STATE(objectives_report_mode);
LOCAL_STATE(briefing_modal);
LOCAL_STATE(briefing_done);
LOCAL_STATE(briefing_start_sent);

namespace {

constexpr int kCommandScrollUp = 1;
constexpr int kCommandScrollDown = 2;
constexpr int kCommandPush = 3;
// The push button is looked up by 0 but sends command 3, whereas the two scroll buttons use one
// number for both purposes. Passing kCommandPush to ui_find_control would therefore not name the
// push button.
constexpr int kLookupPush = 0;

// These three are owned by the screen: created in build_briefing_screen, and freed and set to null
// by both take_down_briefing_screen and reset_briefing_screen, so either may run after the other.
UiControl* briefing_controls = nullptr;
Sprite* g_button_cells = nullptr;
Sprite* g_frame_cells = nullptr;
// The entry briefed: a copy, so that nothing the screen shows depends on
// the list staying put.
ScenarioInfo g_entry{};

// The line count, the line height and the drawing all go through this one font. If they used
// different ones, the wrapped lines counted for scrolling would no longer match those on the
// screen.
const BitmapFont* description_font()
{
    return sheet2_font3;
}

ClipBox as_clip(const BriefingBox& b)
{
    return ClipBox{b.left, b.top, b.right, b.bottom};
}

// BattlePhase is asked, not CurrentPhase, because CurrentPhase holds the report's own state while
// the report is showing.
bool in_battle()
{
    return BattlePhase == PHASE_FIRST_PART || BattlePhase == PHASE_SECOND_PART || BattlePhase == PHASE_NO_MOVES_FIRST ||
           BattlePhase == PHASE_NO_MOVES_SECOND;
}

// The guest of a live two-machine game watches the briefing before the
// start: the host's Start drives it. The objectives report is this machine's
// own and always answers.
bool controls_react()
{
    return !(CurrentPhase == PHASE_BRIEFING && is_live_link_guest());
}

// The name with its extension (behind the first '.') replaced; false when
// it does not fit.
bool with_extension(const char* name, const char* extension, char* out, int size)
{
    // The cut is at the first dot, so "a.b.nsc" with extension "ovw" becomes "a.ovw"; a name
    // without a dot is kept whole and gets the extension added.
    const char* dot = std::strchr(name, '.');
    const int stem = dot ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name));
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%.*s.%s", stem, name, extension);
    // snprintf returns the length the full text would need, without its terminator, so a result
    // equal to size already means that the last character was lost.
    return n > 0 && n < size;
}

// Gives null without the sprite page, which leaves the screen without these cells. The caller owns
// the result and frees it with free_sprite_table. The local array bounds count: it must not exceed
// BRIEFING_FRAME_CELLS.
Sprite* cut_cells(const SpriteCell* cells, int count)
{
    if (!mouse_sprite_page) {
        return nullptr;
    }
    SpriteCellRow rows[BRIEFING_FRAME_CELLS];
    for (int i = 0; i < count; ++i) {
        rows[i] = {cells[i].x, cells[i].y, cells[i].width, cells[i].height, cells[i].transparent};
    }
    return make_sprite_cells(rows, mouse_sprite_page, count);
}

// The briefing before a campaign's first battle shows the campaign.
bool campaign_first_battle()
{
    return campaigngame && battlenum == 0 && !return_to_tent && !objectives_report_mode;
}

// The entry the screen briefs. Outside a campaign the list screen has chosen
// it; the objectives report finds the scenario in play by its file name.
bool choose_entry()
{
    (void)ensure_scenario_list();
    // The scenario in play may sit at another place in the list than chosen_scenario says, so it
    // is looked up again by name. In a campaign outside the report and the tent, a failed search
    // falls through to the earlier choice.
    if (objectives_report_mode || return_to_tent || campaigngame) {
        const int found = find_scenario_by_file_name(CurrentScenario.filename);
        if (found >= 0) {
            chosen_scenario = found;
        } else if (objectives_report_mode || return_to_tent) {
            // The scenario in play is not listed (a saved game's): it is briefed as held.
            g_entry = CurrentScenario;
            // chosen_scenario is left as it was here, so on this path it need not point at the
            // entry being shown.
            return true;
        }
    }
    // The choice is checked against the list as it stands now; a negative index or one past the
    // end counts as no choice.
    if (chosen_scenario < 0 || chosen_scenario >= static_cast<int>(ScenarioList.size())) {
        return false;
    }
    g_entry = ScenarioList[static_cast<std::size_t>(chosen_scenario)];
    return true;
}

// The long description of the entry, or its short one when it names none or
// the file cannot be read (told once, by name).
void read_briefing_text()
{
    // Both are cleared first because the short description leaves the line total at 0. With a
    // total of 0 the scroll buttons stay disabled, whatever the previous briefing held.
    briefing_text.clear();
    briefing_total_lines = 0;
    std::string full;
    std::string error;
    bool have_full = false;
    CampaignInfo campaign{};
    // A campaign file that cannot be read, or that has no description, makes this condition false,
    // and the choice goes on to the scenario's own text below.
    if (campaign_first_battle() && gCampaignFileName[0] &&
        serving_rule_engine().read_campaign(&campaign, gCampaignFileName, &error) && campaign.description[0]) {
        // The campaign's own introduction comes before its first battle.
        full = campaign.description;
        have_full = true;
    } else if ((objectives_report_mode || return_to_tent) &&
               std::strcmp(g_entry.filename, CurrentScenario.filename) == 0 && !gScenarioFullText.empty()) {
        // The text already held in memory is used for the battle in play, and the name comparison
        // keeps it from being shown under another scenario's entry.
        full = gScenarioFullText;
        have_full = true;
    } else if (g_entry.text[0]) {
        have_full = read_scenario_full_text(&full, g_entry.text, &error);
        if (!have_full) {
            (void)warning_message("%s", error.c_str());
        }
    }
    if (have_full && !full.empty()) {
        briefing_text = full;
        const ClipBox box = as_clip(BRIEFING_TEXT_BOX);
        // The count depends on wrapping at the box's width, so it has to be taken with the same
        // box that draw_briefing_parts passes to the drawing.
        briefing_total_lines = GetTextLineCount(briefing_text.c_str(), description_font(), &box);
    } else {
        briefing_text = g_entry.description;
    }
}

// Must run after each change of the first line or the line counts. A text that fits its box
// disables both buttons; a longer one at its top enables just the downward one.
void update_scroll_buttons()
{
    UiControl* up = ui_find_control(briefing_controls, kCommandScrollUp);
    UiControl* down = ui_find_control(briefing_controls, kCommandScrollDown);
    const bool scrolls = briefing_visible_lines < briefing_total_lines;
    (void)ui_set_control_enabled(up, scrolls && can_scroll_briefing_up() ? 1 : 0);
    (void)ui_set_control_enabled(down, scrolls && can_scroll_briefing_down() ? 1 : 0);
}

// Runs on MSG_CREATE. The entry is chosen before the text is read, and the text is read and
// measured before the scroll buttons are set, since each step uses the result of the one before.
void build_briefing_screen(WindowHandle window)
{
    briefing_window = window;
    if (!return_to_tent) {
        gFirstTurnAfterBriefing = 1;
    }
    if (!choose_entry()) {
        // A blank entry lets the screen still open and paint. Its empty file name then makes
        // press_push_button refuse to start anything.
        g_entry = ScenarioInfo{};
        tarni_log(TRACE_WARNING, "Briefing: no scenario chosen (entry %d)", chosen_scenario);
    }
    (void)load_full_screen_picture(BRIEFING_PICTURE);
    const bool report = CurrentPhase == PHASE_OBJECTIVES_REPORT;
    g_button_cells = cut_cells(report ? briefing_continue_cells : briefing_start_cells, BRIEFING_BUTTON_CELLS);
    g_frame_cells = cut_cells(briefing_frame_cells, BRIEFING_FRAME_CELLS);
    // Without the button cells no controls are built, briefing_controls stays null, and
    // BriefingWndProc leaves mouse messages to the default handling.
    if (g_button_cells) {
        const PushButtonRow scroll[2] = {
            {kCommandScrollUp, BRIEFING_SCROLL_UP.x, BRIEFING_SCROLL_UP.y, BRIEFING_SCROLL_UP.width,
             BRIEFING_SCROLL_UP.height, 0, 0, kCommandScrollUp, 0, 0},
            {kCommandScrollDown, BRIEFING_SCROLL_DOWN.x, BRIEFING_SCROLL_DOWN.y, BRIEFING_SCROLL_DOWN.width,
             BRIEFING_SCROLL_DOWN.height, 0, 2, kCommandScrollDown, 0, 0},
        };
        const PushButtonRow push = {kLookupPush,
                                    BRIEFING_PUSH_BUTTON.x,
                                    BRIEFING_PUSH_BUTTON.y,
                                    BRIEFING_PUSH_BUTTON.width,
                                    BRIEFING_PUSH_BUTTON.height,
                                    0,
                                    4,
                                    kCommandPush,
                                    0,
                                    0};
        // Both calls take the current chain and return the new one, so the three buttons end up in
        // briefing_controls and one ui_free_controls call releases them.
        briefing_controls = add_repeat_buttons(briefing_controls, scroll, background_buffer, g_button_cells, 2);
        briefing_controls = add_push_buttons(briefing_controls, &push, background_buffer, g_button_cells, 1);
    }
    briefing_first_line = 0;
    read_briefing_text();
    const int line_height = get_font_height(description_font());
    // The division drops a partly visible last line: a box 200 pixels high with 15-pixel lines
    // holds 13. A height of 0, as from a font that is not there, gives 0 instead of dividing by
    // it.
    briefing_visible_lines = line_height > 0 ? (BRIEFING_TEXT_BOX.bottom - BRIEFING_TEXT_BOX.top) / line_height : 0;
    update_scroll_buttons();
}

// The controls were built on g_button_cells, so they go before the cells. briefing_modal and
// briefing_done are left alone, because a caller running its own loop still has to read
// briefing_done after the window is gone.
void take_down_briefing_screen()
{
    palette_reset_pending = 1;
    briefing_controls = ui_free_controls(briefing_controls);
    free_sprite_table(g_button_cells);
    g_button_cells = nullptr;
    free_sprite_table(g_frame_cells);
    g_frame_cells = nullptr;
    // The scenario list stays with its owner, which the list screens share.
    if (!gShuttingDown && screen_buffer) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    }
    // Cleared here so that the next briefing is not taken for a report by choose_entry and
    // read_briefing_text.
    objectives_report_mode = 0;
    briefing_start_sent = 0;
    briefing_window = NO_WINDOW;
}

// One line centred in its box, in the first of the fonts it fits in; a text
// too wide for them all is drawn from the box's left and cut at its right.
// True when it fitted.
bool draw_centred(const char* text, std::initializer_list<const BitmapFont*> fonts, const BriefingBox& box,
                  bool cut = true)
{
    const BitmapFont* font = nullptr;
    bool fits = false;
    // Null fonts are skipped. When no font is wide enough for the job, the loop ends with the last
    // one present, and that one draws the cut text.
    for (const BitmapFont* f : fonts) {
        if (f) {
            font = f;
            fits = GetStringWidth(text, f) <= box.right - box.left;
            if (fits) {
                break;
            }
        }
    }
    // With cut false a text that is too wide draws nothing and returns false, which lets
    // draw_title try a shorter text without painting over a first attempt.
    if (!font || !text[0] || (!fits && !cut)) {
        return fits;
    }
    const int width = GetStringWidth(text, font);
    // For a box from 100 to 300 and a text 120 wide, x is 100 + (200 - 120) / 2 = 140.
    const int x = fits ? box.left + (box.right - box.left - width) / 2 : box.left;
    // The clip's height comes from the font, not from the box's bottom, so a font taller than the
    // box is not cut off below.
    const ClipBox clip{box.left, box.top, box.right, box.top + get_font_height(font)};
    (void)DrawString(text, font, screen_buffer, x, box.top, &clip, 0);
    return fits;
}

// The scenario's full name, or when it is too long the part before its date.
void draw_title(const char* full_name)
{
    if (draw_centred(full_name, {button_font, sheet2_font3}, BRIEFING_TITLE_BOX, false)) {
        return;
    }
    // The name is shortened in a local copy because full_name may point into g_entry or the
    // campaign's global name, which must stay whole for the next paint.
    char name[SCENARIO_FULL_FILENAME_LEN];
    (void)std::snprintf(name, sizeof name, "%s", full_name);
    if (char* comma = std::strchr(name, ',')) {
        *comma = '\0';
    }
    (void)draw_centred(name, {button_font, sheet2_font3}, BRIEFING_TITLE_BOX);
}

// Called for MSG_PAINT through paint_full_screen, so it runs again for every repaint and must not
// change the screen's state. A missing font, picture or portrait is left out and the rest is still
// drawn.
void draw_briefing_parts()
{
    if (!screen_buffer) {
        return;
    }
    ui_paint_controls(briefing_controls);
    const ClipBox text_box = as_clip(BRIEFING_TEXT_BOX);
    if (description_font()) {
        DrawTextScrolled(-1, briefing_text.c_str(), description_font(), screen_buffer, &text_box, ALIGN_LEFT,
                         briefing_first_line);
    }
    draw_title(campaign_first_battle() && gCampaignFullName[0] ? gCampaignFullName : g_entry.full_filename);
    // The eight extra bytes leave room for the dot and the new extension behind a name that fills
    // its field.
    char picture[SCENARIO_FILENAME_LEN + 8];
    if (g_entry.filename[0] && with_extension(g_entry.filename, "ovw", picture, sizeof picture)) {
        const char* path = locate_data_file(picture, FOLDER_SCENARIO);
        std::string error;
        if (path) {
            (void)draw_overview_picture(path, screen_buffer, BRIEFING_OVERVIEW_X, BRIEFING_OVERVIEW_Y, g_frame_cells,
                                        &error);
        }
    }
    const int portraits[2] = {g_entry.r_leader_gfx_id, g_entry.u_leader_gfx_id};
    const char* names[2] = {g_entry.r_leader_name, g_entry.u_leader_name};
    for (int side = 0; side < 2; ++side) {
        // A portrait number out of the set (a damaged description) shows none.
        const Sprite* set = leader_portrait_sprites + static_cast<std::ptrdiff_t>(side) * NUM_LEADER_PORTRAITS;
        const int portrait = portraits[side];
        if (portrait >= 0 && portrait < NUM_LEADER_PORTRAITS && set[portrait].pixels) {
            (void)PutSprite(portrait, set, screen_buffer, BRIEFING_PORTRAIT_X, BRIEFING_PORTRAIT_Y[side], nullptr,
                            __FILE__, __LINE__);
        }
        (void)draw_centred(names[side], {sheet2_font3, small_font}, BRIEFING_NAME_BOXES[side]);
    }
}

// Continue in state 992: back to the tent, the battle, or the caller's loop.
void leave_objectives_report()
{
    // The tent is asked about first, so it wins even if BattlePhase still names a battle part. The
    // flag is cleared before the change of state, so that the next briefing is not treated as a
    // return to the tent.
    if (return_to_tent) {
        return_to_tent = 0;
        (void)stop_phase_music();
        change_screen_state(PHASE_COMMAND_TENT);
    } else if (in_battle()) {
        (void)stop_phase_music();
        shell_hooks.return_to_game();
    } else {
        (void)stop_phase_music();
        // A modal caller is told through briefing_done and closes the screen itself; nothing here
        // changes the phase in that case.
        if (briefing_modal) {
            briefing_done = 1;
        } else {
            // A battle of the data.dat index: played by the board engine.
            std::string error;
            if (!start_board_battle(false, -1, -1, -1, &error)) {
                (void)warning_message("%s", error.c_str());
            }
        }
    }
}

// One button serves both screens, and the phase decides its meaning: outside PHASE_BRIEFING it is
// Continue. In the briefing it sends the start, and the battle itself is loaded later by
// start_briefed_game.
void press_push_button(WindowHandle window)
{
    if (CurrentPhase != PHASE_BRIEFING) {
        play_sound_effect(SFX_BUTTON_CLICK, 1);
        leave_objectives_report();
        return;
    }
    // Start acts once: the screen changes only when its message comes back.
    if (briefing_start_sent) {
        return;
    }
    // The message names the battle, since another machine's list may hold it elsewhere.
    char chosen_base[GAME_CONTROL_NAME_LEN + 1] = "";
    // Just the part before the first dot is sent: "abc.nsc" gives length 3 and "abc". A length of
    // 0 covers the blank entry, and a name too long is refused, since a shortened one could match
    // another battle.
    const int length = static_cast<int>(std::strcspn(g_entry.filename, "."));
    if (length == 0 || length > GAME_CONTROL_NAME_LEN) {
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Error",
                               "The scenario \"%s\" cannot be started: its name is longer than %d letters.",
                               g_entry.filename, GAME_CONTROL_NAME_LEN);
        return;
    }
    (void)std::snprintf(chosen_base, sizeof chosen_base, "%.*s", length, g_entry.filename);
    play_sound_effect(SFX_BUTTON_CLICK, 1);
    // The flag is set and the button disabled before sending. If the message were carried out
    // within the send call, start_briefed_game's reset of both would still come last and not be
    // undone here.
    briefing_start_sent = 1;
    (void)ui_set_control_enabled(ui_find_control(briefing_controls, kLookupPush), 0);
    invalidate_window(window, nullptr, 0);
    send_game_message(make_start_briefed_message(chosen_base));
}

void handle_control(WindowHandle window, int command)
{
    switch (command) {
    case kCommandScrollUp:
    case kCommandScrollDown:
        // The limit is checked again here, so a repeated command that arrives at the end of the
        // text leaves the first line where it is and keeps it from going below 0.
        if (command == kCommandScrollUp ? can_scroll_briefing_up() : can_scroll_briefing_down()) {
            briefing_first_line += command == kCommandScrollUp ? -1 : 1;
        }
        update_scroll_buttons();
        invalidate_window(window, nullptr, 0);
        break;
    case kCommandPush:
        press_push_button(window);
        break;
    default:
        break;
    }
}

// The e-mail game's machine that moves second hands the file on at once:
// the name asked, the game saved, the file moved, then the title screen.
void hand_on_first_email_turn()
{
    // The player has to answer a question next, so the cursor is shown and the top window enabled
    // before the name is asked.
    shell_hooks.show_game_cursor(1);
    shell_hooks.enable_top_level_window(true);
    if (!ensure_email_save_name()) {
        // Nothing was sent: the game is left, its file dropped, and the player told so.
        close_email_file();
        const char* temp = make_data_file_path(EMAIL_TEMP_FILE, FOLDER_NETSAVES);
        if (temp) {
            (void)std::remove(temp);
        }
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "End of turn", "%s",
                               "No name was given: the game was not saved and there is nothing to send to your "
                               "opponent.");
        leave_email_game();
        return;
    }
    (void)finish_email_turn();
    leave_email_game();
}

}  // namespace

// Mouse messages go to the buttons first; a press comes back as MSG_CONTROL_PRESSED with the
// command in wparam. For a guest in the briefing, controls_react is false and the mouse falls
// through to the default handling, so Start and the scroll buttons do not answer.
LParam BriefingWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (message >= MSG_FIRST_MOUSE && message <= MSG_LAST_MOUSE && controls_react() && briefing_controls) {
        const LParam answer = ui_route_mouse_message(briefing_controls, window, message, wparam, lparam);
        if (message == MSG_MOUSE_MOVE) {
            return answer;
        }
        return 1;
    }
    switch (message) {
    case MSG_CREATE:
        build_briefing_screen(window);
        invalidate_window(window, nullptr, 0);
        return 0;
    case MSG_DESTROY:
        take_down_briefing_screen();
        return 0;
    case MSG_PAINT:
        paint_full_screen(window, draw_briefing_parts);
        return 0;
    case MSG_CONTROL_PRESSED:
        handle_control(window, static_cast<int>(wparam));
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

int can_scroll_briefing_up()
{
    return briefing_first_line != 0 ? 1 : 0;
}

int can_scroll_briefing_down()
{
    return briefing_first_line + briefing_visible_lines < briefing_total_lines ? 1 : 0;
}

bool open_briefed_scenario(WindowHandle window, int index)
{
    (void)window;
    (void)ensure_scenario_list();
    char name[SCENARIO_FILENAME_LEN + 8] = "";
    // The index is tested before it is used on the list; the name must then fit with its new
    // extension and pass as a plain file name before a loader gets it.
    if (index < 0 || index >= static_cast<int>(ScenarioList.size()) ||
        !with_extension(ScenarioList[static_cast<std::size_t>(index)].filename, "nsc", name, sizeof name) ||
        !is_plain_file_name(name)) {
        (void)warning_message("The battle to start (list entry %d) is not in the scenario list.", index);
        return false;
    }
    choose_rule_engine(ENGINE_VOK);
    if (GameType != GAME_TYPE_HOT_SEAT) {
        GameType = GAME_TYPE_UNDECIDED;
    }
    // A campaign's later battle keeps the army it carried over: only its map is read.
    const bool map_only = campaigngame && battlenum != 0;
    std::string error;
    const bool loaded = map_only ? load_scenario_map_files(name, &error) : load_scenario_files(name, &error);
    if (!loaded) {
        (void)warning_message("%s", error.c_str());
        return false;
    }
    // The load mode must match the loader used above: LOAD_ALL after a map-only load would treat
    // the carried-over army as freshly read.
    start_loaded_battle(map_only ? LOAD_MAP_ONLY : LOAD_ALL);
    load_all_screen_sprites();
    // The phase changes last, when the battle and its sprites are in place. currentpart decides
    // where play begins: 0 opens the first part, another value the second.
    change_phase(currentpart == 0 ? PHASE_FIRST_PART : PHASE_SECOND_PART);
    return true;
}

// A start message that arrives when the briefing is no longer up is logged and dropped, so a late
// or repeated one cannot load a battle over the one being played.
void start_briefed_game(const char* base_name)
{
    if (CurrentPhase != PHASE_BRIEFING) {
        tarni_log(TRACE_WARNING, "Start of the briefed battle refused outside the briefing (screen %d)", CurrentPhase);
        return;
    }
    briefing_start_sent = 0;
    // On a refusal the briefing stays, its Start usable again.
    const auto stay = [] {
        (void)ui_set_control_enabled(ui_find_control(briefing_controls, kLookupPush), 1);
        if (is_window(briefing_window)) {
            invalidate_window(briefing_window, nullptr, 0);
        }
    };
    if (base_name) {
        (void)ensure_scenario_list();
        // The name is looked up in this machine's own list, so the index may differ between
        // machines. A null name skips this and uses the current choice.
        chosen_scenario = find_scenario_by_file_name(base_name);
        if (chosen_scenario < 0) {
            (void)warning_message("The battle \"%s\" to start is not in this machine's scenario folder.", base_name);
            stay();
            return;
        }
    }
    if (!open_briefed_scenario(briefing_window, chosen_scenario)) {
        stay();
        return;
    }
    if (gSessionType == SESSION_EMAIL) {
        // An empty save name together with AutoPlay picks out the machine that hands the file on
        // at once; with a name already set, play simply goes on.
        if (gEmailSaveName[0] == '\0' && AutoPlay) {
            hand_on_first_email_turn();
        }
        gEmailReadPaused = 0;
    }
}

void show_objectives_report()
{
    tarni_log(TRACE_GENERAL, "PM Turned on objectives rpt");
    // Set before change_phase, since creating the screen reads it to choose the entry and its
    // text.
    objectives_report_mode = 1;
    // The menu's state is noted before the bar is hidden; taken afterwards, it could no longer
    // tell whether the menu had been showing.
    menu_restore_pending = gMenuShown;
    set_menu_bar(0, MENU_BAR_HIDE);
    (void)ensure_scenario_list();
    change_phase(PHASE_OBJECTIVES_REPORT);
}

// Gives 1 just when a name was accepted, is not empty and fits whole in the caller's buffer; a
// shortened name counts as failure, because it would name a different file.
int ask_email_save_name(char* name, int size)
{
    char chosen[EMAIL_SAVE_NAME_LEN] = "";
    if (run_load_save_screen(TopLevelWindow, chosen, sizeof chosen, LOAD_SAVE_SAVE, 1, 0, nullptr) !=
            LOAD_SAVE_ACCEPTED ||
        !chosen[0]) {
        return 0;
    }
    return std::snprintf(name, static_cast<std::size_t>(size), "%s", chosen) < size ? 1 : 0;
}

// Unlike take_down_briefing_screen, this leaves the screen's pixels alone and also clears the
// text, the modal pair and the entry, so the next briefing begins from the same state as at
// program start.
void reset_briefing_screen()
{
    briefing_controls = ui_free_controls(briefing_controls);
    free_sprite_table(g_button_cells);
    g_button_cells = nullptr;
    free_sprite_table(g_frame_cells);
    g_frame_cells = nullptr;
    briefing_window = NO_WINDOW;
    briefing_first_line = 0;
    briefing_visible_lines = 0;
    briefing_total_lines = 0;
    briefing_text.clear();
    objectives_report_mode = 0;
    briefing_modal = 0;
    briefing_done = 0;
    briefing_start_sent = 0;
    g_entry = ScenarioInfo{};
}
RESET_ENTRY(reset_briefing_screen);
