// A game folder with a sound and a music folder of small WAV files, the
// recording sound backend started, and the locator pointed at the folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/file_locator.h"
#include "platform/sound.h"
#include "platform/sound_recorder.h"
#include "platform/wav_file.h"

class SoundFolder : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() /
                ("ironvale_sound_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "sound");
        std::filesystem::create_directories(root_ / "music");
        std::filesystem::create_directories(root_ / "video");
        (void)std::snprintf(gLocatorGamePath, LOCATOR_PATH_LEN, "%s/", root_.string().c_str());
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // A short tone of 16-bit mono at 11025 per second.
    static std::vector<std::uint8_t> tone(int frames = 64)
    {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i % 16 < 8) ? 8000 : -8000);
        }
        return encode_wav_s16(samples.data(), samples.size(), 1, 11025);
    }
    void put(const std::string& relative, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(root_ / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    std::filesystem::path root_;
};

// An effect row of the table.
inline SoundFxRow fx_row(int unit_type, int formation, int event, const char* file)
{
    SoundFxRow row{unit_type, formation, event, {}};
    (void)std::snprintf(row.file, sizeof row.file, "%s", file);
    return row;
}
