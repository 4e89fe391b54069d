#pragma once
// Multipart shapes: parts of model points read as open polylines or as
// closed contours (the poly type decides which), with an optional height
// and/or measure per point kept in step with the points by every operation.
// A contour does not repeat its first point; the closing edge is implicit.

#include "records/GeometryTypes.h"
#include "shapes/figures/ShapeMultipartQueries.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapeVertexColumns.h"

#include <memory>
#include <utility>
#include <vector>

namespace ovl {

class TDoublePack;

class TFigurePack;
enum TOverlayOperation : int;

/// Messages of the multipart shapes.
inline constexpr const char* SShapeBadPartIndex = "Недопустимый номер контура";
inline constexpr const char* SShapeNegativePointNumber = "Отрицательное число точек недопустимо";
inline constexpr const char* SShapeNegativePartCount =
    "Отрицательное число точек в контуре недопустимо";
inline constexpr const char* SShapePartCountsSumMismatch =
    "Суммарное число точек в Points и сумма длин контуров в PartCounts разные";
inline constexpr const char* SShapeZAccessNotAllowed =
    "Вызов метода доступа к Z недопустим для данного класса";

/// Undo captions of the multipart shapes.
inline constexpr TResStringRec SMultipartSetAllPartCounts{"Изменение числа точек в контурах"};
inline constexpr TResStringRec SMultipartSetPartPoints{"Изменение координат контура фигуры"};
inline constexpr TResStringRec SMultipartSetPolyType{"Изменение типа многоконтурной фигуры"};
/// Message of a poly type change of a figure that lies in a shape file.
inline constexpr const char* SMultipartPolyTypeInShapeFile =
    "Тип фигуры внутри шейп-файла менять нельзя";
inline constexpr TResStringRec SMultipartSetPartZs{"Изменение координаты Z точек контура фигуры"};
inline constexpr TResStringRec SMultipartSetPartMs{"Изменение меры точек контура фигуры"};
inline constexpr TResStringRec SMultipartSetPartNumber{"Изменение числа контуров фигуры"};
inline constexpr TResStringRec SMultipartInsertPart{"Добавление нового контура"};
inline constexpr TResStringRec SMultipartDeletePart{"Удаление контура фигуры"};
inline constexpr TResStringRec SMultipartInsertPoints{"Добавление новых точек в фигуру"};
inline constexpr TResStringRec SMultipartDeleteEmptyParts{"Удаление пустых контуров фигуры"};
inline constexpr TResStringRec SMultipartInvertPartPointOrder{
    "Инвертирование порядка точек в контуре"};
inline constexpr TResStringRec SMultipartShiftBackward{"Сдвиг точек назад в контуре фигуры"};
inline constexpr TResStringRec SMultipartShiftForward{"Сдвиг точек вперёд в контуре фигуры"};

/// Cache mark of the point count.
inline constexpr int FigureCachePointNumber = 4;
/// Cache mark of the polygon area.
inline constexpr int FigureCachePolygonSquare = 5;

/// The multipart shape (codes 3 and 5 by the poly type): every height and
/// measure operation is here, reaching the values through MsRef / ZsRef,
/// which answer the columns that the classes with heights and measures
/// carry.
class TShapeMultipart : public TShapeNonpoint {
public:
    /// One part of two points (0, 0), three for a polygon; values 0 where
    /// the class carries them. Reports to AEvents (may be nullptr).
    explicit TShapeMultipart(IFigureEvents* AEvents);
    ~TShapeMultipart() override;

