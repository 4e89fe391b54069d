#include "shapes/figures/ShapeConversion.h"

#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/figures/ShapeValueRows.h"

namespace ovl {

namespace {

// The points a target is filled from: one row per part, measures and
// heights parallel (0 where the source carries none).
struct TRows {
    TModelPointDynMatrix Points;
    TDoubleDynMatrix Ms;
    TDoubleDynMatrix Zs;

    void Add(TModelPointDynArray P, TDoubleDynArray M, TDoubleDynArray Z)
    {
        M.resize(P.size(), 0);
        Z.resize(P.size(), 0);
        Points.push_back(std::move(P));
        Ms.push_back(std::move(M));
        Zs.push_back(std::move(Z));
    }
};

template <class T> void AppendFirst(std::vector<T>& Row)
{
    if (!Row.empty())
        Row.push_back(Row.front());
}

// Every row closed by its first point and values again, unless it ends on
// its first point already.
void CloseRows(TRows& Rows)
{
    for (std::size_t i = 0; i < Rows.Points.size(); ++i) {
        if (shape_detail::IsClosedRing(Rows.Points[i]))
            continue;
        AppendFirst(Rows.Points[i]);
        AppendFirst(Rows.Ms[i]);
        AppendFirst(Rows.Zs[i]);
    }
}

template <class T> std::vector<T> Join(const std::vector<std::vector<T>>& Rows)
{
    std::vector<T> All;
    for (const auto& Row : Rows)
        All.insert(All.end(), Row.begin(), Row.end());
    return All;
}

TRows Joined(const TRows& Rows)
{
    TRows One;
    One.Add(Join(Rows.Points), Join(Rows.Ms), Join(Rows.Zs));
    return One;
}

// A point repeated: once for a multipoint, thrice for a contour, twice for
// a line.
TRows RowsOfPoint(const TShapePoint& Point, TShapeType TargetBase)
{
    const std::size_t Copies = TargetBase == stMultipoint ? 1 : TargetBase == stPolygon ? 3 : 2;
    TRows Rows;
    Rows.Add(TModelPointDynArray(Copies, Point.Position()), TDoubleDynArray(Copies, Point.GetM()),
             TDoubleDynArray(Copies, Point.GetZ()));
    return Rows;
}

TRows RowsOfMultipoint(const TShapeMultipoint& Multipoint)
{
    TRows Rows;
    Rows.Add(Multipoint.GetAllPoints(), Multipoint.GetAllMs(), Multipoint.GetAllZs());
    return Rows;
}

// A polygon's contours are closed for a polyline; for a linestring the
// joined points end with the very first point again.
TRows RowsOfMultipart(const TShapeMultipart& Multipart, TShapeType TargetBase)
{
    const TDoubleDynMatrix Ms = Multipart.GetAllMs();
    const TDoubleDynMatrix Zs = Multipart.GetAllZs();
    TRows Rows;
    for (int i = 0; i < Multipart.PartNumber(); ++i) {
        const auto Row = static_cast<std::size_t>(i);
        Rows.Add(Multipart.GetPartPoints(i), Row < Ms.size() ? Ms[Row] : TDoubleDynArray{},
                 Row < Zs.size() ? Zs[Row] : TDoubleDynArray{});
    }
    const bool FromPolygon = IsPolygonShapeType(Multipart.GetShapeType());
    if (FromPolygon && TargetBase == stPolyline)
        CloseRows(Rows);
    if (TargetBase == stLinestring || TargetBase == stMultipoint) {
        Rows = Joined(Rows);
        if (FromPolygon && TargetBase == stLinestring)
            CloseRows(Rows);
    }
    return Rows;
}

// The point target: a point source's own place and values, else the
// centre of the bounds with the mean values.
std::unique_ptr<TShapeFigure> MakePoint(TShapeFigure& Source, TShapeType Target)
{
    TModelPoint Position;
    double M = 0;
    double Z = 0;
    if (const auto* Point = dynamic_cast<const TShapePoint*>(&Source)) {
        Position = Point->Position();
        M = Point->GetM();
        Z = Point->GetZ();
    } else {
        const TModelRect Bounds = Source.Bounds();
        Position = {(Bounds.Xmin + Bounds.Xmax) / 2, (Bounds.Ymin + Bounds.Ymax) / 2};
        M = Source.AverageM();
        Z = Source.AverageZ();
    }
    auto Figure = CreateShapeByType(Target, nullptr);
    auto& Point = static_cast<TShapePoint&>(*Figure);
    Point.SetPosition(Position);
    if (Source.HasM())
        Point.SetM(M);
    if (Source.HasZ())
        Point.SetZ(Z);
    return Figure;
}

// A figure of Target filled from Rows, values taken where both codes
// carry them.
std::unique_ptr<TShapeFigure> MakeFromRows(const TRows& Rows, TShapeType Source, TShapeType Target)
{
    const bool KeepM = ShapeTypeHasM(Source) && ShapeTypeHasM(Target);
    const bool KeepZ = ShapeTypeHasZ(Source) && ShapeTypeHasZ(Target);
    auto Figure = CreateShapeByType(Target, nullptr);
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure.get())) {
        Multipart->SetAllPointsMZ(Rows.Points, KeepM ? Rows.Ms : TDoubleDynMatrix{},
                                  KeepZ ? Rows.Zs : TDoubleDynMatrix{});
    } else {
        const TRows One = Rows.Points.size() == 1 ? Rows : Joined(Rows);
        static_cast<TShapeMultipoint&>(*Figure).SetAllPointsMZ(
            One.Points[0], KeepM ? One.Ms[0] : TDoubleDynArray{},
            KeepZ ? One.Zs[0] : TDoubleDynArray{});
    }
    return Figure;
}

