#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the registry of the twins of
/// datasets and fields (`TComponentOwner`), made at start-up and freed at
/// shutdown; the browser item twins open the program's
/// `TBrowserItemDialogs`.
void RegisterDatabasesAutomationUnits(TProgramUnits& Program);

} // namespace ovl
