// The About box's texts and its modal run.
#include "shell/about_box.h"

#include <cstdio>

#include "platform/display.h"
#include "platform/reset_registry.h"
#include "platform/window.h"
#include "shell/splash.h"

// Shows the program's notice and version in a modal panel. run_about_box fills a model on its own
// stack and hands it to both the panel and the loop, which ends once the model's answered field is
// no longer 0.
const char* const ABOUT_NOTICE =
    "Ironvale, a turn-based tactical war game of two armies on a hex map. "
    "Free software, made by its own developers; it comes with no warranty.";

namespace {

void (*g_driver)(AboutPanelModel*) = nullptr;

// The driver runs before the field is read, so an answer it gives ends the loop on the same turn.
int answered(void* context)
{
    auto* m = static_cast<AboutPanelModel*>(context);
    mark_whole_display_changed();
    if (g_driver) {
        g_driver(m);
    }
    return m->answered;
}

}  // namespace

void fill_about_box(AboutPanelModel* model)
{
    // The version line is built on first need and kept for later calls.
    if (!version_line[0]) {
        make_version_line();
    }
    (void)std::snprintf(model->notice, sizeof model->notice, "%s", ABOUT_NOTICE);
    (void)std::snprintf(model->version, sizeof model->version, "%s", version_line);
    model->second[0] = 0;
    model->answered = 0;
}

int run_about_box()
{
    AboutPanelModel model;
    fill_about_box(&model);
    show_about_panel(&model);
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.finished = answered;
    loop.context = &model;
    loop.idle_wait_ms = 10;
    (void)run_modal_loop(loop);
    close_about_panel();
    return 1;
}

void set_about_box_driver(void (*driver)(AboutPanelModel*))
{
    g_driver = driver;
}

void reset_about_box()
{
    g_driver = nullptr;
}
RESET_ENTRY(reset_about_box);
