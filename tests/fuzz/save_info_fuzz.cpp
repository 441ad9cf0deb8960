// libFuzzer target: the load and save screen's reader of a save's settings file.
#include "tests/fuzz/shell_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    init_shell_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_save_info_input(data, size);
    return 0;
}
