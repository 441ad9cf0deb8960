// The battle and campaign list screen: its pictures and controls, the lists
// and their order, the flags, the description and picture, the buttons, and
// the handlers of the list's game-control messages.
#include "shell/battle_list_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "platform/bitmap_font.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "platform/work_buffers.h"
#include "rules/control_messages.h"
#include "rules/list_start.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"
#include "shell/chat_layout.h"
#include "shell/chat_window.h"
#include "shell/idle_step.h"
#include "shell/list_screen_parts.h"
#include "shell/options_dialogs.h"
#include "shell/scenario_choice_screen.h"
#include "shell/scenario_list.h"
#include "shell/title_screen.h"
#include "ui/control_kit.h"
#include "ui/message_box.h"
#include "view/generic_screen.h"
#include "view/report_screens.h"
#include "view/vok/vok_overview.h"

// Runs the screen where a battle or campaign and a side are picked, with CurrentPhase deciding
// which of the two lists is meant. Creation fills the index lists, composes the fixed artwork into
// background_buffer and makes the controls last, because they need the list sizes and that
// background. A list box stores a row, and rows_of turns the row into an index of ScenarioList or
// CampaignList. Window messages enter through ListScreenWndProc; BattleListWndProc turns commands
// into local changes or game messages, and the hooks from install_battle_list_hooks apply the
// side, the remote choice and the start. g_screen, chosen_side and the index lists are shared by
// all these steps.
int chosen_side = -1;
LOCAL_STATE(chosen_side);
std::vector<int> hist_indices;
std::vector<int> alt_indices;
std::vector<CampaignListEntry> CampaignList;
std::vector<int> campaign_indices;

namespace {

// Controls by lookup id.
enum ListControl : int {
    ID_FIRST_LIST = 1,
    ID_SECOND_LIST = 2,
    ID_FLAG0 = 3,
    ID_FLAG1 = 4,
    ID_OPTIONS = 5,
    ID_BACK = 6,
    ID_LOAD = 7,
    ID_START = 8,
};
// Control commands.
enum ListCommand : int {
    CMD_OPTIONS = 1,
    CMD_BACK = 2,
    CMD_LOAD = 3,
    CMD_START = 4,
    CMD_FLAG0 = 5,
    CMD_FLAG1 = 6,
    CMD_FIRST_LIST = 10,
    CMD_SECOND_LIST = 11,
};

constexpr const char* kWelcomeBattles =
    "Welcome, General.\n\nTo get started:\nSelect a battle from either the Historical or Alternate list.\nChoose "
    "which army you will command by clicking on a flag.\nPress the Options button to set game options prior to "
    "play.\nWhen your selections are complete, press Start to begin.";
constexpr const char* kWelcomeCampaigns =
    "Welcome, General.\n\nTo get started:\nSelect a campaign from the Campaign list.\nChoose which army you will "
    "command by clicking on a flag.\nPress the Options button to set game options prior to play.\nWhen your "
    "selections are complete, press start to begin.";

constexpr int kPictureBlank = 20;  // a dark ground where the overview is missing

struct ListScreen {
    WindowHandle window = NO_WINDOW;
    UiControl* controls = nullptr;
    ListScreenSprites sprites;
    int start_pressed = 0;  // Start sent; pressed again it does nothing
};
// The screen this machine shows, its heap parts owned here (freed by the
// reset entry): this machine's state, so that two machines of one process
// each keep their own.
ListScreen g_screen;
LOCAL_STATE(g_screen);

// The name up to its first '.'.
std::string base_of(const std::string& name)
{
    // Without a '.', find gives npos and substr returns the whole name. "ABC.SCN" gives "ABC", and
    // "A.B.C" gives just "A".
    return name.substr(0, name.find('.'));
}

bool battle_list_state()
{
    // The helpers treat a phase other than this one as the campaign list. Where that would be too
    // loose, as in selected_campaign and select_from_list, PHASE_CAMPAIGN_LIST is tested as well.
    return CurrentPhase == PHASE_BATTLE_LIST;
}

UiControl* control(int id)
{
    return ui_find_control(g_screen.controls, id);
}

int list_selection(int id)
{
    // A list's state is its selected row, with -1 for none. A list that was not made, such as the
    // second one on the campaign screen, therefore reads as having no selection.
    const UiControl* list = control(id);
    return list ? list->state : -1;
}

// The rows of a list: its index list.
const std::vector<int>& rows_of(int id)
{
    if (id == ID_SECOND_LIST) {
        return alt_indices;
    }
    return battle_list_state() ? hist_indices : campaign_indices;
}

std::string item_full_name(int id, int row)
{
    // Goes from row to table index to name. With rows {4, 0, 2}, row 1 names entry 0 of the table.
    // A row outside the index list gives an empty name.
    const std::vector<int>& rows = rows_of(id);
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return "";
    }
    // A negative index would become a huge unsigned value here, so the single comparison with the
    // table's size below catches it too and gives an empty name.
    const std::size_t i = static_cast<std::size_t>(rows[static_cast<std::size_t>(row)]);
    if (id == ID_FIRST_LIST && !battle_list_state()) {
        return i < CampaignList.size()
                   ? list_field_text(CampaignList[i].info.fullname, sizeof CampaignList[i].info.fullname)
                   : "";
    }
    return i < ScenarioList.size()
               ? list_field_text(ScenarioList[i].full_filename, sizeof ScenarioList[i].full_filename)
               : "";
}

