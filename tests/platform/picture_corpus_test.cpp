// Replays the picture fuzzers' saved corpora as a regression test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/picture_fuzz.h"

namespace {

// Feeds the files saved in a corpus folder one by one to a fuzzing entry point, which passes when
// nothing crashes or fails on the way. The count guards against an empty folder passing unnoticed.
// init_picture_fuzzing has to run before the first replay.
void replay(const char* kind, void (*run)(const std::uint8_t*, std::size_t))
{
    const std::filesystem::path folder = std::filesystem::path(IRONVALE_FUZZ_CORPUS) / kind;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        run(bytes.data(), bytes.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

TEST(PictureCorpus, EverySavedInputRunsThroughTheReaders)
{
    init_picture_fuzzing();
    replay("lbm", fuzz_lbm_input);
    replay("pcx", fuzz_pcx_input);
}

}  // namespace
