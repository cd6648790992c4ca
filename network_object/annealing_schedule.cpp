/*
 * Gives the annealer its schedule: the temperature decays exponentially, worse candidates are
 * accepted in Metropolis fashion, and candidates are random steps between bounds.
 */
#include "network_object/annealing_schedule.h"

#include "values/numeric_helpers.h"

namespace ai {
namespace {

constexpr float draw_low = -1.0f;
constexpr float draw_high = 1.0f;
constexpr float draw_middle = 0.0f;
constexpr float certain = 1.0f;

}  // namespace

float temperature(float x) { return exp_x87(-x); }

float acceptance_probability(float old_energy, float new_energy, float t) {
    // Equal energies are always accepted. For example, old 1, new 2 and t 0.5 give e^-2 ≈ 0.135.
    if (old_energy >= new_energy) {
        return certain;
    }
    return exp_x87((old_energy - new_energy) / t);
}

float perturb(float v, float lower, float upper) {
    const float x = random_in_range(draw_low, draw_high);
    // For example, x = -0.25 with v 0.8 and lower 0 gives 0.6.
    if (x < draw_middle) {
        return lerp(x, lower, v, draw_low, draw_middle);
    }
    return lerp(x, v, upper, draw_middle, draw_high);
}

}  // namespace ai
