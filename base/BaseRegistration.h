#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the property-stream formats in their detection order (the
/// program's `TPropertyStreamFormats`), the progress service, the default angle precision and
/// the blinking highlight's phase.
void RegisterBaseUnits(TProgramUnits& Program);

} // namespace ovl
