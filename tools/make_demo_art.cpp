// The demo art builder: writes the game's demo pictures into a pictures folder.
#include <cstdio>
#include <string>

#include "tools/demo_art.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s PICS_FOLDER [FONT_FOLDER]\n", argv[0]);
        return 2;
    }
    const std::string font_folder = argc == 3 ? argv[2] : DEFAULT_FONT_FOLDER;
    std::string error;
    if (!write_demo_art(argv[1], font_folder, &error)) {
        std::fprintf(stderr, "make_demo_art: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
