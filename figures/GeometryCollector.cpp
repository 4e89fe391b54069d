/*
 * Reduces the shapes a caller hands in to a few full forms and, in TGeometryAnalyser, gathers them
 * for tests against a polygon. Short forms fill in the shared NoText descriptions and options 0;
 * polylines, parallelograms and rectangles become single segments, and PolyDraw paths become cubic
 * Bezier pieces. The analyser appends points, segments, ellipse arcs and clothoid parts to its
 * lists and raises EAbstractError from its other adding methods here. Geometry therefore has to be
 * added first: IsInsidePolygon and ContactsWithPolygon read what the lists hold at the time of the
 * call and change nothing.
 */
#include "figures/GeometryCollector.h"

#include "geometry/curves/Bezier.h"
#include "geometry/curves/Clothoids.h"
#include "geometry/curves/Ellipses.h"
#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/Parallelograms.h"
#include "geometry/primitives/Polygons.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

namespace ovl {

namespace {

/// The description of a short form.
const std::string& NoText()
{
    // A static local, so the reference handed out stays valid after the short form has returned; a
    // local string would leave it dangling.
    static const std::string Empty;
    return Empty;
}

/// Points to which curves are flattened or clothoids densified for the
/// polygon tests.
constexpr int AnalysisPoints = 128;

/// The four sides of a quadrangle, from each corner to the next and from
/// the last back to the first.
void AddQuadrangleSides(TGeometryCollector& Collector, const TModelPoint (&Corners)[4],
                        const std::string& Description, const std::string& BeginningDescription,
                        const std::string& EndingDescription, TSnapOptions Options, void* UserData)
{
    // For i = 3 the index (3 + 1) % 4 is 0, which closes the outline. Each side gets the same
    // texts and options, so a corner is passed twice: as the end of one side and the beginning of
    // the next.
    for (int i = 0; i < 4; ++i)
        Collector.AddSegment(Corners[i], Corners[(i + 1) % 4], Description, BeginningDescription,
                             EndingDescription, Options, UserData);
}

} // namespace

TGeometryCollector::~TGeometryCollector() = default;

void TGeometryCollector::AddPoint(const TModelPoint& Point, void* UserData)
{
    AddPoint(Point, NoText(), UserData);
}

void TGeometryCollector::AddSegment(const TModelPoint& A, const TModelPoint& B, void* UserData)
{
    AddSegment(A, B, NoText(), NoText(), NoText(), 0, UserData);
}

void TGeometryCollector::AddSegment(const TModelSegment& Segment, const std::string& Description,
                                    const std::string& BeginningDescription,
                                    const std::string& EndingDescription, TSnapOptions Options,
                                    void* UserData)
{
    AddSegment(Segment.A, Segment.B, Description, BeginningDescription, EndingDescription, Options,
               UserData);
}

// Goes through the short two-point form, which supplies the texts and options, so the defaults of
// a plain segment are set in one place.
void TGeometryCollector::AddSegment(const TModelSegment& Segment, void* UserData)
{
    AddSegment(Segment.A, Segment.B, UserData);
}

void TGeometryCollector::AddPoly(const TModelPointDynArray& Points, bool Polygon,
                                 const std::string& Description, void* UserData)
{
    // Starts at 1 because each step joins a point to its predecessor; an empty array or a single
    // point adds nothing.
    for (std::size_t i = 1; i < Points.size(); ++i)
        AddSegment(Points[i - 1], Points[i], Description, NoText(), NoText(), 0, UserData);
    // Two points already have their one segment, and closing them would add it again backwards.
    // With three points the loop gives 2 segments and this the third. The closing side is added
    // even when the last point repeats the first, and then has zero length.
    if (Polygon && Points.size() > 2)
        AddSegment(Points.back(), Points.front(), Description, NoText(), NoText(), 0, UserData);
}

// Each part is a polyline of its own: no segment joins one part to the next, and Polygon closes
// every part separately.
void TGeometryCollector::AddPoly(const TModelPointDynMatrix& Points, bool Polygon,
                                 const std::string& Description, void* UserData)
{
    for (const TModelPointDynArray& Part : Points)
        AddPoly(Part, Polygon, Description, UserData);
}

void TGeometryCollector::AddParallelogram(const TModelParallelogram& Parallelogram,
                                          const std::string& Description,
                                          const std::string& BeginningDescription,
                                          const std::string& EndingDescription,
                                          TSnapOptions Options, void* UserData)
{
    const auto& C = Parallelogram.Corners;
    // The corners must run round the outline, since neighbours in this array become sides: the
    // computed corner is joined to C[2] and C[0] and so lies opposite C[1].
    const TModelPoint Corners[] = {C[0], C[1], C[2], ModelParallelogramFourthCorner(Parallelogram)};
    AddQuadrangleSides(*this, Corners, Description, BeginningDescription, EndingDescription,
                       Options, UserData);
}

void TGeometryCollector::AddParallelogram(const TModelParallelogram& Parallelogram, void* UserData)
{
    AddParallelogram(Parallelogram, NoText(), NoText(), NoText(), 0, UserData);
}

void TGeometryCollector::AddRectSnapInfo(const TModelRect& Rect, const std::string& Description,
                                         const std::string& BeginningDescription,
                                         const std::string& EndingDescription, TSnapOptions Options,
                                         void* UserData)
{
    // Also in order round the outline: a rectangle from (0, 0) to (4, 3) gives (0, 0), (4, 0), (4,
    // 3), (0, 3). Swapping two neighbours would turn two of the sides into diagonals. A rectangle
    // without width or height still yields four segments, two or more of them of zero length.
    const TModelPoint Corners[] = {{Rect.Xmin, Rect.Ymin},
                                   {Rect.Xmax, Rect.Ymin},
                                   {Rect.Xmax, Rect.Ymax},
                                   {Rect.Xmin, Rect.Ymax}};
    AddQuadrangleSides(*this, Corners, Description, BeginningDescription, EndingDescription,
                       Options, UserData);
}

void TGeometryCollector::AddRectSnapInfo(const TModelRect& Rect, void* UserData)
{
    AddRectSnapInfo(Rect, NoText(), NoText(), NoText(), 0, UserData);
}

// A closed curve has no ends, so the full form takes a single description, unlike the one for
// arcs.
void TGeometryCollector::AddCircle(const TModelPoint& Center, double Radius, void* UserData)
{
    AddCircle(Center, Radius, NoText(), 0, UserData);
}

void TGeometryCollector::AddArc(const TModelPoint& Center, double Radius, double StartAngle,
                                double EndAngle, void* UserData)
{
    AddArc(Center, Radius, StartAngle, EndAngle, NoText(), NoText(), NoText(), 0, UserData);
}

void TGeometryCollector::AddArc(const TModelCircleArc& Arc, void* UserData)
{
    AddArc(Arc, NoText(), NoText(), NoText(), 0, UserData);
}

// Unpacks the record into centre, radius and angles, so both ways of giving a circle arc end in
// the same full form. The angles are passed on as they stand, neither ordered nor normalised.
void TGeometryCollector::AddArc(const TModelCircleArc& Arc, const std::string& Description,
                                const std::string& BeginningDescription,
                                const std::string& EndingDescription, TSnapOptions Options,
                                void* UserData)
{
    AddArc(Arc.Circle.Center, Arc.Circle.Radius, Arc.StartAngle, Arc.FinishAngle, Description,
           BeginningDescription, EndingDescription, Options, UserData);
}

void TGeometryCollector::AddEllipse(const TModelEllipse& Ellipse, void* UserData)
{
    AddEllipse(Ellipse, NoText(), 0, UserData);
}

void TGeometryCollector::AddEllipseArc(const TModelEllipseArc& Arc, void* UserData)
{
    AddEllipseArc(Arc, NoText(), NoText(), NoText(), 0, UserData);
}

void TGeometryCollector::AddBezier3(const TModelBezier3Segment& Bezier3, void* UserData)
{
    AddBezier3(Bezier3, NoText(), NoText(), NoText(), 0, UserData);
}

void TGeometryCollector::AddBezier5(const TModelBezier5Segment& Bezier5, void* UserData)
{
    AddBezier5(Bezier5, NoText(), NoText(), NoText(), 0, UserData);
}

void TGeometryCollector::AddClothoid(const TClothoidFull& Clothoid, void* UserData)
{
    AddClothoid(Clothoid, NoText(), NoText(), NoText(), 0, UserData);
}

void TGeometryCollector::AddClothoidPart(const TClothoidPart& ClothoidPart, void* UserData)
{
    AddClothoidPart(ClothoidPart, NoText(), NoText(), NoText(), 0, UserData);
}

// Chains receives the points of all chains one after another, and Counts the length of each. The
// caller's texts are repeated for every cubic piece, not given once for the path.
void TGeometryCollector::AddPolyDraw(const TModelPointDynArray& Points,
                                     const TByteDynArray& PolyDrawCodes,
                                     const std::string& Description,
                                     const std::string& BeginningDescription,
                                     const std::string& EndingDescription, void* UserData)
{
    TModelPointDynArray Chains;
    TIntegerDynArray Counts;
    PolyDrawToBezierParts(Points, PolyDrawCodes, Chains, Counts);
    std::size_t Start = 0;
    for (const int Count : Counts) {
        // Neighbouring pieces share a point, so n pieces take 3n + 1 points: Count = 7 gives (7 -
        // 1) / 3 = 2 pieces, on points 0 to 3 and 3 to 6. A Count of 0 or 1 gives none, as the
        // division truncates towards zero.
        for (int j = 0; j < (Count - 1) / 3; ++j) {
            TModelBezier3Segment Segment;
            // Copies four points although j advances by three, because the last point of a piece
            // is also the first of the next.
            std::copy_n(Chains.begin() + static_cast<std::ptrdiff_t>(Start + 3 * j), 4,
                        Segment.P.begin());
            AddBezier3(Segment, Description, BeginningDescription, EndingDescription,
                       soNoBeginningPoint | soNoEndingPoint, UserData);
        }
        // Moves on by the whole Count, not by 3 per piece, because chains share no points with
        // each other; otherwise the next chain would begin on the last point of this one.
        Start += static_cast<std::size_t>(Count);
    }
}

void TGeometryCollector::AddPolyDraw(const TModelPointDynArray& Points,
                                     const TByteDynArray& PolyDrawCodes, void* UserData)
{
    AddPolyDraw(Points, PolyDrawCodes, NoText(), NoText(), NoText(), UserData);
}

void TGeometryAnalyser::AddPoint(const TModelPoint& Point, const std::string&, void*)
{
    FPoints.push_back(Point);
}

// Keeps the bare ends; texts, options and user data play no part in the polygon tests. The sides
// made by AddPoly, AddParallelogram and AddRectSnapInfo arrive here too, so the analyser tests
// such shapes by their outlines.
void TGeometryAnalyser::AddSegment(const TModelPoint& A, const TModelPoint& B, const std::string&,
                                   const std::string&, const std::string&, TSnapOptions, void*)
{
    FSegments.push_back({A, B});
}

void TGeometryAnalyser::AddEllipseArc(const TModelEllipseArc& Arc, const std::string&,
                                      const std::string&, const std::string&, TSnapOptions, void*)
{
    FEllipseArcs.push_back(Arc);
}

void TGeometryAnalyser::AddClothoidPart(const TClothoidPart& ClothoidPart, const std::string&,
                                        const std::string&, const std::string&, TSnapOptions, void*)
{
    FClothoidParts.push_back(ClothoidPart);
}

// Raises before anything is stored, so the lists stay as they were; single points go through
// AddPoint.
void TGeometryAnalyser::AddPoints(const TModelPointDynArray&, const std::string&, void*)
{
    throw EAbstractError();
}

void TGeometryAnalyser::AddPoints(const TModelPointDynMatrix&, const std::string&, void*)
{
    throw EAbstractError();
}

void TGeometryAnalyser::AddCircle(const TModelPoint&, double, const std::string&, TSnapOptions,
                                  void*)
{
    throw EAbstractError();
}

// Circle arcs given as a record or in the short form end here as well and raise; the kind of arc
// the analyser keeps is TModelEllipseArc.
void TGeometryAnalyser::AddArc(const TModelPoint&, double, double, double, const std::string&,
                               const std::string&, const std::string&, TSnapOptions, void*)
{
    throw EAbstractError();
}

void TGeometryAnalyser::AddEllipse(const TModelEllipse&, const std::string&, TSnapOptions, void*)
{
    throw EAbstractError();
}

// AddPolyDraw calls this for each piece, so on an analyser a path raises at its first cubic piece.
void TGeometryAnalyser::AddBezier3(const TModelBezier3Segment&, const std::string&,
                                   const std::string&, const std::string&, TSnapOptions, void*)
{
    throw EAbstractError();
}

void TGeometryAnalyser::AddBezier5(const TModelBezier5Segment&, const std::string&,
                                   const std::string&, const std::string&, TSnapOptions, void*)
{
    throw EAbstractError();
}

void TGeometryAnalyser::AddClothoid(const TClothoidFull&, const std::string&, const std::string&,
                                    const std::string&, TSnapOptions, void*)
{
    throw EAbstractError();
}

bool TGeometryAnalyser::IsInsidePolygon(const TModelPointDynArray& Polygon,
                                        bool /*StrongInside*/) const
{
    // all_of is true for an empty range, so without this test an analyser that holds nothing would
    // count as inside every polygon.
    if (FPoints.empty() && FSegments.empty() && FEllipseArcs.empty() && FClothoidParts.empty())
        return false;
    // Every stored item has to pass, and the first failure ends the search. The simple point and
    // segment tests come first, so the curve tests with their 128 points run only when those have
    // passed.
    return std::all_of(FPoints.begin(), FPoints.end(),
                       [&](const TModelPoint& P) { return PointInPolygonArray(P, Polygon); }) &&
           std::all_of(
               FSegments.begin(), FSegments.end(),
               [&](const TModelSegment& S) { return SegmentInPolygonArray(S.A, S.B, Polygon); }) &&
           std::all_of(FEllipseArcs.begin(), FEllipseArcs.end(),
                       [&](const TModelEllipseArc& A) {
                           return EllipseArcPolylineCheck(A, Polygon, AnalysisPoints, 0.0);
                       }) &&
           std::all_of(FClothoidParts.begin(), FClothoidParts.end(), [&](const TClothoidPart& C) {
               return ClothoidPolylineCheck(C, Polygon, AnalysisPoints);
           });
}

bool TGeometryAnalyser::ContactsWithPolygon(const TModelPointDynArray& Polygon,
                                            bool /*AllowTouch*/) const
{
    // One item in contact is enough, and later lists are not looked at once it is found. No test
    // for empty lists is needed, as any_of is false for an empty range. Points use the same test
    // as in IsInsidePolygon, while segments and curves use tests for meeting the polygon instead
    // of lying within it.
    return std::any_of(FPoints.begin(), FPoints.end(),
                       [&](const TModelPoint& P) { return PointInPolygonArray(P, Polygon); }) ||
           std::any_of(FSegments.begin(), FSegments.end(),
                       [&](const TModelSegment& S) {
                           return SegmentMeetsPolygonArray(S.A, S.B, Polygon);
                       }) ||
           std::any_of(FEllipseArcs.begin(), FEllipseArcs.end(),
                       [&](const TModelEllipseArc& A) {
                           return EllipseArcPolylineTest(A, Polygon, AnalysisPoints, 0.0);
                       }) ||
           std::any_of(FClothoidParts.begin(), FClothoidParts.end(), [&](const TClothoidPart& C) {
               return ClothoidPolylineTest(C, Polygon, AnalysisPoints);
           });
}

} // namespace ovl
