#pragma once
// Multipoints and linestrings: one ordered array of model points with an
// optional height and/or measure per point, per-point selection flags and
// per-point objects, all kept in step by every operation. A linestring is a
// multipoint whose points are read as one open polyline.

#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeVertexColumns.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace ovl {

class TFigurePack;

/// Undo captions and the object name of the compact stream's version error.
inline constexpr TResStringRec SMultipointSetPoint{"Изменение координат точки фигуры"};
inline constexpr TResStringRec SMultipointSetPointZ{"Изменение координаты Z точки фигуры"};
inline constexpr TResStringRec SMultipointSetPointM{"Изменение меры точки фигуры"};
inline constexpr TResStringRec SMultipointSetAllZs{"Изменение координат Z точек фигуры"};
inline constexpr TResStringRec SMultipointSetAllMs{"Изменение меры точек фигуры"};
inline constexpr TResStringRec SMultipointDeleteAdjustPoints{"Удаление точек настройки"};
inline constexpr TResStringRec SMultipointSetPointNumber{"Изменение числа точек в фигуре"};
inline constexpr TResStringRec SMultipointInsertPoint{"Добавление точки в фигуру"};
inline constexpr TResStringRec SMultipointInsertPoints{"Добавление новых точек в мультиточку"};
inline constexpr TResStringRec SMultipointDeletePoint{"Удаление точки в фигуре"};
inline constexpr TResStringRec SMultipointDeleteClosePoints{"Удаление близких точек"};
inline constexpr TResStringRec SMultipointInvertPointOrder{"Инвертирование порядка точек"};
inline constexpr TResStringRec SMultipointCombine{"Создание мультиточки из других"};
inline constexpr const char* SMultipointTypeName = "многоточечная фигура";
inline constexpr const char* SMultipointCursorText = "Перемещение точки %d мультиточки";

/// Base of the shapes other than points: caches the bounds under cache
/// mark 0.
class TShapeNonpoint : public TShapeFigure {
public:
    using TShapeFigure::TShapeFigure;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }

protected:
    TModelRect GetBounds() override;
    /// The bounds computed afresh (base: the empty rectangle).
    virtual TModelRect CalcBounds();

    TModelRect FBounds{};
};

/// The plain multipoint (code 8).
class TShapeMultipoint : public TShapeNonpoint {
public:
    /// One point (0, 0), reporting to AEvents (may be nullptr).
    explicit TShapeMultipoint(IFigureEvents* AEvents);
    ~TShapeMultipoint() override;

