/*
 * Tells rings that span area from those collapsed to a point or a line.
 */
#include "shapes/overlay/OverlayAnswerCheck.h"

#include "geometry/primitives/Orientation.h"

namespace ovl {

bool RingHasArea(const TModelPointDynArray& Ring)
{
    for (std::size_t i = 1; i < Ring.size(); ++i)
        if (Ring[i].X != Ring[0].X || Ring[i].Y != Ring[0].Y) {
            // One base line is enough: if every point lies on it, no three points turn.
            for (const TModelPoint& P : Ring)
                if (Orientation(Ring[0], Ring[i], P) != 0)
                    return true;
            return false;
        }
    return false;
}

} // namespace ovl
