// libFuzzer target: WAV sounds (effects, tunes and the checks before a tune streams).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WavSound sound;
    std::string error;
    if (parse_wav(data, size, "fuzz.wav", &sound, &error)) {
        (void)wav_samples_as_s16(sound);
    }
    return 0;
}
