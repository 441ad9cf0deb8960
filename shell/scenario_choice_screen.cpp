// The choice of a campaign's next battle: its screen, its list, its Start,
// and the way into it after a battle.
#include "shell/scenario_choice_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "platform/work_buffers.h"
#include "rules/list_start.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"
#include "shell/battle_list_screen.h"
#include "shell/list_screen_parts.h"
#include "shell/scenario_list.h"
#include "ui/control_kit.h"
#include "view/generic_screen.h"
#include "view/report_screens.h"

// Lets the player pick the next campaign battle and sends the choice off. offer_next_battle_choice
// counts the words of next_battle_choices, loads them through build_choice_list and then reports
// an error, sends the only battle at once, or sets scenario_choice_pending and changes to the list
// screen. The window procedure loads the list again on creation, so that choice_indices, which
// holds positions in the shared ScenarioList, matches what is loaded then. A press of Start passes
// through choice_command and start_chosen_next_battle and leaves as a START_NEXT_BATTLE message;
// next_battle_chosen clears the flag and moves to the hospital report.
std::vector<int> choice_indices;
int choice_count = 0;
CampaignInfo choice_campaign{};
int choice_side = -1;
LOCAL_STATE(choice_count);
LOCAL_STATE(choice_campaign);
LOCAL_STATE(choice_side);

