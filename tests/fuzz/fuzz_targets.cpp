// The table of fuzz targets.
#include "tests/fuzz/fuzz_targets.h"

#include <cstring>

// Joins the single targets and the groups of targets into one table, which the corpus replay walks
// and the fuzzer program searches by name.
std::span<const FuzzTarget> fuzz_targets()
{
    // Built once, on the first call, and never changed afterwards, so spans and pointers into it
    // stay valid until the program exits.
    static const std::vector<FuzzTarget> targets = [] {
        std::vector<FuzzTarget> all = {{"messages", init_message_fuzzing, fuzz_message_input, message_seeds}};
        for (const FuzzTarget& t : reader_fuzz_targets()) {
            all.push_back(t);
        }
        all.push_back(ai_prefs_fuzz_target());
        for (const FuzzTarget& t : campaign_fuzz_targets()) {
            all.push_back(t);
        }
        for (const FuzzTarget& t : next_battle_fuzz_targets()) {
            all.push_back(t);
        }
        all.push_back(email_fuzz_target());
        all.push_back(overview_fuzz_target());
        all.push_back(interlude_fuzz_target());
        all.push_back(wav_fuzz_target());
        all.push_back(help_fuzz_target());
        all.push_back(list_message_fuzz_target());
        all.push_back(peer_link_fuzz_target());
        all.push_back(board_file_fuzz_target());
        all.push_back(board_tables_fuzz_target());
        all.push_back(board_message_fuzz_target());
        all.push_back(lobby_fuzz_target());
        for (const FuzzTarget& t : modem_fuzz_targets()) {
            all.push_back(t);
        }
        return all;
    }();
    return targets;
}

const FuzzTarget* find_fuzz_target(const char* name)
{
    // The first match wins, so a target that repeated an earlier name could not be reached here.
    for (const FuzzTarget& t : fuzz_targets()) {
        if (std::strcmp(t.name, name) == 0) {
            return &t;
        }
    }
    // An unknown name gives null, which callers must test before use.
    return nullptr;
}
