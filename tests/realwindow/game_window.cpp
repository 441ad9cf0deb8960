// The program under test in its own process and game folder.
#include "game_window.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/frame_probe.h"
#include "shell/png_file.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A file that cannot be opened reads as an empty string, which parse_ppm then refuses for its
// missing magic.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A binary PPM ("P6", 255) into 0x00RRGGBB pixels.
bool parse_ppm(const std::string& bytes, std::vector<std::uint32_t>* pixels, int* width, int* height)
{
    std::istringstream in(bytes);
    std::string magic;
    int max = 0;
    in >> magic >> *width >> *height >> max;
    // max starts at 0, so a header that breaks off before its last number is refused here too.
    if (magic != "P6" || max != 255 || *width <= 0 || *height <= 0) {
        return false;
    }
    // Exactly one white-space byte separates the header from the pixels. Skipping more could eat
    // pixels whose values happen to look like white space.
    in.get();
    const std::size_t count = static_cast<std::size_t>(*width) * *height;
    const std::size_t at = static_cast<std::size_t>(in.tellg());
    // Guards the reads below against a picture that is cut short; extra bytes at the end are
    // allowed.
    if (bytes.size() < at + count * 3) {
        return false;
    }
    pixels->resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Read as unsigned, because a plain char may be negative from 0x80 up and would spill into
        // the other channels. The bytes FF 80 00 become 0x00FF8000.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at + i * 3);
        (*pixels)[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return true;
}

// The folders the program reads from the build's demo data, and those it writes, fresh.
void make_game_folder(const fs::path& folder)
{
    const fs::path data = IRONVALE_DEMO_DATA;
    for (const char* name : {"pics", "sound", "music", "video", "speech", "spread", "scenario", "resources"}) {
        // Folders the demo data lacks are passed over, whereas data.dat and campaign below must
        // exist, as fs::canonical throws for a missing path.
        if (fs::exists(data / name)) {
            fs::create_directory_symlink(fs::canonical(data / name), folder / name);
        }
    }
    fs::create_symlink(fs::canonical(data / "data.dat"), folder / "data.dat");
    // Copied rather than linked, so anything written there stays in the temporary folder and
    // leaves the demo data alone.
    fs::copy(fs::canonical(data / "campaign"), folder / "campaign", fs::copy_options::recursive);
    for (const char* name : {"savegame", "netsaves", "logs"}) {
        fs::create_directory(folder / name);
    }
}

}  // namespace

// A missing key gives an empty string, which probe() below ends up reading as zeros.
std::string ProbeAnswer::value(const std::string& key) const
{
    const auto it = state.find(key);
    return it == state.end() ? std::string() : it->second;
}

int ProbeAnswer::drawn_boxes() const
{
    int drawn = 0;
    const auto range = state.equal_range("layer");
    for (auto it = range.first; it != range.second; ++it) {
        std::istringstream in(it->second);
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int differing = 0;
        in >> left >> top >> right >> bottom >> differing;
        // A layer counts as drawn when more than a tenth of its area differs. A box of 100 by 50
        // has 5000 pixels and needs at least 501; an empty box never counts.
        drawn += differing * 10 > (right - left) * (bottom - top) ? 1 : 0;
    }
    return drawn;
}

// Failures on the way are kept in failure_ and end the constructor early. started_ is set only
// after the program has opened its window and answered a first probe.
GameWindow::GameWindow(const std::vector<std::string>& switches, const std::string& settings, const char* display_name)
    : x_(display_name)
{
    std::string pattern = (fs::temp_directory_path() / "ironvale-window-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data()) || !x_.is_open()) {
        failure_ = "no folder or no X display";
        return;
    }
    folder_ = pattern;
    probe_folder_ = folder_ / "probe";
    fs::create_directory(probe_folder_);
    make_game_folder(folder_);
    if (!settings.empty()) {
        // The temporary stream closes at the end of the statement, so the settings are on disk
        // before the program starts.
        std::ofstream(folder_ / "ironvale.ini") << settings;
    }
    std::vector<std::string> args = {IRONVALE_PROGRAM, "-i"};
    args.insert(args.end(), switches.begin(), switches.end());
    pid_ = fork();
    if (pid_ == 0) {
        // From here to execv this is the child, so the folder and environment change for the
        // program alone. It leaves through _exit so that it neither runs the parent's exit
        // handlers nor flushes its copied buffers.
        if (chdir(folder_.c_str()) != 0) {
            _exit(127);
        }
        setenv("IRONVALE_FRAME_PROBE", probe_folder_.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (display_name) {
            setenv("DISPLAY", display_name, 1);
        }
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid_ < 0) {
        failure_ = "fork failed";
        return;
    }
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until && !x_.find_window("Ironvale", &window_)) {
        // A program that dies early is reported at once instead of after the full 30 seconds.
        if (!running()) {
            failure_ = "the program ended before its window opened";
            return;
        }
        pause_ms(100);
    }
    ProbeAnswer answer;
    // The loop may also have ended on its time limit, so the window is looked up once more. The
    // first probe gets 15 seconds, as the program may still be starting up.
    if (!x_.find_window("Ironvale", &window_) || !probe(&answer, 15000)) {
        failure_ = "no window or no answer from the probe; windows: " + x_.window_names();
        return;
    }
    started_ = true;
}

