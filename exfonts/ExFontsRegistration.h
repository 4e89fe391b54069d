#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the extended fonts (the program's `ExFontManager`) and their
/// cursors, then the topographic signs over those fonts.
void RegisterExFontsUnits(TProgramUnits& Program);

} // namespace ovl
