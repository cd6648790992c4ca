/*
 * Arithmetic on weighted values. Most results are built through from_mean, which multiplies a mean
 * by the new weight, so changing the weight rescales the sum while the mean stays as computed.
 * Only add, subtract, reweight, rate_update and square_ratio_plus_weighted test their operands
 * first. Every other operation applies its formula directly.
 */
#include "values/cell_value.h"

#include <cmath>
#include <sstream>

#include "platform/random15.h"
#include "values/numeric_helpers.h"

namespace ai {

cell_value cell_value::add(const cell_value& a, const cell_value& b) {
    // The test is exact: -0.0 matches too, but an unset weight does not. Example: {2,1} + {6,2}
    // gives means 2 + 3 at the smaller weight 1, so {5,1}.
    if (a.weight == 0.0f) {
        return b;
    }
    if (b.weight == 0.0f) {
        return a;
    }
    return from_mean(a.mean() + b.mean(), float_min(a.weight, b.weight));
}

cell_value cell_value::subtract(const cell_value& a, const cell_value& b) {
    // a is checked first, so when both are unset the result is b negated.
    if (a.weight <= unset_weight) {
        return b.negate();
    }
    if (b.weight <= unset_weight) {
        return a;
    }
    return from_mean(a.mean() - b.mean(), float_min(a.weight, b.weight));
}

cell_value cell_value::merge(const cell_value& src, const cell_value& dst, float x, float* counter) {
    // The counter gets x whatever the operands were. Example: src {4,2} (mean 2), dst {3,1} (mean
    // 3), x = 0.5 gives mean 3 + 1 = 4 at weight 2 * 0.5 + 1 = 2, so {8,2}.
    const cell_value result = merged(src, dst, x);
    if (counter != nullptr) {
        *counter += x;
    }
    return result;
}

float cell_value::weight_reciprocal() const { return unit_weight / weight; }

float cell_value::square_ratio() const { return sum / weight * sum; }

float cell_value::square_ratio_plus_weighted(float x) const {
    // The exact empty value returns 0 without dividing; any other value, unset or not, goes
    // through the division.
    if (sum == 0.0f && weight == unset_weight) {
        return 0.0f;
    }
    return sum / weight * sum + weight * x;
}

cell_value cell_value::set(float new_sum, float new_weight) { return {new_sum, new_weight}; }

cell_value cell_value::with_unit_weight(float x) { return {x, unit_weight}; }

cell_value cell_value::random(float lo, float hi) {
    // The draw is turned into a fraction, so the mean is lo plus that fraction of the span; lo ==
    // hi always gives lo.
    const float fraction = static_cast<float>(platform::random15()) * platform::random15_scale;
    return {lo + fraction * (hi - lo), unit_weight};
}

float cell_value::mean_weight(const cell_value& a, const cell_value& b, float factor) {
    return (a.weight + b.weight) * factor;
}

float cell_value::geometric_weight(const cell_value& a, const cell_value& b) {
    return ::approx_sqrt(a.weight * b.weight);
}

cell_value cell_value::abs() const { return {std::fabs(sum), weight}; }

// Subtracting from -0.0 flips the sign of zero too: a sum of +0 becomes -0 and a sum of -0 becomes
// +0.
cell_value cell_value::negate() const { return {negative_zero - sum, weight}; }

// Squaring both fields makes the mean equal to the old mean squared.
cell_value cell_value::square() const { return {sum * sum, weight * weight}; }

cell_value cell_value::approx_sqrt() const { return {::approx_sqrt(sum), ::approx_sqrt(weight)}; }

cell_value cell_value::scale(float x) const { return {sum * x, weight * x}; }

cell_value cell_value::divide_by(float x) const { return scale(approx_reciprocal(x)); }

// Since from_mean multiplies again, the sum grows by q squared. Example: {6,2} with q = 2 gives
// mean 6 at weight 4, so {24,4}.
cell_value cell_value::scale_mean_and_weight(float q) const {
    return from_mean(mean() * q, weight * q);
}

cell_value cell_value::scale_mean_and_weight(float x, float y) const { return scale_mean_and_weight(x / y); }

cell_value cell_value::scale_mean_and_weight_reciprocal(float x) const {
    return scale_mean_and_weight(approx_reciprocal(x));
}

cell_value cell_value::reweight(const cell_value& b, float x) {
    // An unset b is passed through, so an empty value never gains weight here.
    if (!b.is_set()) {
        return b;
    }
    return from_mean(b.mean(), x);
}

cell_value cell_value::add_fields(const cell_value& a, const cell_value& b) {
    return {a.sum + b.sum, a.weight + b.weight};
}

cell_value cell_value::scaled_add(const cell_value& a, const cell_value& b, float x) {
    return {a.sum * x + b.sum, a.weight * x + b.weight};
}

cell_value cell_value::rate_accumulate(const cell_value& src, const cell_value& stored, float f, float rate) {
    return {src.sum * f * rate + stored.sum, src.weight * f + stored.weight};
}

cell_value cell_value::rate_update(const cell_value& stored, const cell_value& src, float f, float rate) {
    const float added_weight = src.weight * f * rate;
    // kept works out to added_weight / stored.weight * stored.sum, the sum that holds the old mean
    // at the larger weight. An unset value takes 0 so that its weight is never divided by.
    // Example: stored {6,2}, src {4,1}, f 1, rate 0.5 give added 0.5, kept 1.5, sum (2 - 1.5) *
    // 0.5 + 7.5 = 7.75 and weight 2.5.
    const float kept = stored.is_set() ? ((added_weight + stored.weight) / stored.weight - 1.0f) * stored.sum : 0.0f;
    return {(src.sum * f * rate - kept) * rate + stored.sum + kept, stored.weight + added_weight};
}

cell_value cell_value::add_pooled(const cell_value& a, const cell_value& b) {
    return from_mean(a.mean() + b.mean(), a.weight + b.weight);
}

cell_value cell_value::subtract_pooled(const cell_value& a, const cell_value& b) {
    return from_mean(a.mean() - b.mean(), a.weight + b.weight);
}

cell_value cell_value::difference_snapped(const cell_value& a, const cell_value& b) {
    cell_value difference{a.sum - b.sum, a.weight - b.weight};
    // Normalising snaps differences that cancel to within tolerance back to zero or to the empty
    // value.
    difference.normalise();
    return difference;
}

void cell_value::normalise() {
    // Weight is tested first, so a near-zero weight empties the value even when its sum is large.
    if (fabs_float(weight) < value_tolerance) {
        *this = cell_value();
    } else if (fabs_float(sum) < value_tolerance) {
        sum = 0.0f;
    }
}

int cell_value::compare(const cell_value& a, const cell_value& b) {
    const float difference = a.mean() - b.mean();
    // A NaN difference fails both tests and compares equal.
    if (difference < negative_value_tolerance) {
        return -1;
    }
    if (difference > value_tolerance) {
        return 1;
    }
    return 0;
}

// On ties or NaN means the comparison is false, so a is returned.
cell_value cell_value::min_by_mean(const cell_value& a, const cell_value& b) { return a.mean() > b.mean() ? b : a; }

// Ties and NaN means also return a.
cell_value cell_value::max_by_mean(const cell_value& a, const cell_value& b) { return b.mean() > a.mean() ? b : a; }

cell_value cell_value::product(const cell_value& a, const cell_value& b) {
    // Equal to from_mean(mean(a) * mean(b), a.weight * b.weight).
    return {a.mean() * b.mean() * a.weight * b.weight, a.weight * b.weight};
}

std::string cell_value::to_string() const {
    std::ostringstream text;
    text << mean() << " = " << sum << " / " << weight;
    return text.str();
}

void cell_value::store_to(cell_value** destination) const { **destination = *this; }

}  // namespace ai