    /// A free figure of class T with PartNumber empty parts.
    template <class T = TShapeMultipart> static std::unique_ptr<T> CreateEmpty(int PartNumber)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetPartNumber(PartNumber);
        return Figure;
    }
    /// A free figure of class T with parts of the counts, points (0, 0).
    template <class T = TShapeMultipart>
    static std::unique_ptr<T> CreateEmpty(const TIntegerDynArray& PartCounts)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPartCounts(PartCounts);
        return Figure;
    }
    /// A free figure of class T with one part (none for no points).
    template <class T = TShapeMultipart>
    static std::unique_ptr<T> CreateNew(const TModelPointDynArray& Points)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPoints(Points);
        return Figure;
    }
    /// A free figure of class T with the points cut into parts of the
    /// counts (the checks of SetAllPoints).
    template <class T = TShapeMultipart>
    static std::unique_ptr<T> CreateNew(const TModelPointDynArray& Points,
                                        const TIntegerDynArray& PartCounts)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPoints(Points, PartCounts);
        return Figure;
    }
    /// A free figure of class T with one part per row.
    template <class T = TShapeMultipart>
    static std::unique_ptr<T> CreateNew(const TModelPointDynMatrix& Points)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPoints(Points);
        return Figure;
    }
    /// A free figure of class T with one part per row, the rows taken over.
    template <class T = TShapeMultipart>
    static std::unique_ptr<T> CreateNew(TModelPointDynMatrix&& Points)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPoints(std::move(Points));
        return Figure;
    }
    /// Free figures of class T with points and their heights (CreateNewZ),
    /// measures (CreateNewM) or both (CreateNewMZ, heights first): one part
    /// of flat arrays (none for no points), flat arrays cut by part counts,
    /// or one part per row. The checks of SetAllPointsMZ: an empty value
    /// array or matrix counts as not given (values 0).
    template <class T>
    static std::unique_ptr<T> CreateNewZ(const TModelPointDynArray& Points,
                                         const TDoubleDynArray& Zs)
    {
        return CreateWith<T>(Points, TDoubleDynArray{}, Zs);
    }
    template <class T>
    static std::unique_ptr<T> CreateNewZ(const TModelPointDynArray& Points,
                                         const TIntegerDynArray& PartCounts,
                                         const TDoubleDynArray& Zs)
    {
        return CreateWith<T>(Points, PartCounts, TDoubleDynArray{}, Zs);
    }
    template <class T>
    static std::unique_ptr<T> CreateNewZ(const TModelPointDynMatrix& Points,
                                         const TDoubleDynMatrix& Zs)
    {
        return CreateWith<T>(Points, TDoubleDynMatrix{}, Zs);
    }
    template <class T>
    static std::unique_ptr<T> CreateNewM(const TModelPointDynArray& Points,
                                         const TDoubleDynArray& Ms)
    {
        return CreateWith<T>(Points, Ms, TDoubleDynArray{});
    }
    template <class T>
    static std::unique_ptr<T> CreateNewM(const TModelPointDynArray& Points,
                                         const TIntegerDynArray& PartCounts,
                                         const TDoubleDynArray& Ms)
    {
        return CreateWith<T>(Points, PartCounts, Ms, TDoubleDynArray{});
    }
    template <class T>
    static std::unique_ptr<T> CreateNewM(const TModelPointDynMatrix& Points,
                                         const TDoubleDynMatrix& Ms)
    {
        return CreateWith<T>(Points, Ms, TDoubleDynMatrix{});
    }
    template <class T>
    static std::unique_ptr<T> CreateNewMZ(const TModelPointDynArray& Points,
                                          const TDoubleDynArray& Zs, const TDoubleDynArray& Ms)
    {
        return CreateWith<T>(Points, Ms, Zs);
    }
    template <class T>
    static std::unique_ptr<T> CreateNewMZ(const TModelPointDynArray& Points,
                                          const TIntegerDynArray& PartCounts,
                                          const TDoubleDynArray& Zs, const TDoubleDynArray& Ms)
    {
        return CreateWith<T>(Points, PartCounts, Ms, Zs);
    }
    template <class T>
    static std::unique_ptr<T> CreateNewMZ(const TModelPointDynMatrix& Points,
                                          const TDoubleDynMatrix& Zs, const TDoubleDynMatrix& Ms)
    {
        return CreateWith<T>(Points, Ms, Zs);
    }

    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    /// 3 for a polyline, 5 for a polygon or contour, shifted by the class's
    /// heights and measures (13/15, 23/25, 33/35).
    TShapeType GetShapeType() const override;

    /// The poly type a new figure starts with.
    virtual TPolyType DefaultPolyType() const { return ptPolyline; }
    TPolyType PolyType() const { return FPolyType; }
    /// Undoable ("Изменение типа многоконтурной фигуры"), fctPolyType; it
    /// switches the code between polyline and polygon.
    void SetPolyType(TPolyType Value);

    // -- Counts and points ----------------------------------------------------------
    // A part index outside 0 .. PartNumber - 1 raises EShapeError
    // SShapeBadPartIndex, a point index outside the part SShapeBadPointIndex,
    // before anything changes.

    int PartNumber() const { return FColumns.PartCount(); }
    /// Points of all parts (cached under mark 4).
    int PointNumber();
    int PartPointNumber(int PartIndex) const;
    /// The longest part's count; 0 with no parts.
    int MaxPartCount() const;
    const TModelPoint& GetPoint(int PartIndex, int PointIndex) const;
    /// Undoable ("Изменение координат точки фигуры"), fctXY.
    void SetPoint(int PartIndex, int PointIndex, const TModelPoint& Point);
    /// The point at a running index over all parts.
    TModelPoint GetPlainPoint(int PointPlainIndex);
    void SetPlainPoint(int PointPlainIndex, const TModelPoint& Point);
    /// Converts a running index over all parts into part and point indexes;
    /// false (and -1, -1) outside the points.
    bool PlainIndexToIndices(int PointPlainIndex, int& PartIndex, int& PointIndex) const;
    const TModelPointDynArray& GetPartPoints(int PartIndex) const;
    const TModelPointDynMatrix& GetAllPoints() const { return FColumns.Points(); }
    /// Every point in one array, parts in order; Parts (may be nullptr)
    /// gets the count of each part.
    TModelPointDynArray GetAllPointsFlat(TIntegerDynArray* Parts = nullptr) const;
    /// The last, second-last, third-last and fourth-last point of the last
    /// part, read and written through GetPoint / SetPoint (with their range
    /// checks).
    TModelPoint LastPoint() const { return LastNthPoint(1); }
    void SetLastPoint(const TModelPoint& Point) { SetLastNthPoint(1, Point); }
    TModelPoint Last2Point() const { return LastNthPoint(2); }
    void SetLast2Point(const TModelPoint& Point) { SetLastNthPoint(2, Point); }
    TModelPoint Last3Point() const { return LastNthPoint(3); }
    void SetLast3Point(const TModelPoint& Point) { SetLastNthPoint(3, Point); }
    TModelPoint Last4Point() const { return LastNthPoint(4); }
    void SetLast4Point(const TModelPoint& Point) { SetLastNthPoint(4, Point); }

    // -- Whole geometry ---------------------------------------------------------------
    // Each is one update; measures and heights of resized parts follow with
    // values 0 for new points.

    /// One part of the points; no points leave no part at all.
    void SetAllPoints(const TModelPointDynArray& Points);
    /// The points cut into parts of the counts: a negative count raises
    /// SShapeNegativePartCount, counts not adding up to the points
    /// SShapePartCountsSumMismatch.
    void SetAllPoints(const TModelPointDynArray& Points, const TIntegerDynArray& PartCounts);
    /// One part per row.
    void SetAllPoints(const TModelPointDynMatrix& Points);
    /// One part per row, the rows taken over rather than copied where the
    /// figure has no undo manager and no objects attached (else as above).
    void SetAllPoints(TModelPointDynMatrix&& Points);
    /// Parts of the counts ("Изменение числа точек в контурах"); existing
    /// points within the counts stay, new ones are (0, 0).
    void SetAllPartCounts(const TIntegerDynArray& PartCounts);
    /// Replaces part PartIndex's points ("Изменение координат контура
    /// фигуры").
    void SetPartPoints(int PartIndex, const TModelPointDynArray& PartPoints);

    // -- Parts and points -------------------------------------------------------------

    /// Deletes the last parts or appends empty ones ("Изменение числа
    /// контуров фигуры"); a negative Value counts as 0.
    void SetPartNumber(int Value);
    void Clear() { SetPartNumber(0); }
    /// A new empty part at PartIndex (0 .. PartNumber, else
    /// SShapeBadPartIndex); undoable.
    void InsertPart(int PartIndex);
    /// Deletes part PartIndex with everything it carries; undoable.
    void DeletePart(int PartIndex);
    /// Resizes part PartIndex: zero points appended or the tail deleted; a
    /// negative Count counts as 0.
    void SetPartPointNumber(int PartIndex, int Count);
    /// Inserts N points (0, 0) with values 0 at PointIndex (0 .. count of
    /// the part, else SShapeBadPointIndex) of part PartIndex; nothing for
    /// N <= 0. Undoable.
    void InsertPoints(int PartIndex, int PointIndex, int NewPointNumber);
    /// Deletes Number points from StartPointIndex of part PartIndex with
    /// their values, flags and objects; a range past the part's end or a
    /// negative Number raises SShapeBadPointCount. Undoable.
    void DeletePoints(int PartIndex, int StartPointIndex, int Number);
    /// Appends an empty part.
    void AddPart() { InsertPart(PartNumber()); }
    /// Appends a part of the points ("Изменение числа контуров фигуры").
    void AddPart(const TModelPointDynArray& Points);
    /// Deletes every part without points ("Удаление пустых контуров
    /// фигуры"); nothing when there is none.
    void DeleteEmptyParts();
    /// Inserts Point at PointIndex of part PartIndex ("Добавление точки в
    /// фигуру"): a part index outside the parts means the last part (a first
    /// one is made when there is none), a point index below 0 or past the
    /// count appends. Its measure is 0; its height the mean of its
    /// neighbours', the previous point's at the part's end, 0 at its start.
    void InsertPoint(int PartIndex, int PointIndex, const TModelPoint& Point);
    /// Appends Point to the last part.
    void AddPoint(const TModelPoint& Point) { InsertPoint(-1, -1, Point); }
    /// Appends the points in one update; nothing for none.
    void AddPoints(const TModelPointDynArray& Points);
    void DeletePoint(int PartIndex, int PointIndex) { DeletePoints(PartIndex, PointIndex, 1); }
    /// Deletes the last point of the last part (SShapeBadPartIndex with no
    /// part, SShapeBadPointIndex when it is empty).
    void DeleteLastPoint();
    /// AddPoint / InsertPoint, then the values at the place the point went
    /// to, in one update; a value the class does not carry is dropped.
    void AddPointZ(const TModelPoint& P, double Z);
    void AddPointM(const TModelPoint& P, double M);
    void AddPointMZ(const TModelPoint& P, double Z, double M);
    void InsertPointZ(int PartIndex, int PointIndex, double Z, const TModelPoint& P);
    void InsertPointM(int PartIndex, int PointIndex, double M, const TModelPoint& P);
    void InsertPointMZ(int PartIndex, int PointIndex, double Z, double M, const TModelPoint& P);

    // -- Order ------------------------------------------------------------------------------

    /// Whether the signed area of the parts of three points or more, each
    /// closed, is >= 0; an empty or degenerate figure counts as clockwise.
    bool IsClockwisePointOrder() const;
    bool IsClockwisePartPointOrder(int PartIndex) const;
    /// Inverts the order when it is not clockwise; true when it inverted.
    bool CorrectPointOrder();
    bool CorrectPartPointOrder(int PartIndex);
    /// Reverses the order of the parts and of the points in each, values,
    /// flags and objects with them, as one undo step ("Инвертирование
    /// порядка точек"); nothing for one part of at most one point.
    void InvertPointOrder();
    /// Reverses one part ("Инвертирование порядка точек в контуре");
    /// nothing for at most one point.
    void InvertPartPointOrder(int PartIndex);
    /// Rotates every part by one place: Backward moves the last point to
    /// the start, forward the first to the end.
    void ShiftPoints(bool Backward);
    void ShiftPartPoints(int PartIndex, bool Backward);

    // -- Selection and objects ------------------------------------------------------------

    /// Selection flag of a point (not undoable; fctPointSelected).
    bool GetPointSelected(int PartIndex, int PointIndex) const;
    void SetPointSelected(int PartIndex, int PointIndex, bool ASelected);
    /// Attaches Object to part PartIndex (owned when OwnPartObjects; a
    /// previous owned object is freed). Not undoable.
    void SetPartObject(int PartIndex, TObject* Object);
    TObject* GetPartObject(int PartIndex) const;
    /// Attaches Object to a point (owned when OwnPointObjects).
    void SetPointObject(int PartIndex, int PointIndex, TObject* Object);
    TObject* GetPointObject(int PartIndex, int PointIndex) const;
    /// Takes the object of a point out of its slot; the caller owns it.
    TObject* ExtractPointObjects(int PartIndex, int PointIndex);

    // -- Heights and measures ---------------------------------------------------------------
    // The height operations on a class without heights report
    // SShapeZAccessNotAllowed as an internal error and change nothing; the
    // measure operations do nothing on a class without measures.

    double GetZ(int PartIndex, int PointIndex) const;
    /// Undoable ("Изменение координаты Z точки фигуры"), fctZ.
    void SetZ(int PartIndex, int PointIndex, double Z);
    double GetM(int PartIndex, int PointIndex) const;
    /// Undoable ("Изменение меры точки фигуры"), fctM.
    void SetM(int PartIndex, int PointIndex, double M);
    /// The heights / measures (empty matrices where the class has none).
    TDoubleDynMatrix GetAllZs() const;
    TDoubleDynMatrix GetAllMs() const;
    /// All heights / measures, parts in order.
    TDoubleDynArray GetAllZsFlat() const;
    TDoubleDynArray GetAllMsFlat() const;
    /// The rows fix the number of parts and of their points ("Изменение
    /// координат Z точек фигуры"): fewer rows delete parts.
    void SetAllZs(const TDoubleDynMatrix& Zs);
    /// One row.
    void SetAllZs(const TDoubleDynArray& Zs) { SetAllZs(TDoubleDynMatrix{Zs}); }
    /// The values split by the current part counts; another total raises
    /// SShapePointsZsMismatch.
    void SetAllZsFlat(const TDoubleDynArray& Zs);
    /// The measure forms ("Изменение меры точек фигуры").
    void SetAllMs(const TDoubleDynMatrix& Ms);
    void SetAllMs(const TDoubleDynArray& Ms) { SetAllMs(TDoubleDynMatrix{Ms}); }
    void SetAllMsFlat(const TDoubleDynArray& Ms);
    /// The matrix form of rows cut from Ms by PartCounts, so each part takes
    /// its count: a negative count raises SShapeNegativePartCount, counts
    /// adding up to another total than Ms SShapePointsMsMismatch.
    void SetAllMs(const TDoubleDynArray& Ms, const TIntegerDynArray& PartCounts);
    /// The measure of the last point of the last part (the index errors of
    /// GetM / SetM when there is none).
    double GetLastM() const;
    void SetLastM(double M);
    /// Part PartIndex's heights / measures; the part takes their count.
    TDoubleDynArray GetPartZs(int PartIndex) const;
    TDoubleDynArray GetPartMs(int PartIndex) const;
    void SetPartZs(int PartIndex, const TDoubleDynArray& PartZs);
    void SetPartMs(int PartIndex, const TDoubleDynArray& PartMs);
    /// Points with heights / measures in one update ("Изменение координат
    /// фигуры"); an empty value matrix counts as not given, a given one must
    /// have the rows of Points (SShapePointsZsMismatch /
    /// SShapePointsMsMismatch) checked before anything changes.
    void SetAllPointsMZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms,
                        const TDoubleDynMatrix& Zs);
    /// Flat forms: one part (no points: none); an empty value array counts as
    /// not given, a given one must match the points.
    void SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms,
                        const TDoubleDynArray& Zs);
    /// Flat forms cut into parts of the counts (the count checks of
    /// SetAllPoints).
    void SetAllPointsMZ(const TModelPointDynArray& Points, const TIntegerDynArray& PartCounts,
                        const TDoubleDynArray& Ms, const TDoubleDynArray& Zs);
    /// SetAllPointsMZ with heights only / measures only.
    void SetAllPointsZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Zs)
    {
        SetAllPointsMZ(Points, TDoubleDynMatrix{}, Zs);
    }
    void SetAllPointsZ(const TModelPointDynArray& Points, const TDoubleDynArray& Zs)
    {
        SetAllPointsMZ(Points, TDoubleDynArray{}, Zs);
    }
    void SetAllPointsZ(const TModelPointDynArray& Points, const TIntegerDynArray& PartCounts,
                       const TDoubleDynArray& Zs)
    {
        SetAllPointsMZ(Points, PartCounts, TDoubleDynArray{}, Zs);
    }
    void SetAllPointsM(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms)
    {
        SetAllPointsMZ(Points, Ms, TDoubleDynMatrix{});
    }
    void SetAllPointsM(const TModelPointDynArray& Points, const TDoubleDynArray& Ms)
    {
        SetAllPointsMZ(Points, Ms, TDoubleDynArray{});
    }
    void SetAllPointsM(const TModelPointDynArray& Points, const TIntegerDynArray& PartCounts,
                       const TDoubleDynArray& Ms)
    {
        SetAllPointsMZ(Points, PartCounts, Ms, TDoubleDynArray{});
    }
    double AverageZ() override;
    double AverageM() override;
    /// Cached ranges of the heights / measures (0 and 0 without points).
    double Zmin();
    double Zmax();
    double Mmin();
    double Mmax();
    /// Lengths in space (in the plane where the class has no heights): of
    /// the parts as open lines, of the parts as closed rings.
    double PolylineLength3D() const;
    double PolygonPerimeter3D() const;
    /// The perimeter in space for a polygon, else the length in space.
    double Length3D() const;
    /// The perimeter in space for a polygon, else 0.
    double Perimeter3D() const;
    /// The height at the place of the parts nearest to Position,
    /// interpolated along its segment; false without heights or points.
    bool ZByPosition(const TModelPoint& Position, double& Z) const;

    /// The height / measure matrix of the class (the figure's column);
    /// nullptr when it has none. Writers must keep every row's length.
    virtual TDoubleDynMatrix* ZsRef() { return FColumns.Heights(); }
    virtual TDoubleDynMatrix* MsRef() { return FColumns.Measures(); }
    const TDoubleDynMatrix* ZsRef() const { return const_cast<TShapeMultipart*>(this)->ZsRef(); }
    const TDoubleDynMatrix* MsRef() const { return const_cast<TShapeMultipart*>(this)->MsRef(); }

    // -- Figure operations ----------------------------------------------------------------

    /// Compact form: version 1, the figure's part, the number of parts, then
    /// per part its count, points, measures and heights as the class carries
    /// them. The poly type is not stored: a loading figure keeps its own.
    void SaveToStream(TStream& S) override;
    void LoadFromStream(TStream& S) override;
    using TFigure::TransformCoordinates;
    /// Converts every point in one update ("Преобразование координат
    /// фигуры"); heights and measures stay.
    void TransformCoordinates(ICoordinateConvertor& Convertor) override;
    /// The parts as closed rings for a polygon, as open lines otherwise.
    void CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode Mode) override;
    std::uint32_t Memory() override;

