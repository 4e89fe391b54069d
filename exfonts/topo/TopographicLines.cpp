/*
 * Turns a sign code into the group, item and scale entry of a drawing record, leaving the choice
 * of scale entry to the sign set it derives from.
 */
#include "exfonts/topo/TopographicLines.h"

namespace ovl {

bool TTopographicLines::PrepareDrawRecord(TTopoSignCode Sign, const TColor4Array& Colors,
                                          TExDrawParams& DR, double BaseScale,
                                          const std::string& Texts) const
{
    DR.Colors = Colors;
    DR.SignIndex = TopoSignGroup(Sign);
    DR.StateIndex = static_cast<std::uint8_t>(TopoSignItem(Sign));
    DR.ScaleIndex = SelectScaleIndex(Sign, BaseScale);
    DR.Strings = Texts;
    return Sign != NoTopoSign;
}

} // namespace ovl