bool IsCollectionBase(TShapeType Base)
{
    return Base == stMultiPolygon || Base == stCollection;
}

// The point target of a collection: the centroid with the mean values;
// a collection of any shapes gives its measures and heights to the codes
// that carry them.
std::unique_ptr<TShapeFigure> CollectionToPoint(TShapeFigure& Source, TShapeType Target)
{
    const bool Any = Source.GetShapeType() == stCollectionAny;
    auto Figure = CreateShapeByType(Target, nullptr);
    auto& Point = static_cast<TShapePoint&>(*Figure);
    Point.SetPosition(Source.Centroid());
    if (Any || Source.HasM())
        Point.SetM(Source.AverageM());
    if (Any || Source.HasZ())
        Point.SetZ(Source.AverageZ());
    return Figure;
}

// A collection flattened into a figure of another kind.
std::unique_ptr<TShapeFigure> FlattenCollection(TShapeFigure& Source, TShapeType Target)
{
    const TShapeType TargetBase = ShapeBaseType(Target);
    if (TargetBase == stPoint)
        return CollectionToPoint(Source, Target);
    if (Source.GetShapeType() == stCollectionAny)
        return nullptr;
    TRows Rows;
    if (TargetBase == stLinestring || TargetBase == stMultipoint) {
        Rows.Points.emplace_back();
        Rows.Ms.emplace_back();
        Rows.Zs.emplace_back();
        Source.GetTotalPoints(Rows.Points[0], &Rows.Ms[0], &Rows.Zs[0]);
    } else {
        Source.GetTotalParts(TargetBase == stPolygon, Rows.Points, &Rows.Ms, &Rows.Zs);
    }
    return MakeFromRows(Rows, Source.GetShapeType(), Target);
}

// Every member converted for the collection of Target: to polygons for a
// multipolygon, to Target's dimension for a collection, as they are for
// 40. A member that does not convert leaves no result.
std::unique_ptr<TShapeFigure> ConvertMembers(TShapeCollection& Source, TShapeType Target)
{
    TShapeList Members;
    for (TShapeFigure* Member : Source.GetAllShapes()) {
        if (ShapeBaseType(Target) == stMultiPolygon)
            Members.push_back(Member->CloneAsPolygon(Target));
        else if (Target == stCollectionAny)
            Members.push_back(Member->CloneSame());
        else
            Members.push_back(Member->CloneAsDimension(Target));
        if (!Members.back())
            return nullptr;
    }
    auto Figure = CreateShapeByType(Target, nullptr);
    static_cast<TShapeCollection&>(*Figure).AddShapes(std::move(Members));
    return Figure;
}

