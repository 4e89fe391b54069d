#pragma once
// Regions: closed contours over the surface that cut it to a boundary, punch
// holes, flatten plateaus or colour the triangles inside.

#include "base/values/Colors.h"
#include "platform/rtl/Types.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/kernel/TrnTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ovl {

/// Caption of regions.
inline constexpr const char* STrnAreaCaption = "Регион триангуляции";
/// The name of a region in the version error of its stream.
inline constexpr const char* STrnAreaTypeName = "регион";
/// Raised for a contour index outside the region.
inline constexpr const char* STrnAreaBadPart = "Недопустимый номер контура";
/// Raised for a kind outside TTrnAreaKind.
inline constexpr const char* STrnAreaBadKind = "Недопустимый тип региона";
/// Undo captions of region edits.
inline constexpr TResStringRec SAreaChangePartCount{"Изменение числа контуров фигуры"};
inline constexpr TResStringRec SAreaDeletePart{"Удаление контура фигуры"};
inline constexpr TResStringRec SAreaChangeKind{"Изменение типа региона"};
inline constexpr TResStringRec SAreaChangeNoIsolines{
    "Изменение признака запрета проведения изолиний"};
inline constexpr TResStringRec SAreaChangeColor{"Изменение цвета региона"};
inline constexpr TResStringRec SAreaChangeCommonZ{"Изменение общей высоты региона"};
inline constexpr TResStringRec SAreaChangeId{"Изменение идентификатора региона"};

/// Captions of the region kinds, in the order of TTrnAreaKind.
inline constexpr std::array<const char*, 10> STrnAreaKindCaptions{
    "Обычный регион",
    "Регион с высотами границы",
    "Регион с высотой границы",
    "Внешняя граница",
    "Внешняя граница с высотами",
    "Внешняя граница с высотой",
    "Внутренняя граница (дырка)",
    "Внутренняя граница (дырка) с высотами",
    "Внутренняя граница (дырка) с высотой",
    "Горизонтальное плато"};

/// Option bits of regions above the kind (bits 0-4).
inline constexpr std::uint8_t TrnAreaKindMask = 0x1F;
inline constexpr std::uint8_t TrnAreaNoIsolines = 0x20;
inline constexpr std::uint8_t TrnAreaCutTriangles = 0x40;
inline constexpr std::uint8_t TrnAreaSmooth = 0x80;

/// True for the kinds whose contour vertices carry heights in the build
/// (per vertex or common).
bool TrnAreaKindHasZ(TTrnAreaKind Kind);