protected:
    /// A free figure of class T given its geometry by SetAllPointsMZ(Args).
    template <class T, class... TArgs> static std::unique_ptr<T> CreateWith(const TArgs&... Args)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPointsMZ(Args...);
        return Figure;
    }
    /// Stores DefaultPolyType and the default geometry (one part of two
    /// points, three for a polygon, values 0); run by every constructor once
    /// its value rows exist.
    void InitPolyType();
    TModelRect CalcBounds() override;
    void ProcessChanges(TFigureChanges& Changes) override;
    void CheckPartIndex(int PartIndex) const;
    void CheckPointIndex(int PartIndex, int PointIndex) const;
    /// Adds the measure / height column: the constructors of the classes
    /// with measures and heights, before their InitPolyType.
    void CarryMeasures() { FColumns.CarryMeasures(); }
    void CarryHeights() { FColumns.CarryHeights(); }

private:
    /// The N-th point from the end of the last part (1: the last).
    TModelPoint LastNthPoint(int N) const;
    void SetLastNthPoint(int N, const TModelPoint& Point);
    /// The part setter of Values' rows with its undo (nothing for nullptr).
    void SetPartValues(TDoubleDynMatrix* Values, int PartIndex, const TDoubleDynArray& Row,
                       const TUndoCaption& Caption, TFigureChanges Change,
                       void (TShapeMultipart::*Setter)(int, const TDoubleDynArray&));
    void SetAllValues(TDoubleDynMatrix* Values, const TDoubleDynMatrix& Rows,
                      const TUndoCaption& Caption, TFigureChanges Change,
                      void (TShapeMultipart::*Setter)(const TDoubleDynMatrix&));
    void SetPointValue(TDoubleDynMatrix* Values, int PartIndex, int PointIndex, double Value,
                       const TUndoCaption& Caption, TFigureChanges Change,
                       void (TShapeMultipart::*Setter)(int, int, double));
    /// Rows of Values cut by the current part counts.
    TDoubleDynMatrix SplitByParts(const TDoubleDynArray& Values, const char* Mismatch);
    /// InsertPoint answering the part and point the point went to.
    std::pair<int, int> InsertPointAt(int PartIndex, int PointIndex, const TModelPoint& Point);
    /// InsertPointAt, then the given values (each may be nullptr), in one
    /// update.
    void InsertPointWith(int PartIndex, int PointIndex, const TModelPoint& Point, const double* M,
                         const double* Z);

    /// Splits part PartIndex before point PointIndex: the points from there
    /// on, with everything they carry, become the next part. Undoable.
    void SplitPart(int PartIndex, int PointIndex);
    /// Undoes SplitPart: part PartIndex + 1 goes back to the end of part
    /// PartIndex. Undoable.
    void JoinPart(int PartIndex);
    /// Puts back what a deletion of points or of a part cut out; the
    /// insertion it makes first records its own undo, so redo deletes again.
    void RestoreCut(TShapeVertexColumns::TCut& Cut);
    /// Hands Cut to the undo manager as the record of a deletion (dropped
    /// with its owned objects when there is none).
    void RememberCut(std::unique_ptr<TShapeVertexColumns::TCut> Cut, const TUndoCaption& Caption);

    /// The points with everything they carry, kept in step by every edit.
    TShapeVertexColumns FColumns;
    int FPointNumber = 0;
    double FPolygonSquare = 0;
    TPolyType FPolyType = ptPolyline;
    double FZmin = 0, FZmax = 0, FMmin = 0, FMmax = 0;

    // Geometric editing
