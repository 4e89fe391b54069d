#pragma once
// One entity of a drawing database: its geometry (one of the kinds a drawing
// holds), its layer and its colour. The geometry records are plain values;
// the entity guards only the layer, which must name a layer of its database.
// Points are in world coordinates. The kinds drawn in a plane keep the plane's
// normal (Extrusion, as DXF's groups 210/220/230 give it); their angles are
// measured in that plane, from its X axis by the arbitrary axis rule
// (TDrawingOcs), which for the plain (0, 0, 1) is the world's.

#include "platform/drawing/DrawingSource.h"
#include "platform/rtl/Color.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ovl {

/// A point of the drawing, in drawing units.
struct TDrawingPoint {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

/// A vertex of a light-weight polyline, with the widths of the piece after
/// it at its two ends (drawing units; 0 the polyline's constant width).
struct TDrawingVertex {
    double X = 0;
    double Y = 0;
    double StartWidth = 0;
    double EndWidth = 0;
};

/// A point entity.
struct TDrawingPointData {
    TDrawingPoint Position;
};

/// A straight line.
struct TDrawingLineData {
    TDrawingPoint Start;
    TDrawingPoint End;
};

/// A light-weight (plane) polyline: the world X and Y of its vertices; their
/// height follows from the plane, Elevation from the origin along Extrusion
/// (which may not lie in the ground: its Z is not 0).
struct TDrawingLwPolylineData {
    std::vector<TDrawingVertex> Vertices;
    bool Closed = false;
    /// The width of pieces whose vertices give none (drawing units).
    double ConstantWidth = 0;
    double Elevation = 0;
    TDrawingPoint Extrusion{0, 0, 1};
};

/// The plane a chain was drawn in when that plane stands upright (it shows
/// no plan of its own): its normal and the widths of the chain's pieces.
struct TDrawingChainPlane {
    TDrawingPoint Extrusion{0, 0, 1};
    /// The width of pieces whose vertices give none (drawing units).
    double ConstantWidth = 0;
    /// Each vertex's widths at the start and end of the piece after it.
    std::vector<std::pair<double, double>> Widths;
};

/// A polyline in space.
struct TDrawingPolyline3DData {
    std::vector<TDrawingPoint> Vertices;
    bool Closed = false;
    /// The upright plane of a plane chain, which a save writes back as one.
    std::optional<TDrawingChainPlane> Plane = std::nullopt;
};

/// One boundary of a hatch: a closed ring of points (the closing edge is implied).
struct TDrawingHatchLoop {
    std::vector<TDrawingPoint> Points;
    bool Outer = false;
};

/// A hatch: a pattern (only "SOLID" is drawn by the writers) inside its loops.
struct TDrawingHatchData {
    std::string PatternName = "SOLID";
    int PatternType = 1;
    bool Associative = true;
    /// 0 normal (odd parity), 1 outer, 2 ignore.
    int HatchStyle = 0;
    std::vector<TDrawingHatchLoop> Loops;
    TDrawingPoint Extrusion{0, 0, 1};
};

/// A single-line text. Angles in radians.
struct TDrawingTextData {
    std::string Text;
    TDrawingPoint Position;
    /// Where the text is anchored when it is not left on the baseline.
    TDrawingPoint AlignmentPoint;
    double Height = 0;
    double Rotation = 0;
    /// 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit.
    int HorizontalAlignment = 0;
    /// 0 baseline, 1 bottom, 2 middle, 3 top.
    int VerticalAlignment = 0;
    std::string StyleName = "Standard";
    TDrawingPoint Extrusion{0, 0, 1};
    /// Width of the characters against their height's (1 the font's own).
    double WidthFactor = 1;
    /// Slant of the characters from upright, clockwise (radians).
    double Oblique = 0;
    /// Mirrored along the baseline (runs right to left), and across it.
    bool Backward = false;
    bool UpsideDown = false;
};

/// A multi-line text with its formatting codes. Angles in radians.
struct TDrawingMTextData {
    std::string Text;
    TDrawingPoint Position;
    double Width = 0;
    double Height = 0;
    double Rotation = 0;
    /// 1 top left ... 9 bottom right, row by row.
    int AttachmentPoint = 1;
    std::string StyleName = "Standard";
    TDrawingPoint Extrusion{0, 0, 1};
};

/// A reference to a block. Rotation in radians.
struct TDrawingInsertData {
    std::string BlockName;
    TDrawingPoint Position;
    TDrawingPoint Scales{1, 1, 1};
    double Rotation = 0;
    TDrawingPoint Extrusion{0, 0, 1};
};

/// A filled quadrilateral (corners in the order given).
struct TDrawingSolidData {
    TDrawingPoint Corners[4];
    TDrawingPoint Extrusion{0, 0, 1};
};

/// A face in space (corners in the order given).
struct TDrawingFaceData {
    TDrawingPoint Corners[4];
    /// The edges not drawn: bit 0 the first (corner 0 to 1) ... bit 3 the
    /// fourth (corner 3 back to 0).
    int InvisibleEdges = 0;
};

/// A circular arc, counter-clockwise from StartAngle to EndAngle (radians).
struct TDrawingArcData {
    TDrawingPoint Center;
    double Radius = 0;
    double StartAngle = 0;
    double EndAngle = 0;
    TDrawingPoint Extrusion{0, 0, 1};
};

/// A circle.
struct TDrawingCircleData {
    TDrawingPoint Center;
    double Radius = 0;
    TDrawingPoint Extrusion{0, 0, 1};
};

/// A whole ellipse: the major axis from the centre and the minor/major ratio (0..1].
struct TDrawingEllipseData {
    TDrawingPoint Center;
    TDrawingPoint MajorAxis;
    double Ratio = 1;
    TDrawingPoint Extrusion{0, 0, 1};
};

/// A reference to a picture file placed with its lower-left corner at Origin,
/// ImageWidth x ImageHeight drawing units (times ScaleFactor), turned by
/// Rotation (radians).
struct TDrawingRasterData {
    std::string FileName;
    TDrawingPoint Origin;
    double ScaleFactor = 1;
    double Rotation = 0;
    double ImageWidth = 0;
    double ImageHeight = 0;
    /// The picture's size in pixels; 0 when unknown (the writers then take
    /// 1000 pixels along the longer side and the placed aspect).
    int PixelWidth = 0;
    int PixelHeight = 0;
};

/// An entity of a kind the drawing does not draw (MLINE, REGION, ...),
/// kept as its file spelled it (the entity's Source) for a save.
struct TDrawingForeignData {
    /// The kind as the file names it.
    std::string Type;
};

/// The geometry of an entity.
using TDrawingGeometry =
    std::variant<TDrawingPointData, TDrawingLineData, TDrawingLwPolylineData,
                 TDrawingPolyline3DData, TDrawingHatchData, TDrawingTextData, TDrawingMTextData,
                 TDrawingInsertData, TDrawingSolidData, TDrawingFaceData, TDrawingArcData,
                 TDrawingCircleData, TDrawingEllipseData, TDrawingRasterData, TDrawingForeignData>;

class TDrawingBlock;

/// An entity of a block. Made only by its block (TDrawingBlock::Add), which
/// owns it.
class TDrawingEntity {
public:
    TDrawingEntity(TDrawingBlock& owner, TDrawingGeometry geometry);

