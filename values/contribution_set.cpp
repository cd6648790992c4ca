/*
 * Spreads a target over weighted records. Records hold the inputs, and entries are indices into
 * them. solve sorts the entries by key, largest first. It then walks them from the smallest key
 * up, storing the running sums, and walks them again from the largest key down, handing out the
 * target's distance in log space, each share capped at the reciprocal of the record's key.
 */
#include "values/contribution_set.h"

#include <algorithm>
#include <cmath>

#include "values/numeric_helpers.h"

namespace ai {

int contribution_set::add_record(const contribution& record) {
    records_.push_back(record);
    // Indices are given in insertion order: the first record is 0.
    return static_cast<int>(records_.size()) - 1;
}

void contribution_set::add_entry(int record_index) { entries_.push_back(record_index); }

float contribution_set::key(int record_index, float target_weight) const {
    const contribution& record = records_[record_index];
    return record.factor * target_weight + record.input.weight;
}

void contribution_set::set_all_corrections(float sum, float weight) {
    for (contribution& record : records_) {
        record.correction = cell_value(sum, weight);
    }
}

// Decreasing order, strict for every pair of keys: a NaN key (which `>` cannot order) comes after
// every number, and NaN keys are equivalent among themselves.
bool contribution_set::key_sorts_first(float left, float right) {
    if (std::isnan(left)) {
        // A NaN left key never sorts first, which gives std::sort the strict ordering it needs.
        return false;
    }
    return std::isnan(right) || left > right;
}

void contribution_set::solve(const cell_value& target) {
    const float target_weight = target.weight;
    const auto larger_key_first = [this, target_weight](int left, int right) {
        return key_sorts_first(key(left, target_weight), key(right, target_weight));
    };
    std::sort(entries_.begin(), entries_.end(), larger_key_first);

    float cumulative = 0.0f;
    float estimate = 0.0f;
    // Walking from the smallest key up means each record's cumulative sums factor squared over key
    // for itself and for every entry after it in the sorted order.
    for (auto position = entries_.rbegin(); position != entries_.rend(); ++position) {
        contribution& record = records_[*position];
        const float inverse_key = 1.0f / key(*position, target_weight);
        cumulative += record.factor * record.factor * inverse_key;
        record.cumulative = cumulative;
        estimate += record.factor * record.input.sum * inverse_key;
    }

    const float distance = target.mean() - estimate;
    // A zero distance gives every record a zero correction and also keeps ln_float from seeing 0.
    if (std::fabs(distance) == 0.0f) {
        set_all_corrections(0.0f, target_weight);
        return;
    }

    float log_remaining = ln_float(std::fabs(distance));
    float log_spent = 0.0f;
    for (std::size_t position = 0; position < entries_.size(); ++position) {
        contribution& record = records_[entries_[position]];
        const float record_key = key(entries_[position], target_weight);
        log_spent += ln_float(record.cumulative);
        // share is the remaining distance divided by the product of the cumulatives seen so far,
        // computed as a difference of logs.
        const float share = exp_float(log_remaining - log_spent);
        const float cap = approx_reciprocal(record_key);
        const float magnitude = float_min(cap, share);
        record.correction = cell_value(copy_sign_bits(distance, magnitude), target_weight);
        // What the cap cut off, weighted by factor squared over key, is folded back into
        // log_remaining through log_add for the entries that follow.
        const float overflow = (share - magnitude) / record_key * record.factor * record.factor;
        const bool last = position + 1 == entries_.size();
        const float next_cumulative = last ? 0.0f : records_[entries_[position + 1]].cumulative;
        const float carried = ln_float(next_cumulative) + log_remaining;
        log_remaining = overflow > 0.0f ? log_add(carried, ln_float(overflow) + log_spent) : carried;
    }
}

}  // namespace ai
