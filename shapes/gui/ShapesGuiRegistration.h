#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the shapes' property ids, inspector companions and property
/// pages (the program's `TPropertyIdTable`).
void RegisterShapesGuiUnits(TProgramUnits& Program);

} // namespace ovl
