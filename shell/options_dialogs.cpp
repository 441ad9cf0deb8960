// The Options and Game Speed dialogs: controls from the options, actions on them.
#include "shell/options_dialogs.h"

#include <algorithm>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/screen_states.h"
#include "platform/display.h"
#include "platform/machine_state.h"
#include "platform/music.h"
#include "platform/reset_registry.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "rules/message_layer.h"
#include "shell/command_line.h"
#include "shell/menu_commands.h"
#include "shell/option_bytes.h"
#include "shell/phase_change.h"
#include "view/map_view.h"

// Fills a panel model from the option variables, runs it in a modal loop and turns the player's
// events into option changes. On each turn of the loop `answered` lets the driver queue events,
// then hands them to the handler that the model's `game_speed` flag selects, until one returns 1.
// The Options handler writes to the live options at once and rebuilds the model after an action,
// so the controls follow the options. The Game Speed handler moves two working copies that reach
// the options only on Confirm. Each init function must run before the panel is shown, because it
// sets the flag, the controls and the bar range.
int options_outside_lists = 0;
int scroll_speed_copy = 0;
int move_speed_copy = 0;
LOCAL_STATE(options_outside_lists);
LOCAL_STATE(scroll_speed_copy);
LOCAL_STATE(move_speed_copy);

