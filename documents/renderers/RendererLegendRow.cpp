/*
 * Describes the legend row's class to the inspector and copies its renderer link.
 */
#include "documents/renderers/RendererLegendRow.h"

namespace ovl {

const TPropertyClassInfo TRendererLegendRow::ClassInfo =
    MakePropertyClass<TRendererLegendRow>("TRendererLegendRow", &TPropertyBoolean::ClassInfo);

void TRendererLegendRow::Assign(const TProperty* source)
{
    TPropertyBoolean::Assign(source);
    // A source of another class leaves FRenderer as it was.
    if (const auto* row = dynamic_cast<const TRendererLegendRow*>(source))
        FRenderer = row->FRenderer;
}

} // namespace ovl