// Serves both list boxes as their row callback: lookup_id tells which index list the row belongs
// to, and the row equal to the list's state is drawn as selected.
void draw_row(UiControl* list, const ClipBox& row, const BitmapFont* font, int item)
{
    draw_list_row_text(row, font, item == list->state, item_full_name(list->lookup_id, item));
}

// The selected item's description, or the welcome text.
std::string description_text()
{
    if (battle_list_state()) {
        const int i = selected_scenario();
        // The index is used without a range check against ScenarioList. That holds only while the
        // index lists were split from the present table, so the two must be refilled together, as
        // load_scenario_list does.
        return i >= 0 ? list_field_text(ScenarioList[static_cast<std::size_t>(i)].description,
                                        sizeof ScenarioList[static_cast<std::size_t>(i)].description)
                      : kWelcomeBattles;
    }
    const int c = selected_campaign();
    return c >= 0 ? list_field_text(CampaignList[static_cast<std::size_t>(c)].info.description,
                                    sizeof CampaignList[static_cast<std::size_t>(c)].info.description)
                  : kWelcomeCampaigns;
}

void fill_screen_box(const ListScreenBox& b, int colour)
{
    if (screen_buffer) {
        fill_box(screen_buffer, b.left, b.top, b.right, b.bottom, colour, nullptr);
    }
}

void draw_picture()
{
    if (battle_list_state()) {
        // The dark ground goes down before anything can return or fail, so a missing selection or
        // picture leaves a plain box and not the previous battle's overview.
        fill_screen_box(LIST_OVERVIEW_BOX, kPictureBlank);
        const int i = selected_scenario();
        if (i < 0) {
            return;
        }
        // The overview is found by the scenario's file name with the ending exchanged: "abc.scn"
        // looks for "abc.ovw".
        const std::string name = base_of(list_field_text(ScenarioList[static_cast<std::size_t>(i)].filename,
                                                         sizeof ScenarioList[static_cast<std::size_t>(i)].filename)) +
                                 ".ovw";
        std::string error;
        const char* path = locate_data_file(name.c_str(), FOLDER_SCENARIO);
        if (!path || draw_overview_picture(path, screen_buffer, LIST_OVERVIEW_BOX.left, LIST_OVERVIEW_BOX.top, nullptr,
                                           &error) != PICTURE_LOADED) {
            // With no path there is no loader error to report, so the name that was looked for is
            // logged; otherwise the loader's own text is.
            tarni_log(TRACE_WARNING, "No overview picture: %.200s", path ? error.c_str() : name.c_str());
        }
        return;
    }
    const int c = selected_campaign();
    const std::string portrait = c >= 0
                                     ? list_field_text(CampaignList[static_cast<std::size_t>(c)].info.portrait,
                                                       sizeof CampaignList[static_cast<std::size_t>(c)].info.portrait)
                                     : "";
    // No selected campaign and a campaign with an empty portrait field both arrive here as an
    // empty string and share the default picture.
    draw_campaign_picture(portrait.empty() ? "default.mrt" : portrait);
}

