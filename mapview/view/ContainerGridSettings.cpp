/*
 * Stores the grid's values and answers whether the content needs redrawing: showing or hiding does
 * on a change, the other setters only while the grid is shown. Sizes and colour are not compared
 * with the old value.
 */
#include "mapview/view/ContainerGridSettings.h"

namespace ovl {

bool TContainerGridSettings::SetShowGrid(bool value)
{
    if (value == FShowGrid)
        return false;
    FShowGrid = value;
    return true;
}

bool TContainerGridSettings::SetGridType(TContainerGridType value)
{
    if (value == FGridType)
        return false;
    FGridType = value;
    return FShowGrid;
}

bool TContainerGridSettings::SetGridSizeX(double value)
{
    FGridSizeX = value;
    return FShowGrid;
}

bool TContainerGridSettings::SetGridSizeY(double value)
{
    FGridSizeY = value;
    return FShowGrid;
}

bool TContainerGridSettings::SetGridColor(TColor value)
{
    FGridColor = value;
    return FShowGrid;
}

} // namespace ovl
