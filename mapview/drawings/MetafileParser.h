#pragma once
// The conversion of a recorded picture into drawing entities: a device
// context that the metafile is played into and that turns each recorded
// call, with the drawing state it was made in, into entities of a block.

#include "platform/drawing/DrawingBlock.h"
#include "platform/gdi/DeviceContext.h"
#include "records/GeometryArrays.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TMetafile;

/// Converts the calls of one metafile into entities placed inside a model
/// parallelogram: the frame's left edge runs along P1-P0, its bottom edge
/// along P1-P2, and the points are relative to the base corner P1 (the
/// origin of the block that receives them). Lines and arcs take the selected
/// pen; a null pen strokes nothing and a hollow brush fills nothing.
class TMetafileParser : public TDeviceContext {
public:
    /// Entities go into entities on layer `layer`. width and height: the
    /// metafile's frame in pixels (both above 0).
    TMetafileParser(TDrawingBlock& entities, std::string layer, int width, int height,
                    const TModelParallelogram& parallelogram);

    /// Converts every recorded call of metafile, in order. A failure of the
    /// drawing database ends the conversion; what was made stays.
    void Parse(const TMetafile& metafile);
    /// The record types the last Parse could not play, and so could not
    /// convert, each once, in the order met.
    const std::vector<std::uint32_t>& SkippedRecords() const { return FSkipped; }

    /// The model point of a device point of the frame, relative to P1.
    TModelPoint Map(double x, double y) const;
    /// Model units per device pixel: the geometric mean of the two directions.
    double LengthScale() const { return FScale; }

protected:
    void Render(const TDrawCall& call) override;
    bool RenderBlit(const TBlitCall& call, const QImage* source) override;

private:
    TModelPointDynArray MapAll(std::span<const TPoint> points) const;
    TModelPointDynArray RectangleRing(const TRect& r) const;
    bool Strokes() const;
    bool Fills() const;
    void FillAndStroke(const TModelPointDynMatrix& rings, bool isPolygon);
    void BlackOutline(const TRect& r);
    void Polylines(const TDrawCall& call, bool isPolygon);
    void Ellipse(const TRect& box);
    void ArcShape(const TDrawCall& call);
    void Path(const TDrawCall& call);
    void Text(const TDrawCall& call);

    TDrawingBlock& FEntities;
    std::string FLayer;
    double FWidth;
    double FHeight;
    TModelParallelogram FParallelogram;
    double FRotation;
    double FScale;
    std::vector<std::uint32_t> FSkipped;
};

} // namespace ovl
