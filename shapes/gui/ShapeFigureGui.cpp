/*
 * Gives the shape inspectors their common base: a transformator to convert with, an undo bracket
 * for edits and the flash of a row's edit handle. TViewTransformator borrows the view's
 * transformator or owns a plain one. A flash goes from FlashFigureProperty, which filters by row
 * id, to FlashRowAdjustPoint, which needs a view and a handle.
 */
#include "shapes/gui/ShapeFigureGui.h"

#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyContainer.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/gui/ShapePropertyIds.h"

namespace ovl {

TViewTransformator::TViewTransformator(IContainer* Container)
    : FTransformator(Container ? Container->CurrentTransformator(nullptr) : nullptr)
{
    // Covers a missing view as well as a view that yields no transformator.
    if (!FTransformator) {
        FOwn = std::make_unique<TCoordinateTransformator>();
        FTransformator = FOwn.get();
    }
}

TViewTransformator::~TViewTransformator() = default;

void InFigureUpdate(TFigure& Figure, const TUndoCaption& Caption,
                    const std::function<void()>& Change)
{
    Figure.BeginUpdate(Caption);
    try {
        Change();
    } catch (...) {
        // Closes the bracket before the exception goes on; no rollback is asked for here.
        Figure.EndUpdate();
        throw;
    }
    Figure.EndUpdate();
}

const TFigureGuiClassInfo& TShapeFigureGui::StaticClass()
{
    static const TFigureGuiClassInfo Info(
        "TShapeFigureGui",
        [](TFigure& AFigure) { return std::make_unique<TShapeFigureGui>(AFigure); },
        sizeof(TShapeFigureGui));
    return Info;
}

TShapeFigure& TShapeFigureGui::Shape() const
{
    return static_cast<TShapeFigure&>(FFigure);
}

void TShapeFigureGui::FlashFigureProperty(IContainer* Container, TProperty& Prop)
{
    if (Prop.Id() == ShapePropertyId(spiPoint) || Prop.Id() == ShapePropertyId(spiPoint2))
        FlashRowAdjustPoint(Container, Prop);
}

void TShapeFigureGui::FlashRowAdjustPoint(IContainer* Container, const TProperty& Prop)
{
    if (!Container || Prop.AdjustPoint() < 0)
        return;
    const int Index = Prop.AdjustPoint();
    // Passed as a span over the local Index.
    Container->FlashAdjustPoints(FFigure, {&Index, 1});
}

} // namespace ovl
