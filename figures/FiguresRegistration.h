#pragma once
// The registration entry of this library: the one place that says which of
// its start-up units a program gets.

namespace ovl {

class TProgramUnits;

/// Adds this library's start-up units: the program's file type registry and data-client hook, its
/// figure GUI registry, the figures' property ids and their inspector companion.
void RegisterFiguresUnits(TProgramUnits& Program);

} // namespace ovl
