/*
 * Stores one position, with an optional measure and height, and changes them through undoable
 * setters. The base class serves its derived classes through MRef and ZRef, which give the address
 * of a stored value or nullptr, so the setters and the compound SetupPoint need no knowledge of
 * the concrete class. A changed value is first recorded with the undo manager, if there is one,
 * then stored and reported inside an InUpdate block; compound changes and loading wrap several
 * such setters in one outer block. The static Kept tests use no object state and decide on which
 * side of a cut a point stays.
 */
#include "shapes/figures/ShapePoint.h"

#include "base/streams/StreamHelpers.h"
#include "figures/GeometryCollector.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "records/Tolerance.h"

#include <cmath>

namespace ovl {

namespace {

// SaveToStream writes this number first and LoadFromStream passes it as the version it knows, so
// both must agree on the layout behind it.
constexpr std::int32_t PointStreamVersion = 1;

} // namespace

// -- TShapePoint -------------------------------------------------------------------

TShapePoint::TShapePoint(IFigureEvents* AEvents) : TShapeFigure(AEvents) {}

// The field is written directly: a new point has no owner and no earlier state, so nothing is
// recorded or reported.
std::unique_ptr<TShapePoint> TShapePoint::CreateNew(const TModelPoint& Position)
{
    auto Point = std::make_unique<TShapePoint>(nullptr);
    Point->FPosition = Position;
    return Point;
}

const TFigureClassInfo& TShapePoint::StaticClass()
{
    // The local static is built on the first call, and its arguments call the parent's
    // StaticClass, so the parent's information exists first whatever the order of use.
    static const TFigureClassInfo Info("TShapePoint", &TShapeFigure::StaticClass(),
                                       ConstructorOf<TShapePoint>(), sizeof(TShapePoint));
    return Info;
}

TModelRect TShapePoint::GetBounds()
{
    // A point without a position (a null record of a shape file) has no
    // extent; only the exact undefined value is none.
    auto Undefined = [](double V) { return V == UndefinedValue || std::isnan(V); };
    // NaN needs its own test because it is unequal to everything, itself included. One undefined
    // coordinate is enough to give the empty rectangle.
    if (Undefined(FPosition.X) || Undefined(FPosition.Y))
        return EmptyModelRect;
    // The rectangle has no width or height: a point at (3, 4) gives 3, 4, 3, 4.
    return {FPosition.X, FPosition.Y, FPosition.X, FPosition.Y};
}

void TShapePoint::SetPosition(const TModelPoint& Value)
{
    // Comparing before the read-only check lets a caller set the present position on a read-only
    // point without an error.
    if (SameModelPoint(Value, FPosition))
        return;
    CheckNotReadOnly();
    InUpdate(&SShapePointSetPosition, [&] {
        // The old position must be recorded before it is overwritten. Undo calls SetPosition
        // again, so it passes the same checks and reports fctXY as well.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberModelPoint(
                FPosition, [this](const TModelPoint& Old) { SetPosition(Old); },
                &SShapePointSetPosition);
        FPosition = Value;
        AddChanges(fctXY);
    });
}

// A null Field means the class does not carry the value, and the call ends without an error.
// Setter names the public setter to run on undo, so restoring the old value takes the same path as
// setting it.
void TShapePoint::SetValue(double* Field, double Value, const TUndoCaption& Caption,
                           TFigureChanges Change, void (TShapePoint::*Setter)(double))
{
    if (!Field || SameDouble(*Field, Value))
        return;
    CheckNotReadOnly();
    InUpdate(Caption, [&] {
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberDouble(
                *Field, [this, Setter](double Old) { (this->*Setter)(Old); }, Caption);
        *Field = Value;
        AddChanges(Change);
    });
}

void TShapePoint::SetM(double Value)
{
    // MRef is a const virtual shared with GetM. The cast is valid since this object is not const
    // and the address is that of its plain member.
    SetValue(const_cast<double*>(MRef()), Value, &SShapePointSetM, fctM, &TShapePoint::SetM);
}

void TShapePoint::SetZ(double Value)
{
    SetValue(const_cast<double*>(ZRef()), Value, &SShapePointSetZ, fctZ, &TShapePoint::SetZ);
}

void TShapePoint::StoreM(double Value)
{
    if (const double* M = MRef())
        *const_cast<double*>(M) = Value;
}

void TShapePoint::StoreZ(double Value)
{
    if (const double* Z = ZRef())
        *const_cast<double*>(Z) = Value;
}