// A figure that is no collection as the one member of a collection of
// Target: a polygon of Target's dimension (of its own for 40), but a plain
// point stays a point.
std::unique_ptr<TShapeFigure> WrapAsMember(TShapeFigure& Source, TShapeType Target)
{
    const TShapeType Own = Source.GetShapeType();
    TShapeType MemberCode = PolygonShapeTypeFor(Target, Own);
    if (Own == stPoint && Target == stCollectionAny)
        MemberCode = stPoint;
    else if (Own == stPoint && ShapeBaseType(Target) == stCollection)
        MemberCode = ShapeTypeOf(stPoint, ShapeTypeDimension(Target));
    auto Member = Source.CloneAs(MemberCode);
    if (!Member)
        return nullptr;
    auto Figure = CreateShapeByType(Target, nullptr);
    static_cast<TShapeCollection&>(*Figure).AddShape(std::move(Member));
    return Figure;
}

bool IsSimpleBase(TShapeType Base)
{
    return Base == stPoint || Base == stLinestring || Base == stPolyline || Base == stPolygon ||
           Base == stMultipoint;
}

} // namespace

TShapeType PolygonShapeTypeFor(TShapeType ShapeType, TShapeType OwnType)
{
    switch (ShapeType) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 8:
    case 9:
        return stPolygon;
    case stCollectionAny:
        return ShapeTypeOf(stPolygon, ShapeTypeDimension(OwnType));
    }
    // The codes between the kinds (14, 17, ...) name no dimension.
    if (ShapeType >= 11 && ShapeType <= 39 &&
        ShapeTypeDimension(ShapeType) != ShapeDimensionUnknown)
        return static_cast<TShapeType>(ShapeType / 10 * 10 + stPolygon);
    return 0;
}

std::unique_ptr<TShapeFigure> TShapeFigure::CloneAs(TShapeType ShapeType)
{
    const TShapeType Source = GetShapeType();
    if (ShapeTypeDimension(Source) == ShapeDimensionUnknown)
        throw EShapeError(SShapeUnsupportedFormat);
    const TShapeType Target = ShapeType & ShapeTypeCodeMask;
    const TShapeType SourceBase = ShapeBaseType(Source);
    const TShapeType TargetBase = ShapeBaseType(Target);
    if (ShapeTypeDimension(Target) == ShapeDimensionUnknown)
        return nullptr;
    if (auto* Collection = dynamic_cast<TShapeCollection*>(this)) {
        if (IsCollectionBase(TargetBase))
            return ConvertMembers(*Collection, Target);
        return FlattenCollection(*this, Target);
    }
    if (IsCollectionBase(TargetBase))
        return WrapAsMember(*this, Target);
    if (!IsSimpleBase(SourceBase))
        throw EShapeError(SShapeUnsupportedFormat);
    if (TargetBase == stPoint)
        return MakePoint(*this, Target);
    TRows Rows;
    if (const auto* Point = dynamic_cast<const TShapePoint*>(this))
        Rows = RowsOfPoint(*Point, TargetBase);
    else if (const auto* Multipoint = dynamic_cast<const TShapeMultipoint*>(this))
        Rows = RowsOfMultipoint(*Multipoint);
    else if (const auto* Multipart = dynamic_cast<const TShapeMultipart*>(this))
        Rows = RowsOfMultipart(*Multipart, TargetBase);
    else
        throw EShapeError(SShapeUnsupportedFormat);
    return MakeFromRows(Rows, Source, Target);
}

std::unique_ptr<TShapeFigure> TShapeFigure::CloneAsDimension(TShapeType ShapeType)
{
    const int Dimension = ShapeTypeDimension(ShapeType);
    if (Dimension == ShapeDimensionUnknown)
        return nullptr;
    if (Dimension == ShapeDimensionAny || Dimension == ShapeTypeDimension(GetShapeType()))
        return CloneSame();
    return CloneAs(ShapeTypeOf(GetBaseShapeType(), Dimension));
}

std::unique_ptr<TShapeFigure> TShapeFigure::CloneAsPolygon(TShapeType ShapeType)
{
    const TShapeType Polygon = PolygonShapeTypeFor(ShapeType & ShapeTypeCodeMask, GetShapeType());
    return Polygon ? CloneAs(Polygon) : nullptr;
}

std::unique_ptr<TShapeFigure> ConvertTo(std::unique_ptr<TShapeFigure> Figure, TShapeType ShapeType)
{
    if (!Figure || Figure->GetShapeType() == ShapeType)
        return Figure;
    return Figure->CloneAs(ShapeType);
}

} // namespace ovl
