#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the documents' shared data (the
/// program's `TDocumentsUnit`, reading and writing through its
/// `TPropertyStreamFormats`).
void RegisterDocumentsUnits(TProgramUnits& Program);

} // namespace ovl
