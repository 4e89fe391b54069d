#pragma once
// What a map view's coordinate grid is: shown or not, its kind, its steps in
// flat units and its colour. Each change says whether the content must be
// drawn again; the view draws the grid.

#include "base/values/Colors.h"
#include "mapview/MapViewTypes.h"

namespace ovl {

/// Owned by its view, one per view.
class TContainerGridSettings {
public:
    bool ShowGrid() const { return FShowGrid; }
    /// True when the value changed.
    bool SetShowGrid(bool value);
    TContainerGridType GridType() const { return FGridType; }
    /// True when the value changed while the grid is shown.
    bool SetGridType(TContainerGridType value);
    /// The steps, flat units; 1 by default. A view here is built in code and
    /// has no stored form of its properties, so no default is left out of one.
    double GridSizeX() const { return FGridSizeX; }
    double GridSizeY() const { return FGridSizeY; }
    /// True while the grid is shown (a step set again redraws as well).
    bool SetGridSizeX(double value);
    bool SetGridSizeY(double value);
    /// A COLORREF.
    TColor GridColor() const { return FGridColor; }
    /// True while the grid is shown.
    bool SetGridColor(TColor value);

private:
    bool FShowGrid = false;
    TContainerGridType FGridType = cgtCrossesBeneath;
    double FGridSizeX = 1;
    double FGridSizeY = 1;
    TColor FGridColor = TColor(0x808080);
};

} // namespace ovl