public:
    // Each command that changes the figure is one update with its own undo
    // caption, preceded by the read-only check; a CheckOnly run only tells
    // whether the command would change something. New figures belong to the
    // caller.

    /// A list of multiparts that owns them.
    using TMultipartList = std::vector<std::unique_ptr<TShapeMultipart>>;
    /// Rebuilds the contours of a polygon or contour figure through a
    /// geometric net when they cross or overlap, or always with ForceOrder
    /// ("Упрощение структуры полигона"): outer contours clockwise, holes
    /// counter-clockwise; RemoveExcessPoints drops nodes lying on a straight
    /// run. True when rebuilt. A polyline stays unchanged (false).
    bool PolygonSimplify(bool ForceOrder, bool RemoveExcessPoints);
    /// Parts receives new polygons of one outer contour each with the holes
    /// inside it; a figure of one part gives its clone. Measures and heights
    /// are kept where the class carries them.
    void PolygonBreak(TMultipartList& Parts);
    /// Straightens the corners of every part to right angles along
    /// AlignDirecton (radians) ("Выпрямление углов полигона"); raises
    /// Exception, changing nothing, when a part's corners are too far from
    /// right angles.
    void PolygonRectifyAlong(double AlignDirecton);
    /// PolygonRectifyAlong(AverageAngle).
    void PolygonRectify();
    /// The largest fillet radius at a vertex with two neighbours (any vertex
    /// of a closed part of three points or more, an inner one of a
    /// polyline); 0 otherwise, for a straight vertex and for a bad index or
    /// a side of length 0.
    double GetMaxFilletRadius(int PartIndex, int PointIndex) const;
    /// Replaces the vertex by an arc of FilletPointNumber points (at least
    /// 2) of radius min(Radius, GetMaxFilletRadius) tangent to both sides
    /// ("Скругление угла фигуры"); the arc points take the vertex's measure
    /// and height. False when the radius is not positive or the arc fails.
    bool MakeFillet(int PartIndex, int PointIndex, int FilletPointNumber, double Radius);
    /// Inserts trunc(length / MaxRibLength) evenly spaced points on every
    /// segment longer than MaxRibLength ("Вставка промежуточных точек"),
    /// values interpolated. With MaxRibLength <= 0 it is the length (the
    /// perimeter when closed) divided by MaxPointNumber; a figure of more
    /// than MaxPointNumber (> 0) points is left alone, and a MaxRibLength
    /// too short for MaxPointNumber grows to length / (MaxPointNumber + 1).
    /// True when points were inserted.
    bool Intermediate(double MaxRibLength, int MaxPointNumber);
    /// Removes points lying within Precision of the line through their kept
    /// neighbours, then, when there was none, DeleteClosePoints ("Удаление
    /// лишних точек"); parts keep at least 2 points (3 for closed parts).
    bool DeleteExcessPoints(double Precision, bool CheckOnly);
    /// Removes points within Precision of the next kept point ("Удаление
    /// близких точек"), with the same minimum counts.
    bool DeleteClosePoints(double Precision, bool CheckOnly);
    /// Appends a default part Distance beyond the upper right corner of the
    /// bounds ("Добавление нового контура по умолчанию"): two points for a
    /// polyline, a square of side Distance otherwise.
    void Bifurcate(double Distance);
    /// Whether SplitPolyline would split this polyline at Point: its nearest
    /// place within Delta, other than the very first or very last point.
    bool CanSplitPolyline(const TModelPoint& Point, double Delta) const;
    /// Two new figures of this class: the parts before and after the nearest
    /// place to Point (within Delta), with their values; the place's values
    /// are interpolated. False (both nullptr) when it cannot split. The
    /// figure itself is unchanged.
    bool SplitPolyline(const TModelPoint& Point, double Delta,
                       std::unique_ptr<TShapeMultipart>& NewLine1,
                       std::unique_ptr<TShapeMultipart>& NewLine2);
    /// The split in which this figure keeps the first half ("Расщепление
    /// полилинии") and NewLine receives the second.
    bool SplitPolyline(const TModelPoint& Point, double Delta,
                       std::unique_ptr<TShapeMultipart>& NewLine);
    /// Joins parts of this polyline whose ends lie within MaxDistance
    /// ("Объединение контуров полилинии"); EShapeError for other poly types;
    /// false for a negative MaxDistance. True when parts were (or would be)
    /// joined.
    bool UnitePolylineContoursByEnds(double MaxDistance, bool CheckOnly);
    /// Whether an end of this polyline and one of Figure (may be nullptr)
    /// lie within MaxDistance; unless CheckOnly, takes Figure's parts in and
    /// joins them in one update.
    bool UnitePolylinesByEnds(TShapeMultipart* Figure, double MaxDistance, bool CheckOnly);
    /// NewLines (nothing when nullptr) receives RightLineNumber copies at
    /// Step, 2 Step, ... to the right of the travel direction, then
    /// LeftLineNumber to the left; corners keep the full distance (mitred,
    /// limited at very sharp corners).
    void MakeParallelPolylines(double Step, int RightLineNumber, int LeftLineNumber,
                               TMultipartList* NewLines) const;
    /// Cuts part PartIndex at Length along it (the end's values
    /// interpolated; exactly at a vertex the part ends there); a Length of 0
    /// or less empties the part, one not shorter than the part changes
    /// nothing.
    void ShortenPart(int PartIndex, double Length);
    /// Cuts a gap of CarveGap into part PartIndex centred on the foot of
    /// CutPoint on segment PointIndex (0 .. count - 2, else
    /// SShapeBadPointIndex): the part splits in two, keeps one side, or
    /// goes when the gap covers it.
    void PolylineCarve(int PartIndex, int PointIndex, const TModelPoint& CutPoint, double CarveGap);
    /// Appends the parts of A (may be nullptr).
    void CombineFrom(TShapeMultipart* A);
    /// The pack form with A and B; nullptr ones are left out.
    void CombineFrom(TShapeMultipart* A, TShapeMultipart* B, bool ClearExistingParts);
    /// The parts become (none with ClearExistingParts, else the current
    /// ones) followed by those of every figure in pack order, with measures
    /// and heights where both sides carry them ("Создание фигуры из других").
    /// A nullptr item or one not a multipart raises EShapeError before
    /// anything changes.
    void CombineFrom(const TFigurePack& Figures, bool ClearExistingParts);
    /// The list form (nothing for nullptr), in list order.
    void CombineFrom(const std::vector<TFigure*>* Figures, bool ClearExistingParts);
    /// Appends the parts of A, values 0.
    void CombineFrom(const TModelPointDynMatrix& A);
    /// The parts become (none with ClearExistingParts, else the current
    /// ones) followed by A's and B's, values 0 for the new parts.
    void CombineFrom(const TModelPointDynMatrix& A, const TModelPointDynMatrix& B,
                     bool ClearExistingParts);
    /// NewFigures is emptied and receives one new figure of this class and
    /// poly type per part, reporting to NewOwner (may be nullptr), with the
    /// part's values. A nullptr list raises EShapeError.
    void UncombineTo(TMultipartList* NewFigures, IFigureEvents* NewOwner) const;

    // Handles, measures and queries