void TShapePoint::SetupPoint(const TModelPoint& Position, const double* M, const double* Z)
{
    // A null M or Z means "leave it as it is" and cannot cause a change. Testing the values
    // together first avoids opening an update for nothing.
    if (SameModelPoint(Position, FPosition) && (!M || SameDouble(*M, GetM())) &&
        (!Z || SameDouble(*Z, GetZ())))
        return;
    CheckNotReadOnly();
    // Each setter compares again, so only real changes are recorded. Given (3, 4) and height 7, a
    // point at (3, 4) with height 5 records the height alone.
    InUpdate(&SShapeChangeCoordinates, [&] {
        SetPosition(Position);
        if (Z)
            SetZ(*Z);
        if (M)
            SetM(*M);
    });
}

// Below means the smaller Y. A NaN coordinate fails both comparisons, so these half-plane tests
// drop such a point.
bool TShapePoint::KeptBelow(const TModelPoint& P, double CutLine, bool ExclusiveBorder)
{
    return ExclusiveBorder ? P.Y < CutLine : P.Y <= CutLine;
}

bool TShapePoint::KeptAbove(const TModelPoint& P, double CutLine, bool ExclusiveBorder)
{
    return ExclusiveBorder ? P.Y > CutLine : P.Y >= CutLine;
}

bool TShapePoint::KeptRight(const TModelPoint& P, double CutLine, bool ExclusiveBorder)
{
    return ExclusiveBorder ? P.X > CutLine : P.X >= CutLine;
}

bool TShapePoint::KeptLeft(const TModelPoint& P, double CutLine, bool ExclusiveBorder)
{
    return ExclusiveBorder ? P.X < CutLine : P.X <= CutLine;
}

// A rectangle of zero width keeps the points on it without ExclusiveBorder and none with it.
// Swapped minimum and maximum keep nothing.
bool TShapePoint::KeptInRect(const TModelPoint& P, const TModelRect& R, bool ExclusiveBorder)
{
    if (ExclusiveBorder)
        return R.Xmin < P.X && P.X < R.Xmax && R.Ymin < P.Y && P.Y < R.Ymax;
    return R.Xmin <= P.X && P.X <= R.Xmax && R.Ymin <= P.Y && P.Y <= R.Ymax;
}

bool TShapePoint::KeptByLine(const TModelPoint& P, const TModelPoint& P1, const TModelPoint& P2,
                             bool ExclusiveBorder)
{
    // Horizontal and vertical lines become plain comparisons with one coordinate. From (0, 0) to
    // (10, 0) the left side is above. Coinciding P1 and P2 also end here, as a line running left
    // that keeps what is below, so the length used as divisor further down is not zero.
    if (SameDouble(P1.Y, P2.Y))
        return P2.X <= P1.X ? KeptBelow(P, P1.Y, ExclusiveBorder)
                            : KeptAbove(P, P1.Y, ExclusiveBorder);
    // Going down, the left side is the one with greater X, hence KeptRight; going up, it is
    // KeptLeft.
    if (SameDouble(P1.X, P2.X))
        return P1.Y > P2.Y ? KeptRight(P, P1.X, ExclusiveBorder)
                           : KeptLeft(P, P1.X, ExclusiveBorder);
    const double L = std::hypot(P2.X - P1.X, P2.Y - P1.Y);
    // D is the signed distance from the line, positive on the left. From (0, 0) to (3, 4) the
    // length is 5: the point (0, 5) gives 15 / 5 = 3 and stays, (5, 0) gives -20 / 5 = -4 and
    // goes.
    const double D = ((P.Y - P1.Y) * (P2.X - P1.X) - (P.X - P1.X) * (P2.Y - P1.Y)) / L;
    // A failed computation keeps the point.
    if (!std::isfinite(D))
        return true;
    return ExclusiveBorder ? D > 0 : D >= 0;
}

void TShapePoint::SaveToStream(TStream& S)
{
    // The order is version, base part, X, Y, measure, height. The two optional values are written
    // without a mark of their own here, so the reading object must carry the same ones.
    WriteStreamVersion(S, PointStreamVersion);
    TShapeFigure::SaveToStream(S);
    WriteStreamDouble(S, FPosition.X);
    WriteStreamDouble(S, FPosition.Y);
    if (HasM())
        WriteStreamDouble(S, GetM());
    if (HasZ())
        WriteStreamDouble(S, GetZ());
}

void TShapePoint::LoadFromStream(TStream& S)
{
    CheckNotReadOnly();
    // Loading goes through the undoable setters, and the outer update joins their changes. The
    // reads have to follow the order of SaveToStream exactly, measure before height.
    InUpdate(&SShapeChangeCoordinates, [&] {
        std::int32_t Version = 0;
        ReadStreamVersion(S, Version, PointStreamVersion, SShapePointTypeName);
        TShapeFigure::LoadFromStream(S);
        TModelPoint P;
        P.X = ReadStreamDouble(S);
        P.Y = ReadStreamDouble(S);
        SetPosition(P);
        if (HasM())
            SetM(ReadStreamDouble(S));
        if (HasZ())
            SetZ(ReadStreamDouble(S));
    });
}

