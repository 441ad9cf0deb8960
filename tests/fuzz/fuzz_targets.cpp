// The table of fuzz targets.
#include "tests/fuzz/fuzz_targets.h"

#include <cstring>

namespace {

const FuzzTarget kTargets[] = {
    {"messages", init_message_fuzzing, fuzz_message_input},
};

}  // namespace

std::span<const FuzzTarget> fuzz_targets()
{
    return kTargets;
}

const FuzzTarget* find_fuzz_target(const char* name)
{
    for (const FuzzTarget& t : kTargets) {
        if (std::strcmp(t.name, name) == 0) {
            return &t;
        }
    }
    return nullptr;
}
