// Start-up: the game from its start to the title shown (as its frame probe
// tells it, asked as soon as the program answers the probe's signal), beside
// a program that only opens a window, each started afresh as the player
// starts it, on the display the run has (SDL's driver without a screen when
// there is none) with the sound driver that plays nothing.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "bench/ratio_report.h"
#include "data/screen_states.h"
#include "platform/frame_probe.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Both benchmarks fork a child through start_program and time it by hand. The title run polls its
// child: it waits until the signal is caught, sends SIGUSR1, waits for the answer file and reads
// the state file, again and again until the title shows, the child ends or 30 seconds pass. The
// probe folder is the only channel back from the child, so an old answer is removed before each
// signal. The window run just waits for its child to end. Main hands both benchmark names to the
// ratio report.
pid_t start_program(const char* program, const fs::path& probe_folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(IRONVALE_GAME_DATA) != 0) {
            _exit(127);
        }
        if (!probe_folder.empty()) {
            setenv("IRONVALE_FRAME_PROBE", probe_folder.c_str(), 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        (void)std::freopen("/dev/null", "w", stdout);
        (void)std::freopen("/dev/null", "w", stderr);
        execl(program, program, "-i", static_cast<char*>(nullptr));
        // Reached only when execl fails; the child must end here, or it would return into the
        // parent's benchmark loop as a second copy.
        _exit(127);
    }
    return pid;
}

// With WNOHANG, waitpid gives 0 while the child lives. The call that first finds it ended also
// reaps it, and later calls get -1, so the answer stays false.
bool running(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

// Whether the program catches the probe's signal yet (before that the signal would end it).
bool catches_probe_signal(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            // The mask is hexadecimal and follows the seven characters of the label, with signal n
            // at bit n - 1. Where SIGUSR1 is 10, a mask of 200 has bit 9 set and gives true.
            const unsigned long long caught = std::strtoull(line.c_str() + 7, nullptr, 16);
            return (caught >> (SIGUSR1 - 1)) & 1;
        }
    }
    return false;
}

// The probe's answer says the title is shown.
bool title_shown(const fs::path& folder)
{
    std::ifstream state(folder / FRAME_PROBE_STATE);
    std::string line;
    const std::string title = "phase " + std::to_string(PHASE_TITLE_MENU);
    while (std::getline(state, line)) {
        if (line == title) {
            return true;
        }
    }
    return false;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    // Allows 500 waits of 10 ms, about 5 seconds, for an orderly end before SIGKILL.
    for (int i = 0; i < 500 && running(pid); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (running(pid)) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    (void)waitpid(pid, &status, 0);
}

void BM_StartToTitle(benchmark::State& state)
{
    std::string pattern = (fs::temp_directory_path() / "ironvale-startup-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name from here on.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;
    for (auto _ : state) {
        (void)_;
        std::error_code ignored;
        fs::remove(folder / FRAME_PROBE_ANSWERED, ignored);
        const auto start = Clock::now();
        const pid_t pid = start_program(IRONVALE_PROGRAM, folder);
        const auto until = start + std::chrono::seconds(30);
        bool shown = false;
        while (!shown && running(pid) && Clock::now() < until) {
            if (!catches_probe_signal(pid)) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            // An answer left from the round before would end the wait below at once.
            fs::remove(folder / FRAME_PROBE_ANSWERED, ignored);
            kill(pid, SIGUSR1);
            while (!fs::exists(folder / FRAME_PROBE_ANSWERED) && running(pid) && Clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            shown = fs::exists(folder / FRAME_PROBE_ANSWERED) && title_shown(folder);
        }
        // Taken before stop, so the time the game needs to shut down is not counted.
        const auto end = Clock::now();
        stop(pid);
        if (!shown) {
            state.SkipWithError("the title was not shown");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
// The iterations, repetitions and manual time become part of the benchmark's name, so the strings
// in main must change with them.
BENCHMARK(BM_StartToTitle)->UseManualTime()->Iterations(3)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_OpenWindowOnly(benchmark::State& state)
{
    for (auto _ : state) {
        (void)_;
        const auto start = Clock::now();
        const pid_t pid = start_program(IRONVALE_WINDOW_ONLY, {});
        int status = 0;
        (void)waitpid(pid, &status, 0);
        const auto end = Clock::now();
        // A failed chdir or execl ends the child with 127 and is reported here too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the window did not open");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_OpenWindowOnly)->UseManualTime()->Iterations(3)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::run_with_ratios(argc, argv, "Start-up against a program that only opens a window",
                                  {{"BM_StartToTitle/iterations:3/repeats:5/manual_time",
                                    "BM_OpenWindowOnly/iterations:3/repeats:5/manual_time"}});
}
