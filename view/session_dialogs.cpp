// The "Select a Session" and "Name Game" dialogs and the waiting box, each in
// a loop of its own that keeps the idle step going.
#include "view/session_dialogs.h"

#include <cstdio>
#include <cstring>

#include "data/question_box.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"
#include "ui/session_panels.h"

namespace {

// Three modal dialogs run through run_until, whose finished callback does the work of each turn
// and says when to stop. The session dialog keeps its state in a SelectSessionDialog: opening maps
// the first entry, each step maps a changed entry, refreshes the found sessions and judges the
// buttons, and finishing copies out the address and releases the finding. Network providers come
// from the shared g_directory, which has to be set before the dialog opens, because the entry list
// is built then. The waiting box polls a progress function on a timer of its own.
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
// The row number is the list entry, so the order here is the order shown. Row 0 is also the
// fallback for an entry out of range or a provider that cannot be used.
constexpr SessionEntry kSessionEntries[NUM_SESSION_ENTRIES] = {
    {"<Select connection type>", "Host", "Join", SESSION_NONE, 0, 0},
    {"Hotseat Game", "Begin", "Join", SESSION_HOT_SEAT, 1, 0},
    {"Email Game", "Create", "Load", SESSION_EMAIL, 1, 1},
    // The online gaming service by what it is, not by the name of its library.
    {"Online Gaming Service", "Connect", "Join", SESSION_SERVICE, 1, 0},
    // A cable or two modems: the host answers the call, the joiner dials.
    {"Serial Cable or Modem", "Host", "Join", SESSION_SERIAL, 1, 1},
};
SessionDirectory g_directory;

bool is_provider(int entry)
{
    return entry >= NUM_SESSION_ENTRIES && entry < NUM_SESSION_ENTRIES + g_directory.provider_count;
}

// Only meaningful once is_provider holds: with five fixed entries, entry 6 is provider 1.
int provider_of(int entry)
{
    return entry - NUM_SESSION_ENTRIES;
}

// A modem_provider of -1 matches nothing, since provider numbers start at 0.
bool is_modem(int entry)
{
    return is_provider(entry) && provider_of(entry) == g_directory.modem_provider;
}

// The entry the buttons stand for: a provider that could not be used counts as none.
void set_buttons_for(SelectSessionPanelModel* model, int usable)
{
    if (!usable) {
        const SessionEntry& e = kSessionEntries[0];
        model->first_label = e.first;
        model->first_enabled = e.first_enabled;
        model->second_label = e.second;
        model->second_enabled = e.second_enabled;
        return;
    }
    set_session_buttons(model);
}

// Also runs when no finding was started, as on the first mapping of a dialog, so the directory's
// release function has to accept that.
void release_finding()
{
    if (g_directory.release) {
        g_directory.release();
    }
}

// The sessions found, the selection kept by the session's address.
void refresh_sessions(SelectSessionDialog* d)
{
    // The selection is an index and the new list may be in another order, so the address is copied
    // out before the rows are overwritten.
    char kept[SESSION_ADDRESS_MAX + 1] = {};
    if (d->model.session >= 0 && d->model.session < d->session_count) {
        (void)std::snprintf(kept, sizeof kept, "%s", d->sessions[d->model.session].address);
    }
    d->session_count = g_directory.found_sessions ? g_directory.found_sessions(d->sessions, MAX_LISTED_SESSIONS) : 0;
    // A count out of range empties the list instead of being cut to the maximum.
    if (d->session_count < 0 || d->session_count > MAX_LISTED_SESSIONS) {
        d->session_count = 0;
    }
    d->model.session = -1;
    for (int i = 0; i < d->session_count; ++i) {
        d->sessions[i].name[sizeof d->sessions[i].name - 1] = '\0';
        d->sessions[i].address[SESSION_ADDRESS_MAX] = '\0';
        // The texts point into the dialog's own rows, so a dialog that is open must not be copied
        // or moved.
        d->session_texts[i] = d->sessions[i].name;
        // An empty address matches nothing, so a session without one loses its selection at each
        // refresh. If two rows share the address, the later one is selected.
        if (kept[0] != '\0' && std::strcmp(d->sessions[i].address, kept) == 0) {
            d->model.session = i;
        }
    }
    d->model.sessions = d->session_texts;
    d->model.session_count = d->session_count;
    ++d->refreshes;
}

// A new entry chosen: the finding of the last one stops, the new one is mapped
// to its kind and its buttons are set.
void map_entry(SelectSessionDialog* d, std::uint32_t now)
{
    d->timer_on = 0;
    d->modem_listed = 0;
    // The old finding is released before another provider is started; the rows it gave are dropped
    // with it.
    release_finding();
    d->session_count = 0;
    d->model.session = -1;
    d->model.session_count = 0;
    d->model.show_sessions = 0;
    int entry = d->model.entry;
    if (entry < 0 || entry >= session_entry_count()) {
        entry = d->model.entry = 0;
    }
    int usable = 1;
    if (is_provider(entry)) {
        if (is_modem(entry)) {
            // The modem is not started here; step_select_session does that on the first press of
            // its second button.
            d->kind = SESSION_NETWORK_MODEM;
        } else if (g_directory.start_finding && g_directory.start_finding(provider_of(entry)) == 0) {
            d->kind = SESSION_NETWORK;
            d->model.show_sessions = 1;
            refresh_sessions(d);
        } else {
            usable = 0;
        }
        if (usable) {
            // The timer runs for the modem too, but its ticks refresh nothing until modem_listed
            // is set.
            d->timer_on = 1;
            d->next_refresh = now + SESSION_REFRESH_MS;
        } else {
            d->model.entry = 0;
            d->kind = SESSION_NONE;
        }
    } else {
        d->kind = session_entry_kind(entry);
    }
    // Records the entry after any fallback to 0, so the next step does not take the fallback for a
    // new choice and map it again.
    d->mapped_entry = d->model.entry;
    set_buttons_for(&d->model, usable);
}

int session_chosen(void* context)
{
    auto* d = static_cast<SelectSessionDialog*>(context);
    mark_whole_display_changed();
    return step_select_session(d, get_tick_count());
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
    int failed;
};

int waiting_done(void* context)
{
    auto* w = static_cast<Waiting*>(context);
    mark_whole_display_changed();
    const std::uint32_t now = get_tick_count();
    // The signed difference keeps working when the tick counter wraps: with next_pull at
    // 0xFFFFFFF0 and now at 5 it is 21, so the pull is due.
    if (static_cast<std::int32_t>(now - w->next_pull) >= 0) {
        // Counted from now, not from the missed time, so a slow turn is not followed by a burst of
        // pulls.
        w->next_pull = now + kPullIntervalMs;
        pull_incoming_messages();
        // Asked after the pull, so the answer can reflect messages that have just come in. Without
        // a progress function the answer stays 1, and only the panel can end the wait.
        const int progress = w->players ? w->players() : 1;
        if (progress > 1) {
            w->joined = 1;
        } else if (progress < 0) {
            w->failed = 1;
        }
    }
    return w->joined || w->failed || w->model->answer != SESSION_PANEL_OPEN;
}

// The context is handed to the callback as an untyped pointer, so each callback must be paired
// with the type it casts to. Callers compare the result with MODAL_FINISHED, as the loop can end
// for other reasons.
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

void set_session_directory(const SessionDirectory& directory)
{
    // Copies the structure but not the names it points to; these must stay valid while the
    // directory is in use.
    g_directory = directory;
    if (g_directory.provider_count < 0 || g_directory.provider_names == nullptr) {
        g_directory.provider_count = 0;
    }
    // entry_texts has room for the fixed entries and this many providers, so a count of 6 is cut
    // to the first 4.
    if (g_directory.provider_count > MAX_SESSION_PROVIDERS) {
        g_directory.provider_count = MAX_SESSION_PROVIDERS;
    }
}

int session_entry_count()
{
    return NUM_SESSION_ENTRIES + g_directory.provider_count;
}

int session_entry_kind(int entry)
{
    if (entry >= 0 && entry < NUM_SESSION_ENTRIES) {
        return kSessionEntries[entry].kind;
    }
    if (is_provider(entry)) {
        return is_modem(entry) ? SESSION_NETWORK_MODEM : SESSION_NETWORK;
    }
    return SESSION_NONE;
}

const char* session_entry_text(int entry)
{
    if (entry >= 0 && entry < NUM_SESSION_ENTRIES) {
        return kSessionEntries[entry].text;
    }
    if (is_provider(entry)) {
        return g_directory.provider_names[provider_of(entry)];
    }
    return "";
}

// Writes the entry back as 0 when it is out of range. It sees only the panel's model, not whether
// the modem's sessions are listed, so set_dialog_buttons adjusts the result for that case.
void set_session_buttons(SelectSessionPanelModel* model)
{
    if (model->entry < 0 || model->entry >= session_entry_count()) {
        model->entry = 0;
    }
    if (is_provider(model->entry)) {
        model->first_label = "Host";
        model->first_enabled = 1;
        if (is_modem(model->entry)) {
            model->second_label = "Connect";
            model->second_enabled = 1;
            return;
        }
        model->second_label = "Join";
        const bool chosen = model->session >= 0 && model->session < model->session_count;
        model->second_enabled = chosen || model->address[0] != '\0' ? 1 : 0;
        return;
    }
    const SessionEntry& e = kSessionEntries[model->entry];
    model->first_label = e.first;
    model->first_enabled = e.first_enabled;
    model->second_label = e.second;
    model->second_enabled = e.second_enabled;
}

namespace {

// The modem's sessions once listed are joined, not hosted: "Join" enabled
// with a session, "Host" no more.
void set_dialog_buttons(SelectSessionDialog* d)
{
    set_session_buttons(&d->model);
    if (d->kind == SESSION_NETWORK_MODEM && d->modem_listed) {
        const bool chosen = d->model.session >= 0 && d->model.session < d->model.session_count;
        d->model.first_enabled = 0;
        d->model.second_label = "Join";
        d->model.second_enabled = chosen || d->model.address[0] != '\0' ? 1 : 0;
    }
}

}  // namespace

// Leaves the model's answer untouched, so it expects a fresh dialog. The mapping is done here, and
// the first step does not repeat it unless the entry has changed.
void open_select_session(SelectSessionDialog* d, std::uint32_t now)
{
    const int count = session_entry_count();
    for (int i = 0; i < count; ++i) {
        d->entry_texts[i] = session_entry_text(i);
    }
    d->model.entries = d->entry_texts;
    d->model.entry_count = count;
    d->model.entry = 0;
    map_entry(d, now);
}

// The order matters: the entry is mapped and the list refreshed first, then the buttons are set,
// and only then is the answer judged, so a press counts against the current state of its button.
int step_select_session(SelectSessionDialog* d, std::uint32_t now)
{
    if (d->model.entry != d->mapped_entry) {
        map_entry(d, now);
    }
    if (d->timer_on && static_cast<std::int32_t>(now - d->next_refresh) >= 0) {
        d->next_refresh = now + SESSION_REFRESH_MS;
        if (d->kind == SESSION_NETWORK || (d->kind == SESSION_NETWORK_MODEM && d->modem_listed)) {
            refresh_sessions(d);
        }
    }
    if (d->kind != SESSION_NONE) {
        set_dialog_buttons(d);
    }
    if (d->model.answer == SESSION_PANEL_SECOND && d->kind == SESSION_NETWORK_MODEM && !d->modem_listed) {
        // The modem's first press of "Connect" lists its sessions; the dialog stays.
        d->model.answer = SESSION_PANEL_OPEN;
        if (g_directory.start_finding && g_directory.start_finding(provider_of(d->model.entry)) == 0) {
            d->modem_listed = 1;
            d->model.show_sessions = 1;
            refresh_sessions(d);
            // Relabels the second button and disables it until a session is selected or an address
            // typed, so the next press is a real join.
            set_dialog_buttons(d);
        } else {
            d->model.entry = 0;
            map_entry(d, now);
        }
    }
    // A disabled button ends nothing.
    if ((d->model.answer == SESSION_PANEL_OK && !d->model.first_enabled) ||
        (d->model.answer == SESSION_PANEL_SECOND && !d->model.second_enabled)) {
        d->model.answer = SESSION_PANEL_OPEN;
    }
    return d->model.answer != SESSION_PANEL_OPEN;
}

int finish_select_session(SelectSessionDialog* d, int* kind_out, char* address_out, int address_size)
{
    d->timer_on = 0;
    int answer = d->model.answer;
    // Taken from the entry, not from d->kind; the two agree once a step has mapped the entry.
    int kind = session_entry_kind(d->model.entry);
    if (answer != SESSION_PANEL_OK && answer != SESSION_PANEL_SECOND) {
        answer = SESSION_PANEL_CANCEL;
    }
    if (kind == SESSION_NONE) {
        answer = SESSION_PANEL_CANCEL;
    }
    if (address_out && address_size > 0) {
        const char* address = "";
        // A selected session wins over a typed address. The address is written even when the
        // answer is Cancel, and is cut to fit address_size.
        if (d->model.session >= 0 && d->model.session < d->session_count) {
            address = d->sessions[d->model.session].address;
        } else {
            address = d->model.address;
        }
        (void)std::snprintf(address_out, static_cast<std::size_t>(address_size), "%s", address);
    }
    // What the finding holds is released whichever way the dialog ends: the
    // host and the join open the link afresh.
    release_finding();
    if (kind_out) {
        *kind_out = kind;
    }
    return answer;
}

int run_select_session_dialog(int* kind_out, char* address_out, int address_size)
{
    SelectSessionDialog d;
    open_select_session(&d, get_tick_count());
    show_select_session_panel(&d.model);
    const int how = run_until(session_chosen, &d);
    close_select_session_panel();
    // A loop ended from outside leaves no valid choice, so it counts as Cancel; finishing still
    // runs, to release the finding.
    if (how != MODAL_FINISHED) {
        d.model.answer = SESSION_PANEL_CANCEL;
    }
    return finish_select_session(&d, kind_out, address_out, address_size);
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
            // The panel is taken down while the error box is up, then shown again with the same
            // model.
            close_name_game_panel();
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Error", "%s",
                                   "Please enter a name for this game");
            // Without this reset name_answered would see the old OK and end the new loop on its
            // first turn.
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

int run_waiting_box(int (*progress)(), const char* text)
{
    WaitingPanelModel model;
    if (text) {
        model.text = text;
    }
    // The first pull is due one interval after opening, not at once.
    Waiting w{&model, progress, get_tick_count() + kPullIntervalMs, 0, 0};
    show_waiting_panel(&model);
    const int how = run_until(waiting_done, &w);
    close_waiting_panel();
    // A join noticed in the same turn as a press of Cancel still gives 0.
    return how == MODAL_FINISHED && w.joined ? 0 : -1;
}
