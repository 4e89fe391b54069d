#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the automation actions of hot links
/// get the map views' twins, and the editing views hand out their own twin
/// class.
void RegisterDocumentsAutomationUnits(TProgramUnits& Program);

} // namespace ovl
