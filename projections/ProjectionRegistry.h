#pragma once
// The list of projection classes by which projections are found and created
// from their stored class names.

#include "projections/Projection.h"

#include <span>
#include <string_view>
#include <vector>

namespace ovl {

/// Projection classes in registration order; a class is listed once.
class TProjectionRegistry {
public:
    /// Appends the class unless it is listed already (or null).
    void RegisterProjection(TProjectionClass projectionClass);
    /// Registers each class in order.
    void RegisterProjections(std::span<const TProjectionClass> classes);
    /// The first class whose name is exactly name (case-sensitive); nullptr
    /// when none.
    TProjectionClass FindProjectionClass(std::string_view name) const;
    /// The registered classes in order.
    const std::vector<TProjectionClass>& Classes() const { return FClasses; }
    int Count() const { return static_cast<int>(FClasses.size()); }

private:
    std::vector<TProjectionClass> FClasses;
};

/// The built-in projection classes in their registration order.
std::span<const TProjectionClass> BuiltInProjectionClasses();

/// The running program's registry: the built-in classes, registered by the
/// projections' start-up unit. One thread. Raises EUnitNotStarted when no
/// program runs.
TProjectionRegistry& ProjectionClasses();

class TProgramUnits;

/// Adds the projections' start-up unit ("Projections"): it gives the program
/// its registry of the built-in classes, its remembered values and its
/// anamorphous hook, and takes the block of row ids.
void AddProjectionsUnit(TProgramUnits& program);

} // namespace ovl
