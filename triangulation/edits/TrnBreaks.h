#pragma once
// Structural lines: open polylines with heights that the surface follows.
// Their vertices are packed point records in the triangulation's format.

#include "figures/UndoTypes.h"
#include "triangulation/kernel/TrnModel.h"

#include <cstdint>
#include <memory>
#include <span>

namespace ovl {

/// Caption of structural lines.
inline constexpr const char* STrnBreakCaption = "Структурная линия триангуляции";
/// The name of a structural line in the version error of its stream.
inline constexpr const char* STrnBreakTypeName = "структурная линия";
/// Undo captions of line edits.
inline constexpr TResStringRec SBreakChangePoint{"Изменение координат точки фигуры"};
inline constexpr TResStringRec SBreakChangeCount{"Изменение числа точек в фигуре"};
inline constexpr TResStringRec SBreakInsertPoint{"Добавление точки в фигуру"};
inline constexpr TResStringRec SBreakDeletePoint{"Удаление точки в фигуре"};
inline constexpr TResStringRec SBreakValidate{"Удаление пустых точек и нулевых отрезков"};
inline constexpr TResStringRec SBreakDeleteAdjustPoints{"Удаление точек настройки"};
inline constexpr TResStringRec SBreakChangeSmooth{"Изменение параметра гладкости границы региона"};
inline constexpr TResStringRec SBreakChangeWithoutZ{"Изменение признака региона без высоты"};
inline constexpr TResStringRec SBreakChangeCutTriangles{
    "Изменение признака разбиения треугольников"};
inline constexpr TResStringRec SBreakChangeIsoline{"Изменение признака изолинии структурной линии"};
inline constexpr TResStringRec SBreakChangeId{"Изменение идентификатора структурной линии"};

/// Option bits of structural lines.
inline constexpr std::uint8_t TrnBreakSmooth = 0x01;
inline constexpr std::uint8_t TrnBreakWithoutZ = 0x02;
inline constexpr std::uint8_t TrnBreakCutTriangles = 0x04;
inline constexpr std::uint8_t TrnBreakIsoline = 0x08;

/// Size of a packed point record of Format in bytes (12 or 24).
int TrnPointSize(TTriangulationFormat Format);
/// Record i of the packed records Points of Format, widened to doubles.
TDoublePoint3D TrnPackedPoint(const TByteDynArray& Points, int i, TTriangulationFormat Format);
/// Stores X, Y and, when given, Z into record i (values already checked).
void TrnStorePackedPoint(TByteDynArray& Points, int i, TTriangulationFormat Format, double X,
                         double Y, const double* Z);

/// Common base of structural lines and regions.
class TTrnStruct : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
};