void TShapePoint::TransformCoordinates(ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    // Just the position is converted; a measure or height stays. A conversion that gives back the
    // same position records nothing.
    InUpdate(&SShapeTransformCoordinates, [&] { SetPosition(Convertor.Convert(FPosition)); });
}

void TShapePoint::CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode)
{
    Collector.AddPoint(FPosition, nullptr);
}

int TShapePoint::GetAdjustPointCount()
{
    return ReadOnly() ? 0 : 1;
}

TAdjustPoint TShapePoint::GetAdjustPoint(int, TCoordinateTransformator*)
{
    return {FPosition, atMain, false};
}

std::string TShapePoint::GetAdjustPointCursorText(int, bool)
{
    return SShapePointCursorText;
}

void TShapePoint::MoveAdjustPoint(int, const TModelPoint& PrevPos, const TModelPoint& CurPos,
                                  TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                                  TCoordinateTransformator* Transformator)
{
    // The handle is set to CurPos itself, not moved by the difference from PrevPos, so repeated
    // steps of a drag add up no error.
    DragHandle(PrevPos, CurPos, Phase, Canvas, Transformator, [&] { SetPosition(CurPos); });
}

// -- The classes with heights and measures -------------------------------------------------

std::unique_ptr<TShapePoint_Z> TShapePoint_Z::CreateNewZ(const TModelPoint& Position, double Z)
{
    auto Point = std::make_unique<TShapePoint_Z>(nullptr);
    Point->FPosition = Position;
    Point->FZ = Z;
    return Point;
}

const TFigureClassInfo& TShapePoint_Z::StaticClass()
{
    static const TFigureClassInfo Info("TShapePoint_Z", &TShapePoint::StaticClass(),
                                       ConstructorOf<TShapePoint_Z>(), sizeof(TShapePoint_Z));
    return Info;
}

void TShapePoint_Z::SetupPointZ(const TModelPoint& Position, double Z)
{
    SetupPoint(Position, nullptr, &Z);
}

double TShapePoint_Z::ZByAdjustPointIndex(int AdjustPointIndex)
{
    // The point has a single handle with index 0; other indexes give 0 instead of an error.
    return AdjustPointIndex == 0 ? FZ : 0;
}

void TShapePoint_Z::MoveAdjustPointByZ(int AdjustPointIndex, double Delta)
{
    TShapePoint::MoveAdjustPointByZ(AdjustPointIndex, Delta);
    // The new height goes through SetZ, so it can be undone: a Delta of 2 takes height 5 to 7.
    if (AdjustPointIndex == 0)
        SetZ(FZ + Delta);
}

std::unique_ptr<TShapePointM> TShapePointM::CreateNewM(const TModelPoint& Position, double M)
{
    auto Point = std::make_unique<TShapePointM>(nullptr);
    Point->FPosition = Position;
    Point->FM = M;
    return Point;
}

const TFigureClassInfo& TShapePointM::StaticClass()
{
    static const TFigureClassInfo Info("TShapePointM", &TShapePoint::StaticClass(),
                                       ConstructorOf<TShapePointM>(), sizeof(TShapePointM));
    return Info;
}

void TShapePointM::SetupPointM(const TModelPoint& Position, double M)
{
    SetupPoint(Position, &M, nullptr);
}

std::unique_ptr<TShapePointMZ> TShapePointMZ::CreateNewZ(const TModelPoint& Position, double Z)
{
    return CreateNewMZ(Position, 0, Z);
}

std::unique_ptr<TShapePointMZ> TShapePointMZ::CreateNewMZ(const TModelPoint& Position, double M,
                                                          double Z)
{
    auto Point = std::make_unique<TShapePointMZ>(nullptr);
    Point->FPosition = Position;
    // The measure is private to the parent class, so it is stored through StoreM. That works
    // because the object is complete by now and MRef resolves to the parent's override; no undo
    // step arises.
    Point->StoreM(M);
    Point->FZ = Z;
    return Point;
}

const TFigureClassInfo& TShapePointMZ::StaticClass()
{
    // The parent is TShapePointM, not TShapePoint_Z. A test for TShapePoint_Z therefore misses
    // this class although it has a height; HasZ or ZRef fits better for that question.
    static const TFigureClassInfo Info("TShapePointMZ", &TShapePointM::StaticClass(),
                                       ConstructorOf<TShapePointMZ>(), sizeof(TShapePointMZ));
    return Info;
}

void TShapePointMZ::SetupPointZ(const TModelPoint& Position, double Z)
{
    SetupPoint(Position, nullptr, &Z);
}

void TShapePointMZ::SetupPointMZ(const TModelPoint& Position, double M, double Z)
{
    SetupPoint(Position, &M, &Z);
}

} // namespace ovl
