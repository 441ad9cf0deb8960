// The game's own memory on the largest battle with all its art: the whole
// program run as the player runs it, in its SDL window on SDL's driver
// without a screen and with SDL's own software renderer (so no window system
// and no graphics driver take any memory), at the picture's own size, opening
// on the maximum-size battle and shown at both zooms; every block the
// allocator hands out is counted, and its peak is printed with the program's
// static data beside the aim.
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "ai/ai_records.h"
#include "platform/window.h"
#include "shell/startup.h"
#include "view/map_window.h"

// The allocator's own entry points, which the counting ones below hand on to;
// glibc gives them these names.
extern "C" {
void* __libc_malloc(std::size_t size);                           // NOLINT(bugprone-reserved-identifier): glibc's name
void* __libc_calloc(std::size_t count, std::size_t size);        // NOLINT(bugprone-reserved-identifier): glibc's name
void* __libc_realloc(void* block, std::size_t size);             // NOLINT(bugprone-reserved-identifier): glibc's name
void* __libc_memalign(std::size_t alignment, std::size_t size);  // NOLINT(bugprone-reserved-identifier): glibc's name
void __libc_free(void* block);                                   // NOLINT(bugprone-reserved-identifier): glibc's name
// The ends of the program's own data and zeroed data.
extern char __data_start[];  // NOLINT(bugprone-reserved-identifier): glibc's name
extern char _end[];
}

namespace {

std::atomic<std::size_t> g_in_use{0};
std::atomic<std::size_t> g_peak{0};

void* counted(void* block)
{
    if (block) {
        const std::size_t now = g_in_use += malloc_usable_size(block);
        std::size_t peak = g_peak.load();
        while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
        }
    }
    return block;
}

void uncounted(void* block)
{
    if (block) {
        g_in_use -= malloc_usable_size(block);
    }
}

}  // namespace

extern "C" {
void* malloc(std::size_t size)
{
    return counted(__libc_malloc(size));
}
void* calloc(std::size_t count, std::size_t size)
{
    return counted(__libc_calloc(count, size));
}
void* realloc(void* block, std::size_t size)
{
    uncounted(block);
    void* moved = __libc_realloc(block, size);
    if (!moved && block && size) {
        counted(block);  // the old block stays
        return nullptr;
    }
    return counted(moved);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    *block = counted(__libc_memalign(alignment, size));
    return *block ? 0 : 12;  // ENOMEM
}
void free(void* block)
{
    uncounted(block);
    __libc_free(block);
}
}

namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kAimMiB = 32;

// A game folder of the build's demo data with the maximum-size battle among its battles.
fs::path make_game_folder()
{
    std::string pattern = (fs::temp_directory_path() / "ironvale-memory-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        (void)std::fprintf(stderr, "no temporary folder\n");
        std::exit(1);
    }
    fs::path folder = pattern;
    const fs::path data = IRONVALE_GAME_DATA;
    for (const char* part : {"spread", "resources", "campaign"}) {
        fs::copy(data / part, folder / part, fs::copy_options::recursive);
    }
    for (const char* part : {"pics", "sound", "music", "video"}) {
        if (fs::exists(data / part)) {
            fs::create_directory_symlink(data / part, folder / part);
        }
    }
    fs::copy(fs::path(IRONVALE_MAX_BATTLE) / "scenario", folder / "scenario", fs::copy_options::recursive);
    return folder;
}

// The battle shown at half size and back; the blocks held then, and the end.
int g_tick = 0;
std::size_t g_settled = 0;
void next_step(WindowHandle, int id, std::uint32_t)
{
    switch (g_tick++) {
    case 0:
    case 1:
        toggle_map_zoom();
        break;
    default:
        g_settled = g_in_use.load();
        kill_window_timer(NO_WINDOW, id);
        exit_program();
        break;
    }
}

}  // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path folder = make_game_folder();
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    static char program[] = "ironvale";
    static char no_intro[] = "-i";
    char* argv[] = {program, no_intro, nullptr};
    ShellRunOptions options;
    options.sdl.window_width = 640;
    options.sdl.window_height = 480;
    options.sdl.software_renderer = 1;
    options.start_battle = "maxsize.nsc";
    set_window_timer(NO_WINDOW, 0, 300, next_step);
    const int status = run_ironvale(2, argv, options);
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    const double heap = static_cast<double>(g_peak.load()) / kMiB;
    const double statics = static_cast<double>(_end - __data_start) / kMiB;
    const double own = heap + statics;
    std::printf("The game's own memory on the maximum-size battle with all its art (exit status %d):\n", status);
    std::printf("  the allocator's blocks at their peak  %8.2f MiB\n", heap);
    std::printf("    (held with the battle shown         %8.2f MiB)\n", static_cast<double>(g_settled) / kMiB);
    std::printf("  the program's static data             %8.2f MiB\n", statics);
    std::printf("  of which the computer player's groups %8.2f MiB\n", sizeof ai_side_tables / kMiB);
    std::printf("  %-36s %8.2f MiB = %.2f x %.0f MiB   (aim at most 1.0 x: %s)\n", "together", own, own / kAimMiB,
                kAimMiB, own <= kAimMiB ? "met" : "NOT met");
    return 0;
}
