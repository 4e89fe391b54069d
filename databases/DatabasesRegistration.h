#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the ".gdi" file type of the program's
/// `TDatabaseInterfaceCreator` (over its `TLinkedDatabaseRegistry` and
/// `TPropertyStreamFormats`) with the file manager, the clipboard formats and
/// the block of inspector row ids (its `TDatabasePropertyIds`), then the
/// engines' classes in the registry: the BDE kind (its `TLinkedBDEClasses`,
/// on which a GUI library sets the dialogs). The program's
/// `TBrowserItemDialogs` is made here for the forms' library to register into.
void RegisterDatabasesUnits(TProgramUnits& Program);

} // namespace ovl