/// A region of one or more closed contours (the last point joins the first).
/// Contour and point indices are the caller's duty unless said otherwise; a
/// coordinate the storage cannot hold raises ETrnCoordinateRange and stores
/// nothing. Every edit is one undo step that undoes and redoes exactly, and
/// drops the built model.
class TTrnArea : public TTrnStruct {
public:
    /// A plain region without contours and without colour.
    explicit TTrnArea(IFigureEvents* AEvents);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindArea; }
    /// A polygon with heights, one part per contour; the caller owns it.
    std::unique_ptr<TShapeFigure> AsShape() override;

    /// Number of contours.
    int GetPartNumber() const { return static_cast<int>(FPoints.size()); }
    /// Sets the number of contours (below 1 counts as 1): new contours are
    /// empty, surplus contours go from the end.
    void SetPartNumber(int Value);
    /// Number of points of contour Index; ETrnException STrnAreaBadPart for
    /// a bad index.
    int GetPartPointCount(int Index) const;
    /// Sets it (below 0 counts as 0): new points are zero, surplus points go
    /// from the end. ETrnException STrnAreaBadPart for a bad index.
    void SetPartPointCount(int Index, int Value);
    /// Total number of points of all contours.
    int GetPointNumber() const;
    /// The contour and point of the PointPlainIndex-th point counting
    /// contours in order; -1 and -1 outside.
    void PlainIndexToIndices(int PointPlainIndex, int& PartIndex, int& PointIndex) const;
    /// The plain index of point PointIndex of contour PartIndex.
    int IndicesToPlainIndex(int PartIndex, int PointIndex) const;
    /// Point i of contour p, widened to doubles.
    TModelPoint GetPointXY(int p, int i) const;
    TDoublePoint3D GetPoint3D(int p, int i) const;
    /// Stores X and Y of point i of contour p (its height stays), or all three.
    void SetPointXY(int p, int i, const TModelPoint& Point);
    void SetPoint3D(int p, int i, const TDoublePoint3D& Point);
    /// Appends Point to the last contour (made when there is none).
    void AddPoint(const TModelPoint& Point);
    /// Inserts Point before PointIndex of contour PartIndex; a negative
    /// PartIndex means the last contour (made when there is none), a
    /// negative PointIndex or one past the count the end. The new point
    /// takes the height of the one it pushes up (0 at the end).
    void InsertPoint(int PartIndex, int PointIndex, const TModelPoint& Point);
    /// Deletes a point; bad indices are ignored. A contour may become empty.
    void DeletePoint(int PartIndex, int PointIndex);
    /// Deletes contour PartIndex (ETrnException STrnAreaBadPart for a bad
    /// index); the only contour stays and nothing is recorded.
    void DeletePart(int PartIndex);
    /// Grows the contour count to Value with squares of side RectangleSize
    /// (model units) right of and below the region; nothing when Value is
    /// not above the count.
    void SetNewPartNumber(int Value, double RectangleSize);
    /// Sets the point count of a contour; growing a contour of two or more
    /// points divides its last segment evenly with the new points.
    void SetNewPointCount(int PartIndex, int Value);
    /// All points in contour order; PartCounts and Zs when given.
    void GetAllPoints(TModelPointDynArray& AreaPoints, TIntegerDynArray* AreaPartCounts,
                      TDoubleDynArray* Zs) const;
    /// Refills every existing contour p with AreaPartCounts[p] points from
    /// the flat arrays (Zs may be empty for height 0); the contour count is
    /// the caller's to set first. EListError, changing nothing, when the
    /// arrays are too short.
    void SetAllPoints(std::span<const TModelPoint> AreaPoints, std::span<const int> AreaPartCounts,
                      std::span<const double> Zs);
    /// Removes every point that repeats the next one in plan (the closing
    /// pair is not compared).
    void Validate();

    /// Kind and options.
    TTrnAreaKind GetKind() const { return static_cast<TTrnAreaKind>(FOptions & TrnAreaKindMask); }
    /// ETrnException STrnAreaBadKind for a value outside TTrnAreaKind.
    void SetKind(int Value);
    bool Smooth() const { return (FOptions & TrnAreaSmooth) != 0; }
    void SetSmooth(bool Value);
    bool CutTriangles() const { return (FOptions & TrnAreaCutTriangles) != 0; }
    void SetCutTriangles(bool Value);
    bool NoIsolines() const { return (FOptions & TrnAreaNoIsolines) != 0; }
    void SetNoIsolines(bool Value);
    /// Colour of the triangles inside; clNone for none.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    /// The common height of the kinds with one and of plateaus.
    double CommonZ() const { return FCommonZ; }
    void SetCommonZ(double Value);
    /// Identifier that the build copies into the nodes made from the contours.
    std::int32_t Id() const { return FId; }
    void SetId(std::int32_t Value);

    /// Stream: the common header, Int32 FId, Double FCommonZ, Int32 FColor,
    /// Byte FOptions, Int32 contour count, then per contour Int32 n and n
    /// times Double X, Y, Z.
    void SaveToStream(TStream& S) override;
    void LoadFromStream(TStream& S) override;
    /// X and Y of every point through Convertor; heights stay.
    void TransformCoordinates(ICoordinateConvertor& Convertor) override;
    using TFigure::TransformCoordinates;
    /// InsideDistance inside, else the distance to the closed contours.
    double DistanceTo(const TModelPoint& Point, double InsideDistance) override;

    /// Handle 2k of a contour of two or more points is point k, 2k+1 the
    /// middle of points k and k+1 (the closing segment included; dragging
    /// it inserts a point); a one-point contour has its point and a hidden
    /// copy. None while read-only.
    int GetAdjustPointCount() override;
    TAdjustPoint GetAdjustPoint(int AdjustPointIndex,
                                TCoordinateTransformator* Transformator) override;
    void MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override;
    /// Deletes the points of the even handles in Indices, then every contour
    /// left with two points or fewer, in one undo step; true when a point or
    /// a contour went.
    bool DeleteAdjustPoints(std::span<const int> Indices) override;

    /// The grid rectangle of the end nodes of FRibs; empty (all 0) without
    /// ribs.
    void CalcRibBounds();
    /// True when the grid point (X3/3, Y3/3) lies inside the contours that
    /// FRibs traces (even-odd; a point at a rib's height counts as above
    /// it). X3 and Y3 are three times grid coordinates, such as the sums of
    /// a triangle's corners, so that the test stays exact. False without
    /// ribs.
    bool ContainsTriplePoint(std::int64_t X3, std::int64_t Y3) const;
    /// Plan and spatial areas (model units) of the normal and plateau
    /// triangles of the owner whose region list holds this region; 0 and 0
    /// before a build.
    void CalcSquares(double& ASquare, double& ASpaceSquare) const;

    /// The model's hard ribs on the contours (not owned), which the build
    /// gathers while it classifies triangles; nullptr outside that.
    std::vector<TTrnRib*>* RibList() const { return FRibs.get(); }
    /// Gives the region a fresh, empty rib list (the build's classification).
    void StartRibList() { FRibs = std::make_unique<std::vector<TTrnRib*>>(); }
    /// Frees the rib list once the classification is over.
    void FreeRibList() { FRibs.reset(); }
    /// CalcRibBounds' grid rectangle: Left, Top the minimum X, Y; Right,
    /// Bottom the maximum.
    const TRect& RibBounds() const { return FBounds; }

    /// One packed record array per contour, in the owner's format.
    const TByteDynMatrix& Points() const { return FPoints; }
    /// Bits 0-4 the kind, then TrnAreaNoIsolines, TrnAreaCutTriangles,
    /// TrnAreaSmooth, as files store them.
    std::uint8_t Options() const { return FOptions; }
    /// Takes the fields as a file stored them, without a test or an undo
    /// step: for readers that fill a region before it is listed. ABounds
    /// becomes the cached bounds; the parts must hold whole records of the
    /// owner's format and the kind bits of AOptions a TTrnAreaKind.
    void LoadStored(std::int32_t AId, std::uint8_t AOptions, TColor AColor, double ACommonZ,
                    const TModelRect& ABounds, TByteDynMatrix&& AParts);

protected:
    std::string GetCaption() override { return STrnAreaCaption; }
    TModelRect GetBounds() override;
    void LoadElement(TStream& S) override;

private:
    /// One packed record array per contour.
    TByteDynMatrix FPoints;
    std::int32_t FId = 0;
    double FCommonZ = 0;
    /// Cached bounds, valid while cache mark 0 is set.
    TModelRect FBoundsRect{};
    TColor FColor = clNone;
    /// Bits 0-4 the kind, then TrnAreaNoIsolines, TrnAreaCutTriangles,
    /// TrnAreaSmooth.
    std::uint8_t FOptions = 0;
    std::unique_ptr<std::vector<TTrnRib*>> FRibs;
    TRect FBounds{};

    template <class TChange> void Change(const TUndoCaption& Caption, TChange&& Body);
    void SetOption(std::uint8_t Bit, bool Value, const TUndoCaption& Caption);
    void CheckPart(int Index) const;
    void ResizePart(int Index, int Count);
    void StorePoint(int p, int i, double X, double Y, const double* Z);
    void ErasePoint(int p, int i);
    void CheckStorable(std::initializer_list<double> Values) const;
};

} // namespace ovl
