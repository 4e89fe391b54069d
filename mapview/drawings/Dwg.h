#pragma once
// The entity builder of drawing exports: map content goes into a drawing
// database through these operations, each of which maps model coordinates
// through the export transform (where the target collection takes it),
// creates the entity and gives it its layer and colour.

#include "base/values/Colors.h"
#include "geometry/transforms/AffineMatrix.h"
#include "platform/drawing/DrawingDatabase.h"
#include "platform/rtl/ControlTypes.h"
#include "records/GeometryArrays.h"

#include <span>
#include <string>

namespace ovl {

class TStartupList;
class TMetafile;

/// Static operations that build drawing entities. Colours are TColor values
/// (system colours are resolved); -1 means "none": an outline or fill of
/// colour -1 is not made. Every add operation answers the entity it made,
/// or nullptr when it made none; the target block owns it.
///
/// The export transform is one per process (exports share it): the identity
/// after start-up, changed by Initialize(M). It applies to points, lengths and
/// angles put into a collection whose ExportTransform flag is set; other
/// collections get them unchanged.
class Dwg {
public:
    Dwg() = delete;

    // ---- the export transform

    /// Sets the identity transform.
    static void Initialize();
    /// Sets the export matrix; its scale is the distance between the images of
    /// (0, 0) and (1, 0), its rotation the direction (radians) between them.
    static void Initialize(const TAffineMatrix& M);
    /// The export matrix.
    static TAffineMatrix ExportMatrix();
    /// The export scale (1 for the identity).
    static double ExportScale();
    /// The export rotation in radians (0 for the identity).
    static double ExportRotation();

    // ---- entities (Layer: the name of a layer of the drawing; an entity whose
    // layer the drawing lacks stays on layer "0")

    /// A point entity at Point (Z = 0).
    static TDrawingEntity* AddPoint(TDrawingBlock& Entities, const std::string& Layer,
                                    const TModelPoint& Point, TColor Color);
    /// A point entity at Point.
    static TDrawingEntity* AddPoint(TDrawingBlock& Entities, const std::string& Layer,
                                    const TDoublePoint3D& Point, TColor Color);
    /// A solid disk around Point, as a hatch. Radius is, despite its name
    /// (which exporters know it by), the disk's diameter in model units.
    static TDrawingEntity* AddPoint(TDrawingBlock& Entities, const std::string& Layer,
                                    const TModelPoint& Point, double Radius, TColor Color);
    /// A line (Z = 0).
    static TDrawingEntity* AddLine(TDrawingBlock& Entities, const std::string& Layer,
                                   const TModelPoint& StartPoint, const TModelPoint& EndPoint,
                                   TColor Color);
    /// A line in space.
    static TDrawingEntity* AddLine(TDrawingBlock& Entities, const std::string& Layer,
                                   const TDoublePoint3D& StartPoint, const TDoublePoint3D& EndPoint,
                                   TColor Color);

    /// A light-weight polyline through exactly the points given (closed when
    /// IsPolygon) in LineColor, and a hatch of them in FillColor. Answers the
    /// polyline: nullptr for fewer than two points or LineColor -1.
    static TDrawingEntity* AddPolyline(TDrawingBlock& Entities, const std::string& Layer,
                                       std::span<const TModelPoint> Points, bool IsPolygon,
                                       TColor LineColor, TColor FillColor);
    /// One polyline per part of Points (Parts: point counts, walked in order);
    /// parts of fewer than two points are skipped, and the walk ends at the
    /// first part that would pass the end of Points.
    static void AddPolyline(TDrawingBlock& Entities, const std::string& Layer,
                            std::span<const TModelPoint> Points, std::span<const int32_t> Parts,
                            bool IsPolygon, TColor LineColor, TColor FillColor);
    /// AddPolyline of single-precision points.
    static TDrawingEntity* AddPolylineSingle(TDrawingBlock& Entities, const std::string& Layer,
                                             std::span<const TSinglePoint> Points, bool IsPolygon,
                                             TColor LineColor, TColor FillColor);
    /// AddPolyline of the flattened chain of Bezier control points.
    static TDrawingEntity* AddPolylineBezier(TDrawingBlock& Entities, const std::string& Layer,
                                             std::span<const TModelPoint> Points, bool IsPolygon,
                                             TColor LineColor, TColor FillColor);
    /// AddPolylineBezier of single-precision control points.
    static TDrawingEntity* AddPolylineBezierSingle(TDrawingBlock& Entities,
                                                   const std::string& Layer,
                                                   std::span<const TSinglePoint> Points,
                                                   bool IsPolygon, TColor LineColor,
                                                   TColor FillColor);
    /// The polyline rules of AddPolyline with a polyline in space and a hatch
    /// of the plan.
    static TDrawingEntity* AddPolyline3D(TDrawingBlock& Entities, const std::string& Layer,
                                         std::span<const TDoublePoint3D> Points, bool IsPolygon,
                                         TColor LineColor, TColor FillColor);
    /// One polyline in space per part, as the parts form of AddPolyline.
    static void AddPolyline3D(TDrawingBlock& Entities, const std::string& Layer,
                              std::span<const TDoublePoint3D> Points,
                              std::span<const int32_t> Parts, bool IsPolygon, TColor LineColor,
                              TColor FillColor);

