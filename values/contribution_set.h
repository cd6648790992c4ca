#pragma once
// A solver that spreads a target value over weighted contributions: each record gets a correction
// whose magnitude follows from the target's distance to the records' combined estimate and is
// capped by the record's own reciprocal weight.

#include <vector>

#include "values/cell_value.h"

namespace ai {

struct contribution {
    cell_value input;       // sum s and weight v of the contribution
    cell_value correction;  // written by contribution_set::solve
    float factor;           // a
    float cumulative;       // q, the running term solve stores per record
};

class contribution_set {
public:
    // Appends a record and returns its index.
    int add_record(const contribution& record);
    // Appends an entry naming the record at `record_index`.
    void add_entry(int record_index);

    int entry_count() const { return static_cast<int>(entries_.size()); }
    int entry(int position) const { return entries_[position]; }
    void set_entry(int position, int record_index) { entries_[position] = record_index; }
    contribution& record_of_entry(int position) { return records_[entries_[position]]; }
    contribution& record(int index) { return records_[index]; }
    float input_sum(int index) const { return records_[index].input.sum; }
    float input_weight(int index) const { return records_[index].input.weight; }
    float factor(int index) const { return records_[index].factor; }
    float correction_sum(int index) const { return records_[index].correction.sum; }
    void set_correction(int index, const cell_value& correction) { records_[index].correction = correction; }

    // Orders the entries by decreasing key a * W + v (W the target's weight; NaN keys last) and
    // gives every record a correction of weight W for the target `target`.
    // REQUIRES: every entry names an existing record.
    void solve(const cell_value& target);

private:
    float key(int record_index, float target_weight) const;
    static bool key_sorts_first(float left, float right);
    void set_all_corrections(float sum, float weight);

    std::vector<contribution> records_;
    std::vector<int> entries_;
};

}  // namespace ai