// The parts of the sheet that never change, with the titles, laid into the
// background once: the kit's controls restore their boxes from it.
void compose_background()
{
    if (!background_buffer) {
        return;
    }
    const bool battles = battle_list_state();
    // Relies on the frame cells being numbered without gaps from the first list to the overview.
    // The campaign screen has one list and no overview, so those two frames are skipped.
    for (int cell = LIST_CELL_FIRST_LIST; cell <= LIST_CELL_OVERVIEW; ++cell) {
        if (battles || (cell != LIST_CELL_SECOND_LIST && cell != LIST_CELL_OVERVIEW)) {
            draw_list_frame(g_screen.sprites, cell, background_buffer);
        }
    }
    if (battles && chat_available() && g_screen.sprites.sheet) {
        // The chat's background cell of the sheet, as high as the panel.
        for (int y = 0; y < LIST_CHAT_HEIGHT; ++y) {
            // Copied row by row because the cell is narrower than the sheet. The sheet and the
            // background are both addressed with SCREEN_PITCH, so a sheet with another row length
            // would come out skewed.
            const int to = LIST_CHAT_Y + y;
            const int from = CHAT_CELL_Y + y;
            std::memcpy(background_buffer + static_cast<std::ptrdiff_t>(to) * SCREEN_PITCH + LIST_CHAT_X,
                        g_screen.sprites.sheet + static_cast<std::ptrdiff_t>(from) * SCREEN_PITCH + CHAT_CELL_X,
                        CHAT_WIDTH);
        }
    }
    draw_list_title(background_buffer, LIST_ARMY_QUESTION_BOX, "Which Army Will You Command?");
    draw_list_title(background_buffer, LIST_FIRST_TITLE_BOX, battles ? "Historical Battles" : "Campaigns");
    if (battles) {
        draw_list_title(background_buffer, LIST_SECOND_TITLE_BOX, "Alternate Battles");
    }
}

void make_controls()
{
    const std::uint8_t* bg = background_buffer;
    // Load must stay the last row: the count of 3 used below drops whatever stands fourth. The
    // caption slots are numbered separately from the rows, so Start takes slot 3 and Load slot 2.
    const PushButtonRow pushes[] = {
        {ID_OPTIONS, 10, 371, 86, 27, 0, 0, CMD_OPTIONS, list_caption_slot(0), 2},
        {ID_BACK, 10, 403, 86, 27, 0, 0, CMD_BACK, list_caption_slot(1), 2},
        {ID_START, 544, 403, 86, 27, 0, 0, CMD_START, list_caption_slot(3), 2},
        {ID_LOAD, 544, 371, 86, 27, 0, 0, CMD_LOAD, list_caption_slot(2), 2},
    };
    // Load only between machines.
    const int push_count = gNumMachines > 1 ? 4 : 3;
    UiControl* list = add_push_buttons(nullptr, pushes, bg, g_screen.sprites.buttons, push_count);
    const ShapedButtonRow shapes[] = {{ID_FLAG0, 70, 22, 82, 64, 1, 0, CMD_FLAG0},
                                      {ID_FLAG1, 473, 20, 84, 72, 1, 4, CMD_FLAG1}};
    list = add_shaped_buttons(list, shapes, bg, g_screen.sprites.flags, 2);
    const ListBoxRow lists[] = {
        {ID_FIRST_LIST, LIST_FIRST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT, CMD_FIRST_LIST,
         LIST_FIRST_X + LIST_SCROLL_OFFSET, draw_row},
        {ID_SECOND_LIST, LIST_SECOND_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT, CMD_SECOND_LIST,
         LIST_SECOND_X + LIST_SCROLL_OFFSET, draw_row},
    };
    // The row for the second list also stands last, so that a count of 1 on the campaign screen
    // leaves it out.
    list = add_list_boxes(list, lists, bg, g_screen.sprites.scroll, battle_list_state() ? 2 : 1);
    // The guest's flags and lists follow the host's choice.
    ui_refuse_input_when(list, UI_SHAPED_BUTTON, [] { return net_guest; });
    ui_refuse_input_when(list, UI_LIST_BOX, guest_lists_follow_host);
    // Stored before the item counts are set, since control() searches g_screen.controls and would
    // not find the new lists otherwise.
    g_screen.controls = list;
    ui_set_list_item_count(control(ID_FIRST_LIST),
                           static_cast<int>(battle_list_state() ? hist_indices.size() : campaign_indices.size()));
    ui_set_list_item_count(control(ID_SECOND_LIST), static_cast<int>(alt_indices.size()));
}

void build_battle_list_screen()
{
    // 2 is neither of the sides 0 and 1 that select_side_button stores. With chosen_side at -1 the
    // first flag pressed is not mistaken for a repeat, and press_start refuses until a side is
    // chosen.
    humanside = 2;
    chosen_side = -1;
    g_screen.start_pressed = 0;
    (void)load_full_screen_picture(LIST_BACKDROP_NAME);
    load_list_screen_sprites(&g_screen.sprites);
    if (battle_list_state()) {
        (void)load_scenario_list();
    } else {
        (void)load_campaign_list();
    }
    // The background must be complete before the controls are made, because they restore their
    // boxes from it. The sprites have to be loaded before both steps, and the index lists before
    // make_controls.
    compose_background();
    make_controls();
}

