/*
 * Implements a surface source point whose coordinates are kept as 32-bit integers, floats or
 * doubles, depending on the concrete class. Setters take doubles, test them against the storage
 * format and then go through Change, which refuses read-only sources, wraps the assignment in an
 * undoable edit and invalidates the owner. Dragging and coordinate conversion reach the same path
 * through SetPosition. Stream loading reads and tests a whole record before it assigns the
 * source's fields.
 */
#include "triangulation/edits/TrnSources.h"

#include "base/streams/StreamHelpers.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/rtl/Rounding.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapePoint.h"
#include "triangulation/kernel/TrnElementPool.h"
#include "triangulation/kernel/TrnExceptions.h"

#include <cmath>
#include <limits>

namespace ovl {

namespace {

// The lambda captures nothing, so the constructor stored in the class info depends only on T and
// the events object passed at each call.
template <class T> TFigureClassInfo::TConstructor MakeSourceConstructor()
{
    return [](IFigureEvents* AEvents) -> std::unique_ptr<TFigure> {
        return std::make_unique<T>(AEvents);
    };
}

} // namespace

void TTrnSource::operator delete(TTrnSource* P, std::destroying_delete_t)
{
    // Must be read before the destructor runs, because the member no longer exists afterwards. A
    // destroying delete also leaves the destructor call to this function.
    const bool Pooled = P->FPooled;
    P->~TTrnSource();
    if (Pooled)
        TTrnSharedSlots::Release(P);
    else
        ::operator delete(P);
}

bool TrnValueStorable(double Value, TTriangulationFormat Format)
{
    switch (Format) {
    // At the edges, -2147483648.5 rounds to the even -2147483648 and fits, while 2147483647.5
    // would round to 2147483648 and is refused.
    case tfInteger:
        // What rounds half to even into 32 bits (NaN fails both tests).
        return Value >= -2147483648.5 && Value < 2147483647.5;
    case tfSingle:
        // Tests range, not precision: 16777217 passes although a float keeps it as 16777216. NaN
        // and infinities are refused.
        return std::isfinite(Value) && std::fabs(Value) <= std::numeric_limits<float>::max();
    default:
        // Doubles are stored unchanged, so even NaN and infinities pass here.
        return true;
    }
}

void CheckTrnValueStorable(double Value, TTriangulationFormat Format)
{
    if (!TrnValueStorable(Value, Format))
        throw ETrnCoordinateRange();
}

template <> std::int32_t TrnStoredValue<std::int32_t>(double Value)
{
    // The value must already have passed TrnValueStorable for tfInteger, otherwise the rounded
    // result may not fit 32 bits. Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(Round(Value));
}

template <> float TrnStoredValue<float>(double Value)
{
    return static_cast<float>(Value);
}

template <> double TrnStoredValue<double>(double Value)
{
    return Value;
}

// -- Classes ------------------------------------------------------------------------------

const TFigureClassInfo& TTrnSource::StaticClass()
{
    static const TFigureClassInfo Info("TTrnSource", &TTrnFigure::StaticClass(), {},
                                       sizeof(TTrnSource));
    return Info;
}

const TFigureClassInfo& TTrnIntSource::StaticClass()
{
    static const TFigureClassInfo Info("TTrnIntSource", &TTrnSource::StaticClass(),
                                       MakeSourceConstructor<TTrnIntSource>(),
                                       sizeof(TTrnIntSource));
    return Info;
}

const TFigureClassInfo& TTrnSglSource::StaticClass()
{
    static const TFigureClassInfo Info("TTrnSglSource", &TTrnSource::StaticClass(),
                                       MakeSourceConstructor<TTrnSglSource>(),
                                       sizeof(TTrnSglSource));
    return Info;
}

const TFigureClassInfo& TTrnDblSource::StaticClass()
{
    static const TFigureClassInfo Info("TTrnDblSource", &TTrnSource::StaticClass(),
                                       MakeSourceConstructor<TTrnDblSource>(),
                                       sizeof(TTrnDblSource));
    return Info;
}

// -- Edits ----------------------------------------------------------------------------------

template <class TChange> void TTrnSource::Change(const TUndoCaption& Caption, TChange&& Body)
{
    // Runs before Edit, so a read-only source is refused before the body can touch a field.
    CheckNotReadOnly();
    Edit(Caption, Body);
    InvalidateOwner();
}

void TTrnSource::SetX(double Value)
{
    CheckStorable(Value);
    Change(&SSourceChangeX, [&] { DoSetX(Value); });
}

void TTrnSource::SetY(double Value)
{
    CheckStorable(Value);
    Change(&SSourceChangeY, [&] { DoSetY(Value); });
}

void TTrnSource::SetZ(double Value)
{
    CheckStorable(Value);
    Change(&SSourceChangeZ, [&] { DoSetZ(Value); });
}

void TTrnSource::SetPosition(const TModelPoint& Value)
{
    // Both coordinates are tested before the edit starts. Otherwise a bad Y would be found only
    // after SetX had already stored the new X.
    CheckStorable(Value.X);
    CheckStorable(Value.Y);
    Change(&SSourceChangePosition, [&] {
        // The setters enter Change again inside this edit, so their own range and read-only tests
        // are repeated.
        SetX(Value.X);
        SetY(Value.Y);
    });
}

void TTrnSource::SetPosition3D(const TDoublePoint3D& Value)
{
    CheckStorable(Value.X);
    CheckStorable(Value.Y);
    CheckStorable(Value.Z);
    Change(&SSourceChangePosition, [&] {
        SetX(Value.X);
        SetY(Value.Y);
        SetZ(Value.Z);
    });
}

void TTrnSource::SetId(std::int32_t Value)
{
    // An unchanged value returns before Change, so it causes no edit and no invalidation, and
    // raises nothing even on a read-only source.
    if (Value == FId)
        return;
    Change(&SSourceChangeId, [&] { FId = Value; });
}

void TTrnSource::SetWithoutZ(bool Value)
{
    if (Value == FWithoutZ)
        return;
    Change(&SSourceChangeWithoutZ, [&] { FWithoutZ = Value; });
}

// -- Streams --------------------------------------------------------------------------------

void TTrnSource::SaveToStream(TStream& S)
{
    // The order and widths here must match LoadElement. Coordinates are written as doubles
    // whatever the storage class.
    WriteElementHeader(S);
    WriteStreamInteger(S, FId);
    WriteStreamBoolean(S, FWithoutZ);
    WriteStreamDouble(S, GetX());
    WriteStreamDouble(S, GetY());
    WriteStreamDouble(S, GetZ());
}

void TTrnSource::LoadFromStream(TStream& S)
{
    Change(&SShapeChangeCoordinates, [&] { LoadElement(S); });
}

void TTrnSource::LoadElement(TStream& S)
{
    ReadElementHeader(S, STrnSourceTypeName);
    // Everything goes into locals first, so a failed read or an unstorable coordinate leaves the
    // identifier, flag and coordinates as they were.
    const std::int32_t Id = ReadStreamInteger(S);
    const bool NoZ = ReadStreamBoolean(S);
    const double X = ReadStreamDouble(S);
    const double Y = ReadStreamDouble(S);
    const double Z = ReadStreamDouble(S);
    CheckStorable(X);
    CheckStorable(Y);
    CheckStorable(Z);
    FId = Id;
    FWithoutZ = NoZ;
    DoSetX(X);
    DoSetY(Y);
    DoSetZ(Z);
}

// -- Geometry -------------------------------------------------------------------------------

TModelRect TTrnSource::GetBounds()
{
    return ModelPointToRect(GetPosition());
}

std::unique_ptr<TShapeFigure> TTrnSource::AsShape()
{
    // The height is passed on without consulting FWithoutZ; the identifier is not passed.
    return TShapePointMZ::CreateNewZ(GetPosition(), GetZ());
}

void TTrnSource::TransformCoordinates(ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    // Only the plan position is converted; the height stays.
    Change(&SShapeTransformCoordinates, [&] { SetPosition(Convertor.Convert(GetPosition())); });
}

double TTrnSource::DistanceTo(const TModelPoint& Point, double)
{
    // The inside distance is ignored because a point has no interior.
    return ModelDistance(Point, GetPosition());
}

// -- Handles --------------------------------------------------------------------------------

int TTrnSource::GetAdjustPointCount()
{
    return ReadOnly() ? 0 : 1;
}

TAdjustPoint TTrnSource::GetAdjustPoint(int, TCoordinateTransformator*)
{
    return {GetPosition(), atMain, true};
}

void TTrnSource::MoveAdjustPoint(int, const TModelPoint& PrevPos, const TModelPoint& CurPos,
                                 TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                                 TCoordinateTransformator* Transformator)
{
    CheckNotReadOnly();
    const auto Cross = [&](const TModelPoint& Pos) {
        const TPoint c = Transformator->PointModelToDevice(Pos);
        DrawBandSegment(*Canvas, {c.X, c.Y - 4}, {c.X, c.Y + 5});
        DrawBandSegment(*Canvas, {c.X - 4, c.Y}, {c.X + 5, c.Y});
    };
    // The source changes only when DragFeedback returns true. It then lands exactly on CurPos, not
    // shifted by the difference from PrevPos.
    if (DragFeedback(Phase, Canvas, Transformator, PrevPos, CurPos, Cross))
        Change(&SShapeMoveAdjustPoint, [&] { SetPosition(CurPos); });
}

bool TTrnSource::DeleteAdjustPoints(std::span<const int>)
{
    // The only handle is the source's own position, so there is no part to delete and the result
    // reports no change.
    return false;
}

} // namespace ovl
