#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the login and item selection forms
/// (the program's `TDatabaseFormDialogs`) given to the BDE databases (the
/// program's `TLinkedBDEClasses`); the item dialog, the item-list,
/// separator, links and field-choice dialogs, the calculator dialog behind
/// the number edits' "Ещё..." and the calculated-field dialog of the
/// program's `TBrowserItemDialogs`.
void RegisterDatabasesGuiUnits(TProgramUnits& Program);

} // namespace ovl