    /// The block that holds the entity.
    TDrawingBlock& Owner() const { return *FOwner; }
    /// The layer's name ("0" at first).
    const std::string& Layer() const { return FLayer; }
    /// Moves the entity to the layer `name` of its database; raises
    /// EDrawingError, changing nothing, when the database has no such layer.
    void SetLayer(const std::string& name);
    /// The true colour (0x00BBGGRR); none means the layer's colour, or the
    /// colour of the reference that draws the block when ColorByBlock.
    std::optional<COLORREF> Color() const { return FColor; }
    /// Gives the entity its own colour (0x00BBGGRR; the high byte is dropped).
    void SetColor(COLORREF color)
    {
        Touch();
        FColor = color & 0xFFFFFF;
        FByBlock = false;
    }
    /// Whether the entity takes the colour of the block reference drawing it.
    bool ColorByBlock() const { return FByBlock; }
    /// Makes the entity take the colour of the block reference drawing it.
    void SetColorByBlock()
    {
        Touch();
        FColor.reset();
        FByBlock = true;
    }
    /// The line type's name: empty for the layer's ("ByLayer"), "ByBlock"
    /// for the one of the reference drawing the block.
    const std::string& LineType() const { return FLineType; }
    /// Gives the entity a line type of its database's (empty for the layer's).
    void SetLineType(std::string name)
    {
        Touch();
        FLineType = std::move(name);
    }
    /// The line weight in hundredths of a millimetre; -1 the layer's, -2
    /// the block reference's, -3 the drawing's default.
    int LineWeight() const { return FLineWeight; }
    void SetLineWeight(int weight)
    {
        Touch();
        FLineWeight = weight;
    }
    /// The scale of the line type's dashes for this entity (1 as they are).
    double LineTypeScale() const { return FLineTypeScale; }
    void SetLineTypeScale(double scale)
    {
        Touch();
        FLineTypeScale = scale;
    }
    /// The geometry.
    const TDrawingGeometry& Geometry() const { return FGeometry; }
    /// The geometry for change (the records it was read from no longer count).
    TDrawingGeometry& Geometry()
    {
        Touch();
        return FGeometry;
    }
    /// The geometry as kind T, for change; nullptr for another kind.
    template <class T> T* As()
    {
        Touch();
        return std::get_if<T>(&FGeometry);
    }
    template <class T> const T* As() const { return std::get_if<T>(&FGeometry); }
    /// The plan bounds of the geometry as (min, max); texts and inserts count
    /// their anchor point only. False for an entity without points.
    bool GetBoundingBox(TDrawingPoint& min, TDrawingPoint& max) const;

    /// The records the entity was read from, shared with the other entities
    /// they became; nullptr for an entity made here.
    const std::shared_ptr<TDrawingSource>& Source() const { return FSource; }
    /// Whether the entity writes its records back (the first of the entities
    /// they became); the others are written with it.
    bool SourceHolder() const { return FSourceHolder; }
    /// Ties the entity to the records it was read from; the reader calls it
    /// once the entity is complete.
    void SetSource(std::shared_ptr<TDrawingSource> source, bool holder)
    {
        FSource = std::move(source);
        FSourceHolder = holder;
    }

private:
    /// A change: the records read no longer say what the entity is.
    void Touch()
    {
        if (FSource)
            FSource->MarkStale();
    }

    TDrawingBlock* FOwner;
    std::string FLayer = "0";
    std::optional<COLORREF> FColor;
    bool FByBlock = false;
    std::string FLineType;
    int FLineWeight = -1;
    double FLineTypeScale = 1;
    TDrawingGeometry FGeometry;
    std::shared_ptr<TDrawingSource> FSource;
    bool FSourceHolder = false;
};

} // namespace ovl