void free_battle_list_screen()
{
    // Controls go before the sprites they were built from. This runs both when the window is
    // destroyed and from the reset entry. ScenarioList is not freed here; the
    // leave_battle_selection hook does that.
    g_screen.controls = ui_free_controls(g_screen.controls);
    free_list_screen_sprites(&g_screen.sprites);
    CampaignList.clear();
    campaign_indices.clear();
    hist_indices.clear();
    alt_indices.clear();
    g_screen.window = NO_WINDOW;
}

// The description and the picture drawn again and shown.
void redraw_selection()
{
    if (!screen_buffer || !background_buffer || !g_screen.window) {
        return;
    }
    const ListScreenBox d = LIST_DESCRIPTION_BOX;
    // The two states show their picture in different boxes, so the one restored and repainted has
    // to be chosen by state.
    const ListScreenBox p = battle_list_state() ? LIST_OVERVIEW_BOX : LIST_PICTURE_BOX;
    // Both boxes are restored from the background before drawing; otherwise a shorter description
    // would leave parts of the longer one before it on the screen. Repainting comes last, when the
    // new contents are in the buffer.
    restore_list_box(d);
    restore_list_box(p);
    draw_list_description(description_text().c_str());
    draw_picture();
    ui_repaint_rect({d.left, d.top, d.right, d.bottom});
    ui_repaint_rect({p.left, p.top, p.right, p.bottom});
}

// A list's selection changed: the other list's cleared, the other machine
// told (at the host of a game between machines), the description redrawn.
void list_selection_changed(int id)
{
    if (battle_list_state()) {
        // At most one of the two battle lists may hold a selection. selected_scenario looks at the
        // first list before the second, so a row left selected there would win over a fresh choice
        // in the second.
        UiControl* other = control(id == ID_FIRST_LIST ? ID_SECOND_LIST : ID_FIRST_LIST);
        if (other && other->state != -1) {
            other->state = -1;
            ui_repaint_control(other);
        }
    }
    // The guest never sends a choice from here, so a choice does not bounce back and forth between
    // the machines.
    if (gNumMachines > 1 && !net_guest) {
        const int row = list_selection(id);
        const std::vector<int>& rows = rows_of(id);
        if (row >= 0 && row < static_cast<int>(rows.size())) {
            const std::size_t i = static_cast<std::size_t>(rows[static_cast<std::size_t>(row)]);
            const std::string name =
                battle_list_state() || id == ID_SECOND_LIST
                    ? base_of(list_field_text(ScenarioList[i].filename, sizeof ScenarioList[i].filename))
                    : base_of(list_field_text(CampaignList[i].file, sizeof CampaignList[i].file));
            // The base name travels and not the index, because each machine fills and sorts its
            // own tables. The receiver looks the name up again in select_from_list.
            send_game_message(make_list_choice_message(0, name.c_str()));
        }
    }
    redraw_selection();
}

void set_start_enabled(int enabled)
{
    // The flag is the reverse of the argument and is set even when the Start control does not
    // exist. press_start tests this flag, not the look of the button.
    g_screen.start_pressed = enabled ? 0 : 1;
    if (UiControl* start = control(ID_START)) {
        ui_set_control_enabled(start, enabled);
        ui_repaint_control(start);
    }
}

// What a paint draws over the background and the controls.
void paint_parts()
{
    // The wait box goes before the picture is shown, which covers where it stood.
    close_nowait_box();
    draw_list_description(description_text().c_str());
    draw_picture();
    if (battle_list_state() && chat_available()) {
        DrawChatLines(screen_buffer, LIST_CHAT_X, LIST_CHAT_Y);
    }
}

// A key for the chat line: the editing keys and the characters typed, the
// panel drawn again.
void type_into_chat(unsigned message, int key)
{
    // Backspace is taken only from the character message and is absent from the key-down keys
    // below, so a press that raises both messages deletes once.
    if (message == MSG_CHAR) {
        if (key == KEY_BACKSPACE) {
            ChatKeyChar(KEY_BACKSPACE);
        } else {
            ChatPrintableChar(key);
        }
    } else if (key == KEY_RETURN || key == KEY_ESCAPE || key == KEY_END || key == KEY_HOME || key == KEY_LEFT ||
               key == KEY_RIGHT || key == KEY_DELETE) {
        ChatKeyChar(key);
    } else {
        // Other keys change nothing in the line, so the panel is not drawn again for them.
        return;
    }
    // The box includes its right and bottom edges, hence the -1: a panel 100 wide starting at 10
    // ends at 109.
    const ListScreenBox panel = {LIST_CHAT_X, LIST_CHAT_Y, LIST_CHAT_X + CHAT_WIDTH - 1,
                                 LIST_CHAT_Y + LIST_CHAT_HEIGHT - 1};
    restore_list_box(panel);
    DrawChatLines(screen_buffer, LIST_CHAT_X, LIST_CHAT_Y);
    ui_repaint_rect({panel.left, panel.top, panel.right, panel.bottom});
}

