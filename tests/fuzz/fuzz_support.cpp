// The fuzz targets' shared set-up: the failing box, the scratch game path and input files.
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/message_strings.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/game_message.h"

namespace {

FuzzBoxes g_boxes = FuzzBoxes::FailOnAny;
// The scratch folder, kept as plain bytes so that it outlives the strings at exit.
char g_scratch[4096] = "";

// The picture loaders report a damaged file through the fatal error box with
// their own text; an assertion in the same file carries the assertion's text.
bool is_picture_refusal(const char* text)
{
    return std::strstr(text, "FILE: (platform/picture.cpp)") != nullptr &&
           std::strstr(text, message_string(STR_ASSERTION_FAILED)) == nullptr;
}

int answer_box(const char* caption, const char* text, SystemBoxButtons)
{
    if (g_boxes == FuzzBoxes::AllowPictureRefusals && is_picture_refusal(text)) {
        return BOX_IGNORE;
    }
    fuzz_failure(std::string("a box was shown: ") + caption + "\n" + text);
}

int answer_question(int, const char*, const char*)
{
    return BOX_OK;
}

}  // namespace

void init_fuzzing(FuzzBoxes boxes)
{
    g_boxes = boxes;
    load_message_strings();
    set_manual_clock(1000, 867974400000);
    set_system_box_backend(answer_box);
    host_hooks.scripted_answer = answer_question;
    set_trace_log_files("logs\\tarni.log", "logs\\ai.log");
}

const std::string& fuzz_game_path()
{
    static const std::string path = [] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("ironvale-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // The scratch folder goes with the process.
        (void)std::snprintf(g_scratch, sizeof g_scratch, "%s", root.c_str());
        (void)std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(g_scratch, ignored);
        });
        return root.string();
    }();
    return path;
}

std::string fuzz_input_file(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    std::string path = fuzz_game_path() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        // A short file would feed the readers some other input than this one.
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed) {
            fuzz_failure("the input could not be written to " + path);
        }
    }
    return path;
}

void fuzz_failure(const std::string& what)
{
    (void)std::fprintf(stderr, "\n==== fuzz failure ====\n%s\n", what.c_str());
    (void)std::fflush(stderr);
    std::abort();
}

void take_fed_message(GameMessage& out, const std::uint8_t** at, std::size_t* left)
{
    out = GameMessage{};
    const std::size_t n = *left < sizeof out.bytes ? *left : sizeof out.bytes;
    std::memcpy(out.bytes, *at, n);
    *at += n;
    *left -= n;
}
