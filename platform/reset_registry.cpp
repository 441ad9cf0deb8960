// The registry of the modules' reset routines.
#include "platform/reset_registry.h"

#include <vector>

namespace {

struct ResetEntry {
    const char* name;
    void (*reset)();
};

// Built on first call, so static registrars in other source files can register before main,
// whatever their initialization order.
std::vector<ResetEntry>& entries()
{
    static std::vector<ResetEntry> list;
    return list;
}

}  // namespace

// Duplicates are kept and run again.
void register_reset_entry(const char* name, void (*reset)())
{
    entries().push_back({name, reset});
}

void run_reset_entries()
{
    for (const ResetEntry& e : entries()) {
        e.reset();
    }
}
