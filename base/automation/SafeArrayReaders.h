#pragma once
// Readers of the safe arrays that automation methods take in place of
// arrays of numbers and points. Each accepts a one-dimensional array with at
// least one element (of any type); for anything else, an empty array too, it
// answers false and an empty result.
// Elements of other types than the reader takes count as 0.

#include "records/GeometryArrays.h"

namespace ovl {

class Variant;

/// Integers from elements of the 16- and 32-bit integer and currency types
/// (currency rounded half to even; beyond 32 bits it counts as 0).
bool SafeArrayToIntegerDynArray(const Variant& A, TIntegerDynArray& Result);
/// Doubles from the numeric elements (integers of every width, single,
/// double, currency).
bool SafeArrayToDoubleDynArray(const Variant& A, TDoubleDynArray& Result);
/// Length div 2 model points from alternating X and Y (a trailing odd
/// element is ignored); a coordinate whose element is not numeric is 0.
/// Result is emptied first.
bool SafeArrayToModelPointDynArray(const Variant& A, TModelPointDynArray& Result);
/// Length div 2 device points from alternating X and Y of the integer
/// element types; others, and values beyond 32 bits, are 0.
bool SafeArrayToPointDynArray(const Variant& A, TPointDynArray& Result);

} // namespace ovl