// The host's Load: a saved game picked on the load and save screen replaces
// the list (the other machine is told to load it too); the campaign list
// shows its loading picture meanwhile. Cancelled or refused, the list stays.
void load_from_list()
{
    if (!battle_list_state()) {
        draw_campaign_picture("loadsave.mrt");
        const ListScreenBox& p = LIST_PICTURE_BOX;
        ui_repaint_rect({p.left, p.top, p.right, p.bottom});
    }
    char name[16] = {};
    // A failed or cancelled load leaves the loading picture standing on the campaign list, so the
    // selection is drawn over it again. The phase is read afresh because loading may have moved to
    // another screen; the battle list drew no such picture.
    if (pick_and_load_saved_game(g_screen.window, name, static_cast<int>(sizeof name)) != TITLE_LOAD_DONE &&
        CurrentPhase == PHASE_CAMPAIGN_LIST) {
        redraw_selection();
    }
}

void control_command(int command)
{
    const bool email = gSessionType == SESSION_EMAIL;
    switch (command) {
    case CMD_OPTIONS:
        if (!net_guest) {
            (void)run_options_dialog();
            // The whole window is painted again after the dialog, whatever the dialog's result.
            invalidate_window(g_screen.window, nullptr, 0);
        }
        break;
    case CMD_BACK:
        send_game_message(make_game_control_message(GC_ONLINE_BATTLE_CHOICE, 0, 0, 0, 0));
        break;
    case CMD_LOAD:
        // In an e-mail game the guest's Load acts as Start. Guests in other games get nothing from
        // it, and everyone else picks a saved game.
        if (net_guest && email) {
            press_start();
        } else if (!net_guest) {
            load_from_list();
        }
        break;
    case CMD_START:
        press_start();
        break;
    case CMD_FLAG0:
    case CMD_FLAG1:
        if (!net_guest) {
            // chosen_side is not touched here. The press goes out as a message, and
            // select_side_button sets the side and the look of the flags when that message is
            // carried out, which keeps two machines in step.
            send_game_message(make_side_button_message(command == CMD_FLAG0 ? 0 : 1));
        }
        break;
    case CMD_FIRST_LIST:
        list_selection_changed(ID_FIRST_LIST);
        break;
    case CMD_SECOND_LIST:
        list_selection_changed(ID_SECOND_LIST);
        break;
    default:
        break;
    }
}

}  // namespace

int load_scenario_list()
{
    // Freed first so that the table is filled anew and not reused. The index lists are split right
    // afterwards, since old indexes could point to other scenarios in the new table.
    free_scenario_list();
    const int n = ensure_scenario_list();
    split_scenario_list(&hist_indices, &alt_indices);
    return n;
}

int load_campaign_list()
{
    CampaignList.clear();
    campaign_indices.clear();
    const std::vector<std::string> files = list_data_folder_files(FOLDER_CAMPAIGN, ".cmp");
    // Declared outside the loop because its final value tells how many files were never tried.
    std::size_t next = 0;
    // The limit counts campaigns accepted, not files looked at: a file skipped for its name or its
    // contents takes no place in the list.
    for (; next < files.size() && CampaignList.size() < MAX_CAMPAIGN_LIST; ++next) {
        CampaignListEntry entry{};
        std::string error;
        // A name as long as the field is refused too, because the terminating zero needs the last
        // byte. The copy below takes size() + 1 bytes to include that zero.
        if (files[next].size() >= sizeof entry.file) {
            tarni_log(TRACE_WARNING, "Campaign not listed: its file name %.100s is too long", files[next].c_str());
            continue;
        }
        std::memcpy(entry.file, files[next].c_str(), files[next].size() + 1);
        if (!serving_rule_engine().read_campaign(&entry.info, entry.file, &error)) {
            tarni_log(TRACE_WARNING, "Campaign not listed: %.1000s", error.c_str());
            continue;
        }
        CampaignList.push_back(entry);
    }
    // With 650 files of which the first 640 are all readable, the loop stops with next at 640 and
    // 10 are reported. With exactly 640 files, next equals the count and nothing is logged.
    if (next < files.size()) {
        tarni_log(TRACE_WARNING, "Only %d campaigns are listed: %d more campaign files are left out, from %.100s on",
                  MAX_CAMPAIGN_LIST, static_cast<int>(files.size() - next), files[next].c_str());
    }
    for (std::size_t i = 0; i < CampaignList.size(); ++i) {
        campaign_indices.push_back(static_cast<int>(i));
    }
    // Only the indexes are sorted; CampaignList keeps the order of the files, so an index stays
    // valid. The stable sort keeps campaigns with equal names in that same order.
    std::stable_sort(campaign_indices.begin(), campaign_indices.end(), [](int a, int b) {
        const CampaignInfo& x = CampaignList[static_cast<std::size_t>(a)].info;
        const CampaignInfo& y = CampaignList[static_cast<std::size_t>(b)].info;
        return compare_names_ignoring_case(list_field_text(x.fullname, sizeof x.fullname).c_str(),
                                           list_field_text(y.fullname, sizeof y.fullname).c_str()) < 0;
    });
    return static_cast<int>(CampaignList.size());
}