    /// A free figure of class T (this class or a descendant) with N points
    /// (0, 0).
    template <class T = TShapeMultipoint> static std::unique_ptr<T> CreateEmpty(int PointNumber)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetPointNumber(PointNumber);
        return Figure;
    }
    /// A free figure of class T with the points (a matrix's parts joined).
    template <class T = TShapeMultipoint>
    static std::unique_ptr<T> CreateNew(const TModelPointDynArray& Points)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPoints(Points);
        return Figure;
    }
    template <class T = TShapeMultipoint>
    static std::unique_ptr<T> CreateNew(const TModelPointDynMatrix& Points)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPoints(Points);
        return Figure;
    }

    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return stMultipoint; }

    // -- Points -----------------------------------------------------------------
    // An index outside 0 .. PointNumber - 1 raises EShapeError
    // SShapeBadPointIndex before anything changes.

    int PointNumber() const { return FColumns.PointCount(0); }
    /// Resizes: zero points appended, or the tail deleted, in one update
    /// ("Изменение числа точек в фигуре"); a negative N counts as 0.
    void SetPointNumber(int N);
    const TModelPoint& GetPoint(int Index) const;
    /// Undoable ("Изменение координат точки фигуры"), fctXY.
    void SetPoint(int Index, const TModelPoint& Point);
    /// Height / measure of point Index (0 where the class has none; the
    /// setters then do nothing). Undoable, fctZ / fctM.
    double GetPointZ(int Index) const;
    void SetPointZ(int Index, double Z);
    double GetPointM(int Index) const;
    void SetPointM(int Index, double M);
    /// Selection flag of point Index (not undoable; fctPointSelected).
    bool GetPointSelected(int Index) const;
    void SetPointSelected(int Index, bool ASelected);
    bool GetAdjustPointSelected(int AdjustPointIndex) const
    {
        return GetPointSelected(AdjustPointIndex);
    }
    void SetAdjustPointSelected(int AdjustPointIndex, bool ASelected)
    {
        SetPointSelected(AdjustPointIndex, ASelected);
    }
    /// Attaches Object to point Index (owned when OwnPointObjects); a
    /// previous owned object is freed. Not undoable.
    void SetPointObject(int Index, TObject* Object);
    /// The object of point Index (nullptr for none).
    TObject* GetPointObject(int Index) const;
    /// Takes the object of point Index out of its slot; the caller owns it.
    TObject* ExtractPointObjects(int Index);
    /// The last point and the one before it, read and written through
    /// GetPoint / SetPoint (too few points: SShapeBadPointIndex).
    TModelPoint LastPoint() const { return GetPoint(PointNumber() - 1); }
    void SetLastPoint(const TModelPoint& Point) { SetPoint(PointNumber() - 1, Point); }
    TModelPoint Last2Point() const { return GetPoint(PointNumber() - 2); }
    void SetLast2Point(const TModelPoint& Point) { SetPoint(PointNumber() - 2, Point); }

    // -- Whole arrays -------------------------------------------------------------

    /// Replaces every point in one update ("Изменение координат фигуры").
    void SetAllPoints(const TModelPointDynArray& Points);
    /// All parts joined in order.
    void SetAllPoints(const TModelPointDynMatrix& Points);
    const TModelPointDynArray& GetAllPoints() const { return FColumns.PartPoints(0); }
    /// The heights / measures, one per point (empty where the class has none).
    TDoubleDynArray GetAllZs() const;
    TDoubleDynArray GetAllMs() const;
    /// One height per point; another length raises EShapeError
    /// SShapePointsZsMismatch. Undoable, fctZ; nothing without heights.
    void SetAllZs(const TDoubleDynArray& Zs);
    /// One measure per point; another length raises SShapePointsMsMismatch.
    void SetAllMs(const TDoubleDynArray& Ms);
    /// Points with heights / measures / both in one update; arrays of other
    /// lengths raise the count error before anything changes. An empty Ms or
    /// Zs counts as not given.
    void SetAllPointsZ(const TModelPointDynArray& Points, const TDoubleDynArray& Zs);
    void SetAllPointsM(const TModelPointDynArray& Points, const TDoubleDynArray& Ms);
    void SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms,
                        const TDoubleDynArray& Zs);
    /// The same from matrices, their parts joined in order. Values in
    /// another number of parts, or a part of another length than the points'
    /// raise the count error before anything changes; in the MZ form a
    /// matrix without parts counts as not given.
    void SetAllPointsZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Zs);
    void SetAllPointsM(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms);
    void SetAllPointsMZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms,
                        const TDoubleDynMatrix& Zs);

    // -- Editing ------------------------------------------------------------------

    /// Inserts Point at Index (below 0 or past the end: appended), with
    /// height and measure 0, an empty object slot and no selection; undoable.
    void InsertPoint(int Index, const TModelPoint& Point);
    void AddPoint(const TModelPoint& Point) { InsertPoint(PointNumber(), Point); }
    /// Appends the points in one update.
    void AddPoints(std::initializer_list<TModelPoint> Points);
    /// Inserts N zero points at Index (0 .. PointNumber, else EShapeError
    /// SShapeBadPointIndex); nothing for N <= 0.
    void InsertPoints(int Index, int NewPointNumber);
    /// Point inserters with values (index clamped as InsertPoint), one undo
    /// step each; a value the class does not carry is dropped.
    void InsertPointZ(int Index, const TModelPoint& Point, double Z);
    void AddPointZ(const TModelPoint& Point, double Z) { InsertPointZ(PointNumber(), Point, Z); }
    void InsertPointM(int Index, const TModelPoint& Point, double M);
    void AddPointM(const TModelPoint& Point, double M) { InsertPointM(PointNumber(), Point, M); }
    void InsertPointMZ(int Index, const TModelPoint& Point, double M, double Z);
    void AddPointMZ(const TModelPoint& Point, double M, double Z)
    {
        InsertPointMZ(PointNumber(), Point, M, Z);
    }
    /// Deletes point Index with everything it carries; undo puts all back.
    void DeletePoint(int Index);
    /// Deletes Number points from StartIndex: a bad start raises
    /// SShapeBadPointIndex, a negative Number or a range past the end
    /// SShapeBadPointCount, before anything changes.
    void DeletePoints(int StartIndex, int Number);
    /// Deletes every point lying within Precision of an earlier one; with
    /// CheckOnly only answers whether there is one. False for a negative
    /// Precision.
    bool DeleteClosePoints(double Precision, bool CheckOnly);
    /// Reverses the points with everything they carry; undoable.
    void InvertPointOrder();
    void Clear() { SetPointNumber(0); }
    /// Appends (Xmax + Delta, Ymax + Delta) of the bounds.
    void Bifurcate(double Delta);

    // -- Queries ------------------------------------------------------------------

    /// The index of the nearest point strictly closer than MaxDistance (the
    /// earliest on ties); -1 for none.
    int FindNearestPoint(const TModelPoint& Point, double MaxDistance) const;
    /// The smallest distance between two points; UndefinedValue with fewer
    /// than 2.
    double Diameter() const;
    /// Whether two points lie within Precision (false for a negative one).
    bool HasCoincidentPoints(double Precision) const;
    double AverageZ() override;
    double AverageM() override;
    /// Range of the heights / measures (0 where the class has none; Mmax is
    /// -UndefinedValue with no points).
    double Zmin();
    double Zmax();
    double Mmin();
    double Mmax();
    int GetSelectedAdjustPointCount();
    /// Moves every selected point to its converted position in one update
    /// ("Преобразование координат фигуры"); nothing without a selected point.
    void ConvertSelectedAdjustPoints(ICoordinateConvertor& Convertor);

    // -- Figure operations ----------------------------------------------------------

    void SaveToStream(TStream& S) override;
    /// A newer version raises the version error naming "многоточечная фигура".
    void LoadFromStream(TStream& S) override;
    void TransformCoordinates(ICoordinateConvertor& Convertor) override;
    /// A linestring's points as one open polyline; a multipoint's as separate
    /// points.
    void CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode Mode) override;
    using TFigure::TransformCoordinates;
    int GetAdjustPointCount() override;
    TAdjustPoint GetAdjustPoint(int AdjustPointIndex,
                                TCoordinateTransformator* Transformator) override;
    std::string GetAdjustPointCursorText(int AdjustPointIndex, bool Moving) override;
    void MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override;
    bool DeleteAdjustPoints(std::span<const int> Indices) override;
    /// Deletes the selected points; every point selected: nothing, false,
    /// and DeleteFigure true (the caller deletes the figure).
    bool DeleteSelectedAdjustPoints(bool& DeleteFigure);
    int GetContactCount() override { return PointNumber(); }
    TModelPoint GetContactPos(int ContactIndex) override { return GetPoint(ContactIndex); }
    std::uint32_t Memory() override;

    /// The heights / measures of the class (the figure's column); nullptr
    /// when it has none. Writers must keep its length.
    virtual TDoubleDynArray* ZsRef();
    virtual TDoubleDynArray* MsRef();
    const TDoubleDynArray* ZsRef() const { return const_cast<TShapeMultipoint*>(this)->ZsRef(); }
    const TDoubleDynArray* MsRef() const { return const_cast<TShapeMultipoint*>(this)->MsRef(); }

