/*
 * Writes the two grid-snapping flags after the inherited properties and reads them back in that
 * order; the fallbacks in reading, false and true, equal the members' initial values.
 */
#include "documents/composition/VectorComposition.h"

#include "base/streams/PropertyStream.h"

namespace ovl {

void TVectorComposition::SaveProperties(TPropertyStream& stream)
{
    TGeoComposition::SaveProperties(stream);
    stream.WriteBoolean("SnapToGrid", FSnapToGrid, false);
    stream.WriteBoolean("SnapToGridOnlyNear", FSnapToGridOnlyNear, true);
}

void TVectorComposition::LoadProperties(TPropertyStream& stream)
{
    TGeoComposition::LoadProperties(stream);
    FSnapToGrid = stream.ReadBoolean("SnapToGrid", false);
    FSnapToGridOnlyNear = stream.ReadBoolean("SnapToGridOnlyNear", true);
}

} // namespace ovl
