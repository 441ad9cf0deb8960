// The real sound path: SDL2_mixer plays a demo effect and a demo tune into
// SDL's "disk" audio driver, which writes what it mixed to a file.
#include "platform/sdl/sound_sdl.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/file_locator.h"
#include "platform/hooks.h"
#include "platform/music.h"
#include "platform/sound.h"

namespace {

// Plays for a while into a fresh file and returns the loudest sample written.
int loudest_sample_of(void (*play)(), const std::string& file)
{
    (void)setenv("SDL_AUDIODRIVER", "disk", 1);
    (void)setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    set_sound_backend(sdl_sound_backend());
    init_sound();
    EXPECT_EQ(sound_engine_running, 1);
    play();
    SDL_Delay(700);
    shutdown_sound();
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 4096u) << file;
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int v = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(v));
    }
    std::filesystem::remove(file);
    return loudest;
}

TEST(SdlSound, AnEffectAndATuneAreHeardThroughTheMixer)
{
    (void)std::snprintf(gLocatorGamePath, LOCATOR_PATH_LEN, "%s/", IRONVALE_DEMO_DATA);
    SoundFxRow volley{9999, 9, 3, "volley.wav"};
    install_soundfx_table({volley});
    const std::string base = std::filesystem::temp_directory_path().string() + "/ironvale_disk_audio_" +
                             std::to_string(::getpid());
    EXPECT_GT(loudest_sample_of([] { play_sound_effect(0, 1); }, base + "_effect.raw"), 3000);
    EXPECT_GT(loudest_sample_of([] { select_music(NO_WINDOW, 110); }, base + "_tune.raw"), 3000);
    // Nothing played, nothing heard: the file of silence tells the two apart.
    EXPECT_LT(loudest_sample_of([] {}, base + "_silence.raw"), 16);
}

}  // namespace
