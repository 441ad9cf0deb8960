// The help window: its file, its search as the player types and its modal run.
#include "shell/help_window.h"

#include "data/question_box.h"
#include "platform/display.h"
#include "platform/reset_registry.h"
#include "platform/trace_log.h"
#include "platform/window.h"
#include "shell/settings_file.h"

namespace {

// Shows the help as a modal window over the game. run_help_window loads the book, copies its
// topics into a panel model and runs a modal loop, in which the closed callback repeats the search
// and reports when the model says the window is closed. The panel and the loop share that one
// model by pointer.
void (*g_driver)(HelpPanelModel*) = nullptr;

// Both pointers are borrowed from run_help_window's locals and hold only while its modal loop
// runs.
struct HelpRun {
    const HelpBook* book;
    HelpPanelModel* model;
};

int closed(void* context)
{
    auto* run = static_cast<HelpRun*>(context);
    mark_whole_display_changed();
    // The driver goes before the search and the closed flag is read last, so a query or a close it
    // sets takes effect in the same turn.
    if (g_driver) {
        g_driver(run->model);
    }
    update_help_search(*run->book, run->model);
    return run->model->closed;
}

}  // namespace

bool load_help_file(HelpBook* book, std::string* error)
{
    std::string path;
    std::string content;
    if (!read_game_folder_file(HELP_FILE_NAME, &path, &content, error)) {
        return false;
    }
    return parse_help_file(content, path.c_str(), book, error);
}

void fill_help_panel(const HelpBook& book, int tab, HelpPanelModel* model)
{
    *model = HelpPanelModel{};
    // Titles and texts keep the book's order, so one topic index serves the book and both lists.
    for (const HelpTopic& t : book.topics) {
        model->titles.push_back(t.title);
        model->texts.push_back(t.text);
    }
    model->tab = tab == HELP_TAB_SEARCH ? HELP_TAB_SEARCH : HELP_TAB_CONTENTS;
    model->focus_query = model->tab == HELP_TAB_SEARCH ? 1 : 0;
    // With no topics there is nothing to show, and -1 says so.
    model->topic = model->titles.empty() ? -1 : 0;
    update_help_search(book, model);
}

void update_help_search(const HelpBook& book, HelpPanelModel* model)
{
    if (model->found_for == model->query) {
        return;
    }
    model->found_for = model->query;
    model->found = find_help_topics(book, model->query);
    // The first topic found is shown, unless the one shown is among them.
    bool shown_found = false;
    for (const int i : model->found) {
        shown_found = shown_found || i == model->topic;
    }
    // With topics 2 and 5 found, a shown topic 5 stays, while a shown topic 0 gives way to 2. When
    // nothing is found the shown topic stays.
    if (!model->found.empty() && !shown_found) {
        model->topic = model->found.front();
    }
}

int run_help_window(int tab)
{
    HelpBook book;
    std::string error;
    if (!load_help_file(&book, &error)) {
        (void)tarni_log(TRACE_WARNING, "The help was refused: %s", error.c_str());
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Ironvale",
                               "The help cannot be shown:\n%s", error.c_str());
        return 0;
    }
    HelpPanelModel model;
    fill_help_panel(book, tab, &model);
    show_help_panel(&model);
    HelpRun run{&book, &model};
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.finished = closed;
    loop.context = &run;
    loop.idle_wait_ms = 10;
    (void)run_modal_loop(loop);
    // The panel was given the address of the local model, so it is closed before that model goes
    // out of scope.
    close_help_panel();
    return 1;
}

void set_help_window_driver(void (*driver)(HelpPanelModel*))
{
    g_driver = driver;
}

void reset_help_window()
{
    g_driver = nullptr;
}
RESET_ENTRY(reset_help_window);
