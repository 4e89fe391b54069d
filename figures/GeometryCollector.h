#pragma once
// The receiving end of a figure's geometry: a figure describes its outline by
// feeding points, segments, arcs, curves and clothoids into a collector, and
// the collector decides what to make of them (snap targets, or the analysis
// of whether the figure lies inside a polygon or touches it).

#include "records/CurveRecords.h"
#include "records/GeometryArrays.h"

#include <cstdint>
#include <string>

namespace ovl {

/// What a figure collects its geometry for: its own outline, for analysis,
/// or the targets the map view snaps to.
enum TGeometryCollectingMode { gcmShape, gcmSnap };

/// Snap option bits; a set of them is a TSnapOptions. An open primitive may
/// ask that its first or its last point is no snap target.
enum TSnapOption : std::uint8_t { soNoBeginningPoint = 1, soNoEndingPoint = 2 };
using TSnapOptions = std::uint8_t;

/// Receives geometric primitives. Descriptions are the snap hints of a
/// primitive and of the two end points of an open one; UserData is handed
/// through to the consumer untouched. The short forms fill in empty
/// descriptions and options and call the twelve receiving operations.
/// A descendant that overrides an operation brings the short forms of the
/// same name back into view with a using-declaration.
class TGeometryCollector {
public:
    virtual ~TGeometryCollector();

    /// One point.
    virtual void AddPoint(const TModelPoint& Point, const std::string& Description,
                          void* UserData) = 0;
    /// Separate points.
    virtual void AddPoints(const TModelPointDynArray& Points, const std::string& Description,
                           void* UserData) = 0;
    /// Separate points, part by part.
    virtual void AddPoints(const TModelPointDynMatrix& Points, const std::string& Description,
                           void* UserData) = 0;
    /// The segment from A to B.
    virtual void AddSegment(const TModelPoint& A, const TModelPoint& B,
                            const std::string& Description, const std::string& BeginningDescription,
                            const std::string& EndingDescription, TSnapOptions Options,
                            void* UserData) = 0;
    /// A whole circle.
    virtual void AddCircle(const TModelPoint& Center, double Radius, const std::string& Description,
                           TSnapOptions Options, void* UserData) = 0;
    /// A circular arc; angles in radians counter-clockwise from +X.
    virtual void AddArc(const TModelPoint& Center, double Radius, double StartAngle,
                        double EndAngle, const std::string& Description,
                        const std::string& BeginningDescription,
                        const std::string& EndingDescription, TSnapOptions Options,
                        void* UserData) = 0;
    /// A whole ellipse.
    virtual void AddEllipse(const TModelEllipse& Ellipse, const std::string& Description,
                            TSnapOptions Options, void* UserData) = 0;
    /// An elliptic arc.
    virtual void AddEllipseArc(const TModelEllipseArc& Arc, const std::string& Description,
                               const std::string& BeginningDescription,
                               const std::string& EndingDescription, TSnapOptions Options,
                               void* UserData) = 0;
    /// A cubic Bezier segment.
    virtual void AddBezier3(const TModelBezier3Segment& Bezier3, const std::string& Description,
                            const std::string& BeginningDescription,
                            const std::string& EndingDescription, TSnapOptions Options,
                            void* UserData) = 0;
    /// A quintic Bezier segment.
    virtual void AddBezier5(const TModelBezier5Segment& Bezier5, const std::string& Description,
                            const std::string& BeginningDescription,
                            const std::string& EndingDescription, TSnapOptions Options,
                            void* UserData) = 0;
    /// A clothoid from its point of zero curvature.
    virtual void AddClothoid(const TClothoidFull& Clothoid, const std::string& Description,
                             const std::string& BeginningDescription,
                             const std::string& EndingDescription, TSnapOptions Options,
                             void* UserData) = 0;
    /// A piece of a clothoid.
    virtual void AddClothoidPart(const TClothoidPart& ClothoidPart, const std::string& Description,
                                 const std::string& BeginningDescription,
                                 const std::string& EndingDescription, TSnapOptions Options,
                                 void* UserData) = 0;

