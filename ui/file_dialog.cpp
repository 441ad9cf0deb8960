// The file dialog: the listing of a folder, the checked name, the choosers
// and the dialog's run.
#include "ui/file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <system_error>

#include "platform/display.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "ui/file_dialog_panel.h"
#include "ui/game_cursor.h"

namespace {

namespace fs = std::filesystem;

// Runs the file dialog as a loop around a replaceable chooser. run_file_dialog builds a
// FileDialogState, lists its folder and lets the chooser in g_chooser edit the name and folder.
// file_dialog_choice_path then turns that state into a full path or a reason for refusal, and a
// refusal puts the same state before the chooser again. The chooser, the script and the record of
// shown states are globals that last from one dialog to the next until reset_file_dialog clears
// them.
FileChooser g_chooser = nullptr;
struct ScriptedAnswer {
    bool cancel;
    std::string name;
    int folder;
};
std::deque<ScriptedAnswer> g_script;
std::vector<FileDialogState> g_shown;

void reset_file_dialog()
{
    g_chooser = nullptr;
    g_script.clear();
    g_shown.clear();
}
RESET_ENTRY(reset_file_dialog);

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The floors above give only file paths, so the folder is found by asking for a made-up file and
// taking its parent: data/saves/probe gives data/saves. A null answer gives an empty path, which
// lists no files.
fs::path folder_path(const FileDialogState& state, int folder)
{
    const char* probe = state.where && state.where->file_path ? state.where->file_path("probe", folder) : nullptr;
    return probe ? fs::path(probe).parent_path() : fs::path();
}

int scripted_chooser(FileDialogState& state)
{
    g_shown.push_back(state);
    // An exhausted script cancels, which also ends the loop in run_file_dialog when the last
    // scripted answer was refused.
    if (g_script.empty()) {
        return 0;
    }
    const ScriptedAnswer answer = g_script.front();
    g_script.pop_front();
    if (answer.cancel) {
        return 0;
    }
    if (answer.folder >= 0) {
        state.folder = answer.folder;
    }
    state.name = answer.name;
    return 1;
}

struct PanelLoop {
    FileDialogState* state;
    FileDialogPanelModel* model;
};

int panel_answered(void* context)
{
    auto* loop = static_cast<PanelLoop*>(context);
    FileDialogPanelModel& m = *loop->model;
    if (m.relist) {
        m.relist = 0;
        // The panel's folder is a position in the list, not a folder number; both lists are built
        // in the same order, so the position fits here too. With folders 3 and 7 and position 1,
        // the state gets 7.
        loop->state->folder = loop->state->folders[static_cast<std::size_t>(m.folder)];
        loop->state->all_files = m.filter == 1 ? 1 : 0;
        list_file_dialog_folder(loop->state);
        m.files = loop->state->files;
    }
    // The panel is drawn with the frame: each turn of the loop shows one.
    mark_whole_display_changed();
    return m.answer != FILE_PANEL_OPEN;
}

}  // namespace

int imgui_file_chooser(FileDialogState& state)
{
    FileDialogPanelModel model;
    model.title = state.spec ? state.spec->title : "";
    model.save = state.spec ? state.spec->save : 0;
    for (std::size_t i = 0; i < state.folders.size(); ++i) {
        const char* shown =
            state.where && state.where->folder_name ? state.where->folder_name(state.folders[i]) : nullptr;
        std::string name = shown ? shown : "";
        if (!name.empty() && name.back() == '\\') {
            name.pop_back();
        }
        model.folders.push_back(name);
        if (state.folders[i] == state.folder) {
            model.folder = static_cast<int>(i);
        }
    }
    // All Files has to stay second: panel_answered takes filter 1 to mean it, and all_files serves
    // as the position.
    model.filters = {state.spec ? state.spec->filter : "", "All Files (*.*)"};
    model.filter = state.all_files;
    model.files = state.files;
    (void)std::snprintf(model.name, sizeof model.name, "%s", state.name.c_str());
    // The panel keeps a pointer to this local model, so it must be closed before any return below.
    show_file_dialog_panel(&model);
    PanelLoop context{&state, &model};
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.finished = panel_answered;
    loop.context = &context;
    loop.idle_wait_ms = 10;
    const int how = run_modal_loop(loop);
    close_file_dialog_panel();
    if (how != MODAL_FINISHED || model.answer != FILE_PANEL_OK) {
        return 0;
    }
    state.name = model.name;
    state.folder = state.folders[static_cast<std::size_t>(model.folder)];
    return 1;
}

