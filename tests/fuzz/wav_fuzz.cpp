// The WAV reader's fuzz target: effects, tunes and the checks before a tune
// streams, with the boxes of every other target failing the run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wav_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

void init_wav_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
}

void fuzz_wav_input(const std::uint8_t* data, std::size_t size)
{
    WavSound sound;
    std::string error;
    if (parse_wav(data, size, "fuzz.wav", &sound, &error)) {
        (void)wav_samples_as_s16(sound);
    }
}

// A short tone in mono and in stereo, as the demo tools write their sounds.
std::vector<std::string> wav_seeds()
{
    std::vector<std::string> seeds;
    for (const int channels : {1, 2}) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(64 * channels));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.3));
        }
        const std::vector<std::uint8_t> bytes = encode_wav_s16(samples.data(), 64, channels, 22050);
        seeds.emplace_back(bytes.begin(), bytes.end());
    }
    return seeds;
}

}  // namespace

const FuzzTarget& wav_fuzz_target()
{
    static const FuzzTarget target{"wav", init_wav_fuzzing, fuzz_wav_input, wav_seeds};
    return target;
}
