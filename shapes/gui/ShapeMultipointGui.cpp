/*
 * Lists a multipoint's point count and its points as inspector rows and writes edited rows back to
 * the figure. The second id of a point, height or measure row is the zero-based point index, which
 * serves both as the address for the edit and as the handle to flash. Rows and edits are matched
 * through the shared shape property ids. A count edit differs from the others: it measures the
 * bounds first, then resizes and places the added points inside one figure update.
 */
#include "shapes/gui/ShapeMultipointGui.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/gui/ShapePropertyIds.h"

#include <climits>

namespace ovl {

// The description is built on the first call and shared afterwards. Its factory lambda makes a
// companion bound to the given figure.
const TFigureGuiClassInfo& TShapeMultipointGui::StaticClass()
{
    static const TFigureGuiClassInfo Info(
        "TShapeMultipointGui",
        [](TFigure& AFigure) { return std::make_unique<TShapeMultipointGui>(AFigure); },
        sizeof(TShapeMultipointGui));
    return Info;
}

TShapeMultipoint& TShapeMultipointGui::Multipoint() const
{
    // The cast is unchecked, so the companion may only be created for a TShapeMultipoint or a
    // class derived from it; its registration pairs it with that class.
    return static_cast<TShapeMultipoint&>(FFigure);
}

void TShapeMultipointGui::GetFigureProperties(IContainer* Container, TProperties& Properties,
                                              TGetPropertiesOptions Options)
{
    if (Options & gpoNewObject)
        return;
    TViewTransformator Transformator(Container);
    TShapeMultipoint& M = Multipoint();
    TProperties& Rows =
        *Properties.AddMain(SShapeGeometry, {ShapePropertyId(spiGeometry)})->GetSubProperties();
    Rows.AddInteger(SShapePointCount, M.PointNumber(), IntegerRange(1, INT_MAX, 1),
                    {ShapePropertyId(spiPointCount)});
    const std::string XY =
        Transformator->XCoordNameShort() + ", " + Transformator->YCoordNameShort();
    const std::string Z = Transformator->ZCoordNameShort();
    // A null pointer means there are no such values and suppresses the rows; otherwise the array
    // needs an entry for each point.
    const TDoubleDynArray* Zs = M.ZsRef();
    const TDoubleDynArray* Ms = M.MsRef();
    for (int I = 0; I < M.PointNumber(); ++I) {
        // Captions count from 1 while the ids and handles below count from 0.
        const std::string Prefix = Format(SShapePointPrefix, I + 1);
        Rows.AddPoint(Prefix + XY, Rows.PointModelToView(M.GetPoint(I)), 1.0,
                      {ShapePropertyId(spiPoint), I})
            ->SetAdjustPoint(I);
        if (Zs)
            Rows.AddDouble(Prefix + Z, (*Zs)[I], {ShapePropertyId(spiHeight), I})
                ->SetAdjustPoint(I);
        if (Ms)
            Rows.AddDouble(Prefix + SShapeMeasure, (*Ms)[I], {ShapePropertyId(spiMeasure), I})
                ->SetAdjustPoint(I);
    }
}

bool TShapeMultipointGui::SetFigureProperty(IContainer* Container, TProperty& Prop)
{
    TShapeMultipoint& M = Multipoint();
    // The point-count row is listed without a second id, so this value has a meaning only in the
    // three per-point branches.
    const int Index = Prop.Id2();
    if (Prop.Id() == ShapePropertyId(spiPoint)) {
        auto* Row = dynamic_cast<TPropertyPoint*>(&Prop);
        if (!Row)
            return false;
        // The row works in view coordinates and the figure in model ones, so the current point
        // goes through the group's conversion and the result comes back through its inverse.
        const TProperties& Rows = *Prop.Owner();
        const TViewPoint Old = Rows.PointModelToView(M.GetPoint(Index));
        M.SetPoint(Index, Rows.PointViewToModel(Row->SetupPoint(Old)));
        return true;
    }
    if (Prop.Id() == ShapePropertyId(spiHeight)) {
        M.SetPointZ(Index, Prop.AsDouble());
        return true;
    }
    if (Prop.Id() == ShapePropertyId(spiMeasure)) {
        M.SetPointM(Index, Prop.AsDouble());
        return true;
    }
    // Everything after this test handles the point count alone.
    if (Prop.Id() != ShapePropertyId(spiPointCount))
        return false;
    const int OldCount = M.PointNumber();
    const int NewCount = Prop.AsInteger();
    // An unchanged count is still a handled row, but it opens no update.
    if (NewCount == OldCount)
        return true;
    // Corner and step are fixed before the resize, since added points would change the bounds.
    const TModelRect Bounds = M.Bounds();
    const TModelPoint B{Bounds.Xmax, Bounds.Ymin};
    TViewTransformator Transformator(Container);
    const double S = 3 * Transformator->DeltaModelPixels(B);
    InFigureUpdate(M, &SMultipointSetPointNumber, [&] {
        // The points must exist before they can be placed. Growing from 2 to 4 with B = (100, 50)
        // and S = 6 puts point 2 at (106, 50) and point 3 at (112, 56). A smaller count skips the
        // loop.
        M.SetPointNumber(NewCount);
        // Points that grow out of nothing stay at the origin.
        if (OldCount > 0)
            for (int I = OldCount; I < NewCount; ++I)
                M.SetPoint(I, {B.X + (I - OldCount + 1) * S, B.Y + S * (I % 2)});
    });
    return true;
}

void TShapeMultipointGui::FlashFigureProperty(IContainer* Container, TProperty& Prop)
{
    const int Id = Prop.Id();
    // The count row is left out because it stands for no single point.
    if (Id == ShapePropertyId(spiPoint) || Id == ShapePropertyId(spiHeight) ||
        Id == ShapePropertyId(spiMeasure))
        FlashRowAdjustPoint(Container, Prop);
}

} // namespace ovl
