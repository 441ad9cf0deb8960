// The libFuzzer program of one target, named by IRONVALE_FUZZ_TARGET at build time.
#include <cstdlib>
#include <fstream>
#include <string>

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
    // Asked for its seeds, the program writes the project's real files for
    // the target into the folder named, one file each.
    if (const char* folder = std::getenv("IRONVALE_FUZZ_SEEDS")) {
        int n = 0;
        for (const std::string& bytes : target().seeds()) {
            std::ofstream(std::string(folder) + "/seed" + std::to_string(n++), std::ios::binary) << bytes;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target().run(data, size);
    return 0;
}
