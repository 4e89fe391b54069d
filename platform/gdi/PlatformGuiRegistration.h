#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the program's picture registry
/// and its dialog service.
void RegisterPlatformGuiUnits(TProgramUnits& program);

} // namespace ovl