public:
    // -- Edit handles ------------------------------------------------------------------
    // A part of n points owns 2n + 1 handles after those of the parts before
    // it: d = 2k is vertex k, d = 2k + 1 a new point after vertex k, d = 2n a
    // new point before the first vertex (hidden on a closed part).

    /// The part and vertex handle AdjustPointIndex names (both -1 when it
    /// names no part); NewPoint tells a new-point handle, whose PointIndex
    /// is the vertex it follows (-1 before the first). True when it names a
    /// part.
    bool AdjustIndexToIndices(int AdjustPointIndex, int& PartIndex, int& PointIndex,
                              bool& NewPoint) const;
    /// The handle of vertex PointIndex of part PartIndex (no range check).
    int IndicesToAdjustIndex(int PartIndex, int PointIndex) const;
    /// The running index of a vertex over all parts (no range check).
    int IndicesToPlainIndex(int PartIndex, int PointIndex) const;
    /// 2 * PointNumber + PartNumber; 0 for a read-only figure.
    int GetAdjustPointCount() override;
    /// Position, kind and selectability of a handle; the handles beyond an
    /// open part's ends stand 11 device pixels out (the neutral view's 11
    /// model units when Transformator is nullptr).
    TAdjustPoint GetAdjustPoint(int AdjustPointIndex,
                                TCoordinateTransformator* Transformator) override;
    /// The hint of a handle ("" when it names no part); Moving is not used.
    std::string GetAdjustPointCursorText(int AdjustPointIndex, bool Moving) override;
    /// A drag of a handle: the rubber band to its neighbours in not mode
    /// (when Canvas and Transformator are given), and on mppSimple and
    /// mppMoved one update that moves the vertex or inserts the new point.
    /// Nothing for an index that names no part or an empty part.
    void MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override;
    /// Deletes the vertices the handles name (other handles are ignored) in
    /// one update ("Удаление точек настройки"); a part left with at most 1
    /// point (open) or 2 (closed) goes too. False when no vertex was named.
    bool DeleteAdjustPoints(std::span<const int> Indices) override;
    /// Whether the handle is a vertex whose selection flag is set.
    bool GetAdjustPointSelected(int AdjustPointIndex) const;
    /// Sets the selection flag of a vertex handle; others are ignored.
    void SetAdjustPointSelected(int AdjustPointIndex, bool ASelected);
    /// Number of set selection flags.
    int GetSelectedAdjustPointCount() const;
    /// Deletes the selected vertices in one update ("Удаление точек
    /// настройки"), emptying and deleting each part left with fewer than 2
    /// points (open) or 3 (closed). Every point selected: nothing is deleted,
    /// DeleteFigure becomes true (the caller deletes the figure) and the
    /// answer is false. CheckOnly changes nothing and answers false, setting
    /// DeleteFigure when every part would be lost. DeleteFigure is never
    /// cleared by CheckOnly.
    bool DeleteSelectedAdjustPoints(bool& DeleteFigure, bool CheckOnly);
    /// Converts every selected vertex in one update ("Преобразование
    /// координат фигуры"); nothing when none is selected.
    void ConvertSelectedAdjustPoints(ICoordinateConvertor& Convertor);
    /// 2 * PartNumber for polylines (each part's ends), 0 for closed parts.
    int GetContactCount() override;
    /// The first (even index) or last (odd) vertex of part ContactIndex / 2;
    /// (0, 0) outside the contacts or for an empty part.
    TModelPoint GetContactPos(int ContactIndex) override;

    // -- Picks (model units) -------------------------------------------------------------

    /// The nearest vertex; true when it lies within MaxDistance.
    bool FindNearestPoint(const TModelPoint& Point, double MaxDistance, int& PartIndex,
                          int& PointIndex);
    /// The nearest segment (closing segments of closed parts included); true
    /// when it lies within MaxDistance. A part without a segment gives none.
    bool FindNearestSegment(const TModelPoint& Point, double MaxDistance, int& PartIndex,
                            int& SegmentIndex);
    /// The nearest part when closer than MaxDistance, else the one part whose
    /// ring alone holds the point; -1 and false otherwise.
    bool FindNearestPart(const TModelPoint& Point, double MaxDistance, int& PartIndex);
    /// The nearest first or last vertex of a polyline's parts within
    /// MaxDistance (the earlier on ties); -1, -1 and false when none.
    /// EShapeError SShapePolylinesOnly for a closed figure.
    bool FindNearestPolylineEndPoint(const TModelPoint& Point, double MaxDistance, int& PartIndex,
                                     int& PointIndex);
    /// Deletes the vertex FindNearestPoint finds; whether there was one.
    bool DeleteNearestPoint(const TModelPoint& Point, double MaxDistance);
    /// Deletes the part FindNearestPart finds; whether there was one.
    bool DeleteNearestPart(const TModelPoint& Point, double MaxDistance);
    /// Whether Point lies closer than Precision to a segment (not at a
    /// vertex); unless CheckOnly, the point of that segment dividing it as
    /// Point does is inserted after the segment's start. PartIndex and
    /// PointIndex (each may be nullptr) receive the part and the segment.
    bool InsertPointInside(const TModelPoint& Point, double Precision, bool CheckOnly,
                           int* PartIndex = nullptr, int* PointIndex = nullptr);

    // -- Measures (AsBeziers reads each part as a chain of cubic Beziers) ---------------

    /// Sum of the lengths of the parts as open lines.
    double PolylineLength(bool AsBeziers = false) const;
    /// Sum of the perimeters of the parts as closed rings.
    double PolygonPerimeter(bool AsBeziers = false) const;
    /// The perimeter of a closed figure, the length of an open one.
    double Length(bool AsBeziers = false) const;
    /// The perimeter of a closed figure; 0 for an open one.
    double Perimeter(bool AsBeziers = false) const;
    /// The area of a closed figure; 0 for an open one.
    double Square(bool AsBeziers = false);
    /// The area inside the rings by the even-odd rule (holes excluded),
    /// cached under mark 5 for straight edges; Beziers are not cached.
    double PolygonSquare(bool AsBeziers = false);
    /// Length of a part as an open line / perimeter as a closed ring
    /// (SShapeBadPartIndex outside the parts).
    double PartPolylineLength(int PartIndex, bool AsBeziers = false) const;
    double PartPolygonPerimeter(int PartIndex, bool AsBeziers = false) const;
    /// The part's perimeter for a closed figure, its length otherwise.
    double PartLength(int PartIndex, bool AsBeziers = false) const;
    /// The part's perimeter for a closed figure, 0 otherwise.
    double PartPerimeter(int PartIndex, bool AsBeziers = false) const;
    /// The smallest distance between two distinct points of any parts;
    /// UndefinedValue with fewer than two points.
    double Diameter() const;
    /// Length-weighted main direction of the segments modulo a quarter turn,
    /// radians in [0, pi/2].
    double AverageAngle() const;
    /// The longest segment (closing segments of closed figures included);
    /// false when there is none.
    bool LargestSegment(int& PartIndex, int& SegmentIndex) const;

    // -- Ribs: the segment from a vertex to the next (cyclic) ----------------------------
    // A part of at most one point raises SShapeBadPointIndex; setters move
    // the next vertex through SetPoint (undoable, read-only check).

    double GetRibLength(int PartIndex, int PointIndex) const;
    void SetRibLength(int PartIndex, int PointIndex, double Length);
    /// Radians counter-clockwise from +X.
    double GetRibDirection(int PartIndex, int PointIndex) const;
    void SetRibDirection(int PartIndex, int PointIndex, double Direction);
    /// The turn from the previous rib (cyclic) in (-pi, pi]; the first vertex
    /// of an open part answers its rib's direction.
    double GetRibTurn(int PartIndex, int PointIndex) const;
    /// Turns the rib to the previous rib's direction plus Turn (a closed part
    /// or an inner vertex needs more than 2 points); the first rib of an
    /// open part to the direction Turn.
    void SetRibTurn(int PartIndex, int PointIndex, double Turn);

    // -- Positions along a polyline ------------------------------------------------------

    /// The share of the polyline's length up to the place nearest to
    /// Position, in [0, 1]; false for a closed figure or one without points.
    /// A zero total length gives 0 and true.
    bool RatioByPosition(const TModelPoint& Position, double& Ratio) const;
    /// The point at the share Ratio of the length and the point one segment
    /// beyond; false when Ratio is outside [0, 1]. Both stay as they were
    /// when no segment has a length.
    bool PositionByRatio(double Ratio, TModelPoint& Position, TModelPoint& LookAt) const;

    // -- Distances and containment -------------------------------------------------------

    /// Distance from Point in DistanceMode (mdmDefault follows the poly
    /// type): InsideDistance inside for mdmPolygon; UndefinedValue for an
    /// unknown mode or a figure without points. NearestPart, NearestRib and
    /// NearestIsVertex (each may be nullptr) receive the nearest element.
    double CustomDistanceTo(const TModelPoint& Point, TMultipartDistanceMode DistanceMode,
                            int* NearestPart = nullptr, int* NearestRib = nullptr,
                            bool* NearestIsVertex = nullptr, double InsideDistance = 0) const;
    /// Distance to the parts read as PolyType, signed by side unless
    /// AbsValue, InsideDistance inside a polygon; AsBeziers flattens each
    /// part first.
    double DistanceToPoly(const TModelPoint& Point, TPolyType PolyType, double InsideDistance,
                          bool AsBeziers, bool AbsValue) const;
    /// Even-odd test over all parts (the border may go either way); a large
    /// figure answers from an index built on first use.
    bool IsPointInsidePolygon(const TModelPoint& Point, bool AsBeziers = false);

    // -- Quality tests ------------------------------------------------------------------

    /// Some part has fewer / more points than ThresholdNumber.
    bool HasPartCountLess(int ThresholdNumber) const;
    bool HasPartCountMore(int ThresholdNumber) const;
    /// Some segment (the closing ones of closed parts of more than 2 points
    /// included) is shorter than ThresholdLength.
    bool HasRibShorter(double ThresholdLength) const;
    /// Some vertex between two neighbours has an angle (radians) below
    /// ThresholdAngle; false for a negative threshold.
    bool HasAngleLess(double ThresholdAngle) const;
    /// Two segments cross (TouchAsCross: or touch).
    bool IsSelfCross(bool TouchAsCross) const;
    /// Two different points lie within Precision; false for a negative one.
    bool HasCoincidentPoints(double Precision) const;
    /// Some segment of this figure crosses some segment of Figure (closing
    /// segments of closed figures included); false for nullptr.
    bool CrossesMultipart(const TShapeMultipart* Figure) const;

    // -- Crossings -----------------------------------------------------------------------

    /// Every proper crossing of this figure's segments with Poly's, in the
    /// order of this figure's parts, Poly's parts, this figure's segments and
    /// Poly's; the angle is Poly's segment direction plus pi/2 (and pi with
    /// ReversePoly). Nothing for nullptr arguments or apart bounds.
    void FindIntersections(const TShapeMultipart* Poly, const TPolyCrossFoundProc& CrossFoundProc,
                           bool ReversePoly);
    /// Every crossing of the segments with the segment LineA-LineB
    /// (LineIsSegment) or the line through them.
    void FindLineIntersections(const TModelPoint& LineA, const TModelPoint& LineB,
                               const TSegmentCrossFoundProc& CrossFoundProc, bool LineIsSegment);
    /// The crossing nearest to Source (the later of equals); false and
    /// Intersection unchanged when there is none.
    bool FindNearestLineIntersection(const TModelPoint& Source, const TModelPoint& LineA,
                                     const TModelPoint& LineB, TModelPoint& Intersection,
                                     bool LineIsSegment);
    /// The vertex seen from Source closest to BaseDirection (radians); with
    /// SearchBackDirection also closest to its opposite, which sets
    /// BackDirection. -1, -1 when there is no vertex.
    void FindMinAnglePoint(const TModelPoint& Source, double BaseDirection, int& PartIndex,
                           int& PointIndex, bool& BackDirection, bool SearchBackDirection) const;

    // -- Vertex angles and snapping ------------------------------------------------------

    /// One row per part of GetPartPointAngles.
    void GetPointAngles(TPointAnglesDynMatrix& PointAngles) const;
    /// The directions at each vertex of a part (SShapeBadPartIndex outside).
    void GetPartPointAngles(int PartIndex, TPointAnglesDynArray& PartPointAngles) const;
    /// Snaps a vertex (running index) so that its segment runs at a multiple
    /// of SnapDegrees, through SetPoint (undoable, read-only check).
    void SnapToAngle(int PointPlainIndex, int SnapDegrees, bool AllowBack);
    void SnapToAngle(int PartIndex, int PointIndex, int SnapDegrees, bool AllowBack);
    /// Moves P to the nearest place of the parts as open lines / closed rings
    /// within Delta; M and Z (each may be nullptr) get the measure and
    /// height there where the class carries them. False (P unchanged) when
    /// nothing is within Delta.
    bool SnapPointToPolyline(TModelPoint& P, double Delta, double* M = nullptr,
                             double* Z = nullptr) const;
    bool SnapPointToPolygon(TModelPoint& P, double Delta, double* M = nullptr,
                            double* Z = nullptr) const;

    // -- Containment and intersection with other shapes -------------------------------------

    /// Whether Point lies inside Figure (may be nullptr): inside the rings of
    /// a closed multipart (the border may go either way), within Precision
    /// of an open one or of a figure of another kind.
    static bool IsPointInside(TShapeFigure* Figure, const TModelPoint& Point, double Precision);
    /// Whether this figure (with points) lies inside Figure (may be nullptr,
    /// with points). In an open multipart: every vertex within Precision of
    /// it and each of its vertices but the last of a part within Precision
    /// of this figure. In a closed one: the first vertex inside, no crossing
    /// of the two borders and, for a closed figure, no closing segment
    /// crossing it. In another kind: every vertex within Precision of it.
    bool IsInsideFigure(TShapeFigure* Figure, double Precision);
    /// Whether this figure meets Figure (may be nullptr): a point or
    /// multipoint inside this figure, or a multipart whose border crosses
    /// this figure's (one polygon wholly inside another does not count).
    /// False for other kinds.
    bool IsIntersectedWithFigure(TShapeFigure* Figure, double Precision);
    using TShapeFigure::IsIntersectedWith;
    /// Whether the segment crosses a segment of the figure (the closing
    /// segments of a closed figure included); Precision is not used.
    bool IsIntersectedWith(const TModelPoint& Segment1, const TModelPoint& Segment2,
                           double Precision);

