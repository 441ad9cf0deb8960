// The fuzz targets by name: each sets itself up once and then runs one input
// through its reader. The libFuzzer programs and the corpus replay test share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct FuzzTarget {
    const char* name;  // also the name of its corpus folder
    void (*init)();
    void (*run)(const std::uint8_t* data, std::size_t size);
    // The project's real files for the target (after init), to seed its corpus.
    std::vector<std::string> (*seeds)();
};

// Every target but the two picture targets, which have their own programs.
std::span<const FuzzTarget> fuzz_targets();
const FuzzTarget* find_fuzz_target(const char* name);

// Incoming game messages: the input cut into 100-byte messages that a peer
// sends, pulled, checked and carried out on the demo battle.
void init_message_fuzzing();
void fuzz_message_input(const std::uint8_t* data, std::size_t size);
std::vector<std::string> message_seeds();

// The battle list's game-control messages from the peer, at the guest and at
// the host, with the scenario-file check.
const FuzzTarget& list_message_fuzz_target();

// The readers: text tables, key=value files, each rule table alone, and each
// member of a scenario set and of a saved game in place in a whole set.
std::span<const FuzzTarget> reader_fuzz_targets();

// The computer player's tuning file "aiprefs.txt".
const FuzzTarget& ai_prefs_fuzz_target();

// The campaign files: the vok description, battle list and numbered texts,
// and the board engine's campaign index.
std::span<const FuzzTarget> campaign_fuzz_targets();

// A next campaign battle's organisation, leader and unit files loaded over
// the demo campaign's first battle, and the post-battle steps after it.
std::span<const FuzzTarget> next_battle_fuzz_targets();

// The e-mail game file, read and replayed on the demo battle.
const FuzzTarget& email_fuzz_target();

// The overview preview ".ovw", read and drawn into its box.
const FuzzTarget& overview_fuzz_target();

// The hospital report's file, loaded, laid out and drawn as its screen does.
const FuzzTarget& interlude_fuzz_target();

// A WAV sound, parsed and turned into the mixer's samples.
const FuzzTarget& wav_fuzz_target();
// The board engine's binary game file, as a saved game and as a scenario.
const FuzzTarget& board_file_fuzz_target();
// A peer's game messages on the demo board battle.
const FuzzTarget& board_message_fuzz_target();
// The text tables of a board battle, cut from the input at form feeds.
const FuzzTarget& board_tables_fuzz_target();
// The game's help file, read and searched.
const FuzzTarget& help_fuzz_target();
// What a peer writes to the network link's host: frames and handshake.
const FuzzTarget& peer_link_fuzz_target();
// The lobby's frames, read by either side and fed to the lobby's rules as a client's bytes.
const FuzzTarget& lobby_fuzz_target();

// The serial link's receiving end and its settings file "modem.cfg".
std::span<const FuzzTarget> modem_fuzz_targets();
