#pragma once
// The building blocks of a multipart's geometry rows in the inspector: the
// part and point counts, each vertex with its height and measure, and the
// rib that starts at it as a coordinate difference, a length with an
// azimuth, a directional angle or a bearing; and the edits those rows make.

#include "geometry/transforms/SystemAxes.h"

#include <cstdint>
#include <string>

namespace ovl {

class IContainer;
class TProperties;
class TProperty;
class TShapeMultipart;

/// Row captions.
inline constexpr const char* SMultipartRowsPartCount = "Число контуров";
inline constexpr const char* SMultipartRowsPart = "Контур %d";
inline constexpr const char* SMultipartRowsRib = "Ребро %d";
inline constexpr const char* SMultipartRowsLength = "Длина";
inline constexpr const char* SMultipartRowsAngle = "Угол";
inline constexpr const char* SMultipartRowsDirAngle = "Дирекционный угол";
inline constexpr const char* SMultipartRowsRumb = "Румб";
inline constexpr const char* SMultipartRowsZ = "Z";
/// Edit masks of the directional angle and the bearing rows.
inline constexpr const char* SMultipartDirAngleMask = "900°90'90\";1; ";
inline constexpr const char* SMultipartRumbMask = "!>LL:\\ 90°90';1; ";

/// What the rows show of the ribs.
enum TPolyLineProps : unsigned {
    ppXY = 1u << 0,       ///< the coordinates of every vertex
    ppDxDy = 1u << 1,     ///< the rib as a coordinate difference
    ppAngle = 1u << 2,    ///< length and azimuth angle
    ppDirAngle = 1u << 3, ///< length and directional angle text
    ppRumb = 1u << 4,     ///< length and bearing text
};
/// A set of TPolyLineProps bits.
using TPolyLinePropsKind = unsigned;

/// The row ids of the list: the geometry group, the rib labels, the vertex,
/// its rib as a point, the point count, the part label, the measure and
/// the height rows carry the shapes unit's ids; the part count, length,
/// angle, directional angle and bearing rows ids of the figure unit.
struct TMultipartListIds {
    std::int32_t Geometry, RibLabel, Point, Point2, PointCount, PartLabel, Measure, Height;
    std::int32_t PartCount, Length, Angle, DirAngle, Rumb;
};
/// The ids (0 until the units were initialised).
TMultipartListIds MultipartListIds();

/// Adds the rows of Shape to Properties: nothing for an empty Kind; else a
/// "Геометрия" group with, unless SimpleLine, "Число контуров"; per part
/// (under a "Контур %d" label when there are several) its "Число точек" and
/// per vertex its point row (every vertex with ppXY, else the first of each
/// part), height and measure rows where the class has them, and the rib's
/// rows Kind asks for. Ribs are labelled "Ребро %d" unless Kind is ppXY
/// alone. Angle texts are given in the orientation ASystemAxes of the view.
/// Every vertex row stands for the vertex's edit handle; a part's label and
/// count rows for its first vertex's. DYCoordName is not shown: the rib row
/// holds both differences under DXCoordName.
void CustomGetPropertyList(TShapeMultipart& Shape, TSystemAxes ASystemAxes, TProperties& Properties,
                           TPolyLinePropsKind Kind, bool SimpleLine, const std::string& XCoordName,
                           const std::string& YCoordName, const std::string& DXCoordName,
                           const std::string& DYCoordName);

/// Applies a row of CustomGetPropertyList to Shape; false for any other row
/// (nothing changes then). Container (may be nullptr) gives the view's
/// transformator: its axes for the angle texts and its pick tolerance for
/// the place of new parts and points. A rib's difference row takes the
/// differences with the sign it shows them with.
bool CustomSetProperty(TShapeMultipart& Shape, IContainer* Container, TProperty& Prop);

/// Sets the part count in one update ("Изменение числа контуров фигуры").
/// When the shape had parts, each new part is a square of side s (a
/// polygon) or a segment of s rising and falling by turns (a polyline),
/// placed in a zigzag right of the bounds' lower right corner, s being three
/// pick tolerances of the view there (Container may be nullptr).
void SetMultipartPartCount(TShapeMultipart& Shape, IContainer* Container, int Value);
/// Sets the point count of part Part in one update ("Изменение числа точек в
/// фигуре"). When the part had points and grew, the new points of a
/// polyline zigzag right of the bounds' lower right corner; those of a
/// closed part are spread evenly along its closing edge.
void SetMultipartPartPointCount(TShapeMultipart& Shape, IContainer* Container, int Part, int Value);

} // namespace ovl
