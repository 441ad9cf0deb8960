// The game-wide state, the game-type tests and the refusal of orders out of turn.
#include "data/game_state.h"

#include "data/hooks.h"
#include "data/sound_rows.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "ui/game_cursor.h"

int GameType = GAME_TYPE_NONE;
int AutoPlay = 0;
int CurrentPlayer = 0;
int LocalSide = 0;
int CurrentPhase = 0;
int BattlePhase = 0;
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
// The drawn cursor's save-under belongs to the screen in force.
[[maybe_unused]] const bool kCursorScreens = (set_cursor_screen_source([] { return CurrentPhase; }), true);
}  // namespace

GAME_STATE(GameType);
LOCAL_STATE(AutoPlay);
GAME_STATE(CurrentPlayer);
LOCAL_STATE(LocalSide);
LOCAL_STATE(CurrentPhase);
GAME_STATE(BattlePhase);
LOCAL_STATE(ShowCombatReport);
GAME_STATE(modem_game);
LOCAL_STATE(modem_chat_mode);
GAME_STATE(gVokEngine);
GAME_STATE(gEditMode);
LOCAL_STATE(CurrentUnit);
LOCAL_STATE(EnemyUnit);
LOCAL_STATE(CurrentHex);
LOCAL_STATE(EnemyHex);
LOCAL_STATE(gEditTurn);
SCRATCH_STATE(gLoading);

int is_ai_game_type()
{
    return (GameType >= GAME_TYPE_COMPUTER_SIDE_1 && GameType <= GAME_TYPE_COMPUTER_BOTH) ||
           (GameType >= GAME_TYPE_CAMPAIGN + GAME_TYPE_COMPUTER_SIDE_1 &&
            GameType <= GAME_TYPE_CAMPAIGN + GAME_TYPE_COMPUTER_BOTH);
}

int is_campaign_game_type()
{
    return GameType >= GAME_TYPE_CAMPAIGN && GameType <= GAME_TYPE_LAST_CAMPAIGN;
}

int is_ai_turn()
{
    return AutoPlay != 0 ? 1 : 0;
}

int check_player_can_act(int strict)
{
    if (AutoPlay == 1 && (modem_game || (strict && CurrentPlayer != LocalSide))) {
        battle_view_hooks.play_sound_effect(SFX_REFUSED, 1);
        return 0;
    }
    return 1;
}

// The hooks the game declares go back to their defaults with its state.
RESET_ENTRY(reset_game_hooks);
