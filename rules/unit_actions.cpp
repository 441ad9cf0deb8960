// Handlers of the unit-action messages. Each marks the action as running while
// it works, so the computer player's step waits for it.
#include "rules/unit_actions.h"

#include "rules/message_layer.h"
#include "rules/vok/unit_orders.h"

namespace {

// Sets gActionRunning for the life of a handler.
struct ActionRunning {
    ActionRunning() { gActionRunning = 1; }
    ~ActionRunning() { gActionRunning = 0; }
    ActionRunning(const ActionRunning&) = delete;
    ActionRunning& operator=(const ActionRunning&) = delete;
};

}  // namespace

// Until the movement and combat rules stand, the move, formation and attack
// handlers only mark their action as running.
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
void handle_dig_in_message(const DigInPayload& p)
{
    ActionRunning running;
    VOK_carry_out_dig_in(p);
}
void handle_rest_message(const RestPayload& p)
{
    ActionRunning running;
    VOK_carry_out_rest(p);
}
void handle_reform_message(const ReformPayload& p)
{
    ActionRunning running;
    VOK_carry_out_reform(p);
}
void handle_morale_boost_message(const MoraleBoostPayload& p)
{
    ActionRunning running;
    VOK_carry_out_morale_boost(p);
}
void handle_attach_message(const AttachPayload& p)
{
    ActionRunning running;
    VOK_carry_out_attach(p);
}
void handle_unit_exit_message(const ExitPayload& p)
{
    ActionRunning running;
    VOK_carry_out_unit_exit(p);
}
