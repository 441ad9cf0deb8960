// The shell's part of the sound engine.
#include "shell/sound_wiring.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/rule_tables.h"
#include "data/screen_states.h"
#include "platform/hooks.h"
#include "platform/support.h"
#include "shell/command_line.h"
#include "shell/idle_step.h"
#include "shell/option_bytes.h"

// Gives the sound engine lambdas that read the option bytes, command-line switches and battle
// state afresh on each call, so a changed option or phase counts from the next query on.
void install_sound_hooks()
{
    host_hooks.sound_options = [] {
        SoundOptions o;
        o.effects_on = SoundFxOn;
        o.music_mode = MusicOn;
        o.music_kind = MusicKind;
        o.videos_on = VideoOn;
        o.no_sound = command_line_no_sound;
        o.no_music = command_line_no_music;
        o.no_videos = command_line_no_videos;
        return o;
    };
    host_hooks.screen_tune = [](int random) {
        // The range tests guard the index: a currenttime of -1 or of gNumTurnTimes counts as day.
        // Otherwise only a night field of exactly 1 gives night.
        const int night =
            currenttime >= 0 && currenttime < gNumTurnTimes && gTurnTimes[static_cast<std::size_t>(currenttime)].night == 1
                ? 1
                : 0;
        const int tune = screen_tune(CurrentPhase, night, random);
        // The warning does not replace the result; the negative tune still goes back to the
        // caller.
        if (tune < 0) {
            (void)warning_message("Unknown phase (%d) for music selection.", CurrentPhase);
        }
        return tune;
    };
    host_hooks.battle_music_side = [] { return humanside; };
    host_hooks.app_active = [] { return app_active; };
}
