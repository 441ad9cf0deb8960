// Replays every fuzz target's saved corpus as a regression test: any box or
// broken property stops the program, as it stops the fuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

class CorpusReplay : public testing::TestWithParam<FuzzTarget> {};

TEST_P(CorpusReplay, EverySavedInputRunsThroughItsReader)
{
    const FuzzTarget& target = GetParam();
    target.init();
    const std::filesystem::path folder = std::filesystem::path(IRONVALE_FUZZ_CORPUS) / target.name;
    int inputs = 0;
    for (const std::string& bytes : target.seeds()) {
        target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++inputs;
    }
    if (!std::filesystem::exists(folder)) {
        EXPECT_GT(inputs, 0) << "no seeds and no saved corpus";
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target.run(bytes.data(), bytes.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

// A box that a reader raises must fail the fuzzer's run through its hook, for
// every target, the sound reader's too: without the hook a box would end the
// run as a crash, or wait for an answer nobody gives.
TEST_P(CorpusReplay, ABoxRaisedAfterTheSetUpFailsTheRun)
{
    const FuzzTarget& target = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            target.init();
            warning_message("%s", "a box raised by the reader");
        },
        "fuzz failure(.|\n)*a box raised by the reader");
}

TEST(FuzzTargets, TheSoundReaderIsATargetOfTheTable)
{
    const FuzzTarget* wav = find_fuzz_target("wav");
    ASSERT_NE(wav, nullptr);
    EXPECT_FALSE(wav->seeds().empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, testing::ValuesIn(fuzz_targets().begin(), fuzz_targets().end()),
                         [](const testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

}  // namespace
