/*
 * Turns the triangulation held by the layer's client into an extent and a drawing. Both go through
 * Surface(), which asks the client for its data on each call and gives nullptr without a client or
 * with data of another type, so nothing read from the surface is cached here. The class info makes
 * a layer either empty or from a file, and DataFileType names the kind of file it opens.
 */
#include "testsupport/documents/SurfaceLayer.h"

#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnStartup.h"

#include <array>

namespace ovl::test {

TCompositionLayerClass TSurfaceLayer::StaticClass()
{
    static const TCompositionLayerClassInfo info(
        "TSurfaceLayer",
        TGUID{0x3C1F5A10, 0x77E2, 0x4B0D, {0x8A, 0x41, 0x5D, 0x60, 0x0E, 0x21, 0x9B, 0x02}},
        TFeatureLayer::StaticClass(), LayerCreatorOf<TSurfaceLayer>(),
        [](TCompositionPage* page, TFolderLayer* parent,
           const std::string& fileName) -> TCompositionLayer* {
            // Held by unique_ptr so that the layer is freed if OpenFile throws; on success
            // release() passes it to the caller.
            auto layer = std::make_unique<TSurfaceLayer>(page, parent);
            layer->OpenFile(fileName);
            return layer.release();
        });
    return &info;
}

TFileType TSurfaceLayer::DataFileType() const
{
    return TriangulationFileType();
}

TTriangulation* TSurfaceLayer::Surface() const
{
    return Client() != nullptr ? dynamic_cast<TTriangulation*>(Client()->Data()) : nullptr;
}

TModelRect TSurfaceLayer::GetFullModelExtent()
{
    auto extent = EmptyModelRect;
    auto* surface = Surface();
    if (surface == nullptr)
        return extent;
    const auto& nodes = surface->GetNodes();
    for (int i = 0; i < nodes.Count(); ++i) {
        const TModelPoint p = nodes.NodeAt(i)->ModelPos();
        // A node counts as a box of no size: nodes at (1, 5) and (4, 2) give X from 1 to 4 and Y
        // from 2 to 5.
        extent = UnionModelRect(extent, {p.X, p.Y, p.X, p.Y});
    }
    return extent;
}

void TSurfaceLayer::UpdateContentFigures(TCanvas& Canvas, TCompositionCache* /*Cache*/,
                                         TCoordinateTransformator& Transformator,
                                         TTickCount /*TimeOverTick*/, bool /*SelectedOnly*/,
                                         bool /*PaintDeselected*/, int& /*CurrentUpdateFigure*/,
                                         int& /*CurrentDefId*/, int& /*CurrentRenderer*/,
                                         bool& UpdateFinished)
{
    // Set before the surface is looked for, so that a layer without one also reports that it is
    // done.
    UpdateFinished = true;
    auto* surface = Surface();
    if (surface == nullptr)
        return;
    Canvas.Pen().SetColor(FColor);
    const auto& triangles = surface->GetTriangles();
    for (int i = 0; i < triangles.Count(); ++i) {
        const auto* triangle = triangles.TriangleAt(i);
        if (!triangle->Visible())
            continue;
        std::array<TPoint, 4> outline;
        for (int corner = 0; corner < 3; ++corner)
            outline[size_t(corner)] =
                Transformator.PointModelToDevice(triangle->P[size_t(corner)]->ModelPos());
        // The fourth point repeats the first, since a polyline does not close itself.
        outline[3] = outline[0];
        Canvas.Polyline(outline);
    }
}

} // namespace ovl::test