int selected_scenario()
{
    if (!battle_list_state()) {
        return -1;
    }
    // The order of the two ids decides which list wins. With nothing selected in the first list
    // and row 1 selected in the second, alt_indices {5, 2} gives scenario 2.
    for (const int id : {ID_FIRST_LIST, ID_SECOND_LIST}) {
        const int row = list_selection(id);
        const std::vector<int>& rows = rows_of(id);
        if (row >= 0 && row < static_cast<int>(rows.size())) {
            return rows[static_cast<std::size_t>(row)];
        }
    }
    return -1;
}

int selected_campaign()
{
    if (CurrentPhase != PHASE_CAMPAIGN_LIST) {
        return -1;
    }
    const int row = list_selection(ID_FIRST_LIST);
    return row >= 0 && row < static_cast<int>(campaign_indices.size()) ? campaign_indices[static_cast<std::size_t>(row)]
                                                                       : -1;
}

void select_side_button(int side)
{
    // Values other than 0 and 1 are dropped, and so is a repeat of the pressed side, which spares
    // a needless repaint.
    if ((side != 0 && side != 1) || side == chosen_side) {
        return;
    }
    // The old flag is released while chosen_side still names it. On the first choice chosen_side
    // is -1 and there is nothing to release.
    if (chosen_side >= 0) {
        if (UiControl* old = control(chosen_side == 0 ? ID_FLAG0 : ID_FLAG1)) {
            ui_set_control_state(old, 0);
            ui_repaint_control(old);
        }
    }
    if (UiControl* flag = control(side == 0 ? ID_FLAG0 : ID_FLAG1)) {
        ui_set_control_state(flag, 2);
        ui_repaint_control(flag);
    }
    // Both variables take the side even when no flag control was found, so the choice does not
    // depend on the drawing.
    chosen_side = side;
    humanside = side;
}

void select_from_list(int value, const char* name)
{
    // This is the answer to a choice sent earlier, and the name is not looked at: the sender below
    // passes an empty one.
    if (value == 1) {
        show_list_notice("Error", "\"Other player does not have that scenario.  Please choose another");
        return;
    }
    const bool battles = battle_list_state();
    // Outside the two list states there are no rows to select, so the message is ignored without
    // an answer.
    if (!battles && CurrentPhase != PHASE_CAMPAIGN_LIST) {
        return;
    }
    // The item's index in the table the screen lists.
    int index = -1;
    if (battles) {
        index = find_scenario_by_file_name(name);
    } else {
        // Stops at the first match. Both names are cut at their '.' and compared without case, so
        // "ABC" finds "abc.cmp".
        for (std::size_t i = 0; i < CampaignList.size() && index < 0; ++i) {
            const std::string file = base_of(list_field_text(CampaignList[i].file, sizeof CampaignList[i].file));
            if (compare_names_ignoring_case(file.c_str(), base_of(name).c_str()) == 0) {
                index = static_cast<int>(i);
            }
        }
    }
    // Room for both notices: the longer fixed text has 26 characters, and the name is cut to 40,
    // which makes 66 and the terminating zero.
    char text[80];
    if (index < 0) {
        // Value 1 makes the other machine show its own notice, so both players learn that the
        // choice failed here.
        send_game_message(make_list_choice_message(1, ""));
        (void)std::snprintf(text, sizeof text, "File not found: %.40s", name);
        show_list_notice("select_from_list()", text);
        return;
    }
    bool shown = false;
    for (const int id : {ID_FIRST_LIST, ID_SECOND_LIST}) {
        const std::vector<int>& rows = rows_of(id);
        const auto at = std::find(rows.begin(), rows.end(), index);
        UiControl* list = control(id);
        // Takes the first list that holds the index and also has a control. Once one is shown the
        // other list is passed over, so its cleared state is not set again.
        if (shown || at == rows.end() || !list) {
            continue;
        }
        // The state is written directly and list_selection_changed is not called, so a choice
        // received from the other machine is not sent on again.
        list->state = static_cast<int>(at - rows.begin());
        ui_repaint_control(list);
        // The campaign screen has a single list, so there is no other one to clear.
        if (UiControl* other = battles ? control(id == ID_FIRST_LIST ? ID_SECOND_LIST : ID_FIRST_LIST) : nullptr) {
            other->state = -1;
            ui_repaint_control(other);
        }
        shown = true;
    }
    if (!shown) {
        (void)std::snprintf(text, sizeof text, "Index not found for file: %.40s", name);
        show_list_notice("select_from_list()", text);
    }
    redraw_selection();
}

