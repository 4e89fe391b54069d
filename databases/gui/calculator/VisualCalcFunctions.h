#pragma once
// The functions and constants the visual calculator offers in its list: the
// caption shown, the text inserted into the expression and a description.

#include <span>

namespace ovl {

/// One row of the calculator's list. In Insertion a "$" marks where the
/// caret goes after inserting.
struct TVisualCalcFunction {
    const char* Caption;
    const char* Insertion;
    const char* Description;
};

/// The rows in their order: the aggregates first (AggregateFunctionCount of
/// them, offered only over an active dataset), then the plain functions and
/// constants.
std::span<const TVisualCalcFunction> VisualCalcFunctions();

/// How many rows at the start of VisualCalcFunctions are aggregates.
inline constexpr int AggregateFunctionCount = 4;

} // namespace ovl