    /// The ellipse inscribed in Rect, its axes along X and Y; nullptr when the
    /// rectangle has no width or no height, or for Color -1.
    static TDrawingEntity* AddEllipse(TDrawingBlock& Entities, const std::string& Layer,
                                      const TModelRect& Rect, TColor Color);
    /// The ellipse of the sides at the parallelogram's base corner, around its
    /// centre, its axes along X and Y (rotation, skew and mirroring unused).
    static TDrawingEntity* AddEllipse(TDrawingBlock& Entities, const std::string& Layer,
                                      const TModelParallelogram& Parallelogram, TColor Color);
    /// The arc of radius Radius around Center, counter-clockwise from
    /// StartAngle to FinishAngle (radians), as an open polyline.
    static TDrawingEntity* AddArc(TDrawingBlock& Entities, const std::string& Layer,
                                  const TModelPoint& Center, double Radius, double StartAngle,
                                  double FinishAngle, TColor Color);
    /// The same as an arc entity.
    static TDrawingEntity* AddArcTrue(TDrawingBlock& Entities, const std::string& Layer,
                                      const TModelPoint& Center, double Radius, double StartAngle,
                                      double FinishAngle, TColor Color);
    /// The circle as a closed polyline in Color, filled in FillColor; answers
    /// the polyline.
    static TDrawingEntity* AddCircle(TDrawingBlock& Entities, const std::string& Layer,
                                     const TModelPoint& Center, double Radius, TColor Color,
                                     TColor FillColor);
    /// The circle as a circle entity in Color, filled in FillColor; answers
    /// the circle.
    static TDrawingEntity* AddCircleTrue(TDrawingBlock& Entities, const std::string& Layer,
                                         const TModelPoint& Center, double Radius, TColor Color,
                                         TColor FillColor);
    /// A filled rectangle.
    static TDrawingEntity* AddSolid(TDrawingBlock& Entities, const std::string& Layer,
                                    const TModelRect& Rect, TColor Color);
    /// A filled quadrilateral: Point3 lies across from Point2 (the corner
    /// order of drawings), Z = 0.
    static TDrawingEntity* AddSolid(TDrawingBlock& Entities, const std::string& Layer,
                                    const TModelPoint& Point1, const TModelPoint& Point2,
                                    const TModelPoint& Point3, const TModelPoint& Point4,
                                    TColor Color);
    /// A filled quadrilateral in space, corners as above.
    static TDrawingEntity* AddSolid(TDrawingBlock& Entities, const std::string& Layer,
                                    const TDoublePoint3D& Point1, const TDoublePoint3D& Point2,
                                    const TDoublePoint3D& Point3, const TDoublePoint3D& Point4,
                                    TColor Color);
    /// A face with the rectangle's corners (Xmin, Ymax), (Xmin, Ymin), (Xmax,
    /// Ymin), (Xmax, Ymax).
    static TDrawingEntity* Add3DFace(TDrawingBlock& Entities, const std::string& Layer,
                                     const TModelRect& Rect, TColor Color);
    /// A face through four points in order (Z = 0).
    static TDrawingEntity* Add3DFace(TDrawingBlock& Entities, const std::string& Layer,
                                     const TModelPoint& Point1, const TModelPoint& Point2,
                                     const TModelPoint& Point3, const TModelPoint& Point4,
                                     TColor Color);
    /// A face through four points in space, in order.
    static TDrawingEntity* Add3DFace(TDrawingBlock& Entities, const std::string& Layer,
                                     const TDoublePoint3D& Point1, const TDoublePoint3D& Point2,
                                     const TDoublePoint3D& Point3, const TDoublePoint3D& Point4,
                                     TColor Color);