void press_start()
{
    const bool email = gSessionType == SESSION_EMAIL;
    // Only a guest outside an e-mail game is turned away. The flag stops a second press from
    // sending the start twice.
    if ((net_guest && !email) || g_screen.start_pressed) {
        return;
    }
    const bool battles = battle_list_state();
    const int item = battles ? selected_scenario() : selected_campaign();
    if (chosen_side < 0 || item < 0) {
        show_list_notice("", choose_before_start_text());
        return;
    }
    const std::size_t i = static_cast<std::size_t>(item);
    const std::string name = battles
                                 ? base_of(list_field_text(ScenarioList[i].filename, sizeof ScenarioList[i].filename))
                                 : base_of(list_field_text(CampaignList[i].file, sizeof CampaignList[i].file));
    // The start travels in a game message, which holds a plain name of at most 11 characters.
    if (name.empty() || name.size() >= GAME_CONTROL_NAME_LEN || !is_plain_file_name(name.c_str())) {
        char text[200];
        (void)std::snprintf(text, sizeof text,
                            "\"%.60s\" cannot be started: only file names of at most %d letters and digits can be.",
                            name.c_str(), GAME_CONTROL_NAME_LEN - 1);
        show_list_notice("Error", text);
        return;
    }
    // Placed after the last refusal, so that a refused press leaves Start usable, and before
    // anything is sent. set_start_enabled(1) undoes it when the start fails, from
    // start_chosen_battle or from the start_chosen_battle_failed hook.
    set_start_enabled(0);
    // Over a live link the machines first prove they hold the same scenario;
    // the options go first, while the other machine is still on the list.
    if (battles && gNumMachines > 1 && gSessionType != SESSION_HOT_SEAT && !email) {
        send_game_message(make_options_message());
        // No start message is sent on this path. The start follows from the exchange, where
        // start_chosen_battle may be given side -1 and then uses the side chosen on each machine.
        exchange_scenario_checksum(0, 0, name.c_str());
        return;
    }
    // Hot seat and e-mail: the options go with the start too (into the e-mail
    // file, for the other player's machine), so that the game is scored with
    // the starting machine's victory weights wherever it is played.
    if (gNumMachines > 1) {
        send_game_message(make_options_message());
    }
    const GameMessage start = make_start_battle_message(chosen_side, name.c_str(), START_LIST_CHOICE);
    send_game_message(start);
    // The e-mail game starts here at once; the other player's reader pauses at the message.
    if (email) {
        carry_out_start_message(decode_payload<GameControlPayload>(start));
    }
}

void start_chosen_battle(int side, const char* name, const char* first_battle)
{
    // After the scenario-file check each machine plays the side chosen on it.
    side = side < 0 ? chosen_side : side;
    // A negative side has been replaced by chosen_side above. If no flag was pressed here that is
    // -1 as well, and the start is dropped with a log entry.
    if (side != 0 && side != 1) {
        tarni_log(TRACE_WARNING, "Start of \"%s\" without a side chosen here", name);
        return;
    }
    if (CurrentPhase == PHASE_CAMPAIGN_LIST) {
        std::string error;
        // A null first battle is turned into an empty name, because a std::string must not be
        // built from a null pointer. On failure Start is enabled again so that another campaign
        // can be tried.
        if (!load_named_scenarios({first_battle ? first_battle : ""}, &error)) {
            set_start_enabled(1);
            show_list_notice("Error", error.c_str());
            return;
        }
        // The table was just loaded with this one battle, so its index is 0.
        chosen_scenario = 0;
    } else {
        const int index = find_scenario_by_file_name(name);
        if (index < 0) {
            // The host goes on; this machine lacks the scenario and stays.
            tarni_log(TRACE_WARNING, "Start of \"%s\": this machine has no such scenario", name);
            return;
        }
        chosen_scenario = index;
    }
    // The sides and chosen_scenario are all set before the state changes, so that they are in
    // place when the briefing takes over.
    humanside = side;
    chosen_side = side;
    change_screen_state(PHASE_BRIEFING);
}

