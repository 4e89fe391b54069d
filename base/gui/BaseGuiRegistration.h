#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the screen cursors, Qt's Russian
/// texts and the list of storage managers.
void RegisterBaseGuiUnits(TProgramUnits& Program);

} // namespace ovl
