// Handlers of the unit-action messages. Each marks the action as running while
// it works, so the computer player's step waits for it.
#include "rules/unit_actions.h"

#include "rules/message_layer.h"

namespace {

// Sets gActionRunning for the life of a handler.
struct ActionRunning {
    ActionRunning() { gActionRunning = 1; }
    ~ActionRunning() { gActionRunning = 0; }
    ActionRunning(const ActionRunning&) = delete;
    ActionRunning& operator=(const ActionRunning&) = delete;
};

}  // namespace

// The movement, combat and state rules that these handlers carry out are
// built on the data layer's tables; until they stand, a handler only marks
// its action as running.
void handle_move_message(const MovePayload&)
{
    ActionRunning running;
}
void handle_formation_message(const FormationPayload&)
{
    ActionRunning running;
}
void handle_combat_message(const CombatPayload&)
{
    ActionRunning running;
}
void handle_dig_in_message(const DigInPayload&)
{
    ActionRunning running;
}
void handle_rest_message(const RestPayload&)
{
    ActionRunning running;
}
void handle_reform_message(const ReformPayload&)
{
    ActionRunning running;
}
void handle_morale_boost_message(const MoraleBoostPayload&)
{
    ActionRunning running;
}
void handle_attach_message(const AttachPayload&)
{
    ActionRunning running;
}
void handle_unit_exit_message(const ExitPayload&)
{
    ActionRunning running;
}