GameWindow::~GameWindow()
{
    if (pid_ > 0) {
        // The program first gets a chance to end by itself, up to 50 waits of 100 ms or about 5
        // seconds, before it is killed.
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50 && running(); ++i) {
            pause_ms(100);
        }
        if (running()) {
            kill(pid_, SIGKILL);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) {
        // The error_code form does not throw on a file system error, which matters in a
        // destructor.
        fs::remove_all(folder_, ignored);
    }
}

bool GameWindow::running() const
{
    int status = 0;
    // With WNOHANG a result of 0 means the child is still alive. The call that finds it ended also
    // collects it; later calls get -1 and so still answer false.
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
}

bool GameWindow::probe(ProbeAnswer* answer, int timeout_ms)
{
    std::error_code ignored;
    // The marker of the previous answer has to go before the signal, or the wait below would end
    // at once on old files.
    fs::remove(probe_folder_ / FRAME_PROBE_ANSWERED, ignored);
    if (pid_ <= 0 || kill(pid_, SIGUSR1) != 0) {
        return false;
    }
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // The marker stands for a complete answer: the state and the picture are read only once it
    // exists.
    while (!fs::exists(probe_folder_ / FRAME_PROBE_ANSWERED)) {
        if (Clock::now() > until || !running()) {
            return false;
        }
        pause_ms(10);
    }
    *answer = ProbeAnswer{};
    std::istringstream lines(read_file(probe_folder_ / FRAME_PROBE_STATE));
    std::string line;
    while (std::getline(lines, line)) {
        // A line without a space becomes a key with an empty value, since substr up to npos takes
        // the whole line.
        const std::size_t space = line.find(' ');
        answer->state.emplace(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    if (!parse_ppm(read_file(probe_folder_ / FRAME_PROBE_PICTURE), &answer->pixels, &answer->width, &answer->height)) {
        return false;
    }
    std::istringstream area(answer->value("picture_area"));
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    area >> left >> top >> right >> bottom;
    // The window may have moved since the last probe, so its position is read again before the
    // picture area is turned into screen coordinates.
    x_.find_window("Ironvale", &window_);
    area_ = {window_.x + left, window_.y + top, right - left, bottom - top};
    // Whole steps only, and never below 1: a picture 1280 wide gives 2, one 1900 wide also gives
    // 2, one under 640 gives 1.
    scale_ = area_.width / 640 > 0 ? area_.width / 640 : 1;
    picture_offset_ = std::atoi(answer->value("picture_offset").c_str());
    return true;
}

// The condition is tested on at least one answer, even with a timeout of 0. A probe that fails
// ends the wait as false, whatever time is left.
bool GameWindow::wait_for(bool (*passes)(const ProbeAnswer&), ProbeAnswer* answer, int timeout_ms)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (probe(answer)) {
        if (passes(*answer)) {
            return true;
        }
        if (Clock::now() > until) {
            return false;
        }
        pause_ms(100);
    }
    return false;
}

void GameWindow::move(int x, int y)
{
    // Probed for its side effect: it refreshes area_, scale_ and picture_offset_, which the sum
    // below uses. If it fails, the values of the last good probe stay in force.
    ProbeAnswer answer;
    (void)probe(&answer);
    // Half a scale step aims at the middle of the enlarged point. With scale 2 and the area at
    // 100, x = 10 lands on 100 + 20 + 1 = 121.
    x_.move_pointer(area_.x + x * scale_ + scale_ / 2, area_.y + (y + picture_offset_) * scale_ + scale_ / 2);
}

void GameWindow::drag(int x0, int y0, int x1, int y1, int steps, int button)
{
    ProbeAnswer answer;
    (void)probe(&answer);
    const auto at = [&](int x, int y) {
        x_.move_pointer(area_.x + x * scale_ + scale_ / 2, area_.y + (y + picture_offset_) * scale_ + scale_ / 2);
        x_.sync();
        // Gives the program time to notice each position, so the drag arrives as separate moves
        // rather than one jump.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    };
    at(x0, y0);
    x_.press_button(button, true);
    x_.sync();
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the target: 0 to 10 in
        // four steps goes 2, 5, 7, 10.
        at(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    x_.press_button(button, false);
    x_.sync();
}

void GameWindow::move_overlay(int x, int y)
{
    ProbeAnswer answer;
    (void)probe(&answer);
    // Unlike move(), this leaves out picture_offset_: overlay rows count from the top of the whole
    // picture area.
    x_.move_pointer(area_.x + x * scale_ + scale_ / 2, area_.y + y * scale_ + scale_ / 2);
}

std::vector<std::uint32_t> GameWindow::picture_box(const ProbeAnswer& answer, int x, int y, int width, int height) const
{
    std::vector<std::uint32_t> box;
    for (int row = (y + picture_offset_) * scale_; row < (y + picture_offset_ + height) * scale_; ++row) {
        for (int col = x * scale_; col < (x + width) * scale_; ++col) {
            // Points beyond the picture are left out, so the result can hold fewer than width *
            // height * scale_ * scale_ pixels.
            if (row >= 0 && row < answer.height && col >= 0 && col < answer.width) {
                box.push_back(answer.pixels[static_cast<std::size_t>(row) * answer.width + col]);
            }
        }
    }
    return box;
}

void GameWindow::click(int x, int y, int button)
{
    ProbeAnswer answer;
    (void)probe(&answer);
    x_.click(area_.x + x * scale_ + scale_ / 2, area_.y + (y + picture_offset_) * scale_ + scale_ / 2, button);
}

void GameWindow::click_overlay(int x, int y)
{
    ProbeAnswer answer;
    (void)probe(&answer);
    // The pointer comes to rest first: the press and release alone must open what they open.
    x_.move_pointer(area_.x + x * scale_ + scale_ / 2, area_.y + y * scale_ + scale_ / 2);
    pause_ms(300);
    x_.press_button(1, true);
    x_.press_button(1, false);
}

// Compares the screen with the picture the program says it drew, asking again for about a second
// because the two may be caught at different moments. On failure it writes both pictures and puts
// the bounds of the difference into why.
bool GameWindow::shows_what_it_draws(const std::string& name, std::string* why, ProbeAnswer* last)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(1000);
    bool first = true;
    ProbeAnswer answer;
    std::vector<std::uint32_t> shown;
    for (;;) {
        if (!probe(&answer)) {
            *why = name + ": the program gave no answer (it is busy or gone)";
            return false;
        }
        // A program busy with a long step (a battle loading) has its second from its first answer.
        if (first && Clock::now() > deadline) {
            deadline = Clock::now() + std::chrono::milliseconds(1000);
        }
        first = false;
        // Vector equality covers the size as well, so a picture of another size never passes.
        if (x_.read(area_, &shown) && shown == answer.pixels) {
            if (last) {
                *last = answer;
            }
            return true;
        }
        if (Clock::now() > deadline) {
            break;
        }
        pause_ms(100);
    }
    if (last) {
        *last = answer;
    }
    int differing = 0;
    // The bounds start inside out, so the first differing pixel sets all four of them.
    int left = answer.width;
    int top = answer.height;
    int right = -1;
    int bottom = -1;
    // Pixels are compared only when both pictures hold equally many, since one index serves both.
    for (int y = 0; y < answer.height && shown.size() == answer.pixels.size(); ++y) {
        for (int x = 0; x < answer.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * answer.width + x;
            if (shown[i] != answer.pixels[i]) {
                ++differing;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    std::string error;
    const std::string base = std::string(IRONVALE_SCREENS_DIR) + "/real-window-" + name;
    std::error_code ignored;
    fs::create_directories(IRONVALE_SCREENS_DIR, ignored);
    (void)write_png_file(base + "-shown.png", shown, area_.width, area_.height, &error);
    (void)write_png_file(base + "-drawn.png", answer.pixels, answer.width, answer.height, &error);
    // Dividing by the scale turns window pixels back into the picture points that the mouse calls
    // take.
    const int s = scale_;
    *why = name + ": the window does not show what the program drew, " + std::to_string(differing) +
           " pixels differ between picture points (" + std::to_string(left / s) + ", " + std::to_string(top / s) +
           ") and (" + std::to_string(right / s) + ", " + std::to_string(bottom / s) + "); see " + base +
           "-shown.png and -drawn.png";
    return false;
}

// Reads the area found by the last successful probe and does not probe itself. If the screen
// cannot be read, no file is written.
void GameWindow::write_screen(const std::string& name)
{
    std::vector<std::uint32_t> shown;
    std::string error;
    std::error_code ignored;
    fs::create_directories(IRONVALE_SCREENS_DIR, ignored);
    if (x_.read(area_, &shown)) {
        (void)write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/real-window-" + name + ".png", shown, area_.width,
                             area_.height, &error);
    }
}
