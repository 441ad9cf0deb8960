// libFuzzer target: PCX pictures.
#include "tests/fuzz/picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    init_picture_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Returning 0 lets libFuzzer add the input to its corpus; -1 would keep it out.
    fuzz_pcx_input(data, size);
    return 0;
}
