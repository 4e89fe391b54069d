#pragma once
// The preview of a projection: the world map drawn through it.

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TProjection;

/// Draws the process's world map on the canvas through the transformator's
/// view followed by the projection (the projection's own preview). Nothing
/// for a null transformator; errors of the map resource propagate.
void DrawPreview(TProjection& projection, TCanvas& canvas, TCoordinateTransformator* transformator,
                 bool showIndicatrices);

} // namespace ovl
