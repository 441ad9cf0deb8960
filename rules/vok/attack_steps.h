// The steps every vok attack shares: the prologue, the defender places, the
// volleys, the break and result steps, the removal of units that left and the
// small operations between them. The fire and melee drivers are built of them.
#pragma once

namespace attack_steps {

inline constexpr int NO_UNIT = -1;

// Clip numbers of the combat clips.
inline constexpr int CLIP_FIRE = 0;
inline constexpr int CLIP_DEFENDER_FIRE = 1;
inline constexpr int CLIP_HAND_TO_HAND = 5;
inline constexpr int CLIP_LEADER_HIT = 6;
inline constexpr int CLIP_DEFENDER_HAND_TO_HAND = 9;

int first_unit_in_hex(int hex);

// The number of defender places in use (0..2) and of attacker places (1..2).
int defenders();
int attackers();

// Whether defender place i holds a unit (that is still in, when asked).
bool defender_at(int i, bool still_in = false);

double scaled(double value, double factor);

// The factor of a result: a fourth when retreating, a sixth when routed.
double result_factor(int result);

void event(int unit, int other, int leader, int code);
void rule(int code, int unit);
void lose_supply(int unit);

// Health first, then organisation, as under fire: each loss restarts the
// rules generator, so the order decides where the draws after it begin.
void terrain_losses(int unit, int action);

void raise_battle_points(int unit, int points);
void queue_clip(int clip, int unit, int hex);

// One shot of a volley: the target, its fire power, and its place in the record.
struct Shot {
    int target;
    double fire_power;
    bool target_is_attacker;
    int place;
};

struct VolleyRules {
    int melee_flag = 0;
    int extra_chance = 0;
    // Shared by the volleys of one set: at most one leader hit in the set.
    int* one_leader_gate = nullptr;
    // Fire: each target also loses to its terrain, right after its casualties.
    bool terrain_after_casualties = false;
    // The shooter's morale takes the enemy leader's hit.
    bool shooter_leader_event = true;
};

// The fire of one shooter at its targets. True when a leader was hit.
bool volley(int shooter, const Shot* shots, int count, const VolleyRules& rules);

// A unit breaks: routed, organisation 1, its marker set in the hex, the
// health of a rout.
void break_unit(int unit, int& result, int hex);
void rout(int unit);

// The break step on the defenders (still in, when asked).
void break_step(int attacker, bool still_in);

// Takes the attacker off the map, then runs the result step of the defenders
// (still in, when asked). Close fire names the opponents in the events; the
// melee forms name none and mark a defender that holds.
void result_steps(int attacker, bool melee_form, bool still_in);

// Removes a unit that left the battle; the record's unit numbers keep
// pointing at the same units, or at none.
void remove_if_destroyed(int unit);

void skirmish_count(int place, int attacker);

// The current and enemy units after the attack; the view follows.
void set_current_after_combat(bool set_enemy);

bool every_defender_beaten();

// The steps before the combat proper. Returns false when a melee or charge
// was handed over to the flank melee (its result in *handed_over).
bool prologue(int attacker, int attacker_hex, int attacked_hex, int kind, bool flank, int* handed_over);

// Rule 29 (the defenders' morale) through the per-defender loop, which passes
// over the defenders that are out and leaves EnemyUnit on the last one.
void defenders_morale();

void pre_combat_results(int attacker, int charge_flag, bool still_in);

}  // namespace attack_steps