namespace {

enum ChoiceControl : int { ID_LIST = 1, ID_START = 2, ID_SPARE = 3 };
enum ChoiceCommand : int {
    CMD_SPARE = 3,  // the second button of a game between players: nothing answers it
    CMD_START = 4,
    CMD_LIST = 10,
    CMD_NONE_OFFERED = 90,  // posted by the screen to itself when nothing can be chosen
};

constexpr int kSlotBattles = 533;
constexpr int kSlotChooseNext = 532;
constexpr int kSlotNoneSelected = 534;
constexpr const char* kNoneSelected = "You must choose which battle to fight next.\nSelect your choice from the list.";

struct ChoiceScreen {
    WindowHandle window = NO_WINDOW;
    UiControl* controls = nullptr;
    ListScreenSprites sprites;
    // Set once Start has sent its message and cleared when the screen is created, so that further
    // presses in between do nothing.
    int start_sent = 0;
};
// Heap parts of the screen in force; not machine state (freed by the reset entry).
ChoiceScreen g_choice;

// Two steps lead from the highlighted row to a battle: the list control's state is the row, and
// choice_indices turns the row into a ScenarioList index. With indices {2, 0, 1}, row 0 gives
// entry 2. A missing control, a negative state or a row past the end gives -1.
int selected_entry()
{
    const UiControl* list = ui_find_control(g_choice.controls, ID_LIST);
    const int row = list ? list->state : -1;
    return row >= 0 && row < static_cast<int>(choice_indices.size()) ? choice_indices[static_cast<std::size_t>(row)]
                                                                     : -1;
}

// An index outside ScenarioList gives an empty string, so draw_choice_row can hand on its -1
// without a test of its own.
std::string entry_text(int entry, bool full_name)
{
    if (entry < 0 || entry >= static_cast<int>(ScenarioList.size())) {
        return "";
    }
    const ScenarioInfo& s = ScenarioList[static_cast<std::size_t>(entry)];
    return full_name ? list_field_text(s.full_filename, sizeof s.full_filename)
                     : list_field_text(s.description, sizeof s.description);
}

// The item is a row of the box, not a ScenarioList index, and has to go through choice_indices to
// show the sorted order.
void draw_choice_row(UiControl* list, const ClipBox& row, const BitmapFont* font, int item)
{
    const int entry = item >= 0 && item < static_cast<int>(choice_indices.size())
                          ? choice_indices[static_cast<std::size_t>(item)]
                          : -1;
    draw_list_row_text(row, font, item == list->state, entry_text(entry, true));
}

void draw_choice_description()
{
    const int entry = selected_entry();
    // The string from entry_text is a temporary that lives until the end of this statement;
    // keeping its c_str() in a variable for a later call would leave a dangling pointer.
    draw_list_description(entry >= 0 ? entry_text(entry, false).c_str()
                                     : list_slot_text(kSlotNoneSelected, kNoneSelected));
}

void draw_choice_picture()
{
    const std::string portrait = list_field_text(choice_campaign.portrait, sizeof choice_campaign.portrait);
    // An empty portrait name, as may remain when build_choice_list cannot read the campaign's
    // file, is replaced by the default picture.
    draw_campaign_picture(portrait.empty() ? "default.mrt" : portrait);
}

// The parts that never change laid into the background: the frames, the
// captions and the flags, the side played lit.
void compose_choice_background()
{
    if (!background_buffer) {
        return;
    }
    draw_list_frame(g_choice.sprites, LIST_CELL_FIRST_LIST, background_buffer);
    draw_list_frame(g_choice.sprites, LIST_CELL_DESCRIPTION, background_buffer);
    draw_list_title(background_buffer, LIST_FIRST_TITLE_BOX, list_slot_text(kSlotBattles, "Battles"));
    draw_list_title(background_buffer, LIST_ARMY_QUESTION_BOX,
                    list_slot_text(kSlotChooseNext, "Please Choose Your Next Battle"));
    // A flag is lit when its number equals choice_side, so at -1 neither is. The side must be set
    // before the background is composed.
    draw_list_flag(g_choice.sprites, 0, choice_side == 0, background_buffer);
    draw_list_flag(g_choice.sprites, 1, choice_side == 1, background_buffer);
}

void make_choice_controls()
{
    const PushButtonRow pushes[] = {
        {ID_START, 544, 403, 86, 27, 0, 0, CMD_START, list_caption_slot(3), 2},
        {ID_SPARE, 544, 371, 86, 27, 0, 0, CMD_SPARE, list_caption_slot(2), 2},
    };
    // The count is how many rows of the table are used. Start stands first, so a count of 1 keeps
    // it and leaves out the second button; swapping the rows would lose Start outside multiplayer
    // games.
    UiControl* list = add_push_buttons(nullptr, pushes, background_buffer, g_choice.sprites.buttons,
                                       is_multiplayer_game_type() ? 2 : 1);
    const ListBoxRow rows[] = {{ID_LIST, LIST_FIRST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT, CMD_LIST,
                                LIST_FIRST_X + LIST_SCROLL_OFFSET, draw_choice_row}};
    g_choice.controls = add_list_boxes(list, rows, background_buffer, g_choice.sprites.scroll, 1);
    ui_refuse_input_when(g_choice.controls, UI_LIST_BOX, guest_lists_follow_host);
    // The count comes from choice_count, so build_choice_list has to run before the controls are
    // made.
    ui_set_list_item_count(ui_find_control(g_choice.controls, ID_LIST), choice_count);
}

// Runs when the window is destroyed and also from the reset entry, so it must bear being called
// with nothing built. choice_count, choice_campaign and ScenarioList are left as they are.
void free_choice_screen()
{
    g_choice.controls = ui_free_controls(g_choice.controls);
    free_list_screen_sprites(&g_choice.sprites);
    choice_indices.clear();
    g_choice.window = NO_WINDOW;
}

// The offered battle taken without the screen, or the choice's Start.
void send_next_battle_choice(int entry)
{
    // The entry must be a valid ScenarioList index; callers check that first. The message carries
    // the file name up to its first dot, so "ashford.scf" goes out as "ashford", and a name
    // without a dot goes out whole.
    const std::string file = list_field_text(ScenarioList[static_cast<std::size_t>(entry)].filename,
                                             sizeof ScenarioList[static_cast<std::size_t>(entry)].filename);
    const std::string base = file.substr(0, file.find('.'));
    send_game_message(make_start_battle_message(humanside == 1 ? 1 : 0, base.c_str(), START_NEXT_BATTLE));
}

void report_nothing_offered()
{
    // The precisions hold the campaign's name to 60 characters and the offered names to 300, and
    // snprintf ends the text within the buffer.
    char text[NEXT_BATTLE_CHOICES_LEN + 200];
    (void)std::snprintf(text, sizeof text,
                        "The campaign \"%.60s\" offers no next battle that can be read (offered: \"%.300s\").\nThe "
                        "campaign cannot go on; its files are left as they are.",
                        campaign_name, next_battle_choices);
    tarni_log(TRACE_WARNING, "%s", text);
    show_list_notice("Error", text);
    scenario_choice_pending = 0;
    change_screen_state(PHASE_TITLE_MENU);
}

void choice_command(int command)
{
    switch (command) {
    case CMD_START:
        start_chosen_next_battle();
        break;
    case CMD_LIST: {
        const ListScreenBox d = LIST_DESCRIPTION_BOX;
        const ListScreenBox p = LIST_PICTURE_BOX;
        // The box gets its background back before the new text is drawn, since the previous
        // battle's description would otherwise stay underneath.
        restore_list_box(d);
        draw_choice_description();
        draw_choice_picture();
        ui_repaint_rect({d.left, d.top, d.right, d.bottom});
        ui_repaint_rect({p.left, p.top, p.right, p.bottom});
        break;
    }
    case CMD_NONE_OFFERED:
        report_nothing_offered();
        break;
    default:
        break;
    }
}

}  // namespace

