#pragma once
// Enumerations, callback and interface types, the exception and the
// clipboard format shared by the geometry routines.

#include "platform/rtl/Exception.h"
#include "records/PointRecords.h"

#include <string_view>

namespace ovl {

/// How a point list is read: open line, area with an inside, or closed ring
/// without inside.
enum TPolyType { ptPolyline, ptPolygon, ptContour };

/// Relation of two rectangles.
enum TRectInRectMode { rrmInside, rrmInsideStrong, rrmIntersect, rrmTouch };

/// Unit of a slope.
enum TSlopeMode { smRadians, smDegrees, smPercents, smPermiles };

/// How flashed points are drawn.
enum TFlashPointsMode { fpmPoints, fpmLines, fpmPolyline, fpmPolygon };

/// Receives one segment in space and the caller's data.
using TProfileSegmentProc = void (*)(double X1, double Y1, double Z1, double X2, double Y2,
                                     double Z2, void* Data);

/// Identity of the interface of an object that flashes model geometry on a
/// map view (its methods belong to the map view).
inline constexpr std::string_view IID_IGeometryFlasher = "{855611BB-3857-4B87-AE7B-7A13F2FF1EB5}";
/// Identity of the property inspector's converter to view units (its methods
/// belong to the inspector).
inline constexpr std::string_view IID_IPropertiesCoordinates =
    "{0496AA93-934E-4353-8516-C0667FEFF6E9}";
/// Identity of ICoordinateConvertor.
inline constexpr std::string_view IID_ICoordinateConvertor =
    "{A0BACA1E-09DC-4D05-90C8-235D52DEAD2D}";

/// Converts model points one at a time.
class ICoordinateConvertor {
public:
    virtual ~ICoordinateConvertor() = default;
    /// The converted point.
    virtual TModelPoint Convert(const TModelPoint& point) = 0;
};

/// Name of the clipboard format of shape figures (also its MIME type here).
inline constexpr std::string_view ShapeFiguresClipboardFormat = "Trelvanex Shape Figures";

/// Raised by the line intersections when the lines are parallel. Silent, like
/// every EAbort.
class EParallelLines : public EAbort {
public:
    EParallelLines();
};

} // namespace ovl