    /// AddPoint without description.
    void AddPoint(const TModelPoint& Point, void* UserData);
    /// AddSegment without descriptions and options.
    void AddSegment(const TModelPoint& A, const TModelPoint& B, void* UserData);
    /// AddSegment of the segment's end points.
    void AddSegment(const TModelSegment& Segment, const std::string& Description,
                    const std::string& BeginningDescription, const std::string& EndingDescription,
                    TSnapOptions Options, void* UserData);
    void AddSegment(const TModelSegment& Segment, void* UserData);
    /// One segment per pair of consecutive points, each with Description;
    /// with Polygon and more than two points also the closing segment from
    /// the last point to the first.
    void AddPoly(const TModelPointDynArray& Points, bool Polygon, const std::string& Description,
                 void* UserData);
    /// AddPoly of every part in order.
    void AddPoly(const TModelPointDynMatrix& Points, bool Polygon, const std::string& Description,
                 void* UserData);
    /// The four sides P0-P1, P1-P2, P2-fourth corner, fourth corner-P0, each
    /// with all the given values.
    void AddParallelogram(const TModelParallelogram& Parallelogram, const std::string& Description,
                          const std::string& BeginningDescription,
                          const std::string& EndingDescription, TSnapOptions Options,
                          void* UserData);
    void AddParallelogram(const TModelParallelogram& Parallelogram, void* UserData);
    /// The four sides bottom, right, top and left, running counter-clockwise
    /// from (Xmin, Ymin), each with all the given values.
    void AddRectSnapInfo(const TModelRect& Rect, const std::string& Description,
                         const std::string& BeginningDescription,
                         const std::string& EndingDescription, TSnapOptions Options,
                         void* UserData);
    void AddRectSnapInfo(const TModelRect& Rect, void* UserData);
    /// AddCircle without description and options.
    void AddCircle(const TModelPoint& Center, double Radius, void* UserData);
    /// AddArc without descriptions and options.
    void AddArc(const TModelPoint& Center, double Radius, double StartAngle, double EndAngle,
                void* UserData);
    /// AddArc of the arc's centre, radius, start and finish angle.
    void AddArc(const TModelCircleArc& Arc, void* UserData);
    void AddArc(const TModelCircleArc& Arc, const std::string& Description,
                const std::string& BeginningDescription, const std::string& EndingDescription,
                TSnapOptions Options, void* UserData);
    /// The receiving operations without descriptions and options.
    void AddEllipse(const TModelEllipse& Ellipse, void* UserData);
    void AddEllipseArc(const TModelEllipseArc& Arc, void* UserData);
    void AddBezier3(const TModelBezier3Segment& Bezier3, void* UserData);
    void AddBezier5(const TModelBezier5Segment& Bezier5, void* UserData);
    void AddClothoid(const TClothoidFull& Clothoid, void* UserData);
    void AddClothoidPart(const TClothoidPart& ClothoidPart, void* UserData);
    /// A path of points and their path codes (6 move to, 2 line to, 4 Bezier
    /// to; 3 and 5 with the close flag) as cubic Bezier segments, a line
    /// becoming a straight one: each with the given descriptions, without
    /// its end points as snap targets. Arrays of different lengths give
    /// nothing.
    void AddPolyDraw(const TModelPointDynArray& Points, const TByteDynArray& PolyDrawCodes,
                     const std::string& Description, const std::string& BeginningDescription,
                     const std::string& EndingDescription, void* UserData);
    void AddPolyDraw(const TModelPointDynArray& Points, const TByteDynArray& PolyDrawCodes,
                     void* UserData);
};

/// Keeps the points, segments, elliptic arcs and clothoid parts of a figure
/// to tell whether it lies inside a polygon or touches it. The other eight
/// primitives raise EAbstractError: a figure that is analysed describes
/// itself by these four only (polylines as segments).
class TGeometryAnalyser : public TGeometryCollector {
public:
    using TGeometryCollector::AddArc;
    using TGeometryCollector::AddBezier3;
    using TGeometryCollector::AddBezier5;
    using TGeometryCollector::AddCircle;
    using TGeometryCollector::AddClothoid;
    using TGeometryCollector::AddClothoidPart;
    using TGeometryCollector::AddEllipse;
    using TGeometryCollector::AddEllipseArc;
    using TGeometryCollector::AddPoint;
    using TGeometryCollector::AddSegment;

    /// Keeps a copy of the point.
    void AddPoint(const TModelPoint& Point, const std::string& Description,
                  void* UserData) override;
    /// Keeps the segment's two end points.
    void AddSegment(const TModelPoint& A, const TModelPoint& B, const std::string& Description,
                    const std::string& BeginningDescription, const std::string& EndingDescription,
                    TSnapOptions Options, void* UserData) override;
    /// Keeps a copy of the arc.
    void AddEllipseArc(const TModelEllipseArc& Arc, const std::string& Description,
                       const std::string& BeginningDescription,
                       const std::string& EndingDescription, TSnapOptions Options,
                       void* UserData) override;
    /// Keeps a copy of the clothoid part.
    void AddClothoidPart(const TClothoidPart& ClothoidPart, const std::string& Description,
                         const std::string& BeginningDescription,
                         const std::string& EndingDescription, TSnapOptions Options,
                         void* UserData) override;

    /// Raise EAbstractError.
    void AddPoints(const TModelPointDynArray& Points, const std::string& Description,
                   void* UserData) override;
    void AddPoints(const TModelPointDynMatrix& Points, const std::string& Description,
                   void* UserData) override;
    void AddCircle(const TModelPoint& Center, double Radius, const std::string& Description,
                   TSnapOptions Options, void* UserData) override;
    void AddArc(const TModelPoint& Center, double Radius, double StartAngle, double EndAngle,
                const std::string& Description, const std::string& BeginningDescription,
                const std::string& EndingDescription, TSnapOptions Options,
                void* UserData) override;
    void AddEllipse(const TModelEllipse& Ellipse, const std::string& Description,
                    TSnapOptions Options, void* UserData) override;
    void AddBezier3(const TModelBezier3Segment& Bezier3, const std::string& Description,
                    const std::string& BeginningDescription, const std::string& EndingDescription,
                    TSnapOptions Options, void* UserData) override;
    void AddBezier5(const TModelBezier5Segment& Bezier5, const std::string& Description,
                    const std::string& BeginningDescription, const std::string& EndingDescription,
                    TSnapOptions Options, void* UserData) override;
    void AddClothoid(const TClothoidFull& Clothoid, const std::string& Description,
                     const std::string& BeginningDescription, const std::string& EndingDescription,
                     TSnapOptions Options, void* UserData) override;

    /// True when something was collected and all of it lies inside the ring
    /// Polygon (its closing edge implied). StrongInside changes nothing.
    bool IsInsidePolygon(const TModelPointDynArray& Polygon, bool StrongInside) const;
    /// True when a point collected lies inside the ring, or a segment, arc
    /// or clothoid part meets it; false when nothing was collected.
    /// AllowTouch changes nothing.
    bool ContactsWithPolygon(const TModelPointDynArray& Polygon, bool AllowTouch) const;

private:
    TModelPointDynArray FPoints;
    TModelSegmentDynArray FSegments;
    TModelEllipseArcDynArray FEllipseArcs;
    TClothoidPartDynArray FClothoidParts;
};

} // namespace ovl