    /// A single-line text of height Size at Position, turned by Angle
    /// (radians); HorzJustification 0..5 and VertJustification 0..3 as in
    /// TDrawingTextData, then Alignment (0..5 sets the horizontal mode only,
    /// 6..14 both); its style made by RequireTextStyle.
    static TDrawingEntity* AddText(TDrawingBlock& Entities, const std::string& Layer,
                                   const TModelPoint& Position, const std::string& Text,
                                   double Size, double Angle, int Alignment, int HorzJustification,
                                   int VertJustification, TColor TextColor,
                                   const std::string& FontName, bool Bold, bool Italic,
                                   int Charset);
    /// A multi-line text of width Width (its formatting codes as given).
    static TDrawingEntity*
    AddMText(TDrawingBlock& Entities, const std::string& Layer, const TModelPoint& Position,
             double Width, const std::string& Text, double Size, double Angle, int AttachmentPoint,
             TColor TextColor, const std::string& FontName, bool Bold, bool Italic, int Charset);
    /// A reference to the block BlockName; raises EDrawingError, adding
    /// nothing, when the drawing has no such block.
    static TDrawingEntity* AddInsert(TDrawingBlock& Entities, const std::string& Layer,
                                     const TModelPoint& InsertionPoint,
                                     const std::string& BlockName, const TDoublePoint3D& Scales,
                                     double Rotation);
    /// Splines, dimensions and leaders are not exported: nullptr.
    static TDrawingEntity* AddSpline(TDrawingBlock& Entities, const std::string& Layer);
    static TDrawingEntity* AddDimension(TDrawingBlock& Entities, const std::string& Layer);
    static TDrawingEntity* AddLeader(TDrawingBlock& Entities, const std::string& Layer);

    /// A solid hatch of one ring.
    static TDrawingEntity* AddHatch(TDrawingBlock& Entities, const std::string& Layer,
                                    std::span<const TModelPoint> Points, TColor Color);
    /// A solid hatch of the rings that Parts cut Points into; raises when the
    /// counts do not add up to the points.
    static TDrawingEntity* AddHatch(TDrawingBlock& Entities, const std::string& Layer,
                                    std::span<const TModelPoint> Points,
                                    std::span<const int32_t> Parts, TColor Color);
    /// A solid hatch of rings: the ring of more than two points with the
    /// largest area (the first of equals) is the outer loop, the others of two
    /// points or more are inner loops. nullptr for no rings or Color -1. The
    /// hatch's layer must exist: otherwise EDrawingError, adding nothing.
    static TDrawingEntity* AddHatch(TDrawingBlock& Entities, const std::string& Layer,
                                    const TModelPointDynMatrix& Rings, TColor Color);
    /// AddHatch of rings in space (plan areas decide the outer loop).
    static TDrawingEntity* AddHatch3D(TDrawingBlock& Entities, const std::string& Layer,
                                      const TDoublePoint3DDynMatrix& Rings, TColor Color);
    /// A reference to a picture file placed on the parallelogram's base
    /// corner with its width, height and rotation (skew and mirroring unused).
    static TDrawingEntity* AddRaster(TDrawingBlock& Entities, const std::string& FileName,
                                     const TModelParallelogram& Parallelogram);

    // ---- blocks

    /// BlockPrefix (or "*Block") + "_" + the first n = 1, 2, ... whose name
    /// the drawing does not have.
    static std::string MakeUniqueBlockName(const TDrawingDatabase& Database,
                                           const std::string& BlockPrefix);
    /// A new block with its base point at the origin, named Name or, with
    /// FindUniqueName, MakeUniqueBlockName(Name).
    static TDrawingBlock& AddBlock(TDrawingDatabase& Database, const std::string& Name,
                                   bool FindUniqueName);

