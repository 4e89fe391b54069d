/*
 * Copies a legend row: the check box part first, then the child layer and index when the source
 * has them.
 */
#include "documents/layers/LayerLegendRow.h"

namespace ovl {

const TPropertyClassInfo TLayerLegendRow::ClassInfo =
    MakePropertyClass<TLayerLegendRow>("TLayerLegendRow", &TPropertyBoolean::ClassInfo);

void TLayerLegendRow::Assign(const TProperty* source)
{
    TPropertyBoolean::Assign(source);
    if (const auto* row = dynamic_cast<const TLayerLegendRow*>(source))
        SetLayer(row->FLayer, row->FLayerIndex);
}

} // namespace ovl