namespace {

constexpr int kListScreensMusic = 1;
constexpr int kConfirmOptions = 1134;
constexpr int kConfirmSpeed = 1;
constexpr int kCancelSpeed = 2;

void (*g_driver)(OptionsPanelModel*) = nullptr;

// The radio groups: each id with the value it stands for.
struct RadioValue {
    int id;
    int value;
};
// Values are looked up by id and never computed from it, since the ids need not be consecutive: in
// the music group 1265 stands for 2, and 1264 is absent.
const RadioValue kDifficulty[] = {{1255, 0}, {1256, 1}, {1257, 2}};
const RadioValue kTimeLimits[] = {{1249, 0}, {1250, 5}, {1251, 10}, {1252, 15}, {1253, 20}, {1254, 30}};
const RadioValue kMusic[] = {{1262, 0}, {1263, 1}, {1265, 2}, {1266, 3}};
const RadioValue kReports[] = {{1258, REPORT_NEVER}, {1259, REPORT_ALWAYS}, {1260, REPORT_WHEN_I_ATTACK},
                               {1261, REPORT_WHEN_I_DEFEND}};

// The check boxes that flip one option byte each.
struct FlipBox {
    int id;
    std::uint8_t* option;
};
const FlipBox kFlipBoxes[] = {{1231, &turn_separators}, {1244, &VideoOn}, {1247, &AutoCenter}, {1248, &auto_resolution}};

// The flags are reduced to 0 or 1, so callers may pass an option's raw value. Once the array is
// full, further controls are dropped without a sign.
void add_control(OptionsPanelModel* m, int id, int checked, int enabled)
{
    if (m->num_controls < OPTIONS_MAX_CONTROLS) {
        m->controls[m->num_controls++] = OptionsControl{id, checked != 0 ? 1 : 0, enabled != 0 ? 1 : 0};
    }
}

// The button whose value equals the option is the checked one. An option value missing from the
// table, such as a time limit of 7, leaves the whole group unchecked.
template <std::size_t N>
void add_radios(OptionsPanelModel* m, const RadioValue (&radios)[N], int value, int enabled)
{
    for (const RadioValue& r : radios) {
        add_control(m, r.id, r.value == value, enabled);
    }
}

template <std::size_t N>
const RadioValue* find_radio(const RadioValue (&radios)[N], int id)
{
    for (const RadioValue& r : radios) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

// The music of the screen the dialog is over, at night the battle's night tune.
void restart_music()
{
    if (command_line_no_music) {
        return;
    }
    // The running tune is stopped and its id cleared before the new one starts, so the id does not
    // go on naming the old tune.
    stop_music();
    current_music_id = MUS_NONE;
    start_music_by_id(options_outside_lists ? battle_music_id() : kListScreensMusic);
}

void set_music(int value)
{
    // MusicOn counts from 1 with 0 for none, while MusicKind counts from 0: button 1266 gives
    // value 3, so MusicOn becomes 3 and MusicKind 2. Choosing none returns before MusicKind is
    // written, so the last kind is kept.
    MusicOn = static_cast<std::uint8_t>(value);
    if (value == 0) {
        stop_music();
        current_music_id = MUS_NONE;
        return;
    }
    MusicKind = static_cast<std::uint8_t>(value - 1);
    restart_music();
}

bool on_list_screen()
{
    return CurrentPhase == PHASE_BATTLE_LIST || CurrentPhase == PHASE_CAMPAIGN_LIST;
}

void save_unless_editing()
{
    // The result of the save is ignored, so a failed write does not keep the dialog open; the new
    // values still hold for this run.
    if (!gEditMode) {
        (void)save_option_flags();
    }
}

int answered(void* context)
{
    auto* m = static_cast<OptionsPanelModel*>(context);
    // The panel is drawn with the frame: each turn of the loop shows one.
    mark_whole_display_changed();
    if (g_driver) {
        g_driver(m);
    }
    // The driver runs before the count is taken, so events it queues are handled in the same turn.
    // The queue is emptied first and the saved count drives the loop; events left after the one
    // that closes the dialog are dropped.
    const int count = m->num_events;
    m->num_events = 0;
    for (int i = 0; i < count && !m->closed; ++i) {
        const int ends = m->game_speed ? game_speed_dialog_event(m, m->events[i]) : options_dialog_event(m, m->events[i]);
        m->closed = ends;
    }
    return m->closed;
}

void run_panel(OptionsPanelModel* m)
{
    show_options_panel(m);
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.finished = answered;
    loop.context = m;
    loop.idle_wait_ms = 10;
    (void)run_modal_loop(loop);
    close_options_panel();
}

}  // namespace

// The result of a change is never negative, so -1 can safely mean no change. The clamp also pulls
// in a start value above max: 200 with a line to the left and max 150 gives 199, then 150.
int speed_bar_value(int value, int request, int position, int max)
{
    switch (request) {
    case SCROLL_LINE_LEFT:
        value -= 1;
        break;
    case SCROLL_LINE_RIGHT:
        value += 1;
        break;
    case SCROLL_PAGE_LEFT:
        value -= 10;
        break;
    case SCROLL_PAGE_RIGHT:
        value += 10;
        break;
    case SCROLL_THUMB_POSITION:
        value = position;
        break;
    case SCROLL_LEFT_END:
        value = 0;
        break;
    case SCROLL_RIGHT_END:
        value = max;
        break;
    default:
        return -1;
    }
    return std::clamp(value, 0, max);
}

void init_options_dialog(OptionsPanelModel* m)
{
    m->game_speed = 0;
    m->num_controls = 0;
    m->bar_max = OPTIONS_BAR_MAX;
    // The left group is chosen before play only, the time limit only between machines.
    const int before_play = on_list_screen() ? 1 : 0;
    // The time limit needs both conditions: a list screen and more than one machine.
    const int timed = before_play && gNumMachines > 1;
    // Levels above 2 are shown as the third button; only the display is capped, and play_level
    // itself keeps its value.
    add_radios(m, kDifficulty, std::min(play_level, 2), before_play);
    add_control(m, 1241, FOW == 0, before_play);
    // With FOW at 0 this box is shown unchecked and disabled, but LOS keeps its value and shows
    // again once FOW is on.
    add_control(m, 1242, LOS != 0 && FOW != 0, before_play && FOW != 0);
    add_control(m, 1243, LOF != 0, before_play);
    add_radios(m, kTimeLimits, time_limit, timed);
    // Without a sound engine (no sound device, or sound switched off from the
    // command line) the dialog shows music and effects as off, which they are,
    // and leaves the options as the player set them for a later run.
    const int sound = sound_engine_running;
    add_radios(m, kMusic, sound ? MusicOn : 0, sound);
    add_radios(m, kReports, ShowCombatReport, 1);
    add_control(m, 1245, sound && SoundFxOn, sound);
    add_control(m, 1231, turn_separators, 0);
    add_control(m, 1244, VideoOn, 1);
    add_control(m, 1247, AutoCenter, 1);
    add_control(m, 1248, auto_resolution, 1);
    // A speed above the bar's range (set in the Game Speed dialog) shows at its right end.
    m->bar_value[0] = std::min(ScrollSpeed, OPTIONS_BAR_MAX);
    m->bar_value[1] = std::min(static_cast<int>(MoveSpeed), OPTIONS_BAR_MAX);
}

int options_dialog_event(OptionsPanelModel* m, const OptionsEvent& e)
{
    // The bars are handled before the lookup because they are not in the control list. A first
    // move starts from the real option, not the capped display, so a ScrollSpeed of 200 moved one
    // line lands on 150.
    if (e.id == OPTIONS_SCROLL_BAR || e.id == OPTIONS_MOVE_BAR) {
        const bool scroll = e.id == OPTIONS_SCROLL_BAR;
        const int v = speed_bar_value(scroll ? ScrollSpeed : MoveSpeed, e.request, e.position, OPTIONS_BAR_MAX);
        if (v >= 0) {
            if (scroll) {
                ScrollSpeed = v;
            } else {
                MoveSpeed = static_cast<std::uint8_t>(v);
            }
        }
        init_options_dialog(m);
        return 0;
    }
    const OptionsControl* control = find_options_control(m, e.id);
    // Confirm is exempt because it is never added to the control list. Other ids must be enabled
    // in the model as last rebuilt, so if one event leaves FOW at 0, a 1242 later in the same turn
    // is ignored.
    if (e.id != kConfirmOptions && (!control || !control->enabled)) {
        return 0;
    }
    if (e.id == kConfirmOptions) {
        save_unless_editing();
        return 1;
    }
    if (const RadioValue* r = find_radio(kDifficulty, e.id)) {
        play_level = r->value;
    } else if (const RadioValue* r = find_radio(kTimeLimits, e.id)) {
        time_limit = r->value;
    } else if (const RadioValue* r = find_radio(kMusic, e.id)) {
        set_music(r->value);
    } else if (const RadioValue* r = find_radio(kReports, e.id)) {
        ShowCombatReport = static_cast<unsigned char>(r->value);
    } else if (e.id == 1241) {
        toggle_full_visibility();
    } else if (e.id == 1242) {
        LOS = LOS == 0 ? 1 : 0;
    } else if (e.id == 1243) {
        LOF = LOF == 0 ? 1 : 0;
    } else if (e.id == 1245) {
        SoundFxOn = SoundFxOn ? 0 : 1;
        if (!SoundFxOn) {
            stop_all_sounds();
        }
    } else {
        for (const FlipBox& f : kFlipBoxes) {
            if (f.id == e.id) {
                *f.option = *f.option ? 0 : 1;
            }
        }
    }
    // The whole model is rebuilt because one action can change other controls, as FOW does with
    // the state of 1242.
    init_options_dialog(m);
    return 0;
}

void init_game_speed_dialog(OptionsPanelModel* m)
{
    m->game_speed = 1;
    m->num_controls = 0;
    m->bar_max = GAME_SPEED_BAR_MAX;
    // Only the scroll speed needs the clamp; the move speed is a byte and already fits 0 to 255.
    scroll_speed_copy = std::clamp(ScrollSpeed, 0, GAME_SPEED_BAR_MAX);
    move_speed_copy = MoveSpeed;
    m->bar_value[0] = scroll_speed_copy;
    m->bar_value[1] = move_speed_copy;
}

int game_speed_dialog_event(OptionsPanelModel* m, const OptionsEvent& e)
{
    if (e.id == OPTIONS_SCROLL_BAR || e.id == OPTIONS_MOVE_BAR) {
        const int slot = e.id == OPTIONS_SCROLL_BAR ? 0 : 1;
        int& copy = slot == 0 ? scroll_speed_copy : move_speed_copy;
        const int v = speed_bar_value(copy, e.request, e.position, GAME_SPEED_BAR_MAX);
        if (v >= 0) {
            copy = v;
            m->bar_value[slot] = v;
        }
        return 0;
    }
    if (e.id == kConfirmSpeed) {
        // Both copies stay within 0 to 255, so the masks do not alter them.
        ScrollSpeed = scroll_speed_copy & 0xFF;
        MoveSpeed = static_cast<std::uint8_t>(move_speed_copy & 0xFF);
        save_unless_editing();
        return 1;
    }
    // Cancel ends the dialog without touching the options; an unknown id leaves it open.
    return e.id == kCancelSpeed ? 1 : 0;
}

int run_options_dialog()
{
    OptionsPanelModel model;
    // Set before the panel runs, because the music buttons read it to choose between the battle
    // tune and the list screens' tune.
    options_outside_lists = on_list_screen() ? 0 : 1;
    init_options_dialog(&model);
    run_panel(&model);
    return 0;
}

int run_game_speed_dialog()
{
    OptionsPanelModel model;
    init_game_speed_dialog(&model);
    run_panel(&model);
    return 1;
}

void set_options_dialog_driver(void (*driver)(OptionsPanelModel*))
{
    g_driver = driver;
}

void reset_options_dialogs()
{
    options_outside_lists = 0;
    scroll_speed_copy = 0;
    move_speed_copy = 0;
    g_driver = nullptr;
}
RESET_ENTRY(reset_options_dialogs);