private:
    /// The vertex flags the handles select, one row per part.
    TBooleanDynMatrix MarkedVertices(std::span<const int> Indices) const;
    bool IsClosedPart() const { return FPolyType != ptPolyline; }
    void CheckRib(int PartIndex, int PointIndex) const;
    /// The ends of the rib from a vertex to the next one (cyclic), checked.
    std::pair<TModelPoint, TModelPoint> Rib(int PartIndex, int PointIndex) const;
    /// Moves the rib's end to Length from its start in Direction.
    void SetRibEnd(int PartIndex, int PointIndex, double Direction, double Length);
    bool SnapPointTo(TModelPoint& P, double Delta, double* M, double* Z, bool Closed) const;
    /// The index of the rings for point tests, built on first use.
    std::unique_ptr<RingBandIndex, RingBandIndexDeleter> FInsideIndex;

    // Cuts
public:
    // What of the figure lies on the kept side of a line. Polygons (codes
    // 5, 15, 25, 35) are cut as areas: their pieces are closed again along
    // the line, a vertex on the line counts as cut away and ExclusiveBorder
    // does not apply. Polylines are split into pieces; ExclusiveBorder drops
    // their vertices on the line. Copy asks on entry for a new figure even
    // when nothing is cut away; on return it tells whether the result is a
    // new figure of this figure's code family that the caller owns. The
    // result is nullptr (Copy false) when nothing remains and this figure
    // (Copy false) when all remains and no copy was asked for. The figure
    // itself never changes.

    /// Keeps what lies above Y = CutLine.
    TShapeMultipart* CutBottom(double CutLine, bool& Copy, bool ExclusiveBorder);
    /// Keeps what lies below Y = CutLine.
    TShapeMultipart* CutTop(double CutLine, bool& Copy, bool ExclusiveBorder);
    /// Keeps what lies right of X = CutLine.
    TShapeMultipart* CutLeft(double CutLine, bool& Copy, bool ExclusiveBorder);
    /// Keeps what lies left of X = CutLine.
    TShapeMultipart* CutRight(double CutLine, bool& Copy, bool ExclusiveBorder);
    /// Keeps what lies left of the direction from P1 to P2; a line along an
    /// axis is that axis cut. P1 = P2 gives no direction: all remains.
    TShapeMultipart* CutByLine(const TModelPoint& P1, const TModelPoint& P2, bool& Copy,
                               bool ExclusiveBorder);
    /// Keeps what lies inside CutRect: the bottom cut at Ymin, then the top
    /// cut at Ymax, the left cut at Xmin and the right cut at Xmax.
    TShapeMultipart* CutByRect(const TModelRect& CutRect, bool& Copy, bool ExclusiveBorder);

    // Overlay
    // The figure is the first polygon; results are new figures the caller
    // owns, or nullptr (see the free functions of the same names).

    /// PolygonOverlay (this, Polygon, Operation).
    std::unique_ptr<TShapeMultipart> PolygonOverlay(TShapeMultipart* Polygon,
                                                    TOverlayOperation Operation);
    /// Intersection, union and difference through a triangulation, with
    /// its snapping digits (-20 and -4 in the system's own calls).
    std::unique_ptr<TShapeMultipart> PolygonAnd(TShapeMultipart* Polygon, int NecessaryPrecision,
                                                int MinimalPrecision);
    std::unique_ptr<TShapeMultipart> PolygonOr(TShapeMultipart* Polygon, int NecessaryPrecision,
                                               int MinimalPrecision);
    std::unique_ptr<TShapeMultipart> PolygonDif(TShapeMultipart* Polygon, int NecessaryPrecision,
                                                int MinimalPrecision);
    /// PolygonOverlay with oopXor and oopFragment.
    std::unique_ptr<TShapeMultipart> PolygonXor(TShapeMultipart* Polygon);
    std::unique_ptr<TShapeMultipart> PolygonFragment(TShapeMultipart* Polygon);
    /// The buffer of the parts at Distance (model units), a polygon's united
    /// with the polygon.
    std::unique_ptr<TShapeMultipart> MakeWindingBuffer(double Distance, int SegmentCount);
};

