// The arithmetic the board formulas and the vok engine's traced formulas
// share: the fire-power terms, the cut for repeated defences, the core loss
// value, the hot-lead offset, the can-attack value and the bands of a morale
// check. Each engine reads its own records and writes its own log lines;
// the numbers come from here, once.
#pragma once

struct FireTerms {
    double tempa, tempb, tempc, tempd;
    int fp;  // the product, cut toward zero
};

// quality_sum: leader influence + experience + quality + morale.
FireTerms inf_defend_terms(int quality_sum, int cover, int weapon_power, int health, int men, int organization);
// h: the height of the target's hex less the firer's (0 without a firing hex).
FireTerms inf_attack_terms(int organization, int health, int men, int quality_sum, int weapon_power, int h);
// random_factor 80..120.
int dismounted_fire_power(int random_factor, int quality_sum, int organization, int health, int men, int weapon_power);
// whole_random: the random factor / 100 in whole numbers; men_ratio as the charge counts it.
int charge_power(int quality_sum, int organization, int health, int men, int hand_to_hand, int whole_random,
                 double men_ratio);
// tempa: the men's share, tempb: the ratings, tempc: the height; tempd unused.
FireTerms artillery_terms(int power, int h, int quality_sum, int health, int organization, int men);
// The defence fire power after the defences made this turn: x 1, 0.75, 0.5, 0
// against fire, x 1, 1, 0.75, 0.5 against a charge.
int cut_for_defences(int fp, int defences_made, bool charging);

// 308 (health) or 270 (organisation) / the sum of 3 x experience, 2 x leader
// organisation, quality, morale (and organisation for health) x n; 0 for a
// sum of 0.
int loss_rating_value(bool health, int experience, int leader_org, int quality, int organization, int morale, int n);
// The offset of the men that fell: fraction x 300, held to 1..12.
int hot_lead_offset(double fraction);

// The can-attack value: artillery on its leader's influence, any other unit
// on its leader's loyalty less the square of the height change and the morale boost.
double can_attack_value(bool artillery, int influence, int loyalty, int morale, int h, int boost);
// 0 holds at or above the threshold, 1 retreats above 1, 2 flees at 1 or less.
int morale_check_band(double value, double threshold);