protected:
    TModelRect CalcBounds() override;
    void OwnPointObjectsChanged() override;
    /// Raises SShapeBadPointIndex unless 0 <= Index < PointNumber.
    void CheckPointIndex(int Index) const;
    /// Adds the measure / height column: the constructors of the classes
    /// with measures and heights.
    void CarryMeasures() { FColumns.CarryMeasures(); }
    void CarryHeights() { FColumns.CarryHeights(); }

private:
    /// Puts back what DeletePoints cut out; the insertion it makes first
    /// records its own undo, so redo deletes the range again.
    void RestoreCut(TShapeVertexColumns::TCut& Cut);
    void ComputeRanges();
    /// The undoable setter of point Index's value in Values (nothing for
    /// nullptr).
    void SetPointValue(TDoubleDynArray* Values, int Index, double Value,
                       const TUndoCaption& Caption, TFigureChanges Change,
                       void (TShapeMultipoint::*Setter)(int, double));
    /// InsertPoint, then the given values (M and Z may be nullptr), in one
    /// update.
    void InsertPointWith(int Index, const TModelPoint& Point, const double* M, const double* Z);

    /// The points with everything they carry, as the one part of the
    /// columns; kept in step by every edit.
    TShapeVertexColumns FColumns;
    double FZmin = 0, FZmax = 0, FMmin = 0;

    // Cuts and combining
