/*
 * Ties the modes to a vector container and turns client pixels into what they work with: model
 * points, figures, handles of the block frame. Figure picking goes through the edited layer's
 * transformator, while the block extent is kept in flat coordinates and tested in device pixels.
 * The helpers keep no state of their own and ask the container afresh on each call.
 */
#include "documents/editing/VectorContainerModeHandler.h"

#include "documents/editing/VectorContainer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "geometry/FrameHandles.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <algorithm>

namespace ovl {

namespace {

bool IsShownFigure(TFigure* figure, void* /*data*/)
{
    return figure->Visible();
}

bool IsShownSelectedFigure(TFigure* figure, void* /*data*/)
{
    return figure->Visible() && figure->Selected();
}

} // namespace

TVectorContainerModeHandler::TVectorContainerModeHandler(const TContainerModeClass& modeClass,
                                                         TModeContainer* container, void* data)
    : TContainerModeHandler(modeClass, container, data)
{
    // Null has to be let through by its own test, since the cast gives null for it as well as for
    // a foreign container.
    if (container != nullptr && dynamic_cast<TVectorContainer*>(container) == nullptr)
        throw Exception(Format(SVectorModeContainer, modeClass.ClassName()));
}

TVectorContainer* TVectorContainerModeHandler::Container() const
{
    return dynamic_cast<TVectorContainer*>(TContainerModeHandler::Container());
}

TVectorLayer* TVectorContainerModeHandler::EditedLayer() const
{
    TVectorContainer* view = Container();
    return view != nullptr ? view->EditedLayer() : nullptr;
}

TModelPoint TVectorContainerModeHandler::ModelPointAt(int X, int Y) const
{
    // Needs a mode with a container: the result of Container() is used unchecked here.
    return Container()->CurrentTransformator(EditedLayer())->PointDeviceToModel({X, Y});
}

TFigure* TVectorContainerModeHandler::FigureUnderMouse(int X, int Y, bool SelectedFirst) const
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return nullptr;
    TCoordinateTransformator* t = Container()->CurrentTransformator(layer);
    const TModelPoint pos = t->PointDeviceToModel({X, Y});
    // The tolerance is set in pixels and converted to model units, because the layer searches in
    // its own coordinates.
    const double delta = t->DistanceDeviceToModel(double(TVectorContainer::PickPixels));
    TFigure* figure = nullptr;
    // A selected figure wins even where an unselected one would be found first; the second pass
    // takes any visible figure.
    if (SelectedFirst)
        figure = layer->GetFigureAtPoint(pos, delta, &IsShownSelectedFigure, nullptr);
    if (figure == nullptr)
        figure = layer->GetFigureAtPoint(pos, delta, &IsShownFigure, nullptr);
    return figure;
}

int TVectorContainerModeHandler::BlockHandleAt(int X, int Y) const
{
    TVectorContainer* view = Container();
    if (view == nullptr || IsEmptyModelRect(view->LastBlockExtent()))
        return -1;
    TRect block = view->CurrentTransformator(nullptr)->RectFlatToDevice(view->LastBlockExtent());
    // The conversion may swap edges, and the handle search gets an ordered rectangle.
    NormalizeRect(block);
    return FrameHandleAt(block, {X, Y}, int(TCoordinateTransformator::DeltaDevicePixels()));
}

int TVectorContainerModeHandler::BlockHandleCursor(int X, int Y) const
{
    const int handle = BlockHandleAt(X, Y);
    return handle < 0 ? 0 : FrameHandleCursor(handle, 0);
}

void TVectorContainerModeHandler::PaintOnMemory(const std::function<void(TCanvas& Canvas)>& Draw)
{
    TVectorContainer* view = Container();
    if (view == nullptr)
        return;
    try {
        Draw(view->Memory().Canvas());
    } catch (const std::exception& error) {
        // The edited sets are emptied before the view is told, so that whoever reacts finds them
        // already empty.
        view->SetEditedFigures({});
        view->SetEditedPoints({});
        view->EditedFiguresChanged();
        view->Unit().ShowException(error);
    }
}

void TVectorContainerModeHandler::SnapTrackedPoint(TFlatPoint& Pos) const
{
    TVectorContainer* view = Container();
    if (view == nullptr || !view->SnapTracking())
        return;
    // With steps of 10, (12, 27) goes to the node (10, 30). The point search below then starts
    // from that node, so a figure point has the last word.
    if (view->SnapToGrid())
        view->PointSnapToGrid(Pos, false);
    Pos = view->SnapToNearestPoint(Pos, nullptr);
}

} // namespace ovl
