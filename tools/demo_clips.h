// The demo video clips, drawn frame by frame (smoke, flags, a cannon's
// flash) with a sound track of the demo effects, and the clip frame picture
// whose colours 214 to 245 are the grey ramp behind a clip.
#pragma once

#include <string>
#include <vector>

#include "platform/clip_encoder.h"

struct DemoClip {
    const char* file;
    ClipPicture (*make)();
};

// Every clip the demo clip table and the single plays name.
const std::vector<DemoClip>& demo_clips();

// The grey ramp: colour 214 + i is grey level 31 - i (of 31).
void demo_grey_ramp(std::uint8_t rgb[32][3]);

// Writes the clips into the video folder and "vidfram1.lbm" into the pictures folder.
bool write_demo_clips(const std::string& video_folder, const std::string& pics_folder, std::string* error);
