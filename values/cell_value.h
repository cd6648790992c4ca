#pragma once
// The number the whole network computes with: a value held as a weighted sum, so that evidence can
// be added, removed and merged while the value (the mean, sum / weight) stays readable. A value
// that holds nothing has the weight unset_weight and reads 0. All arithmetic is single precision
// and no division is guarded: a weight of 0 or a denormal weight gives an infinite or NaN mean,
// which then travels on like any other value.

#include <string>

#include "values/numeric_helpers.h"
#include "values/value_constants.h"

namespace ai {

struct cell_value {
    float sum;
    float weight;

    // The empty value {0, unset_weight}.
    constexpr cell_value() : sum(0.0f), weight(unset_weight) {}
    constexpr cell_value(float initial_sum, float initial_weight) : sum(initial_sum), weight(initial_weight) {}

    // --- The operations the network uses on every step ---

    // a + b: the means add and the result carries the smaller weight. An operand whose weight is
    // exactly 0.0 (either sign) yields the other operand unchanged; an unset operand does not.
    static cell_value add(const cell_value& a, const cell_value& b);

    // a - b: the means subtract and the result carries the smaller weight. When a is unset
    // (weight <= unset_weight) the result is b negated; otherwise when b is unset it is a.
    // A NaN weight counts as set.
    static cell_value subtract(const cell_value& a, const cell_value& b);

    // dst with x times src merged in: weight := src.weight * x + dst.weight, mean := mean(dst) +
    // x * mean(src). No test for unset operands. Adds x to *counter when a counter is given.
    static cell_value merge(const cell_value& src, const cell_value& dst, float x, float* counter = nullptr);

    // accumulator := merge(src, accumulator, x). Inline: the classifier folds call it for every
    // active slot and keep the accumulator in registers between calls.
    static void merge_into(cell_value& accumulator, const cell_value& src, float x) {
        accumulator = merged(src, accumulator, x);
    }

    // --- The rest of the type's interface ---

    float mean() const { return divide(&sum, &weight); }
    bool is_set() const { return weight > unset_weight; }
    bool is_negative() const { return 0.0f > sum; }
    float weight_of() const { return weight; }
    float weight_reciprocal() const;
    float square_ratio() const;
    // 0 for a value that is exactly {0, unset_weight}; otherwise sum / weight * sum + weight * x.
    float square_ratio_plus_weighted(float x) const;

    static cell_value set(float new_sum, float new_weight);
    static cell_value from_mean(float mean_value, float new_weight) { return {mean_value * new_weight, new_weight}; }
    static cell_value with_unit_weight(float x);
    // A mean drawn from the program's generator in [lo, lo + (hi - lo) * 32767 / 32768], weight 1.
    static cell_value random(float lo, float hi);

    // (a.weight + b.weight) * factor; the network passes its mean-weight setting.
    static float mean_weight(const cell_value& a, const cell_value& b, float factor);
    // Approximate square root of a.weight * b.weight.
    static float geometric_weight(const cell_value& a, const cell_value& b);

    cell_value abs() const;
    cell_value negate() const;
    cell_value square() const;
    cell_value approx_sqrt() const;
    // Both fields times x: the mean is unchanged.
    cell_value scale(float x) const;
    // Both fields times the approximate reciprocal of x.
    cell_value divide_by(float x) const;
    // Mean and weight both multiplied by q.
    cell_value scale_mean_and_weight(float q) const;
    // The same with q = x / y (a true division).
    cell_value scale_mean_and_weight(float x, float y) const;
    // The same with q = the approximate reciprocal of x.
    cell_value scale_mean_and_weight_reciprocal(float x) const;

    // {mean(b) * x, x} when b is set; b unchanged otherwise.
    static cell_value reweight(const cell_value& b, float x);
    static cell_value add_fields(const cell_value& a, const cell_value& b);
    // {a.sum * x + b.sum, a.weight * x + b.weight}.
    static cell_value scaled_add(const cell_value& a, const cell_value& b, float x);
    // {src.sum * f * rate + stored.sum, src.weight * f + stored.weight}; the network passes its
    // learning rate.
    static cell_value rate_accumulate(const cell_value& src, const cell_value& stored, float f, float rate);
    // Moves the stored value toward src by the factor f and the learning rate `rate`.
    static cell_value rate_update(const cell_value& stored, const cell_value& src, float f, float rate);
    // The means added (subtracted) and carried by the sum of both weights.
    static cell_value add_pooled(const cell_value& a, const cell_value& b);
    static cell_value subtract_pooled(const cell_value& a, const cell_value& b);
    // Field-wise a - b, then normalised.
    static cell_value difference_snapped(const cell_value& a, const cell_value& b);

    // A weight of magnitude below value_tolerance makes the value {0, unset_weight}; otherwise a
    // sum of magnitude below value_tolerance becomes 0.
    void normalise();

    // -1, 0 or 1 as mean(a) - mean(b) lies below, within or above +-value_tolerance.
    static int compare(const cell_value& a, const cell_value& b);
    // b when mean(a) > mean(b), else a.
    static cell_value min_by_mean(const cell_value& a, const cell_value& b);
    // b when mean(b) > mean(a), else a.
    static cell_value max_by_mean(const cell_value& a, const cell_value& b);
    // Mean mean(a) * mean(b) with weight a.weight * b.weight.
    static cell_value product(const cell_value& a, const cell_value& b);

    // "<mean> = <sum> / <weight>", each with 6 significant digits.
    std::string to_string() const;
    // REQUIRES: *destination points to a value.
    void store_to(cell_value** destination) const;

private:
    // The arithmetic of merge, shared by merge and merge_into.
    static cell_value merged(const cell_value& src, const cell_value& dst, float x) {
        return from_mean(dst.mean() + x * src.mean(), src.weight * x + dst.weight);
    }
};

static_assert(sizeof(cell_value) == 2 * sizeof(float), "a value is exactly its two floats");

}  // namespace ai
