// The arithmetic shared by the board formulas and the vok traced formulas.
#include "rules/formula_terms.h"

#include <cstdlib>

// Ratings are percentages scaled by 0.01. The product stays in double and is cut once at the end,
// so no fraction is lost between terms. Cover only ever adds a bonus from 1: cover 10 gives 1.2.
FireTerms inf_defend_terms(int quality_sum, int cover, int weapon_power, int health, int men, int organization)
{
    FireTerms t{};
    t.tempa = quality_sum * 0.01;
    t.tempb = cover * 0.02 + 1;
    t.tempc = weapon_power * 0.01;
    t.tempd = health * 0.01 * men * 1.2 * (organization * 0.01);
    t.fp = static_cast<int>(t.tempd * t.tempc * t.tempb * t.tempa);
    return t;
}

FireTerms inf_attack_terms(int organization, int health, int men, int quality_sum, int weapon_power, int h)
{
    FireTerms t{};
    t.tempa = organization * 0.01 * 1.1 * (health * 0.01) * men;
    t.tempb = quality_sum * 0.01;
    t.tempc = weapon_power * 0.01;
    // h times its absolute value keeps the sign that a plain square would lose: h 2 gives 0.6, h
    // -2 gives 1.4, and h 3 leaves 0.1.
    t.tempd = (10 - h * std::abs(h)) * 10 * 0.01;
    t.fp = static_cast<int>(t.tempa * t.tempd * t.tempc * t.tempb);
    return t;
}

int dismounted_fire_power(int random_factor, int quality_sum, int organization, int health, int men, int weapon_power)
{
    return static_cast<int>(random_factor * 0.01 * (quality_sum * 0.01) *
                            (organization * 0.01 * 1.1 * (health * 0.01) * (men * 0.8)) * (weapon_power * 0.01));
}

int charge_power(int quality_sum, int organization, int health, int men, int hand_to_hand, int whole_random,
                 double men_ratio)
{
    // The strength product matches dismounted_fire_power, but whole_random is already a whole
    // multiplier and must not be scaled by 0.01 again.
    return static_cast<int>(quality_sum * 0.01 * (organization * 0.01 * 1.1 * (health * 0.01) * (men * 0.8)) *
                            (hand_to_hand * 0.01) * whole_random * men_ratio);
}

FireTerms artillery_terms(int power, int h, int quality_sum, int health, int organization, int men)
{
    FireTerms t{};
    // The men count by the ninth, so 90 men at full health and organisation give 10.
    t.tempa = health * 0.01 * (organization * 0.01) * (men * 0.1111111111111111);
    t.tempb = quality_sum * 0.01;
    // Height is linear here, one percent a step, not squared as for infantry.
    t.tempc = (h + 100) * 0.01;
    t.fp = static_cast<int>(power * t.tempc * t.tempb * t.tempa);
    return t;
}

int cut_for_defences(int fp, int defences_made, bool charging)
{
    // By quarters: a charge is met one step stronger than fire.
    constexpr int kFireQuarters[4] = {4, 3, 2, 0};
    constexpr int kChargeQuarters[4] = {4, 4, 3, 2};
    // Held to 0..3 because it indexes the tables; a fourth defence counts like the third.
    const int made = defences_made < 0 ? 0 : (defences_made > 3 ? 3 : defences_made);
    // After two defences an fp of 50 becomes 25 against fire, and 37 (from 37.5) against a charge.
    return static_cast<int>(fp * ((charging ? kChargeQuarters[made] : kFireQuarters[made]) * 0.25));
}

int loss_rating_value(bool health, int experience, int leader_org, int quality, int organization, int morale, int n)
{
    const int sum = 3 * experience + 2 * leader_org + quality + morale + (health ? organization : 0);
    // Without this the division would give an infinity or NaN, whose cast to int is undefined.
    if (sum == 0) {
        return 0;
    }
    // The constant is a double, so the quotient keeps its fraction until n is applied: sum 400 and
    // n 10 give 7.7, cut to 7.
    return static_cast<int>((health ? 308.0 : 270.0) / sum * n);
}

int hot_lead_offset(double fraction)
{
    const int n = static_cast<int>(fraction * 300);
    // A fraction of 0.001 is cut to 0 and raised to 1; 0.5 gives 150, held to 12.
    return n < 1 ? 1 : (n > 12 ? 12 : n);
}

double can_attack_value(bool artillery, int influence, int loyalty, int morale, int h, int boost)
{
    const double v =
        artillery ? (influence + 3 * morale) * 0.25 : (loyalty + 3 * morale) * 0.25 - h * std::abs(h) - boost;
    // Makes 50 into 1.0: loyalty 60, morale 80, h 2 and boost 1 give 75 - 4 - 1 = 70, so 1.4.
    return v * 0.02;
}

int morale_check_band(double value, double threshold)
{
    // Tested first, so with a threshold of 1.0 or less the retreat band is never reached.
    if (value >= threshold) {
        return 0;
    }
    return value > 1.0 ? 1 : 2;
}
