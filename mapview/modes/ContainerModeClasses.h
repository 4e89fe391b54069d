#pragma once
// The interaction mode classes a program knows by name: the map view's
// built-in modes and client modes, and those that descendants add, so that
// stored settings and scripts can name a mode class.

#include "controls/ContainerModes.h"

#include <string>
#include <vector>

namespace ovl {

class TStartupList;

class TContainerModeClasses {
public:
    /// Adds modeClass (not owned; it outlives the list); a class already
    /// there is not added twice.
    void Register(const TContainerModeClass& modeClass);
    /// Drops modeClass (none: nothing).
    void Unregister(const TContainerModeClass& modeClass);
    /// The class of className (with its T prefix, compared without regard to
    /// case); null when none is registered.
    const TContainerModeClass* Find(const std::string& className) const;
    int Count() const { return int(FClasses.size()); }

private:
    std::vector<const TContainerModeClass*> FClasses;
};

/// Adds the unit of the map view's mode classes to the start-up list: its
/// initialisation registers the five built-in modes and the client mode in
/// classes, its finalisation drops them again.
void AddContainerModesUnit(TStartupList& list, TContainerModeClasses& classes);

} // namespace ovl
