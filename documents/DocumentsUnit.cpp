/*
 * Keeps the shared lists of compositions and extenders in the order they were added, and takes the
 * legend row ids when the unit is made.
 */
#include "documents/DocumentsUnit.h"

#include "base/streams/PropertyIdCounter.h"

#include <algorithm>

namespace ovl {

TDocumentsUnit::TDocumentsUnit(const TPropertyStreamFormats& formats) : FFormats(formats)
{
    for (auto& id : FLegendPropertyIds)
        id = NewPropertyId();
}

TDocumentsUnit::~TDocumentsUnit() = default;

void TDocumentsUnit::AddComposition(TComposition* composition)
{
    FCompositions.push_back(composition);
}

void TDocumentsUnit::RemoveComposition(TComposition* composition)
{
    // An unlisted composition is ignored; otherwise its first entry goes and the rest keep their
    // order.
    const auto found = std::find(FCompositions.begin(), FCompositions.end(), composition);
    if (found != FCompositions.end())
        FCompositions.erase(found);
}

void TDocumentsUnit::RegisterExtender(TCompositionExtenderClass extenderClass)
{
    FExtenders.push_back(std::move(extenderClass));
}

} // namespace ovl