public:
    // The cuts keep the points that a point shape would keep (the
    // TShapePoint::Kept* tests). None kept: nullptr, Copy false. All kept:
    // this figure, Copy false. Else a new multipoint of this code family
    // (Copy true) with the kept points in order and their values. A
    // linestring is cut as a polyline of its code family: the result is a
    // new polyline (Copy true) or nullptr. The figure itself never changes.

    /// Keeps what lies above Y = CutLine.
    TShapeFigure* CutBottom(double CutLine, bool& Copy, bool ExclusiveBorder);
    /// Keeps what lies below Y = CutLine.
    TShapeFigure* CutTop(double CutLine, bool& Copy, bool ExclusiveBorder);
    /// Keeps what lies right of X = CutLine.
    TShapeFigure* CutLeft(double CutLine, bool& Copy, bool ExclusiveBorder);
    /// Keeps what lies left of X = CutLine.
    TShapeFigure* CutRight(double CutLine, bool& Copy, bool ExclusiveBorder);
    /// Keeps what lies left of the direction from P1 to P2.
    TShapeFigure* CutByLine(const TModelPoint& P1, const TModelPoint& P2, bool& Copy,
                            bool ExclusiveBorder);
    /// Keeps what lies in CutRect; when all is kept, Copy true on entry
    /// gives a clone (Copy stays true).
    TShapeFigure* CutByRect(const TModelRect& CutRect, bool& Copy, bool ExclusiveBorder);

    /// Appends the points of A (may be nullptr).
    void CombineFrom(TShapeMultipoint* A);
    /// The list form with A and B; nullptr ones are left out.
    void CombineFrom(TShapeMultipoint* A, TShapeMultipoint* B, bool ClearExistingParts);
    /// The pack form in the pack's order.
    void CombineFrom(const TFigurePack& Figures, bool ClearExistingParts);
    /// In one update ("Создание мультиточки из других") the points become
    /// (none with ClearExistingParts, else the current ones with their
    /// values) followed by those of every figure in list order, with their
    /// measures and heights where both sides carry them (else 0). A nullptr
    /// item or one that is not a multipoint or linestring raises EShapeError
    /// before anything changes; a nullptr list does nothing.
    void CombineFrom(const std::vector<TFigure*>* Figures, bool ClearExistingParts);
    /// Appends the points of A (values 0).
    void CombineFrom(const TModelPointDynArray& A);
    /// The points become (none with ClearExistingParts, else the current
    /// ones) followed by A and B, in one update with the checks of
    /// SetAllPoints.
    void CombineFrom(const TModelPointDynArray& A, const TModelPointDynArray& B,
                     bool ClearExistingParts);
    using TMultipointList = std::vector<std::unique_ptr<TShapeMultipoint>>;
    /// NewFigures is emptied and receives, per point, a new one-point figure
    /// of this class reporting to NewOwner (may be nullptr) with the point's
    /// measure and height. A nullptr list raises EShapeError.
    void UncombineTo(TMultipointList* NewFigures, IFigureEvents* NewOwner) const;
};

