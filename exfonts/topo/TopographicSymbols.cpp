/*
 * Turns the code of a point sign into the values its drawing needs and into the model rectangle it
 * covers. Both methods split the code into group and item and ask the base class for the scale
 * entry, so with the same BaseScale a sign and its bounds refer to the same entry.
 */
#include "exfonts/topo/TopographicSymbols.h"

#include "base/values/Angles.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/topo/ScaleProvider.h"

namespace ovl {

bool TTopographicSymbols::PrepareDrawRecord(TTopoSignCode Sign, float Rotation,
                                            const TColor4Array& Colors, TExDrawParams& DR,
                                            double BaseScale, const std::string& Texts) const
{
    if (Sign == NoTopoSign)
        return false;
    DR.Colors = Colors;
    // Callers give radians, the record holds degrees: pi / 2 becomes 90.
    DR.Rotation = static_cast<float>(Rotation * DegreesPerRadian);
    DR.SignIndex = TopoSignGroup(Sign);
    DR.StateIndex = static_cast<std::uint8_t>(TopoSignItem(Sign));
    DR.ScaleIndex = SelectScaleIndex(Sign, BaseScale);
    DR.Strings = Texts;
    return true;
}

bool TTopographicSymbols::GetSymbolBoundsRect(TTopoSignCode Sign, double BaseScale,
                                              TModelRect& Rect, IScaleProvider* ScaleProvider) const
{
    if (Sign == NoTopoSign)
        return false;
    TExDrawParams DR;
    DR.Size = 0;
    DR.Colors = {};
    DR.BackColor = 0;
    DR.SmoothColor = 0;
    DR.SignIndex = TopoSignGroup(Sign);
    DR.StateIndex = static_cast<std::uint8_t>(TopoSignItem(Sign));
    DR.ScaleIndex = SelectScaleIndex(Sign, BaseScale);
    TRect B;
    GetExSymbolBoundsRect(Manager(), ExFont(), DR, 1.0, B);
    const double F = ScaleProvider ? ScaleProvider->ScaleFactor() : 1.0;
    // Top feeds Ymax and Bottom feeds Ymin without a change of sign; with F = 0.5 a Top of 8 gives
    // a Ymax of 4.
    Rect.Xmin = B.Left * F;
    Rect.Ymax = B.Top * F;
    Rect.Xmax = B.Right * F;
    Rect.Ymin = B.Bottom * F;
    return true;
}

} // namespace ovl
