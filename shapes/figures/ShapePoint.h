#pragma once
// Point shapes: one model point, with a height (code 31), a measure (code
// 21) or both (code 11). Every setter is undoable and reports its change;
// an unchanged value records and reports nothing.

#include "shapes/figures/ShapeFigure.h"

#include <memory>

namespace ovl {

class TShapePolygon;
class TShapeMultipart;
enum TBufferApproximationMode : int;

/// Undo captions and the object name of the compact stream's version error.
inline constexpr TResStringRec SShapePointSetPosition{"Изменение координат точки фигуры"};
inline constexpr TResStringRec SShapePointSetZ{"Изменение координаты Z фигуры"};
inline constexpr TResStringRec SShapePointSetM{"Изменение меры фигуры"};
inline constexpr const char* SShapePointTypeName = "точечная фигура";
inline constexpr const char* SShapePointCursorText = "Перемещение точки";

/// The plain point (code 1).
class TShapePoint : public TShapeFigure {
public:
    /// A point at (0, 0) reporting to AEvents (may be nullptr).
    explicit TShapePoint(IFigureEvents* AEvents);
    /// A free point at Position.
    static std::unique_ptr<TShapePoint> CreateNew(const TModelPoint& Position);

    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return stPoint; }

    /// The position; the setters are undoable ("Изменение координат точки
    /// фигуры") and report fctXY.
    const TModelPoint& Position() const { return FPosition; }
    void SetPosition(const TModelPoint& Value);
    double PositionX() const { return FPosition.X; }
    void SetPositionX(double Value) { SetPosition({Value, FPosition.Y}); }
    double PositionY() const { return FPosition.Y; }
    void SetPositionY(double Value) { SetPosition({FPosition.X, Value}); }

    /// The measure, for the classes that carry one (else 0; the setter then
    /// does nothing).
    double GetM() const { return MRef() ? *MRef() : 0; }
    void SetM(double Value);
    /// The height, for the classes that carry one (else 0; the setter then
    /// does nothing).
    double GetZ() const { return ZRef() ? *ZRef() : 0; }
    void SetZ(double Value);

    /// Whether Point is kept by the cuts: strictly inside the half-plane
    /// with ExclusiveBorder, else on its border too.
    static bool KeptBelow(const TModelPoint& P, double CutLine, bool ExclusiveBorder);
    static bool KeptAbove(const TModelPoint& P, double CutLine, bool ExclusiveBorder);
    static bool KeptRight(const TModelPoint& P, double CutLine, bool ExclusiveBorder);
    static bool KeptLeft(const TModelPoint& P, double CutLine, bool ExclusiveBorder);
    static bool KeptInRect(const TModelPoint& P, const TModelRect& R, bool ExclusiveBorder);
    /// Kept on the left of the direction P1 to P2.
    static bool KeptByLine(const TModelPoint& P, const TModelPoint& P1, const TModelPoint& P2,
                           bool ExclusiveBorder);

    // -- Figure operations ----------------------------------------------------

    void SaveToStream(TStream& S) override;
    /// Reads the compact form in one update ("Изменение координат фигуры");
    /// a newer version raises the version error naming "точечная фигура".
    void LoadFromStream(TStream& S) override;
    void TransformCoordinates(ICoordinateConvertor& Convertor) override;
    /// The position as one point, in every mode.
    void CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode Mode) override;
    using TFigure::TransformCoordinates;
    /// 0 for a read-only point, else 1.
    int GetAdjustPointCount() override;
    TAdjustPoint GetAdjustPoint(int AdjustPointIndex,
                                TCoordinateTransformator* Transformator) override;
    std::string GetAdjustPointCursorText(int AdjustPointIndex, bool Moving) override;
    /// The drag of the one handle (see TShapeFigure::DragHandle).
    void MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override;
    /// Deletes nothing.
    bool DeleteAdjustPoints(std::span<const int> Indices) override { return false; }
    int GetContactCount() override { return 1; }
    TModelPoint GetContactPos(int ContactIndex) override { return FPosition; }

    /// The place of the measure / height of the class; nullptr when it has
    /// none.
    virtual const double* MRef() const { return nullptr; }
    virtual const double* ZRef() const { return nullptr; }

    /// CreatePointBuffer round the position: a new plain polygon the caller
    /// owns, nullptr for Distance <= 0.
    std::unique_ptr<TShapeMultipart> MakeBuffer(double Distance, int SegmentCount,
                                                TBufferApproximationMode Mode) const;

protected:
    TModelRect GetBounds() override;
    /// Stores a measure / height without undo (constructors).
    void StoreM(double Value);
    void StoreZ(double Value);
    /// The compound setter: nothing when the position and the given values
    /// (M and Z may be nullptr) are unchanged; else SetPosition, SetZ and
    /// SetM in one update ("Изменение координат фигуры").
    void SetupPoint(const TModelPoint& Position, const double* M, const double* Z);
    /// The undoable setter of the value at Field.
    void SetValue(double* Field, double Value, const TUndoCaption& Caption, TFigureChanges Change,
                  void (TShapePoint::*Setter)(double));

    TModelPoint FPosition{0, 0};
};

/// The point with a height (code 31).
class TShapePoint_Z // NOLINT(readability-identifier-naming)
    : public TShapePoint {
public:
    using TShapePoint::TShapePoint;
    static std::unique_ptr<TShapePoint_Z> CreateNewZ(const TModelPoint& Position, double Z);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return 31; }

    /// Position and height in one undo step ("Изменение координат фигуры").
    void SetupPointZ(const TModelPoint& Position, double Z);
    /// Position with the height.
    TDoublePoint3D Position3D() const { return {FPosition.X, FPosition.Y, FZ}; }
    void SetPosition3D(const TDoublePoint3D& Value) { SetupPointZ({Value.X, Value.Y}, Value.Z); }

    const double* ZRef() const override { return &FZ; }
    double ZByAdjustPointIndex(int AdjustPointIndex) override;
    void MoveAdjustPointByZ(int AdjustPointIndex, double Delta) override;

private:
    double FZ = 0;
};

/// The point with a measure (code 21).
class TShapePointM : public TShapePoint {
public:
    using TShapePoint::TShapePoint;
    static std::unique_ptr<TShapePointM> CreateNewM(const TModelPoint& Position, double M);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return 21; }

    /// Position and measure in one undo step.
    void SetupPointM(const TModelPoint& Position, double M);
    const double* MRef() const override { return &FM; }

private:
    double FM = 0;
};

/// The point with a measure and a height (code 11).
class TShapePointMZ : public TShapePointM {
public:
    using TShapePointM::TShapePointM;
    /// Position and height; the measure stays 0.
    static std::unique_ptr<TShapePointMZ> CreateNewZ(const TModelPoint& Position, double Z);
    static std::unique_ptr<TShapePointMZ> CreateNewMZ(const TModelPoint& Position, double M,
                                                      double Z);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return 11; }

    /// Position and height in one undo step (the measure stays).
    void SetupPointZ(const TModelPoint& Position, double Z);
    /// Position, height, then measure in one undo step.
    void SetupPointMZ(const TModelPoint& Position, double M, double Z);
    const double* ZRef() const override { return &FZ; }

private:
    double FZ = 0;
};

} // namespace ovl
