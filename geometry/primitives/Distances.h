#pragma once
// Distances from a point to lines, segments, polylines, polygons and closed
// contours, with the nearest vertex or edge.
//
// Signed distances of model points are negative on the left of the direction
// of travel and positive on the right (Y up); a point on the line counts as
// left except where a routine says otherwise. Failures are results:
// an empty input gives UndefinedValue.

#include "records/GeometryArrays.h"
#include "records/GeometryTypes.h"

namespace ovl {

/// The nearest element of a distance search. Index is the vertex index or the
/// index of the edge's first point, within its part.
struct TNearestElement {
    bool IsVertex = false;
    int Part = -1;
    int Index = -1;
};

/// Distance from P to the infinite line AB of device points; |PA| when A
/// equals B.
double PointLineDistance(const TPoint& p, const TPoint& a, const TPoint& b, bool abs);
/// Distance from P to the infinite line AB, positive on the right of A->B;
/// |PA| when |AB| is zero; the distance to the midpoint of AB when it cannot
/// be computed.
double ModelLineDistance(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b,
                         bool abs);
/// Distance from P to the segment AB; negative when P lies strictly left of
/// A->B (a collinear P stays positive) unless abs.
double ModelSegmentDistance(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b,
                            bool abs);
/// Distance from a device point to a device segment; unless abs, negative on
/// the left as seen on screen (Y down) and for collinear points.
double PointSegmentDistance(const TPoint& p, const TPoint& a, const TPoint& b, bool abs);
/// Unsigned distance from P to the segment AB.
double FlatPointSegmentDistance(const TFlatPoint& p, const TFlatPoint& a, const TFlatPoint& b);
/// Plan distance of a point in space to the segment AB.
double Point3DSegmentDistance(const TDoublePoint3D& p, const TModelPoint& a, const TModelPoint& b,
                              bool abs);

// Polylines: the open parts' vertices and edges; signed unless abs.

double PolylineDistance(const TModelPoint& p, const TModelPoint* points, int count, bool abs,
                        TNearestElement* nearest = nullptr);
double PolylineDistanceHigh(const TModelPoint& p, const TModelPoint* points, int high, bool abs,
                            TNearestElement* nearest = nullptr);
double PolylinePartsDistance(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                             int partCount, bool abs, TNearestElement* nearest = nullptr);
double PolylineMatrixDistance(const TModelPoint& p, const TModelPointDynMatrix& parts, bool abs,
                              TNearestElement* nearest = nullptr);

// Polygons: insideValue when P lies inside (even-odd over all rings), else
// the unsigned distance to the nearest vertex or edge of the closed rings.

double PolygonDistance(const TModelPoint& p, const TModelPoint* points, int count,
                       double insideValue, TNearestElement* nearest = nullptr);
double PolygonDistanceHigh(const TModelPoint& p, const TModelPoint* points, int high,
                           double insideValue, TNearestElement* nearest = nullptr);
double PolygonPartsDistance(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                            int partCount, double insideValue, TNearestElement* nearest = nullptr);
double PolygonMatrixDistance(const TModelPoint& p, const TModelPointDynMatrix& parts,
                             double insideValue, TNearestElement* nearest = nullptr);
/// Polygon distance of device rings given by part counts.
double PointPolygonDistance(const TPoint& p, const TPoint* points, const int* partCounts,
                            int partCount, double insideValue, TNearestElement* nearest = nullptr);

// Contours: the closed rings' vertices and edges; signed unless abs.

double ContourDistance(const TModelPoint& p, const TModelPoint* points, int count, bool abs,
                       TNearestElement* nearest = nullptr);
double ContourPartsDistance(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                            int partCount, bool abs, TNearestElement* nearest = nullptr);
double ContourMatrixDistance(const TModelPoint& p, const TModelPointDynMatrix& parts, bool abs,
                             TNearestElement* nearest = nullptr);

// By type: ptPolyline, ptPolygon and ptContour go to the families above;
// abs serves polylines and contours, insideValue polygons.

double PolyDistanceOfType(const TModelPoint& p, const TModelPoint* points, int count,
                          TPolyType type, bool abs, double insideValue,
                          TNearestElement* nearest = nullptr);
double PolyDistanceHighOfType(const TModelPoint& p, const TModelPoint* points, int high,
                              TPolyType type, bool abs, double insideValue,
                              TNearestElement* nearest = nullptr);
double PolyPartsDistance(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                         int partCount, TPolyType type, bool abs, double insideValue,
                         TNearestElement* nearest = nullptr);
double PolyMatrixDistance(const TModelPoint& p, const TModelPointDynMatrix& parts, TPolyType type,
                          bool abs, double insideValue, TNearestElement* nearest = nullptr);

/// Distance to the nearest of points[0..high] and its index (the first of
/// equal distances); UndefinedValue and -1 when high is -1.
double NearestPointIndex(const TModelPoint& p, const TModelPoint* points, int high, int& index);
/// Distance to the nearest point of all parts, with its part and index;
/// UndefinedValue and -1, -1 when there is no point.
double NearestMatrixPointIndex(const TModelPoint& p, const TModelPointDynMatrix& parts, int& part,
                               int& index);

} // namespace ovl
