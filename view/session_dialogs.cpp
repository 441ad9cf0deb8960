// The "Select a Session" and "Name Game" dialogs and the waiting box, each in
// a loop of its own that keeps the idle step going.
#include "view/session_dialogs.h"

#include <cstdio>

#include "data/question_box.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"
#include "ui/session_panels.h"

namespace {

constexpr std::uint32_t kPullIntervalMs = 200;

// An entry's text, its two buttons' labels, its link kind and whether each button is enabled.
struct SessionEntry {
    const char* text;
    const char* first;
    const char* second;
    int kind;
    int first_enabled;
    int second_enabled;
};
constexpr SessionEntry kSessionEntries[NUM_SESSION_ENTRIES] = {
    {"<Select connection type>", "Host", "Join", SESSION_NONE, 0, 0},
    {"Hotseat Game", "Begin", "Join", SESSION_HOT_SEAT, 1, 0},
    {"Email Game", "Create", "Load", SESSION_EMAIL, 1, 1},
    // The online gaming service by what it is, not by the name of its library.
    {"Online Gaming Service", "Connect", "Join", SESSION_SERVICE, 1, 0},
};
constexpr const char* kSessionTexts[NUM_SESSION_ENTRIES] = {
    kSessionEntries[0].text, kSessionEntries[1].text, kSessionEntries[2].text, kSessionEntries[3].text};

int session_chosen(void* context)
{
    auto* m = static_cast<SelectSessionPanelModel*>(context);
    mark_whole_display_changed();
    set_session_buttons(m);
    return m->answer != SESSION_PANEL_OPEN;
}

int name_answered(void* context)
{
    mark_whole_display_changed();  // the panel is drawn with each frame
    return static_cast<NameGamePanelModel*>(context)->answer != SESSION_PANEL_OPEN;
}

struct Waiting {
    WaitingPanelModel* model;
    int (*players)();
    std::uint32_t next_pull;
    int joined;
};

int waiting_done(void* context)
{
    auto* w = static_cast<Waiting*>(context);
    mark_whole_display_changed();
    const std::uint32_t now = get_tick_count();
    if (static_cast<std::int32_t>(now - w->next_pull) >= 0) {
        w->next_pull = now + kPullIntervalMs;
        pull_incoming_messages();
        if (w->players && w->players() > 1) {
            w->joined = 1;
        }
    }
    return w->joined || w->model->answer != SESSION_PANEL_OPEN;
}

int run_until(int (*finished)(void*), void* context)
{
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.finished = finished;
    loop.context = context;
    loop.idle_wait_ms = 10;
    return run_modal_loop(loop);
}

}  // namespace

int session_entry_kind(int entry)
{
    return entry >= 0 && entry < NUM_SESSION_ENTRIES ? kSessionEntries[entry].kind : SESSION_NONE;
}

const char* session_entry_text(int entry)
{
    return entry >= 0 && entry < NUM_SESSION_ENTRIES ? kSessionEntries[entry].text : "";
}

void set_session_buttons(SelectSessionPanelModel* model)
{
    if (model->entry < 0 || model->entry >= NUM_SESSION_ENTRIES) {
        model->entry = 0;
    }
    const SessionEntry& e = kSessionEntries[model->entry];
    model->first_label = e.first;
    model->first_enabled = e.first_enabled;
    model->second_label = e.second;
    model->second_enabled = e.second_enabled;
}

int run_select_session_dialog(int* kind_out)
{
    SelectSessionPanelModel model;
    model.entries = kSessionTexts;
    model.entry_count = NUM_SESSION_ENTRIES;
    set_session_buttons(&model);
    show_select_session_panel(&model);
    const int how = run_until(session_chosen, &model);
    close_select_session_panel();
    const int kind = session_entry_kind(model.entry);
    if (kind_out) {
        *kind_out = kind;
    }
    // A disabled button or an entry without a kind ends nothing.
    if (how != MODAL_FINISHED || kind == 0) {
        return SESSION_PANEL_CANCEL;
    }
    return model.answer;
}

int run_name_game_dialog(char* name_out, int size)
{
    NameGamePanelModel model;
    show_name_game_panel(&model);
    int result = -1;
    for (;;) {
        if (run_until(name_answered, &model) != MODAL_FINISHED || model.answer != SESSION_PANEL_OK) {
            break;
        }
        if (model.name[0] == '\0') {
            close_name_game_panel();
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Error", "%s",
                                   "Please enter a name for this game");
            model.answer = SESSION_PANEL_OPEN;
            model.focus_name = 1;
            show_name_game_panel(&model);
            continue;
        }
        if (name_out && size > 0) {
            (void)std::snprintf(name_out, static_cast<std::size_t>(size), "%s", model.name);
        }
        result = 0;
        break;
    }
    close_name_game_panel();
    return result;
}

int run_waiting_box(int (*players_in_session)())
{
    WaitingPanelModel model;
    Waiting w{&model, players_in_session, get_tick_count() + kPullIntervalMs, 0};
    show_waiting_panel(&model);
    const int how = run_until(waiting_done, &w);
    close_waiting_panel();
    return how == MODAL_FINISHED && w.joined ? 0 : -1;
}
