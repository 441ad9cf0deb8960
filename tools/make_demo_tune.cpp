// Writes the MIDI file of one tune score.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/paths.h"
#include "tools/demo_tunes.h"

// Reads the whole score into memory, converts it, and writes the MIDI file only if the conversion
// succeeded.
int main(int argc, char** argv)
{
    if (argc != 3) {
        (void)std::fprintf(stderr, "usage: %s SCORE MIDI\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::uint8_t> midi;
    // Preset for a score that won't open: !in then skips both calls that could set a message.
    std::string error = "cannot be read";
    if (!in || !score_to_midi(text.str(), &midi, &error) ||
        !write_file_atomically(argv[2], midi.data(), midi.size(), &error)) {
        (void)std::fprintf(stderr, "make_demo_tune: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
