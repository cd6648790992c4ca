#pragma once
// Constants of the value layer. A value is a weighted sum; these say when a weight counts as
// holding evidence and when a small magnitude counts as zero.

#include <cfloat>

// Weight of a value that holds nothing: the smallest normal float (bits 0x00800000). A value with
// this weight reads 0 / unset_weight = 0 without dividing by zero.
constexpr float unset_weight = FLT_MIN;

// Magnitude below which a weight or a sum counts as zero (bits 0x39D1B717).
constexpr float value_tolerance = 0.0004f;

// Lower bound of the "equal" band when two means are compared (bits 0xB9D1B717).
constexpr float negative_value_tolerance = -0.0004f;

// Negation is computed as negative_zero minus the operand, so +0.0 becomes -0.0 (bits 0x80000000).
constexpr float negative_zero = -0.0f;

// Weight of a value that carries exactly one unit of evidence (bits 0x3F800000).
constexpr float unit_weight = 1.0f;
