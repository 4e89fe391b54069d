#pragma once
// Source points: the surveyed points a surface is built from. One class
// defines their behaviour; three storage classes keep the coordinates as
// integers, singles or doubles, as the triangulation's format asks.

#include "figures/UndoTypes.h"
#include "triangulation/kernel/TrnModel.h"

#include <cstdint>
#include <memory>
#include <new>

namespace ovl {

/// Caption of source points.
inline constexpr const char* STrnSourceCaption = "Исходная точка триангуляции";
/// The name of a source point in the version error of its stream.
inline constexpr const char* STrnSourceTypeName = "исходная точка";
/// Undo captions of source edits.
inline constexpr TResStringRec SSourceChangeX{"Изменение координаты X исходной точки"};
inline constexpr TResStringRec SSourceChangeY{"Изменение координаты Y исходной точки"};
inline constexpr TResStringRec SSourceChangeZ{"Изменение координаты Z исходной точки"};
inline constexpr TResStringRec SSourceChangePosition{"Изменение координат исходной точки"};
inline constexpr TResStringRec SSourceChangeId{"Изменение идентификатора исходной точки"};
inline constexpr TResStringRec SSourceChangeWithoutZ{"Изменение признака точки без высоты"};

/// Whether Value fits the storage of Format (finite and in range for the
/// integer and single formats).
bool TrnValueStorable(double Value, TTriangulationFormat Format);
/// Raises ETrnCoordinateRange unless TrnValueStorable.
void CheckTrnValueStorable(double Value, TTriangulationFormat Format);

/// A source point. Coordinates are model units; a value that the storage
/// cannot hold raises ETrnCoordinateRange and stores nothing.
class TTrnSource : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    /// Frees a source from the heap; one in a shared slot of a load gives
    /// the slot back, and its block goes with the last source in it.
    static void operator delete(TTrnSource* P, std::destroying_delete_t);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindSource; }
    /// True without a side record: a source holds only its own fields.
    bool OwnsNothingOutside() const override { return !HasSideRecord(); }
    /// Whether the source lives in a shared slot (TTrnSharedSlots) rather
    /// than on the heap.
    bool InSharedSlot() const { return FPooled; }
    /// A point shape with height at the position; the caller owns it.
    std::unique_ptr<TShapeFigure> AsShape() override;

    /// The coordinates as stored, widened.
    virtual double GetX() const = 0;
    virtual double GetY() const = 0;
    virtual double GetZ() const = 0;
    /// Read-only test, one undo step, then the store and InvalidateOwner.
    void SetX(double Value);
    void SetY(double Value);
    void SetZ(double Value);
    TModelPoint GetPosition() const { return {GetX(), GetY()}; }
    TDoublePoint3D GetPosition3D() const { return {GetX(), GetY(), GetZ()}; }
    /// X and Y (and Z) in one undo step; nothing is stored unless every
    /// value fits.
    void SetPosition(const TModelPoint& Value);
    void SetPosition3D(const TDoublePoint3D& Value);

    /// Identifier that the build copies into the node made from the point.
    std::int32_t Id() const { return FId; }
    void SetId(std::int32_t Value);
    /// The point has no height.
    bool WithoutZ() const { return FWithoutZ; }
    void SetWithoutZ(bool Value);

    /// Stream: the common header, Int32 FId, Boolean FWithoutZ, Double X, Y, Z.
    void SaveToStream(TStream& S) override;
    void LoadFromStream(TStream& S) override;
    /// The position through Convertor; the height stays.
    void TransformCoordinates(ICoordinateConvertor& Convertor) override;
    using TFigure::TransformCoordinates;
    /// Plan distance to the position.
    double DistanceTo(const TModelPoint& Point, double InsideDistance) override;

    /// One handle at the position; none while read-only. The index is not
    /// tested.
    int GetAdjustPointCount() override;
    TAdjustPoint GetAdjustPoint(int AdjustPointIndex,
                                TCoordinateTransformator* Transformator) override;
    /// Draws the cross bands in not mode while dragging; moves the point on
    /// mppSimple and mppMoved.
    void MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override;
    /// A source point deletes nothing: false.
    bool DeleteAdjustPoints(std::span<const int> Indices) override;

    /// Takes the identifier and the no-height flag as a file stored them,
    /// without a test or an undo step: for readers that fill a source before
    /// it is listed.
    void LoadStored(std::int32_t AId, bool AWithoutZ)
    {
        FId = AId;
        FWithoutZ = AWithoutZ;
    }

private:
    friend class TTrnFigureList;
    std::int32_t FId = 0;
    bool FWithoutZ = false;
    /// The source lives in a shared slot of a load (TTrnSharedSlots).
    bool FPooled = false;

protected:
    /// Store a value in the storage format (checked by CheckStorable first).
    virtual void DoSetX(double Value) = 0;
    virtual void DoSetY(double Value) = 0;
    virtual void DoSetZ(double Value) = 0;
    /// Raises ETrnCoordinateRange when Value cannot be stored.
    virtual void CheckStorable(double Value) const = 0;
    std::string GetCaption() override { return STrnSourceCaption; }
    TModelRect GetBounds() override;
    void LoadElement(TStream& S) override;

private:
    /// Read-only test, then Change in one undo step named Caption, then
    /// InvalidateOwner.
    template <class TChange> void Change(const TUndoCaption& Caption, TChange&& Body);
};

/// Value as the storage type T keeps it: rounded half to even for
/// integers, narrowed for singles (checked by CheckTrnValueStorable first).
template <class T> T TrnStoredValue(double Value);
template <> std::int32_t TrnStoredValue<std::int32_t>(double Value);
template <> float TrnStoredValue<float>(double Value);
template <> double TrnStoredValue<double>(double Value);

/// The three coordinates of a source in storage type T of Format.
template <class T, TTriangulationFormat Format> class TTrnSourceOf : public TTrnSource {
public:
    /// The storage type of the coordinates.
    using TValue = T;
    using TTrnSource::TTrnSource;
    double GetX() const override { return FX; }
    double GetY() const override { return FY; }
    double GetZ() const override { return FZ; }
    /// Takes the coordinates as a file stored them, without a test or an
    /// undo step: for readers that fill a source before it is listed.
    void LoadStoredPosition(T AX, T AY, T AZ)
    {
        FX = AX;
        FY = AY;
        FZ = AZ;
    }

protected:
    void DoSetX(double Value) override { FX = TrnStoredValue<T>(Value); }
    void DoSetY(double Value) override { FY = TrnStoredValue<T>(Value); }
    void DoSetZ(double Value) override { FZ = TrnStoredValue<T>(Value); }
    void CheckStorable(double Value) const override { CheckTrnValueStorable(Value, Format); }

private:
    T FX = 0;
    T FY = 0;
    T FZ = 0;
};

/// A source with 32-bit integer coordinates.
class TTrnIntSource : public TTrnSourceOf<std::int32_t, tfInteger> {
public:
    using TTrnSourceOf::TTrnSourceOf;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
};

/// A source with single-precision coordinates.
class TTrnSglSource : public TTrnSourceOf<float, tfSingle> {
public:
    using TTrnSourceOf::TTrnSourceOf;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
};

/// A source with double-precision coordinates.
class TTrnDblSource : public TTrnSourceOf<double, tfDouble> {
public:
    using TTrnSourceOf::TTrnSourceOf;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
};

} // namespace ovl