void list_file_dialog_folder(FileDialogState* state)
{
    state->files.clear();
    const std::string suffix = state->spec && !state->all_files ? lower(std::string(".") + state->spec->extension) : "";
    std::error_code ec;
    // The error code keeps the iterator from throwing: a missing folder gives an empty list. An
    // entry that cannot be examined is skipped, since a successful increment clears its error
    // before the loop tests it.
    for (fs::directory_iterator it(folder_path(*state, state->folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        const std::string l = lower(name);
        // With extension sav, Game1.SAV has 9 characters and its last 4 are compared from position
        // 5. A file called just .sav is left out, as the name must be longer than the suffix.
        if (suffix.empty() || (l.size() > suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)) {
            state->files.push_back(name);
        }
    }
    std::sort(state->files.begin(), state->files.end(),
              [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
}

std::string file_dialog_choice_path(const FileDialogState& state, std::string* reason)
{
    std::string name = state.name;
    if (name.empty() || name.find('*') != std::string::npos || name.find('?') != std::string::npos) {
        *reason = "Please give a file name.";
        return {};
    }
    // Only a plain name: the folders are the game's own.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
        *reason = "Please give the file's name alone; its folder is chosen above the list.";
        return {};
    }
    // A null where or allowed makes an empty range, so every folder is refused here and where is
    // not null further down.
    const int* allowed = state.where ? state.where->allowed : nullptr;
    const int* allowed_end = allowed ? allowed + state.where->allowed_count : nullptr;
    if (std::find(allowed, allowed_end, state.folder) == allowed_end) {
        *reason = "That folder is not one of the game's.";
        return {};
    }
    // With extension sav, game1 becomes game1.sav, while game.1 already has an extension and stays
    // as it is.
    if (state.spec && fs::path(name).extension().empty()) {
        name += std::string(".") + state.spec->extension;
    }
    const char* path = state.where->file_path ? state.where->file_path(name.c_str(), state.folder) : nullptr;
    if (!path) {
        *reason = "That name cannot be used.";
        return {};
    }
    std::error_code ec;
    if (state.spec && state.spec->must_exist && !fs::is_regular_file(path, ec)) {
        *reason = "There is no file of that name.";
        return {};
    }
    return path;
}

void set_file_chooser(FileChooser chooser)
{
    g_chooser = chooser;
}

void use_scripted_file_chooser()
{
    g_chooser = scripted_chooser;
}

void script_file_dialog_answer(const char* name, int folder)
{
    g_script.push_back(ScriptedAnswer{name == nullptr, name ? name : "", folder});
}

const std::vector<FileDialogState>& scripted_file_dialogs_shown()
{
    return g_shown;
}

int run_file_dialog(char* path_out, int size, const FileDialogSpec& spec, const FileDialogFolders& where)
{
    if (!path_out || size <= 0) {
        return 0;
    }
    hide_game_cursor();
    FileDialogState state;
    state.spec = &spec;
    state.where = &where;
    state.folder = spec.folder;
    state.folders.assign(where.allowed, where.allowed + where.allowed_count);
    state.name = spec.default_name;
    list_file_dialog_folder(&state);
    int chosen = 0;
    while (g_chooser && g_chooser(state)) {
        std::string reason;
        const std::string path = file_dialog_choice_path(state, &reason);
        // The size must leave room for the closing zero: a path of 259 characters needs a buffer
        // of 260.
        if (!path.empty() && path.size() < static_cast<std::size_t>(size)) {
            std::memcpy(path_out, path.c_str(), path.size() + 1);
            chosen = 1;
            break;
        }
        if (where.refuse) {
            where.refuse(path.empty() ? reason.c_str() : "That path is too long for the game to keep.");
        }
        // The chooser may have changed the folder before the refusal, so the list is rebuilt for
        // the next round.
        list_file_dialog_folder(&state);
    }
    show_game_cursor();
    return chosen;
}
