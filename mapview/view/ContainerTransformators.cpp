/*
 * Supplies a coordinate transformator with the state of a map view. The getters ask the view at
 * each call and keep no copy, so a new scale or origin takes effect at the next read. Units and
 * axes come from the view's composition; without one, the flat unit and saXright_Yup stand in.
 */
#include "mapview/view/ContainerTransformators.h"

#include "mapview/core/ViewComposition.h"
#include "mapview/view/CustomContainer.h"

namespace ovl {

TContainerOutputTransformator::TContainerOutputTransformator(TCustomContainer* container)
    : FContainer(container)
{
    if (!container)
        throw Exception(SContainerTransformatorParams);
}

TFlatPoint TContainerOutputTransformator::ViewOrigin()
{
    return FContainer->ViewOrigin();
}

double TContainerOutputTransformator::ViewScale()
{
    return FContainer->ViewScale();
}

double TContainerOutputTransformator::ScaleXY()
{
    return FContainer->ScaleXY();
}

TRect TContainerOutputTransformator::DeviceRect()
{
    const TRect r = FContainer->UpdateRect();
    // All zeros or reversed edges select the whole client area: (10, 0, 4, 20) does, as 4 < 10. A
    // rectangle of no width such as (5, 5, 5, 20) is returned as it is.
    const bool allZero = r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
    if (allZero || r.Right < r.Left || r.Bottom < r.Top)
        return FContainer->ClientRect();
    return r;
}

double TContainerOutputTransformator::SizeFactor()
{
    return FContainer->SizeFactor();
}

TModelUnit TContainerOutputTransformator::ModelUnit()
{
    TViewComposition* c = FContainer->Composition();
    return c ? c->SourceUnit() : FContainer->FlatUnit();
}

TModelUnit TContainerOutputTransformator::FlatUnit()
{
    return FContainer->FlatUnit();
}

TModelUnit TContainerOutputTransformator::DistanceUnit()
{
    TViewComposition* c = FContainer->Composition();
    return c ? c->DistanceUnit() : FContainer->FlatUnit();
}

TModelUnit TContainerOutputTransformator::SquareUnit()
{
    TViewComposition* c = FContainer->Composition();
    return c ? c->SquareUnit() : FContainer->FlatUnit();
}

TSystemAxes TContainerOutputTransformator::SystemAxes()
{
    TViewComposition* c = FContainer->Composition();
    return c ? c->SystemAxes() : saXright_Yup;
}

void TContainerLayerTransformator::GetSteps(TTransformationSteps& list)
{
    TViewComposition* c = Container()->Composition();
    // Without a composition the list stays as the caller passed it.
    if (!c)
        return;
    // A null FLayer stands for the view's current layer, looked up at each call.
    c->AddTransformationSteps(FLayer ? FLayer : Container()->GetCurrentLayer(), list);
}

} // namespace ovl
