/*
 * Shows a point shape's position, with height and measure where present, as inspector rows and
 * applies edits of those rows to the figure. Each row is recognised by a shared shape property id
 * alone; with a single point no index is needed. Positions pass through the row group's conversion
 * between model and view in both directions, while height and measure are stored as entered.
 */
#include "shapes/gui/ShapePointGui.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/gui/ShapePropertyIds.h"

namespace ovl {

const TFigureGuiClassInfo& TShapePointGui::StaticClass()
{
    // Created once, on the first call; later calls return the same object.
    static const TFigureGuiClassInfo Info(
        "TShapePointGui",
        [](TFigure& AFigure) { return std::make_unique<TShapePointGui>(AFigure); },
        sizeof(TShapePointGui));
    return Info;
}

TShapePoint& TShapePointGui::Point() const
{
    // Unchecked cast: it holds because the companion is registered for TShapePoint, and any other
    // figure type here would be undefined behaviour.
    return static_cast<TShapePoint&>(FFigure);
}

void TShapePointGui::GetFigureProperties(IContainer* Container, TProperties& Properties,
                                         TGetPropertiesOptions Options)
{
    // A figure still being created gets no geometry group at all.
    if (Options & gpoNewObject)
        return;
    TViewTransformator Transformator(Container);
    TShapePoint& P = Point();
    TProperties& Rows =
        *Properties.AddMain(SShapeGeometry, {ShapePropertyId(spiGeometry)})->GetSubProperties();
    Rows.AddPoint(Transformator->XCoordNameFull() + ", " + Transformator->YCoordNameShort(),
                  Rows.PointModelToView(P.Position()), 1.0, {ShapePropertyId(spiPoint)});
    // Code 11 shows the height before the measure.
    if (P.ZRef())
        Rows.AddDouble(Transformator->ZCoordNameFull(), P.GetZ(), {ShapePropertyId(spiHeight)});
    // Tests for presence, not value, so a measure of 0 is still listed.
    if (P.MRef())
        Rows.AddDouble(SShapeMeasure, P.GetM(), {ShapePropertyId(spiMeasure)});
}

bool TShapePointGui::SetFigureProperty(IContainer*, TProperty& Prop)
{
    TShapePoint& P = Point();
    if (Prop.Id() == ShapePropertyId(spiPoint)) {
        auto* Row = dynamic_cast<TPropertyPoint*>(&Prop);
        if (!Row)
            return false;
        const TProperties& Rows = *Prop.Owner();
        // The current position is converted to view coordinates, passed through the row, and the
        // result is converted back before it is stored.
        P.SetPosition(Rows.PointViewToModel(Row->SetupPoint(Rows.PointModelToView(P.Position()))));
        return true;
    }
    // No presence test is needed for a listed row, as the height row is only added when ZRef() is
    // set; the measure row follows the same rule.
    if (Prop.Id() == ShapePropertyId(spiHeight)) {
        P.SetZ(Prop.AsDouble());
        return true;
    }
    if (Prop.Id() == ShapePropertyId(spiMeasure)) {
        P.SetM(Prop.AsDouble());
        return true;
    }
    // Tells the caller that the row is not one of this group's and that nothing was changed.
    return false;
}

} // namespace ovl
