#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TLayerClassRegistry;
class TProgramUnits;

/// Registers the layer classes of this library (folders, feature layers,
/// the base of vector layers); their user-interface classes are the view
/// library's (`RegisterDocumentLayerGuis`).
void RegisterDocumentLayers(TLayerClassRegistry& registry);

/// Adds this library's start-up units: the documents' shared data (the
/// program's `TDocumentsUnit`, reading and writing through its
/// `TPropertyStreamFormats`), with this library's layer classes registered,
/// and the pictures as data.
void RegisterDocumentsUnits(TProgramUnits& Program);

} // namespace ovl