/// The polyline and polygon of each dimension: only the starting poly type
/// differs.
template <class TBase> class TShapePolylineOf : public TBase {
public:
    using TBase::TBase;
};

template <class TBase> class TShapePolygonOf : public TBase {
public:
    /// One part of three points (0, 0).
    explicit TShapePolygonOf(IFigureEvents* AEvents) : TBase(AEvents) { this->InitPolyType(); }
    TPolyType DefaultPolyType() const override { return ptPolygon; }
};

/// The multipart with heights (codes 33 / 35).
class TShapeMultipart_Z // NOLINT(readability-identifier-naming)
    : public TShapeMultipart {
public:
    explicit TShapeMultipart_Z(IFigureEvents* AEvents);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    /// The height of a vertex handle; of a new-point handle between two
    /// vertices their mean, after the last vertex that vertex's; 0 for a
    /// handle before the first vertex or of no part.
    double ZByAdjustPointIndex(int AdjustPointIndex) override;
    /// Raises the handle's vertex (a new-point handle's preceding vertex) by
    /// Delta through SetZ; nothing for the other handles.
    void MoveAdjustPointByZ(int AdjustPointIndex, double Delta) override;

private:
    /// The part and vertex whose height handle AdjustPointIndex reads;
    /// false for none. NewPoint tells a new-point handle.
    bool HeightHandle(int AdjustPointIndex, int& PartIndex, int& PointIndex, bool& NewPoint) const;
};