    // ---- reading back

    /// The plan bounds of the entity (no inverse transform); the empty model
    /// rectangle for an entity without points.
    static TModelRect GetEntityBounds(const TDrawingEntity& Entity);
    /// The vertices of a light-weight polyline; empty for any other entity.
    static void GetPolylinePoints(const TDrawingEntity& Entity, TModelPointDynArray& Points);
    /// The corners of a face; four zero points for any other entity.
    static TDoublePoint3D4Array GetCoordinates(const TDrawingEntity& Face);

    // ---- viewport

    /// Centres the viewport on Extents and shows three times its size.
    static void SetViewPortExtents(TDrawingViewport& ViewPort, const TModelRect& Extents);
    /// Centres the viewport on Center and shows three times Width by Height.
    static void SetViewPortExtents(TDrawingViewport& ViewPort, const TModelPoint& Center,
                                   double Width, double Height);

    // ---- colours

    /// The entity's own colour; 0 (black) when it has none.
    static TColor GetColor(const TDrawingEntity& Entity);
    /// Gives the entity Color (resolved to RGB).
    static void SetEntityColor(TDrawingEntity& Entity, TColor Color);
    /// Palette entry ColorIndex (1..255); 0 and 7 are white on a black
    /// background, black otherwise.
    static TColor StandardColors(uint8_t ColorIndex, bool BlackBackground);
    /// The same with the background's colour: 0 and 7 are black when its
    /// red, green and blue add up to 384 or more, white otherwise.
    static TColor StandardColors(uint8_t ColorIndex, TColor BackgroundColor);
    /// The nearest palette index (1..255); black gives 7, white 255.
    static int RGBToStandardColor(TColor Color);

    // ---- texts and names

    /// The formatted multi-line text of one paragraph in the given font,
    /// colour and alignment; CR LF pairs become paragraph breaks.
    static std::string GetMTextFormattedText(const std::string& Text, const std::string& FontName,
                                             TColor FontColor, bool Bold, bool Italic,
                                             bool Underline, TAlignment TextAlignment);
    /// S as a name a drawing can hold: its first 30 characters, each that is
    /// neither a letter (of any script), a digit, "$", "-" nor "_" made "_".
    static std::string ValidDwgName(const std::string& S);
    /// The style name of a font: the face with "_" and the weight, slant and
    /// character set digits (trailing zeros dropped): Arial_10CC, Arial_01, Arial.
    static std::string FontStyleName(const std::string& FontName, bool Bold, bool Italic,
                                     int Charset);
    /// The text style of the font, made when the drawing lacks it.
    static TDrawingTextStyle& RequireTextStyle(TDrawingDatabase& Database,
                                               const std::string& FontName, bool Bold, bool Italic,
                                               int Charset);

    // ---- save-as types

    /// The save-as value of filter index FilterIndex (clamped to 1..20) of the
    /// drawing save dialog.
    static int GetFilterSaveAsType(int FilterIndex);
    /// ".dxf", ".dwt" or ".dwg" for a save-as value.
    static std::string GetAcSaveAsExt(int SaveAsType);

    // ---- pictures

    /// Converts the recorded picture into entities that fill
    /// MetafileParallelogram (its frame's left side along P1-P0, its bottom
    /// along P1-P2), on layer DwgLayer. Directly (AsBlock false) the entities
    /// go into Entities relative to the base corner P1. As a block they go into
    /// a new block BlockPrefix (or "Metafile") + "_n", the first n the drawing
    /// lacks, drawn upright, and one reference to it is put into Entities on
    /// the parallelogram, turned as it is. Nothing for a null Metafile; raises
    /// EDrawingError for a picture without a frame.
    static void ParseMetafile(TDrawingBlock& Entities, const std::string& DwgLayer,
                              const TMetafile* Metafile,
                              const TModelParallelogram& MetafileParallelogram, bool AsBlock,
                              const std::string& BlockPrefix);
};

/// Adds the drawing export unit to the start-up list: it sets the identity
/// export transform.
void AddDwgUtilsUnit(TStartupList& List);

} // namespace ovl
