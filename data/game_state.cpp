// The game-wide state, the game-type tests and the refusal of orders out of turn.
#include "data/game_state.h"

#include "data/hooks.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"

int GameType = -1;
int AutoPlay = 0;
int CurrentPlayer = 0;
int LocalSide = 0;
int CurrentPhase = 0;
unsigned char ShowCombatReport = REPORT_ALWAYS;
int modem_game = 0;
int modem_chat_mode = 0;
int gVokEngine = 0;
int gEditMode = 0;
int CurrentUnit = -1;
int EnemyUnit = -1;
int CurrentHex = -1;
int EnemyHex = -1;
int gEditTurn = 0;
int gLoading = 0;

namespace {

constexpr int kRefusalSound = 1051;

}  // namespace

MACHINE_STATE(GameType);
MACHINE_STATE(AutoPlay);
MACHINE_STATE(CurrentPlayer);
MACHINE_STATE(LocalSide);
MACHINE_STATE(CurrentPhase);
MACHINE_STATE(ShowCombatReport);
MACHINE_STATE(modem_game);
MACHINE_STATE(modem_chat_mode);
MACHINE_STATE(gVokEngine);
MACHINE_STATE(gEditMode);
MACHINE_STATE(CurrentUnit);
MACHINE_STATE(EnemyUnit);
MACHINE_STATE(CurrentHex);
MACHINE_STATE(EnemyHex);
MACHINE_STATE(gEditTurn);
MACHINE_STATE(gLoading);

int is_ai_game_type()
{
    return (GameType >= 0 && GameType <= 2) || (GameType >= 10 && GameType <= 12);
}

int is_campaign_game_type()
{
    return GameType >= 10 && GameType <= 15;
}

int is_ai_turn()
{
    return AutoPlay != 0 ? 1 : 0;
}

int check_player_can_act(int strict)
{
    if (AutoPlay == 1 && (modem_game || (strict && CurrentPlayer != LocalSide))) {
        play_sound_effect(kRefusalSound, 1);
        return 0;
    }
    return 1;
}

// The hooks the game declares go back to their defaults with its state.
RESET_ENTRY(reset_game_hooks);
