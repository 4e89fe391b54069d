/*
 * Puts a projection step behind the caller's view in a temporary transformator and has the shared
 * world map drawn through it; nothing is kept after the call.
 */
#include "projections/preview/ProjectionPreview.h"

#include "projections/ProjectionTransformationStep.h"
#include "projections/preview/WorldMap.h"

namespace ovl {

void DrawPreview(TProjection& projection, TCanvas& canvas, TCoordinateTransformator* transformator,
                 bool showIndicatrices)
{
    if (!transformator)
        return;
    TProjectionTransformationStep step(&projection);
    TProjectionTransformator preview(transformator);
    preview.ProjectionStep = &step;
    GetWorldMap().Draw(canvas, &preview, showIndicatrices);
}

} // namespace ovl