/// The multipart with measures (codes 23 / 25).
class TShapeMultipartM : public TShapeMultipart {
public:
    explicit TShapeMultipartM(IFigureEvents* AEvents);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }

    // -- Linear reference: the measure of a point is its chainage ---------------------------

    /// The measure of the first point (the index errors without one).
    double GetStartPicket() const { return GetM(0, 0); }
    /// The plane length (the perimeter for a polygon).
    double GetObjectLength() const { return Length(); }
    /// The measure at the place of the parts, taken as open lines, nearest
    /// to Position, interpolated along its segment; false when no part has
    /// a segment.
    bool MByPosition(const TModelPoint& Position, double& M) const;
    /// The point at measure M on the first segment whose measures enclose
    /// it, and LookAt, the segment's far end reflected through its near one
    /// (ends ordered by measure; a segment of equal measures gives its
    /// start). False, outputs untouched, when no segment holds M.
    bool PositionByM(TModelPoint& Position, TModelPoint& LookAt, double M) const;
    bool PositionByM(TModelPoint& Position, double M) const;
    /// Whether a point of measure M can go strictly between two points of
    /// growing measures; Part and Index receive where it goes (also when an
    /// existing point has measure M, which answers false). Unless CheckOnly
    /// it is inserted there, on the line, in one undo step.
    bool InsertPointInsideByM(bool CheckOnly, int& Part, int& Index, double M);
    /// The direction (radians) of the line at Picket; at a vertex the mean
    /// direction of the two segments meeting there. False (Direction
    /// 1.7e308) when Picket lies outside the measures.
    bool GetDirectionByPicket(double& Direction, double Picket) const;
    /// The chainage of ModelPoint and its offset, positive to the right of
    /// the line; false (0, 0) when no segment foot or corner serves.
    bool PointModelToPicket(const TModelPoint& ModelPoint, TPicketPoint& PicketPoint) const;
    /// The model point of a chainage and an offset (positive to the left of
    /// the line's direction); true when both the position and the direction
    /// were found. Without a direction ModelPoint is the position on the
    /// line; without a position it is untouched.
    bool PointPicketToModel(const TPicketPoint& PicketPoint, TModelPoint& ModelPoint) const;
    /// Adds the chainage of every crossing with Poly to Ms; true when Ms is
    /// not empty afterwards.
    bool FindIntersectionMs(const TShapeMultipart* Poly, TDoublePack& Ms);
    /// The same for the line (IsSegment: the segment) A-B.
    bool FindLineIntersectionMs(const TModelPoint& A, const TModelPoint& B, bool IsSegment,
                                TDoublePack& Ms);
    /// Measures := plane distance from the start of each part. Each
    /// recalculation is one undo step and passes over parts without points.
    void PolylineCalculateMsByPicket();
    /// Measures interpolated by distance between each part's end measures.
    void PolylineInterpolateMsByEnds();
    /// Measures interpolated by distance between consecutive non-zero
    /// measures; those before the first and after the last stay.
    void PolylineInterpolateMsByNonzeros();
    /// Every measure := 0.
    void PolylineClearMs();

protected:
    /// The recalculations, distances in space when In3D and the class has
    /// heights.
    void CalculateMsByPicket(bool In3D);
    void InterpolateMsByEnds(bool In3D);
    void InterpolateMsByNonzeros(bool In3D);

private:
    /// Where a point of measure M would go (steps of InsertPointInsideByM);
    /// Part and Index are -1 until known.
    bool LocateInsideM(int& Part, int& Index, double M) const;
};

/// The multipart with measures and heights (codes 13 / 15).
class TShapeMultipartMZ : public TShapeMultipartM {
public:
    explicit TShapeMultipartMZ(IFigureEvents* AEvents);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }

    /// The recalculations with distances in space.
    void PolylineCalculateMsByPicket3D() { CalculateMsByPicket(true); }
    void PolylineInterpolateMsByEnds3D() { InterpolateMsByEnds(true); }
    void PolylineInterpolateMsByNonzeros3D() { InterpolateMsByNonzeros(true); }
    /// The height at measure M and LookAtZ, the far end's height reflected
    /// through the near one's, by the scan of PositionByM; false, outputs
    /// untouched, when no segment holds M.
    bool ZByM(double& Z, double& LookAtZ, double M) const;
    bool ZByM(double& Z, double M) const;
    /// PositionByM with the height of ZByM; false when either fails.
    bool Position3DByM(TDoublePoint3D& Position, TDoublePoint3D& LookAt, double M) const;
    bool Position3DByM(TDoublePoint3D& Position, double M) const;
    /// The vertical profile (measure, height) at a point: Radius of the
    /// circle through the point and its neighbours (negative for a crest),
    /// Tangent the slope dZ/dM there. NaN marks what cannot be known (a
    /// missing height, collinear points); a part of fewer than 3 points
    /// gives 1.7e308 and 0. The index errors for a bad Part or Index.
    void GetProfileRadiusAndTangent(int Part, int Index, double& Tangent, double& Radius) const;
};

#define OVL_DECLARE_POLY_CLASS(Class, Template, Base)                                              \
    class Class : public Template<Base> {                                                          \
    public:                                                                                        \
        using Template<Base>::Template;                                                            \
        static const TFigureClassInfo& StaticClass();                                              \
        TFigureClass ClassType() const override { return &StaticClass(); }                         \
    };
OVL_DECLARE_POLY_CLASS(TShapePolyline, TShapePolylineOf, TShapeMultipart)
// NOLINTNEXTLINE(readability-identifier-naming)
OVL_DECLARE_POLY_CLASS(TShapePolyline_Z, TShapePolylineOf, TShapeMultipart_Z)
OVL_DECLARE_POLY_CLASS(TShapePolylineM, TShapePolylineOf, TShapeMultipartM)
OVL_DECLARE_POLY_CLASS(TShapePolylineMZ, TShapePolylineOf, TShapeMultipartMZ)
OVL_DECLARE_POLY_CLASS(TShapePolygon, TShapePolygonOf, TShapeMultipart)
// NOLINTNEXTLINE(readability-identifier-naming)
OVL_DECLARE_POLY_CLASS(TShapePolygon_Z, TShapePolygonOf, TShapeMultipart_Z)
OVL_DECLARE_POLY_CLASS(TShapePolygonM, TShapePolygonOf, TShapeMultipartM)
OVL_DECLARE_POLY_CLASS(TShapePolygonMZ, TShapePolygonOf, TShapeMultipartMZ)
#undef OVL_DECLARE_POLY_CLASS

} // namespace ovl
