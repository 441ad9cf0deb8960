// The libFuzzer program of one target, named by IRONVALE_FUZZ_TARGET at build time.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

const FuzzTarget& target()
{
    static const FuzzTarget* found = find_fuzz_target(IRONVALE_FUZZ_TARGET);
    if (!found) {
        fuzz_failure("no fuzz target named " IRONVALE_FUZZ_TARGET);
    }
    return *found;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    target().init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target().run(data, size);
    return 0;
}
