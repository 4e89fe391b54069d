#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TLayerClassRegistry;
class TProgramUnits;

/// Registers the user-interface classes of the model's layers (folders,
/// vector layers) with registry.
void RegisterDocumentLayerGuis(TLayerClassRegistry& registry);

/// Adds this library's start-up units: the user interfaces of the layers in
/// the program's `TDocumentsUnit`, the open-layer and picture-save dialogs
/// the file manager runs, and the vector container's modes known by name
/// (`TContainerModeClasses`).
void RegisterDocumentsEditingUnits(TProgramUnits& Program);

} // namespace ovl