/// The multipoint with heights (code 38).
class TShapeMultipoint_Z // NOLINT(readability-identifier-naming)
    : public TShapeMultipoint {
public:
    explicit TShapeMultipoint_Z(IFigureEvents* AEvents) : TShapeMultipoint(AEvents)
    {
        CarryHeights();
    }
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return 38; }
    /// A free figure of class T with the points and their heights (arrays of
    /// other lengths raise the count error).
    template <class T = TShapeMultipoint_Z>
    static std::unique_ptr<T> CreateNewZ(const TModelPointDynArray& Points,
                                         const TDoubleDynArray& Zs)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPointsZ(Points, Zs);
        return Figure;
    }
    /// The same from matrices, their parts joined (the checks of
    /// SetAllPointsZ).
    template <class T = TShapeMultipoint_Z>
    static std::unique_ptr<T> CreateNewZ(const TModelPointDynMatrix& Points,
                                         const TDoubleDynMatrix& Zs)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPointsZ(Points, Zs);
        return Figure;
    }
};

/// The multipoint with measures (code 28).
class TShapeMultipointM : public TShapeMultipoint {
public:
    explicit TShapeMultipointM(IFigureEvents* AEvents) : TShapeMultipoint(AEvents)
    {
        CarryMeasures();
    }
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return 28; }
    /// A free figure of class T with the points and their measures.
    template <class T = TShapeMultipointM>
    static std::unique_ptr<T> CreateNewM(const TModelPointDynArray& Points,
                                         const TDoubleDynArray& Ms)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPointsM(Points, Ms);
        return Figure;
    }
    /// The same from matrices, their parts joined.
    template <class T = TShapeMultipointM>
    static std::unique_ptr<T> CreateNewM(const TModelPointDynMatrix& Points,
                                         const TDoubleDynMatrix& Ms)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPointsM(Points, Ms);
        return Figure;
    }
};

/// The multipoint with measures and heights (code 18).
class TShapeMultipointMZ : public TShapeMultipointM {
public:
    explicit TShapeMultipointMZ(IFigureEvents* AEvents) : TShapeMultipointM(AEvents)
    {
        CarryHeights();
    }
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return 18; }
    /// A free figure of class T with the points, measures and heights.
    template <class T = TShapeMultipointMZ>
    static std::unique_ptr<T> CreateNewMZ(const TModelPointDynArray& Points,
                                          const TDoubleDynArray& Ms, const TDoubleDynArray& Zs)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPointsMZ(Points, Ms, Zs);
        return Figure;
    }
    /// The same with heights only (the measures stay 0).
    template <class T = TShapeMultipointMZ>
    static std::unique_ptr<T> CreateNewZ(const TModelPointDynArray& Points,
                                         const TDoubleDynArray& Zs)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPointsZ(Points, Zs);
        return Figure;
    }
    /// The matrix forms, their parts joined.
    template <class T = TShapeMultipointMZ>
    static std::unique_ptr<T> CreateNewMZ(const TModelPointDynMatrix& Points,
                                          const TDoubleDynMatrix& Ms, const TDoubleDynMatrix& Zs)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPointsMZ(Points, Ms, Zs);
        return Figure;
    }
    template <class T = TShapeMultipointMZ>
    static std::unique_ptr<T> CreateNewZ(const TModelPointDynMatrix& Points,
                                         const TDoubleDynMatrix& Zs)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->SetAllPointsZ(Points, Zs);
        return Figure;
    }
};

