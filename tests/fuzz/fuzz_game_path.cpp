// The fuzz targets' game path: the scratch folder, falling back to the source tree's gamedata.
#include <cstdio>

#include "data/vok/vok_support.h"
#include "tests/fuzz/fuzz_support.h"

void use_fuzz_game_path()
{
    (void)std::snprintf(gGamePath, sizeof gGamePath, "%s", fuzz_game_path().c_str());
#ifdef IRONVALE_SOURCE_DIR
    (void)std::snprintf(gSecondLocation, sizeof gSecondLocation, "%s/gamedata", IRONVALE_SOURCE_DIR);
#endif
}