/// A structural line. Point indices are the caller's duty unless said
/// otherwise; a coordinate the storage cannot hold raises ETrnCoordinateRange
/// and stores nothing. Every edit is one undo step and drops the built model.
class TTrnBreak : public TTrnStruct {
public:
    using TTrnStruct::TTrnStruct;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindBreak; }
    /// A one-part polyline with heights of all points; the caller owns it.
    std::unique_ptr<TShapeFigure> AsShape() override;

    /// Number of points.
    int GetPointCount() const;
    /// Sets the number of points (below 2 counts as 2): new points are
    /// zero, surplus points go from the end.
    void SetPointCount(int Value);
    /// As SetPointCount, but growing a line of two or more points divides
    /// its last segment evenly with the new points.
    void SetNewPointCount(int Value);
    /// Point i, widened to doubles.
    TModelPoint GetPointXY(int i) const;
    TDoublePoint3D GetPoint3D(int i) const;
    /// Stores X and Y of point i (its height stays), or all three.
    void SetPointXY(int i, const TModelPoint& Point);
    void SetPoint3D(int i, const TDoublePoint3D& Point);
    /// Inserts Point before PointIndex (0 .. count), with the height of the
    /// point that stood there (0 at the end).
    void InsertPoint(int PointIndex, const TModelPoint& Point);
    /// Deletes point PointIndex; an index outside the line is ignored. A
    /// line keeps at least two points: ETrnException otherwise.
    void DeletePoint(int PointIndex);
    /// All points in order.
    void GetAllPoints(TModelPointDynArray& LinePoints, TDoubleDynArray* Zs) const;
    /// Replaces all points (at least two; Zs may be empty for height 0).
    void SetAllPoints(std::span<const TModelPoint> LinePoints, std::span<const double> Zs);
    void SetAllPoints(std::span<const TDoublePoint3D> Points);
    /// At least one point.
    bool IsValid() const { return GetPointCount() > 0; }
    /// More than two points, the first and last the same in X, Y and Z.
    bool IsClosed() const;
    /// Removes every point that repeats the next one in plan (the next
    /// keeps its height); may leave one point.
    void Validate();

    /// Options.
    bool Smooth() const { return (FOptions & TrnBreakSmooth) != 0; }
    void SetSmooth(bool Value);
    bool WithoutZ() const { return (FOptions & TrnBreakWithoutZ) != 0; }
    void SetWithoutZ(bool Value);
    bool CutTriangles() const { return (FOptions & TrnBreakCutTriangles) != 0; }
    void SetCutTriangles(bool Value);
    bool Isoline() const { return (FOptions & TrnBreakIsoline) != 0; }
    void SetIsoline(bool Value);
    /// Identifier that the build copies into the nodes made from the line.
    std::int32_t Id() const { return FId; }
    void SetId(std::int32_t Value);
    /// The option bits (TrnBreakSmooth, TrnBreakWithoutZ, TrnBreakCutTriangles,
    /// TrnBreakIsoline), as files store them.
    std::uint8_t Options() const { return FOptions; }
    /// The packed point records in the owner's format (TrnPointSize bytes each).
    const TByteDynArray& Points() const { return FPoints; }
    /// Takes the fields as a file stored them, without a test or an undo step:
    /// for readers that fill a line before it is listed. Points must hold
    /// whole records of the owner's format.
    void LoadStored(std::int32_t AId, std::uint8_t AOptions, TByteDynArray&& APoints);

    /// Stream: the common header, Int32 FId, Byte FOptions, Int32 n, then n
    /// times Double X, Y, Z.
    void SaveToStream(TStream& S) override;
    void LoadFromStream(TStream& S) override;
    /// X and Y of every point through Convertor; heights stay.
    void TransformCoordinates(ICoordinateConvertor& Convertor) override;
    using TFigure::TransformCoordinates;
    /// Distance to the open polyline.
    double DistanceTo(const TModelPoint& Point, double InsideDistance) override;

    /// Handle 2k is point k, handle 2k+1 the middle of points k and k+1
    /// (dragging it inserts a point); none while read-only.
    int GetAdjustPointCount() override;
    TAdjustPoint GetAdjustPoint(int AdjustPointIndex,
                                TCoordinateTransformator* Transformator) override;
    void MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override;
    /// Deletes the points of the even handles in Indices in one undo step;
    /// true when one went. ETrnException, deleting nothing, when fewer than
    /// two points would stay.
    bool DeleteAdjustPoints(std::span<const int> Indices) override;

protected:
    std::string GetCaption() override { return STrnBreakCaption; }
    TModelRect GetBounds() override;
    void LoadElement(TStream& S) override;

private:
    /// The packed records.
    TByteDynArray FPoints;
    /// Cached bounds, valid while cache mark 0 is set.
    TModelRect FBounds{};
    std::int32_t FId = 0;
    /// TrnBreakSmooth, TrnBreakWithoutZ, TrnBreakCutTriangles, TrnBreakIsoline.
    std::uint8_t FOptions = 0;

    /// Read-only test, Change in one undo step named Caption, then the
    /// bounds mark cleared and InvalidateOwner.
    template <class TChange> void Change(const TUndoCaption& Caption, TChange&& Body);
    /// Sets or clears an option bit in one undo step.
    void SetOption(std::uint8_t Bit, bool Value, const TUndoCaption& Caption);
    /// Resizes the records without a test or an undo step.
    void ResizePoints(int Count);
    /// Stores a point without a test or an undo step (values checked).
    void StorePoint(int i, double X, double Y, const double* Z);
    /// Raises ETrnCoordinateRange unless the values fit the storage.
    void CheckStorable(std::initializer_list<double> Values) const;
};

} // namespace ovl
