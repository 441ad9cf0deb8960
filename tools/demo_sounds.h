// The demo sound effects, synthesised: musket volleys, cannon, drums, a
// bugle call, marching feet, galloping, digging, clicks and the refusal sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int DEMO_SOUND_RATE = 22050;

struct DemoSound {
    const char* file;
    std::vector<std::int16_t> (*make)();
};

// Every effect the demo effect table names.
const std::vector<DemoSound>& demo_sounds();

// Writes them all as 16-bit mono WAV files into the folder; false with the fault.
bool write_demo_sounds(const std::string& folder, std::string* error);