int is_multiplayer_game_type()
{
    // The conditional binds more loosely than ||, so this reads as (hot seat or campaign type) ? 1
    // : 0.
    return GameType == GAME_TYPE_HOT_SEAT || is_campaign_game_type() ? 1 : 0;
}

LParam BattleListWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // Mouse messages go straight to the controls. What they cause comes back as
    // MSG_CONTROL_PRESSED, with the command in wparam.
    if (message >= MSG_FIRST_MOUSE && message <= MSG_LAST_MOUSE) {
        return ui_route_mouse_message(g_screen.controls, window, message, wparam, lparam);
    }
    switch (message) {
    case MSG_CREATE: {
        shell_hooks.hide_menu_bar();
        // Opened before the slow loading starts. It stays up until the first paint, where
        // paint_parts closes it.
        const char* lines[] = {"Please Wait", "Loading and Initializing Data"};
        (void)open_nowait_box(0, 2, lines);
        g_screen.window = window;
        ClearChatLines();
        build_battle_list_screen();
        // Between machines the list's chat line takes the keyboard.
        chat_mode = battle_list_state() && chat_available() ? 1 : 0;
        return 0;
    }
    case MSG_DESTROY:
        chat_mode = 0;
        free_battle_list_screen();
        clear_list_screen();
        return 0;
    case MSG_PAINT:
        paint_list_screen(window, g_screen.controls, paint_parts);
        return 0;
    case MSG_CONTROL_PRESSED:
        control_command(static_cast<int>(wparam));
        return 0;
    case MSG_KEY_DOWN:
    case MSG_CHAR:
        // Keys reach the chat only on the battle list with chat available; elsewhere they are
        // swallowed without effect.
        if (chat_mode && battle_list_state() && chat_available()) {
            type_into_chat(message, static_cast<int>(wparam));
        }
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

LParam ListScreenWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    // The screen keeps the procedure it was made with: the choice's Start
    // clears the flag before the screen goes.
    static WindowProcedure made_with = nullptr;
    // The choice is made at creation, or at the first message if one arrives earlier, and
    // MSG_CREATE then decides it anew.
    if (message == MSG_CREATE || !made_with) {
        made_with = scenario_choice_pending ? ScenarioChoiceWndProc : BattleListWndProc;
    }
    // Copied before the static is cleared, so that MSG_DESTROY still reaches the procedure that
    // made the screen and can free its parts. The next screen then chooses afresh.
    const WindowProcedure procedure = made_with;
    if (message == MSG_DESTROY) {
        made_with = nullptr;
    }
    return procedure(window, message, wparam, lparam);
}

void install_battle_list_hooks()
{
    shell_hooks.leave_battle_selection = free_scenario_list;
    shell_hooks.select_side_button = select_side_button;
    shell_hooks.select_from_list = select_from_list;
    shell_hooks.start_chosen_battle = start_chosen_battle;
    // Answers 0 on the campaign list even if the table holds the name, since no battle is listed
    // there.
    shell_hooks.lists_scenario = [](const char* name) {
        return battle_list_state() && find_scenario_by_file_name(name) >= 0 ? 1 : 0;
    };
    shell_hooks.next_battle_chosen = next_battle_chosen;
    shell_hooks.offer_next_battle_choice = offer_next_battle_choice;
    shell_hooks.start_chosen_battle_failed = [](const char* error) {
        // Start is enabled again even when no error text was given; an empty or null text only
        // leaves out the box.
        set_start_enabled(1);
        if (error && error[0] != '\0') {
            show_list_notice("Error", error);
        }
    };
}

UiControl* battle_list_controls()
{
    return g_screen.controls;
}

void reset_battle_list_screen()
{
    // Must come before g_screen is overwritten, since the pointers to the controls and sprites
    // would otherwise be lost without being freed. The assignment then also clears start_pressed.
    free_battle_list_screen();
    g_screen = ListScreen{};
    chosen_side = -1;
}
RESET_ENTRY(reset_battle_list_screen);