/// The routines behind TShapeLinestringOf.
double LinestringLength(const TModelPointDynArray& Points, bool AsBeziers);
void ShortenLinestring(TShapeMultipoint& Line, double Length);
double LinestringDistance(const TModelPointDynArray& Points, const TModelPoint& Point,
                          bool AsBeziers, bool AbsValue);
double LinestringNearest(const TModelPointDynArray& Points, const TModelPoint& Point,
                         int* NearestRib, bool* NearestIsVertex);
/// The length counting height differences; 0 when the arrays differ in
/// length.
double LinestringLength3D(const TModelPointDynArray& Points, const TDoubleDynArray& Zs);
/// The height at the place of the polyline nearest to Position,
/// interpolated along its segment; false for a line without points.
bool LinestringZByPosition(const TModelPointDynArray& Points, const TDoubleDynArray& Zs,
                           const TModelPoint& Position, double& Z);

/// The operations of the linestrings, over the multipoint class TBase of
/// their dimension: the points read as one open polyline.
template <class TBase> class TShapeLinestringOf : public TBase {
public:
    using TBase::TBase;
    /// The length of the polyline; with AsBeziers of the cubic Bezier chain
    /// whose control points the points are.
    double Length(bool AsBeziers = false) const
    {
        return LinestringLength(this->GetAllPoints(), AsBeziers);
    }
    /// Cuts the line at Length from its start (Length <= 0 empties it);
    /// nothing when it is not longer.
    void Shorten(double Length) { ShortenLinestring(*this, Length); }
    /// Distance to the polyline (flattened with precision 0.1 when
    /// AsBeziers), signed by the side of the nearest segment unless
    /// AbsValue.
    double DistanceToPoint(const TModelPoint& Point, bool AsBeziers, bool AbsValue) const
    {
        return LinestringDistance(this->GetAllPoints(), Point, AsBeziers, AbsValue);
    }
    /// The absolute distance; NearestRib and NearestIsVertex (may be
    /// nullptr) receive the nearest segment and whether the nearest place is
    /// a vertex.
    double CustomDistanceToPoint(const TModelPoint& Point, int* NearestRib,
                                 bool* NearestIsVertex) const
    {
        return LinestringNearest(this->GetAllPoints(), Point, NearestRib, NearestIsVertex);
    }
};

/// The linestrings (codes 2, 32, 22, 12): the points as one open polyline.
class TShapeLinestring : public TShapeLinestringOf<TShapeMultipoint> {
public:
    using TShapeLinestringOf::TShapeLinestringOf;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return stLinestring; }
};

class TShapeLinestring_Z // NOLINT(readability-identifier-naming)
    : public TShapeLinestringOf<TShapeMultipoint_Z> {
public:
    using TShapeLinestringOf::TShapeLinestringOf;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return 32; }
    /// The length counting height differences.
    double Length3D() const { return LinestringLength3D(GetAllPoints(), GetAllZs()); }
    /// The height at the place of the line nearest to Position; false when
    /// there is none.
    bool ZByPosition(const TModelPoint& Position, double& Z) const
    {
        return LinestringZByPosition(GetAllPoints(), GetAllZs(), Position, Z);
    }
};

class TShapeLinestringM : public TShapeLinestringOf<TShapeMultipointM> {
public:
    using TShapeLinestringOf::TShapeLinestringOf;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return 22; }
};

class TShapeLinestringMZ : public TShapeLinestringOf<TShapeMultipointMZ> {
public:
    using TShapeLinestringOf::TShapeLinestringOf;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return 12; }
    /// The length counting height differences.
    double Length3D() const { return LinestringLength3D(GetAllPoints(), GetAllZs()); }
    /// The height at the place of the line nearest to Position; false when
    /// there is none.
    bool ZByPosition(const TModelPoint& Position, double& Z) const
    {
        return LinestringZByPosition(GetAllPoints(), GetAllZs(), Position, Z);
    }
};

} // namespace ovl