int build_choice_list()
{
    choice_count = load_offered_scenarios(next_battle_choices);
    // Loading has replaced ScenarioList, so the former indexes no longer mean anything; they are
    // rebuilt as 0 to choice_count - 1 and then sorted.
    choice_indices.clear();
    for (int i = 0; i < choice_count; ++i) {
        choice_indices.push_back(i);
    }
    // The indexes are sorted and the records stay in place. Full names "Delta", "alpha" and "Beta"
    // loaded as 0, 1, 2 end as 1, 2, 0; equal names keep the order in which they were offered.
    std::stable_sort(choice_indices.begin(), choice_indices.end(), [](int a, int b) {
        return compare_names_ignoring_case(entry_text(a, true).c_str(), entry_text(b, true).c_str()) < 0;
    });
    choice_campaign = CampaignInfo{};
    const std::string list = campaign_name;
    // Whatever follows the last dot gives way to ".cmp". Without a dot rfind returns npos, substr
    // keeps the whole name and the extension is simply added.
    const std::string file = list.substr(0, list.rfind('.')) + ".cmp";
    std::string error;
    // A failure is only logged, because the battles can be listed and started without the
    // campaign's description.
    if (!serving_rule_engine().read_campaign(&choice_campaign, file.c_str(), &error)) {
        tarni_log(TRACE_WARNING, "The campaign's picture is not known: %.1000s", error.c_str());
    }
    return choice_count;
}

void start_chosen_next_battle()
{
    if (g_choice.start_sent || net_guest) {
        return;
    }
    const int entry = selected_entry();
    // Returning here leaves start_sent at 0, so the player can select a battle and press Start
    // again.
    if (choice_side < 0 || entry < 0) {
        show_list_notice("", choose_before_start_text());
        return;
    }
    // Set before the message goes out, so that even a press handled during the sending is turned
    // away by the first test.
    g_choice.start_sent = 1;
    if (UiControl* start = ui_find_control(g_choice.controls, ID_START)) {
        ui_set_control_enabled(start, 0);
        ui_repaint_control(start);
    }
    send_next_battle_choice(entry);
}

void offer_next_battle_choice()
{
    const int offered = count_words(next_battle_choices);
    // Names that cannot be read drop out of the count: of three offered with two unreadable, one
    // remains and is started without the screen.
    const int readable = offered > 0 ? build_choice_list() : 0;
    if (readable == 0) {
        report_nothing_offered();
    } else if (readable == 1) {
        send_next_battle_choice(0);
    } else {
        // Raised before the state changes, because the campaign list state stands for this screen
        // only while the flag is set.
        scenario_choice_pending = 1;
        change_screen_state(PHASE_CAMPAIGN_LIST);
    }
}

void next_battle_chosen()
{
    scenario_choice_pending = 0;
    change_screen_state(PHASE_HOSPITAL_REPORT);
}

LParam ScenarioChoiceWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // Mouse messages go to the controls first; a press is then answered below as
    // MSG_CONTROL_PRESSED, with the command in wparam.
    if (message >= MSG_FIRST_MOUSE && message <= MSG_LAST_MOUSE) {
        return ui_route_mouse_message(g_choice.controls, window, message, wparam, lparam);
    }
    switch (message) {
    case MSG_CREATE:
        shell_hooks.hide_menu_bar();
        g_choice.window = window;
        g_choice.start_sent = 0;
        // The order of these steps matters: the side and the sprites are needed by the background,
        // and the list's count by the controls.
        choice_side = humanside;
        (void)load_full_screen_picture(LIST_BACKDROP_NAME);
        load_list_screen_sprites(&g_choice.sprites);
        (void)build_choice_list();
        compose_choice_background();
        make_choice_controls();
        // Fewer than two to choose from: one is taken at once, none is an error.
        if (choice_count == 1) {
            send_next_battle_choice(0);
        } else if (choice_count == 0) {
            // Posted, not called, so that the window's creation can finish before the error box
            // appears and the screen changes.
            post_window_message(window, MSG_CONTROL_PRESSED, CMD_NONE_OFFERED, 0);
        }
        return 0;
    case MSG_DESTROY:
        palette_reset_pending = 1;
        free_choice_screen();
        clear_list_screen();
        return 0;
    case MSG_PAINT:
        paint_list_screen(window, g_choice.controls, [] {
            draw_choice_description();
            draw_choice_picture();
        });
        return 0;
    case MSG_CONTROL_PRESSED:
        choice_command(static_cast<int>(wparam));
        return 0;
    // Key presses end here and do not reach full_screen_default.
    case MSG_KEY_DOWN:
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

UiControl* scenario_choice_controls()
{
    return g_choice.controls;
}

void reset_scenario_choice_screen()
{
    // The parts are freed before g_choice is overwritten; the other way round their pointers would
    // be lost.
    free_choice_screen();
    g_choice = ChoiceScreen{};
    choice_count = 0;
    choice_side = -1;
    choice_campaign = CampaignInfo{};
}
RESET_ENTRY(reset_scenario_choice_screen);
