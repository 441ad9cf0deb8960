// The live links' slices of waiting that keep the screen alive, and their box.
#include "net/link_waits.h"

#include <chrono>

#include "data/question_box.h"
#include "platform/window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The idle step's mode that carries out no game message.
constexpr int kIdleWithoutMessages = 0x61;
constexpr int kIdleWaitMs = 5;

struct Slice {
    Clock::time_point end;
    int (*done)(void*);
    void* context;
};

int slice_over(void* context)
{
    const Slice* s = static_cast<const Slice*>(context);
    if (s->done && s->done(s->context) != 0) {
        return 1;
    }
    return Clock::now() >= s->end ? 1 : 0;
}

}  // namespace

int keep_screen_alive(int ms, int (*done)(void* context), void* context)
{
    Slice slice{Clock::now() + std::chrono::milliseconds(ms), done, context};
    ModalLoop loop;
    loop.filter = MODAL_DROP_OTHER_INPUT;
    loop.idle_mode = kIdleWithoutMessages;
    loop.context = &slice;
    loop.finished = slice_over;
    loop.idle_wait_ms = kIdleWaitMs;
    return run_modal_loop(loop) == MODAL_QUIT ? 0 : 1;
}

void show_link_box(const char* caption, const char* text)
{
    (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, caption, "%s", text);
}
