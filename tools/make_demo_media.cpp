// The demo media builder: the sound effects, and the clips with the clip frame picture.
#include <cstdio>
#include <string>

#include "tools/demo_clips.h"
#include "tools/demo_sounds.h"

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    std::string error;
    bool ok = false;
    if (what == "sounds" && argc == 3) {
        ok = write_demo_sounds(argv[2], &error);
    } else if (what == "clips" && argc == 4) {
        ok = write_demo_clips(argv[2], argv[3], &error);
    } else {
        (void)std::fprintf(stderr, "usage: %s sounds SOUND_FOLDER | clips VIDEO_FOLDER PICS_FOLDER\n",
                           argv[0]);
        return 2;
    }
    if (!ok) {
        (void)std::fprintf(stderr, "make_demo_media: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
